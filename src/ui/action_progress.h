// A long run over marked files (to the trash, replaced by links) off the window thread: a
// small window says how far it is and can stop it between two files; the other windows go
// on painting but take no input meanwhile.
#pragma once

#include "search/search_failure.h"

#include <QDialog>

#include <atomic>
#include <cstddef>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace kw::ui
{

class ActionProgress : public QDialog
{
    Q_OBJECT
public:
    // `text` makes the line from the files done and their count:
    // "12 von 17404 Dateien in den Papierkorb".
    ActionProgress(QWidget *parent, const QString &caption,
        std::function<QString(std::size_t done, std::size_t count)> text, std::size_t count);

    // How a run ended: the indices below `done` were worked on; `failure` holds why the
    // run broke off where something failed that should not (memory …).
    struct Ended {
        std::size_t done = 0;
        std::optional<search::SearchFailure> failure;
    };
    // Runs `work` for each index in turn on a thread of its own (here, where none can be
    // had), until all are done, the user cancels or `work` throws; `stop` is set once the
    // user cancels, for work that takes long on one index.
    Ended run(const std::function<void(std::size_t index, const std::atomic<bool> *stop)> &work);

    void showProgress(); // the line as it stands now
    bool cancelled() const { return m_cancel.load(); }

    QLabel *line;
    QPushButton *cancel;

protected:
    void reject() override; // Escape and the close button cancel too
    void closeEvent(QCloseEvent *event) override;

private:
    std::function<QString(std::size_t, std::size_t)> m_text;
    std::size_t m_count;
    std::atomic<std::size_t> m_done {0};
    std::atomic<bool> m_cancel {false};
};

} // namespace kw::ui
