// The details view of the result list: the same list, its lines drawn with the mark, the
// file's size and its modification date in columns, so that "keep the newest" and the copy
// that stays can be seen. Marking, keys and menus are the list's own.
#pragma once

#include <QStyledItemDelegate>
#include <QWidget>

class QListWidget;

namespace kw::ui
{

// What a line shows beside its path, kept on the list's items.
inline constexpr int kSizeRole = Qt::UserRole + 1; // "1,2 MiB"
inline constexpr int kModifiedRole = Qt::UserRole + 2; // "08.12.26 14:05"

// Where the columns lie in a line `width` pixels wide.
struct DetailsColumns {
    QRect mark;
    QRect path;
    QRect size;
    QRect modified;
};
DetailsColumns detailsColumns(const QRect &line, const QFontMetrics &metrics);

class DetailsDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The titles above the columns, lined up with the list's lines.
class DetailsHeader final : public QWidget
{
    Q_OBJECT
public:
    explicit DetailsHeader(QListWidget *list, QWidget *parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QListWidget *m_list;
};

} // namespace kw::ui
