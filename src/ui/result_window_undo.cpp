// After a deletion run: its files back from the trash, and the folders it left empty to the
// trash too, while the window shows the run's list.
#include "ui/result_window.h"

#include "fs/path_text.h"
#include "results/last_deletion.h"
#include "results/save_naming.h"
#include "search/texts.h"
#include "ui/locale_texts.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

#include <QAction>
#include <QDateTime>

namespace kw::ui
{

// Takes the files of the last deletion run back out of the trash, rebuilds the list and the marks,
// and shows a log of what came back.
void TSuchergebnis::LetztesLoeschenRueckgaengig1Click()
{
    // The menu entry is disabled under the same condition; the guard also covers any other call.
    if (!m_lastDeletion || m_lastDeletion->moved.empty())
        return;
    // One outcome for each moved file; listAfterUndo merges these with the lines from before the
    // run into m_lines and the marks.
    const std::vector<results::RestoreOutcome> restored = results::restoreMoved(m_lastDeletion->moved, *m_trash);
    results::Marks current = marks();
    results::listAfterUndo(m_lastDeletion->linesBefore, restored, m_lines, current);
    m_lastDeletion.reset(); // done once: what stayed in the trash stays there
    const QDateTime now = QDateTime::currentDateTime();
    const std::string date = utf8(shortDateText(now.date()));
    setDocument(results::undoLog(restored, date, utf8(longTimeText(now.time()))));
    fillList(current);
    DateienLschen1->setEnabled(results::anyMarked(current));
    // Switches to the formatted view so the log just set is what the user sees.
    showFormattedView();
    if (const std::string failed = results::notRestoredText(restored); !failed.empty())
        showMessage(this, MessageKind::Error, qs(failed));
}

void TSuchergebnis::LeereOrdnerInDenPapierkorb1Click()
{
    // Only folders the last run left empty are taken; nothing happens once they have been handled.
    if (!m_lastDeletion || m_lastDeletion->emptiedFolders.empty())
        return;
    std::string moved;
    std::string failed;
    for (const std::string &folder : m_lastDeletion->emptiedFolders) {
        // A folder that fails is noted with its reason and the loop goes on, so one failure does
        // not stop the rest.
        if (const std::error_code error = results::trashEmptyFolder(folder, searchedTops(), *m_trash))
            failed += "\r" + fs::nativeSeparators(folder) + " (" + search::reasonText(error) + ")";
        else
            moved += "\r" + fs::nativeSeparators(folder);
    }
    // Called once after all folders; a failure here is reported together with the folders that
    // failed.
    if (const std::error_code error = m_trash->finishRun())
        failed += "\r(" + search::reasonText(error) + ": der Papierkorb ließ sich nicht auf den Datenträger schreiben)";
    // Cleared even after failures, so a second call does nothing and the menu entry is disabled
    // the next time it opens.
    m_lastDeletion->emptiedFolders.clear();
    if (!moved.empty())
        showMessage(this, MessageKind::Information, qs("Diese leeren Ordner sind im Papierkorb:" + moved));
    if (!failed.empty())
        showMessage(this, MessageKind::Error, qs("Diese Ordner blieben, wo sie sind:" + failed));
}

} // namespace kw::ui
