// The checks before a duplicate is replaced by a link, through a real search's records.
#include "fs/failure.h"
#include "results/link_run.h"
#include "results/trash_run.h"
#include "search/engine.h"
#include "search/texts.h"
#include "support/file_facts.h"
#include "support/loop_volume.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace kw::results
{
namespace
{

using test::inodeOf;

// Writes the same bytes anew, a second later than they were: as an editor's save looks.
void rewrite(const std::string &path, const std::string &bytes)
{
    // lstat is read before writing so that the old times can be kept. Access time stays the same,
    // and modification time moves one second later, so the bytes match but the file looks changed.
    struct stat status = {};
    ASSERT_EQ(::lstat(path.c_str(), &status), 0);
    ASSERT_TRUE(test::TempTree::writeAt(path, bytes));
    timespec times[2] = {status.st_atim, status.st_mtim};
    times[1].tv_sec += 1;
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Records are kept so linkOne can compare each file with what the search saw. The whole folder is
// searched with pattern "*.*", and progress goes to an observer that ignores it.
search::SearchOutcome searchOf(const std::string &folder)
{
    search::NullObserver quiet;
    search::EngineOptions options;
    options.keepRecords = true;
    return search::runSearch({folder, {}, true, "*.*", {}}, quiet, options);
}

TEST(LinkRequests, EachMarkedFileGoesToTheFirstUnmarkedOneAndAWhollyMarkedBlockIsNamed)
{
    const Lines lines = {"/a", "/b", "/c", "", "/d", "/e", "", "/f", "/g"};
    const Marks marks = {true, false, true, false, true, true, false, false, false};
    // Marked lines go to the first unmarked line of their block, so both /a and /c go to /b. The
    // block /d /e is wholly marked and has no target, so it is named by its first line in
    // leftAlone; /f /g has no marks and gives nothing.
    const LinkPlan plan = linkRequests(lines, marks, "/");
    ASSERT_EQ(plan.requests.size(), 2U);
    EXPECT_EQ(plan.requests[0].path, "/a");
    EXPECT_EQ(plan.requests[0].keptPath, "/b");
    EXPECT_EQ(plan.requests[1].path, "/c");
    EXPECT_EQ(plan.requests[1].keptPath, "/b");
    EXPECT_EQ(plan.leftAlone, std::vector<std::string> {"/d"});
}

TEST(LinkLog, FilesThatWereOneAlreadyOrHadNothingToShareStandApartAndACutRunSaysSo)
{
    // Three outcomes built from one: the fields set below make one already the same file and
    // another with nothing to share.
    LinkOutcome linked {"/x", "/k", {}, false, false, false, false, 3, {}};
    LinkOutcome one = linked;
    one.path = "/y";
    one.alreadyOne = true;
    LinkOutcome none = linked;
    none.path = "/z";
    none.nothingToShare = true;
    // RunCut {3, 5} puts "abgebrochen: 3 von 5" in the title. After the three opening paragraphs,
    // the linked files come first, then each special group under its own heading.
    const FormattedDocument log = linkLog({one, linked, none}, LinkKind::SharedBlocks, "d", "t", RunCut {3, 5});
    std::vector<std::string> texts;
    for (const Paragraph &paragraph : log)
        texts.push_back(paragraph.text);
    EXPECT_EQ(texts[0], "Ersetzte Datei-Duplikate (abgebrochen: 3 von 5)");
    const std::vector<std::string> body(texts.begin() + 3, texts.begin() + 10);
    EXPECT_EQ(body,
        (std::vector<std::string> {"/x (Blöcke geteilt)", "", "Schon dieselbe Datei wie die behaltene", "/y", "",
            "Nichts zu teilen (ohne eigene Blöcke)", "/z"}));
}

TEST(LinkOne, AFileChangedSinceTheSearchAndTheKeptFilesOwnFailureAreLeftWithTheirReason)
{
    test::TempTree t;
    const std::string kept = t.file("a/eins", "gleich");
    const std::string duplicate = t.file("b/zwei", "gleich");
    const std::string third = t.file("c/drei", "gleich");
    const search::SearchOutcome found = searchOf(t.root());
    ASSERT_EQ(found.lines.size(), 3U);

    // Only the modification time changes, yet the records show that the duplicate is not the
    // compared file. With both kinds of link, the failure is laid to the duplicate, not to the
    // kept file.
    rewrite(duplicate, "gleich");
    for (const LinkKind kind : {LinkKind::HardLink, LinkKind::SharedBlocks}) {
        const LinkOutcome changed = linkOne({duplicate, kept}, found.records.get(), kind, false);
        EXPECT_EQ(changed.error, fs::Failure::NotTheSearchedFile);
        EXPECT_FALSE(changed.keptFileFailed);
    }
    rewrite(kept, "gleich");
    // When the kept file changed, keptFileFailed is set and the reason text is prefixed for the
    // kept copy; the inodes show nothing was linked.
    const LinkOutcome keptChanged = linkOne({third, kept}, found.records.get(), LinkKind::HardLink, false);
    EXPECT_EQ(keptChanged.error, fs::Failure::NotTheSearchedFile);
    EXPECT_TRUE(keptChanged.keptFileFailed);
    EXPECT_EQ(linkFailureReason(keptChanged),
        "die verbleibende Kopie: ist nicht mehr die Datei, die verglichen wurde (verändert, ersetzt oder verschoben)");
    EXPECT_NE(inodeOf(third), inodeOf(kept));
    EXPECT_NE(inodeOf(duplicate), inodeOf(kept));
}

TEST(LinkOne, AHardLinkNeedsEqualBytesRightBeforeAndADryRunChangesNothing)
{
    test::TempTree t;
    const std::string kept = t.file("a/eins", "gleich");
    const std::string duplicate = t.file("b/zwei", "gleich");
    // Without records (a reopened list), only the bytes tell.
    test::TempTree::writeAt(kept, "anders");
    // Without records, only a byte comparison tells, so a kept file with other bytes gives
    // KeptCopyDiffers.
    EXPECT_EQ(linkOne({duplicate, kept}, nullptr, LinkKind::HardLink, false).error, fs::Failure::KeptCopyDiffers);
    test::TempTree::writeAt(kept, "gleich");
    // A dry run reports the 6 bytes of "gleich" as freed without linking anything.
    const LinkOutcome dry = linkOne({duplicate, kept}, nullptr, LinkKind::HardLink, true);
    EXPECT_FALSE(dry.error);
    EXPECT_EQ(dry.freed, 6U);
    EXPECT_NE(inodeOf(duplicate), inodeOf(kept));
    const LinkOutcome done = linkOne({duplicate, kept}, nullptr, LinkKind::HardLink, false);
    EXPECT_FALSE(done.error);
    EXPECT_EQ(inodeOf(duplicate), inodeOf(kept));
    // Once one file, nothing more is done or freed.
    const LinkOutcome again = linkOne({duplicate, kept}, nullptr, LinkKind::HardLink, false);
    EXPECT_FALSE(again.error);
    EXPECT_TRUE(again.alreadyOne);
    EXPECT_EQ(again.freed, 0U);
}

// One file has one owner, one mode, one set of attributes: a hard link would take the
// duplicate's, and a program still writing it would write into a file no path names.
TEST(LinkOne, AHardLinkIsRefusedWhereOwnerRightsOrAWriterSayNo)
{
    struct Row {
        const char *what;
        std::function<void(const std::string &)> change;
        std::error_code reason;
    };
    int writer = -1;
    // Each row changes the duplicate in one way and names the failure it should cause; the writer
    // row keeps a descriptor open for appending until the row ends.
    const std::vector<Row> rows = {
        {"mode", [](const std::string &p) { ::chmod(p.c_str(), 0600); }, fs::Failure::OtherPermissions},
        {"owner", [](const std::string &p) { ASSERT_EQ(::chown(p.c_str(), 65534, -1), 0); }, fs::Failure::OtherOwner},
        {"writer", [&](const std::string &p) { writer = ::open(p.c_str(), O_WRONLY | O_APPEND); },
            fs::Failure::BeingWritten},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        if (std::string_view(row.what) == "owner" && ::geteuid() != 0)
            continue; // another owner needs root
        test::TempTree t;
        const std::string kept = t.file("a/eins", "gleich");
        const std::string duplicate = t.file("b/zwei", "gleich");
        ::chmod(kept.c_str(), 0644);
        ::chmod(duplicate.c_str(), 0644);
        row.change(duplicate);
        // Dry and real runs refuse with the same reason, and the reason text matches the search's
        // text for that code.
        for (const bool dryRun : {true, false}) {
            const LinkOutcome outcome = linkOne({duplicate, kept}, nullptr, LinkKind::HardLink, dryRun);
            EXPECT_EQ(outcome.error, row.reason);
            EXPECT_EQ(linkFailureReason(outcome), search::reasonText(row.reason));
        }
        EXPECT_NE(inodeOf(duplicate), inodeOf(kept));
        if (writer >= 0)
            ::close(writer);
        writer = -1;
    }
}

// "Abbrechen" reaches into one long comparison: the file is left as it was.
TEST(LinkOne, AStopReachesIntoTheComparisonOfOneFile)
{
    test::TempTree t;
    // 3 << 20 is 3145728 equal bytes, which makes for a long comparison. Because stop is already
    // true, the cancel lands inside the comparison.
    const std::string bytes(3 << 20, 'x');
    const std::string kept = t.file("a/eins", bytes);
    const std::string duplicate = t.file("b/zwei", bytes);
    const ino_t inode = inodeOf(duplicate);
    const std::atomic<bool> stop {true};
    for (const bool dryRun : {true, false}) {
        const LinkOutcome outcome = linkOne({duplicate, kept}, nullptr, LinkKind::HardLink, dryRun, &stop);
        EXPECT_EQ(outcome.error, fs::Failure::Cancelled);
        EXPECT_EQ(inodeOf(duplicate), inode);
        // b still holds one entry, so neither run left another file beside the duplicate.
        EXPECT_EQ(test::entriesIn(t.path("b")), 1U);
    }
    test::TempTree home;
    fs::FreedesktopTrash trash(home.path("Trash"));
    // trashOne heeds the same stop flag and leaves the inode as it was.
    EXPECT_EQ(trashOne({duplicate, {kept}, false}, nullptr, trash, &stop).error, fs::Failure::Cancelled);
    EXPECT_EQ(inodeOf(duplicate), inode);
}

// Freed is what the extents show shared afterwards; Btrfs keeps small files inline, in its
// own records, where nothing can be shared. Each file keeps its own rights.
TEST(LinkOne, SharedBlocksCountOnlyWhatTheExtentsShow)
{
    test::LoopVolume btrfs(test::LoopVolume::Kind::Btrfs);
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.skipReason();
    // Five-byte files, which Btrfs keeps inline, and 300000-byte ones, which get extents that can
    // be shared.
    ASSERT_TRUE(test::TempTree::writeAt(btrfs.path("klein1"), "fuenf"));
    ASSERT_TRUE(test::TempTree::writeAt(btrfs.path("klein2"), "fuenf"));
    const std::string big(300000, 'x');
    ASSERT_TRUE(test::TempTree::writeAt(btrfs.path("gross1"), big));
    ASSERT_TRUE(test::TempTree::writeAt(btrfs.path("gross2"), big));
    ::chmod(btrfs.path("gross2").c_str(), 0600);
    ::sync();
    const LinkOutcome inlined
        = linkOne({btrfs.path("klein2"), btrfs.path("klein1")}, nullptr, LinkKind::SharedBlocks, false);
    EXPECT_FALSE(inlined.error);
    EXPECT_TRUE(inlined.nothingToShare);
    EXPECT_EQ(inlined.freed, 0U);
    const LinkOutcome shared
        = linkOne({btrfs.path("gross2"), btrfs.path("gross1")}, nullptr, LinkKind::SharedBlocks, false);
    EXPECT_FALSE(shared.error);
    // The whole 300000 bytes count as freed, and gross2 keeps its 0600 mode.
    EXPECT_EQ(shared.freed, big.size());
    EXPECT_EQ(test::statusOf(btrfs.path("gross2")).st_mode & 07777, 0600U);
    const LinkOutcome again
        = linkOne({btrfs.path("gross2"), btrfs.path("gross1")}, nullptr, LinkKind::SharedBlocks, false);
    EXPECT_TRUE(again.alreadyOne);
    EXPECT_EQ(again.freed, 0U);
}

// One file under two names that the checks see as two (fusefat gives `d/x` and `D/X` other
// inodes): neither kind of link may change anything there.
TEST(LinkOne, ACaseInsensitiveVolumeKeepsTheOnlyCopyWhateverTheKind)
{
    test::LoopVolume fat(test::LoopVolume::Kind::Fat);
    if (!fat.mounted())
        GTEST_SKIP() << fat.skipReason();
    ASSERT_TRUE(test::TempTree::writeAt(fat.path("x"), "nur einmal da"));
    for (const LinkKind kind : {LinkKind::HardLink, LinkKind::SharedBlocks}) {
        // "X" and "x" name one file on this volume, so linkOne must end in an error or alreadyOne,
        // and the content must survive either way.
        const LinkOutcome outcome = linkOne({fat.path("X"), fat.path("x")}, nullptr, kind, false);
        EXPECT_TRUE(outcome.error || outcome.alreadyOne);
        EXPECT_EQ(test::readFile(fat.path("x")), "nur einmal da");
    }
}

} // namespace
} // namespace kw::results
