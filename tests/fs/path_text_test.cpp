/*
 * Checks the text-only path helpers. normalizedAbsolute resolves a path against a base folder
 * without touching the file system. folderForm and entryForm drop or add the trailing separator,
 * and joinPath and baseName put names together and take them apart. On Windows only, drive letters
 * and shares act as roots.
 */
#include "fs/path_text.h"

#include <gtest/gtest.h>

namespace kw::fs
{
namespace
{

TEST(PathText, NormalisesAsTextWithoutFollowingLinks)
{
    EXPECT_EQ(normalizedAbsolute("/home/u/", "/x"), "/home/u");
    EXPECT_EQ(normalizedAbsolute("Fotos", "/home/u"), "/home/u/Fotos");
    EXPECT_EQ(normalizedAbsolute("./a//b/../c/.", "/home/u"), "/home/u/a/c");
    // The two ".." left over after reaching the top stop at "/" and give no error, so four of them
    // from a two-level base still give the root.
    EXPECT_EQ(normalizedAbsolute("../../../..", "/home/u"), "/");
    EXPECT_EQ(normalizedAbsolute("/", "/x"), "/");
    EXPECT_EQ(normalizedAbsolute(".", "/"), "/");
    // "link" is never looked up, so its ".." cancels it as text even if it were a symbolic link.
    EXPECT_EQ(normalizedAbsolute("link/..", "/home"), "/home");
}

TEST(PathText, FolderAndEntryForms)
{
    EXPECT_EQ(folderForm("/home/u/"), "/home/u");
    EXPECT_EQ(folderForm("/"), "/");
    EXPECT_EQ(entryForm("/home/u"), "/home/u/");
    EXPECT_EQ(entryForm("/"), "/");
    EXPECT_EQ(joinPath("/", "a.txt"), "/a.txt");
    EXPECT_EQ(joinPath("/home/u/", "a.txt"), "/home/u/a.txt");
    EXPECT_EQ(joinPath("/home/u", "a.txt"), "/home/u/a.txt");
    EXPECT_EQ(baseName("/home/u/Duplikate(08-12-26).txt"), "Duplikate(08-12-26).txt");
}

#ifdef _WIN32 // drives and shares are roots only there
TEST(PathText, DrivesAndSharesAreRootsThatDotDotCannotLeave)
{
    // The first ".." climbs from C:/Benutzer to C:/, and the next one stays there.
    EXPECT_EQ(normalizedAbsolute("Fotos/../..", "C:/Benutzer"), "C:/");
    EXPECT_EQ(normalizedAbsolute("D:/a/./b/", "C:/x"), "D:/a/b");
    EXPECT_EQ(normalizedAbsolute("../..", "//server/teil/a"), "//server/teil/");
    EXPECT_EQ(normalizedAbsolute("x", "C:/"), "C:/x");
    EXPECT_EQ(folderForm("C:/"), "C:/");
    EXPECT_EQ(folderForm("//server/teil/a/"), "//server/teil/a");
    EXPECT_FALSE(isAbsolutePath("C:relativ"));
    EXPECT_EQ(nativeSeparators("C:/a/b"), "C:\\a\\b");
    EXPECT_EQ(portableSeparators("\\\\server\\teil\\a"), "//server/teil/a");
}
#endif

} // namespace
} // namespace kw::fs
