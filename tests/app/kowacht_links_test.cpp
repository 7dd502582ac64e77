// kowacht --reflink and --hardlink on real volumes.
#include "fs/links.h"
#include "kowacht_runner.h"
#include "support/file_facts.h"
#include "support/loop_volume.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace kw::test
{
namespace
{

using test::extentsOf;
using test::inodeOf;
using test::shareAllBlocks;
using test::statusOf;

namespace stdfs = std::filesystem;

// Formats value as lowercase hex with no prefix and no leading zeros, e.g. 255 gives "ff"; 32
// chars hold the 16 digits of any 64-bit value plus the terminator.
std::string hex(unsigned long long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%llx", value);
    return text;
}

// Two blocks of equal files on the volume (two and three copies), and one file alone.
void fill(const LoopVolume &volume)
{
    // Big enough to hold blocks of their own on Btrfs, which the reflink test's freed total
    // counts.
    const std::string big(300000, 'x');
    ASSERT_TRUE(TempTree::writeAt(volume.path("eins"), big));
    ASSERT_TRUE(TempTree::writeAt(volume.path("zwei"), big));
    const std::string other(70000, 'y');
    for (const char *name : {"a", "b", "c"})
        ASSERT_TRUE(TempTree::writeAt(volume.path(name), other));
    ASSERT_TRUE(TempTree::writeAt(volume.path("allein"), "z"));
}

// The dry run must leave the volume as it was, the real run shares the blocks, and a repeat finds
// nothing left to share.
TEST(KowachtLinks, ReflinkSharesTheBlocksOfEveryDuplicateAndSaysWhatWasFreed)
{
    LoopVolume btrfs(LoopVolume::Kind::Btrfs);
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.skipReason();
    fill(btrfs);
    // Taken before the run: sharing blocks keeps c the same file, where a hard link would give it
    // the kept file's inode.
    const ino_t inode = inodeOf(btrfs.path("c"));
    const TempTree t;
    // The scratch tree t is only the working folder and the place for the output files; the volume
    // is passed as an absolute operand.
    const KowachtRun dry = runKowacht(t, t.root(), {"--reflink", "--dry-run", btrfs.root()});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.err.find("würde Blöcke teilen: " + btrfs.path("zwei")), std::string::npos) << dry.err;
    // The dry run only announced the share: eins and zwei still hold separate blocks.
    EXPECT_FALSE(shareAllBlocks(btrfs.path("eins"), btrfs.path("zwei")));

    const KowachtRun run = runKowacht(t, t.root(), {"--reflink", "--stats", btrfs.root()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(shareAllBlocks(btrfs.path("eins"), btrfs.path("zwei")));
    EXPECT_TRUE(shareAllBlocks(btrfs.path("a"), btrfs.path("b")));
    EXPECT_TRUE(shareAllBlocks(btrfs.path("a"), btrfs.path("c")));
    EXPECT_EQ(inodeOf(btrfs.path("c")), inode);
    EXPECT_NE(run.err.find("kowacht: Blöcke geteilt: " + btrfs.path("c")), std::string::npos) << run.err;
    // Each replaced duplicate counts once: zwei's 300000 bytes plus b's and c's 70000 each is
    // 440000 bytes, and 440000 / 1024 = 429.69, printed with a decimal comma as 429,7 KiB.
    EXPECT_NE(run.err.find("Durch die Verknüpfungen frei: 429,7 KiB."), std::string::npos) << run.err;

    // Done once, there is nothing more to share.
    const KowachtRun again = runKowacht(t, t.root(), {"--reflink", "--stats", btrfs.root()});
    EXPECT_EQ(again.status, 0) << again.err;
    // Files already sharing their blocks are reported as such rather than shared again.
    EXPECT_NE(again.err.find("schon eins mit"), std::string::npos) << again.err;
    EXPECT_NE(again.err.find("Durch die Verknüpfungen frei: 0 Bytes."), std::string::npos) << again.err;
}

TEST(KowachtLinks, ReflinkWhereBlocksCannotBeSharedFailsWithTheReason)
{
    LoopVolume ext4(LoopVolume::Kind::Ext4);
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.skipReason();
    fill(ext4);
    const TempTree t;
    const KowachtRun run = runKowacht(t, t.root(), {"-q", "--reflink", ext4.root()});
    // Status 4 goes with the "nicht ersetzt" reports, each of which names its reason, as in the
    // owner test below.
    EXPECT_EQ(run.status, 4);
    EXPECT_NE(run.err.find("kowacht: nicht ersetzt: " + ext4.path("zwei")
                  + " (dieses Dateisystem kann keine Blöcke "
                    "teilen)"),
        std::string::npos)
        << run.err;
    const KowachtRun dry = runKowacht(t, t.root(), {"-q", "--reflink", "--dry-run", ext4.root()});
    // The dry run fails the same way rather than promising shares the volume cannot make.
    EXPECT_EQ(dry.status, 4);

    // A dry run promises only what the volume can do: XFS made without reflink cannot.
    LoopVolume xfs(LoopVolume::Kind::XfsWithoutReflink);
    // When no such volume can be made, the test is skipped only after the ext4 checks have run.
    if (!xfs.mounted())
        GTEST_SKIP() << xfs.skipReason();
    fill(xfs);
    const KowachtRun xfsDry = runKowacht(t, t.root(), {"-q", "--reflink", "--dry-run", xfs.root()});
    EXPECT_EQ(xfsDry.status, 4);
    EXPECT_NE(xfsDry.err.find("nicht ersetzt: " + xfs.path("zwei") + " (dieses Dateisystem kann keine Blöcke"),
        std::string::npos)
        << xfsDry.err;
}

// Small files that Btrfs keeps inline hold no blocks: nothing is shared and nothing freed.
TEST(KowachtLinks, ReflinkOfFilesWithoutBlocksOfTheirOwnFreesNothing)
{
    LoopVolume btrfs(LoopVolume::Kind::Btrfs);
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.skipReason();
    // Five bytes each, the kind of file Btrfs keeps inline: b is reported with nothing to share
    // and the freed total stays at 0 bytes.
    ASSERT_TRUE(TempTree::writeAt(btrfs.path("a"), "fuenf"));
    ASSERT_TRUE(TempTree::writeAt(btrfs.path("b"), "fuenf"));
    const TempTree t;
    const KowachtRun run = runKowacht(t, t.root(), {"--reflink", "--stats", btrfs.root()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("kowacht: nichts zu teilen: " + btrfs.path("b")), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Durch die Verknüpfungen frei: 0 Bytes."), std::string::npos) << run.err;
}

// Root over two users' folders: a link would take bob's file away from him.
TEST(KowachtLinks, HardlinkLeavesFilesOfAnotherOwnerOrWithOtherRightsAndSaysWhy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "files of two users need root";
    TempTree t;
    // alice's file stays root's with mode 0600 and is the one kept; bob's copy gets another owner
    // and kopie.txt mode 0644, so each is left with its own reason.
    const std::string alice = t.file("alice/notes.txt", "Einkaufsliste");
    const std::string bob = t.file("bob/notes.txt", "Einkaufsliste");
    const std::string mine = t.file("bob/kopie.txt", "Einkaufsliste");
    ::chmod(alice.c_str(), 0600);
    ::chmod(bob.c_str(), 0644);
    // Only root may give a file to another user id, hence the skip above.
    ASSERT_EQ(::chown(bob.c_str(), 65534, 65534), 0);
    ::chmod(mine.c_str(), 0644);
    const ino_t bobsInode = inodeOf(bob);
    // "." with -r from the tree's root covers both users' folders.
    const KowachtRun run = runKowacht(t, t.root(), {"-r", "-q", "--hardlink", "."});
    EXPECT_EQ(run.status, 4) << run.err;
    EXPECT_NE(run.err.find("nicht ersetzt: " + bob + " (gehört einem anderen Benutzer)"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("nicht ersetzt: " + mine + " (hat andere Rechte)"), std::string::npos) << run.err;
    // Inode and owner of bob's file are unchanged: it was not replaced by a link.
    EXPECT_EQ(inodeOf(bob), bobsInode);
    EXPECT_EQ(statusOf(bob).st_uid, 65534U);
}

// Without the right to a lease (another user's files, root without CAP_LEASE) no writer can
// be seen: said once, and the link made as before.
TEST(KowachtLinks, WhereNoWriterCanBeSeenItIsSaidAndTheLinkMade)
{
    // std::system returns nonzero when command -v cannot find setpriv.
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs root and setpriv";
    TempTree t;
    const std::string kept = t.file("a/x", "gleich");
    const std::string duplicate = t.file("b/x", "gleich");
    // Both files belong to another uid, so a lease on them needs the right that setpriv drops
    // below.
    ASSERT_EQ(::chown(kept.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(duplicate.c_str(), 65534, 65534), 0);
    // The stderr file lies beside the tree, not in it, so the recursive run cannot take it as a
    // candidate.
    const std::string said = t.path("../lease.err");
    // KOWACHT_BINARY must be a string literal for the adjacent literals to join; adding t.root()
    // then makes a std::string. Stdout is thrown away.
    const std::string command
        = "setpriv --bounding-set=-lease " KOWACHT_BINARY " -q -r --hardlink " + t.root() + " >/dev/null 2>" + said;
    const int status = std::system(command.c_str());
    const std::string err = readFile(said);
    ::unlink(said.c_str());
    // std::system returns a wait status, decoded with the wait macros.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << err;
    // The note comes once, counting the files where no writer could be checked, and the duplicate
    // is still linked.
    EXPECT_NE(err.find("ließ sich bei 1 Datei nicht erfragen"), std::string::npos) << err;
    EXPECT_EQ(inodeOf(duplicate), inodeOf(kept));
}

// A run killed between two steps of a link left a hidden further name of the kept file; the
// next run removes it and says so.
TEST(KowachtLinks, ALaterRunClearsWhatAKilledOneLeftBehind)
{
    TempTree t;
    const std::string kept = t.file("a/eins", "gleich");
    t.file("b/zwei", "gleich");
    // A child that exits at once and is reaped leaves a pid whose process has ended, so the name
    // below belongs to a run that is no longer alive.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);
    // The name in b holds the ended pid and the kept file's inode in hex, then the remaining
    // fields as given here.
    const std::string leftover = t.path("b/.kw-link-" + hex(gone) + "-" + hex(inodeOf(kept)) + "-1234abcd-7");
    // A further hard link of the kept file, as a cut-off run would leave it.
    ASSERT_EQ(::link(kept.c_str(), leftover.c_str()), 0);
    const KowachtRun run = runKowacht(t, t.root(), {"-r", "--hardlink", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("Rest eines abgebrochenen Laufs entfernt: " + leftover), std::string::npos) << run.err;
    // The run removes the leftover, reports it and still exits 0.
    EXPECT_FALSE(stdfs::exists(leftover));
}

// What a run reports done is on the disk when it ends: a power loss right after it (the
// volume's image copied as its disk holds it; the journal commits only every minute) finds
// the trashed file with its whole record, the saved list, and the duplicate linked.
TEST(KowachtLinks, WhatARunDidSurvivesAPowerLossRightAfterIt)
{
    // Each action gets a fresh volume; a GTEST_SKIP inside the loop ends the whole test.
    for (const char *action : {"--trash", "--hardlink"}) {
        SCOPED_TRACE(action);
        // commit=60 holds the ext4 journal back for a minute, so whatever kowacht does not flush
        // itself would be missing from the image.
        LoopVolume ext4(LoopVolume::Kind::Ext4, "commit=60");
        if (!ext4.mounted())
            GTEST_SKIP() << ext4.skipReason();
        ASSERT_TRUE(TempTree::writeAt(ext4.path("eins"), "gleich"));
        ASSERT_TRUE(TempTree::writeAt(ext4.path("zwei"), "gleich"));
        ::sync();
        const TempTree t;
        const KowachtRun run
            = runKowacht(t, t.root(), {"-q", action, "-o", ext4.path("liste.txt"), "--exclude", "*.txt", ext4.root()});
        ASSERT_EQ(run.status, 0) << run.err;

        // The copied image mounted again: only what reached its disk is checked.
        const LoopVolume after(ext4, LoopVolume::AfterPowerLoss {});
        ASSERT_TRUE(after.mounted()) << after.skipReason();
        EXPECT_EQ(readFile(after.path("liste.txt")), ext4.path("eins") + "\r\n" + ext4.path("zwei") + "\r\n");
        if (std::string_view(action) == "--trash") {
            EXPECT_FALSE(stdfs::exists(after.path("zwei")));
            // A trash on the volume itself is .Trash-<uid> at its top, here uid 0, and its
            // record's Path is relative to that top, hence "Path=zwei".
            EXPECT_EQ(readFile(after.path(".Trash-0/files/zwei")), "gleich");
            EXPECT_NE(readFile(after.path(".Trash-0/info/zwei.trashinfo")).find("Path=zwei\n"), std::string::npos);
        } else {
            EXPECT_EQ(inodeOf(after.path("zwei")), inodeOf(after.path("eins")));
            // Two names for one inode: the link reached the disk.
            EXPECT_EQ(statusOf(after.path("eins")).st_nlink, 2U);
        }
    }
}

TEST(KowachtLinks, OnlyOneActionAtATime)
{
    TempTree t;
    t.file("x", "1");
    for (const std::vector<std::string> &args : {std::vector<std::string> {"--trash", "--reflink", "."},
             std::vector<std::string> {"--hardlink", "--reflink", "."}}) {
        const KowachtRun run = runKowacht(t, t.root(), args);
        // Any two of the three actions together are a usage error, status 2.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find("--trash, --reflink und --hardlink schließen einander aus"), std::string::npos)
            << run.err;
    }
}

} // namespace
} // namespace kw::test
