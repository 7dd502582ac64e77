// Shift+F10, the other key for a context menu: laptops often have no Menu key, and some
// commands are in the context menus only.
#pragma once

class QWidget;

namespace kw::ui
{

// While `window` is active, Shift+F10 opens the context menu of the widget with the keyboard
// focus, at its current line, as the Menu key does.
void addContextMenuKey(QWidget *window);

} // namespace kw::ui
