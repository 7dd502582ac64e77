// Marking, opening and deleting in the result window, with real files and a trash of the
// test's own.
#include "fs/file_access.h"
#include "support/loop_volume.h"
#include "support/temp_tree.h"
#include "ui/action_progress.h"
#include "ui/desktop_open.h"
#include "ui/input_dialog.h"
#include "ui/qt_text.h"
#include "ui/result_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>
#include <QThread>
#include <QtTest>

#include <algorithm>
#include <filesystem>
#include <set>

using namespace kw;

namespace
{

// The trash a user has, but refusing the paths a test names, and running out of memory at
// the path `throwsAt`.
class RefusingTrash final : public fs::Trash
{
public:
    // The trash is the user's own, kept at `home`. A move of a path listed in `refused` fails with
    // device_or_resource_busy and moves nothing. A move whose path equals `throwsAt` throws
    // bad_alloc before anything is touched.
    RefusingTrash(std::string home, std::set<std::string> refused, std::string throwsAt = {})
        : m_trash(std::move(home)), m_refused(std::move(refused)), m_throwsAt(std::move(throwsAt))
    {
    }
    // The throw check comes before the refusal check, so a path that is both refused and
    // `throwsAt` throws. Any other path goes to the real freedesktop trash, so the file really
    // leaves its place.
    std::error_code moveToTrash(const fs::Entry &entry) override
    {
        if (entry.path == m_throwsAt)
            throw std::bad_alloc();
        if (m_refused.count(entry.path))
            return std::make_error_code(std::errc::device_or_resource_busy);
        return m_trash.moveToTrash(entry);
    }
    // Putting back and the last place go straight to the wrapped trash, so an undo sees exactly
    // the files that really moved.
    std::error_code putBack() override { return m_trash.putBack(); }
    std::string lastPlace() const override { return m_trash.lastPlace(); }

private:
    fs::FreedesktopTrash m_trash;
    std::set<std::string> m_refused;
    std::string m_throwsAt;
};

// The home trash, but at the `at`th file it acts as a user would while the files go: it
// presses the progress window's cancel button (on the window thread, waiting for it) and
// notes what the window said then.
class CancellingTrash final : public fs::Trash
{
public:
    // `at` counts moves from 1. With at = 100, the cancel happens during the 100th call.
    CancellingTrash(std::string home, std::size_t at) : m_trash(std::move(home)), m_at(at) { }
    std::error_code moveToTrash(const fs::Entry &entry) override
    {
        // This stays true only while every call runs on a thread other than the application's. A
        // single call on the window thread makes it false for the rest of the run.
        offTheWindowThread = offTheWindowThread && QThread::currentThread() != qApp->thread();
        // The counter is raised before the comparison, so the cancel comes inside the at-th call.
        // That file's own move below still follows the cancel.
        if (++m_moves == m_at) {
            // Any top-level widget serves as the receiver, so the lambda is queued onto the window
            // thread.
            QWidget *anyWindow = QApplication::topLevelWidgets().value(0);
            // BlockingQueuedConnection makes this worker thread wait until the lambda has run, so
            // `shown` and `caption` are set before the move goes on. Called from the window thread
            // itself this would deadlock, so it relies on the run being off that thread.
            QMetaObject::invokeMethod(
                anyWindow,
                [this] {
                    for (QWidget *window : QApplication::topLevelWidgets()) {
                        if (auto *progress = qobject_cast<ui::ActionProgress *>(window)) {
                            // The progress window's line and title are read before the click, so
                            // they hold the state at the moment the at-th file began.
                            progress->showProgress();
                            shown = progress->line->text();
                            caption = progress->windowTitle();
                            // Per the test below, the run then stops after the file already under
                            // way.
                            progress->cancel->click();
                        }
                    }
                },
                Qt::BlockingQueuedConnection);
        }
        return m_trash.moveToTrash(entry);
    }
    std::error_code putBack() override { return m_trash.putBack(); }
    std::string lastPlace() const override { return m_trash.lastPlace(); }

    // These stay empty if the at-th move never happens.
    QString shown;
    QString caption;
    bool offTheWindowThread = true;

private:
    fs::FreedesktopTrash m_trash;
    std::size_t m_at;
    std::size_t m_moves = 0;
};

// One character per line of the window: 'x' for a marked line, '.' for an unmarked one. For
// example, marks {false, true, true, false, false, true} give ".xx..x".
QString marksOf(const ui::TSuchergebnis &window)
{
    QString text;
    for (const bool mark : window.marks())
        text.append(mark ? QLatin1Char('x') : QLatin1Char('.'));
    return text;
}

} // namespace

// Each private slot is a test case on a fresh result window and a fresh temporary tree.
class MarkingDeletionTest : public QObject
{
    Q_OBJECT

private:
    // Blocks A, B, C and D, E of real files.
    std::vector<std::string> makeBlocks(test::TempTree &tree)
    {
        return {tree.file("A", "1"), tree.file("B", "1"), tree.file("C", "1"), "", tree.file("D", "2"),
            tree.file("E", "2")};
    }

private slots:
    // Runs after every test. It drops interceptors whose lambdas capture locals of a test that has
    // already ended.
    void cleanup()
    {
        ui::setTextInterceptor(nullptr);
        ui::setDesktopOpener(nullptr);
    }

    void markingCommandsKeepSeparatorsUnmarkedAndFollowTheDeleteEntry()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setLines(makeBlocks(tree));
        // A alone is marked first. Marking the duplicates replaces this rather than adding to it:
        // the first of each block ends up unmarked, and so does A.
        window.setMarks({true, false, false, false, false, false});
        window.DuplikateMarkieren1Click();
        QCOMPARE(marksOf(window), QStringLiteral(".xx..x"));
        QVERIFY(window.DateienLschen1->isEnabled());
        // Every file line is marked, but the separator at index 3 is not.
        window.AllesMarkieren1Click();
        QCOMPARE(marksOf(window), QStringLiteral("xxx.xx"));
        // a range across the blocks by hand: the separator is unmarked again at once
        window.ListBox1->selectAll();
        QCOMPARE(marksOf(window), QStringLiteral("xxx.xx"));
        // Clearing the selection clears the marks too, so the selection is what holds the marks.
        // The delete entry follows whether any mark exists.
        window.ListBox1->clearSelection();
        QVERIFY(!window.DateienLschen1->isEnabled());
    }

    void maskDialogCancelledOrEmptyChangesNothing()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setLines({tree.file("Bilder/a.jpg", "1"), tree.file("bilder/b.jpg", "1")});
        QString caption;
        QString prompt;
        std::optional<QString> answer;
        // The interceptor stands in for the input dialog. It records the caption and prompt and
        // returns `answer`, where an empty optional acts as a cancel.
        ui::setTextInterceptor([&](const QString &c, const QString &p) {
            caption = c;
            prompt = p;
            return answer;
        });
        window.Markierungsmaske1Click();
        QCOMPARE(caption, QStringLiteral("Markierungsmaske"));
        QCOMPARE(prompt, QStringLiteral("Zeichenfolge im Dateinamen:"));
        QCOMPARE(marksOf(window), QStringLiteral(".."));
        // An empty answer, as opposed to a cancel, still marks nothing and leaves the delete entry
        // off.
        answer = QString();
        window.Markierungsmaske1Click();
        QCOMPARE(marksOf(window), QStringLiteral(".."));
        QVERIFY(!window.DateienLschen1->isEnabled());
        // Only the second path contains the lowercase "/bilder/", so the match takes case into
        // account. It also spans the folder part of the path, not only the file name.
        answer = QStringLiteral("/bilder/");
        window.Markierungsmaske1Click();
        QCOMPARE(marksOf(window), QStringLiteral(".x"));
        QVERIFY(window.DateienLschen1->isEnabled());
    }

    void doubleClickOpensOnlyAnExistingFile()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        const std::string present = tree.file("da.txt", "1");
        // Of the four rows, only the first names an existing file. The others are the separator, a
        // path that was never created, and `tree.path("")`.
        window.setLines({present, "", tree.path("weg.txt"), tree.path("")});
        std::vector<std::string> opened;
        // The path is recorded instead of being handed to the desktop, and true is returned as the
        // opener's answer.
        ui::setDesktopOpener([&](const std::string &path) {
            opened.push_back(path);
            return true;
        });
        // Each row is double-clicked in turn. Only `present` should reach the opener.
        for (int row = 0; row < 4; ++row) {
            window.ListBox1->setCurrentRow(row);
            window.ListBox1DblClick();
        }
        QCOMPARE(opened, std::vector<std::string> {present});
    }

    void confirmedDeletionLeavesTheFirstOfEachBlockAndShowsTheLog()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        // The trash lives inside the temporary tree, so a moved file ends up at
        // Trash/files/<name>.
        window.setTrash(std::make_unique<fs::FreedesktopTrash>(tree.path("Trash")));
        const std::vector<std::string> lines = makeBlocks(tree);
        window.setLines(lines);
        window.show();
        // This marks B, C and E, the copies after the first of each block.
        window.DuplikateMarkieren1Click();
        // Every message request is answered with Yes and recorded with its kind, text and default
        // button.
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();

        QCOMPARE(log.requests.size(), std::size_t {1});
        QCOMPARE(log.requests[0].kind, ui::MessageKind::Confirmation);
        // The 3 is the count of marked files: B, C and E.
        QCOMPARE(log.requests[0].text,
            QStringLiteral("Sollen die 3 markierten Dateien in den Papierkorb verschoben werden?"));
        QCOMPARE(log.requests[0].defaultButton, ui::MessageButton::Yes);
        // The first line of each block stays, with the separator between them.
        QCOMPARE(window.lines(), (std::vector<std::string> {lines[0], "", lines[4]}));
        QVERIFY(fs::fileExists(tree.path("Trash/files/B")));
        QVERIFY(fs::fileExists(tree.path("Trash/files/E")));
        // After a deletion the window shows the formatted log, resets its title, treats its lines
        // as a plain file list and turns the delete entry off.
        QVERIFY(window.formattedViewShown());
        QCOMPARE(window.windowTitle(), QStringLiteral("Suchergebnis"));
        QCOMPARE(window.listKind, search::ListKind::FileList);
        QVERIFY(!window.DateienLschen1->isEnabled());
        // The log's entries begin at paragraph 3, after the heading and two more paragraphs.
        // Paragraphs 3 to 5 are B, C and E in list order.
        QCOMPARE(window.document()[0].text, std::string("Gelöschte Datei-Duplikate"));
        QCOMPARE(window.document()[3].text, lines[1]);
        QCOMPARE(window.document()[4].text, lines[2]);
        QCOMPARE(window.document()[5].text, lines[5]);
        QCOMPARE(window.SaveDialog1.title, std::string("Liste der gelöschten Duplikate Speichern"));
        // Only the fixed start and end of the proposed file name are checked. What lies between
        // them is not.
        QVERIFY(window.SaveDialog1.fileName.starts_with("Geloescht("));
        QVERIFY(window.SaveDialog1.fileName.ends_with(").rtf"));
    }

    // A long deletion runs off the window thread with a window of its own; cancelled, it
    // stops between two files, and what went stays gone and is logged.
    void aLongDeletionShowsHowFarItIsAndStopsWhenCancelled()
    {
        test::TempTree tree;
        std::vector<std::string> lines;
        // All 2000 files share the same content and form one block. Marking the duplicates then
        // marks 1999 of them, every file but lines[0].
        for (int i = 0; i < 2000; ++i)
            lines.push_back(tree.file("d/" + std::to_string(i), "gleich"));
        ui::TSuchergebnis window;
        // The cancel comes during the 100th move.
        auto trash = std::make_unique<CancellingTrash>(tree.path("Trash"), 100);
        // A reference is kept before ownership passes to the window. It stays valid as long as the
        // window holds the trash.
        CancellingTrash &seen = *trash;
        window.setTrash(std::move(trash));
        window.setLines(lines);
        window.show();
        window.DuplikateMarkieren1Click();
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();

        QVERIFY(seen.offTheWindowThread); // the window painted on meanwhile
        QCOMPARE(seen.caption, QString::fromUtf8("Dateien Löschen"));
        // While the 100th move was under way, the counter showed the 99 files already moved, out
        // of 1999 marked.
        QCOMPARE(seen.shown, QStringLiteral("99 von 1999 Dateien in den Papierkorb"));
        // The 100th was under way when cancel came: it went, the 101st did not.
        QCOMPARE(window.lines().size(), std::size_t {1900});
        QVERIFY(!fs::fileExists(lines[100]));
        QVERIFY(fs::fileExists(lines[101]));
        // The heading records the cancel with the same numbers: 100 moved of 1999 marked.
        QCOMPARE(window.document()[0].text, std::string("Gelöschte Datei-Duplikate (abgebrochen: 100 von 1999)"));
        std::size_t logged = 0;
        // Only the trashed files are logged, so the entries under d/ count the files that went.
        for (const results::Paragraph &paragraph : window.document())
            logged += paragraph.text.starts_with(tree.path("d/")) ? 1 : 0;
        QCOMPARE(logged, std::size_t {100});
        QCOMPARE(window.marks()[1], true); // what stayed keeps its mark
        QCOMPARE(log.requests.size(), std::size_t {1}); // the question only: nothing failed
    }

    void declinedDeletionChangesOnlyCaptionAndLog()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setTrash(std::make_unique<fs::FreedesktopTrash>(tree.path("Trash")));
        const std::vector<std::string> lines = makeBlocks(tree);
        window.setLines(lines);
        // The longer title shows that even a declined run resets it to the plain "Suchergebnis".
        window.setWindowTitle(QStringLiteral("Suchergebnis (5 aus 5 Dateien)"));
        window.DuplikateMarkieren1Click();
        test::MessageLog log(ui::MessageButton::No);
        window.DateienLschen1Click();
        QCOMPARE(window.lines(), lines);
        // The marks, the delete entry and the list kind are all as they were before the question.
        QCOMPARE(marksOf(window), QStringLiteral(".xx..x"));
        QVERIFY(!window.formattedViewShown());
        QVERIFY(window.DateienLschen1->isEnabled());
        QCOMPARE(window.listKind, search::ListKind::DuplicateList);
        QCOMPARE(window.windowTitle(), QStringLiteral("Suchergebnis"));
        // These 7 paragraphs are the log's fixed frame. The later tests compare against 7 plus the
        // number of files that went.
        QCOMPARE(window.document().size(), std::size_t {7}); // a log without entries
        QVERIFY(fs::fileExists(lines[1]));
    }

    void fileThatCannotBeMovedStaysMarkedAndIsReported()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        const std::vector<std::string> lines = makeBlocks(tree);
        // Only C is refused. B and E move normally.
        window.setTrash(std::make_unique<RefusingTrash>(tree.path("Trash"), std::set<std::string> {lines[2]}));
        window.setLines(lines);
        window.DuplikateMarkieren1Click();
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();
        // C stays in its block after A, and B and E are gone.
        QCOMPARE(window.lines(), (std::vector<std::string> {lines[0], lines[2], "", lines[4]}));
        QCOMPARE(marksOf(window), QStringLiteral(".x.."));
        QVERIFY(window.DateienLschen1->isEnabled());
        QCOMPARE(window.document().size(), std::size_t {7 + 2}); // B and E logged, not C
        // The first request is the confirmation. The second is an error naming C's displayed path.
        QCOMPARE(log.requests.size(), std::size_t {2});
        QCOMPARE(log.requests[1].kind, ui::MessageKind::Error);
        QVERIFY(log.requests[1].text.contains(ui::displayPath(lines[2])));
    }

    // Something that should not fail (memory) stops the run: what went stays gone and is
    // logged, the rest keeps its marks, and the failure is said once.
    void aRunThatBreaksOffKeepsWhatWentAndSaysWhyOnce()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        const std::vector<std::string> lines = makeBlocks(tree);
        // Nothing is refused, but the move of C throws. B goes first, the run stops at C, and E is
        // never attempted, so it keeps both its line and its mark.
        window.setTrash(std::make_unique<RefusingTrash>(tree.path("Trash"), std::set<std::string> {}, lines[2]));
        window.setLines(lines);
        window.DuplikateMarkieren1Click();
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();
        QCOMPARE(window.lines(), (std::vector<std::string> {lines[0], lines[2], "", lines[4], lines[5]}));
        QCOMPARE(marksOf(window), QStringLiteral(".x..x"));
        QCOMPARE(window.document().size(), std::size_t {7 + 1}); // B only
        QCOMPARE(log.requests.size(), std::size_t {2});
        QCOMPARE(log.requests[1].kind, ui::MessageKind::Error);
        // On failure the actual message text is printed.
        QVERIFY2(log.requests[1].text.startsWith(QStringLiteral("Der Lauf brach ab: nicht genug Arbeitsspeicher")),
            qPrintable(log.requests[1].text));
    }

    // The last run's files come back from the trash, into the list, unless their path was
    // taken meanwhile: then the trashed file stays in the trash, named.
    void theLastDeletionComesBackButNotOverAFileThatTookItsPlace()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        const std::vector<std::string> lines = makeBlocks(tree);
        window.setTrash(std::make_unique<fs::FreedesktopTrash>(tree.path("Trash")));
        window.setLines(lines);
        // Undo starts out disabled because nothing has been deleted yet.
        QVERIFY(!window.LetztesLoeschenRueckgaengig1->isEnabled());
        window.DuplikateMarkieren1Click();
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();
        QCOMPARE(window.lines(), (std::vector<std::string> {lines[0], "", lines[4]}));
        tree.file("C", "ein anderer Inhalt"); // C's path, taken meanwhile
        // The menu's aboutToShow is emitted as opening the menu would, before the undo entry's
        // state is read.
        window.PopupMenu1->aboutToShow();
        QVERIFY(window.LetztesLoeschenRueckgaengig1->isEnabled());
        window.LetztesLoeschenRueckgaengig1Click();

        // B and E return to their old places in the list. C does not, because its path now holds
        // another file.
        QCOMPARE(window.lines(), (std::vector<std::string> {lines[0], lines[1], "", lines[4], lines[5]}));
        QCOMPARE(test::readFile(lines[1]), std::string("1"));
        QCOMPARE(test::readFile(lines[2]), std::string("ein anderer Inhalt"));
        // C's trashed copy is still in the trash with its old content, and the new file at C's
        // path is left untouched.
        QCOMPARE(test::readFile(tree.path("Trash/files/C")), std::string("1"));
        // B's trashinfo record goes with its return, so the same file cannot be put back twice.
        QVERIFY(!std::filesystem::exists(tree.path("Trash/info/B.trashinfo")));
        QCOMPARE(window.document()[0].text, std::string("Aus dem Papierkorb zurückgelegt"));
        QCOMPARE(window.document()[3].text, lines[1]);
        QCOMPARE(log.requests.back().kind, ui::MessageKind::Error);
        QVERIFY(log.requests.back().text.contains(
            ui::displayPath(lines[2]) + QStringLiteral(" (an ihrem Platz steht inzwischen eine andere Datei)")));
        window.PopupMenu1->aboutToShow();
        QVERIFY(!window.LetztesLoeschenRueckgaengig1->isEnabled()); // once
    }

    // Folders a run left empty are named in its log and go to the trash on request; one that
    // holds a hidden file is not empty.
    void foldersTheRunLeftEmptyAreNamedAndGoToTheTrash()
    {
        test::TempTree tree;
        // The first block shares "1" and the second shares "22". Keeping the first of each block,
        // the run trashes leer/a and versteckt/b, which empties leer. versteckt still holds the
        // hidden .ort file.
        const std::vector<std::string> lines = {tree.file("bleibt/a", "1"), tree.file("leer/a", "1"), "",
            tree.file("bleibt/b", "22"), tree.file("versteckt/b", "22")};
        tree.file("versteckt/.ort", "");
        ui::TSuchergebnis window;
        window.setTrash(std::make_unique<fs::FreedesktopTrash>(tree.path("Trash")));
        window.setLines(lines);
        window.DuplikateMarkieren1Click();
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();
        const results::FormattedDocument &document = window.document();
        // The heading is looked up by its text. The paragraph after it must be leer, and the one
        // after that must not be versteckt.
        const auto heading = std::find_if(document.begin(), document.end(),
            [](const results::Paragraph &p) { return p.text == "Leer gebliebene Ordner"; });
        QVERIFY(heading != document.end());
        QCOMPARE((heading + 1)->text, tree.path("leer"));
        QVERIFY((heading + 2)->text != tree.path("versteckt"));
        // Only leer moves to the trash, as a folder. versteckt and its hidden file stay where they
        // are.
        window.LeereOrdnerInDenPapierkorb1Click();
        QVERIFY(!std::filesystem::exists(tree.path("leer")));
        QVERIFY(std::filesystem::is_directory(tree.path("Trash/files/leer")));
        QVERIFY(std::filesystem::exists(tree.path("versteckt/.ort")));
        QCOMPARE(log.requests.back().kind, ui::MessageKind::Information);
        window.PopupMenu1->aboutToShow();
        // After the folders have gone, the entry is turned off.
        QVERIFY(!window.LeereOrdnerInDenPapierkorb1->isEnabled());
    }

    void markingEveryCopyAsksWithNoAsTheDefault()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setTrash(std::make_unique<fs::FreedesktopTrash>(tree.path("Trash")));
        window.setLines(makeBlocks(tree));
        // Both copies in each block are marked. The click afterwards plays a click on the list
        // after the marks were set by hand.
        window.setMarks({false, true, true, false, true, true});
        window.ListBox1Click();
        test::MessageLog log(ui::MessageButton::No);
        window.DateienLschen1Click();
        QCOMPARE(log.requests.size(), std::size_t {1});
        // When a group would lose every copy, the question defaults to No and names the reason.
        QCOMPARE(log.requests[0].defaultButton, ui::MessageButton::No);
        QVERIFY(log.requests[0].text.contains(QStringLiteral("In einer Gruppe sind alle Kopien markiert.")));
    }

    // A reopened list naming one file twice, on a volume that does not tell the case of names
    // apart: the file is put back, and the message says why.
    void oneFileUnderTwoNamesIsNeverTrashedAsItsOwnCopy()
    {
        // A FAT volume does not tell the case of names apart. Where it cannot be mounted, the test
        // is skipped.
        test::LoopVolume fat(test::LoopVolume::Kind::Fat);
        if (!fat.mounted())
            QSKIP(fat.skipReason().c_str());
        // displayPath gives the path as a QString for QDir.
        QVERIFY(QDir().mkpath(ui::displayPath(fat.path("d"))));
        QVERIFY(test::TempTree::writeAt(fat.path("d/x"), "einzige Kopie"));
        test::TempTree home;
        ui::TSuchergebnis window;
        window.setTrash(std::make_unique<fs::FreedesktopTrash>(home.path("Trash")));
        // Both lines name the same single file. Only the second spelling is marked.
        window.setLines({fat.path("d/x"), fat.path("D/X")});
        window.setMarks({false, true});
        window.ListBox1Click();
        test::MessageLog log(ui::MessageButton::Yes);
        window.DateienLschen1Click();
        // The single copy keeps its content, both lines stay, and the mark stays too. The second
        // message gives the reason.
        QCOMPARE(test::readFile(fat.path("d/x")), std::string("einzige Kopie"));
        QCOMPARE(window.lines().size(), std::size_t {2});
        QCOMPARE(marksOf(window), QStringLiteral(".x"));
        QCOMPARE(log.requests.size(), std::size_t {2});
        QVERIFY(log.requests[1].text.contains(QStringLiteral("dieselbe Datei unter anderem Namen")));
    }
};

// A QApplication is built and every private slot is run in turn.
QTEST_MAIN(MarkingDeletionTest)
#include "marking_deletion_test.moc"
