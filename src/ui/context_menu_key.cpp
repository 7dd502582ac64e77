#include "ui/context_menu_key.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QShortcut>
#include <QWidget>

namespace kw::ui
{

void addContextMenuKey(QWidget *window)
{
    auto *key = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        QWidget *target = QApplication::focusWidget();
        if (target == nullptr || target->window() != window)
            target = window;
        // Where the Menu key puts it: at the cursor of the focus widget, in a list its
        // current line.
        const QRect cursor = target->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const QPoint at = cursor.isValid() ? cursor.center() : target->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    });
}

} // namespace kw::ui
