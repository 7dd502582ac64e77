/*
 * Turns the trash plan into a link plan and carries it out, reporting each file on the progress
 * line. planLinks reuses planTrash's choice of which file stays. It sets folder lines apart, since
 * a folder is never replaced by a link, and points every other file at the first kept copy of its
 * block. carryOutLinks reports the untouched groups and folders first. Outside a dry run it then
 * clears what stopped runs left behind, links each request in turn, and finally syncs the folders
 * of the replaced hard-link names. Its totals say whether everything planned went through and how
 * many bytes were freed.
 */
#include "app/kowacht/link_mode.h"

#include "app/kowacht/trash_mode.h"
#include "results/folder_trash.h"
#include "search/texts.h"

namespace kw::app
{
namespace
{

// What stopped runs left behind and could not be cleared away silently.
void sayLeftovers(const std::vector<fs::LeftoverLink> &leftovers, ProgressLine &progress)
{
    // Each leftover gets exactly one message by its fate; only a leftover that stayed adds its
    // error reason, and only when one is set.
    for (const fs::LeftoverLink &leftover : leftovers) {
        const std::string shown = escapedForMessage(leftover.path);
        switch (leftover.fate) {
        case fs::LeftoverLink::Fate::Removed:
            progress.message("kowacht: Rest eines abgebrochenen Laufs entfernt: " + shown);
            break;
        case fs::LeftoverLink::Fate::PutBack:
            progress.message("kowacht: alter Inhalt aus einem abgebrochenen Lauf zurückgelegt: " + shown);
            break;
        case fs::LeftoverLink::Fate::Left:
            progress.message("kowacht: Rest eines abgebrochenen Laufs blieb liegen: " + shown
                + (leftover.error ? " (" + search::reasonText(leftover.error) + ")" : std::string()));
            break;
        }
    }
}

} // namespace

results::LinkPlan planLinks(const search::ResultList &lines, const std::vector<std::string> &keepIn, KeepRule rule,
    const search::SearchRecords *records)
{
    // planTrash decides what stays and what goes; this function only reshapes its result, so both
    // modes choose the kept file by the same rule.
    TrashPlan chosen = planTrash(lines, keepIn, rule, records);
    results::LinkPlan plan;
    plan.leftAlone = std::move(chosen.leftAlone);
    for (results::TrashRequest &request : chosen.requests) {
        if (results::isFolderLine(request.path))
            plan.folders.push_back(std::move(request.path));
        else
            plan.requests.push_back({std::move(request.path), request.keptCopies.front()});
    }
    return plan;
}

LinkTotals carryOutLinks(const results::LinkPlan &plan, const search::SearchRecords *records, results::LinkKind kind,
    bool dryRun, ProgressLine &progress)
{
    for (const std::string &first : plan.leftAlone)
        progress.message("kowacht: keine Datei der Gruppe von '" + escapedForMessage(first)
            + "' liegt in einem --keep-in-Ordner; die Gruppe bleibt, wie sie ist");
    for (const std::string &folder : plan.folders)
        progress.message("kowacht: nicht ersetzt: " + escapedForMessage(folder)
            + " (ein Ordner wird nicht durch eine Verknüpfung ersetzt, nur mit --trash in den Papierkorb verschoben)");
    // Leftovers are cleared only when files are really changed; a dry run leaves the disk exactly
    // as it finds it.
    if (!dryRun)
        sayLeftovers(results::resolveLeftovers(plan), progress);
    const bool blocks = kind == results::LinkKind::SharedBlocks;
    LinkTotals totals;
    // A folder in the plan can never be replaced here, so a plan with folders can never count as
    // complete.
    totals.everything = plan.folders.empty();
    std::size_t writersUnknown = 0;
    std::vector<std::string> replaced;
    for (const results::LinkRequest &request : plan.requests) {
        const std::string shown = escapedForMessage(request.path);
        const results::LinkOutcome outcome = results::linkOne(request, records, kind, dryRun);
        // A failed file clears the overall success but does not stop the loop; the remaining
        // requests are still tried.
        if (outcome.error) {
            totals.everything = false;
            progress.message("kowacht: nicht ersetzt: " + shown + " (" + results::linkFailureReason(outcome) + ")");
            continue;
        }
        totals.freed += outcome.freed;
        writersUnknown += outcome.writersUnknown ? 1 : 0;
        // Only hard links that actually changed a name are gathered, because the later sync is
        // about writing the replaced names to disk.
        if (!dryRun && kind == results::LinkKind::HardLink && !outcome.alreadyOne)
            replaced.push_back(request.path);
        if (outcome.nothingToShare)
            progress.message("kowacht: nichts zu teilen: " + shown);
        else if (outcome.alreadyOne)
            progress.message("kowacht: schon eins mit '" + escapedForMessage(request.keptPath) + "': " + shown);
        else if (dryRun)
            progress.message(
                std::string(blocks ? "kowacht: würde Blöcke teilen: " : "kowacht: würde hart verknüpfen: ") + shown);
        else
            progress.message(std::string(blocks ? "kowacht: Blöcke geteilt: " : "kowacht: hart verknüpft: ") + shown);
    }
    // If the sync fails the run no longer counts as complete: the new names may not survive a
    // power loss.
    if (const std::error_code error = fs::syncFoldersOf(replaced)) {
        totals.everything = false;
        progress.message("kowacht: die ersetzten Namen ließen sich nicht auf den Datenträger schreiben: "
            + search::reasonText(error) + "; nach einem Stromausfall könnten Duplikate wieder für sich stehen");
    }
    // Files whose writers could not be checked are summed into one hint at the end instead of one
    // line per file.
    if (writersUnknown > 0)
        progress.message("kowacht: Hinweis: ob ein anderes Programm eine Datei gerade schreibt, ließ sich bei "
            + search::decimal(writersUnknown) + (writersUnknown == 1 ? " Datei" : " Dateien")
            + " nicht erfragen (dieses Dateisystem oder diese Rechte geben es nicht her)");
    return totals;
}

} // namespace kw::app
