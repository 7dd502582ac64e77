/*
 * Runs whole searches over freshly made temporary trees and checks the result lines, the caption
 * and what the recording observer saw. The `Engine` fixture gives each test its own `TempTree` and
 * observer; `search` starts `runSearch` at the tree's root. `p` turns a relative name into the
 * full path the result list holds, so expected lists can be written short.
 */
#include "search/engine.h"

#include "fs/file_access.h"
#include "fs/open_faults.h"
#include "support/linux_only.h"
#include "support/recording_observer.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

namespace kw::search
{
namespace
{

using Lines = std::vector<std::string>;

class Engine : public testing::Test
{
protected:
    // No extra folders are passed, so only the root and, if `subfolders` is set, everything below
    // it is searched.
    SearchOutcome search(bool subfolders = true, std::string filter = "*.*")
    {
        return runSearch({t.root(), {}, subfolders, std::move(filter), {}}, observer);
    }
    std::string p(std::string_view relative) { return t.path(relative); }

    test::TempTree t;
    test::RecordingObserver observer;
};

TEST_F(Engine, FindsDuplicatesAcrossFoldersWithCaptionAndPhases)
{
    t.file("a/eins.txt", "gleich");
    t.file("b/zwei.txt", "gleich");
    t.file("b/drei.txt", "anders");
    t.file("c/vier.doc", "gleich");
    // The filter keeps "vier.doc" out although its content matches, so 3 files are compared and 2
    // listed.
    const SearchOutcome outcome = search(true, "*.txt");
    EXPECT_EQ(outcome.lines, (Lines {p("a/eins.txt"), p("b/zwei.txt")}));
    EXPECT_EQ(outcome.caption(), "Suchergebnis (2 aus 3 Dateien)");
    EXPECT_EQ(observer.captions, (Lines {"Suche Ordner", "Suche Dateien", "Dateien Vergleichen"}));
    // The root plus "a", "b" and "c" makes 4 folders.
    EXPECT_EQ(observer.lastStatusOf("Suche Ordner"), "4 Ordner gefunden");
    EXPECT_EQ(observer.lastStatusOf("Dateien Vergleichen"), "3 von 3 Dateien"); // "anders" has the same size
}

TEST_F(Engine, NothingFoundLeavesAnEmptyList)
{
    t.file("a.txt", "eins");
    t.file("b.txt", "zwei");
    const SearchOutcome outcome = search();
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_EQ(outcome.state.FoundCount, "0");
}

TEST_F(Engine, AccessErrorsAreCountedInTheCaption)
{
    t.file("a.txt", "gleich");
    t.file("b.txt", "gleich");
    t.file("gesperrt.txt", "gleich");
    // Opening "gesperrt.txt" fails, so it is counted as an error instead of joining the equal
    // pair.
    const fs::ScopedOpenFault fault([](std::string_view path) { return path.ends_with("gesperrt.txt"); });
    const SearchOutcome outcome = search();
    EXPECT_EQ(outcome.lines, (Lines {p("a.txt"), p("b.txt")}));
    EXPECT_EQ(outcome.caption(), "Suchergebnis (2 aus 3 Dateien) / 1 Fehler!");
}

TEST_F(Engine, LinksAreNeverFollowedAndSpecialFilesSkipped)
{
    KW_LINUX_ONLY("Wine makes no symbolic links");
    t.file("echt.txt", "inhalt");
    t.symlink("verweis.txt", p("echt.txt"));
    t.dir("ordner");
    t.symlink("ordner/zurueck", t.root());
    t.fifo("rohr.txt"); // opening it would block for ever
    EXPECT_TRUE(search().lines.empty());
}

TEST_F(Engine, FourGibibytesAndFiveBytesIsNotFiveBytes)
{
    // 2^32 + 5 bytes would match the 5-byte file if sizes were cut to 32 bits, and 2^32 bytes
    // would match the empty files; only the two truly empty files may pair.
    t.sparse("gross.bin", (std::uint64_t {1} << 32) + 5, "hallo");
    t.file("klein.bin", "hallo");
    t.file("leer1.bin", "");
    t.sparse("gross0.bin", std::uint64_t {1} << 32, "");
    t.file("leer2.bin", "");
    const SearchOutcome outcome = search();
    EXPECT_EQ(outcome.lines, (Lines {p("leer1.bin"), p("leer2.bin")}));
}

TEST_F(Engine, HardLinksAreDuplicates)
{
    t.file("a.txt", "inhalt");
    t.hardlink("b.txt", "a.txt");
    EXPECT_EQ(search().lines, (Lines {p("a.txt"), p("b.txt")}));
}

TEST_F(Engine, FolderReachedTwiceListsNoFileAsItsOwnDuplicate)
{
    t.file("Daten/A/x.txt", "eins");
    t.file("Daten/y.txt", "zwei");
    // "Daten/A" lies below "Daten", so "x.txt" is reached twice and must not pair with itself.
    const SearchRequest request {p("Daten"), {{p("Daten") + "/", true}, {p("Daten/A") + "/", true}}, true, "*.*", {}};
    EXPECT_TRUE(runSearch(request, observer).lines.empty());
}

TEST_F(Engine, NamesThatAreNotUtf8)
{
    KW_LINUX_ONLY("Windows names are UTF-16; no name is not UTF-8");
    t.file("\xff\xfe.txt", "gleich");
    t.file("gut.txt", "gleich");
    // "gut.txt" comes first because 'g' sorts below the byte 0xff.
    EXPECT_EQ(search().lines, (Lines {p("gut.txt"), p("\xff\xfe.txt")}));
}

TEST_F(Engine, NamesWithLineBreaksAreLeftOutAndCounted)
{
    KW_LINUX_ONLY("Windows names hold no line breaks");
    t.file("zwei\nzeilen.txt", "gleich");
    t.file("a.txt", "gleich");
    t.file("b.txt", "gleich");
    const SearchOutcome outcome = search();
    EXPECT_EQ(outcome.lines, (Lines {p("a.txt"), p("b.txt")}));
    // The name is left out of the list and counted among the access errors.
    EXPECT_EQ(outcome.state.AccessErrorCount, 1U);
}

TEST_F(Engine, NameMatchingTwoPatternsIsComparedOnce)
{
    t.file("a.txt", "eins");
    t.file("b.txt", "zwei");
    // "a.txt" matches both patterns; listed twice, it would pair with itself.
    EXPECT_TRUE(search(false, "*.txt;a*").lines.empty());
}

TEST_F(Engine, LongPathsWork)
{
    std::string deep = "x";
    // Repeats until the relative path exceeds 400 characters.
    while (deep.size() < 400)
        deep += "/ordner-mit-langem-namen";
    t.file(deep + "/a.txt", "gleich");
    t.file(deep + "/b.txt", "gleich");
    EXPECT_EQ(search().lines.size(), 2U);
}

} // namespace
} // namespace kw::search
