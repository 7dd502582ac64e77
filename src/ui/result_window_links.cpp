// Marked duplicates replaced by links to the file that stays in their block: the choice,
// the run, and the log of what was replaced. The lines stay, as their paths do.
#include "ui/result_window.h"

#include "fs/links.h"
#include "fs/path_text.h"
#include "results/link_run.h"
#include "results/save_naming.h"
#include "search/texts.h"
#include "ui/action_progress.h"
#include "ui/link_dialog.h"
#include "ui/locale_texts.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>

#include <algorithm>

namespace kw::ui
{

// Marks become a plan of link requests; an empty plan ends with the error text for what was left
// alone. A cancelled link dialog ends the method before any file is touched or any log is named.
// Otherwise older leftovers are resolved, the requests run one by one under a progress window, and
// the outcomes are split into replaced and failed. The marks and the log are then updated from
// them.
void TSuchergebnis::DurchVerknuepfungErsetzen1Click()
{
    // Does nothing while the action is disabled.
    if (!DurchVerknuepfungErsetzen1->isEnabled())
        return;
    results::Marks current = marks();
    const results::LinkPlan plan = results::linkRequests(m_lines, current, fs::currentFolder());
    // No file qualifies, so the error text is built from no failures and only the lines left
    // alone.
    if (plan.requests.empty()) {
        showMessage(this, MessageKind::Error, qs(results::notReplacedText({}, plan.leftAlone)));
        return;
    }
    LinkChoiceFacts facts;
    facts.files = plan.requests.size();
    const results::LinkPreview preview = results::previewLinks(plan, m_records.get());
    facts.freedBytes = preview.freedBytes;
    facts.otherMetadata = preview.otherMetadata;
    facts.note = actionNote(current);
    // One request on such a file system is enough to set the flag for the dialog.
    facts.mayShareBlocks = std::any_of(plan.requests.begin(), plan.requests.end(),
        [](const results::LinkRequest &request) { return fs::mayShareBlocks(request.path); });
    // No kind means the dialog was dismissed.
    const std::optional<results::LinkKind> kind = askLinkKind(this, facts);
    if (!kind)
        return;

    // What an earlier run that was stopped left in these folders is resolved first.
    const std::string leftovers = results::leftoversText(results::resolveLeftovers(plan));
    // Sized for every request, but only the first ended.done entries are ever filled and read.
    std::vector<results::LinkOutcome> outcomes(plan.requests.size());
    ActionProgress progress(
        this, QString::fromUtf8("Durch Verknüpfung ersetzen"),
        [](std::size_t done, std::size_t count) {
            return QString::fromUtf8("%1 von %2 Dateien durch Verknüpfungen ersetzt").arg(done).arg(count);
        },
        plan.requests.size());
    // The stop flag lets a cancel end the run between two files.
    const ActionProgress::Ended ended = progress.run([&](std::size_t i, const std::atomic<bool> *stop) {
        outcomes[i] = results::linkOne(plan.requests[i], m_records.get(), *kind, false, stop);
    });
    std::vector<results::LinkOutcome> replaced;
    std::vector<results::LinkOutcome> failed;
    // Entries past ended.done count as neither replaced nor failed. With 10 requests and a cancel
    // after 4, only those 4 are split, and cut below records 4 of 10.
    for (std::size_t i = 0; i < ended.done; ++i)
        (outcomes[i].error ? failed : replaced).push_back(std::move(outcomes[i]));
    // Only newly made hard links changed a name in a folder; an outcome that was already one needs
    // no folder sync.
    std::vector<std::string> renamed;
    for (const results::LinkOutcome &outcome : replaced)
        if (*kind == results::LinkKind::HardLink && !outcome.alreadyOne)
            renamed.push_back(outcome.path);
    const std::error_code synced = fs::syncFoldersOf(renamed);

    // What was replaced is done with: its mark goes, and it frees nothing more.
    const std::string here = fs::currentFolder();
    // m_replaced keeps absolute paths until setLines clears it, so a relative line is joined with
    // the current folder before it is looked up.
    for (const results::LinkOutcome &outcome : replaced)
        m_replaced.insert(outcome.path);
    // Bounded by both sizes, since the marks and the lines are not required to have the same
    // length.
    for (std::size_t i = 0; i < m_lines.size() && i < current.size(); ++i) {
        const std::string &line = m_lines[i];
        if (current[i] && !line.empty() && m_replaced.count(fs::isAbsolutePath(line) ? line : fs::joinPath(here, line)))
            current[i] = false;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const std::string date = utf8(shortDateText(now.date()));
    results::prepareLinkLog(SaveDialog1, results::dateStamp(date));
    std::optional<results::RunCut> cut;
    if (progress.cancelled() && ended.done < plan.requests.size())
        cut = results::RunCut {ended.done, plan.requests.size()};
    setDocument(results::linkLog(replaced, *kind, date, utf8(longTimeText(now.time())), cut));
    // setMarks changes only the selection; ListBox1Click then recomputes the delete action and the
    // status line from the new marks.
    setMarks(current);
    ListBox1Click();
    // With nothing replaced, the window stays in the view it was in.
    if (!replaced.empty())
        showFormattedView();
    if (!leftovers.empty())
        showMessage(this, MessageKind::Information, qs(leftovers));
    if (!failed.empty() || !plan.leftAlone.empty())
        showMessage(this, MessageKind::Error, qs(results::notReplacedText(failed, plan.leftAlone)));
    if (ended.failure)
        showMessage(this, MessageKind::Error, qs(search::runFailedText(*ended.failure)));
    if (synced)
        showMessage(this, MessageKind::Error,
            QString::fromUtf8("Die ersetzten Namen ließen sich nicht auf den Datenträger schreiben: %1.\rNach einem "
                              "Stromausfall könnten Duplikate wieder für sich stehen.")
                .arg(qs(search::reasonText(synced))));
}

} // namespace kw::ui
