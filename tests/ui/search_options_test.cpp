// The search options of the main window: their dialog, their line under the filter, and a
// search with them against kowacht's with the same options.
#include "../shell/memory_store.h"
#include "shell/help_topics.h"
#include "support/environment.h"
#include "support/temp_tree.h"
#include "ui/elided_label.h"
#include "ui/folder_view.h"
#include "ui/help_window.h"
#include "ui/qt_text.h"
#include "ui/search_options_dialog.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <cstdio>
#include <filesystem>

using namespace kw;

namespace
{

// 2048 bytes shows up in the dialog as "2" with the unit KiB; empty files are left out and two
// names are excluded.
shell::SearchOptions someOptions()
{
    shell::SearchOptions options;
    options.minSize = 2048;
    options.emptyFiles = false;
    options.excluded = {"node_modules", "*.tmp"};
    return options;
}

// kowacht's list for the same tree and options, each line as the window shows it.
QStringList kowachtLines(const std::string &tree, const std::vector<std::string> &options)
{
    // kowacht is run with "-r -q", each option and the tree path in single quotes, and its error
    // output dropped; popen and the quoting need a POSIX shell.
    std::string command = std::string(KOWACHT_BINARY) + " -r -q";
    for (const std::string &option : options)
        command += " '" + option + "'";
    command += " '" + tree + "' 2>/dev/null";
    QStringList lines;
    std::FILE *pipe = ::popen(command.c_str(), "r");
    // If the command cannot be started the list is empty, and the caller's check for a non-empty
    // list fails.
    if (pipe == nullptr)
        return lines;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
        std::string line(buffer);
        // fgets keeps the newline, so it is cut before the path is converted.
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        // Empty lines are kept as empty entries rather than dropped, so the comparison with the
        // window's list includes them too.
        lines.append(line.empty() ? QString() : ui::displayPath(line));
    }
    ::pclose(pipe);
    return lines;
}

// The result list's rows in display order, as text.
QStringList listed(const ui::TSuchergebnis &window)
{
    QStringList lines;
    for (int i = 0; i < window.ListBox1->count(); ++i)
        lines.append(window.ListBox1->item(i)->text());
    return lines;
}

} // namespace

class SearchOptionsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test, so no test inherits the previous one's dialog interceptor.
    void cleanup() { ui::setSearchOptionsInterceptor(nullptr); }

    void theEntryHasAKeyOfItsOwnAndTheOldEntriesStay()
    {
        test::Windows w;
        QStringList texts;
        // Separators appear as "-", so the check covers the order of entries and separators alike.
        for (const QAction *action : w.main->PopupMenu1->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts,
            QStringList({"&Ordnerliste", "-", QString::fromUtf8("Duplikat&liste öffnen"), "-",
                QString::fromUtf8("Suchopt&ionen…"), "-", "Hilfe", "Info"}));
    }

    void theDialogShowsAndGivesBackTheOptions()
    {
        ui::SearchOptionsDialog dialog(nullptr, someOptions());
        QCOMPARE(dialog.minSize->text(), QStringLiteral("2"));
        QCOMPARE(dialog.minUnit->currentText(), QStringLiteral("KiB"));
        QVERIFY(dialog.maxSize->text().isEmpty());
        QVERIFY(!dialog.emptyFiles->isChecked());
        QVERIFY(!dialog.oneLink->isChecked());
        QCOMPARE(dialog.excluded->count(), 2);
        // entered() gives back exactly the options the dialog was built with.
        QCOMPARE(dialog.entered().options, std::optional<shell::SearchOptions>(someOptions()));

        // Names are split at ';' and trimmed; "node_modules" is already in the list, so only
        // "@eaDir" and "cache" are added, 2 + 2 = 4.
        dialog.newPattern->setText(QStringLiteral("@eaDir; cache ;node_modules"));
        QTest::mouseClick(dialog.add, Qt::LeftButton);
        QCOMPARE(dialog.excluded->count(), 4); // node_modules only once
        dialog.excluded->setCurrentRow(0);
        // Row 0 is "node_modules"; the new names were appended after "*.tmp".
        QTest::mouseClick(dialog.remove, Qt::LeftButton);
        QCOMPARE(dialog.entered().options->excluded, (std::vector<std::string> {"*.tmp", "@eaDir", "cache"}));

        // The defaults: empty files in, every link shown, no limits.
        ui::SearchOptionsDialog fresh(nullptr, {});
        QVERIFY(fresh.emptyFiles->isChecked());
        QVERIFY(fresh.entered().options->isDefault());
    }

    // Every control can be reached by its key, the unit boxes are named for what they are,
    // and F1 opens the dialog's help as its "Hilfe" does.
    void keysAndHelpReachEveryPartOfTheDialog()
    {
        ui::SearchOptionsDialog dialog(nullptr, someOptions());
        QStringList keys;
        // Every button must have an '&' accelerator; its key is the character after the first '&'.
        for (const QAbstractButton *button : dialog.findChildren<QAbstractButton *>()) {
            const qsizetype amp = button->text().indexOf(QLatin1Char('&'));
            QVERIFY2(amp >= 0, qPrintable(button->text()));
            keys.append(button->text().at(amp + 1).toLower());
        }
        // The pattern field has no text of its own, so its key comes from the label whose buddy it
        // is.
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            if (label->buddy() == dialog.newPattern)
                keys.append(label->text().at(label->text().indexOf(QLatin1Char('&')) + 1).toLower());
        // The keys collected, as a set, are as many as in the list: no key is used twice.
        QCOMPARE(keys.size(), QSet<QString>(keys.begin(), keys.end()).size()); // none twice
        QVERIFY(keys.contains(QStringLiteral("n"))); // the name field's
        QCOMPARE(dialog.minUnit->accessibleName(), QString::fromUtf8("Einheit der Mindestgröße"));
        QCOMPARE(dialog.excluded->accessibleName(), QStringLiteral("Ausgelassene Namen"));
        // A different help page is opened first, so the page check below proves that F1 navigated.
        ui::openHelp(shell::HelpContext::ResultWindow); // another page first: F1 must change it
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(&dialog, Qt::Key_F1);
        // QTRY_VERIFY waits until the help window exists and shows optionen.html.
        QTRY_VERIFY(ui::helpWindow() != nullptr && ui::helpWindow()->currentPage() == QStringLiteral("optionen.html"));
    }

    void badInputIsRefusedWithAClearMessage()
    {
        ui::SearchOptionsDialog dialog(nullptr, {});
        dialog.minSize->setText(QStringLiteral("2"));
        dialog.minUnit->setCurrentIndex(2);
        // Both sizes use the unit at index 2, so a minimum of 2 is above a maximum of 1.
        dialog.maxSize->setText(QStringLiteral("1"));
        dialog.maxUnit->setCurrentIndex(2);
        test::MessageLog log;
        dialog.accept();
        // accept() refuses the input: the dialog's result is still Rejected, and one box says why.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(log.messages.size(), std::size_t {1});
        QCOMPARE(log.messages[0].second,
            QString::fromUtf8("Die Mindestgröße ist größer als die Höchstgröße: keine Datei würde gefunden."));
        // A maximum that is not a number is refused with its own message; the minimum of 2 alone
        // is valid once the maximum is cleared.
        dialog.maxSize->setText(QStringLiteral("zwei"));
        dialog.accept();
        QCOMPARE(log.messages.size(), std::size_t {2});
        QCOMPARE(log.messages[1].second, QString::fromUtf8("Die Höchstgröße „zwei“ ist keine ganze Zahl."));
        dialog.maxSize->clear();
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void theLineUnderTheFilterSaysWhatDiffersAndCancelKeepsIt()
    {
        test::Windows w;
        w.main->show();
        // With default options the line under the filter is hidden.
        QVERIFY(!w.main->OptionsLine->isVisible());
        // The interceptor fills in the dialog and returns true to accept it: 1 in the unit at
        // index 1, one excluded name, and the cache.
        ui::setSearchOptionsInterceptor([](ui::SearchOptionsDialog &dialog) {
            dialog.minSize->setText(QStringLiteral("1"));
            dialog.minUnit->setCurrentIndex(1);
            dialog.newPattern->setText(QStringLiteral("node_modules"));
            dialog.add->click();
            dialog.useCache->setChecked(true);
            return true;
        });
        w.main->Suchoptionen1Click();
        QVERIFY(w.main->OptionsLine->isVisible());
        // The line names only what differs from the defaults, in this order.
        QCOMPARE(w.main->OptionsLine->fullText(),
            QString::fromUtf8("Optionen: ab 1 KiB, mit früheren Ergebnissen, ohne node_modules"));

        // However long, it stays one line as wide as the window, the whole of it a tooltip.
        const QSize before = w.main->size();
        const shell::SearchOptions kept = w.main->searchOptions();
        shell::SearchOptions many = kept;
        // Ten thousand excluded names make the text far wider than the window.
        for (int i = 0; i < 10000; ++i)
            many.excluded.push_back("name" + std::to_string(i));
        w.main->setSearchOptions(many);
        QApplication::processEvents();
        // The shown text is cut with "…" (U+2026), while the tooltip holds all of it up to
        // "name9999".
        QVERIFY(w.main->OptionsLine->text().endsWith(QChar(0x2026)));
        QVERIFY(w.main->OptionsLine->toolTip().endsWith(QStringLiteral("name9999")));
        QVERIFY(w.main->OptionsLine->height() <= w.main->OptionsLine->fontMetrics().height() + 4);
        // The line does not widen the window's minimum size, and the window keeps its size.
        QVERIFY(w.main->minimumSizeHint().width() <= before.width());
        QCOMPARE(w.main->size(), before);
        // The options from before are set back for the checks that follow.
        w.main->setSearchOptions(kept);

        // Returning false cancels the dialog, so the cleared minimum is discarded.
        ui::setSearchOptionsInterceptor([](ui::SearchOptionsDialog &dialog) {
            dialog.minSize->clear();
            return false; // Abbrechen
        });
        w.main->Suchoptionen1Click();
        // 1 in the unit at index 1 was stored as 1024 bytes, and it is kept.
        QCOMPARE(w.main->searchOptions().minSize, std::optional<std::uint64_t>(1024));

        // Clearing every option that differs brings the options back to the defaults, and the line
        // hides again.
        ui::setSearchOptionsInterceptor([](ui::SearchOptionsDialog &dialog) {
            dialog.minSize->clear();
            dialog.excluded->clear();
            dialog.useCache->setChecked(false);
            return true;
        });
        w.main->Suchoptionen1Click();
        QVERIFY(w.main->searchOptions().isDefault());
        QVERIFY(!w.main->OptionsLine->isVisible());
    }

    void theOptionsAreReadAtStartAndWrittenAtClose()
    {
        test::MemoryStore store;
        // Position and view come with the stored size and excluded name, so the window starts from
        // a known state.
        store.values = {{"XPos", "10"}, {"YPos", "10"}, {"Ansicht", "Ordner"}, {"MinGroesse", "1024"},
            {"Ausschluss", "node_modules"}};
        {
            test::Windows w;
            test::MessageLog log;
            // FormCreate reads the stored options, and the line under the filter shows them at
            // once.
            w.main->FormCreate(store);
            QCOMPARE(w.main->OptionsLine->fullText(), QStringLiteral("Optionen: ab 1 KiB, ohne node_modules"));
            shell::SearchOptions changed = w.main->searchOptions();
            changed.oneLink = true;
            w.main->setSearchOptions(changed);
            // FormClose writes all options to the store, changed or not, before the window is
            // destroyed.
            w.main->FormClose(store);
        }
        QCOMPARE(store.values.at("MinGroesse"), std::string("1024"));
        QCOMPARE(store.values.at("EinLinkJeDatei"), std::string("True"));
        // Empty files were never stored, so the default "True" is written.
        QCOMPARE(store.values.at("LeereDateien"), std::string("True"));
        QCOMPARE(store.values.at("Ausschluss"), std::string("node_modules"));
    }

    void eachOptionFindsWhatKowachtFinds_data()
    {
        // Each row's number picks one option in the switch below; 0 keeps the defaults.
        QTest::addColumn<int>("which");
        QTest::newRow("defaults") << 0;
        QTest::newRow("minimum size") << 1;
        QTest::newRow("maximum size") << 2;
        QTest::newRow("no empty files") << 3;
        QTest::newRow("one link") << 4;
        QTest::newRow("names left out") << 5;
        QTest::newRow("hidden files too") << 6;
        QTest::newRow("earlier results") << 7;
    }

    void eachOptionFindsWhatKowachtFinds()
    {
        QFETCH(int, which);
        test::TempTree tree;
        // The "klein" pair has 2 bytes and the "gross" pair 3000; the empty files form a third
        // group.
        tree.file("a/klein", "12");
        tree.file("b/klein", "12");
        tree.file("a/gross", std::string(3000, 'g'));
        tree.file("b/gross", std::string(3000, 'g'));
        tree.file("a/leer", "");
        tree.file("b/leer", "");
        // A hard link to "b/gross", for the one-link option.
        tree.hardlink("b/gross-link", "b/gross");
        // Copies of "klein" in "node_modules" and in a "*.tmp" file, for the excluded names.
        tree.file("node_modules/klein", "12");
        tree.file("a/x.tmp", "12");
        // A hidden folder and a hidden file, found only with the hidden option.
        tree.file(".versteckt/klein", "12");
        tree.file("b/.gross", std::string(3000, 'g'));
        shell::SearchOptions options;
        std::vector<std::string> arguments;
        switch (which) {
        case 1:
            // 1024 bytes leaves out the 2-byte and empty files.
            options.minSize = 1024;
            arguments = {"--min-size", "1024"};
            break;
        case 2:
            // A maximum of 2 bytes keeps the "klein" files and the empty ones.
            options.maxSize = 2;
            arguments = {"--max-size", "2"};
            break;
        case 3:
            options.emptyFiles = false;
            arguments = {"--no-empty"};
            break;
        case 4:
            options.oneLink = true;
            arguments = {"--one-link"};
            break;
        case 5:
            options.excluded = {"node_modules", "*.tmp"};
            arguments = {"--exclude", "node_modules", "--exclude", "*.tmp"};
            break;
        case 6:
            options.hidden = true;
            arguments = {"--hidden"};
            break;
        case 7: // both with the same cache: the desktop writes it, kowacht reads it
            options.useCache = true;
            arguments = {"--cache"};
            break;
        default:
            break;
        }
        test::TempTree cacheHome;
        // A fresh cache home for each row, so both programs use one cache that no other row has
        // written.
        const test::ScopedEnvironment cacheHomeIs("XDG_CACHE_HOME", cacheHome.root());
        test::Windows w;
        QVERIFY(w.main->RzDirectoryListBox1->setFolder(ui::displayPath(tree.root())));
        w.main->CheckBox1->setChecked(true);
        w.main->setSearchOptions(options);
        test::MessageLog log;
        w.main->Button1Click();
        // kowacht runs after the window's search, on the same tree and with the same options.
        const QStringList expected = kowachtLines(tree.root(), arguments);
        // Guards against an empty list from a kowacht that did not run, which would otherwise
        // match an empty result.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(listed(*w.suchergebnis), expected);
        // With the cache the search raises no box and leaves its results under
        // "kopienwacht/ergebnisse" in the cache home.
        if (options.useCache) {
            QVERIFY(log.messages.empty());
            QVERIFY(std::filesystem::exists(cacheHome.path("kopienwacht/ergebnisse")));
        }
    }
};

QTEST_MAIN(SearchOptionsTest)
#include "search_options_test.moc"
