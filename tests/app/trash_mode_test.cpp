// kowacht --trash between the search and the moves: what changed in between stays.
#include "app/kowacht/trash_mode.h"

#include "search/engine.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

namespace kw::app
{
namespace
{

// Three equal files sit in the folders a, b and c. Search results and their records come from a
// search run, so that planning and carrying out can be checked against them.
class TrashMode : public testing::Test
{
protected:
    void SetUp() override
    {
        t.file("a/x.txt", "gleich");
        t.file("b/x.txt", "gleich");
        t.file("c/x.txt", "gleich");
        // a keeps the current time, b is set 10 days back and c 20 days back, so c is the oldest
        // and a the newest.
        const auto now = std::filesystem::file_time_type::clock::now();
        std::filesystem::last_write_time(t.path("b/x.txt"), now - std::chrono::hours(24 * 10));
        std::filesystem::last_write_time(t.path("c/x.txt"), now - std::chrono::hours(24 * 20));
        search::NullObserver quiet;
        search::EngineOptions options;
        // keepRecords keeps the records that carryOutTrash and the keep rules compare against; the
        // assertion below expects all three paths in the results.
        options.keepRecords = true;
        outcome = search::runSearch({t.root(), {}, true, "*.*", {}}, quiet, options);
        ASSERT_EQ(outcome.lines.size(), 3U);
    }
    // The plan uses the default keep rule. The tests below expect false when some block had to be
    // left alone.
    bool carryOut(const std::vector<std::string> &keepIn = {}, bool dryRun = false)
    {
        // Progress output goes to a temporary stream, so nothing reaches the terminal.
        ProgressLine quietly(stderr_, LiveDisplay::None);
        return carryOutTrash(planTrash(outcome.lines, keepIn), outcome.records.get(), trash, dryRun, quietly);
    }

    test::TempTree t;
    std::FILE *stderr_ = std::tmpfile();
    // The trash lives inside the temporary tree, so the tests can look at Trash/files directly.
    fs::FreedesktopTrash trash {t.path("Trash")};
    search::SearchOutcome outcome;
};

TEST_F(TrashMode, PlanKeepsTheFirstOrWhatLiesBelowTheKeepFolders)
{
    // By default the first path, a, stays, and b and c become the two requests.
    const TrashPlan first = planTrash(outcome.lines, {});
    ASSERT_EQ(first.requests.size(), 2U);
    EXPECT_EQ(first.requests[0].path, t.path("b/x.txt"));
    EXPECT_EQ(first.requests[0].keptCopies, (std::vector<std::string> {t.path("a/x.txt")}));
    // Keeping what lies under b moves a to the front of the requests.
    const TrashPlan inB = planTrash(outcome.lines, {t.path("b")});
    ASSERT_EQ(inB.requests.size(), 2U);
    EXPECT_EQ(inB.requests[0].path, t.path("a/x.txt"));
    // Every file lies below the root, so nothing is moved.
    EXPECT_EQ(planTrash(outcome.lines, {t.path("")}).requests.size(), 0U);
    // "…/a/x" is no folder of "…/a/x.txt": the block has nothing to keep and stays whole
    EXPECT_EQ(planTrash(outcome.lines, {t.path("a/x")}).leftAlone, (std::vector<std::string> {t.path("a/x.txt")}));

    // --keep: the rule picks the one that stays; among the --keep-in files, the one links point to.
    const auto keptBy = [&](KeepRule rule, const std::vector<std::string> &keepIn = {}) {
        const TrashPlan plan = planTrash(outcome.lines, keepIn, rule, outcome.records.get());
        return plan.requests.empty() ? std::vector<std::string> {} : plan.requests[0].keptCopies;
    };
    // c is 20 days old and wins under Oldest; a, with the current time, wins under Newest.
    EXPECT_EQ(keptBy(KeepRule::Oldest), (std::vector<std::string> {t.path("c/x.txt")}));
    EXPECT_EQ(keptBy(KeepRule::Newest), (std::vector<std::string> {t.path("a/x.txt")}));
    EXPECT_EQ(keptBy(KeepRule::Shortest), (std::vector<std::string> {t.path("a/x.txt")})); // a tie: the first
    // Both a and b lie in keep folders, so both stay. Under Oldest, b (10 days) comes before a.
    EXPECT_EQ(keptBy(KeepRule::Oldest, {t.path("a"), t.path("b")}),
        (std::vector<std::string> {t.path("b/x.txt"), t.path("a/x.txt")}));
    // The empty path separates two blocks. Block d keeps one of three and block e one of two,
    // which gives the three requests.
    const search::ResultList lengths = {"/d/ää", "/d/a", "/d/aaa", "", "/e/x", "/e/y"};
    const TrashPlan shortest = planTrash(lengths, {}, KeepRule::Shortest);
    ASSERT_EQ(shortest.requests.size(), 3U);
    EXPECT_EQ(shortest.requests[0].keptCopies, (std::vector<std::string> {"/d/a"}));
    // Length is counted in characters: "/d/ää" has 5 characters against 6 for "/d/aaa", although
    // its UTF-8 bytes (7) would be more.
    EXPECT_EQ(planTrash(lengths, {}, KeepRule::Longest).requests[0].keptCopies, (std::vector<std::string> {"/d/aaa"}));
    EXPECT_EQ(keepRuleNamed("newest"), KeepRule::Newest);
    EXPECT_FALSE(keepRuleNamed("neueste"));
}

TEST_F(TrashMode, FileChangedAfterTheSearchIsLeftAlone)
{
    // The later time means b changed after the search, so b stays while c is still moved and the
    // run reports false.
    const timespec later[2] = {{2'000'000'000, 0}, {2'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, t.path("b/x.txt").c_str(), later, 0), 0);
    EXPECT_FALSE(carryOut());
    EXPECT_TRUE(std::filesystem::exists(t.path("b/x.txt")));
    EXPECT_FALSE(std::filesystem::exists(t.path("c/x.txt")));
}

TEST_F(TrashMode, BlockWhoseKeptCopyVanishedIsLeftAlone)
{
    // Once a is gone, the block has no kept copy left, so neither b nor c is moved.
    std::filesystem::remove(t.path("a/x.txt"));
    EXPECT_FALSE(carryOut());
    EXPECT_TRUE(std::filesystem::exists(t.path("b/x.txt")));
    EXPECT_TRUE(std::filesystem::exists(t.path("c/x.txt")));
}

TEST_F(TrashMode, DryRunChecksButMovesNothing)
{
    // The dry run reports success, yet b stays where it is and no Trash/files folder is created.
    EXPECT_TRUE(carryOut({}, true));
    EXPECT_TRUE(std::filesystem::exists(t.path("b/x.txt")));
    EXPECT_FALSE(std::filesystem::exists(t.path("Trash/files")));
}

} // namespace
} // namespace kw::app
