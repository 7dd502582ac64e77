/*
 * Checks how a search gathers its folder list. The fixture builds a request and listing settings,
 * runs Ttest over a temporary tree, passes the collected lines through finalFolderList and
 * compares the paths, each ending in a slash. A recording observer captures status texts, messages
 * and skips, and SearchState counts access errors, so tests check these alongside the list. Cases
 * cover the start folder alone, subfolders, marked folders that overlap, repeat or are inactive,
 * hidden folders and links, folders that cannot be entered, and several threads giving the same
 * list and statuses as one.
 */
#include "search/folder_collection.h"

#include "fs/failure.h"
#include "support/linux_only.h"
#include "support/recording_observer.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace kw::search
{
namespace
{

class FolderCollection : public testing::Test
{
protected:
    // Runs one collection with the given thread count and returns the paths of the final list. The
    // state and observer are fixture members, so they keep what earlier calls in the same test
    // left in them.
    std::vector<std::string> collect(const SearchRequest &request, unsigned threads = 1)
    {
        // The mask is built from the request's own filter, so the listing matches the same names
        // the request does; the thread count is the only value a test varies.
        const ListingSettings settings {
            fs::FileMask(request.filter), std::nullopt, {}, fs::Credentials::ofThisProcess(), threads, nullptr};
        std::vector<std::string> paths;
        // finalFolderList sorts the lines, drops repeats and drops skipped lines (see the last
        // test), so the result does not follow the order of the walk.
        for (const FolderLine &line : finalFolderList(Ttest(request, settings, state, observer).lines))
            paths.push_back(line.path);
        return paths;
    }
    // Builds a request rooted at a folder of the temporary tree with the filter *.* and the given
    // marked folders.
    SearchRequest request(std::string start, bool subfolders, std::vector<MarkedFolder> marked = {})
    {
        return {t.path(start), std::move(marked), subfolders, "*.*", {}};
    }
    // Marked folders and expected lines name folders with a trailing slash, so entries are built
    // the same way.
    std::string entry(std::string_view relative) { return t.path(relative) + "/"; }

    test::TempTree t;
    SearchState state;
    test::RecordingObserver observer;
};

TEST_F(FolderCollection, WithoutSubfoldersOnlyTheStartFolder)
{
    t.dir("Daten/A");
    EXPECT_EQ(collect(request("Daten", false)), (std::vector<std::string> {entry("Daten")}));
    // Only one folder is counted although Daten/A exists, because subfolders are off.
    EXPECT_EQ(observer.statuses.back(), "1 Ordner gefunden");
}

TEST_F(FolderCollection, RootIsListedWithOneSlash)
{
    // The root is given directly rather than through the tree, and must come back as "/" once, not
    // with a doubled slash.
    const SearchRequest root {"/", {}, false, "*.*", {}};
    EXPECT_EQ(collect(root), (std::vector<std::string> {"/"}));
}

TEST_F(FolderCollection, SubfoldersBreadthFirstEachOnce)
{
    t.dir("Daten/A/X");
    t.dir("Daten/B");
    // The list is sorted, so the deeper Daten/A/X comes before Daten/B.
    EXPECT_EQ(collect(request("Daten", true)),
        (std::vector<std::string> {entry("Daten"), entry("Daten/A"), entry("Daten/A/X"), entry("Daten/B")}));
    EXPECT_EQ(observer.statuses.back(), "4 Ordner gefunden");
    // TDir counts the top folder that is appended after its subfolders
    EXPECT_EQ(observer.statuses.front(), "2 Ordner gefunden");
}

TEST_F(FolderCollection, TopFolderInsideAnotherIsSearchedOnce)
{
    t.dir("Daten/A/X");
    t.dir("Daten/B");
    // Daten/A lies inside Daten, so walking both would repeat A and A/X; the final list still
    // holds each folder once.
    const auto folders = collect(request("Daten", true, {{entry("Daten"), true}, {entry("Daten/A"), true}}));
    EXPECT_EQ(
        folders, (std::vector<std::string> {entry("Daten"), entry("Daten/A"), entry("Daten/A/X"), entry("Daten/B")}));
    // the second top folder is appended again before the de-duplication
    EXPECT_EQ(observer.statuses.back(), "5 Ordner gefunden");
}

TEST_F(FolderCollection, SameEntryTwiceOrEqualToStartIsSearchedOnce)
{
    t.dir("Daten");
    // Two marked entries equal to the start folder collapse with it into a single line.
    const auto folders = collect(request("Daten", false, {{entry("Daten"), true}, {entry("Daten"), true}}));
    EXPECT_EQ(folders, (std::vector<std::string> {entry("Daten")}));
}

TEST_F(FolderCollection, InactiveEntryEqualToStartKeepsItOut)
{
    t.dir("Daten");
    // An inactive marked entry that names the start folder removes it, so nothing is collected
    // even with subfolders on.
    EXPECT_TRUE(collect(request("Daten", true, {{entry("Daten"), false}})).empty());
}

TEST_F(FolderCollection, InactiveEntryBelowStartIsStillPartOfItsTree)
{
    t.dir("Daten/A");
    // Daten/A is marked inactive but lies below an active start, so the walk from Daten still
    // lists it.
    const auto folders = collect(request("Daten", true, {{entry("Daten/A"), false}}));
    EXPECT_EQ(folders, (std::vector<std::string> {entry("Daten"), entry("Daten/A")}));
}

TEST_F(FolderCollection, HiddenFoldersAndLinksInsideTheTreeAreNotEntered)
{
    KW_LINUX_ONLY("Wine makes no symbolic links");
    t.dir("Daten/.versteckt/innen");
    t.dir("Daten/A");
    // zu-A points into the tree and schleife points back to the start; neither is followed, so
    // nothing repeats and no loop forms, and .versteckt is left out with its child.
    t.symlink("Daten/zu-A", t.path("Daten/A"));
    t.symlink("Daten/A/schleife", t.path("Daten"));
    EXPECT_EQ(collect(request("Daten", true)), (std::vector<std::string> {entry("Daten"), entry("Daten/A")}));
}

TEST_F(FolderCollection, HiddenTopFolderNamedByTheUserIsEntered)
{
    t.dir(".versteckt/innen");
    // A hidden folder given as the start is walked, and its child is listed too.
    EXPECT_EQ(collect(request(".versteckt", true)),
        (std::vector<std::string> {entry(".versteckt"), entry(".versteckt/innen")}));
}

TEST_F(FolderCollection, LinkedTopFolderKeepsItsTextAndIsNotSearchedTwice)
{
    KW_LINUX_ONLY("Wine makes no symbolic links");
    t.dir("echt/A");
    t.symlink("verweis", t.path("echt"));
    // Walked through the link alone, the paths keep the link's name, not the target's.
    const auto viaLink = collect(request("verweis", true));
    EXPECT_EQ(viaLink, (std::vector<std::string> {entry("verweis"), entry("verweis/A")}));

    // With the target also marked, both name one folder, and it appears once, under the marked
    // name echt.
    const auto both = collect(request("verweis", true, {{entry("echt"), true}}));
    EXPECT_EQ(both, (std::vector<std::string> {entry("echt"), entry("echt/A")}));
}

TEST_F(FolderCollection, FolderThatCannotBeEnteredIsReportedAndSkipped)
{
    t.dir("Daten/A");
    // weg is never created, so entering it fails while the rest of the search goes on.
    const auto folders = collect(request("Daten", true, {{entry("weg"), true}}));
    EXPECT_EQ(folders, (std::vector<std::string> {entry("Daten"), entry("Daten/A")}));
    EXPECT_EQ(state.AccessErrorCount, 1U);
    // the real reason, not "verweigert": the folder is not there
    EXPECT_EQ(observer.messages,
        (std::vector<std::string> {
            "Auf '" + t.path("weg") + "' kann nicht zugegriffen werden: nicht mehr vorhanden."}));
}

TEST_F(FolderCollection, FolderNameWithLineBreakIsSkippedAndCounted)
{
    KW_LINUX_ONLY("Windows names hold no line breaks");
    t.dir("Daten/zwei\nzeilen/innen");
    // The folder whose name holds a line break is left out together with its child innen, and
    // counts as one access error with one message.
    EXPECT_EQ(collect(request("Daten", true)), (std::vector<std::string> {entry("Daten")}));
    EXPECT_EQ(state.AccessErrorCount, 1U);
    ASSERT_EQ(observer.messages.size(), 1U);
}

TEST_F(FolderCollection, KernelFileSystemAsTopFolderIsReportedNotWalked)
{
    KW_LINUX_ONLY("Linux's /proc");
    const SearchRequest proc {"/proc", {}, true, "*.*", {}};
    // /proc is refused before any walking: nothing is listed, one skip carries KernelFileSystem,
    // and one access error is counted.
    EXPECT_TRUE(collect(proc).empty());
    ASSERT_EQ(observer.skips.size(), 1U);
    EXPECT_EQ(observer.skips[0].second, fs::Failure::KernelFileSystem);
    EXPECT_EQ(state.AccessErrorCount, 1U);
}

TEST_F(FolderCollection, SeveralThreadsCollectTheSameFoldersInTheSameOrder)
{
    // 12 branches with 6 subfolders each, every one holding x, give 1 + 12 + 72 + 72 = 157 folders
    // for the threads to share.
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 6; ++b)
            t.dir("Daten/" + std::to_string(a) + "/" + std::string(1, static_cast<char>('A' + b)) + "/x");
    const SearchRequest tree = request("Daten", true, {{entry("Daten/3"), true}});
    const std::vector<std::string> alone = collect(tree, 1);
    // Statuses are copied before the observer is reset, so the four-thread run is compared against
    // the whole single-thread sequence, including intermediate counts.
    const std::vector<std::string> statuses = observer.statuses;
    observer = {};
    EXPECT_EQ(collect(tree, 4), alone);
    EXPECT_EQ(observer.statuses, statuses);
}

TEST(FinalFolderList, SortsByLowerCaseThenExactAndDropsRepeats)
{
    // Five lines: a repeated /b/, two names that differ only in case, and a /c/ marked as skipped.
    std::vector<FolderLine> lines(5);
    const char *paths[] = {"/b/", "/A/", "/a/", "/b/", "/c/"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        lines[i].path = paths[i];
    lines[4].skipped = true;
    std::vector<std::string> kept;
    for (const FolderLine &line : finalFolderList(std::move(lines)))
        kept.push_back(line.path);
    // /A/ and /a/ tie in lower case and are then ordered by exact text, capital first; the second
    // /b/ and the skipped /c/ are gone.
    EXPECT_EQ(kept, (std::vector<std::string> {"/A/", "/a/", "/b/"}));
}

} // namespace
} // namespace kw::search
