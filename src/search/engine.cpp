/*
 * Runs a whole duplicate search: builds listing and comparison settings from the request and
 * options, collects folders with Ttest, adds files named directly, takes the inventory, groups by
 * size and passes the candidates to Tcomp. An error before the comparison that is not a
 * cancellation becomes the outcome's failure and leaves the candidate list empty. The comparison
 * still runs, over nothing. A cancellation at any point clears the lists; any other error escaping
 * the comparison or what follows clears the lists and the records. A zero in the thread, open-file
 * or block-budget option means its default.
 */
#include "search/engine.h"

#include "fs/descriptor_limits.h"
#include "fs/entry.h"
#include "fs/file_access.h"
#include "fs/handle_budget.h"
#include "fs/path_text.h"
#include "search/comparison.h"
#include "search/folder_collection.h"
#include "search/inventory.h"
#include "search/size_grouping.h"
#include "search/texts.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace kw::search
{
namespace
{

ListingSettings listingSettings(const SearchRequest &request, const EngineOptions &options)
{
    ListingSettings settings {fs::FileMask(request.filter), std::nullopt, request.filters.sizes,
        fs::Credentials::ofThisProcess(), options.threadCount(), options.cancel};
    settings.hidden = request.filters.hidden;
    settings.modified = request.filters.modified;
    // A pattern with a "/" names a path below the searched folder; one without, a name.
    std::string names;
    std::string paths;
    // The "/" test runs on the text fs::portableSeparators returns, and every pattern, the last
    // one included, is followed by ";".
    for (const std::string &pattern : request.filters.excluded) {
        const std::string portable = fs::portableSeparators(pattern);
        (portable.find('/') == std::string::npos ? names : paths).append(portable).append(";");
    }
    // A kind with no pattern leaves its optional unset.
    if (!names.empty())
        settings.excluded.emplace(names);
    if (!paths.empty())
        settings.excludedPaths.emplace(paths);
    return settings;
}

// The files named themselves, added to the folder list: to the line of their folder where the
// search listed it, else to a line of their own, from a top folder of its own.
void addNamedFiles(const SearchRequest &request, const ListingSettings &settings, CollectedFolders &folders,
    std::vector<FolderLine> &lines, SearchState &state, SearchObserver &observer)
{
    if (request.files.empty())
        return;
    std::unordered_map<std::string, std::size_t> lineOf;
    for (std::size_t i = 0; i < lines.size(); ++i)
        lineOf.emplace(lines[i].path, i);
    std::unordered_set<std::string> named;
    // The names each touched line holds, by line: looked up once a file, not by walking the
    // line's files (a folder of 30,000 files named one by one took 1.4 s against 0.17 s).
    std::unordered_map<std::size_t, std::unordered_set<std::string>> present;
    // Builds a line's name set only on first use; a line without files starts with an empty set.
    const auto namesOf = [&](std::size_t line) -> std::unordered_set<std::string> & {
        const auto [place, fresh] = present.try_emplace(line);
        if (fresh && lines[line].files) {
            const fs::FolderFiles &files = *lines[line].files;
            for (const fs::ListedFile &file : files.files)
                place->second.emplace(files.nameOf(file));
        }
        return place->second;
    };
    for (const std::string &path : request.files) {
        // A path given twice is handled once; the repeat is dropped without counting an error.
        if (!named.insert(path).second)
            continue;
        const fs::EntryResult found = fs::findEntry(path);
        // A missing or unreadable entry is reported with its own error; one that exists but is not
        // a regular file is reported with invalid_argument; both count as access errors.
        if (found.error || !found.entry.isRegularFile()) {
            ++state.AccessErrorCount;
            observer.skipped(path, found.error ? found.error : std::make_error_code(std::errc::invalid_argument));
            continue;
        }
        const fs::FileStamp stamp = found.entry.status.stamp();
        // Files outside the size or date filters are left out without a message.
        if (!settings.sizes.allows(stamp.size) || !settings.modified.allows(stamp.modified))
            continue;
        // The folder is the text up to the last "/", but never shorter than rootLength(path), then
        // put in entry form so it matches the lines' paths.
        const std::string folder = fs::entryForm(path.substr(0, std::max(path.rfind('/'), fs::rootLength(path))));
        auto place = lineOf.find(folder);
        if (place == lineOf.end()) {
            // A folder the search did not list becomes a new top folder of its own, with the next
            // top index.
            fs::Opened top = fs::openFolder(fs::folderForm(folder));
            if (top.error) {
                ++state.AccessErrorCount;
                observer.skipped(path, top.error);
                continue;
            }
            const fs::Status status = fs::statusOf(top.fd.get());
            FolderLine line;
            line.path = folder;
            line.top = static_cast<std::uint32_t>(folders.tops.size());
            line.files = std::make_unique<fs::FolderFiles>();
            // The name handle is opened from top.fd before that handle is moved into folders.tops.
            line.files->handle = fs::openNameHandleBelow(top.fd.get(), "", true).fd;
            folders.tops.push_back({fs::folderForm(folder), std::move(top.fd), status.identity()});
            place = lineOf.emplace(folder, lines.size()).first;
            lines.push_back(std::move(line));
        }
        FolderLine &line = lines[place->second];
        if (!line.files)
            line.files = std::make_unique<fs::FolderFiles>();
        fs::FolderFiles &files = *line.files;
        const std::string_view name = fs::baseName(path);
        // A name the folder already holds, from the search or from an earlier named file, is not
        // added twice.
        if (!namesOf(place->second).emplace(name).second)
            continue;
        fs::ListedFile file;
        // The name goes to the end of the line's shared names buffer; the file records its offset
        // and length there.
        file.nameOffset = static_cast<std::uint32_t>(files.names.size());
        file.nameLength = static_cast<std::uint16_t>(name.size());
        file.stamp = stamp;
        files.names.append(name);
        files.files.push_back(file);
    }
    // New lines were appended at the end; this sorts them into collation order and again drops
    // skipped lines and repeated paths.
    lines = finalFolderList(std::move(lines));
}

ComparisonSettings comparisonSettings(const SearchRequest &request, const EngineOptions &options)
{
    ComparisonSettings settings;
    settings.threads = options.threadCount();
    settings.maxThreads = options.maxThreadCount();
    // Zero falls back to the platform's open-file allowance, and below to the default stored-block
    // budget.
    settings.maxOpenFiles = options.maxOpenFiles != 0 ? options.maxOpenFiles : fs::openFileAllowance();
    settings.storedBlockBudget = options.storedBlockBudget != 0 ? options.storedBlockBudget : kDefaultStoredBlockBudget;
    settings.oneLink = request.filters.oneLink;
    settings.readAhead = options.readAhead;
    settings.hooks = options.hooks;
    settings.cancel = options.cancel;
    settings.blockSink = options.blockSink;
    settings.cache = options.cache;
    return settings;
}

std::shared_ptr<const SearchRecords> recordsOf(
    const Inventory &inventory, const ComparisonResult &compared, const std::string &startFolder)
{
    auto records = std::make_shared<SearchRecords>();
    records->startFolder = startFolder;
    for (const TopFolder &top : inventory.tops)
        records->tops.push_back({top.text, top.identity});
    for (std::size_t i = 0; i < compared.lines.size(); ++i) {
        // Empty lines only separate blocks; lineFiles is read at the same index, so it must run
        // parallel to `lines`.
        if (compared.lines[i].empty())
            continue;
        const std::uint32_t line = compared.lineFiles[i];
        records->add(compared.lines[i], FoundFile {inventory.folderOf(line).top, inventory.file(line).stamp});
    }
    return records;
}

} // namespace

unsigned EngineOptions::threadCount() const
{
    if (threads != 0)
        return threads;
    // hardware_concurrency may return 0 when the count is unknown; at least one thread is used.
    return std::max(1U, std::thread::hardware_concurrency());
}

unsigned EngineOptions::maxThreadCount() const
{
    // An explicit count fixes both limits; otherwise the limit is four times the thread count,
    // capped at 16 unless there are more threads: 2 threads give 8, 8 give 16, 32 give 32.
    return threads != 0 ? threads : std::min(4 * threadCount(), std::max(16U, threadCount()));
}

std::string SearchOutcome::caption() const
{
    return resultCaption(state.FoundCount, state.FileCountText, state.AccessErrorCount);
}

SearchOutcome runSearch(const SearchRequest &request, SearchObserver &observer, const EngineOptions &options)
{
    SearchOutcome outcome;
    SearchState &state = outcome.state;
    try {
        // The budget must outlive every listing, since settings keeps only its address.
        fs::HandleBudget folderHandles(options.folderHandles.value_or(fs::folderHandleAllowance()));
        ListingSettings settings = listingSettings(request, options);
        settings.folderHandles = &folderHandles;
        Inventory inventory;
        CandidateList candidates;
        try {
            observer.phaseStarted(Phase::FolderSearch);
            CollectedFolders folders = Ttest(request, settings, state, observer);
            if (options.hooks != nullptr && options.hooks->afterFolders)
                options.hooks->afterFolders();
            observer.phaseStarted(Phase::FileSearch);
            // The collected list may hold a folder twice; this sorts and de-duplicates it before
            // named files are looked up in it.
            std::vector<FolderLine> lines = finalFolderList(std::move(folders.lines));
            addNamedFiles(request, settings, folders, lines, state, observer);
            checkCancel(options.cancel);
            inventory = takeInventory(std::move(folders.tops), std::move(lines), state, observer);
            checkCancel(options.cancel);
            candidates = groupBySize(inventory, state, observer);
        } catch (const SearchCancelled &) {
            // Cancellation goes on to the outer handler, so the outcome is marked cancelled, not
            // failed.
            throw;
        } catch (...) {
            // Per-file and per-folder failures are data; only something like exhausted
            // memory ends the phases early, and then nothing is compared.
            outcome.failure = SearchFailure::of(std::current_exception());
            // Whatever groups were formed are discarded; the comparison then runs over an empty
            // list.
            candidates = CandidateList {};
        }
        ComparisonResult compared = Tcomp(inventory, candidates, state, observer, comparisonSettings(request, options));
        // An earlier failure is kept; the comparison's own is recorded only when the phases before
        // it went through.
        if (!outcome.failure)
            outcome.failure = std::move(compared.failure);
        if (options.keepRecords)
            outcome.records = recordsOf(inventory, compared, request.startFolder);
        if (options.keepTree) {
            // Each inventory folder is copied with its files' names and sizes, the form
            // duplicateFolders takes.
            for (const InventoryFolder &folder : inventory.folders) {
                TreeFolder &kept = outcome.tree.emplace_back();
                kept.path = folder.path;
                for (const fs::ListedFile &file : folder.files)
                    kept.files.emplace_back(folder.names.substr(file.nameOffset, file.nameLength), file.stamp.size);
            }
        }
        outcome.lines = std::move(compared.lines);
        outcome.widthProbes = std::move(compared.widthProbes);
        outcome.blockSizes = std::move(compared.blockSizes);
        outcome.reclaimableBytes = compared.reclaimableBytes;
        outcome.blockCount = compared.blockCount;
        outcome.comparisonThreads = compared.threads;
    } catch (const SearchCancelled &) {
        // The lists are cleared so a cancelled search always shows an empty list; the counts in
        // state keep what was reached.
        outcome.cancelled = true;
        outcome.lines.clear();
        outcome.widthProbes.clear();
        outcome.blockSizes.clear();
    } catch (...) {
        // The comparison itself broke off (the group at its end, or putting the list
        // together): no list is shown that may lack what was found.
        outcome.failure = SearchFailure::of(std::current_exception());
        outcome.lines.clear();
        outcome.widthProbes.clear();
        outcome.blockSizes.clear();
        // Unlike cancellation, this also drops the records.
        outcome.records.reset();
    }
    return outcome;
}

} // namespace kw::search
