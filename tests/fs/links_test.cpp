// Shared blocks and hard links on real volumes made for the test.
#include "fs/entry.h"
#include "fs/failure.h"
#include "fs/link_safety.h"
#include "fs/links.h"
#include "support/file_facts.h"
#include "support/loop_volume.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>

namespace kw::fs
{
namespace
{

using test::entriesIn;
using test::statusOf;

namespace stdfs = std::filesystem;
using test::LoopVolume;

// Bytes that no file system compresses or finds twice: 3 MiB and an odd tail, so that the
// kernel's chunks and the last partial block both come into play.
std::string contents(unsigned seed, std::size_t size = (3u << 20) + 1234)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char &c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

Entry entryOf(const std::string &path)
{
    EntryResult found = findEntry(path);
    EXPECT_FALSE(found.error) << path << ": " << found.error.message();
    return std::move(found.entry);
}

std::vector<Extent> extents(const std::string &path)
{
    const Opened opened = openRegularFile(path);
    EXPECT_FALSE(opened.error);
    return extentsOf(opened.fd.get()).value_or(std::vector<Extent> {});
}

std::error_code share(const std::string &kept, const std::string &duplicate)
{
    const Opened a = openRegularFile(kept);
    const Opened b = openRegularFile(duplicate);
    EXPECT_FALSE(a.error || b.error);
    return shareBlocks(a.fd.get(), b.fd.get(), stdfs::file_size(duplicate));
}

class SharedBlocks : public ::testing::TestWithParam<LoopVolume::Kind>
{
};

TEST_P(SharedBlocks, EqualFilesShareTheirExtentsAndKeepEverythingElse)
{
    LoopVolume volume(GetParam());
    if (!volume.mounted())
        GTEST_SKIP() << volume.skipReason();
    const std::string bytes = contents(1);
    ASSERT_TRUE(test::TempTree::writeAt(volume.path("kept"), bytes));
    ASSERT_TRUE(test::TempTree::writeAt(volume.path("copy"), bytes));
    ::chmod(volume.path("copy").c_str(), 0640);
    const struct stat before = statusOf(volume.path("copy"));
    EXPECT_TRUE(mayShareBlocks(volume.root()));

    ASSERT_FALSE(share(volume.path("kept"), volume.path("copy")));
    const std::vector<Extent> kept = extents(volume.path("kept"));
    const std::vector<Extent> copy = extents(volume.path("copy"));
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(kept, copy);
    for (const Extent &extent : copy)
        EXPECT_TRUE(extent.shared) << extent.logical;
    const struct stat after = statusOf(volume.path("copy"));
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(test::readFile(volume.path("copy")), bytes);

    // Copy on write: a change to one leaves the other as it was.
    ASSERT_TRUE(test::TempTree::writeAt(volume.path("kept"), "anders"));
    EXPECT_EQ(test::readFile(volume.path("copy")), bytes);
}

TEST_P(SharedBlocks, FilesThatDifferAreLeftAsTheyAre)
{
    LoopVolume volume(GetParam());
    if (!volume.mounted())
        GTEST_SKIP() << volume.skipReason();
    std::string other = contents(2);
    const std::string bytes = other;
    other[other.size() - 10] ^= 1; // in the last chunk, after the first ones were equal
    ASSERT_TRUE(test::TempTree::writeAt(volume.path("kept"), bytes));
    ASSERT_TRUE(test::TempTree::writeAt(volume.path("copy"), other));
    EXPECT_EQ(share(volume.path("kept"), volume.path("copy")), Failure::ContentsDiffer);
    EXPECT_EQ(test::readFile(volume.path("copy")), other);
    EXPECT_EQ(test::readFile(volume.path("kept")), bytes);
}

INSTANTIATE_TEST_SUITE_P(Volumes, SharedBlocks, ::testing::Values(LoopVolume::Kind::Btrfs, LoopVolume::Kind::Xfs),
    [](const auto &named) { return named.param == LoopVolume::Kind::Btrfs ? "Btrfs" : "Xfs"; });

TEST(SharedBlocksElsewhere, AVolumeThatCannotShareSaysSo)
{
    LoopVolume ext4(LoopVolume::Kind::Ext4);
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.skipReason();
    const std::string bytes = contents(3, 5000);
    ASSERT_TRUE(test::TempTree::writeAt(ext4.path("kept"), bytes));
    ASSERT_TRUE(test::TempTree::writeAt(ext4.path("copy"), bytes));
    EXPECT_FALSE(mayShareBlocks(ext4.root()));
    EXPECT_EQ(share(ext4.path("kept"), ext4.path("copy")), Failure::CannotShareBlocks);
    // XFS made without reflink is XFS all the same: the volume says what it can.
    LoopVolume xfs(LoopVolume::Kind::XfsWithoutReflink);
    if (!xfs.mounted())
        GTEST_SKIP() << xfs.skipReason();
    EXPECT_FALSE(mayShareBlocks(xfs.root()));
    // Nor across volumes.
    LoopVolume btrfs(LoopVolume::Kind::Btrfs);
    if (!btrfs.mounted())
        GTEST_SKIP() << btrfs.skipReason();
    ASSERT_TRUE(test::TempTree::writeAt(btrfs.path("copy"), bytes));
    EXPECT_EQ(share(ext4.path("kept"), btrfs.path("copy")), Failure::CannotShareBlocks);
    EXPECT_EQ(test::readFile(btrfs.path("copy")), bytes);
}

TEST(HardLinks, TheDuplicateBecomesTheKeptFileAndNoOtherNameStays)
{
    test::TempTree t;
    const std::string kept = t.file("a/x", "gleich");
    const std::string duplicate = t.file("b/y", "gleich");
    const HardLinkResult result = replaceByHardLink(entryOf(kept), entryOf(duplicate));
    ASSERT_FALSE(result.error) << result.error.message();
    EXPECT_TRUE(result.leftBehind.empty());
    EXPECT_EQ(statusOf(duplicate).st_ino, statusOf(kept).st_ino);
    EXPECT_EQ(statusOf(kept).st_nlink, 2U);
    EXPECT_EQ(entriesIn(t.path("b")), 1U);
    EXPECT_EQ(test::readFile(duplicate), "gleich");
}

// Writes into a file in place, as an application saving over it does (dd conv=notrunc).
void writeInPlace(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// The duplicate's old bytes may be the only ones left of its content: whatever happens to
// the kept file up to the last step, the duplicate keeps them.
TEST(HardLinks, AKeptFileRewrittenBeforeOrAfterTheExchangeLeavesTheDuplicateAsItWas)
{
    for (const LinkStep step : {LinkStep::Check, LinkStep::Exchange, LinkStep::Verify}) {
        SCOPED_TRACE(static_cast<int>(step));
        test::TempTree t;
        const std::string kept = t.file("a/x", "alter Inhalt");
        const std::string duplicate = t.file("b/y", "alter Inhalt");
        const ino_t inode = statusOf(duplicate).st_ino;
        const Entry keptEntry = entryOf(kept);
        const Entry duplicateEntry = entryOf(duplicate);
        const ScopedLinkStepHook save(step, [&] { writeInPlace(kept, "neuer Inhalt"); });
        EXPECT_EQ(replaceByHardLink(keptEntry, duplicateEntry).error, Failure::KeptCopyDiffers);
        EXPECT_EQ(statusOf(duplicate).st_ino, inode);
        EXPECT_EQ(test::readFile(duplicate), "alter Inhalt");
        EXPECT_EQ(test::readFile(kept), "neuer Inhalt");
        EXPECT_EQ(entriesIn(t.path("b")), 1U);
    }
}

TEST(HardLinks, AFailureAtAnyStepLeavesTheDuplicateAndNothingElse)
{
    for (const LinkStep step : {LinkStep::Link, LinkStep::Check, LinkStep::Exchange, LinkStep::Verify}) {
        SCOPED_TRACE(static_cast<int>(step));
        test::TempTree t;
        const std::string kept = t.file("a/x", "gleich");
        const std::string duplicate = t.file("b/y", "gleich");
        const ino_t inode = statusOf(duplicate).st_ino;
        const Entry keptEntry = entryOf(kept);
        const Entry duplicateEntry = entryOf(duplicate);
        HardLinkResult result;
        {
            const ScopedLinkStepFault fault(step);
            result = replaceByHardLink(keptEntry, duplicateEntry);
        }
        EXPECT_EQ(result.error, std::errc::io_error);
        EXPECT_TRUE(result.leftBehind.empty());
        EXPECT_EQ(statusOf(duplicate).st_ino, inode);
        EXPECT_EQ(statusOf(kept).st_nlink, 1U);
        EXPECT_EQ(entriesIn(t.path("b")), 1U);
    }
}

// A name that cannot be removed (an append-only folder refuses it) is named, with its reason.
TEST(HardLinks, ANameThatCannotBeRemovedIsNamed)
{
    test::TempTree t;
    const std::string kept = t.file("a/x", "gleich");
    const std::string duplicate = t.file("b/y", "gleich");
    const ino_t inode = statusOf(duplicate).st_ino;
    HardLinkResult result;
    {
        const ScopedLinkStepFault fault(LinkStep::Cleanup);
        result = replaceByHardLink(entryOf(kept), entryOf(duplicate));
    }
    EXPECT_EQ(result.error, std::errc::io_error);
    EXPECT_EQ(result.leftBecause, std::errc::io_error);
    ASSERT_EQ(result.leftBehind.rfind(t.path("b/.kw-link-"), 0), 0U) << result.leftBehind;
    EXPECT_EQ(statusOf(duplicate).st_ino, inode); // exchanged back: the duplicate is as it was
    EXPECT_EQ(statusOf(result.leftBehind).st_ino, statusOf(kept).st_ino);
}

TEST(HardLinks, TwoNamesOfOneFileOrTwoVolumesChangeNothing)
{
    test::TempTree t;
    const std::string kept = t.file("a/x", "gleich");
    const std::string second = t.hardlink("a/y", "a/x");
    EXPECT_EQ(replaceByHardLink(entryOf(kept), entryOf(second)).error, Failure::SameFileUnderOtherName);
    EXPECT_EQ(entriesIn(t.path("a")), 2U);

    // A duplicate that was swapped for another file after it was found stays.
    const std::string duplicate = t.file("b/y", "gleich");
    const Entry found = entryOf(duplicate);
    t.remove("b/y");
    t.file("b/y", "gleich, aber neu"); // perhaps under the same inode number
    EXPECT_EQ(replaceByHardLink(entryOf(kept), found).error, Failure::NotTheSearchedFile);
    EXPECT_EQ(test::readFile(duplicate), "gleich, aber neu");
    EXPECT_EQ(entriesIn(t.path("b")), 1U);

    LoopVolume ext4(LoopVolume::Kind::Ext4);
    if (!ext4.mounted())
        GTEST_SKIP() << ext4.skipReason();
    ASSERT_TRUE(test::TempTree::writeAt(ext4.path("y"), "gleich"));
    EXPECT_EQ(replaceByHardLink(entryOf(kept), entryOf(ext4.path("y"))).error, Failure::OtherVolume);
    EXPECT_EQ(entriesIn(ext4.root()), 2U); // y and lost+found
}

// NTFS through ntfs-3g has hard links, but cannot exchange two names in one step: a link that
// would need a moment without the old file is not made.
TEST(HardLinks, AVolumeThatCannotExchangeNamesIsRefused)
{
    LoopVolume ntfs(LoopVolume::Kind::Ntfs);
    if (!ntfs.mounted())
        GTEST_SKIP() << ntfs.skipReason();
    ASSERT_TRUE(test::TempTree::writeAt(ntfs.path("x"), "gleich"));
    ASSERT_TRUE(test::TempTree::writeAt(ntfs.path("y"), "gleich"));
    const ino_t inode = test::inodeOf(ntfs.path("y"));
    EXPECT_EQ(replaceByHardLink(entryOf(ntfs.path("x")), entryOf(ntfs.path("y"))).error, Failure::CannotExchangeNames);
    EXPECT_EQ(test::inodeOf(ntfs.path("y")), inode);
    EXPECT_EQ(test::readFile(ntfs.path("y")), "gleich");
    EXPECT_EQ(entriesIn(ntfs.root()), 2U);
}

// A run killed between two steps of a link leaves a hidden name; a later run resolves it:
// a further name of the kept file goes, the duplicate's old file goes where it equals what
// its path now holds, and is put back where the kept file changed since.
TEST(HardLinks, WhatAKilledRunLeftBehindIsResolvedByTheNext)
{
    struct Row {
        LinkStep killedBefore;
        bool keptRewrittenAfter;
        LeftoverLink::Fate fate;
        const char *duplicateHolds;
    };
    for (const Row row : {Row {LinkStep::Check, false, LeftoverLink::Fate::Removed, "gleich"},
             Row {LinkStep::Verify, false, LeftoverLink::Fate::Removed, "gleich"},
             Row {LinkStep::Cleanup, true, LeftoverLink::Fate::PutBack, "gleich"}}) {
        SCOPED_TRACE(static_cast<int>(row.killedBefore));
        test::TempTree t;
        const std::string kept = t.file("a/x", "gleich");
        const std::string duplicate = t.file("b/y", "gleich");
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const ScopedLinkStepHook killed(row.killedBefore, [] { ::_exit(0); });
            (void)replaceByHardLink(entryOf(kept), entryOf(duplicate));
            ::_exit(1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_EQ(WEXITSTATUS(status), 0);
        ASSERT_EQ(entriesIn(t.path("b")), 2U);
        if (row.keptRewrittenAfter) // the duplicate's path names the kept file by now
            writeInPlace(kept, "anders");

        const std::vector<LeftoverLink> resolved = resolveLeftoverLinks(t.path("b"));
        ASSERT_EQ(resolved.size(), 1U);
        EXPECT_EQ(resolved[0].fate, row.fate) << resolved[0].error.message();
        EXPECT_EQ(entriesIn(t.path("b")), 1U);
        EXPECT_EQ(test::readFile(duplicate), row.duplicateHolds);
        EXPECT_EQ(test::readFile(kept), row.keptRewrittenAfter ? "anders" : "gleich");
        EXPECT_TRUE(resolveLeftoverLinks(t.path("b")).empty());
    }
}

TEST(LinkSafety, OwnerGroupPermissionsAndAttributesMustAgree)
{
    test::TempTree t;
    const std::string kept = t.file("x", "gleich");
    const auto differenceWith = [&](const std::function<void(const std::string &)> &change) {
        const std::string other = t.file("y", "gleich");
        change(other);
        const Opened a = openRegularFile(kept);
        const Opened b = openRegularFile(other);
        const std::error_code difference = metadataDifference(a.fd.get(), b.fd.get());
        t.remove("y");
        return difference;
    };
    ::chmod(kept.c_str(), 0644);
    EXPECT_FALSE(differenceWith([](const std::string &) {}));
    EXPECT_EQ(differenceWith([](const std::string &p) { ::chmod(p.c_str(), 0600); }), Failure::OtherPermissions);
    EXPECT_EQ(differenceWith([](const std::string &p) { ::setxattr(p.c_str(), "user.kw", "1", 1, 0); }),
        Failure::OtherAttributes);
    if (::geteuid() != 0)
        GTEST_SKIP() << "another owner needs root";
    EXPECT_EQ(
        differenceWith([](const std::string &p) { ASSERT_EQ(::chown(p.c_str(), 65534, -1), 0); }), Failure::OtherOwner);
    EXPECT_EQ(
        differenceWith([](const std::string &p) { ASSERT_EQ(::chown(p.c_str(), -1, 65534), 0); }), Failure::OtherGroup);
    // An access list that lets one more user read, the mode unchanged: ACL_USER_OBJ rw,
    // ACL_USER nobody r, ACL_GROUP_OBJ r, ACL_MASK r, ACL_OTHER r.
    const std::uint32_t acl[] = {2, 0x00060001, 0xFFFFFFFF, 0x00040002, 65534, 0x00040004, 0xFFFFFFFF, 0x00040010,
        0xFFFFFFFF, 0x00040020, 0xFFFFFFFF};
    EXPECT_EQ(differenceWith([&](const std::string &p) {
        ASSERT_EQ(::setxattr(p.c_str(), "system.posix_acl_access", acl, sizeof acl, 0), 0) << std::strerror(errno);
        ASSERT_EQ(statusOf(p).st_mode & 07777, 0644U);
    }),
        Failure::OtherPermissions);
}

TEST(LinkSafety, AWriterIsSeenAndOurOwnReadersAreNot)
{
    test::TempTree t;
    const std::string path = t.file("log", "eine Zeile\n");
    const Opened mine = openRegularFile(path);
    const Opened reader = openRegularFile(path);
    EXPECT_EQ(writersOf(mine.fd.get()).writers, Writers::None);
    const int writer = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(writer, 0);
    EXPECT_EQ(writersOf(mine.fd.get()).writers, Writers::Some);
    ::close(writer);
    EXPECT_EQ(writersOf(mine.fd.get()).writers, Writers::None);
}

} // namespace
} // namespace kw::fs
