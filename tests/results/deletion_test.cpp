/*
 * Tests the steps around moving marked duplicates to the trash: dropping marked lines whose files
 * are gone, the confirmation question, the trash requests, the failure text, folders left empty,
 * and the deletion log with its save name. Lines and Marks run in parallel with one mark per line,
 * and empty lines separate blocks of copies.
 */
#include "results/deletion.h"
#include "results/last_deletion.h"

#include "fs/failure.h"
#include "results/save_naming.h"

#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <set>

namespace kw::results
{
namespace
{

TEST(Deletion, ReconcilingRemovesExactlyTheMarkedLinesWhoseFilesAreGone)
{
    Lines lines = {"/A", "/B", "/C", "", "/D", "/E"};
    Marks marks = {false, true, true, false, false, true};
    const std::set<std::string> gone = {"/B", "/C", "/E", "/D"};
    // The callback tells whether a path still exists. Only lines that are both marked and gone are
    // removed, and their marks go with them.
    const auto removed = reconcileAfterDeletion(lines, marks, [&](const std::string &p) { return !gone.count(p); });
    EXPECT_EQ(removed, (std::vector<std::string> {"/B", "/C", "/E"})); // /D was not marked
    EXPECT_EQ(lines, (Lines {"/A", "", "/D"}));
    EXPECT_EQ(marks, (Marks {false, false, false}));
}

TEST(Deletion, FileThatStaysKeepsItsPlaceAndMark)
{
    Lines lines = {"/A", "/B", "", "/C", "/D"};
    Marks marks = {false, true, false, false, true};
    // "/B" still exists, so it keeps its line and mark; "/D" is gone and is removed.
    const auto removed = reconcileAfterDeletion(lines, marks, [](const std::string &p) { return p == "/B"; });
    EXPECT_EQ(removed, (std::vector<std::string> {"/D"}));
    EXPECT_EQ(lines, (Lines {"/A", "/B", "", "/C"}));
    EXPECT_EQ(marks, (Marks {false, true, false, false}));
}

TEST(Deletion, WholeBlockLeavesItsSeparatorsBehind)
{
    Lines lines = {"/A", "/B", "", "/C", "/D", "", "/E", "/F"};
    Marks marks = {false, false, false, true, true, false, false, false};
    // The block /C /D goes entirely, and the separators on both sides of it remain, giving two
    // empty lines in a row.
    reconcileAfterDeletion(lines, marks, [](const std::string &) { return false; });
    EXPECT_EQ(lines, (Lines {"/A", "/B", "", "", "/E", "/F"}));
}

TEST(Deletion, QuestionCountsFilesAndBlocksWithoutACopyLeft)
{
    const Lines lines = {"/A", "/B", "", "/C", "/D", "", "/E", "/F"};
    // /B, /D and /F are marked: three files, and every block keeps an unmarked copy, so no whole
    // block counts.
    const DeletionQuestion some = deletionQuestion(lines, {false, true, false, false, true, false, false, true});
    EXPECT_EQ(some.files, 3U);
    EXPECT_EQ(some.wholeBlocks, 0U);
    EXPECT_EQ(some.text, "Sollen die 3 markierten Dateien in den Papierkorb verschoben werden?");

    // /A and /B fill the first block and /C and /D the second, while /E still stands beside /F:
    // five files and two blocks with no copy left.
    const DeletionQuestion all = deletionQuestion(lines, {true, true, false, true, true, false, false, true});
    EXPECT_EQ(all.files, 5U);
    EXPECT_EQ(all.wholeBlocks, 2U);
    EXPECT_NE(all.text.find("In 2 Gruppen sind alle Kopien markiert."), std::string::npos);

    // A single file takes the singular form of the question.
    EXPECT_EQ(deletionQuestion({"/A", "/B"}, {false, true}).text,
        "Soll die markierte Datei in den Papierkorb verschoben werden?");
}

TEST(Deletion, RequestsHoldTheMarkedLinesAsAbsolutePathsWithTheCopiesThatStay)
{
    const Lines lines = {"/a/x", "", "rel/y", "/b/z", "", "/c/1", "/c/2"};
    const Marks marks = {true, false, true, false, false, true, true};
    // Each marked line becomes a request. The relative "rel/y" is resolved against "/home/u", and
    // its kept copies are the unmarked lines of its block, here "/b/z".
    const std::vector<TrashRequest> requests = trashRequests(lines, marks, "/home/u", false);
    ASSERT_EQ(requests.size(), 4U);
    EXPECT_EQ(requests[0].path, "/a/x");
    EXPECT_TRUE(requests[0].keptCopies.empty());
    EXPECT_EQ(requests[1].path, "/home/u/rel/y");
    EXPECT_EQ(requests[1].keptCopies, (std::vector<std::string> {"/b/z"}));
    EXPECT_FALSE(requests[1].everyCopyConfirmed);
    // whole blocks go only when the user said so
    EXPECT_FALSE(requests[2].everyCopyConfirmed);
    // With the last argument true, only requests from a block with no kept copy carry
    // everyCopyConfirmed; rel/y still has /b/z and stays false.
    EXPECT_TRUE(trashRequests(lines, marks, "/home/u", true)[3].everyCopyConfirmed);
    EXPECT_FALSE(trashRequests(lines, marks, "/home/u", true)[1].everyCopyConfirmed);
}

TEST(Deletion, FailureMessageNamesEachFileWithItsReason)
{
    const std::error_code denied = std::make_error_code(std::errc::permission_denied);
    // The fifth field marks a failure of the kept copy, which changes the wording for /b/w.
    // StrandedInTrash adds where the file now lies in the trash and why it could not be put back.
    const std::vector<TrashOutcome> failures = {{"/a/x", fs::Failure::KeptCopyDiffers, {}, {}, false, {}},
        {"/b/y", denied, {}, {}, false, {}}, {"/b/w", denied, {}, {}, true, {}},
        {"/c/z", fs::Failure::StrandedInTrash, "/h/Trash/files/z", std::make_error_code(std::errc::io_error), false,
            {}}};
    // The heading and each entry are separated by "\r".
    const std::string text = notMovedText(failures);
    EXPECT_EQ(text,
        "Diese Dateien konnten nicht in den Papierkorb verschoben werden:\r/a/x (die verbleibende Kopie ist "
        "nicht mehr gleich)\r/b/y (keine Berechtigung)\r/b/w (die verbleibende Kopie: keine Berechtigung)\r/c/z "
        "(sie konnte nicht aus dem Papierkorb zurückgelegt werden (Ein-/Ausgabefehler beim Lesen); sie liegt "
        "jetzt im Papierkorb als '/h/Trash/files/z')");
}

TEST(Deletion, FoldersLeftEmptyAreNeitherSearchedOnesNorOnesWithHiddenFiles)
{
    test::TempTree t;
    t.dir("a");
    t.dir("b");
    t.file("c/.versteckt", "");
    // tops holds the searched folder b with its trailing separator. b is excluded even when
    // emptied, and c still holds a hidden file, so only a is reported.
    const std::vector<std::string> tops = {t.path("b") + "/"};
    EXPECT_EQ(foldersLeftEmpty({t.path("a/x"), t.path("a/y"), t.path("b/x"), t.path("c/x")}, tops),
        std::vector<std::string> {t.path("a")});
    fs::FreedesktopTrash trash(t.path("Trash"));
    // A searched folder is refused with SearchedFolder and a non-empty one with
    // directory_not_empty, while a goes to the trash.
    EXPECT_EQ(trashEmptyFolder(t.path("b"), tops, trash), fs::Failure::SearchedFolder);
    EXPECT_EQ(trashEmptyFolder(t.path("c"), tops, trash), std::errc::directory_not_empty);
    EXPECT_FALSE(trashEmptyFolder(t.path("a"), tops, trash));
    EXPECT_TRUE(std::filesystem::is_directory(t.path("Trash/files/a")));
    EXPECT_TRUE(std::filesystem::is_directory(t.path("b")));
}

TEST(Deletion, LogHasHeadingDateRemovedLinesAndFooter)
{
    const FormattedDocument log = deletionLog({"/B", "/C"}, "08.12.26", "14:05:09");
    // Three opening paragraphs, one per removed line, and four closing ones; with no lines that
    // leaves seven.
    ASSERT_EQ(log.size(), 3U + 2U + 4U);
    EXPECT_EQ(log[0], (Paragraph {"Gelöschte Datei-Duplikate", true, true, 18}));
    EXPECT_EQ(log[1], (Paragraph {"(08.12.26 um 14:05:09)", false, false, 8}));
    EXPECT_EQ(log[3], (Paragraph {"/B", false, false, 10}));
    EXPECT_EQ(log[4], (Paragraph {"/C", false, false, 10}));
    EXPECT_EQ(log.back().text, "e-Mail: kopienwacht@example.org");
    EXPECT_EQ(deletionLog({}, "d", "t").size(), 7U);
}

TEST(SaveNaming, DateStampKeepsNoFolderSeparator)
{
    // Dots and slashes alike become "-", so the date cannot add folders to the file name, while
    // dashes pass unchanged.
    EXPECT_EQ(dateStamp("08.12.26"), "08-12-26");
    EXPECT_EQ(dateStamp("12/8/26"), "12-8-26");
    EXPECT_EQ(dateStamp("2026-12-08"), "2026-12-08");
    SaveDialogState dialog;
    dialog.filterIndex = 1;
    // Sets title and file name from the stamp, but keeps the filter index already chosen.
    prepareDeletionLog(dialog, "08-12-26");
    EXPECT_EQ(dialog.title, "Liste der gelöschten Duplikate Speichern");
    EXPECT_EQ(dialog.fileName, "Geloescht(08-12-26).rtf");
    EXPECT_EQ(dialog.filterIndex, 1);
}

} // namespace
} // namespace kw::results
