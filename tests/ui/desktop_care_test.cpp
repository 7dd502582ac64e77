// The desktop program where a careful user tripped: marks a right click took, files trashed
// on trust, a folder that was gone, a search that could not be stopped, a window off screen;
// and what users of duplicate finders ask for beside the old commands.
#include "../shell/memory_store.h"
#include "fs/failure.h"
#include "fs/file_access.h"
#include "fs/open_faults.h"
#include "fs/path_text.h"
#include "support/environment.h"
#include "support/temp_tree.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/decoration.h"
#include "ui/desktop_open.h"
#include "ui/elided_label.h"
#include "ui/file_dialogs.h"
#include "ui/folder_view.h"
#include "ui/help_window.h"
#include "ui/link_dialog.h"
#include "ui/qt_text.h"
#include "ui/window_geometry.h"
#include "ui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolTip>
#include <QTranslator>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

using namespace kw;

namespace
{

// One character per list line, separators included: "x" is marked and "." is not. Five lines with
// the second and fifth marked read ".x..x".
QString marksOf(const ui::TSuchergebnis &window)
{
    QString text;
    for (const bool mark : window.marks())
        text.append(mark ? QLatin1Char('x') : QLatin1Char('.'));
    return text;
}

// A search of `tree` from the main window, as a user presses "Starten".
void searchFrom(test::Windows &w, const test::TempTree &tree)
{
    // The folder is chosen in the folder tree by its display text, and then the start button's
    // handler runs the search.
    QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
    w.main->Button1Click();
}

} // namespace

class DesktopCareTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after every test, clearing the opener, folder and open hooks a test may have
        // installed so none carries into the next test.
        ui::setDesktopOpener(nullptr);
        ui::setFolderInterceptor(nullptr);
        ui::setOpenInterceptor(nullptr);
    }

    void aRightClickOpensTheMenuAndChangesNoMark()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setLines({tree.file("A", "1"), tree.file("B", "1"), "", tree.file("C", "2"), tree.file("D", "2")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Marking duplicates leaves each block's first line unmarked: two blocks of two around a
        // separator give ".x..x".
        window.DuplikateMarkieren1Click();
        QCOMPARE(marksOf(window), QStringLiteral(".x..x"));
        for (const int row : {0, 2, 3}) { // the original of a block, a separator, another original
            const QRect line = window.ListBox1->visualItemRect(window.ListBox1->item(row));
            // The right clicks go to unmarked rows, where a click that toggled a mark would show
            // at once.
            QTest::mouseClick(window.ListBox1->viewport(), Qt::RightButton, {}, line.center());
            QCOMPARE(marksOf(window), QStringLiteral(".x..x"));
            // The popup opened by the right click is closed before the next row is clicked.
            window.PopupMenu1->hide();
        }
    }

    void deletingLeavesFilesThatAreNoLongerWhatWasComparedAndSaysWhy()
    {
        test::TempTree tree;
        tree.file("a1", "gleich-1");
        tree.file("a2", "gleich-1");
        tree.file("b1", "gleich-22");
        tree.file("b2", "gleich-22");
        // XDG_DATA_HOME points into the tree, so a trash located through the environment would
        // stay inside it as well.
        const test::ScopedEnvironment dataHome("XDG_DATA_HOME", tree.path("daten"));
        test::Windows w;
        // Every message box is answered Yes, so the question asked before deleting is accepted.
        test::MessageLog log(ui::MessageButton::Yes);
        searchFrom(w, tree);
        // Two blocks of two files, plus the empty separator between them.
        QCOMPARE(w.suchergebnis->lines().size(), std::size_t {5});
        w.suchergebnis->setTrash(std::make_unique<fs::FreedesktopTrash>(tree.path("Trash")));
        w.suchergebnis->DuplikateMarkieren1Click();
        QCOMPARE(marksOf(*w.suchergebnis), QStringLiteral(".x..x"));
        // since the search: a2 became a folder, b2 was written anew
        tree.remove("a2");
        tree.file("a2/innen.txt", "ein ganzer Ordner");
        // A modification time of 2,000,000,000 seconds gives b2 a stamp other than the one the
        // search saw, though its content is unchanged.
        const timespec later[2] = {{2'000'000'000, 0}, {2'000'000'000, 0}};
        QCOMPARE(::utimensat(AT_FDCWD, tree.path("b2").c_str(), later, 0), 0);
        // Only messages from the deletion run are counted below.
        log.messages.clear();
        w.suchergebnis->DateienLschen1Click();
        QVERIFY(std::filesystem::exists(tree.path("a2/innen.txt")));
        QVERIFY(fs::fileExists(tree.path("b2")));
        QCOMPARE(marksOf(*w.suchergebnis), QStringLiteral(".x..x")); // they stay, marked
        QCOMPARE(log.messages.size(), std::size_t {2}); // the question, then the failures
        const QString failures = log.messages[1].second;
        QVERIFY2(failures.contains(
                     ui::displayPath(tree.path("a2")) + QString::fromUtf8(" (ist keine gewöhnliche Datei mehr)")),
            qPrintable(failures));
        QVERIFY2(failures.contains(ui::displayPath(tree.path("b2")) + QStringLiteral(" (ist nicht mehr die Datei")),
            qPrintable(failures));
        // Nothing reached the trash: its files folder is either missing or empty.
        QVERIFY(
            !std::filesystem::exists(tree.path("Trash/files")) || std::filesystem::is_empty(tree.path("Trash/files")));
    }

    void aRemovedStartFolderIsSaidAndNothingElseIsSearched()
    {
        test::TempTree tree;
        tree.file("weg/a.txt", "gleich");
        tree.file("nachbar/a.txt", "gleich");
        tree.file("nachbar/b.txt", "gleich");
        test::Windows w;
        // The folder is chosen while it exists and removed afterwards, so only the start button is
        // left to notice that it is gone.
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("weg"))));
        std::filesystem::remove_all(tree.path("weg")); // whether or not the folder tree noticed
        test::MessageLog log;
        w.main->Button1Click();
        QCOMPARE(log.messages.size(), std::size_t {1});
        QCOMPARE(log.messages[0].second,
            QStringLiteral("Der Ordner '%1' existiert nicht mehr.").arg(ui::displayPath(tree.path("weg"))));
        // The result window stays closed, and the start folder is kept as chosen.
        QVERIFY(!w.suchergebnis->isVisible());
        QCOMPARE(w.main->startFolder(), ui::displayPath(tree.path("weg")));
    }

    void escapeStopsTheSearchAndLeavesTheWindowAsItWas()
    {
        test::TempTree tree;
        tree.file("a.txt", "gleich");
        tree.file("b.txt", "gleich");
        tree.file("gesperrt.txt", "gleich");
        // Opening gesperrt.txt fails, so the search stops to show an access message; the Escape
        // below is sent while that message is open.
        const fs::ScopedOpenFault fault([](std::string_view p) { return p.ends_with("gesperrt.txt"); });
        test::Windows w;
        w.main->Edit1->setEditText(QStringLiteral("*.txt"));
        // The filter history as it was before the search; the cancelled search must not add
        // "*.txt" to it.
        const std::vector<std::string> before = w.main->filterHistory();
        test::MessageLog log;
        // whileShown runs while the access message is on screen, and the key goes to the progress
        // window, not to the message.
        log.whileShown = [&] { QTest::keyClick(w.meldung.get(), Qt::Key_Escape); }; // while the search waits
        searchFrom(w, tree);
        QCOMPARE(log.messages.size(), std::size_t {1}); // the access message only: no "keine Duplikate"
        QVERIFY(!w.suchergebnis->isVisible());
        QVERIFY(w.suchergebnis->lines().empty());
        QVERIFY(!w.meldung->isVisible());
        QCOMPARE(w.main->filterHistory(), before);
        QVERIFY(!w.main->searching());
    }

    void theProgressDialogHasATitleBarAndRoomForItsText()
    {
        test::Windows w;
        const Qt::WindowFlags flags = w.meldung->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint); // which stops the search
        // The label is at least one text line high, so its text is not cut off.
        QVERIFY(w.meldung->Label1->height() >= w.meldung->Label1->fontMetrics().height());
    }

    void theWholeVerticalLabelOpensTheAboutBox()
    {
        test::Windows w;
        w.main->resize(500, 500);
        // QTRY_COMPARE waits for the layout after the resize: the image that takes the click must
        // cover the whole vertical label.
        QTRY_COMPARE(w.main->Image1->geometry(), w.main->Copyr1->rect());
        // More than 30 pixels high, so the label has not collapsed.
        QVERIFY(w.main->Copyr1->height() > 30);
    }

    void theHelpStaysUsableWhileTheAboutBoxIsOpen()
    {
        test::Windows w;
        ui::TInfo info(w.main.get());
        // The about box is attached as the one the main window shows.
        w.main->attach(w.meldung.get(), w.suchergebnis.get(), &info);
        w.main->show();
        // A failed check inside the lambda returns only from the lambda, so the page it reached is
        // kept here and checked again after the box closes.
        QString page;
        const auto helpFromTheAboutBox = [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&info));
            QTest::keyClick(&info, Qt::Key_F1); // the about box's help
            ui::THilfe *help = ui::helpWindow();
            QVERIFY(help != nullptr && help->isVisible());
            QPushButton *contents = nullptr;
            for (QPushButton *button : help->findChildren<QPushButton *>())
                if (button->text() == QStringLiteral("&Inhalt"))
                    contents = button;
            QVERIFY(contents != nullptr);
            QVERIFY(QTest::qWaitForWindowExposed(help));
            // Through the window system, where a modal box would swallow the click.
            QTest::mouseClick(
                help->windowHandle(), Qt::LeftButton, {}, contents->mapTo(help, contents->rect().center()));
            QTRY_COMPARE(help->currentPage(), QStringLiteral("index.html"));
            page = help->currentPage();
        };
        // Runs once the about box's own loop does; the box closes whether or not the checks held.
        QTimer::singleShot(0, &info, [&] {
            helpFromTheAboutBox();
            info.accept();
        });
        // Shows the about box and returns only after the timer's lambda has accepted it.
        w.main->Image1Click();
        QCOMPARE(page, QStringLiteral("index.html"));
    }

    void aRelativeLineOpensItsAbsolutePathAndOrdnerOeffnenItsFolder()
    {
        test::TempTree tree;
        tree.file("unter/x.txt", "1");
        tree.file("unter/y.txt", "1");
        // The current folder is saved so it can be put back before any check below returns early.
        const std::string before = fs::currentFolder();
        // Relative lines are resolved against the current folder, which is now the tree's root.
        QCOMPARE(::chdir(tree.root().c_str()), 0);
        std::vector<std::string> opened;
        // The opener records each path it is asked to open and reports success.
        ui::setDesktopOpener([&](const std::string &path) {
            opened.push_back(path);
            return true;
        });
        ui::TSuchergebnis window;
        window.setLines({"unter/x.txt", "unter/y.txt"});
        // Row 1 is unter/y.txt: the double click opens the file, and the folder command opens the
        // folder it lies in.
        window.ListBox1->setCurrentRow(1);
        window.ListBox1DblClick();
        window.OrdnerOeffnen1Click();
        // Put back before the comparison, because a failed QCOMPARE returns at once.
        QCOMPARE(::chdir(before.c_str()), 0);
        // Both requests arrive as absolute paths, the file first and then its folder.
        QCOMPARE(opened, (std::vector<std::string> {tree.path("unter/y.txt"), tree.path("unter")}));

        // Where no program takes the request, the user is told, not left waiting.
        ui::setDesktopOpener([](const std::string &) { return false; });
        window.setLines({tree.path("unter/x.txt"), tree.path("unter/y.txt")});
        window.ListBox1->setCurrentRow(0);
        test::MessageLog log;
        window.OrdnerOeffnen1Click();
        window.ListBox1DblClick();
        // One message per call, in call order: the folder first, then the file.
        QCOMPARE(log.messages.size(), std::size_t {2});
        QCOMPARE(log.messages[0].second,
            QString::fromUtf8("Der Ordner '%1' konnte nicht geöffnet werden: keine Dateiverwaltung nahm ihn an.")
                .arg(ui::displayPath(tree.path("unter"))));
        QCOMPARE(log.messages[1].second,
            QString::fromUtf8("Die Datei '%1' konnte nicht geöffnet werden: kein Programm nahm sie an.")
                .arg(ui::displayPath(tree.path("unter/x.txt"))));
    }

    // Ticking "Untergeordnete Ordner einbeziehen" put the first folder on the list of marked
    // folders; a later search of another folder covers both, and the window says so where the
    // user decides.
    void aSearchOfMoreThanTheStartFolderSaysWhatItCovered()
    {
        test::TempTree tree;
        tree.file("alt/x", "gleich");
        tree.file("neu/y", "gleich");
        tree.file("neu/z", "gleich");
        test::Windows w;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("alt"))));
        w.main->CheckBox1->setChecked(true);
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("neu"))));
        // Every box is answered No, so the deletion question below is declined and nothing is
        // deleted.
        test::MessageLog log(ui::MessageButton::No);
        w.main->Button1Click();
        // All three files have equal content, so they form a single block of three lines.
        QCOMPARE(w.suchergebnis->lines().size(), std::size_t {3});
        const QString searched = QStringLiteral("Durchsucht: 2 Ordner — %1, %2")
                                     .arg(ui::displayPath(tree.path("alt")), ui::displayPath(tree.path("neu")));
        QVERIFY(w.suchergebnis->SearchedLine->isVisible());
        QCOMPARE(w.suchergebnis->SearchedLine->fullText(), searched);
        w.suchergebnis->DuplikateMarkieren1Click();
        w.suchergebnis->DateienLschen1Click();
        // The question is asked once. Its note joins the searched folders to the count that stays:
        // one block of three with two marked leaves one.
        QCOMPARE(log.requests.size(), std::size_t {1});
        QCOMPARE(log.requests[0].text,
            QStringLiteral("Sollen die 2 markierten Dateien in den Papierkorb verschoben werden?"));
        QCOMPARE(log.requests[0].note, searched + QStringLiteral("\n1 Datei der Liste bleibt."));
        // A file marked in the folder marked long ago is counted, in the link dialog too.
        w.suchergebnis->setMarks({true, true, false});
        w.suchergebnis->ListBox1Click();
        QString linkNote;
        // The interceptor reads the dialog's note, taking an empty text when the note is hidden,
        // and returns no choice, so nothing is linked.
        ui::setLinkChoiceInterceptor([&](ui::LinkDialog &dialog) -> std::optional<results::LinkKind> {
            linkNote = dialog.note->isHidden() ? QString() : dialog.note->text();
            return std::nullopt;
        });
        w.suchergebnis->DurchVerknuepfungErsetzen1Click();
        // Cleared here, because cleanup does not reset this hook.
        ui::setLinkChoiceInterceptor(nullptr);
        QCOMPARE(linkNote,
            searched
                + QString::fromUtf8("\nEine der markierten Dateien liegt außerhalb des Startordners %1.\n1 Datei der "
                                    "Liste bleibt.")
                      .arg(ui::displayPath(tree.path("neu"))));

        // The start folder alone: nothing more to say.
        test::Windows alone;
        QVERIFY(alone.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("neu"))));
        alone.main->Button1Click();
        // Only neu's two files are found, because a new set of windows has no marked folders.
        QCOMPARE(alone.suchergebnis->lines().size(), std::size_t {2});
        QVERIFY(alone.suchergebnis->SearchedLine->fullText().isEmpty());
        QVERIFY(!alone.suchergebnis->SearchedLine->isVisible());
    }

    void aNewListStartsAtItsFirstLine()
    {
        ui::TSuchergebnis window;
        std::vector<std::string> lines;
        // 500 lines, enough for the shown window to need a scroll bar.
        for (int i = 0; i < 500; ++i)
            lines.push_back("/a/" + std::to_string(i));
        window.setLines(lines);
        window.show();
        window.ListBox1->scrollToBottom();
        QVERIFY(window.ListBox1->verticalScrollBar()->value() > 0);
        // Setting the lines again, even the same ones, must scroll back to the top.
        window.setLines(lines);
        QCOMPARE(window.ListBox1->verticalScrollBar()->value(), 0);
    }

    void onAFirstStartTheHelpAskedForComesBackOverTheAboutBox()
    {
        // An empty settings store, so FormCreate treats this run as a first start.
        test::MemoryStore store;
        test::Windows w;
        ui::TInfo info(w.main.get());
        w.main->attach(w.meldung.get(), w.suchergebnis.get(), &info);
        {
            // The log has its own scope, so its Yes answers only the question FormCreate asks.
            test::MessageLog log(ui::MessageButton::Yes); // "Hilfe anzeigen?" on a first start
            w.main->FormCreate(store);
        }
        w.main->show();
        ui::THilfe *help = ui::helpWindow();
        QVERIFY(help != nullptr && help->isVisible());
        // The timer whose tick shows the about box is already running.
        QVERIFY(w.main->Timer1->isActive());
        // Runs inside the about box's loop, waits until the box is shown, then closes it.
        QTimer::singleShot(0, &info, [&] {
            QTRY_VERIFY(info.isVisible());
            info.accept();
        });
        w.main->Timer1Timer();
        // Once the about box is gone, the help window, not the main window, must be the active
        // one.
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(help));
        help->close();
    }

    void aListWithLfLineEndsReopensAndComesToTheFront()
    {
        test::TempTree tree;
        const std::string a = tree.file("a", "1");
        const std::string b = tree.file("b", "1");
        // The list ends each line with "\n" alone, including its last line.
        const std::string list = tree.file("Duplikate(08-12-26).txt", a + "\n" + b + "\n");
        test::Windows w;
        // The open hook stands in for the file dialog and returns the list's path.
        ui::setOpenInterceptor([&] { return std::optional<QString>(ui::displayPath(list)); });
        w.main->Listeffnen1Click();
        // The final line break adds no empty line.
        QCOMPARE(w.suchergebnis->lines(), (std::vector<std::string> {a, b}));
        QVERIFY(w.suchergebnis->isVisible());
        QTRY_VERIFY(w.suchergebnis->isActiveWindow());
    }

    void theOpenFolderLooksOpen()
    {
        test::TempTree tree;
        test::Windows w;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
        w.main->CheckBox1->setChecked(true); // the start folder joins the list, and is open
        QCOMPARE(w.main->ListView1->count(), 1);
        // The icon is drawn at 16 by 16 and kept as an image for the comparison.
        const QImage open = w.main->ListView1->item(0)->icon().pixmap(16, 16).toImage();
        tree.dir("anderer");
        // Choosing another folder leaves the listed start folder closed, so the same row's icon
        // must change.
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("anderer"))));
        const QImage closed = w.main->ListView1->item(0)->icon().pixmap(16, 16).toImage();
        QVERIFY(open != closed);
    }

    void theResultWindowStaysOnTheScreenAndShowsWholePathsOnDemand()
    {
        test::TempTree tree;
        std::string deep;
        // Twelve levels of 120 characters plus "/" each make a path more than 1,450 characters
        // long.
        for (int level = 0; level < 12; ++level)
            deep += std::string(120, static_cast<char>('a' + level)) + "/";
        tree.file(deep + "x.txt", "gleich");
        tree.file(deep + "y.txt", "gleich");
        test::Windows w;
        test::MessageLog log;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
        w.main->CheckBox1->setChecked(true); // the start folder joins the list, with its subfolders
        w.main->Button1Click();
        QVERIFY(w.suchergebnis->isVisible());
        // placed again once a frame is known, or once none will come
        QTRY_VERIFY_WITH_TIMEOUT(w.suchergebnis->property("kwPlaced").toBool(), 10000);
        const QRect screen = w.suchergebnis->screen()->geometry();
        const QRect frame = w.suchergebnis->frameGeometry();
        // The frame's left and right edges must lie within the screen; on failure its left edge
        // and width are printed.
        QVERIFY2(frame.left() >= screen.left() && frame.right() <= screen.right(),
            qPrintable(QStringLiteral("%1 %2").arg(frame.left()).arg(frame.width())));
        // the whole path as a hint on the line under the pointer, above the window's own hint
        const QRect line = w.suchergebnis->ListBox1->visualItemRect(w.suchergebnis->ListBox1->item(0));
        // A tooltip event at the first line's centre, sent straight to the viewport instead of
        // waiting for the pointer to rest there.
        QHelpEvent help(
            QEvent::ToolTip, line.center(), w.suchergebnis->ListBox1->viewport()->mapToGlobal(line.center()));
        QApplication::sendEvent(w.suchergebnis->ListBox1->viewport(), &help);
        QTRY_VERIFY(QToolTip::text().startsWith(ui::displayPath(tree.path(deep + "x.txt"))));
        QVERIFY(QToolTip::text().contains(QString::fromUtf8("Die Rechte Maustaste öffnet")));
    }

    void markingByFolderAndAgeNeverTakesABlocksLastCopy()
    {
        test::TempTree tree;
        // Three blocks of two files, separated by empty lines at rows 2 and 5.
        const std::vector<std::string> lines
            = {tree.file("alt/a", "1"), tree.file("neu/a", "1"), "", tree.file("neu/b", "22"),
                tree.file("sonst/b", "22"), "", tree.file("sonst/c", "333"), tree.file("sonst/d", "333")};
        // A modification time of 1,000,000,000 seconds makes alt/a, sonst/b and sonst/d the older
        // file of their blocks; the other files were just written.
        const timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        for (const std::string &path : {lines[0], lines[4], lines[7]})
            QCOMPARE(::utimensat(AT_FDCWD, path.c_str(), old, 0), 0);
        ui::TSuchergebnis window;
        window.setLines(lines);
        // Only neu is accepted, and any other proposed folder is refused.
        ui::setFolderInterceptor([&](const QString &, const QString &proposed) {
            // the folder of the line under the pointer is proposed
            return proposed == ui::displayPath(tree.path("neu")) ? std::optional<QString>(proposed) : std::nullopt;
        });
        window.ListBox1->setCurrentRow(1);
        window.AlleAusserInOrdnerBehalten1Click();
        // Row 1 is neu/a, so neu is kept: alt/a in the first block and sonst/b in the second are
        // marked.
        QCOMPARE(marksOf(window), QStringLiteral("x...x...")); // the block without a file in neu: none
        window.KeineMarkieren1Click();
        QCOMPARE(marksOf(window), QStringLiteral("........"));
        // Row 4 is sonst/b. Of sonst's three files, b and d are marked, and c stays unmarked as
        // its block's last copy.
        window.ListBox1->setCurrentRow(4);
        window.AlleInDiesemOrdner1Click();
        // the folder's own files, but not the last unmarked one of a block
        QCOMPARE(marksOf(window), QStringLiteral("....x..x"));
        // Keeping the newest marks the older file of each block: alt/a, sonst/b and sonst/d.
        window.NachAlterBehalten(true); // keep the newest
        QCOMPARE(marksOf(window), QStringLiteral("x...x..x"));
        // Keeping the oldest replaces the earlier marks, marking the newer files instead: neu/a,
        // neu/b and sonst/c.
        window.NachAlterBehalten(false); // keep the oldest
        QCOMPARE(marksOf(window), QStringLiteral(".x.x..x."));
        // Inverting flips each file line within the blocks, while the separators at rows 2 and 5
        // stay unmarked.
        window.MarkierungUmkehren1Click();
        QCOMPARE(marksOf(window), QStringLiteral("x...x..x"));
        QVERIFY(window.DateienLschen1->isEnabled());
    }

    void theStatusLineSaysWhatTheMarksFreeAndRemovingTakesLinesNotFiles()
    {
        test::TempTree tree;
        const std::string a = tree.file("a", std::string(2048, 'x'));
        const std::string b = tree.file("b", std::string(2048, 'x'));
        // c is a hard link to a, so a and c are two names for one file on disk.
        const std::string c = tree.hardlink("c", "a");
        ui::TSuchergebnis window;
        window.setLines({a, b, c});
        QCOMPARE(window.StatusLine->fullText(), QStringLiteral("Keine Datei markiert"));
        // b and c are marked. Only b's 2048 bytes are freed, because c's file stays under its
        // other name, a.
        window.setMarks({false, true, true});
        window.ListBox1Click();
        QCOMPARE(window.StatusLine->fullText(),
            QStringLiteral("2 Dateien markiert: 2,0 KiB frei, sobald der Papierkorb geleert ist; davon ist eine ein "
                           "harter Link auf eine bleibende "
                           "Datei und macht keinen Platz frei"));
        window.setWindowTitle(QStringLiteral("Suchergebnis (3 aus 3 Dateien)"));
        // Removes the marked lines b and c from the list; the files themselves stay on disk.
        window.AusListeEntfernen1Click();
        QCOMPARE(window.lines(), (std::vector<std::string> {a}));
        // The counts of the search are gone with the lines, as after a deletion run.
        QCOMPARE(window.windowTitle(), QStringLiteral("Suchergebnis"));
        QCOMPARE(window.listKind, search::ListKind::FileList);
        QVERIFY(fs::fileExists(b) && fs::fileExists(c));
        // With no line left marked, deleting is disabled.
        QVERIFY(!window.DateienLschen1->isEnabled());
    }

    void qtsOwnTextsComeInGermanWhereTheSystemSpeaksIt()
    {
        QTranslator german;
        if (!ui::loadQtTranslations(german, QLocale(QLocale::German, QLocale::Germany)))
            QSKIP("Qt's German translations are not installed");
        QApplication::installTranslator(&german);
        // German key names from Qt's translations: "Strg" for Ctrl and "Entf" for Delete.
        QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_O).toString(QKeySequence::NativeText), QStringLiteral("Strg+O"));
        QCOMPARE(QKeySequence(Qt::Key_Delete).toString(QKeySequence::NativeText), QStringLiteral("Entf"));
        // Removed again, so later tests see Qt's untranslated texts.
        QApplication::removeTranslator(&german);
        QTranslator english;
        QVERIFY(!ui::loadQtTranslations(english, QLocale(QLocale::English, QLocale::UnitedStates)));
    }
};

// QTEST_MAIN creates the application and runs each private slot as a test, with cleanup after each
// one. The moc file is included because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(DesktopCareTest)
#include "desktop_care_test.moc"
