// Start-up, settings, the marked-folder list, help and the about box of the main window.
#include "../shell/memory_store.h"
#include "search/rounding.h"
#include "shell/window_placement.h"
#include "support/temp_tree.h"
#include "ui/about_box.h"
#include "ui/folder_view.h"
#include "ui/help_window.h"
#include "ui/program_icon.h"
#include "ui/qt_settings_store.h"
#include "ui/qt_text.h"
#include "ui_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace kw;

namespace
{

QString entry(const test::TempTree &tree, const char *relative)
{
    // Builds a folder the way the marked-folder list shows it, with a trailing slash in display
    // form, so tooltips can be compared with it.
    return ui::displayPath(tree.path(relative) + "/");
}

// Closes the next modal dialog once it comes up, as a user would press its button.
void acceptNextModal()
{
    // The timer has no parent and outlives this function, because the dialog only comes up inside
    // the caller's blocking exec(). It polls every 10 ms and deletes itself after accepting one
    // dialog.
    auto *timer = new QTimer;
    timer->setInterval(10);
    // The timer is its own context object, so the connection ends when deleteLater removes it.
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        // activeModalWidget is null when no modal dialog is open; qobject_cast of null yields
        // null, so polling simply goes on.
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            dialog->accept();
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

} // namespace

class MainWindowShellTest : public QObject
{
    Q_OBJECT

private slots:
    void firstStartOnAnEmptyStoreGreetsAndClosingWritesTheDefaults()
    {
        test::TempTree tree;
        test::Windows w;
        ui::TInfo info(w.main.get());
        w.main->attach(w.meldung.get(), w.suchergebnis.get(), &info);
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
        test::MemoryStore store;
        // Every question is answered No, so the greeting's offer to open the help file is
        // declined.
        test::MessageLog log(ui::MessageButton::No);
        w.main->FormCreate(store);

        QCOMPARE(log.requests.size(), std::size_t {1});
        QCOMPARE(log.requests[0].kind, ui::MessageKind::Confirmation);
        QVERIFY(log.requests[0].text.startsWith(QString::fromUtf8("Herzlichen Glückwunsch,\n\nSie haben sich")));
        QVERIFY(log.requests[0].text.endsWith(QStringLiteral("\n\nWollen Sie nun die Hilfedatei lesen?")));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(
            w.main->frameGeometry().x(), search::nearest((screen.width() - w.main->frameGeometry().width()) / 2.0));
        QCOMPARE(w.main->Edit1->count(), 6);
        QCOMPARE(w.main->Edit1->currentText(), QStringLiteral("*.*"));
        QVERIFY(!w.main->CheckBox1->isChecked());
        QVERIFY(w.main->markedFolders().entries.empty());

        // the about box opens by itself, once, 100 ms after the start
        QVERIFY(w.main->Timer1->isActive());
        QCOMPARE(w.main->Timer1->interval(), 100);
        // The spy counts accepts of the about box, which acceptNextModal performs as soon as the
        // box becomes modal.
        QSignalSpy opened(&info, &QDialog::accepted);
        acceptNextModal();
        QTRY_COMPARE(opened.count(), 1);
        QCOMPARE(info.Label2->text(), QStringLiteral("Version 4.2"));
        // The timer is stopped after firing once, so the box does not open again.
        QVERIFY(!w.main->Timer1->isActive());

        w.main->FormClose(store);
        std::vector<std::string> names;
        for (const auto &[name, value] : store.values)
            names.push_back(name);
        // The comparison is exact and order-sensitive, so any key added, missing or renamed on
        // closing fails the test.
        QCOMPARE(names,
            (std::vector<std::string> {"Ansicht", "Ausschluss", "Details", "EinLinkJeDatei", "Filter0001", "Filter0002",
                "Filter0003", "Filter0004", "Filter0005", "Filter0006", "LeereDateien", "MaxGroesse", "MinGroesse",
                "Pfad", "UnterOrdner", "Versteckt", "XPos", "YPos", "Zwischenspeicher"}));
        // The search options at their defaults: none of them narrows the next search.
        QCOMPARE(store.values["LeereDateien"], std::string("True"));
        QCOMPARE(store.values["Versteckt"], std::string("False"));
        // The minimum size is stored as an empty string, not as zero.
        QCOMPARE(store.values["MinGroesse"], std::string());
        QCOMPARE(store.values["Pfad"], tree.root());
    }

    void storedSettingsComeBackAndUnopenableFoldersAreDropped()
    {
        test::TempTree tree;
        tree.dir("Fotos");
        tree.dir("Musik");
        tree.dir("Start");
        test::MemoryStore store;
        // The "1;" prefix marks a list entry active, and an entry without it is inactive. The
        // folder "weg" does not exist, so it is expected to be dropped on loading.
        store.values = {{"Pfad", tree.path("Start")}, {"Pfad01", "1;" + tree.path("Fotos") + "/"},
            {"Pfad02", tree.path("weg") + "/"}, {"Pfad03", tree.path("Musik") + "/"}, {"Ansicht", "Liste"},
            {"XPos", "-5"}, {"YPos", "99999"}, {"Filter0001", "*.jpg"}, {"Filter0002", "*.txt"},
            {"UnterOrdner", "true"}};
        test::Windows w;
        test::MessageLog log;
        w.main->FormCreate(store);
        // Stored values mean this is not a first start: no question is asked and the about-box
        // timer stays off.
        QVERIFY(log.requests.empty());
        QVERIFY(!w.main->Timer1->isActive());
        QCOMPARE(w.main->startFolder(), ui::displayPath(tree.path("Start")));
        // An off-screen x of −5 is kept, while a y of 99999 is replaced by vertical centring on
        // the screen.
        QCOMPARE(w.main->frameGeometry().x(), -5);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(
            w.main->frameGeometry().y(), search::nearest((screen.height() - w.main->frameGeometry().height()) / 2.0));
        QCOMPARE(w.main->Edit1->currentText(), QStringLiteral("*.jpg"));
        QVERIFY(w.main->CheckBox1->isChecked());
        // the subfolder option merged the start folder into the list
        const auto &entries = w.main->markedFolders().entries;
        QCOMPARE(entries.size(), std::size_t {3});
        // The start folder is appended as a third entry, after Fotos and Musik; "weg" has gone, so
        // index 1 is Musik, which was stored without the active prefix.
        QCOMPARE(entries[2].path, tree.path("Start") + "/");
        QVERIFY(!entries[1].active);
        // the list is shown again, and the drive report of the first showing does not hide it
        QVERIFY(w.main->ListView1->isVisibleTo(w.main.get()));
        // Events are processed for 50 ms, so an update queued during the first showing has run
        // before the second check.
        QTest::qWait(50);
        QVERIFY(w.main->ListView1->isVisibleTo(w.main.get()));
        QCOMPARE(w.main->Anzeigen1->text(), QStringLiteral("&Ausblenden"));

        w.main->FormClose(store);
        // The hand-written "true" is written back in the program's own spelling, "True".
        QCOMPARE(store.values["UnterOrdner"], std::string("True"));
        QCOMPARE(store.values["Ansicht"], std::string("Liste"));
        QCOMPARE(store.values["Pfad02"], tree.path("Musik") + "/");
        // The lists are renumbered on writing: Musik moves to slot 02 and stays inactive, and the
        // merged start folder is written as active in slot 03.
        QCOMPARE(store.values["Pfad03"], "1;" + tree.path("Start") + "/");
    }

    void updateFromAnOlderVersionAsksTheUpdateQuestion()
    {
        test::MemoryStore store;
        // A store holding only the window position leads to the update question instead of the
        // first-start greeting.
        store.values = {{"XPos", "10"}, {"YPos", "10"}};
        test::Windows w;
        test::MessageLog log(ui::MessageButton::No);
        w.main->FormCreate(store);
        QCOMPARE(log.requests.size(), std::size_t {1});
        QVERIFY(log.requests[0].text.startsWith(QStringLiteral("Sehr geehrter Anwender,")));
        QVERIFY(w.main->Timer1->isActive());
        // The timer is stopped so the about box cannot open after the test has finished.
        w.main->Timer1->stop();
    }

    void markedFoldersDriveHintsCountsAndTheStartButton()
    {
        test::TempTree tree;
        tree.dir("Daten/Fotos");
        tree.dir("Musik");
        test::Windows w;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("Daten"))));
        w.main->OrdnerEinfgen1Click();
        QCOMPARE(w.main->markedFolders().entries.size(), std::size_t {1});
        QCOMPARE(w.main->RzDirectoryListBox1->toolTip(), QStringLiteral("Startordner\n(Vorgemerkt)"));
        QCOMPARE(w.main->Label1->text(), QStringLiteral("&Ordner (1 - 1/1 Vorgemerkt)"));

        // deactivate the start folder in the list: nothing left to search
        w.main->Anzeigen1Click();
        QCOMPARE(w.main->helpContext(), shell::HelpContext::MarkedFolderList);
        QCOMPARE(w.main->Label1->text(), QStringLiteral("&Ordnerliste"));
        QVERIFY(!w.main->OrdnerEinfgen1->isEnabled());
        QListWidgetItem *item = w.main->ListView1->item(0);
        // The item is selected before being unchecked, so the list tooltip describes that entry.
        item->setSelected(true);
        item->setCheckState(Qt::Unchecked);
        QVERIFY(!w.main->Button1->isEnabled());
        QCOMPARE(
            w.main->ListView1->toolTip(), QStringLiteral("Vorgemerkte Ordner\ninaktiv - %1").arg(entry(tree, "Daten")));
        QVERIFY(w.main->OrdnerLschen1->isEnabled());
        w.main->Anzeigen1Click();
        QCOMPARE(w.main->helpContext(), shell::HelpContext::StartFolderView);
        // With the only entry deactivated, both active counts drop to 0 while the total stays at
        // 1.
        QCOMPARE(w.main->Label1->text(), QStringLiteral("&Ordner (0 - 0/1 Vorgemerkt)"));
        QCOMPARE(w.main->RzDirectoryListBox1->toolTip(), QStringLiteral("Startordner\n(in Liste deaktiviert!)"));
        // The grey base colour is how the folder view shows a start folder that is deactivated in
        // the list.
        QCOMPARE(w.main->RzDirectoryListBox1->palette().color(QPalette::Base), QColor(230, 230, 230));
        QVERIFY(!w.main->OrdnerLschen1->isEnabled());

        // deleting that entry makes the search possible again at once
        w.main->Anzeigen1Click();
        w.main->ListView1->item(0)->setSelected(true);
        // The click handler updates the selection-dependent state, so the delete action acts on
        // the selected entry.
        w.main->ListView1Click();
        w.main->OrdnerLschen1Click();
        QVERIFY(w.main->markedFolders().entries.empty());
        QVERIFY(w.main->Button1->isEnabled());
        QVERIFY(w.main->RzDirectoryListBox1->palette().color(QPalette::Base) != QColor(230, 230, 230));
    }

    void doubleClickMakesAnEntryTheStartFolder()
    {
        test::TempTree tree;
        tree.dir("Musik");
        test::Windows w;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("Musik"))));
        w.main->OrdnerEinfgen1Click();
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
        w.main->Anzeigen1Click();
        w.main->ListView1->item(0)->setSelected(true);
        w.main->ListView1DblClick();
        QCOMPARE(w.main->startFolder(), ui::displayPath(tree.path("Musik")));
        // A double click also switches back from the list to the folder view.
        QVERIFY(w.main->RzDirectoryListBox1->isVisibleTo(w.main.get()));
    }

    void searchCoversTheActiveMarkedFolders()
    {
        test::TempTree tree;
        tree.file("Start/a.txt", "gleich");
        tree.file("Aktiv/b.txt", "gleich");
        tree.file("Inaktiv/c.txt", "gleich");
        test::Windows w;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("Aktiv"))));
        w.main->OrdnerEinfgen1Click();
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("Inaktiv"))));
        w.main->OrdnerEinfgen1Click();
        // Item 1 is the Inaktiv folder, added second; unchecking it should leave it out of the
        // search.
        w.main->ListView1->item(1)->setCheckState(Qt::Unchecked);
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.path("Start"))));
        test::MessageLog log;
        w.main->Button1Click();
        // The failure message reads the first request only when there is one, so an empty log
        // never indexes out of range.
        QVERIFY2(log.requests.empty(), log.requests.empty() ? "" : qPrintable(log.requests[0].text));
        QCOMPARE(
            w.suchergebnis->lines(), (std::vector<std::string> {tree.path("Aktiv/b.txt"), tree.path("Start/a.txt")}));
    }

    void helpIndexFromTheMainWindowAlsoWhileTheListIsShown()
    {
        test::Windows w;
        w.main->Anzeigen1Click();
        w.main->Hilfe1->trigger();
        QVERIFY(ui::helpWindow() != nullptr);
        QCOMPARE(ui::helpWindow()->currentPage(), QStringLiteral("index.html"));
        QCOMPARE(w.main->Hilfe1->shortcut(), QKeySequence(Qt::Key_F1));
        ui::openHelp(shell::HelpContext::ResultWindow);
        QCOMPARE(ui::helpWindow()->currentPage(), QStringLiteral("suchergebnis.html"));
    }

    void settingsThatCannotBeWrittenDoNotStopTheProgram()
    {
#ifdef _WIN32
        QSKIP("Linux-only: an unwritable settings file; Windows keeps the settings in the registry");
#endif
        test::TempTree tree;
        tree.file("keine-ordner", "");
        // the settings would have to live below a file: nothing can be read or written there
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ui::displayPath(tree.path("keine-ordner")));
        {
            ui::QtSettingsStore store;
            test::Windows w;
            test::MessageLog log(ui::MessageButton::No);
            w.main->FormCreate(store);
            w.main->Timer1->stop();
            w.main->FormClose(store);
            // Since nothing could be read, the program treats this as a first start and asks its
            // single greeting question.
            QCOMPARE(log.requests.size(), std::size_t {1}); // a first start, as far as it can tell
        }
        ui::QtSettingsStore again;
        // Nothing was stored, so a fresh store still finds no position.
        QVERIFY(!again.read("XPos"));
    }

    // The INI format takes ";" for a comment and "," for a list: a value written by hand
    // without quotes is read as it stands, one written by the program as it was written.
    void valuesWrittenByHandAreReadAsTheyStand()
    {
#ifdef _WIN32
        QSKIP("Linux-only: a settings file written by hand; Windows keeps the settings in the registry");
#endif
        test::TempTree tree;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ui::displayPath(tree.root()));
        // The values are written without quotes, so ';' and ',' have to survive being read as
        // plain text.
        tree.file("Ostwerk/Kopienwacht.conf", "[General]\nAusschluss=node_modules;*.tmp\nPfad=/home/jo/a,b\nXPos=12\n");
        {
            const ui::QtSettingsStore store;
            QCOMPARE(store.read("Ausschluss"), std::optional<std::string>("node_modules;*.tmp"));
            QCOMPARE(store.read("Pfad"), std::optional<std::string>("/home/jo/a,b"));
            QCOMPARE(store.read("XPos"), std::optional<std::string>("12"));
        }
        {
            ui::QtSettingsStore store;
            // The store goes out of scope at the closing brace, before the file is read again, so
            // the value has been written out by then.
            store.write("Ausschluss", "a;b,c");
        }
        const ui::QtSettingsStore again;
        QCOMPARE(again.read("Ausschluss"), std::optional<std::string>("a;b,c"));
        QVERIFY(
            test::readFile(tree.path("Ostwerk/Kopienwacht.conf")).find("Ausschluss=\"a;b,c\"") != std::string::npos);
    }

    void aboutBoxIsCentredOverTheMainWindow()

    {
        test::Windows w;
        ui::TInfo info(w.main.get());
        w.main->attach(w.meldung.get(), w.suchergebnis.get(), &info);
        w.main->move(140, 90);
        // The auto-accept is armed before the click, because Image1Click blocks inside the modal
        // dialog until the dialog is closed.
        acceptNextModal();
        w.main->Image1Click();
        const QRect main = w.main->frameGeometry();
        QCOMPARE(
            info.frameGeometry().x(), main.x() + search::nearest((main.width() - info.frameGeometry().width()) / 2.0));
        // size() is the client area without the frame, so it stays fixed whatever frame the
        // platform draws.
        QCOMPARE(info.size(), QSize(273, 225));
        QCOMPARE(info.windowTitle(), QStringLiteral("Info"));
        QCOMPARE(info.BitBtn1->text(), QStringLiteral("&Ok"));
        QVERIFY(!info.Image1->pixmap().isNull());
    }

    void theProgramIconCarriesItsRenderedSizes()
    {
        const QIcon icon = ui::programIcon();
        // Each size is checked separately, so the failure message names the size that is missing.
        for (const int size : {16, 32, 48, 256})
            QVERIFY2(icon.availableSizes().contains(QSize(size, size)), qPrintable(QString::number(size)));
        QCOMPARE(icon.pixmap(QSize(256, 256)).toImage().pixelColor(128, 20).blue() > 150, true); // the blue ground
    }
};

// QTEST_MAIN creates the application object needed by the widgets and runs the private slots in
// order.
QTEST_MAIN(MainWindowShellTest)
#include "main_window_shell_test.moc"
