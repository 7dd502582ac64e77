/*
 * Turns the blocks of a search result into a trash plan and then carries that plan out. planTrash
 * orders each block with preferred, which ranks by the KeepRule and takes times from the search
 * records or from the file as it is now. It then splits the block into kept and going files and
 * notes blocks with nothing kept in leftAlone. carryOutTrash reports those blocks first. It then
 * runs, or in a dry run only checks, each request in plan order through one results::TrashRun, and
 * finishes the run so that its record is written.
 */
#include "app/kowacht/trash_mode.h"

#include "fs/entry.h"
#include "fs/path_text.h"
#include "results/deletion.h"
#include "search/result_list.h"
#include "search/texts.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace kw::app
{
namespace
{

// True when the path's text begins with the entryForm of any of the folders; a plain text prefix
// test on the path as listed.
bool below(const std::string &path, const std::vector<std::string> &folders)
{
    return std::any_of(folders.begin(), folders.end(),
        [&](const std::string &folder) { return path.starts_with(fs::entryForm(folder)); });
}

// Characters, not bytes: "ä" is as long as "a".
std::size_t pathLength(const std::string &path)
{
    // Counts every byte except UTF-8 continuation bytes (bit pattern 10xxxxxx), so each encoded
    // character adds exactly one.
    return static_cast<std::size_t>(
        std::count_if(path.begin(), path.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The block in the order `rule` prefers its files, ties in list order. A file without a
// modification time to go by (gone, or without a record) comes last for the times.
std::vector<std::string> preferred(std::vector<std::string> block, KeepRule rule, const search::SearchRecords *records)
{
    // First keeps the list order as it is, and no key is computed.
    if (rule == KeepRule::First)
        return block;
    // As the search saw it; a list read back has no records: as the file is now. Each file
    // is ranked once, not at every comparison.
    const auto modified = [&](const std::string &path) -> std::optional<std::int64_t> {
        // Without records the time comes from the entry as it is now; a lookup error ranks the
        // file as having no time.
        if (records == nullptr) {
            const fs::EntryResult now = fs::findEntry(path);
            return now.error ? std::nullopt : std::optional(now.entry.status.modified);
        }
        const search::FoundFile *found = records->find(path);
        return found != nullptr ? std::optional(found->stamp.modified) : std::nullopt;
    };
    std::vector<std::pair<std::int64_t, std::size_t>> ranked; // key (smaller first), list position
    for (std::size_t i = 0; i < block.size(); ++i) {
        std::int64_t key = 0;
        if (rule == KeepRule::Shortest || rule == KeepRule::Longest) {
            const auto length = static_cast<std::int64_t>(pathLength(block[i]));
            key = rule == KeepRule::Shortest ? length : -length;
        } else {
            const std::optional<std::int64_t> time = modified(block[i]);
            // A missing time gets the largest key, so it sorts after every real time both for
            // Oldest and for the other time rule, whose key is the negated time and so puts the
            // latest first.
            key = !time ? std::numeric_limits<std::int64_t>::max() : rule == KeepRule::Oldest ? *time : -*time;
        }
        ranked.emplace_back(key, i);
    }
    // Pairs compare by key, then by position, so equal keys keep list order: with Shortest,
    // lengths 5, 4, 4 at positions 0, 1, 2 become (4,1), (4,2), (5,0), and position 1 comes first.
    std::sort(ranked.begin(), ranked.end());
    std::vector<std::string> ordered;
    ordered.reserve(block.size());
    for (const auto &[key, i] : ranked)
        ordered.push_back(std::move(block[i]));
    return ordered;
}

} // namespace

TrashPlan planTrash(const search::ResultList &lines, const std::vector<std::string> &keepIn, KeepRule rule,
    const search::SearchRecords *records)
{
    TrashPlan plan;
    for (const std::vector<std::string> &listed : search::blocksOf(lines)) {
        const std::vector<std::string> block = preferred(listed, rule, records);
        std::vector<std::string> kept;
        std::vector<std::string> going;
        for (std::size_t i = 0; i < block.size(); ++i) {
            // Without keepIn only the first file in preferred order stays; with it, every file
            // below a keepIn folder stays, however many, and the rule only decides their order.
            const bool keep = keepIn.empty() ? i == 0 : below(block[i], keepIn);
            (keep ? kept : going).push_back(block[i]);
        }
        if (kept.empty()) {
            // The group is named by its first file in list order, not in preferred order, and none
            // of its files gets a request.
            plan.leftAlone.push_back(listed.front());
            continue;
        }
        for (std::string &path : going)
            plan.requests.push_back({std::move(path), kept, false});
    }
    return plan;
}

bool carryOutTrash(
    const TrashPlan &plan, const search::SearchRecords *records, fs::Trash &trash, bool dryRun, ProgressLine &progress)
{
    // Groups left alone are reported before any file is moved.
    for (const std::string &first : plan.leftAlone)
        progress.message("kowacht: keine Datei der Gruppe von '" + escapedForMessage(first)
            + "' liegt in einem --keep-in-Ordner; die Gruppe bleibt, wie sie ist");
    bool everything = true;
    results::TrashRun run(plan.requests, records, trash);
    for (std::size_t i = 0; i < plan.requests.size(); ++i) {
        const results::TrashRequest &request = plan.requests[i];
        const std::string shown = escapedForMessage(request.path);
        // A dry run only calls checkBeforeTrash and builds an outcome from its error; run.next is
        // never called, so nothing is moved.
        const results::TrashOutcome outcome = dryRun
            ? results::TrashOutcome {request.path, results::checkBeforeTrash(request, records).error, {}, {}, false, {}}
            : run.next(i);
        if (outcome.error) {
            everything = false;
            results::TrashOutcome said = outcome; // where it lies, escaped as every path here
            // An empty strandedAt stays empty instead of being passed through escaping.
            said.strandedAt = outcome.strandedAt.empty() ? std::string() : escapedForMessage(outcome.strandedAt);
            progress.message("kowacht: nicht verschoben: " + shown + " (" + results::outcomeReason(said) + ")");
        } else {
            progress.message(
                (dryRun ? "kowacht: würde in den Papierkorb verschieben: " : "kowacht: in den Papierkorb: ") + shown);
        }
    }
    // finish runs after all requests, in a dry run too; its failure alone makes the result false
    // even when each file succeeded.
    if (const std::error_code error = run.finish()) {
        everything = false;
        progress.message("kowacht: der Papierkorb ließ sich nicht auf den Datenträger schreiben: "
            + search::reasonText(error) + "; nach einem Stromausfall könnten Dateien wieder an ihrem Platz liegen");
    }
    return everything;
}

} // namespace kw::app
