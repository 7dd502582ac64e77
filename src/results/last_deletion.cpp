/*
 * Undoes the last deletion run and deals with the folders it left empty. restoreMoved asks the
 * trash to put each moved file back and records one outcome per file. listAfterUndo, undoLog and
 * notRestoredText read those outcomes to rebuild the result list, write the log and word the
 * failures, so restoreMoved has to run before them. foldersLeftEmpty picks the folders of removed
 * files that are now empty, leaving out the searched tops. trashEmptyFolder moves one such folder
 * and checks it again once it is in the trash.
 */
#include "results/last_deletion.h"

#include "fs/entry.h"
#include "fs/failure.h"
#include "fs/path_facts.h"
#include "fs/path_text.h"
#include "search/texts.h"

#include <algorithm>
#include <map>
#include <set>

namespace kw::results
{
namespace
{

// Folder and tops are compared in the form fs::entryForm gives, so two spellings with the same
// entry form count as one; an empty tops list never matches.
bool isTop(const std::string &folder, const std::vector<std::string> &tops)
{
    return std::any_of(
        tops.begin(), tops.end(), [&](const std::string &top) { return fs::entryForm(top) == fs::entryForm(folder); });
}

} // namespace

std::vector<RestoreOutcome> restoreMoved(const std::vector<fs::TrashedFile> &moved, fs::Trash &trash)
{
    std::vector<RestoreOutcome> outcomes;
    outcomes.reserve(moved.size());
    // Every file gets an outcome, failed ones included, in the order of moved; the callers filter
    // on the error themselves.
    for (const fs::TrashedFile &file : moved)
        outcomes.push_back({file.from, trash.restore(file)});
    return outcomes;
}

void listAfterUndo(const Lines &before, const std::vector<RestoreOutcome> &restored, Lines &now, Marks &marks)
{
    // Only paths restored without error count as back, so a file whose restore failed stays out of
    // the list.
    std::set<std::string> back;
    for (const RestoreOutcome &outcome : restored)
        if (!outcome.error)
            back.insert(outcome.path);
    std::map<std::string, bool> marked; // what stands now keeps its mark
    // A multiset, so a path that stands twice in now is matched against before once per
    // occurrence; empty separator lines are counted the same way.
    std::multiset<std::string> standing;
    for (std::size_t i = 0; i < now.size(); ++i) {
        standing.insert(now[i]);
        // Empty lines get no entry in marked; where a path stands twice, the mark of its last
        // occurrence wins.
        if (!now[i].empty())
            marked[now[i]] = i < marks.size() && marks[i];
    }
    Lines lines;
    Marks newMarks;
    for (const std::string &line : before) {
        const auto there = standing.find(line);
        const bool cameBack = back.count(line) != 0;
        // A line of before that neither still stands nor came back is dropped, such as a file
        // whose restore failed.
        if (there == standing.end() && !cameBack)
            continue;
        if (there != standing.end())
            standing.erase(there);
        lines.push_back(line);
        // A restored line is unmarked even if it also stood in now. E.g. marked a, removed and
        // restored b: a keeps its mark and b comes back unmarked.
        newMarks.push_back(!cameBack && !line.empty() && marked[line]);
    }
    // Lines and marks are replaced together, so both have the same length afterwards.
    now = std::move(lines);
    marks = std::move(newMarks);
}

FormattedDocument undoLog(const std::vector<RestoreOutcome> &restored, std::string_view date, std::string_view time)
{
    FormattedDocument document;
    DocumentBuilder builder(document);
    addHead(builder, "Aus dem Papierkorb zurückgelegt", date, time);
    for (const RestoreOutcome &outcome : restored)
        if (!outcome.error)
            builder.add(fs::nativeSeparators(outcome.path));
    addFooter(builder);
    return document;
}

std::string notRestoredText(const std::vector<RestoreOutcome> &restored)
{
    std::string text;
    std::size_t failed = 0;
    for (const RestoreOutcome &outcome : restored) {
        if (!outcome.error)
            continue;
        ++failed;
        // A path taken again meanwhile gets its own wording; every other error is worded by
        // search::reasonText.
        const std::string reason = outcome.error == std::errc::file_exists
            ? "an ihrem Platz steht inzwischen eine andere Datei"
            : search::reasonText(outcome.error);
        // Each failure starts with a carriage return, which parts it from the heading and from the
        // one before.
        text += "\r" + fs::nativeSeparators(outcome.path) + " (" + reason + ")";
    }
    if (failed == 0)
        return {};
    return (failed == 1 ? "Diese Datei bleibt im Papierkorb:" : "Diese Dateien bleiben im Papierkorb:") + text;
}

std::vector<std::string> foldersLeftEmpty(const std::vector<std::string> &removed, const std::vector<std::string> &tops)
{
    std::vector<std::string> folders;
    for (const std::string &path : removed) {
        // A folder met before is skipped by a linear search, so the result keeps first-seen order.
        const std::string folder = folderOfLine(path);
        if (folder.empty() || std::find(folders.begin(), folders.end(), folder) != folders.end() || isTop(folder, tops))
            continue;
        // A folder whose emptiness cannot be told counts as not empty and is left out.
        if (fs::folderIsEmpty(folder).value_or(false))
            folders.push_back(folder);
    }
    return folders;
}

std::error_code trashEmptyFolder(const std::string &path, const std::vector<std::string> &tops, fs::Trash &trash)
{
    // The searched folders are refused before the file system is looked at.
    if (isTop(path, tops))
        return fs::Failure::SearchedFolder;
    const fs::EntryResult found = fs::findEntry(path);
    if (found.error)
        return found.error;
    // The entry as found is checked, so a link to a folder fails here with not_a_directory.
    if (found.entry.status.kind != fs::FileKind::Folder)
        return std::make_error_code(std::errc::not_a_directory);
    if (!fs::folderIsEmpty(path).value_or(false))
        return std::make_error_code(std::errc::directory_not_empty);
    if (const std::error_code error = trash.moveToTrash(found.entry))
        return error;
    // Something written into it in the moment between the look and the move goes back with it.
    if (!fs::folderIsEmpty(trash.lastPlace()).value_or(false)) {
        // If the folder cannot be put back it stays in the trash, and that is reported as
        // StrandedInTrash instead of directory_not_empty.
        if (const std::error_code notBack = trash.putBack())
            return fs::Failure::StrandedInTrash;
        return std::make_error_code(std::errc::directory_not_empty);
    }
    return {};
}

} // namespace kw::results
