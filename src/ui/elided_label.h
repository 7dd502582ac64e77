// A one-line label whose text, where it is wider than the label, ends in "…": the whole text
// is its tooltip. Unlike a QLabel, its text never makes its window wider or taller.
#pragma once

#include <QLabel>

namespace kw::ui
{

class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void elide();
    QString m_full;
};

} // namespace kw::ui
