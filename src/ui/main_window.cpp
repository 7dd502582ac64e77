/*
 * Builds the main window. A group box holds a stacked folder area (the folder tree or the
 * marked-folder list), a subfolder checkbox, drive and filter boxes, a line summarising the search
 * options, and the start button. A vertical side label beside it carries a click area for Info. A
 * context menu, also reachable by Shift+F10 and by shortcuts that work anywhere in the window,
 * holds the folder-list commands, opening a duplicate list, search options, help and info.
 * searchRequest gathers start folder, marked folders, subfolder flag, filter text and option
 * filters into one request. attach supplies the other windows after construction.
 */
#include "ui/main_window.h"

#include "fs/path_text.h"
#include "search/texts.h"
#include "shell/filter_history.h"
#include "ui/context_menu_key.h"
#include "ui/decoration.h"
#include "ui/drive_combo.h"
#include "ui/elided_label.h"
#include "ui/folder_view.h"
#include "ui/hints.h"
#include "ui/qt_text.h"
#include "ui/result_window.h"
#include "ui/search_options_dialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>

namespace kw::ui
{

THauptfenster::THauptfenster(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Hauptfenster"));
    setWindowTitle(QStringLiteral("Kopienwacht"));
    // Controls come first: createMenu connects to Image1 and Timer1, which only exist once
    // createControls has run.
    createControls();
    createMenu();
    setHint(this, "rechte Maustaste@für Popup-Menü");
    setHint(GroupBox1, "rechte Maustaste@für Popup-Menü");
}

void THauptfenster::attach(TMeldung *meldung, TSuchergebnis *suchergebnis, TInfo *info)
{
    m_meldung = meldung;
    m_suchergebnis = suchergebnis;
    m_info = info;
    // The details setting is passed on only when a result window is given.
    if (m_suchergebnis != nullptr)
        m_suchergebnis->setDetailsShown(m_resultDetails);
}

void THauptfenster::createControls()
{
    GroupBox1 = new QGroupBox(this);
    auto *grid = new QGridLayout(GroupBox1);

    Label1 = new QLabel(QStringLiteral("&Ordner"), GroupBox1);
    RzDirectoryListBox1 = new FolderView(GroupBox1);
    RzDirectoryListBox1->setAccessibleName(QStringLiteral("Startordner"));
    RzDirectoryListBox1->setObjectName(QStringLiteral("RzDirectoryListBox1"));
    setHint(RzDirectoryListBox1, "Startordner");
    ListView1 = new QListWidget(GroupBox1);
    ListView1->setAccessibleName(QStringLiteral("Vorgemerkte Ordner"));
    ListView1->setObjectName(QStringLiteral("ListView1"));
    setHint(ListView1, "Vorgemerkte Ordner");
    auto *views = new QWidget(GroupBox1);
    // The tree is index 0 and the marked list index 1; the tree is shown at start.
    m_folderViews = new QStackedLayout(views);
    m_folderViews->setContentsMargins(0, 0, 0, 0);
    m_folderViews->addWidget(RzDirectoryListBox1);
    m_folderViews->addWidget(ListView1);
    m_folderViews->setCurrentWidget(RzDirectoryListBox1);
    // Alt+O moves the focus to the folder tree.
    Label1->setBuddy(RzDirectoryListBox1);

    CheckBox1 = new QCheckBox(QStringLiteral("Un&tergeordnete Ordner einbeziehen"), GroupBox1);
    setHint(CheckBox1,
        "Wenn diese Checkbox aktiviert wurde,@werden alle untergeordneten Ordner auch@durchsucht. "
        "Ansonsten nur der aktuelle@Ordner");
    auto *line = new QFrame(GroupBox1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    Label2 = new QLabel(QStringLiteral("&Laufwerk"), GroupBox1);
    RzDriveComboBox1 = new DriveComboBox(GroupBox1);
    setHint(RzDriveComboBox1, "Laufwerk");
    Label2->setBuddy(RzDriveComboBox1);

    Label3 = new QLabel(QStringLiteral("&Filter"), GroupBox1);
    Edit1 = new QComboBox(GroupBox1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEditable(true);
    // Typed text is not added to the list on Enter; the list changes only through
    // setFilterHistory.
    Edit1->setInsertPolicy(QComboBox::NoInsert);
    setHint(Edit1, "Dateifilter");
    Label3->setBuddy(Edit1);
    // Needs Edit1 to exist. It starts with the built-in filters and *.* as the text.
    setFilterHistory(shell::builtInFilters(), QStringLiteral("*.*"));

    OptionsLine = new ElidedLabel(GroupBox1);
    OptionsLine->setObjectName(QStringLiteral("OptionsLine"));
    // Stays hidden until setSearchOptions gets a non-empty summary.
    OptionsLine->hide();

    Button1 = new QPushButton(QStringLiteral("&Starten"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    setHint(Button1, "Durchsuchen nach Duplikaten@wird gestartet.");
    Button1->setDefault(true);

    Copyr2 = new ShadowLabel(qs(search::kVersionText), GroupBox1);
    Copyr2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(views, 1, 0, 1, 2);
    grid->addWidget(CheckBox1, 2, 0, 1, 2);
    grid->addWidget(line, 3, 0, 1, 2);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(Label3, 4, 1);
    grid->addWidget(RzDriveComboBox1, 5, 0);
    grid->addWidget(Edit1, 5, 1);
    grid->addWidget(OptionsLine, 6, 0, 1, 2);
    grid->addWidget(Copyr2, 7, 0);
    grid->addWidget(Button1, 7, 1, Qt::AlignRight);
    // Only the folder area grows in height; both columns share the width equally.
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    Copyr1 = new VerticalLabel(QString::fromUtf8("Kopienwacht · Byte für Byte"), this);
    // A child of the side label, so it sits on top of it.
    Image1 = new ClickArea(Copyr1);
    setHint(Image1, "Info");
    auto *outer = new QHBoxLayout(this);
    outer->addWidget(GroupBox1, 1);
    outer->addWidget(Copyr1, 0, Qt::AlignBottom);
    Timer1 = new QTimer(this);
    Timer1->setInterval(100);
    // Single-shot: each start gives one Timer1Timer call 100 ms later.
    Timer1->setSingleShot(true);

    RzDirectoryListBox1->setMinimumSize(300, 240);
    // If the current folder cannot be entered, setFolder returns false and the tree stays at "/",
    // where FolderView's constructor put it.
    RzDirectoryListBox1->setFolder(displayPath(fs::currentFolder()));
    connect(Button1, &QPushButton::clicked, this, &THauptfenster::Button1Click);
    connectFolderHandlers();
}

void THauptfenster::createMenu()
{
    PopupMenu1 = new QMenu(this);
    addContextMenuKey(this);
    Ordnerliste1 = PopupMenu1->addMenu(QStringLiteral("&Ordnerliste"));
    Anzeigen1 = Ordnerliste1->addAction(QStringLiteral("&Anzeigen"));
    Anzeigen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    OrdnerEinfgen1 = Ordnerliste1->addAction(QString::fromUtf8("Ordner &Einfügen"));
    OrdnerEinfgen1->setShortcut(QKeySequence(Qt::Key_Insert));
    OrdnerLschen1 = Ordnerliste1->addAction(QString::fromUtf8("Ordner Lös&chen"));
    OrdnerLschen1->setShortcut(QKeySequence(Qt::Key_Delete));
    OrdnerLschen1->setEnabled(false);
    PopupMenu1->addSeparator();
    Listeffnen1 = PopupMenu1->addAction(QString::fromUtf8("Duplikat&liste öffnen"));
    Listeffnen1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    PopupMenu1->addSeparator();
    // Beside the old entries: "O" is the marked-folder list's key in this menu.
    Suchoptionen1 = PopupMenu1->addAction(QString::fromUtf8("Suchopt&ionen…"));
    PopupMenu1->addSeparator();
    Hilfe1 = PopupMenu1->addAction(QStringLiteral("Hilfe"));
    Hilfe1->setShortcut(QKeySequence(Qt::Key_F1));
    Info1 = PopupMenu1->addAction(QStringLiteral("Info"));
    // The shortcuts work anywhere in the main window, not only while the menu is open.
    addActions({Anzeigen1, OrdnerEinfgen1, OrdnerLschen1, Listeffnen1, Hilfe1, Info1});

    connect(Anzeigen1, &QAction::triggered, this, &THauptfenster::Anzeigen1Click);
    connect(OrdnerEinfgen1, &QAction::triggered, this, &THauptfenster::OrdnerEinfgen1Click);
    connect(OrdnerLschen1, &QAction::triggered, this, &THauptfenster::OrdnerLschen1Click);
    connect(Listeffnen1, &QAction::triggered, this, &THauptfenster::Listeffnen1Click);
    connect(Hilfe1, &QAction::triggered, this, &THauptfenster::Hilfe1Click);
    connect(Info1, &QAction::triggered, this, &THauptfenster::Image1Click);
    connect(Suchoptionen1, &QAction::triggered, this, &THauptfenster::Suchoptionen1Click);
    connect(Image1, &ClickArea::clicked, this, &THauptfenster::Image1Click);
    connect(Timer1, &QTimer::timeout, this, &THauptfenster::Timer1Timer);
}

void THauptfenster::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens without blocking, at the point the event gives: the mouse, or the focus
    // widget's cursor for Shift+F10.
    PopupMenu1->popup(event->globalPos());
}

// Closing the main window ends the program, whatever other window is open; not while a
// search runs.
void THauptfenster::closeEvent(QCloseEvent *event)
{
    if (m_searching) {
        // Ignoring the event keeps the window open, and the program running, until the search
        // ends.
        event->ignore();
        return;
    }
    // Settings are saved through FormClose only when a settings object is set.
    if (m_settings != nullptr)
        FormClose(*m_settings);
    event->accept();
    QApplication::quit();
}

std::vector<std::string> THauptfenster::filterHistory() const
{
    std::vector<std::string> history;
    // Reads the combo's items in order. The edit text is included only if it is also one of the
    // items.
    for (int i = 0; i < Edit1->count(); ++i)
        history.push_back(utf8(Edit1->itemText(i)));
    return history;
}

void THauptfenster::setFilterHistory(const std::vector<std::string> &history, const QString &text)
{
    // Clearing first replaces the list rather than extending it. The text is set after the items,
    // because adding items to an empty editable combo makes the first one its text.
    Edit1->clear();
    for (const std::string &entry : history)
        Edit1->addItem(qs(entry));
    Edit1->setEditText(text);
}

QString THauptfenster::startFolder() const
{
    return RzDirectoryListBox1->folder();
}

search::SearchRequest THauptfenster::searchRequest() const
{
    search::SearchRequest request;
    // The tree's folder in folder form, converted to bytes for the search.
    request.startFolder = pathBytes(startFolder());
    request.markedFolders = m_marked.searchEntries();
    request.includeSubfolders = CheckBox1->isChecked();
    // The text as typed, which need not be one of the history entries.
    request.filter = utf8(Edit1->currentText());
    request.filters = shell::filtersOf(m_searchOptions);
    return request;
}

void THauptfenster::setSearchOptions(const shell::SearchOptions &options)
{
    m_searchOptions = options;
    const std::string summary = shell::optionsSummary(options);
    // The full summary becomes the tooltip while the label shows what fits; an empty summary hides
    // the line.
    OptionsLine->setFullText(qs(summary));
    OptionsLine->setVisible(!summary.empty());
}

void THauptfenster::Suchoptionen1Click()
{
    // Cancelling the dialog leaves both the options and the summary line unchanged.
    if (const std::optional<shell::SearchOptions> chosen = askSearchOptions(this, m_searchOptions))
        setSearchOptions(*chosen);
}

} // namespace kw::ui
