/*
 * Lays out each result line as four columns: mark, path, size and modified. detailsColumns
 * computes them from a line rectangle and the font, so the delegate painting the rows and the
 * header painting the titles use the same arithmetic and line up. The delegate lets the style draw
 * background and selection with the text removed, then draws its own texts. Size and date come
 * from each item's kSizeRole and kModifiedRole data. The header maps the list viewport's origin
 * into its own coordinates before computing the columns.
 */
#include "ui/details_view.h"

#include <QApplication>
#include <QListWidget>
#include <QPainter>

namespace kw::ui
{

DetailsColumns detailsColumns(const QRect &line, const QFontMetrics &metrics)
{
    const int gap = metrics.horizontalAdvance(QLatin1Char(' ')) * 2;
    const int mark = metrics.height();
    const int size = metrics.horizontalAdvance(QStringLiteral("999,9 MiB")) + gap;
    const int modified = metrics.horizontalAdvance(QStringLiteral("88.88.8888 88:88")) + gap;
    // The path keeps at least a third of the line; on a narrow window the columns give way.
    const int room = std::max(line.width() - mark - size - modified, line.width() / 3);
    DetailsColumns columns;
    columns.mark = QRect(line.left(), line.top(), mark, line.height());
    columns.path = QRect(columns.mark.right() + 1, line.top(), room, line.height());
    columns.size = QRect(columns.path.right() + 1, line.top(), size, line.height());
    columns.modified = QRect(columns.size.right() + 1, line.top(), modified, line.height());
    return columns;
}

void DetailsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QString path = item.text;
    // Cleared so the style paints no path of its own under the columns; the path is drawn below
    // instead.
    item.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget); // background and selection
    if (path.isEmpty())
        return; // a separator between two blocks
    const DetailsColumns columns = detailsColumns(option.rect, option.fontMetrics);
    // Selection is what the list shows as marked; it picks the highlighted text colour and the
    // check mark.
    const bool marked = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->setPen(option.palette.color(option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive,
        marked ? QPalette::HighlightedText : QPalette::Text));
    if (marked)
        painter->drawText(columns.mark, Qt::AlignCenter, QString(QChar(0x2713))); // ✓
    const int pad = option.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    // Elided in the middle, so both the start of the path and the file name at its end stay
    // visible.
    painter->drawText(columns.path.adjusted(0, 0, -pad, 0), Qt::AlignLeft | Qt::AlignVCenter,
        option.fontMetrics.elidedText(path, Qt::ElideMiddle, columns.path.width() - pad));
    painter->drawText(
        columns.size.adjusted(0, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter, index.data(kSizeRole).toString());
    painter->drawText(columns.modified.adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
        index.data(kModifiedRole).toString());
    painter->restore();
}

DetailsHeader::DetailsHeader(QListWidget *list, QWidget *parent) : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("DetailsHeader"));
}

QSize DetailsHeader::sizeHint() const
{
    // One text line plus 6 pixels. Width 0 leaves the width to the layout.
    return {0, fontMetrics().height() + 6};
}

void DetailsHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    painter.setPen(palette().color(QPalette::ButtonText));
    // The list's lines begin where its viewport does (a sibling's: through the screen).
    const QPoint origin = mapFromGlobal(m_list->viewport()->mapToGlobal(QPoint(0, 0)));
    // Same width as the viewport, so the scroll bar's width is left out just as it is for the
    // rows.
    const DetailsColumns columns
        = detailsColumns(QRect(origin.x(), 0, m_list->viewport()->width(), height()), fontMetrics());
    const int pad = fontMetrics().horizontalAdvance(QLatin1Char(' '));
    painter.drawText(columns.path, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Pfad"));
    painter.drawText(
        columns.size.adjusted(0, 0, -pad, 0), Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8("Größe"));
    painter.drawText(
        columns.modified.adjusted(pad, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromUtf8("Geändert"));
}

} // namespace kw::ui
