// Marked duplicates replaced by links from the result window, on real volumes.
#include "fs/links.h"
#include "shell/help_topics.h"
#include "support/file_facts.h"
#include "support/loop_volume.h"
#include "support/temp_tree.h"
#include "ui/elided_label.h"
#include "ui/help_window.h"
#include "ui/link_dialog.h"
#include "ui/qt_text.h"
#include "ui/result_window.h"
#include "ui_test_support.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kw;

namespace
{

using test::inodeOf;
using test::shareAllBlocks;

// What the dialog showed when it was asked, and the answer given.
struct Asked {
    bool shown = false;
    bool sharedBlocksEnabled = false;
    bool sharedBlocksChosen = false;
    bool reasonShown = false;
    QString meaning;
    QString space;
};

// Installs an interceptor that takes the place of the link dialog: it copies what the dialog shows
// into asked and returns answer as if the user had chosen it, with std::nullopt standing for a
// cancelled dialog. asked is captured by reference, so it must outlive the click that raises the
// dialog.
void answerWith(Asked &asked, std::optional<results::LinkKind> answer)
{
    // answer is captured by value, so calling answerWith again replaces the earlier answer, as the
    // cancel test does before its second run.
    ui::setLinkChoiceInterceptor([&asked, answer](ui::LinkDialog &dialog) -> std::optional<results::LinkKind> {
        asked.shown = true;
        asked.sharedBlocksEnabled = dialog.sharedBlocks->isEnabled();
        asked.sharedBlocksChosen = dialog.sharedBlocks->isChecked();
        // isHidden reports whether the label was explicitly hidden, which works here because the
        // intercepted dialog is never shown on screen and so isVisible would be false for every
        // widget.
        asked.reasonShown = !dialog.unavailable->isHidden();
        asked.meaning = dialog.meaning->text();
        asked.space = dialog.space->text();
        return answer;
    });
}

} // namespace

class LinkReplaceTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each test function, so an interceptor set by one test never answers a dialog
    // raised by the next.
    void cleanup() { ui::setLinkChoiceInterceptor(nullptr); }

    void theEntryStandsBesideTheDeletionAndFollowsTheMarks()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        window.setLines({tree.file("A", "1"), tree.file("B", "1")});
        const QList<QAction *> entries = window.PopupMenu1->actions();
        const qsizetype deletion = entries.indexOf(window.DateienLschen1);
        // value() yields a null pointer past the end of the list rather than failing, so a missing
        // entry fails this comparison cleanly.
        QCOMPARE(entries.value(deletion + 1), window.DurchVerknuepfungErsetzen1);
        QCOMPARE(window.DurchVerknuepfungErsetzen1->text(), QString::fromUtf8("Durch &Verknüpfung Ersetzen…"));
        // No other entry of the menu uses its key.
        for (const QAction *other : entries)
            if (other != window.DurchVerknuepfungErsetzen1)
                QVERIFY(!other->text().contains(QStringLiteral("&V"), Qt::CaseInsensitive));
        QVERIFY(!window.DurchVerknuepfungErsetzen1->isEnabled());
        // Setting marks directly does not refresh the menu; the click handler is what makes the
        // window recompute which entries are enabled.
        window.setMarks({false, true});
        window.ListBox1Click();
        QVERIFY(window.DurchVerknuepfungErsetzen1->isEnabled());
    }

    void hardLinksWhereBlocksCannotBeSharedAndTheLinesStay()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        // The empty line separates two blocks: A, B and C share content "1", and D and E share
        // content "22".
        const std::vector<std::string> lines = {tree.file("A", "1"), tree.file("B", "1"), tree.file("C", "1"), "",
            tree.file("D", "22"), tree.file("E", "22")};
        window.setLines(lines);
        // As the inode checks below show, this marks every file of a block except the first (B, C
        // and E).
        window.DuplikateMarkieren1Click();
        Asked asked;
        answerWith(asked, results::LinkKind::HardLink);
        test::MessageLog log;
        window.DurchVerknuepfungErsetzen1Click();

        QVERIFY(asked.shown);
        // The skip comes after the click, so even on a volume that can share blocks the test still
        // proves the dialog appeared.
        if (fs::mayShareBlocks(tree.root()))
            QSKIP("the test folder's volume can share blocks");
        QVERIFY(!asked.sharedBlocksEnabled);
        QVERIFY(asked.reasonShown);
        QVERIFY(asked.meaning.contains(QString::fromUtf8("eine Änderung über einen Pfad zeigt sich in allen")));
        // Worked example: the marked copies are B and C of one byte each plus E of two bytes, so 1
        // + 1 + 2 = 4 bytes.
        QCOMPARE(asked.space, QStringLiteral("Frei werden etwa 4 Bytes."));
        QVERIFY(log.messages.empty());
        // A hard link keeps each path, so the list of lines is unchanged while the inodes below
        // become equal.
        QCOMPARE(window.lines(), lines);
        QCOMPARE(inodeOf(lines[1]), inodeOf(lines[0]));
        QCOMPARE(inodeOf(lines[2]), inodeOf(lines[0]));
        QCOMPARE(inodeOf(lines[5]), inodeOf(lines[4]));
        QVERIFY(window.formattedViewShown());
        QCOMPARE(window.document()[0].text, std::string("Ersetzte Datei-Duplikate"));
        // Row 3 of the report is the first replaced file, B, tagged with the kind of link used.
        QCOMPARE(window.document()[3].text, lines[1] + " (harte Verknüpfung)");
        QCOMPARE(window.SaveDialog1.title, std::string("Liste der ersetzten Duplikate Speichern"));
        QVERIFY(!results::anyMarked(window.marks()));
        // Marked again, a replaced file frees nothing more.
        window.setMarks({false, true, false, false, false, false});
        window.ListBox1Click();
        // B now shares A's inode, so marking it again frees 0 bytes, and the status line gives the
        // reason.
        QVERIFY(window.StatusLine->fullText().startsWith(QStringLiteral("1 Datei markiert: 0 Bytes frei")));
        QVERIFY(window.StatusLine->fullText().endsWith(
            QStringLiteral("eine ist schon durch eine Verknüpfung ersetzt und macht nichts mehr frei")));
    }

    void cancelledOrWhollyMarkedChangesNothing()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        const std::vector<std::string> lines
            = {tree.file("A", "1"), tree.file("B", "1"), "", tree.file("D", "2"), tree.file("E", "2")};
        window.setLines(lines);
        // Block one has only B marked; block two has both D and E marked, so no file of that block
        // would remain.
        window.setMarks({false, true, false, true, true});
        window.ListBox1Click();
        Asked asked;
        answerWith(asked, std::nullopt);
        test::MessageLog log;
        window.DurchVerknuepfungErsetzen1Click();
        QVERIFY(asked.shown);
        QVERIFY(log.messages.empty());
        QVERIFY(inodeOf(lines[1]) != inodeOf(lines[0]));
        // A cancelled dialog leaves the marks exactly as they were, so the user can answer again.
        QCOMPARE(window.marks(), (results::Marks {false, true, false, true, true}));

        // Answered: the block with a file left is linked, the wholly marked one named.
        answerWith(asked, results::LinkKind::HardLink);
        window.DurchVerknuepfungErsetzen1Click();
        QCOMPARE(inodeOf(lines[1]), inodeOf(lines[0]));
        QVERIFY(inodeOf(lines[4]) != inodeOf(lines[3]));
        QCOMPARE(log.messages.size(), std::size_t {1});
        // The wholly marked block is not linked but reported by one message naming its first file,
        // D.
        QVERIFY(log.messages[0].second.contains(QString::fromUtf8("In diesen Blöcken ist jede Datei markiert")));
        QVERIFY(log.messages[0].second.endsWith(ui::displayPath(lines[3])));
        // Only the linked block's marks are cleared; the wholly marked block keeps its marks.
        QCOMPARE(window.marks(), (results::Marks {false, false, false, true, true}));
    }

    // The dialog says before the run how many files a hard link leaves out, and a run that
    // breaks off (memory) is said once, with what was done kept.
    void filesOfOtherRightsAreCountedAndARunThatBreaksOffIsSaidOnce()
    {
        test::TempTree tree;
        ui::TSuchergebnis window;
        const std::vector<std::string> lines
            = {tree.file("A", "1"), tree.file("B", "1"), tree.file("C", "1"), tree.file("D", "1")};
        for (const std::string &line : lines)
            ::chmod(line.c_str(), line == lines[2] ? 0600 : 0644);
        window.setLines(lines);
        window.DuplikateMarkieren1Click();
        QString leftOut;
        ui::setLinkChoiceInterceptor([&](ui::LinkDialog &dialog) -> std::optional<results::LinkKind> {
            // The hard-link choice is forced so the left-out text describes hard links; an empty
            // string means the note was hidden.
            dialog.hardLink->setChecked(true);
            leftOut = dialog.leftOut->isHidden() ? QString() : dialog.leftOut->text();
            return results::LinkKind::HardLink;
        });
        test::MessageLog log;
        int links = 0;
        // The hook counts link steps. C is left out before linking, so the first step is B's and
        // succeeds and the second is D's, which throws bad_alloc.
        const fs::ScopedLinkStepHook outOfMemory(fs::LinkStep::Link, [&] {
            if (++links == 2)
                throw std::bad_alloc();
        });
        window.DurchVerknuepfungErsetzen1Click();
        QVERIFY2(leftOut.startsWith(QString::fromUtf8("Eine markierte Datei gehört einem anderen Benutzer")),
            qPrintable(leftOut));
        QCOMPARE(inodeOf(lines[1]), inodeOf(lines[0]));
        QVERIFY(inodeOf(lines[2]) != inodeOf(lines[0]));
        QVERIFY(inodeOf(lines[3]) != inodeOf(lines[0])); // the run broke off there
        QCOMPARE(window.document()[3].text, lines[1] + " (harte Verknüpfung)");
        // One message lists the left-out file C and one reports the break-off; B's link is kept in
        // the report.
        QCOMPARE(log.messages.size(), std::size_t {2});
        QVERIFY(log.messages[0].second.endsWith(ui::displayPath(lines[2]) + QStringLiteral(" (hat andere Rechte)")));
        QVERIFY2(log.messages[1].second.startsWith(QStringLiteral("Der Lauf brach ab: nicht genug Arbeitsspeicher")),
            qPrintable(log.messages[1].second));
    }

    // The dialog has its help, by button and by F1, and keys for its choices.
    void theLinkDialogHasItsHelpAndItsKeys()
    {
        ui::LinkDialog dialog(nullptr, {2, 100, false, 0, {}});
        // A leading ampersand gives each choice a keyboard accelerator.
        QVERIFY(dialog.sharedBlocks->text().startsWith(QLatin1Char('&')));
        QVERIFY(dialog.hardLink->text().startsWith(QLatin1Char('&')));
        auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons != nullptr && buttons->button(QDialogButtonBox::Help) != nullptr);
        // Opening a different help page first means that reaching the link page proves F1 actually
        // switched it.
        ui::openHelp(shell::HelpContext::ResultWindow); // another page first: F1 must change it
        dialog.show();
        // The dialog must be the active window for the F1 key event to reach its shortcut.
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(&dialog, Qt::Key_F1);
        // QTRY_VERIFY keeps processing events until the help window shows the page or the timeout
        // ends.
        QTRY_VERIFY(
            ui::helpWindow() != nullptr && ui::helpWindow()->currentPage() == QStringLiteral("verknuepfen.html"));
    }

    void sharedBlocksOnAVolumeThatCanShareThem()
    {
        test::LoopVolume btrfs(test::LoopVolume::Kind::Btrfs);
        // The loop volume needs privileges or tools the machine may lack; then the test is skipped
        // with the volume's own reason.
        if (!btrfs.mounted())
            QSKIP(btrfs.skipReason().c_str());
        const std::string bytes(200000, 'q');
        for (const char *name : {"eins", "zwei"})
            QVERIFY(test::TempTree::writeAt(btrfs.path(name), bytes));
        ui::TSuchergebnis window;
        window.setLines({btrfs.path("eins"), btrfs.path("zwei")});
        window.setMarks({false, true});
        window.ListBox1Click();
        Asked asked;
        answerWith(asked, results::LinkKind::SharedBlocks);
        test::MessageLog log;
        // The inode is taken before the run so that sharing blocks can be told apart from a hard
        // link, which would change it.
        const ino_t inode = inodeOf(btrfs.path("zwei"));
        window.DurchVerknuepfungErsetzen1Click();
        QVERIFY(asked.sharedBlocksEnabled && asked.sharedBlocksChosen && !asked.reasonShown);
        QVERIFY(asked.meaning.contains(QStringLiteral("Jeder Pfad bleibt eine Datei")));
        // Worked example: one copy of 200000 bytes is freed, and 200000 / 1024 = 195.3125, shown
        // with one decimal and a German decimal comma.
        QCOMPARE(asked.space, QStringLiteral("Frei werden etwa 195,3 KiB."));
        QVERIFY(log.messages.empty());
        QVERIFY(shareAllBlocks(btrfs.path("eins"), btrfs.path("zwei")));
        // zwei keeps its own inode: the blocks are shared while each path stays a separate file.
        QCOMPARE(inodeOf(btrfs.path("zwei")), inode);
        QCOMPARE(window.document()[3].text, btrfs.path("zwei") + std::string(" (Blöcke geteilt)"));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class in
// declaration order.
QTEST_MAIN(LinkReplaceTest)
#include "link_replace_test.moc"
