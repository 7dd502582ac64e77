#include "ui/window_geometry.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace kw::ui
{

shell::Rect outerRect(QWidget *window)
{
    window->winId();
    const QRect frame = window->frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

shell::Rect screenRect(const QWidget *window)
{
    const QScreen *screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen->geometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

void moveOuter(QWidget *window, shell::Point corner)
{
    window->move(corner.x, corner.y); // move() places the frame of a top-level window
}

namespace
{

// Whether the window manager has put its frame around the window: a frame that encloses
// the window. While a window manager reparents a window (a slow one takes seconds), Qt can
// report a frame of 1×1 pixels for a moment, whose margins would be taken for real ones.
bool framed(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return frame != inner && frame.contains(inner);
}

// Waits for the window's first showing, then for its frame, and places it once more; then
// watches a little longer that the window manager leaves it there.
class FramePlacer final : public QObject
{
public:
    FramePlacer(QWidget *window, std::function<shell::Point(const shell::Rect &)> corner)
        : QObject(window), m_window(window), m_corner(std::move(corner))
    {
        setObjectName(QStringLiteral("FramePlacer"));
        window->installEventFilter(this);
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, &FramePlacer::check);
        if (window->isVisible())
            m_poll.start();
    }
    void setCorner(std::function<shell::Point(const shell::Rect &)> corner) { m_corner = std::move(corner); }
    void setOnFrameKnown(std::function<void()> onFrameKnown) { m_onFrameKnown = std::move(onFrameKnown); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show && !m_poll.isActive())
            m_poll.start();
        return false;
    }

private:
    void place()
    {
        if (m_onFrameKnown && framed(m_window))
            m_onFrameKnown();
        m_wanted = m_corner(outerRect(m_window));
        moveOuter(m_window, m_wanted);
        m_window->setProperty("kwPlaced", true); // for tests: placed once after its showing
    }

    void check()
    {
        ++m_ticks;
        if (!m_placed) {
            // A platform without frames (offscreen, some Wayland shells) never shows one: after
            // three seconds the window is placed as it is, and a frame that comes later still
            // places it once more. A frame that does not enclose the window is one the window
            // manager is still making: placed as it is too, and looked at again.
            const bool frame = framed(m_window);
            const QRect outer = m_window->frameGeometry();
            const bool making = outer != m_window->geometry() && !frame;
            if (!frame && m_waitingLate) {
                if (m_ticks >= kLateTicks) {
                    m_poll.stop(); // none came: no frames here
                    deleteLater();
                } else if (m_ticks % 5 == 0 && m_window->windowHandle() != nullptr) {
                    // Qt learns of a frame made late only when the window is configured
                    // again: asking for the place it has brings word of the frame (a move
                    // of the widget to where it is would not reach the window system).
                    m_window->windowHandle()->setFramePosition(QPoint(m_wanted.x, m_wanted.y));
                }
                return;
            }
            if (!frame && m_ticks < (making ? 20 : 300))
                return;
            place();
            m_placed = frame;
            m_waitingLate = !frame;
            m_ticks = 0;
            m_poll.setInterval(m_waitingLate ? 100 : 10);
            return;
        }
        // Placed with its frame: for half a second the frame must stay where it was put, as a
        // slow window manager may still act on what it was told before.
        const QPoint at = m_window->frameGeometry().topLeft();
        if (at != QPoint(m_wanted.x, m_wanted.y) && m_moves < 3) {
            ++m_moves;
            moveOuter(m_window, m_wanted);
            m_ticks = 0;
        }
        if (m_ticks >= 50) {
            m_poll.stop();
            deleteLater();
        }
    }

    // How long a frame may still come after the window was placed without one, in ticks of
    // 100 ms: ten seconds more, for a window manager starved of the processor. (Where Qt
    // never hears of a frame made late, the window stays placed without it: off by the
    // frame's width, never sized by a frame that was not there.)
    static constexpr int kLateTicks = 100;

    QWidget *m_window;
    std::function<shell::Point(const shell::Rect &)> m_corner;
    std::function<void()> m_onFrameKnown;
    QTimer m_poll;
    int m_ticks = 0;
    bool m_placed = false; // placed with its frame known
    bool m_waitingLate = false; // placed without a frame, a late one still awaited
    shell::Point m_wanted;
    int m_moves = 0;
};

} // namespace

void placeOuter(
    QWidget *window, std::function<shell::Point(const shell::Rect &outer)> corner, std::function<void()> onFrameKnown)
{
    moveOuter(window, corner(outerRect(window)));
    if (auto *placer = window->findChild<FramePlacer *>(QStringLiteral("FramePlacer"), Qt::FindDirectChildrenOnly)) {
        placer->setCorner(std::move(corner));
        if (onFrameKnown)
            placer->setOnFrameKnown(std::move(onFrameKnown));
        return;
    }
    if (window->property("kwFrameKnown").toBool())
        return;
    window->setProperty("kwFrameKnown", true); // after this one, frames are known
    auto *placer = new FramePlacer(window, std::move(corner));
    placer->setOnFrameKnown(std::move(onFrameKnown));
}

} // namespace kw::ui
