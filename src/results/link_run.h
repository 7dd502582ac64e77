// Replacing duplicates by links to the copy that stays, for the result window and the
// command line alike: the duplicate and the kept file are found again and checked as for
// the trash, and a file the user did not mark is never changed.
#pragma once

#include "fs/links.h"
#include "results/formatted_document.h"
#include "results/marking.h"
#include "search/records.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kw::results
{

enum class LinkKind {
    SharedBlocks, // the kernel shares the kept file's blocks with the duplicate (reflink)
    HardLink, // the duplicate's path becomes another name of the kept file
};

struct LinkRequest {
    std::string path; // the duplicate, absolute
    std::string keptPath; // the file it is to share with, absolute
};

struct LinkPlan {
    std::vector<LinkRequest> requests;
    std::vector<std::string> leftAlone; // the first file of each block that keeps no file
    std::vector<std::string> folders; // folder lines ("…/"): a folder is not replaced by a link
};

// For the marked lines of a list, top to bottom: each is linked to the first unmarked
// file of its block; a block whose every line is marked is left alone.
LinkPlan linkRequests(const Lines &lines, const Marks &marks, std::string_view currentFolder);

struct LinkOutcome {
    std::string path;
    std::string keptPath;
    std::error_code error; // empty: replaced (or, in a dry run, would be)
    bool keptFileFailed = false; // the error is the kept file's, not the duplicate's
    bool alreadyOne = false; // nothing to do: the two already share their blocks, or are one file
    bool nothingToShare = false; // the duplicate holds no blocks of its own (empty, or kept inline)
    bool writersUnknown = false; // whether another program writes the file could not be asked
    std::uint64_t freed = 0; // bytes no longer taken twice
    std::string leftBehind; // a further name a failed step could not remove
};

// Checks both files as for the trash (found again without links below the searched
// folder, unchanged since the search, regular files, not one entry), then replaces the
// duplicate; `dryRun` checks only. Hard links also need one volume, the same owner, group,
// permissions and attributes, no other program writing the duplicate, and equal bytes,
// compared once more after the names were exchanged; for shared blocks the kernel compares.
// `stop` is looked at between blocks of one file too.
LinkOutcome linkOne(const LinkRequest &request, const search::SearchRecords *records, LinkKind kind, bool dryRun,
    const std::atomic<bool> *stop = nullptr);

// Why a file was not replaced, with whose reason it is.
std::string linkFailureReason(const LinkOutcome &outcome);

// What the link dialog says before a run, as far as can be told beforehand.
struct LinkPreview {
    std::uint64_t freedBytes = 0; // the size of each duplicate not already the kept file, without further names
    std::size_t otherMetadata = 0; // duplicates a hard link leaves out: another owner, group, permissions …
};
LinkPreview previewLinks(const LinkPlan &plan, const search::SearchRecords *records);

// Resolves what stopped runs left in the folders of the planned duplicates (names of ours
// whose process is gone), before a run starts.
std::vector<fs::LeftoverLink> resolveLeftovers(const LinkPlan &plan);
// One line for each leftover put back or left where it is; removed ones need no word.
std::string leftoversText(const std::vector<fs::LeftoverLink> &leftovers);

// The log after a run: "Ersetzte Datei-Duplikate" (and how far a cancelled run got), the date
// line, an empty paragraph, each replaced path with the kind of link, then under their own
// headings the files that were one with the kept file already and those with nothing to
// share, and the footer.
FormattedDocument linkLog(const std::vector<LinkOutcome> &replaced, LinkKind kind, std::string_view date,
    std::string_view time, const std::optional<RunCut> &cut = {});

// The message after a run in which some files were not replaced, or blocks left alone:
// each with its reason.
std::string notReplacedText(const std::vector<LinkOutcome> &failures, const std::vector<std::string> &leftAlone);

} // namespace kw::results
