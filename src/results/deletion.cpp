/*
 * Builds the texts around moving marked result lines to the trash, and brings the list in line
 * with what is gone afterwards. The list is blocks of non-empty lines separated by empty lines. A
 * mark belongs to the line of the same index, and a line past the end of the marks counts as
 * unmarked. deletionQuestion and actionNote only read the list before the run, and
 * reconcileAfterDeletion changes it afterwards. deletionLog, outcomeReason and notMovedText put
 * the run's results into words.
 */
#include "results/deletion.h"

#include "fs/path_text.h"
#include "search/texts.h"

namespace kw::results
{

DeletionQuestion deletionQuestion(const Lines &lines, const Marks &marks)
{
    DeletionQuestion question;
    bool inBlock = false;
    bool allMarked = true;
    // Ends the block being read. It counts as whole only when it held at least one line and every
    // one was marked, so leading or repeated empty lines count no block.
    const auto closeBlock = [&] {
        if (inBlock && allMarked)
            ++question.wholeBlocks;
        inBlock = false;
        allMarked = true;
    };
    // Example: lines a, b, "", c, d with marks 1, 1, 0, 1, 0 give three files and one whole block,
    // the first.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) {
            closeBlock();
            continue;
        }
        const bool marked = i < marks.size() && marks[i];
        question.files += marked ? 1 : 0;
        allMarked = allMarked && marked;
        inBlock = true;
    }
    // The last block has no empty line after it and is closed here.
    closeBlock();

    const std::string count = search::decimal(question.files);
    question.text = question.files == 1
        ? "Soll die markierte Datei in den Papierkorb verschoben werden?"
        : "Sollen die " + count + " markierten Dateien in den Papierkorb verschoben werden?";
    if (question.wholeBlocks > 0) {
        const std::string blocks = question.wholeBlocks == 1
            ? "In einer Gruppe sind alle Kopien markiert."
            : "In " + search::decimal(question.wholeBlocks) + " Gruppen sind alle Kopien markiert.";
        // The lines of the text are joined with carriage returns, as the question's text is built
        // throughout.
        question.text += "\r\rAchtung: " + blocks
            + "\rVon diesen Dateien bliebe danach keine Kopie mehr übrig, nur noch der Papierkorb.";
    }
    return question;
}

std::string actionNote(std::string_view searched, const Lines &lines, const Marks &marks, std::string_view startFolder)
{
    std::size_t outside = 0;
    std::size_t staying = 0;
    // The start folder gets a slash appended so that "/a" does not take in "/ab/x"; the root
    // already ends in one. An empty start folder counts no file as outside.
    const std::string inside = startFolder == "/" ? std::string("/") : std::string(startFolder) + "/";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty())
            continue;
        const bool marked = i < marks.size() && marks[i];
        staying += marked ? 0 : 1;
        outside += marked && !startFolder.empty() && !lines[i].starts_with(inside) ? 1 : 0;
    }
    std::string note(searched);
    // Appends a line with "\n" only after text already there, so an empty `searched` gives no
    // leading break.
    const auto line = [&](const std::string &text) { note += (note.empty() ? "" : "\n") + text; };
    if (outside == 1)
        line("Eine der markierten Dateien liegt außerhalb des Startordners " + std::string(startFolder) + ".");
    else if (outside > 1)
        line(search::decimal(outside) + " der markierten Dateien liegen außerhalb des Startordners "
            + std::string(startFolder) + ".");
    line(staying == 1 ? "1 Datei der Liste bleibt." : search::decimal(staying) + " Dateien der Liste bleiben.");
    return note;
}

std::vector<std::string> reconcileAfterDeletion(
    Lines &lines, Marks &marks, const std::function<bool(const std::string &)> &exists)
{
    // Marks shorter than the list are padded as unmarked, so marks[i] can be read for each line.
    marks.resize(lines.size(), false);
    std::vector<std::string> removed;
    std::size_t kept = 0;
    // Compacts in place in one pass, and kept lines move up in order. Example: a, b, c marked 0,
    // 1, 0 with b gone leaves a, c and returns b. Empty and unmarked lines are never passed to
    // `exists`.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (marks[i] && !lines[i].empty() && !exists(lines[i])) {
            removed.push_back(std::move(lines[i]));
            continue;
        }
        if (kept != i) {
            lines[kept] = std::move(lines[i]);
            marks[kept] = marks[i];
        }
        ++kept;
    }
    lines.resize(kept);
    marks.resize(kept);
    return removed;
}

FormattedDocument deletionLog(const std::vector<std::string> &removed, std::string_view date, std::string_view time,
    const std::optional<RunCut> &cut, const std::vector<std::string> &emptiedFolders)
{
    FormattedDocument document;
    DocumentBuilder builder(document);
    addHead(builder, "Gelöschte Datei-Duplikate" + cutText(cut), date, time);
    // Removed paths are shown with the platform's separators.
    for (const std::string &line : removed)
        builder.add(fs::nativeSeparators(line));
    if (!emptiedFolders.empty()) {
        addSubheading(builder, "Leer gebliebene Ordner");
        for (const std::string &folder : emptiedFolders)
            builder.add(fs::nativeSeparators(folder));
    }
    addFooter(builder);
    return document;
}

std::string outcomeReason(const TrashOutcome &outcome)
{
    std::string text = search::reasonText(outcome.error);
    // A failure of the copy that stays is named as such before its reason.
    if (outcome.keptFileFailed)
        text = "die verbleibende Kopie: " + text;
    if (outcome.strandedBecause)
        text += " (" + search::reasonText(outcome.strandedBecause) + ")";
    if (!outcome.strandedAt.empty())
        text += "; sie liegt jetzt im Papierkorb als '" + outcome.strandedAt + "'";
    return text;
}

std::string notMovedText(const std::vector<TrashOutcome> &failures)
{
    // Each failed file follows on its own carriage-return line with its path and reason.
    std::string text = failures.size() == 1 ? "Diese Datei konnte nicht in den Papierkorb verschoben werden:"
                                            : "Diese Dateien konnten nicht in den Papierkorb verschoben werden:";
    for (const TrashOutcome &failure : failures)
        text += "\r" + fs::nativeSeparators(failure.path) + " (" + outcomeReason(failure) + ")";
    return text;
}

} // namespace kw::results
