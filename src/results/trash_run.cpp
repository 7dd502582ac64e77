/*
 * Turns the marked lines of the result list into trash requests and moves each file to the trash
 * with checks on both sides of the move. trashRequests gives each marked line its block's unmarked
 * lines as kept copies. checkBeforeTrash finds the file again, compares it with the search's
 * records and looks for a kept copy with the same bytes. trashOne moves the file, then reads that
 * kept copy again and puts the file back when the copy no longer reads as before. TrashRun drives
 * trashOne in rising index order and prepares trash records a batch at a time; finish ends the
 * run.
 */
#include "results/trash_run.h"

#include "fs/failure.h"
#include "fs/path_text.h"
#include "results/folder_trash.h"
#include "results/found_again.h"
#include "search/result_list.h"

#include <algorithm>

namespace kw::results
{
namespace
{

// Why the copy kept is not there as it was when the file went; empty where it is.
std::error_code keptCopyAfterMove(const CheckedFile &checked, const search::SearchRecords *records)
{
    // keptCopy and keptStart were set by keptCopyHolds before the move. A missing copy becomes
    // KeptCopyGone rather than the plain errno, so that trashOne can try it once more after
    // putting the file back.
    const fs::EntryResult copy = findAgain(checked.keptCopy, records);
    if (copy.error == std::errc::no_such_file_or_directory)
        return fs::Failure::KeptCopyGone;
    if (copy.error)
        return copy.error;
    if (!copy.entry.isRegularFile())
        return fs::Failure::NotARegularFile;
    // Only the first block is read again, not the whole file.
    std::string start;
    if (const std::error_code error = readFirstBlock(copy.entry, start))
        return error;
    return start == checked.keptStart ? std::error_code {} : std::error_code(fs::Failure::KeptCopyDiffers);
}

// Whether a reason after the move names the copy in its own words already.
bool saysKeptCopy(std::error_code reason)
{
    // These reasons already speak of the kept copy, so trashOne sets keptFileFailed only for the
    // others, such as a read error.
    return reason == fs::Failure::KeptCopyGone || reason == fs::Failure::KeptCopyDiffers
        || reason == fs::Failure::SameFileUnderOtherName;
}

// Whether a copy that stays still holds what `file` holds; `checked` learns which one.
std::error_code keptCopyHolds(CheckedFile &checked, const std::vector<std::string> &kept,
    const search::SearchRecords *records, const std::atomic<bool> *stop)
{
    const fs::Entry &file = checked.entry;
    // With no kept paths, NoKeptCopy is returned. Each candidate that fails in a reportable way
    // overwrites the reason, so the last one wins; a copy that is simply missing leaves the
    // earlier reason in place.
    std::error_code problem = fs::Failure::NoKeptCopy;
    for (const std::string &path : kept) {
        const fs::EntryResult copy = findAgain(path, records);
        if (copy.error && copy.error != std::errc::no_such_file_or_directory)
            problem = copy.error;
        if (copy.error || !copy.entry.isRegularFile())
            continue;
        // A kept line that names this very directory entry cannot serve as its copy.
        if (copy.entry.sameEntryAs(file)) {
            problem = fs::Failure::SameEntryAsKeptCopy;
            continue;
        }
        // If the file itself cannot be opened, no other candidate can help, so the search ends
        // here.
        const fs::Opened mine = fs::openEntryForReading(file);
        if (mine.error)
            return mine.error;
        const fs::Opened theirs = fs::openEntryForReading(copy.entry);
        if (theirs.error) {
            problem = theirs.error; // the copy is there, but why it cannot be read is said
            continue;
        }
        bool equal = false;
        // A comparison error, Cancelled through `stop` included, ends the search at once instead
        // of trying the next copy.
        if (const std::error_code error = fs::compareContents(mine.fd.get(), theirs.fd.get(), equal, stop))
            return error;
        if (!equal) {
            problem = fs::Failure::KeptCopyDiffers;
            continue;
        }
        // The first equal copy in block order wins; its path and first block are what
        // keptCopyAfterMove checks after the move.
        if (const std::error_code error = readFirstBlock(theirs.fd.get(), checked.keptStart))
            return error;
        checked.keptCopy = path;
        return {};
    }
    return problem;
}

} // namespace

std::vector<TrashRequest> trashRequests(
    const Lines &lines, const Marks &marks, std::string_view currentFolder, bool wholeBlocksConfirmed)
{
    // A relative line is joined onto currentFolder.
    const auto absolute
        = [&](const std::string &line) { return fs::isAbsolutePath(line) ? line : fs::joinPath(currentFolder, line); };
    std::vector<TrashRequest> requests;
    search::forEachBlock(lines, [&](std::size_t begin, std::size_t end) {
        std::vector<std::string> kept;
        for (std::size_t i = begin; i < end; ++i) {
            // Lines beyond the end of marks count as unmarked, so they are kept.
            if (i >= marks.size() || !marks[i])
                kept.push_back(absolute(lines[i]));
        }
        for (std::size_t i = begin; i < end; ++i) {
            if (i < marks.size() && marks[i])
                requests.push_back({absolute(lines[i]), kept, kept.empty() && wholeBlocksConfirmed});
        }
    });
    return requests;
}

CheckedFile checkBeforeTrash(
    const TrashRequest &request, const search::SearchRecords *records, const std::atomic<bool> *stop)
{
    if (isFolderLine(request.path))
        return checkFolderBeforeTrash(request, stop);
    CheckedFile checked;
    fs::EntryResult found = findAgain(request.path, records);
    if (found.error) {
        checked.error = found.error;
        return checked;
    }
    checked.entry = std::move(found.entry);
    // Without records, asSearched gets a null record. The kept copy is looked for only once these
    // checks pass, and never when every copy was confirmed.
    checked.error = asSearched(checked.entry, records != nullptr ? records->find(request.path) : nullptr);
    if (!checked.error && !request.everyCopyConfirmed)
        checked.error = keptCopyHolds(checked, request.keptCopies, records, stop);
    return checked;
}

TrashOutcome trashOne(
    const TrashRequest &request, const search::SearchRecords *records, fs::Trash &trash, const std::atomic<bool> *stop)
{
    const CheckedFile checked = checkBeforeTrash(request, records, stop);
    // A file that fails its check is returned without being moved.
    TrashOutcome outcome {request.path, checked.error, {}, {}, false, {}};
    if (outcome.error)
        return outcome;
    outcome.error = trash.moveToTrash(checked.entry);
    // A confirmed whole block has no kept copy to check again.
    if (!outcome.error && !request.everyCopyConfirmed) {
        const auto keptAfterMove = [&] {
            return isFolderLine(request.path) ? keptFolderAfterMove(checked) : keptCopyAfterMove(checked, records);
        };
        if (const std::error_code why = keptAfterMove()) {
            // If the file cannot be put back, the outcome becomes StrandedInTrash with the reason
            // it could not return.
            if (const std::error_code notBack = trash.putBack()) {
                outcome.error = fs::Failure::StrandedInTrash;
                outcome.strandedBecause = notBack;
            } else if (why == fs::Failure::KeptCopyGone && !keptAfterMove()) {
                outcome.error = fs::Failure::SameFileUnderOtherName; // it came back with the file
            } else {
                outcome.error = why;
                outcome.keptFileFailed = !saysKeptCopy(why);
            }
        }
    } else if (outcome.error == fs::Failure::StrandedInTrash) {
        // A failed move may itself leave the file stranded; the trash gives the reason.
        outcome.strandedBecause = trash.strandedBecause();
    }
    if (outcome.error == fs::Failure::StrandedInTrash)
        outcome.strandedAt = trash.lastPlace();
    if (!outcome.error)
        outcome.trashed = trash.lastMoved();
    return outcome;
}

TrashRun::TrashRun(const std::vector<TrashRequest> &requests, const search::SearchRecords *records, fs::Trash &trash)
    : m_requests(requests), m_records(records), m_trash(trash)
{
}

TrashOutcome TrashRun::next(std::size_t index, const std::atomic<bool> *stop)
{
    // 64 records a sync: 1,231 files a second on ext4 with a sync each, see bench/README.md.
    constexpr std::size_t kBatch = 64;
    // Example: with 100 requests, index 0 prepares 0 to 63, and index 64 prepares 64 to 99.
    if (index >= m_preparedUpTo) {
        m_preparedUpTo = std::min(m_requests.size(), index + kBatch);
        // One entry at a time: the run needs no more handles than a single move does.
        for (std::size_t i = index; i < m_preparedUpTo; ++i) {
            const fs::EntryResult found = findAgain(m_requests[i].path, m_records);
            // Only entries found again as regular files are prepared; the others go to trashOne
            // unprepared.
            if (!found.error && found.entry.isRegularFile())
                m_trash.prepare(found.entry);
        }
        // One commit for the whole batch.
        m_trash.commitPrepared();
    }
    return trashOne(m_requests[index], m_records, m_trash, stop);
}

std::error_code TrashRun::finish()
{
    return m_trash.finishRun();
}

std::vector<TrashOutcome> moveToTrash(
    const std::vector<TrashRequest> &requests, const search::SearchRecords *records, fs::Trash &trash)
{
    std::vector<TrashOutcome> outcomes;
    outcomes.reserve(requests.size());
    // Without TrashRun there is no batch preparation and no `stop`.
    for (const TrashRequest &request : requests)
        outcomes.push_back(trashOne(request, records, trash));
    return outcomes;
}

} // namespace kw::results
