/*
 * Turns a search outcome into the list a script reads: one path a line, NUL-ended paths, CSV rows
 * or one JSON document. formattedList builds the whole list at once, while StreamedList writes
 * each block as the search reports it and keeps only a block counter and the first write error.
 * Every format writes paths with the system's separator. Only JSON reads the per-file records and
 * the SearchDescription, so it needs the complete outcome. StreamedList::finish must follow the
 * last block, to flush and to report that error.
 */
#include "app/kowacht/output_formats.h"

#include "app/kowacht/json_writer.h"
#include "fs/file_stamp.h"
#include "fs/path_text.h"
#include "results/folder_trash.h"
#include "search/result_list.h"
#include "search/texts.h"

#include <cerrno>
#include <limits>
#include <unordered_set>

namespace kw::app
{
namespace
{

// A path as the user's system writes it: "\" between the names on Windows.
std::string shown(const std::string &path)
{
    return fs::nativeSeparators(path);
}

// Each line as it stands, so an empty line in the list, the gap between two blocks, comes out
// empty too.
std::string textList(const search::ResultList &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text.append(shown(line)).push_back('\n');
    return text;
}

// Each path ends in one NUL and each block in a second one: the block {a, b} gives a\0b\0\0.
std::string nullList(const search::ResultList &lines)
{
    std::string text;
    for (const std::vector<std::string> &block : search::blocksOf(lines)) {
        for (const std::string &path : block)
            text.append(shown(path)).push_back('\0');
        text.push_back('\0');
    }
    return text;
}

std::string csvList(const search::SearchOutcome &outcome)
{
    std::string text = "group,size,path\r\n";
    const auto blocks = search::blocksOf(outcome.lines);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // Groups count from 1. A block with no entry in blockSizes gets size 0: the third block is
        // group 3, and its size comes from blockSizes[2].
        const std::string group = search::decimal(b + 1);
        const std::string size = search::decimal(b < outcome.blockSizes.size() ? outcome.blockSizes[b] : 0);
        for (const std::string &path : blocks[b])
            text.append(group).append(",").append(size).append(",").append(csvField(shown(path))).append("\r\n");
    }
    return text;
}

std::string jsonList(const search::SearchOutcome &outcome, const SearchDescription &search)
{
    const KowachtOptions &options = *search.options;
    JsonWriter json;
    // The version value is the version text with its first eight characters dropped.
    json.beginObject().key("version").text(std::string(search::kVersionText).substr(8));
    json.key("search").beginObject();
    json.key("folders").beginArray();
    for (const std::string &folder : search.folders)
        json.text(shown(folder));
    json.endArray()
        .key("filter")
        .text(options.filter)
        .key("recursive")
        .boolean(options.recursive || options.duplicateFolders);
    const search::SearchFilters filters = shell::filtersOf(options.search);
    json.key("min_size").number(filters.sizes.minimum).key("max_size");
    // The largest uint64 stands for no upper limit and is written as null.
    if (filters.sizes.maximum == std::numeric_limits<std::uint64_t>::max())
        json.null();
    else
        json.number(filters.sizes.maximum);
    json.key("exclude").beginArray();
    for (const std::string &pattern : filters.excluded)
        json.text(pattern);
    json.endArray().key("one_link").boolean(filters.oneLink);
    json.key("files").number(
        std::uint64_t {outcome.state.FileCountText.empty() ? 0 : std::stoull(outcome.state.FileCountText)});
    json.key("duplicates").number(std::uint64_t {std::stoull(outcome.state.FoundCount)});
    // The equal folders go under "folder_groups", with their counts; "groups" holds files.
    auto blocks = search::blocksOf(outcome.lines);
    // Folder blocks go here, so the "groups" count and the array below hold only file blocks; with
    // --folders the folder groups come from search.folderGroups.
    std::erase_if(blocks, [](const std::vector<std::string> &block) { return results::isFolderLine(block.front()); });
    json.key("groups").number(std::uint64_t {blocks.size()});
    json.key("duplicate_bytes").number(outcome.reclaimableBytes);
    json.key("unreadable").beginArray();
    for (const Skipped &skipped : search.skipped) {
        json.beginObject().key("path").text(shown(skipped.path));
        json.key("reason").text(search::reasonText(skipped.reason)).endObject();
    }
    json.endArray().endObject();

    if (options.duplicateFolders) {
        json.key("folder_groups").beginArray();
        for (const search::FolderGroup &group : search.folderGroups) {
            json.beginObject().key("folders").beginArray();
            for (const std::string &folder : group.folders)
                json.text(shown(folder));
            json.endArray().key("files").number(group.files).key("bytes").number(group.bytes).endObject();
        }
        json.endArray();
    }
    json.key("groups").beginArray();
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        // With --folders the blocks are those outside the equal folders: their sizes from the records.
        const search::FoundFile *first = outcome.records ? outcome.records->find(blocks[b].front()) : nullptr;
        const std::uint64_t size = options.duplicateFolders ? (first != nullptr ? first->stamp.size : 0)
            : b < outcome.blockSizes.size()                 ? outcome.blockSizes[b]
                                                            : 0;
        json.beginObject().key("size").number(size).key("paths").beginArray();
        for (const std::string &path : blocks[b])
            json.text(shown(path));
        json.endArray().key("files").beginArray();
        // Device and inode of each file, so that several hard links of one file count once.
        std::unordered_set<fs::FileIdentity, fs::FileIdentityHash> distinct;
        for (const std::string &path : blocks[b]) {
            const search::FoundFile *found = outcome.records ? outcome.records->find(path) : nullptr;
            if (found == nullptr)
                continue;
            const fs::FileStamp &stamp = found->stamp;
            distinct.insert(stamp.identity);
            json.beginObject().key("path").text(shown(path));
            json.key("device").number(static_cast<std::uint64_t>(stamp.identity.device));
            json.key("inode").number(static_cast<std::uint64_t>(stamp.identity.inode));
            // Seconds with a fraction for readers that want them, and the exact nanoseconds as an
            // integer, which a double may round.
            json.key("mtime").number(static_cast<double>(stamp.modified) / 1e9);
            json.key("mtime_ns").number(std::int64_t {stamp.modified}).endObject();
        }
        // What the copies beyond one take: further hard links of a file take nothing.
        const std::uint64_t copies = distinct.empty() ? blocks[b].size() : distinct.size();
        // Three paths, two of them hard links of one file, size 100: two identities, so 100
        // duplicate bytes. Without records, the path count stands in.
        json.endArray().key("duplicate_bytes").number(copies > 0 ? (copies - 1) * size : 0).endObject();
    }
    json.endArray().endObject();
    return json.document() + "\n";
}

} // namespace

// The header is written at once, so a CSV with no block still has it.
StreamedList::StreamedList(OutputFormat format, std::FILE *out) : m_format(format), m_out(out)
{
    if (m_format == OutputFormat::Csv)
        write("group,size,path\r\n");
}

void StreamedList::block(const std::vector<std::string> &paths, std::uint64_t size)
{
    // The counter is 1 for the first block and is the CSV group number.
    ++m_blocks;
    std::string text;
    for (const std::string &path : paths) {
        switch (m_format) {
        case OutputFormat::Null:
            text.append(shown(path)).push_back('\0');
            break;
        case OutputFormat::Csv:
            text.append(search::decimal(m_blocks)).append(",").append(search::decimal(size)).append(",");
            text.append(csvField(shown(path))).append("\r\n");
            break;
        default:
            text.append(shown(path)).push_back('\n');
            break;
        }
    }
    if (m_format == OutputFormat::Null)
        text.push_back('\0');
    // The gap goes before every block but the first, so the text neither starts nor ends with an
    // empty line.
    if (m_format == OutputFormat::Text && m_blocks > 1)
        write("\n");
    write(text);
}

void StreamedList::write(std::string_view bytes)
{
    // Once a write has failed nothing more is written, so the kept error is the first, read from
    // errno right after the failing fwrite.
    if (!m_error && std::fwrite(bytes.data(), 1, bytes.size(), m_out) != bytes.size())
        m_error = {errno, std::generic_category()};
}

std::error_code StreamedList::finish()
{
    if (!m_error && std::fflush(m_out) != 0)
        m_error = {errno, std::generic_category()};
    return m_error;
}

std::string csvField(std::string_view text)
{
    // Quotes are doubled inside the field: a"b,c becomes "a""b,c".
    if (text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

std::string formattedList(OutputFormat format, const search::SearchOutcome &outcome, const SearchDescription &search)
{
    // Text and NUL need only the lines, CSV also the block sizes, and JSON the records and the
    // description as well.
    switch (format) {
    case OutputFormat::Text:
        return textList(outcome.lines);
    case OutputFormat::Null:
        return nullList(outcome.lines);
    case OutputFormat::Json:
        return jsonList(outcome, search);
    case OutputFormat::Csv:
        return csvList(outcome);
    }
    return {};
}

} // namespace kw::app
