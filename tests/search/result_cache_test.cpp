/*
 * Tests the result cache, which lets a later search take unchanged files from earlier results
 * instead of reading them again. The Cache fixture runs each search both with and without the
 * cache and requires equal lines. It then serializes the cache, notes how many entries were reused
 * and loads the stored bytes into a fresh cache for the next search. The CacheFile tests save and
 * open the cache file itself: damaged, foreign-version or badly protected files are set aside,
 * never loaded, and replaced by a new file at the next save.
 */
#include "search/result_cache.h"

#include "fs/failure.h"
#include "search/engine.h"
#include "support/linux_only.h"
#include "support/recording_observer.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#ifndef _WIN32
#include "support/loop_volume.h"

#include <unistd.h>
#endif

namespace kw::search
{
namespace
{

using Lines = std::vector<std::string>;

// Wall-clock time in nanoseconds since the epoch, the unit startSearch is given throughout these
// tests.
std::int64_t nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Searches with a cache as the front ends do (read, search, written, read again by the next
// search), each time beside a search without it: the two lists must be the same.
class Cache : public testing::Test
{
protected:
    // Each call starts the cache at the given time and searches, then replaces the cache with one
    // loaded from its own serialized bytes; load returns nothing true when it succeeds.
    SearchOutcome search(std::int64_t start)
    {
        const SearchRequest request {root, {}, true, "*.*", {}};
        EngineOptions options;
        options.cache = cache.get();
        cache->startSearch(start);
        test::RecordingObserver observer;
        SearchOutcome outcome = runSearch(request, observer, options);
        // The same observer serves both runs; only the lines are compared.
        EXPECT_EQ(outcome.lines, runSearch(request, observer).lines);
        const std::string stored = cache->serialized(cache->today());
        // reused is read before the cache is replaced, because the fresh one starts without that
        // count.
        reused = cache->reused();
        cache = std::make_unique<ResultCache>();
        EXPECT_FALSE(cache->load(stored));
        return outcome;
    }
    // An hour on: nothing just written counts as still being written.
    Lines lines() { return search(nowNanoseconds() + 3'600'000'000'000).lines; }
    // Paths are built from root, which one test moves to a mounted volume.
    std::string p(std::string_view relative) { return root + "/" + std::string(relative); }
    // Writes over the start of a file and gives it back its modification time.
    void rewriteInPlace(std::string_view relative, std::string_view bytes)
    {
        const auto time = std::filesystem::last_write_time(test::onDisk(p(relative)));
        {
            // Opening for both input and output does not truncate, so the file keeps its size.
            std::fstream file(test::onDisk(p(relative)), std::ios::in | std::ios::out | std::ios::binary);
            file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        std::filesystem::last_write_time(test::onDisk(p(relative)), time);
    }

    test::TempTree t;
    std::string root = t.root();
    std::unique_ptr<ResultCache> cache = std::make_unique<ResultCache>();
    // How many entries the last search reused, read from the cache before it is replaced.
    std::size_t reused = 0;
};

TEST_F(Cache, WhatChangedIsComparedAgainAndTheRestTakenAsItWas)
{
    // x1, x2 and y have the same size but different bytes, and z1 and z2 are small equal files; an
    // empty line separates groups of equal files.
    const std::string x(20000, 'x'), y(20000, 'y');
    t.file("x1", x);
    t.file("x2", x);
    t.file("y", y);
    t.file("z1", "zett");
    t.file("z2", "zett");
    EXPECT_EQ(lines(), (Lines {p("x1"), p("x2"), "", p("z1"), p("z2")}));
    EXPECT_EQ(lines(), (Lines {p("x1"), p("x2"), "", p("z1"), p("z2")}));
    EXPECT_EQ(reused, 5U); // nothing read

    rewriteInPlace("x2", y); // its size and time as before: only the change time tells
    // x2 now holds y's bytes, so it pairs with y and x1 is left alone.
    EXPECT_EQ(lines(), (Lines {p("x2"), p("y"), "", p("z1"), p("z2")}));
    std::filesystem::rename(test::onDisk(p("z2")), test::onDisk(p("z3"))); // the same file
    t.file("x3", y); // a new copy joins its group
    // z3 keeps z2's record because it is the same file, and x3 joins the group of x2 and y.
    EXPECT_EQ(lines(), (Lines {p("x2"), p("x3"), p("y"), "", p("z1"), p("z3")}));
    t.remove("z1"); // another file, perhaps with the same number
    t.file("z1", "ZETT");
    // The new z1 holds other bytes, so it no longer matches z3 and the z group goes.
    EXPECT_EQ(lines(), (Lines {p("x2"), p("x3"), p("y")}));
    t.file("z4", "ZETT");
    // z4 holds the same bytes as the new z1, so the two form a group.
    EXPECT_EQ(lines(), (Lines {p("x2"), p("x3"), p("y"), "", p("z1"), p("z4")}));
    EXPECT_EQ(lines(), (Lines {p("x2"), p("x3"), p("y"), "", p("z1"), p("z4")}));
    // All seven files present by now, x1, x2, x3, y, z1, z3 and z4, are taken from the cache on
    // the last run.
    EXPECT_EQ(reused, 7U);
}

TEST_F(Cache, FilesChangedJustBeforeTheSearchAreNotRecorded)
{
    t.file("a", "gleich");
    t.file("b", "gleich");
    // Both searches start at the moment the files were written, so none is recorded: nothing is
    // reused and the cache stays empty.
    search(nowNanoseconds());
    EXPECT_EQ(search(nowNanoseconds()).lines, (Lines {p("a"), p("b")}));
    EXPECT_EQ(reused, 0U);
    EXPECT_EQ(cache->size(), 0U);
}

// On exFAT the "change time" is the write time, which `touch -r` sets back with the other.
TEST_F(Cache, NothingIsTakenOnAVolumeWhoseChangeTimeCanBeSetBack)
{
    KW_LINUX_ONLY("volumes made on loop devices");
#ifndef _WIN32
    test::LoopVolume exfat(test::LoopVolume::Kind::Exfat);
    // Skips when no exFAT loop volume can be mounted here.
    if (!exfat.mounted())
        GTEST_SKIP() << exfat.skipReason();
    root = exfat.root();
    const std::string x(20000, 'x');
    ASSERT_TRUE(test::TempTree::writeAt(p("x1"), x));
    ASSERT_TRUE(test::TempTree::writeAt(p("x2"), x));
    EXPECT_EQ(lines(), (Lines {p("x1"), p("x2")}));
    rewriteInPlace("x2", std::string(20000, 'y'));
    // Nothing on this volume is recorded, so x2 is read again after the rewrite and the pair
    // disappears.
    EXPECT_EQ(lines(), Lines {});
    EXPECT_EQ(cache->size(), 0U);
#endif
}

TEST(CacheFile, ADamagedOrForeignCacheIsSetAsideAndNeverTrusted)
{
    test::TempTree t;
    const std::string path = t.path("ergebnisse");
    // One day in nanoseconds; startSearch takes nanoseconds, while serialized takes a day number.
    const std::int64_t day = 86'400'000'000'000;
    ResultCache written;
    written.startSearch(20000 * day);
    const fs::FileStamp stamp {{1, 2, 0}, 10, 3 * day, 4 * day};
    const std::vector<fs::FileStamp> stamps {stamp, {{1, 3, 0}, 10, 3 * day, 4 * day}};
    // record pairs each stamp with the value at the same place in the second list, here 0 for
    // both.
    written.record(stamps, std::vector<std::uint32_t> {0, 0});
    const std::string stored = written.serialized(20000);
    EXPECT_EQ(stored.size(), 40U + 2 * 64U); // bytes a file: 64
    ResultCache read;
    EXPECT_FALSE(read.load(stored));
    ASSERT_NE(read.find(stamp), nullptr);
    // A stamp that differs only in its last time is not found.
    EXPECT_EQ(read.find({{1, 2, 0}, 10, 3 * day, 4 * day + 1}), nullptr); // changed since
    // Entries survive kExpiryDays days past the day they were written; one more day drops both,
    // leaving only the 40-byte head.
    EXPECT_EQ(read.serialized(20000 + ResultCache::kExpiryDays).size(), stored.size());
    EXPECT_EQ(read.serialized(20001 + ResultCache::kExpiryDays).size(), 40U); // not seen for too long

    // Each row spoils the stored bytes in one way: one byte short, another value at offset 8
    // (reported as OtherVersion), one bit flipped at offset 60, or empty.
    std::string otherVersion = stored;
    otherVersion[8] = 9;
    std::string flipped = stored;
    flipped[60] ^= 1;
    const struct {
        std::string bytes;
        std::error_code reason;
    } rows[] = {
        {stored.substr(0, stored.size() - 1), fs::Failure::DamagedFile},
        {otherVersion, fs::Failure::OtherVersion},
        {flipped, fs::Failure::DamagedFile},
        {"", fs::Failure::DamagedFile},
    };
    for (const auto &row : rows) {
        ASSERT_TRUE(test::TempTree::writeAt(path, row.bytes));
        // The file gets owner read and write only, so its content alone causes it to be set aside.
        std::filesystem::permissions(
            test::onDisk(path), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        ResultCache cache;
        const CacheOpening opening = openResultCache(path, cache);
        // Each spoiled file is moved unchanged to the name with .beiseite appended, the cache
        // stays empty, and opening is still not unusable.
        EXPECT_EQ(opening.setAsideBecause, row.reason);
        EXPECT_FALSE(opening.unusable);
        EXPECT_EQ(cache.size(), 0U);
        EXPECT_FALSE(std::filesystem::exists(test::onDisk(path)));
        EXPECT_EQ(test::readFile(path + ".beiseite"), row.bytes);
    }
    // Once the good cache is saved again, opening finds nothing to set aside and both entries
    // load.
    ASSERT_FALSE(saveResultCache(path, read));
    ResultCache again;
    EXPECT_FALSE(openResultCache(path, again).setAsideBecause);
    EXPECT_EQ(again.size(), 2U);
}

TEST(CacheFile, OnlyAPrivateFileOfOursIsRead)
{
    KW_LINUX_ONLY("owners, modes and links as Linux keeps them");
#ifndef _WIN32
    test::TempTree t;
    const std::string path = t.path("ergebnisse");
    ResultCache written;
    ASSERT_FALSE(saveResultCache(path, written));
    // A saved cache file gets read and write for its owner only.
    EXPECT_EQ(std::filesystem::status(path).permissions(),
        std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string valid = test::readFile(path);
    const std::string target = t.file("ziel", valid);
    // Each spoiler makes the file unfit in a different way: readable by others, owned by another
    // user id, or replaced by a link to a valid copy.
    const auto makeReadable = [&] { ::chmod(path.c_str(), 0644); };
    const auto giveAway = [&] { ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0); };
    const auto makeLink = [&] {
        ::unlink(path.c_str());
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    };
    for (const auto &spoil :
        {std::function<void()>(makeReadable), std::function<void()>(giveAway), std::function<void()>(makeLink)}) {
        ASSERT_FALSE(saveResultCache(path, written));
        spoil();
        ResultCache cache;
        const CacheOpening opening = openResultCache(path, cache);
        // Each is set aside, and nothing is loaded through it.
        EXPECT_TRUE(opening.setAsideBecause);
        EXPECT_FALSE(opening.unusable);
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
        ASSERT_FALSE(saveResultCache(path, written)); // a new one in its place, not through a link
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    }
    // The link's target is never written through and still holds the original bytes.
    EXPECT_EQ(test::readFile(target), valid);
#endif
}

} // namespace
} // namespace kw::search
