/*
 * Shows a modal progress window while a function runs once per index from 0 to count minus one,
 * through runOffTheWindowThread. The worker raises the atomic m_done after each index, and a 100
 * ms timer on the window thread redraws the line from it. Cancel, Escape and the close button all
 * go through the cancel button, which sets the atomic m_cancel. The loop checks that flag before
 * each index and also hands it to work. run returns how many indices finished, and the exception
 * that ended the run, if one did.
 */
#include "ui/action_progress.h"

#include "ui/off_thread.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace kw::ui
{

ActionProgress::ActionProgress(
    QWidget *parent, const QString &caption, std::function<QString(std::size_t, std::size_t)> text, std::size_t count)
    : QDialog(parent), m_text(std::move(text)), m_count(count)
{
    setObjectName(QStringLiteral("ActionProgress"));
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    line = new QLabel(this);
    line->setMinimumWidth(320);
    cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    layout->addWidget(line);
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, [this] {
        m_cancel.store(true);
        cancel->setEnabled(false); // what has begun is finished first
    });
    showProgress();
}

void ActionProgress::showProgress()
{
    line->setText(m_text(m_done.load(), m_count));
}

ActionProgress::Ended ActionProgress::run(const std::function<void(std::size_t, const std::atomic<bool> *)> &work)
{
    std::exception_ptr failure;
    const auto body = [&] {
        // Nothing may leave the thread: the run stops, and what was done is reported.
        try {
            // The flag is checked before each index, so a cancel lets the index in progress finish
            // first. With count 0 the loop never runs and done stays 0.
            for (std::size_t i = 0; i < m_count && !m_cancel.load(); ++i) {
                work(i, &m_cancel);
                // Counted only after work returns, so an index that threw is not included in done.
                m_done.fetch_add(1);
            }
        } catch (...) {
            failure = std::current_exception();
        }
    };
    // Modal: the other windows paint but take no input while files are on their way.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents); // shown before it starts
    QTimer refresh;
    refresh.setInterval(100);
    connect(&refresh, &QTimer::timeout, this, &ActionProgress::showProgress);
    refresh.start();
    runOffTheWindowThread(body);
    refresh.stop();
    showProgress();
    hide();
    Ended ended;
    ended.done = m_done.load();
    if (failure)
        ended.failure = search::SearchFailure::of(failure);
    return ended;
}

void ActionProgress::reject()
{
    // Goes through the button, so the flag is set and the button disabled. QDialog::reject is not
    // called, so the window stays until run hides it.
    cancel->click();
}

void ActionProgress::closeEvent(QCloseEvent *event)
{
    // Ignored, so the window is not closed here; run hides it when the loop ends.
    event->ignore();
    cancel->click();
}

} // namespace kw::ui
