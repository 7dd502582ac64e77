/*
 * Tests how listFolder turns one opened folder into listed files, subfolders, unreadable entries
 * and unlistable names, according to a FileMask, exclusions, size limits and the caller's
 * credentials. Each case lists a fixture folder that mixes visible and hidden files, an empty
 * file, symlinks to a file and to a folder, and a fifo. Permission cases run in a child as another
 * user. Scoped faults make opening or examining chosen names fail, so error paths can be checked
 * without real broken disks. The last tests cover kernel file systems, change-time support and
 * fileExists.
 */
#include "fs/listing.h"

#include "fs/failure.h"
#include "fs/file_access.h"
#include "fs/open_faults.h"
#include "fs/posix/stat_conversion.h"
#include "support/loop_volume.h"
#include "support/other_user.h"
#include "support/temp_tree.h"

#include <fcntl.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <utility>

namespace kw::fs
{
namespace
{

// Daten holds nine entries, and only a.txt (3 bytes), B.TXT (2) and c.doc (0) are visible regular
// files. The others are a hidden file, two folders, two symlinks and a fifo.
class Listing : public testing::Test
{
protected:
    void SetUp() override
    {
        t.file("Daten/a.txt", "abc");
        t.file("Daten/B.TXT", "de");
        t.file("Daten/c.doc", "");
        t.file("Daten/.d.txt", "hidden");
        t.dir("Daten/Unter");
        t.dir("Daten/.versteckt");
        t.symlink("Daten/link.txt", t.path("Daten/a.txt"));
        t.symlink("Daten/linkdir", t.path("Daten/Unter"));
        t.fifo("Daten/pipe.txt");
    }

    // The options keep pointers to filter and credentials, so listFolder has to run before this
    // function returns and filter goes away.
    FolderListing list(const std::string &folder, const std::string &mask, bool subfolders = false)
    {
        const FileMask filter(mask);
        const std::string path = t.path(folder);
        const Opened opened = openFolder(path);
        EXPECT_FALSE(opened.error) << folder;
        ListingOptions options;
        options.subfolders = subfolders;
        options.mask = &filter;
        options.credentials = &credentials;
        options.folderPath = path;
        return listFolder(opened.fd.get(), options);
    }

    // A set, so that the tests do not depend on the order in which the folder yields its entries;
    // the names are read through the listing's nameOf.
    static std::set<std::string> namesOf(const FolderListing &listing)
    {
        std::set<std::string> names;
        for (const ListedFile &file : listing.files)
            names.insert(std::string(listing.nameOf(file)));
        return names;
    }

    test::TempTree t;
    Credentials credentials = Credentials::ofThisProcess();
};

TEST_F(Listing, ListsRegularVisibleFilesMatchingTheMask)
{
    // link.txt and pipe.txt match *.txt and are still left out because they are not regular files,
    // and .d.txt because it is hidden. B.TXT matching *.txt shows that the mask ignores case.
    EXPECT_EQ(namesOf(list("Daten", "*.txt")), (std::set<std::string> {"a.txt", "B.TXT"}));
    EXPECT_EQ(namesOf(list("Daten", "*.*")), (std::set<std::string> {"a.txt", "B.TXT", "c.doc"}));
    EXPECT_TRUE(list("Daten", "").files.empty());
    EXPECT_TRUE(list("Daten", "*.xls").files.empty());
}

TEST_F(Listing, KeepsSizeIdentityAndTimesFromOneStat)
{
    // The mask can name exact files, with patterns separated by ';'.
    const FolderListing listing = list("Daten", "a.txt;B.TXT");
    ASSERT_EQ(listing.files.size(), 2U);
    for (const ListedFile &file : listing.files) {
        struct stat status = {};
        ASSERT_EQ(::lstat(t.path("Daten/" + std::string(listing.nameOf(file))).c_str(), &status), 0);
        // The stamp must equal what stampOf makes of an lstat of the same path.
        EXPECT_EQ(file.stamp, stampOf(status));
        EXPECT_FALSE(file.unreadable);
    }
}

TEST_F(Listing, NameMatchingTwoPatternsIsListedOnce)
{
    // a.txt matches both patterns, yet the total is 2 (a.txt and B.TXT), not 3.
    EXPECT_EQ(list("Daten", "*.txt;a*").files.size(), 2U);
}

TEST_F(Listing, SubfoldersLeaveOutHiddenFoldersAndLinks)
{
    // .versteckt is hidden and linkdir is a symlink to Unter, so Unter is the only subfolder. With
    // subfolders off, none are collected at all.
    const FolderListing listing = list("Daten", "*.*", true);
    EXPECT_FALSE(listing.error);
    EXPECT_EQ(listing.subfolders, (std::vector<std::string> {"Unter"}));
    EXPECT_TRUE(list("Daten", "*.*", false).subfolders.empty());
}

TEST_F(Listing, ExcludedNamesAreNeitherListedNorEntered)
{
    t.dir("Daten/node_modules");
    // The exclusion covers both files and folders and ignores case: *.TXT also drops a.txt, and
    // node_modules is not collected as a subfolder.
    const FileMask excluded("node_modules;*.TXT");
    const Opened opened = openFolder(t.path("Daten"));
    const FileMask all("*.*");
    ListingOptions options;
    options.subfolders = true;
    options.mask = &all;
    options.excluded = &excluded;
    options.credentials = &credentials;
    const FolderListing listing = listFolder(opened.fd.get(), options);
    EXPECT_EQ(namesOf(listing), (std::set<std::string> {"c.doc"}));
    EXPECT_EQ(listing.subfolders, (std::vector<std::string> {"Unter"}));
}

TEST_F(Listing, FileUnreadableForThisUserIsListedAsUnreadableWithTheReason)
{
    // a.txt gets mode 0, and the root is opened to 0755 so that the other user can reach Daten.
    // The child returns 1 on success, and 50 or 60 to tell the two kinds of failure apart.
    t.chmod("Daten/a.txt", 0);
    const std::string folder = t.path("Daten");
    ::chmod(t.root().c_str(), 0755);
    // The ids are taken in the child: a value cached by the parent (root) must not leak in.
    const int unreadable = test::runAsOtherUser([&] {
        const Credentials mine = Credentials::ofThisProcess();
        const FileMask mask("a.txt;B.TXT");
        const Opened opened = openFolder(folder);
        ListingOptions options;
        options.mask = &mask;
        options.credentials = &mine;
        const FolderListing listing = listFolder(opened.fd.get(), options);
        // The unreadable file is still counted among the files; the unreadable entry holds its
        // index into files, together with the reason.
        if (listing.files.size() != 2 || listing.unreadable.size() != 1)
            return 50;
        const ListedFile &file = listing.files[listing.unreadable[0].file];
        return listing.nameOf(file) == "a.txt" && listing.unreadable[0].reason == std::errc::permission_denied ? 1 : 60;
    });
    EXPECT_EQ(unreadable, 1);
}

TEST_F(Listing, FilesOfAFolderThatMayBeListedButNotSearchedAreReported)
{
    // Without the search bit the other user can read the names but cannot open or examine the
    // files.
    t.chmod("Daten", 0444); // r--: the names can be read, the files cannot be looked at
    ::chmod(t.root().c_str(), 0755);
    const std::string folder = t.path("Daten");
    const int reported = test::runAsOtherUser([&] {
        const Credentials mine = Credentials::ofThisProcess();
        const FileMask mask("*.txt");
        const Opened opened = openFolder(folder);
        if (opened.error)
            return 40;
        ListingOptions options;
        options.mask = &mask;
        options.credentials = &mine;
        const FolderListing listing = listFolder(opened.fd.get(), options);
        int count = 0;
        // Each permission_denied adds 1 and any other reason adds 100, so a total of 2 means
        // exactly two reports, both for permission.
        for (const UnreadableReason &reason : listing.unreadable)
            count += reason.reason == std::errc::permission_denied ? 1 : 100;
        return count;
    });
    // a.txt and B.TXT: the file system's entry types say regular files; neither may be read
    EXPECT_EQ(reported, 2);
}

TEST_F(Listing, OpenFaultMarksFilesUnreadable)
{
    // Only opening B.TXT fails, so only B.TXT may be flagged, while a.txt stays readable.
    const ScopedOpenFault fault([](std::string_view path) { return path.ends_with("/B.TXT"); });
    const FolderListing listing = list("Daten", "*.txt");
    for (const ListedFile &file : listing.files)
        EXPECT_EQ(file.unreadable, listing.nameOf(file) == "B.TXT") << listing.nameOf(file);
}

TEST_F(Listing, NamesThatCannotStandInAListAreSetAsideWithTheirReason)
{
    // A line feed or an end-of-text byte makes a file name unlistable; a carriage return does the
    // same for a folder name.
    t.file("Daten/zwei\nzeilen.txt", "x");
    t.file("Daten/ende\x1a.txt", "x");
    t.dir("Daten/neue\rzeile");
    const FolderListing listing = list("Daten", "*.txt", true);
    ASSERT_EQ(listing.unlistableFiles.size(), 2U);
    for (const SkippedName &name : listing.unlistableFiles)
        EXPECT_EQ(name.reason, name.name[0] == 'z' ? Failure::LineBreakInName : Failure::EndOfTextInName) << name.name;
    EXPECT_EQ(namesOf(listing).count("zwei\nzeilen.txt"), 0U);
    ASSERT_EQ(listing.unlistableFolders.size(), 1U);
    EXPECT_EQ(listing.unlistableFolders[0].name, "neue\rzeile");
}

TEST_F(Listing, WhereTheFileSystemTellsNoKindsEveryEntryIsExamined)
{
    // DT_UNKNOWN for all: the kinds come from fstatat, the same listing results.
    {
        const ScopedEntryStatusFault unknownKinds([](std::string_view) { return false; });
        const FolderListing listing = list("Daten", "*.*", true);
        EXPECT_EQ(namesOf(listing), (std::set<std::string> {"a.txt", "B.TXT", "c.doc"}));
        EXPECT_EQ(listing.subfolders, (std::vector<std::string> {"Unter"}));
    }
    // An entry that cannot be examined may be a folder: it is reported with the reason,
    // and as a file where its name matches.
    const ScopedEntryStatusFault failing([](std::string_view name) { return name == "Unter" || name == "a.txt"; });
    // Unter cannot be examined, so it lands in unlistableFolders. a.txt matches *.txt, so it is
    // also listed as a file and marked unreadable with the same io_error.
    const FolderListing listing = list("Daten", "*.txt", true);
    ASSERT_EQ(listing.unlistableFolders.size(), 1U);
    EXPECT_EQ(listing.unlistableFolders[0].name, "Unter");
    EXPECT_EQ(listing.unlistableFolders[0].reason, std::errc::io_error);
    ASSERT_EQ(listing.unreadable.size(), 1U);
    EXPECT_EQ(listing.nameOf(listing.files[listing.unreadable[0].file]), "a.txt");
    EXPECT_EQ(listing.unreadable[0].reason, std::errc::io_error);
    EXPECT_TRUE(list("Daten", "*.txt", false).unlistableFolders.empty()); // not searched, not said
}

TEST_F(Listing, EveryNameReadIsCountedWithOrWithoutACancelFlag)
{
    // a.txt B.TXT c.doc .d.txt Unter .versteckt link.txt linkdir pipe.txt: matching or not
    EXPECT_EQ(list("Daten", "*.txt").entries, 9U);
    // The same nine entries must be counted when a cancel flag is passed that stays false.
    const FileMask filter("*.txt");
    const Opened opened = openFolder(t.path("Daten"));
    const std::atomic<bool> cancel {false};
    ListingOptions options;
    options.mask = &filter;
    options.credentials = &credentials;
    options.cancel = &cancel;
    EXPECT_EQ(listFolder(opened.fd.get(), options).entries, 9U);
}

TEST_F(Listing, SizeLimitsLeaveFilesOutsideUnlisted)
{
    const FileMask all("*.*");
    const Opened opened = openFolder(t.path("Daten"));
    ListingOptions options;
    options.mask = &all;
    options.credentials = &credentials;
    // With both limits at 2, a.txt (3 bytes) and c.doc (0 bytes) fall outside and only B.TXT (2
    // bytes) remains.
    options.sizes = {2, 2}; // exactly the limit is inside
    EXPECT_EQ(namesOf(listFolder(opened.fd.get(), options)), (std::set<std::string> {"B.TXT"}));
}

TEST_F(Listing, KernelFileSystemsAreRecognised)
{
    // /proc must be recognised as a kernel file system, the temporary tree must not.
    const Opened proc = openFolder("/proc");
    ASSERT_FALSE(proc.error);
    EXPECT_TRUE(onKernelFileSystem(proc.fd.get()));
    EXPECT_FALSE(onKernelFileSystem(openFolder(t.root()).fd.get()));
}

// FAT and exFAT keep no change time of their own: the write time stands in, and any program
// may set it back.
TEST(VolumeKinds, OnlyAVolumeWithATrueChangeTimeKeepsOne)
{
    // A volume that cannot be mounted is only printed and skipped, so the other kind is still
    // checked.
    for (const auto &[kind, keeps] :
        {std::pair {test::LoopVolume::Kind::Ext4, true}, std::pair {test::LoopVolume::Kind::Exfat, false}}) {
        test::LoopVolume volume(kind);
        if (!volume.mounted()) {
            std::printf("skipped: %s\n", volume.skipReason().c_str());
            continue;
        }
        const Opened root = openFolder(volume.root());
        ASSERT_FALSE(root.error);
        EXPECT_EQ(keepsChangeTime(root.fd.get()), keeps) << volume.root();
    }
}

TEST(ExistenceTest, IsTrueForAnythingButAFolder)
{
    test::TempTree t;
    // fileExists is true for a file, and false for a folder and for a missing path.
    EXPECT_TRUE(fileExists(t.file("a.txt", "x")));
    EXPECT_FALSE(fileExists(t.dir("ordner")));
    EXPECT_FALSE(fileExists(t.path("fehlt.txt")));
}

} // namespace
} // namespace kw::fs
