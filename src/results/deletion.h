// A deletion run over the result list: which files to move to the trash, what the user is
// asked first, and how the list is reconciled with what is really gone afterwards.
#pragma once

#include "results/formatted_document.h"
#include "results/marking.h"
#include "results/trash_run.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::results
{

// What the confirmation says: how many files go, and in how many blocks every copy is marked.
struct DeletionQuestion {
    std::size_t files = 0;
    std::size_t wholeBlocks = 0; // blocks of which no line stays unmarked
    std::string text; // German, lines separated by carriage returns
};
DeletionQuestion deletionQuestion(const Lines &lines, const Marks &marks);

// The note under the deletion question and in the link dialog, lines separated by "\n": the
// folders searched where more than the start folder (`searched`, as the window shows it), how
// many marked files lie outside the start folder (a folder marked long ago is searched too),
// and how many files of the list stay.
std::string actionNote(std::string_view searched, const Lines &lines, const Marks &marks, std::string_view startFolder);

// Walks the list from the top: a marked, non-empty line that no longer names an existing
// file is removed (and its mark with it). Returns the removed lines in list order; lines
// whose files still exist keep their place and their mark.
std::vector<std::string> reconcileAfterDeletion(
    Lines &lines, Marks &marks, const std::function<bool(const std::string &)> &exists);

// The deletion log: "Gelöschte Datei-Duplikate" (and how far a cancelled run got), the date
// line, an empty paragraph, the removed lines, the folders the run left empty, and the footer.
FormattedDocument deletionLog(const std::vector<std::string> &removed, std::string_view date, std::string_view time,
    const std::optional<RunCut> &cut = {}, const std::vector<std::string> &emptiedFolders = {});

// Why a file was not moved, and where it lies when it could not be put back.
std::string outcomeReason(const TrashOutcome &outcome);

// The message after a run in which some files could not be moved: each with its reason.
std::string notMovedText(const std::vector<TrashOutcome> &failures);

} // namespace kw::results
