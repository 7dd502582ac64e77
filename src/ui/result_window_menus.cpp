// The result window's two context menus and their keys.
#include "ui/result_window.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QTextEdit>

namespace kw::ui
{
namespace
{

// A menu entry whose key acts while `view` has the keyboard focus.
QAction *entry(QMenu *menu, QWidget *view, const QString &text, const QKeySequence &key)
{
    // Every entry goes into the menu; only entries with a key are also made reachable by keyboard.
    QAction *action = menu->addAction(text);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        // Both menus give the same keys (Ctrl+L, Ctrl+S, Ctrl+D, Alt+F4) to different actions, one
        // set on ListBox1 and one on RichEdit1; the widget context makes each fire only while its
        // own view has focus, so the two never compete.
        action->setShortcutContext(Qt::WidgetShortcut);
        // A widget shortcut fires only for actions added to that widget; without this, the key
        // would do nothing while the menu is closed.
        view->addAction(action);
    }
    return action;
}

} // namespace

// Builds PopupMenu1 for the plain list (ListBox1) and PopupMenu2 for the formatted view
// (RichEdit1), then wires their entries and the list's selection signals to the window's slots.
void TSuchergebnis::createMenus()
{
    PopupMenu1 = new QMenu(this);
    ListeFormatieren1
        = entry(PopupMenu1, ListBox1, QStringLiteral("&Liste Formatieren"), QKeySequence(Qt::CTRL | Qt::Key_L));
    PopupMenu1->addSeparator();
    Speichern2 = entry(PopupMenu1, ListBox1, QStringLiteral("Liste &Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+D is taken here in the list's menu; the duplicates entry below only shows the same key
    // in its text.
    ListeDrucken2 = entry(PopupMenu1, ListBox1, QStringLiteral("Liste &Drucken"), QKeySequence(Qt::CTRL | Qt::Key_D));
    PopupMenu1->addSeparator();
    // Ctrl+D belongs to "Liste &Drucken", the first of the two entries showing it; this one
    // shows the key but is reached through the menu only.
    DuplikateMarkieren1 = entry(PopupMenu1, ListBox1,
        QStringLiteral("&Duplikate Markieren\t")
            + QKeySequence(Qt::CTRL | Qt::Key_D).toString(QKeySequence::NativeText),
        {});
    Markierungsmaske1
        = entry(PopupMenu1, ListBox1, QStringLiteral("Markierungs&maske"), QKeySequence(Qt::CTRL | Qt::Key_M));
    AllesMarkieren1
        = entry(PopupMenu1, ListBox1, QStringLiteral("&Alles Markieren"), QKeySequence(Qt::CTRL | Qt::Key_A));
    PopupMenu1->addSeparator();
    DateienLschen1 = entry(PopupMenu1, ListBox1, QString::fromUtf8("Dateien &Löschen"), QKeySequence(Qt::Key_Delete));
    // Starts disabled; AusListeEntfernen1Click and the undo later set it to whether any line is
    // marked.
    DateienLschen1->setEnabled(false);
    DurchVerknuepfungErsetzen1 = entry(PopupMenu1, ListBox1, QString::fromUtf8("Durch &Verknüpfung Ersetzen…"), {});
    // Starts disabled like the deletion; the connection below keeps the two in step from then on.
    DurchVerknuepfungErsetzen1->setEnabled(false);
    // Enabled while a line is marked, as the deletion is.
    connect(DateienLschen1, &QAction::enabledChanged, DurchVerknuepfungErsetzen1, &QAction::setEnabled);
    PopupMenu1->addSeparator();
    // Alt+F4 is bound as a widget shortcut, so it reaches this entry only while the list has
    // focus.
    Schlieen1 = entry(PopupMenu1, ListBox1, QString::fromUtf8("Liste &Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4));

    PopupMenu2 = new QMenu(this);
    // Ctrl+L leads back to the plain list here, while in the list's menu the same key formats it,
    // so the key switches between the two views.
    ZurckzuListe1 = entry(PopupMenu2, RichEdit1, QStringLiteral("Einfache &Liste"), QKeySequence(Qt::CTRL | Qt::Key_L));
    PopupMenu2->addSeparator();
    Speichern1 = entry(PopupMenu2, RichEdit1, QStringLiteral("Liste &Speichern"), QKeySequence(Qt::CTRL | Qt::Key_S));
    Drucken1 = entry(PopupMenu2, RichEdit1, QStringLiteral("Liste &Drucken"), QKeySequence(Qt::CTRL | Qt::Key_D));
    PopupMenu2->addSeparator();
    Schlieen2 = entry(PopupMenu2, RichEdit1, QString::fromUtf8("Liste &Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4));

    connect(ListeFormatieren1, &QAction::triggered, this, &TSuchergebnis::ListeFormatieren1Click);
    connect(ZurckzuListe1, &QAction::triggered, this, &TSuchergebnis::ZurckzuListe1Click);
    connect(Schlieen1, &QAction::triggered, this, &TSuchergebnis::Schlieen1Click);
    // Both close entries share one slot, whichever view the menu came from.
    connect(Schlieen2, &QAction::triggered, this, &TSuchergebnis::Schlieen1Click);

    connect(Speichern2, &QAction::triggered, this, &TSuchergebnis::Speichern2Click);
    connect(Speichern1, &QAction::triggered, this, &TSuchergebnis::Speichern1Click);
    connect(Drucken1, &QAction::triggered, this, &TSuchergebnis::Drucken1Click);
    connect(ListeDrucken2, &QAction::triggered, this, &TSuchergebnis::ListeDrucken2Click);
    connect(AllesMarkieren1, &QAction::triggered, this, &TSuchergebnis::AllesMarkieren1Click);

    connect(DuplikateMarkieren1, &QAction::triggered, this, &TSuchergebnis::DuplikateMarkieren1Click);
    connect(Markierungsmaske1, &QAction::triggered, this, &TSuchergebnis::Markierungsmaske1Click);
    connect(DateienLschen1, &QAction::triggered, this, &TSuchergebnis::DateienLschen1Click);
    connect(DurchVerknuepfungErsetzen1, &QAction::triggered, this, &TSuchergebnis::DurchVerknuepfungErsetzen1Click);
    // itemSelectionChanged fires on keyboard and mouse selection changes alike, so ListBox1Click
    // sees every one.
    connect(ListBox1, &QListWidget::itemSelectionChanged, this, &TSuchergebnis::ListBox1Click);
    connect(ListBox1, &QAbstractItemView::doubleClicked, this, &TSuchergebnis::ListBox1DblClick);

    connect(ListBox1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        const int row = ListBox1->indexAt(at).row();
        // menuLine() reads m_menuRow, so the entries act on the line that was clicked, not on
        // whichever line has focus.
        m_menuRow = row >= 0 ? row : ListBox1->currentRow();
        // The position comes in viewport coordinates and is mapped from the viewport to the
        // screen.
        PopupMenu1->popup(ListBox1->viewport()->mapToGlobal(at));
    });
    // The formatted view has no rows, so no line is recorded for its menu.
    connect(RichEdit1, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &at) { PopupMenu2->popup(RichEdit1->viewport()->mapToGlobal(at)); });
}

} // namespace kw::ui
