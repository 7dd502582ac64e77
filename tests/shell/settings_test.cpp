/*
 * Tests the stored settings. It covers the value names and formats for marked folders and filters,
 * reading an empty or older store, writing at close and reading back, and which malformed or empty
 * values count as absent. All tests run against an in-memory store whose values map lets them
 * inspect each name and text written.
 */
#include "shell/settings.h"

#include "memory_store.h"
#include "shell/filter_history.h"

#include <gtest/gtest.h>

namespace kw::shell
{
namespace
{

using Names = std::vector<std::string>;

// Collects the names in the store's iteration order; the expected lists are alphabetical, so
// comparisons depend on that order.
Names namesIn(const test::MemoryStore &store)
{
    Names names;
    for (const auto &[name, value] : store.values)
        names.push_back(name);
    return names;
}

TEST(Settings, ValueNamesKeepTheirOldNumbering)
{
    // Below 100 a 0 goes before the number, so 1 gives Pfad01 and 10 gives Pfad010; from 100 on
    // the number stands alone. Filter numbers are padded to four digits.
    EXPECT_EQ(markedFolderValueName(1), "Pfad01");
    EXPECT_EQ(markedFolderValueName(9), "Pfad09");
    EXPECT_EQ(markedFolderValueName(10), "Pfad010");
    EXPECT_EQ(markedFolderValueName(99), "Pfad099");
    EXPECT_EQ(markedFolderValueName(100), "Pfad100");
    EXPECT_EQ(markedFolderValueName(101), "Pfad101");
    EXPECT_EQ(filterValueName(1), "Filter0001");
    EXPECT_EQ(filterValueName(8), "Filter0008");
}

TEST(Settings, MarkedFolderValues)
{
    // An active folder gets the prefix 1; and an inactive one is stored as the bare path.
    EXPECT_EQ(markedFolderValue({"/home/u/Fotos/", true}), "1;/home/u/Fotos/");
    EXPECT_EQ(markedFolderValue({"/home/u/Fotos/", false}), "/home/u/Fotos/");
    EXPECT_EQ(parseMarkedFolderValue("1;/a/"), (search::MarkedFolder {"/a/", true}));
    EXPECT_EQ(parseMarkedFolderValue("/a/"), (search::MarkedFolder {"/a/", false}));
    // an inactive folder whose name starts with ";" right under the root comes back whole
    for (const bool active : {true, false}) {
        const search::MarkedFolder odd {"/;alt/", active};
        EXPECT_EQ(parseMarkedFolderValue(markedFolderValue(odd)), odd) << active;
    }
    // The prefix 0; reads as inactive.
    EXPECT_EQ(parseMarkedFolderValue("0;/a/"), (search::MarkedFolder {"/a/", false}));
}

TEST(Settings, FirstStartOnAnEmptyStoreAndClosingRightAway)
{
    test::MemoryStore store;
    const StoredSettings read = readSettings(store);
    // A store with no values at all means a first start, with nothing set.
    EXPECT_TRUE(read.firstStart());
    EXPECT_FALSE(read.startFolder);
    EXPECT_TRUE(read.markedFolders.empty());
    EXPECT_TRUE(read.filters.empty());
    EXPECT_FALSE(read.subfolders);

    EXPECT_FALSE(read.resultDetails);

    writeSettings(store, {"/home/u", {}, false, 340, 210, builtInFilters(), "*.*", false, true});
    // Twelve values are written, six of them the built-in filters, the sixth being *.zip.
    EXPECT_EQ(namesIn(store),
        (Names {"Ansicht", "Details", "Filter0001", "Filter0002", "Filter0003", "Filter0004", "Filter0005",
            "Filter0006", "Pfad", "UnterOrdner", "XPos", "YPos"}));
    EXPECT_EQ(store.values["Ansicht"], "Ordner");
    EXPECT_EQ(store.values["UnterOrdner"], "False");
    EXPECT_EQ(store.values["Details"], "True");
    EXPECT_TRUE(readSettings(store).resultDetails);
    EXPECT_EQ(store.values["XPos"], "340");
    EXPECT_EQ(store.values["Filter0006"], "*.zip");
    EXPECT_FALSE(readSettings(store).firstStart());
}

TEST(Settings, UpdateFromAVersionWithoutTheView)
{
    test::MemoryStore store;
    // Positions without Ansicht: not a first start, but the first start of this version.
    store.values = {{"XPos", "10"}, {"YPos", "20"}};
    const StoredSettings read = readSettings(store);
    EXPECT_FALSE(read.firstStart());
    EXPECT_TRUE(read.firstStartOfThisVersion());
}

TEST(Settings, MarkedFoldersRoundTripAndOnlyAHundredComeBack)
{
    test::MemoryStore store;
    std::vector<search::MarkedFolder> folders;
    for (int i = 1; i <= 101; ++i)
        folders.push_back({"/ordner/" + std::to_string(i) + "/", i % 2 == 0});
    // Even-numbered folders are active, so 10 and 100 get the 1; prefix.
    writeSettings(store, {"/", folders, true, 0, 0, {}, "", false});
    EXPECT_EQ(store.values["Pfad010"], "1;/ordner/10/");
    EXPECT_EQ(store.values["Pfad09"], "/ordner/9/");
    EXPECT_EQ(store.values["Pfad100"], "1;/ordner/100/");
    EXPECT_EQ(store.values["Pfad101"], "/ordner/101/");
    const StoredSettings read = readSettings(store);
    // All 101 folders are written, but only 100 come back.
    ASSERT_EQ(read.markedFolders.size(), 100U);
    EXPECT_EQ(read.markedFolders[9], (search::MarkedFolder {"/ordner/10/", true}));
    EXPECT_TRUE(read.listViewStored());

    // fewer entries at the next close: the old values go
    writeSettings(store, {"/", {{"/x/", true}}, false, 0, 0, {}, "", false});
    // The stale values from Pfad02 to Pfad101 are removed.
    EXPECT_EQ(store.values.count("Pfad02"), 0U);
    EXPECT_EQ(readSettings(store).markedFolders.size(), 1U);
}

TEST(Settings, SubfolderOptionInAnyLetterCaseIsWrittenBackAsTrue)
{
    test::MemoryStore store;
    store.values["UnterOrdner"] = "true";
    // Any letter case of true reads as true and other words read as false; writing a true option
    // gives True.
    EXPECT_TRUE(readSettings(store).subfolders);
    store.values["UnterOrdner"] = "yes";
    EXPECT_FALSE(readSettings(store).subfolders);
    writeSettings(store, {"/", {}, false, 0, 0, {}, "", true});
    EXPECT_EQ(store.values["UnterOrdner"], "True");
}

TEST(Settings, FilterHistoryAtClose)
{
    test::MemoryStore store;
    store.values = {{"Filter0001", "*.jpg"}, {"Filter0002", "*.txt"}, {"Filter0003", "*.gif"}};
    const StoredSettings read = readSettings(store);
    EXPECT_EQ(read.filters, (Names {"*.jpg", "*.txt", "*.gif"}));
    writeSettings(store, {"/", {}, false, 0, 0, {"*.jpg", "*.txt"}, "*.txt", false});
    // The chosen filter *.txt moves to the front, and *.gif, no longer in the list, is removed.
    EXPECT_EQ(readSettings(store).filters, (Names {"*.txt", "*.jpg"}));
    EXPECT_EQ(store.values.count("Filter0003"), 0U);
}

TEST(Settings, PositionThatIsNoDecimalIntegerCountsAsAbsent)
{
    test::MemoryStore store;
    store.values = {{"XPos", "12a"}, {"YPos", "-40"}, {"Ansicht", "Ordner"}};
    const StoredSettings read = readSettings(store);
    // 12a is no integer, so xPos is absent, while -40 is kept; this store still counts as a first
    // start.
    EXPECT_FALSE(read.xPos);
    EXPECT_EQ(read.yPos, -40);
    EXPECT_TRUE(read.firstStart());
    EXPECT_FALSE(parseDecimal(""));
    // parseDecimal refuses empty text, a plus sign and a value as large as 99999999999, and reads
    // -0 as 0.
    EXPECT_FALSE(parseDecimal("+5"));
    EXPECT_FALSE(parseDecimal("99999999999"));
    EXPECT_EQ(parseDecimal("-0"), 0);
}

TEST(Settings, EmptyValuesCountAsAbsent)
{
    test::MemoryStore store;
    store.values = {{"Pfad", ""}, {"Pfad01", "1;/a/"}, {"Pfad02", ""}, {"Pfad03", "/c/"}};
    const StoredSettings read = readSettings(store);
    // An empty Pfad leaves the start folder unset.
    EXPECT_FALSE(read.startFolder);
    EXPECT_EQ(read.markedFolders.size(), 1U); // reading stops at the first gap
}

} // namespace
} // namespace kw::shell
