/*
 * Tests how search options are stored, read, summarized and turned into search filters, and how
 * sizes and points in time typed as text are parsed. readSearchOptions and writeSearchOptions work
 * through an in-memory store of named text values. filtersOf and optionsSummary derive the filters
 * and the German summary line from the same options, and the tests check that the two agree.
 */
#include "shell/search_options.h"

#include "memory_store.h"

#include <gtest/gtest.h>

#include <limits>

namespace kw::shell
{
namespace
{

TEST(SearchOptions, ASettingsFileFromBeforeGivesTheSearchOfOld)
{
    test::MemoryStore store;
    // A store holding only other settings and none of the option names reads as the defaults: no
    // size limits, nothing excluded and an empty summary.
    store.values = {{"Pfad", "/home/u"}, {"UnterOrdner", "True"}, {"XPos", "10"}};
    const SearchOptions options = readSearchOptions(store);
    EXPECT_TRUE(options.isDefault());
    const search::SearchFilters filters = filtersOf(options);
    EXPECT_EQ(filters.sizes.minimum, 0U);
    EXPECT_EQ(filters.sizes.maximum, std::numeric_limits<std::uint64_t>::max());
    EXPECT_TRUE(filters.excluded.empty());
    EXPECT_FALSE(filters.oneLink);
    EXPECT_EQ(optionsSummary(options), "");
}

TEST(SearchOptions, EveryValueGoesBackAndForthUnderItsName)
{
    SearchOptions options;
    options.minSize = 1024;
    // 3 << 20 = 3145728 bytes, which is 3 MiB.
    options.maxSize = 3u << 20;
    options.emptyFiles = false;
    options.oneLink = true;
    options.hidden = true;
    options.useCache = true;
    options.excluded = {"node_modules", "*.tmp", "@eaDir"};
    test::MemoryStore store;
    writeSearchOptions(store, options);
    EXPECT_EQ(store.values.at("Versteckt"), "True");
    EXPECT_EQ(store.values.at("Zwischenspeicher"), "True");
    EXPECT_EQ(store.values.at("MinGroesse"), "1024");
    EXPECT_EQ(store.values.at("MaxGroesse"), "3145728");
    EXPECT_EQ(store.values.at("LeereDateien"), "False");
    EXPECT_EQ(store.values.at("EinLinkJeDatei"), "True");
    // Excluded patterns are joined with semicolons.
    EXPECT_EQ(store.values.at("Ausschluss"), "node_modules;*.tmp;@eaDir");
    EXPECT_EQ(readSearchOptions(store), options);

    // Back to the defaults: empty values, read as none.
    writeSearchOptions(store, SearchOptions {});
    // An unset minimum is written as an empty string.
    EXPECT_EQ(store.values.at("MinGroesse"), "");
    EXPECT_TRUE(readSearchOptions(store).isDefault());
}

TEST(SearchOptions, WhatCannotBeReadIsTheDefault)
{
    test::MemoryStore store;
    // Sizes with trailing letters or a sign become unset, an unknown word leaves emptyFiles true,
    // and the empty pieces between semicolons are dropped.
    store.values = {{"MinGroesse", "12x"}, {"MaxGroesse", "-5"}, {"LeereDateien", "vielleicht"},
        {"EinLinkJeDatei", "true"}, {"Ausschluss", ";;a;;b;"}};
    const SearchOptions options = readSearchOptions(store);
    EXPECT_FALSE(options.minSize);
    EXPECT_FALSE(options.maxSize);
    EXPECT_TRUE(options.emptyFiles);
    EXPECT_TRUE(options.oneLink); // any letter case, as UnterOrdner
    EXPECT_EQ(options.excluded, (std::vector<std::string> {"a", "b"}));
}

TEST(SearchOptions, TheFiltersAndTheLineSayTheSame)
{
    SearchOptions options;
    options.minSize = 1024;
    options.excluded = {"node_modules"};
    // 1024 bytes is shown as 1 KiB.
    EXPECT_EQ(optionsSummary(options), "Optionen: ab 1 KiB, ohne node_modules");
    EXPECT_EQ(filtersOf(options).sizes.minimum, 1024U);
    options.minSize.reset();
    options.maxSize = 1500;
    options.emptyFiles = false;
    options.oneLink = true;
    options.hidden = true;
    options.useCache = true;
    options.excluded.push_back("*.tmp");
    // The summary lists the parts in a fixed order, not the order they were set; 1500 is no whole
    // KiB and stays in bytes.
    EXPECT_EQ(optionsSummary(options),
        "Optionen: bis 1500 Bytes, ohne leere Dateien, ein Pfad je Datei, mit versteckten "
        "Dateien, mit früheren Ergebnissen, ohne node_modules, *.tmp");
    const search::SearchFilters filters = filtersOf(options);
    EXPECT_EQ(filters.sizes.minimum, 1U); // without empty files, as kowacht --no-empty
    EXPECT_EQ(filters.sizes.maximum, 1500U);
    EXPECT_TRUE(filters.oneLink);
}

TEST(SearchOptions, SizesInTheirUnits)
{
    // Unit index 2 multiplies by 2^20, so 3 becomes 3 MiB; fractions and empty text give nothing.
    EXPECT_EQ(sizeFromText("3", 2), std::optional<std::uint64_t>(3u << 20));
    EXPECT_EQ(sizeFromText("0", 0), std::optional<std::uint64_t>(0));
    EXPECT_FALSE(sizeFromText("1.5", 1));
    EXPECT_FALSE(sizeFromText("", 1));
    EXPECT_FALSE(sizeFromText("17179869184", 3)); // 2^34 GiB: beyond 2^64 bytes
    // sizeInUnit turns 3 MiB back into the digits 3 in unit 2, while 1500 and 0 stay in bytes,
    // unit 0.
    EXPECT_EQ(sizeInUnit(3u << 20).digits, "3");
    EXPECT_EQ(sizeInUnit(3u << 20).unit, 2);
    EXPECT_EQ(sizeInUnit(1500).unit, 0);
    EXPECT_EQ(sizeInUnit(0).unit, 0);
    // Typed as text, the same for the command line and the dialog: units as either writes them.
    const std::pair<const char *, std::optional<std::uint64_t>> typed[] = {{"100", 100}, {"100B", 100}, {"4K", 4096},
        {"4k", 4096}, {"1KiB", 1024}, {"2 MiB", 2u << 20}, {"1gib", 1u << 30}, {"1T", std::uint64_t {1} << 40},
        {"3TiB", std::uint64_t {3} << 40}, {"16777216T", std::nullopt}, {"1KB", std::nullopt}, {"1 ", std::nullopt},
        {"1  K", std::nullopt}, {"K", std::nullopt}, {"-1", std::nullopt}, {"1.5M", std::nullopt}, {"", std::nullopt},
        {"2Q", std::nullopt}};
    for (const auto &[text, bytes] : typed)
        EXPECT_EQ(parseSize(text), bytes) << text;
}

TEST(SearchOptions, PointsInTimeAsDaysMinutesOrAges)
{
    constexpr std::int64_t second = 1'000'000'000;
    const std::int64_t now = 1'700'000'000 * second;
    // Ages count back from now: d for days, h for hours, w for weeks.
    EXPECT_EQ(parseWhen("30d", now), now - 30 * 86400 * second);
    EXPECT_EQ(parseWhen("12h", now), now - 12 * 3600 * second);
    EXPECT_EQ(parseWhen("2w", now), now - 14 * 86400 * second);
    const std::optional<std::int64_t> day = parseWhen("2024-01-31", now);
    const std::optional<std::int64_t> noon = parseWhen("2024-01-31T12:00", now);
    ASSERT_TRUE(day && noon);
    EXPECT_EQ(*noon - *day, 12 * 3600 * second); // whatever the time zone, on a day without a clock change
    // Dates roll over month ends: February 1 is one day after January 31.
    EXPECT_EQ(*parseWhen("2024-02-01", now) - *day, 86400 * second);
    // Refused: no unit, an unknown unit, a negative age, impossible dates, a month without two
    // digits, a space instead of T, hour 24, and a time without minutes.
    for (const char *wrong : {"", "30", "30x", "-3d", "2024-02-30", "2024-13-01", "2024-1-31", "2024-01-31 12:00",
             "2024-01-31T24:00", "2024-01-31T12", "d"})
        EXPECT_FALSE(parseWhen(wrong, now)) << wrong;
}

} // namespace
} // namespace kw::shell
