// The result window's views, menus and closing.
#include "support/temp_tree.h"
#include "ui/details_view.h"
#include "ui/elided_label.h"
#include "ui/file_dialogs.h"
#include "ui/folder_view.h"
#include "ui/result_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPrinter>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <chrono>
#include <filesystem>

using namespace kw;

// Each private slot builds its own result window, so no test depends on another.
class ResultWindowTest : public QObject
{
    Q_OBJECT

private:
    // Each action becomes one string: a separator becomes "-", and any other entry becomes its
    // text, a "|", and its shortcut in portable form. An entry without a shortcut ends at the "|",
    // as in "Deta&ils|".
    static QStringList menuTexts(const QMenu *menu)
    {
        QStringList texts;
        for (const QAction *action : menu->actions())
            texts.append(action->isSeparator()
                    ? QStringLiteral("-")
                    : action->text() + QLatin1Char('|') + action->shortcut().toString(QKeySequence::PortableText));
        return texts;
    }

private slots:
    void menusHoldEveryEntryInOrder()
    {
        ui::TSuchergebnis window;
        // the entries of old, unchanged and in their order, "Liste Schließen" last; the
        // replacement by links beside the deletion, the other additions before the closing
        // separator
        QStringList entries = menuTexts(window.PopupMenu1);
        // Index 10 lies just after "Dateien &Löschen|Del" in the old order. Once it is taken out,
        // the seven other additions sit at 10 to 16, and removing them leaves the twelve old
        // entries.
        QCOMPARE(entries.takeAt(10), QString::fromUtf8("Durch &Verknüpfung Ersetzen…|"));
        QCOMPARE(entries.mid(10, 7),
            QStringList({"-", "&Weitere Markierungen|", "Deta&ils|", QString::fromUtf8("Ordner Ö&ffnen|"),
                "Aus Liste &Entfernen|", QString::fromUtf8("Letztes Löschen &Rückgängig Machen|"),
                "Leere Ordner in den &Papierkorb|"}));
        entries.remove(10, 7);
        QCOMPARE(entries,
            QStringList({"&Liste Formatieren|Ctrl+L", "-", "Liste &Speichern|Ctrl+S", "Liste &Drucken|Ctrl+D", "-",
                "&Duplikate Markieren\t" + QKeySequence(Qt::CTRL | Qt::Key_D).toString(QKeySequence::NativeText) + "|",
                "Markierungs&maske|Ctrl+M", "&Alles Markieren|Ctrl+A", "-", QString::fromUtf8("Dateien &Löschen|Del"),
                "-", QString::fromUtf8("Liste &Schließen|Alt+F4")}));
        // Each added entry has a key that no other entry of its menu uses (the old entries
        // keep theirs, "Liste &Drucken" and "&Duplikate Markieren" among them).
        const auto keyOf = [](const QAction *action) {
            const qsizetype amp = action->text().indexOf(QLatin1Char('&'));
            return amp < 0 ? QChar() : action->text().at(amp + 1).toLower();
        };
        const QList<QAction *> added = {window.DurchVerknuepfungErsetzen1, window.WeitereMarkierungen1->menuAction(),
            window.Details1, window.OrdnerOeffnen1, window.AusListeEntfernen1, window.LetztesLoeschenRueckgaengig1,
            window.LeereOrdnerInDenPapierkorb1};
        // In PopupMenu1 only the added entries are checked, while in the submenu every entry is.
        // Each checked entry needs a key, and no other entry of the same menu may share it.
        for (const QMenu *menu : std::vector<const QMenu *> {window.PopupMenu1, window.WeitereMarkierungen1}) {
            for (const QAction *action : menu->actions()) {
                if (action->isSeparator() || (menu == window.PopupMenu1 && !added.contains(action)))
                    continue;
                QVERIFY2(!keyOf(action).isNull(), qPrintable(action->text()));
                for (const QAction *other : menu->actions())
                    QVERIFY2(other == action || keyOf(other) != keyOf(action), qPrintable(action->text()));
            }
        }
        QCOMPARE(menuTexts(window.WeitereMarkierungen1),
            QStringList({QString::fromUtf8("Kopien in &Ordner … Behalten, die anderen Markieren|"),
                "Alle in &diesem Ordner Markieren|", "-", "&Neueste Behalten|", QString::fromUtf8("Ä&lteste Behalten|"),
                "-", "Markierung &Umkehren|", "&Keine Markieren|"}));
        // In this menu Ctrl+L belongs to "Einfache &Liste", and there are no marking or deleting
        // entries.
        QCOMPARE(menuTexts(window.PopupMenu2),
            QStringList({"Einfache &Liste|Ctrl+L", "-", "Liste &Speichern|Ctrl+S", "Liste &Drucken|Ctrl+D", "-",
                QString::fromUtf8("Liste &Schließen|Alt+F4")}));
        QVERIFY(!window.DateienLschen1->isEnabled());
        QCOMPARE(window.windowTitle(), QStringLiteral("Suchergebnis"));
        // 554 by 289 is the window's starting size.
        QCOMPARE(window.size(), QSize(554, 289));
        QCOMPARE(window.ListBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded); // long paths can be read
    }

    // The formatted list is black, as printed: with a dark colour scheme it needs its paper.
    void theFormattedListIsOnWhitePaperUnderADarkScheme()
    {
        // The application palette is saved here and restored at the end, so later tests see the
        // original scheme.
        const QPalette before = QApplication::palette();
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Base, QColor(0x18, 0x18, 0x18));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::WindowText, Qt::white);
        QApplication::setPalette(dark);
        {
            ui::TSuchergebnis window;
            window.setLines({"/a", "/b"});
            window.ListeFormatieren1Click();
            window.show();
            QVERIFY(window.formattedViewShown());
            const QImage page = window.RichEdit1->viewport()->grab().toImage();
            // A pixel 3 pixels in from the bottom-right corner must be white: the paper behind the
            // list.
            QCOMPARE(page.pixelColor(page.width() - 3, page.height() - 3), QColor(Qt::white));
            bool blackText = false;
            // The scan stops at the first pixel with a lightness below 60 of 255, taken as dark
            // text.
            for (int y = 0; y < page.height() && !blackText; ++y)
                for (int x = 0; x < page.width() && !blackText; ++x)
                    blackText = page.pixelColor(x, y).lightness() < 60;
            QVERIFY(blackText);
            // The simple list keeps the scheme's colours.
            QCOMPARE(window.ListBox1->palette().color(QPalette::Base), QColor(0x18, 0x18, 0x18));
        }
        QApplication::setPalette(before);
    }

    void ctrlDInTheSimpleViewPrintsAndMarksNothing()
    {
        ui::TSuchergebnis window;
        window.setLines({"/a", "/b"});
        window.show();
        window.ListBox1->setFocus();
        // The test waits until the window is active, so the key press reaches the list.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        int printDialogs = 0;
        // The interceptor stands in for the print dialog. It counts each call and returns false as
        // the dialog's answer.
        ui::setPrintInterceptor([&](QPrinter &) {
            ++printDialogs;
            return false;
        });
        QSignalSpy print(window.ListeDrucken2, &QAction::triggered);
        QSignalSpy mark(window.DuplikateMarkieren1, &QAction::triggered);
        // In the simple view, Ctrl+D triggers the print action once and not the duplicate marking,
        // whose Ctrl+D appears only in its text.
        QTest::keyClick(window.ListBox1, Qt::Key_D, Qt::ControlModifier);
        ui::setPrintInterceptor(nullptr);
        QCOMPARE(print.count(), 1);
        QCOMPARE(printDialogs, 1);
        QCOMPARE(mark.count(), 0);

        QVERIFY(window.ListBox1->selectedItems().isEmpty());
    }

    void formattedListHasItsParagraphsAndAttributes()
    {
        ui::TSuchergebnis window;
        window.setLines({"/a/x.txt", "/b/x.txt", "", "/c/y.txt", "/d/y.txt"});
        window.ListeFormatieren1Click();
        QVERIFY(window.formattedViewShown());
        const QTextDocument *document = window.RichEdit1->document();
        // 12 blocks in all: 3 heading paragraphs, the 5 lines including the separator, and 4
        // closing paragraphs.
        QCOMPARE(document->blockCount(), 3 + 5 + 4);
        const QTextBlock heading = document->firstBlock();
        QCOMPARE(heading.text(), QStringLiteral("Doppelte Dateien"));
        QTextCursor cursor(heading);
        cursor.movePosition(QTextCursor::EndOfBlock);
        QVERIFY(cursor.charFormat().font().bold());
        QVERIFY(cursor.charFormat().font().underline());
        QCOMPARE(cursor.charFormat().fontPointSize(), 18.0);
        // The paragraph after the heading is in parentheses and contains " um ".
        QVERIFY(heading.next().text().startsWith(QLatin1Char('(')));
        QVERIFY(heading.next().text().contains(QStringLiteral(" um ")));
        // The first listed path follows the 3 heading paragraphs and is shown with native
        // separators.
        QCOMPARE(document->findBlockByNumber(3).text(), QDir::toNativeSeparators(QStringLiteral("/a/x.txt")));
        QCOMPARE(document->lastBlock().text(), QStringLiteral("e-Mail: kopienwacht@example.org"));
        // Once the list kind changes, rebuilding the formatted list changes its heading.
        window.listKind = search::ListKind::FileList;
        window.FListe();
        QCOMPARE(window.RichEdit1->document()->firstBlock().text(), QStringLiteral("Dateiliste"));
    }

    void switchingViewsKeepsTheMarks()
    {
        ui::TSuchergebnis window;
        window.setLines({"/a", "/b", "", "/c", "/d"});
        // Selecting items sets the marks, and the round trip through the formatted view must keep
        // exactly these two.
        window.ListBox1->item(1)->setSelected(true);
        window.ListBox1->item(4)->setSelected(true);
        window.ListeFormatieren1Click();
        window.ZurckzuListe1Click();
        QVERIFY(!window.formattedViewShown());
        QVERIFY(window.ListBox1->item(1)->isSelected());
        QVERIFY(window.ListBox1->item(4)->isSelected());
        QCOMPARE(window.ListBox1->selectedItems().size(), 2);
    }

    // Without a Menu key, Shift+F10: the menu opens at the current line, which the entries
    // that act on "the line under the mouse" then take.
    void shiftF10OpensTheContextMenuAtTheCurrentLine()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setLines(
            {tree.file("a/x", "1"), tree.file("b/x", "1"), "", tree.file("a/y", "2"), tree.file("c/y", "2")});
        window.show();
        QApplication::setActiveWindow(&window);
        window.ListBox1->setFocus();
        // Row 3 is a/y, which lies in folder a.
        window.ListBox1->setCurrentRow(3);
        QTest::keyClick(window.ListBox1, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(window.PopupMenu1->isVisible());
        window.PopupMenu1->hide();
        window.AlleInDiesemOrdner1Click(); // the folder of line 3, "a": its files, one of each block kept
        QCOMPARE(window.marks(), (results::Marks {true, false, false, true, false}));

        // The main window's folder list also opens its own context menu on Shift+F10.
        test::Windows w;
        w.main->show();
        QApplication::setActiveWindow(w.main.get());
        w.main->RzDirectoryListBox1->setFocus();
        QTest::keyClick(w.main->RzDirectoryListBox1, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(w.main->PopupMenu1->isVisible());
        w.main->PopupMenu1->hide();
    }

    // Long status and searched lines end in "…" and never widen the window past what the
    // search gave it; the whole text is their tooltip.
    void theWindowKeepsItsWidthWhateverItsLinesSay()
    {
        auto records = std::make_shared<search::SearchRecords>();
        std::vector<std::string> lines;
        for (const char *top : {"/erster", "/zweiter", "/dritter"}) {
            // Each folder name carries 300 'v's, long enough that no line can show it whole.
            const std::string folder = std::string(top) + "/" + std::string(300, 'v');
            records->tops.push_back({folder, {}});
            lines.push_back(folder + "/datei");
        }
        ui::TSuchergebnis window;
        // 562 is the width the window must keep.
        window.resize(562, 289);
        window.show();
        window.setLines(lines, records);
        window.AllesMarkieren1Click();
        // Pending layout events are run before the labels are checked.
        QApplication::processEvents();
        QVERIFY(window.SearchedLine->isVisible());
        QVERIFY(window.SearchedLine->toolTip().startsWith(QStringLiteral("Durchsucht: 3 Ordner")));
        // U+2026 is the horizontal ellipsis.
        QVERIFY(window.SearchedLine->text().endsWith(QChar(0x2026)));
        // The minimum size hint stays below 562, so the long labels never force the window wider.
        QVERIFY(window.minimumSizeHint().width() < 562);
        QCOMPARE(window.width(), 562);
    }

    // The details view: the same lines and marks, each with its size and modification date;
    // the marks are the list's own.
    void detailsShowSizeAndDateBesideTheSameMarks()
    {
        test::TempTree tree;
        const std::string a = tree.file("a", "sechs!");
        const std::string b = tree.file("b", "sechs!");
        // b's modification time is set to 1,700,000,000 seconds after the Unix epoch, and the
        // details column must show it in the system locale's short format.
        std::filesystem::last_write_time(test::onDisk(b),
            std::chrono::file_clock::from_sys(std::chrono::sys_seconds(std::chrono::seconds(1'700'000'000))));
        ui::TSuchergebnis window;
        window.setLines({a, b});
        window.setMarks({false, true});
        window.show();
        QVERIFY(!window.detailsShown());
        window.Details1->trigger();
        QVERIFY(window.detailsShown());
        // "sechs!" is 6 bytes long.
        QCOMPARE(window.ListBox1->item(1)->data(ui::kSizeRole).toString(), QStringLiteral("6 Bytes"));
        QCOMPARE(window.ListBox1->item(1)->data(ui::kModifiedRole).toString(),
            QLocale::system().toString(QDateTime::fromSecsSinceEpoch(1'700'000'000), QLocale::ShortFormat));
        QCOMPARE(window.marks(), (results::Marks {false, true}));
        QVERIFY(!window.grab().isNull()); // drawn with its columns and their titles
        // Marking duplicates in the details view works on the same marks. b was already the only
        // copy after the first, so they stay {false, true}.
        window.DuplikateMarkieren1Click();
        QCOMPARE(window.marks(), (results::Marks {false, true}));
        window.Details1->trigger();
        // Toggling the details off goes back to the simple list, and its horizontal scroll bar
        // policy comes back too.
        QVERIFY(!window.detailsShown());
        QCOMPARE(window.ListBox1->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    }

    void closingInTheFormattedViewReopensInTheSimpleView()
    {
        ui::TSuchergebnis window;
        window.setLines({"/a", "/b"});
        window.show();
        window.ListeFormatieren1Click();
        // This is the title a deletion would leave. Closing must clear it.
        window.SaveDialog1.title = "Liste der gelöschten Duplikate Speichern";
        window.Schlieen1Click();
        QVERIFY(!window.isVisible());
        // After closing, the window is hidden with the title cleared. Shown again, it opens in the
        // simple view with both lines.
        QVERIFY(window.SaveDialog1.title.empty());
        window.show();
        QVERIFY(!window.formattedViewShown());
        QCOMPARE(window.ListBox1->count(), 2);
    }
};

// A QApplication is built and every private slot is run in turn.
QTEST_MAIN(ResultWindowTest)
#include "result_window_test.moc"
