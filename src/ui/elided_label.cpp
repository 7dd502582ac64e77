#include "ui/elided_label.h"

#include <QResizeEvent>

namespace kw::ui
{

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const
{
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    // As wide as the text would like, but the layout may give less (Ignored): never a reason
    // for the window to grow.
    return {fontMetrics().horizontalAdvance(m_full.left(80)) + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide()
{
    const int room = std::max(0, contentsRect().width() - 2 * margin());
    // Only the first line: a line break would make the label two lines high.
    const QString line = m_full.section(QLatin1Char('\n'), 0, 0);
    QLabel::setText(fontMetrics().elidedText(line, Qt::ElideRight, room));
}

} // namespace kw::ui
