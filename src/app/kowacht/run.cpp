#include "app/kowacht/run.h"

#include "app/kowacht/folder_arguments.h"
#include "app/kowacht/link_mode.h"
#include "app/kowacht/options.h"
#include "app/kowacht/output_formats.h"
#include "app/kowacht/progress_line.h"
#include "app/kowacht/summary.h"
#include "app/kowacht/trash_mode.h"
#include "fs/path_facts.h"
#include "fs/path_text.h"
#include "fs/replace_file.h"
#include "results/folder_trash.h"
#include "results/list_files.h"
#include "search/cached_search.h"
#include "search/engine.h"
#include "search/texts.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

namespace kw::app
{
namespace
{

// Why `given` cannot be searched ("existiert nicht", "ist kein Ordner"), or empty.
std::string notAFolder(const std::string &path)
{
    const fs::PathKind found = fs::kindOf(path, true);
    if (found.error)
        return found.error == std::errc::no_such_file_or_directory
            ? "existiert nicht"
            : "ist nicht zu erreichen: " + search::reasonText(found.error);
    return found.kind == fs::EntryKind::Folder ? std::string() : "ist kein Ordner";
}

int usageError(const std::string &text)
{
    std::fprintf(stderr, "kowacht: %s\n%sMehr mit: kowacht --help\n", text.c_str(), kowachtUsageLine().c_str());
    return kUsageError;
}

// The folders as the engine wants them: the first is the start folder, the others are
// active marked folders. Relative ones are taken from the current folder. A file named is a
// candidate itself; where only files are named, the first one's folder stands as the start
// folder, with a filter that lists none of its files.
bool buildRequest(const KowachtOptions &options, search::SearchRequest &request, std::vector<std::string> &folders)
{
    const std::string here = fs::currentFolder();
    for (const std::string &given : options.folders) {
        const std::string path = resolvedFolderArgument(given, here);
        if (const fs::PathKind kind = fs::kindOf(path, false); !kind.error && kind.kind == fs::EntryKind::RegularFile) {
            request.files.push_back(path);
            continue;
        }
        if (const std::string why = notAFolder(path); !why.empty()) {
            std::fprintf(stderr, "kowacht: '%s' %s.\n", escapedForMessage(given).c_str(),
                why == "ist kein Ordner" ? "ist weder ein Ordner noch eine Datei" : why.c_str());
            return false;
        }
        folders.push_back(path);
        if (request.startFolder.empty())
            request.startFolder = path;
        else
            request.markedFolders.push_back({fs::entryForm(path), true});
    }
    const bool filesOnly = request.startFolder.empty();
    if (filesOnly) {
        const std::string &first = request.files.front();
        request.startFolder = first.substr(0, std::max(first.rfind('/'), fs::rootLength(first)));
    }
    request.includeSubfolders = (options.recursive || options.duplicateFolders) && !filesOnly;
    request.filter = filesOnly ? std::string() : options.filter;
    request.filters = shell::filtersOf(options.search);
    return true;
}

// The groups of equal folders as blocks of folder lines ("…/"), before the file blocks that
// lie outside them, as text and the acts take them; JSON also gives the groups apart, in
// `json`, with their counts.
search::ResultList withDuplicateFolders(const search::SearchOutcome &outcome, SearchDescription &json)
{
    search::DuplicateFolders found = search::duplicateFolders(outcome.tree, outcome.lines);
    search::ResultList lines;
    for (const search::FolderGroup &group : found.groups) {
        if (!lines.empty())
            lines.emplace_back();
        lines.insert(lines.end(), group.folders.begin(), group.folders.end());
    }
    if (!lines.empty() && !found.lines.empty())
        lines.emplace_back();
    lines.insert(lines.end(), found.lines.begin(), found.lines.end());
    json.folderGroups = std::move(found.groups);
    return lines;
}

// --files0-from: names ended by NUL, from a file or ("-") standard input, as GNU du reads them.
// The operands of the command line come first.
bool readNamedOperands(KowachtOptions &options)
{
    if (options.files0From.empty())
        return true;
    std::FILE *in = options.files0From == "-" ? stdin : std::fopen(options.files0From.c_str(), "rb");
    if (in == nullptr) {
        std::fprintf(stderr, "kowacht: '%s' (--files0-from): %s\n", escapedForMessage(options.files0From).c_str(),
            search::reasonText({errno, std::generic_category()}).c_str());
        return false;
    }
    std::string bytes;
    char buffer[65536];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0)
        bytes.append(buffer, n);
    const bool failed = std::ferror(in) != 0;
    if (in != stdin)
        std::fclose(in);
    if (failed) {
        std::fprintf(stderr, "kowacht: '%s' (--files0-from) konnte nicht gelesen werden\n",
            escapedForMessage(options.files0From).c_str());
        return false;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t end = std::min(bytes.find('\0', start), bytes.size());
        if (end == start) {
            std::fprintf(stderr, "kowacht: ein leerer Name in '%s' (--files0-from)\n",
                escapedForMessage(options.files0From).c_str());
            return false;
        }
        options.folders.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    if (options.folders.empty()) {
        std::fprintf(
            stderr, "kowacht: '%s' (--files0-from) nennt nichts\n", escapedForMessage(options.files0From).c_str());
        return false;
    }
    return true;
}

bool keepFolders(const KowachtOptions &options, std::vector<std::string> &keepIn)
{
    for (const std::string &given : options.keepIn) {
        const std::string folder = resolvedFolderArgument(given, fs::currentFolder());
        if (const std::string why = notAFolder(folder); !why.empty()) {
            std::fprintf(stderr, "kowacht: '%s' (--keep-in) %s.\n", escapedForMessage(given).c_str(), why.c_str());
            return false;
        }
        keepIn.push_back(folder);
    }
    return true;
}

// Writes the list to stdout; an error when not all of it got there. A closed pipe ends the
// program on SIGPIPE, quietly, before this can say anything.
std::error_code writeToStdout(const std::string &bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size())
        return {errno, std::generic_category()};
    if (std::fflush(stdout) != 0)
        return {errno, std::generic_category()};
    return {};
}

// The plain list line by line, not first put together: it may be large.
std::error_code writeLinesToStdout(const search::ResultList &lines)
{
    for (const std::string &path : lines) {
        const std::string line = fs::nativeSeparators(path);
        if (std::fwrite(line.data(), 1, line.size(), stdout) != line.size() || std::fputc('\n', stdout) == EOF)
            return {errno, std::generic_category()};
    }
    return writeToStdout({});
}

int writeFailed(const std::string &where, std::error_code error)
{
    std::fprintf(stderr, "kowacht: Schreibfehler: %s%s\n", where.c_str(), search::reasonText(error).c_str());
    return kWriteFailed;
}

int searchFailed(const search::SearchFailure &failure)
{
    std::fprintf(stderr, "kowacht: die Suche brach ab: %s\n", search::searchFailureReason(failure).c_str());
    return kSearchFailed;
}

// What broke off after the search, in its own words: the list was written, the moves or
// replacements stopped where they were.
int actionFailed(const KowachtOptions &options, const search::SearchFailure &failure)
{
    const char *what = options.trash ? "das Verschieben in den Papierkorb" : "das Ersetzen durch Verknüpfungen";
    std::fprintf(stderr,
        "kowacht: %s brach ab: %s; was oben als getan genannt ist, bleibt getan, alles Übrige blieb, "
        "wie es war\n",
        what, search::searchFailureReason(failure).c_str());
    return kSearchFailed;
}

// Moves or replaces the duplicates of the list, as the options say; the exit status.
int actOnDuplicates(const KowachtOptions &options, const search::SearchOutcome &outcome,
    const std::vector<std::string> &keepIn, ProgressLine &progress)
{
    if (options.trash) {
        const std::unique_ptr<fs::Trash> trash = fs::desktopTrash();
        if (!carryOutTrash(planTrash(outcome.lines, keepIn, options.keep, outcome.records.get()), outcome.records.get(),
                *trash, options.dryRun, progress))
            return kNotAllMoved;
    }
    if (options.reflink || options.hardlink) {
        const LinkTotals totals = carryOutLinks(planLinks(outcome.lines, keepIn, options.keep, outcome.records.get()),
            outcome.records.get(), options.reflink ? results::LinkKind::SharedBlocks : results::LinkKind::HardLink,
            options.dryRun, progress);
        if (options.stats)
            progress.message(
                std::string(options.dryRun ? "Durch die Verknüpfungen würden frei: " : "Durch die Verknüpfungen frei: ")
                + search::sizeText(totals.freed) + ".");
        if (!totals.everything)
            return kNotAllMoved;
    }
    return kCompleted;
}

// --from-list: the blocks of a list written earlier (and perhaps edited), acted on as after a
// search. Every line stays, also one whose file is gone: the act says so of it, and a block
// whose copy to keep is gone or differs keeps every file.
int actOnList(const KowachtOptions &options, const std::vector<std::string> &keepIn)
{
    const results::ReopenedList list = results::reopenList(options.fromList, [](const std::string &) { return true; });
    if (list.error || !list.opened) {
        std::fprintf(stderr, "kowacht: '%s': %s\n", escapedForMessage(options.fromList).c_str(),
            results::reopenErrorText(list.error).c_str());
        return kUsageError;
    }
    search::SearchOutcome fromList;
    const std::string here = fs::currentFolder();
    for (const std::string &line : list.lines) {
        const std::string given = fs::portableSeparators(line);
        std::string path = given.empty() ? given : fs::normalizedAbsolute(given, here);
        if (results::isFolderLine(given))
            path = fs::entryForm(path); // a folder stays a folder line
        fromList.lines.push_back(std::move(path));
    }
    ProgressLine progress(stderr, liveDisplayForStderr(options.quiet));
    try {
        return actOnDuplicates(options, fromList, keepIn, progress);
    } catch (...) {
        return actionFailed(options, search::SearchFailure::of(std::current_exception()));
    }
}

int runUnguarded(int argc, char **argv, const search::SearchHooks *hooks)
{
    ParsedOptions parsed = parseKowachtOptions(argc, argv);
    KowachtOptions &options = parsed.options;
    if (options.help) {
        std::fputs(kowachtHelpText().c_str(), stdout);
        return writeToStdout({}) ? kWriteFailed : kCompleted;
    }
    if (options.version) {
        std::fputs(kowachtVersionText().c_str(), stdout);
        return writeToStdout({}) ? kWriteFailed : kCompleted;
    }
    if (!parsed.error.empty())
        return usageError(parsed.error);
    search::SearchRequest request;
    SearchDescription described {&options, {}, {}};
    std::vector<std::string> keepIn;
    if (!keepFolders(options, keepIn))
        return kUsageError;
    if (!options.fromList.empty())
        return actOnList(options, keepIn);
    if (!readNamedOperands(options) || !buildRequest(options, request, described.folders))
        return kUsageError;

    ProgressLine progress(stderr, liveDisplayForStderr(options.quiet));
    search::EngineOptions engine;
    engine.threads = options.threads;
    engine.readAhead = options.readAhead;
    // Each file is checked against them before it goes; JSON gives each file's identity.
    engine.keepRecords = actsOnDuplicates(options) || options.format == OutputFormat::Json;
    engine.keepTree = options.duplicateFolders;
    engine.hooks = hooks;
    // Where nothing needs the whole list afterwards, each block goes out as it is found.
    const bool streamed = options.format != OutputFormat::Json && options.output.empty() && !actsOnDuplicates(options)
        && !options.duplicateFolders;
    StreamedList stream(options.format, stdout);
    if (streamed)
        engine.blockSink
            = [&](const std::vector<std::string> &block, std::uint64_t size) { stream.block(block, size); };
    search::SearchOutcome outcome;
    std::size_t reusedFromCache = 0;
    if (options.search.useCache) {
        search::CachedSearch cached
            = search::runSearchWithCache(request, progress, engine, {options.cacheFile, options.cacheWrite});
        outcome = std::move(cached.outcome);
        progress.finish();
        for (const std::string &message : cached.messages)
            progress.message("kowacht: " + escapedControls(message));
        reusedFromCache = cached.reused;
    } else {
        outcome = search::runSearch(request, progress, engine);
        progress.finish();
    }
    if (options.duplicateFolders)
        outcome.lines = withDuplicateFolders(outcome, described);
    described.skipped = progress.skippedEntries();

    const std::error_code written = streamed   ? stream.finish()
        : options.format == OutputFormat::Text ? writeLinesToStdout(outcome.lines)
                                               : writeToStdout(formattedList(options.format, outcome, described));
    if (written)
        return writeFailed("", written);
    if (outcome.blockCount == 0)
        std::fprintf(stderr, "%s\n", std::string(search::kNoDuplicatesText).c_str());
    else
        std::fprintf(stderr, "%s\n", outcome.caption().c_str());
    if (options.stats || fs::standardErrorIsTerminal())
        std::fprintf(stderr, "%s\n", summaryText(outcome).c_str());
    if (options.stats && options.search.useCache)
        std::fprintf(stderr, "Aus dem Zwischenspeicher, ohne sie zu lesen: %s Dateien.\n",
            search::decimal(reusedFromCache).c_str());

    if (!options.output.empty()) {
        if (const std::error_code error = results::writePlainList(options.output, outcome.lines))
            return writeFailed("'" + escapedForMessage(options.output) + "': ", error);
    }
    if (outcome.failure) {
        if (options.trash)
            std::fputs("kowacht: nichts wurde in den Papierkorb verschoben, da die Suche abbrach\n", stderr);
        else if (actsOnDuplicates(options))
            std::fputs("kowacht: nichts wurde ersetzt, da die Suche abbrach\n", stderr);
        return searchFailed(*outcome.failure);
    }
    if (actsOnDuplicates(options)) {
        int acted = kCompleted;
        try {
            acted = actOnDuplicates(options, outcome, keepIn, progress);
        } catch (...) {
            return actionFailed(options, search::SearchFailure::of(std::current_exception()));
        }
        if (acted != kCompleted)
            return acted;
    }
    return outcome.state.AccessErrorCount > 0 ? kSomethingUnreadable : kCompleted;
}

} // namespace

int runKowacht(int argc, char **argv, const search::SearchHooks *hooks)
{
#ifdef SIGPIPE // where there are pipe signals
    std::signal(SIGPIPE, SIG_DFL); // as every filter does, whatever the caller ignored
#endif
    try {
        return runUnguarded(argc, argv, hooks);
    } catch (...) {
        return searchFailed(search::SearchFailure::of(std::current_exception()));
    }
}

} // namespace kw::app
