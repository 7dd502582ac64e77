/*
 * Replaces marked duplicates by a hard link to, or shared blocks with, the copy that stays.
 * linkRequests turns the list and its marks into requests, each pairing a marked line with the
 * first unmarked line of its block. previewLinks estimates the outcome beforehand, and
 * resolveLeftovers deals with what stopped runs left in the duplicates' folders. linkOne finds
 * both files again, checks them against the search records and passes the open handles to hardLink
 * or shareBlocks, which fill in a LinkOutcome. linkLog, notReplacedText and linkFailureReason turn
 * those outcomes into the log and the messages.
 */
#include "results/link_run.h"

#include "fs/failure.h"
#include "fs/link_safety.h"
#include "fs/links.h"
#include "fs/path_text.h"
#include "results/found_again.h"
#include "search/result_list.h"
#include "search/texts.h"

#include <algorithm>
#include <optional>
#include <set>

namespace kw::results
{
namespace
{

const search::FoundFile *foundIn(const search::SearchRecords *records, const std::string &path)
{
    // Without records nothing is looked up, and asSearched then receives a null pointer.
    return records != nullptr ? records->find(path) : nullptr;
}

// Whether two files already lie in the same blocks: nothing left to share.
bool sameBlocks(fs::Handle a, fs::Handle b)
{
    const auto mine = fs::extentsOf(a);
    const auto theirs = fs::extentsOf(b);
    // Any doubt gives false: unreadable extents, an empty extent list or differing counts mean the
    // blocks are shared again, not skipped.
    if (!mine || !theirs || mine->empty() || mine->size() != theirs->size())
        return false;
    for (std::size_t i = 0; i < mine->size(); ++i) {
        const fs::Extent &x = (*mine)[i];
        const fs::Extent &y = (*theirs)[i];
        // Extents are compared pairwise in order. Two files match only if every extent is flagged
        // shared and has the same logical offset, physical offset and length.
        if (!x.shared || x.logical != y.logical || x.physical != y.physical || x.length != y.length)
            return false;
    }
    return true;
}

// An entry found again and its file, open for reading.
struct OpenFile {
    // A reference to the caller's entry, so an OpenFile must not outlive the EntryResult it came
    // from.
    const fs::Entry &entry;
    fs::Handle file;
};

// The bytes of a file that lie in blocks shared with other files, as its extents show.
std::optional<std::uint64_t> sharedBytes(fs::Handle file, std::uint64_t size)
{
    const auto extents = fs::extentsOf(file);
    // Unreadable extents give nullopt; each caller chooses its own fallback.
    if (!extents)
        return std::nullopt;
    std::uint64_t bytes = 0;
    for (const fs::Extent &extent : *extents) {
        // Inline extents and those starting at or past size are not counted; one reaching past
        // size counts only up to it. E.g. size 10000 and a shared extent at logical 8192 of length
        // 4096 adds 1808.
        if (extent.shared && !extent.inlined && extent.logical < size)
            bytes += std::min(extent.length, size - extent.logical);
    }
    return bytes;
}

// Whether a file holds blocks of its own that could be shared: not an empty one, nor one the
// file system keeps inside its own records (Btrfs does so with small files).
bool holdsBlocks(fs::Handle file)
{
    const auto extents = fs::extentsOf(file);
    if (!extents)
        return true; // cannot be told: the kernel will say
    // One extent outside the file system's own records is enough.
    return std::any_of(extents->begin(), extents->end(), [](const fs::Extent &e) { return !e.inlined; });
}

void hardLink(LinkOutcome &outcome, OpenFile kept, OpenFile duplicate, bool dryRun, const std::atomic<bool> *stop)
{
    // A hard link can only join names on one device, so files on two volumes are refused first.
    if (kept.entry.identity().device != duplicate.entry.identity().device) {
        outcome.error = fs::Failure::OtherVolume;
        return;
    }
    // One file has one owner, one mode, one set of attributes: the duplicate's would be lost.
    if ((outcome.error = fs::metadataDifference(kept.file, duplicate.file)))
        return;
    // A program still writing through the duplicate would go on writing into its old file,
    // which no path names any more.
    const fs::WriterCheck writers = fs::writersOf(duplicate.file);
    if (writers.writers == fs::Writers::Some) {
        outcome.error = fs::Failure::BeingWritten;
        return;
    }
    // Unknown writers do not stop the run; they are only counted for the note in the log.
    outcome.writersUnknown = writers.writers == fs::Writers::Unknown;
    if (dryRun) {
        bool equal = false;
        // In a dry run the bytes are compared here. An error from the comparison stands, and only
        // an error-free unequal result becomes KeptCopyDiffers.
        if (!(outcome.error = fs::compareContents(duplicate.file, kept.file, equal, stop)) && !equal)
            outcome.error = fs::Failure::KeptCopyDiffers;
    } else {
        // The bytes are compared there, once the duplicate's old file is safe under a new name.
        const fs::HardLinkResult result = fs::replaceByHardLink(kept.entry, duplicate.entry, stop);
        outcome.error = result.error;
        // A name that a failed step could not remove is kept for the failure message.
        outcome.leftBehind = result.leftBehind;
    }
    // Its blocks are freed only with its last name.
    if (!outcome.error && duplicate.entry.status.links == 1)
        outcome.freed = duplicate.entry.status.size;
}

void shareBlocks(LinkOutcome &outcome, fs::Handle kept, OpenFile duplicate, bool dryRun, const std::atomic<bool> *stop)
{
    const std::uint64_t size = duplicate.entry.status.size;
    // An empty file, or one whose data lies entirely inline, is reported as nothing to share, not
    // as an error.
    if (size == 0 || !holdsBlocks(duplicate.file)) {
        outcome.nothingToShare = true;
        return;
    }
    if (sameBlocks(kept, duplicate.file)) {
        outcome.alreadyOne = true;
        return;
    }
    // If the extents cannot be read, the whole size counts as shared already, so a dry run then
    // reports 0 freed.
    const std::uint64_t sharedBefore = sharedBytes(duplicate.file, size).value_or(size);
    if (dryRun) {
        // Only whether the duplicate's path allows shared blocks is asked; no data is touched in a
        // dry run.
        if (!fs::mayShareBlocks(outcome.path))
            outcome.error = fs::Failure::CannotShareBlocks;
        else
            outcome.freed = size - std::min(size, sharedBefore);
        return;
    }
    if ((outcome.error = fs::shareBlocks(kept, duplicate.file, size, stop)))
        return;
    // Only what the extents now show as shared, and did not before, was freed.
    const std::uint64_t sharedAfter = sharedBytes(duplicate.file, size).value_or(0);
    // Unreadable extents after the share count as nothing shared, so freed is 0 rather than a
    // guess.
    outcome.freed = sharedAfter > sharedBefore ? sharedAfter - sharedBefore : 0;
}

} // namespace

LinkPlan linkRequests(const Lines &lines, const Marks &marks, std::string_view currentFolder)
{
    // Relative lines are joined to currentFolder, so every request holds absolute paths.
    const auto absolute
        = [&](const std::string &line) { return fs::isAbsolutePath(line) ? line : fs::joinPath(currentFolder, line); };
    const auto marked = [&](std::size_t i) { return i < marks.size() && marks[i]; };
    LinkPlan plan;
    search::forEachBlock(lines, [&](std::size_t begin, std::size_t end) {
        std::size_t kept = begin;
        while (kept < end && marked(kept))
            ++kept;
        bool anyMarked = false;
        for (std::size_t i = begin; i < end; ++i) {
            if (!marked(i))
                continue;
            anyMarked = true;
            if (kept < end)
                plan.requests.push_back({absolute(lines[i]), absolute(lines[kept])});
        }
        // A block with every line marked yields its first line in leftAlone and no request; a
        // block without marks adds nothing.
        if (anyMarked && kept == end)
            plan.leftAlone.push_back(absolute(lines[begin]));
    });
    return plan;
}

LinkOutcome linkOne(const LinkRequest &request, const search::SearchRecords *records, LinkKind kind, bool dryRun,
    const std::atomic<bool> *stop)
{
    LinkOutcome outcome;
    outcome.path = request.path;
    outcome.keptPath = request.keptPath;
    // The duplicate is checked first; a later failure on the kept file sets keptFileFailed so the
    // message names it.
    const fs::EntryResult duplicate = findAgain(request.path, records);
    outcome.error = duplicate.error ? duplicate.error : asSearched(duplicate.entry, foundIn(records, request.path));
    if (outcome.error)
        return outcome;
    const fs::EntryResult kept = findAgain(request.keptPath, records);
    outcome.error = kept.error ? kept.error : asSearched(kept.entry, foundIn(records, request.keptPath));
    if (outcome.error) {
        outcome.keptFileFailed = true;
        return outcome;
    }
    // The same entry given twice is an error, while two entries of one identity are already done.
    if (kept.entry.sameEntryAs(duplicate.entry)) {
        outcome.error = fs::Failure::SameEntryAsKeptCopy;
        return outcome;
    }
    // Two names of one file already (a hard link, a case-insensitive volume): done.
    if (kept.entry.identity() == duplicate.entry.identity()) {
        outcome.alreadyOne = true;
        return outcome;
    }
    // The duplicate is opened first; the handles in mine and theirs stay open until linkOne
    // returns, so they cover the whole of hardLink or shareBlocks.
    const fs::Opened mine = fs::openEntryForReading(duplicate.entry);
    if ((outcome.error = mine.error))
        return outcome;
    const fs::Opened theirs = fs::openEntryForReading(kept.entry);
    if ((outcome.error = theirs.error)) {
        outcome.keptFileFailed = true;
        return outcome;
    }
    if (kind == LinkKind::HardLink)
        hardLink(outcome, {kept.entry, theirs.fd.get()}, {duplicate.entry, mine.fd.get()}, dryRun, stop);
    else
        shareBlocks(outcome, theirs.fd.get(), {duplicate.entry, mine.fd.get()}, dryRun, stop);
    return outcome;
}

std::string linkFailureReason(const LinkOutcome &outcome)
{
    std::string reason = search::reasonText(outcome.error);
    // The prefix says the reason is the kept file's, not the duplicate's.
    if (outcome.keptFileFailed)
        reason = "die verbleibende Kopie: " + reason;
    if (!outcome.leftBehind.empty())
        reason += "; ein weiterer Name blieb zurück: '" + outcome.leftBehind + "'";
    return reason;
}

LinkPreview previewLinks(const LinkPlan &plan, const search::SearchRecords *records)
{
    LinkPreview preview;
    for (const LinkRequest &request : plan.requests) {
        const fs::EntryResult duplicate = findAgain(request.path, records);
        const fs::EntryResult kept = findAgain(request.keptPath, records);
        // Unlike linkOne, there is no asSearched check, and a pair that cannot be found or is
        // already one identity is passed over silently.
        if (duplicate.error || kept.error || !duplicate.entry.isRegularFile()
            || duplicate.entry.identity() == kept.entry.identity())
            continue;
        const fs::Opened mine = fs::openEntryForReading(duplicate.entry);
        const fs::Opened theirs = fs::openEntryForReading(kept.entry);
        // A metadata difference is counted only when both files opened; an open error counts
        // nothing.
        if (!mine.error && !theirs.error && fs::metadataDifference(theirs.fd.get(), mine.fd.get()))
            ++preview.otherMetadata;
        if (duplicate.entry.status.links == 1)
            preview.freedBytes += duplicate.entry.status.size;
    }
    return preview;
}

std::vector<fs::LeftoverLink> resolveLeftovers(const LinkPlan &plan)
{
    std::set<std::string> folders;
    for (const LinkRequest &request : plan.requests) {
        // The folder is the text before the last slash: "/a/b.txt" gives "/a", "/b.txt" gives "/",
        // and a path without a slash is skipped. The set resolves each folder once.
        const std::size_t slash = request.path.rfind('/');
        if (slash != std::string::npos)
            folders.insert(slash == 0 ? std::string("/") : request.path.substr(0, slash));
    }
    std::vector<fs::LeftoverLink> leftovers;
    for (const std::string &folder : folders) {
        std::vector<fs::LeftoverLink> found = fs::resolveLeftoverLinks(folder);
        leftovers.insert(leftovers.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
    }
    return leftovers;
}

std::string leftoversText(const std::vector<fs::LeftoverLink> &leftovers)
{
    std::string text;
    for (const fs::LeftoverLink &leftover : leftovers) {
        if (leftover.fate == fs::LeftoverLink::Fate::Removed)
            continue;
        // Entries are parted by a carriage return, with none before the first.
        if (!text.empty())
            text += "\r";
        if (leftover.fate == fs::LeftoverLink::Fate::PutBack)
            text += "Der alte Inhalt von '" + leftover.path + "' wurde aus einem abgebrochenen Lauf zurückgelegt.";
        else
            text += "Rest eines abgebrochenen Laufs, blieb liegen: '" + leftover.path + "'"
                + (leftover.error ? " (" + search::reasonText(leftover.error) + ")" : std::string());
    }
    return text;
}

FormattedDocument linkLog(const std::vector<LinkOutcome> &replaced, LinkKind kind, std::string_view date,
    std::string_view time, const std::optional<RunCut> &cut)
{
    FormattedDocument document;
    DocumentBuilder builder(document);
    addHead(builder, "Ersetzte Datei-Duplikate" + cutText(cut), date, time);
    const std::string how = kind == LinkKind::SharedBlocks ? " (Blöcke geteilt)" : " (harte Verknüpfung)";
    std::vector<std::string> alreadyOne;
    std::vector<std::string> nothingToShare;
    std::size_t writersUnknown = 0;
    // Each outcome lands in exactly one group: already one, nothing to share, or replaced and
    // listed at once under the heading.
    for (const LinkOutcome &outcome : replaced) {
        if (outcome.alreadyOne)
            alreadyOne.push_back(outcome.path);
        else if (outcome.nothingToShare)
            nothingToShare.push_back(outcome.path);
        else
            builder.add(fs::nativeSeparators(outcome.path) + how);
        // Unknown writers are counted over every outcome, whichever group it went to.
        writersUnknown += outcome.writersUnknown ? 1 : 0;
    }
    // Not replaced, as there was nothing to replace: apart from what was.
    const auto section = [&](std::string_view heading, const std::vector<std::string> &paths) {
        // An empty group gets no heading at all.
        if (paths.empty())
            return;
        addSubheading(builder, heading);
        for (const std::string &path : paths)
            builder.add(fs::nativeSeparators(path));
    };
    section("Schon dieselbe Datei wie die behaltene", alreadyOne);
    section("Nichts zu teilen (ohne eigene Blöcke)", nothingToShare);
    // Where the volume or the rights give no lease, a writing program could not be seen.
    if (writersUnknown > 0) {
        // An empty paragraph sets the note apart from the lists above.
        builder.add("");
        builder.add("Bei " + search::decimal(writersUnknown) + (writersUnknown == 1 ? " Datei" : " Dateien")
            + " ließ sich nicht erfragen, ob ein anderes Programm sie gerade schreibt.");
    }
    addFooter(builder);
    return document;
}

std::string notReplacedText(const std::vector<LinkOutcome> &failures, const std::vector<std::string> &leftAlone)
{
    std::string text;
    if (!failures.empty()) {
        // The heading is singular or plural by the number of failures.
        text = failures.size() == 1 ? "Diese Datei konnte nicht ersetzt werden:"
                                    : "Diese Dateien konnten nicht ersetzt werden:";
        for (const LinkOutcome &failure : failures)
            text += "\r" + fs::nativeSeparators(failure.path) + " (" + linkFailureReason(failure) + ")";
    }
    if (!leftAlone.empty()) {
        // A blank line parts the failures from the blocks left alone when both are present.
        if (!text.empty())
            text += "\r\r";
        text += "In diesen Blöcken ist jede Datei markiert; keine bliebe, auf die verknüpft werden könnte. Sie "
                "bleiben, wie sie sind:";
        for (const std::string &first : leftAlone)
            text += "\r" + fs::nativeSeparators(first);
    }
    return text;
}

} // namespace kw::results
