/*
 * Writes the result list as a plain text file and reads such a list back. plainListText joins the
 * lines in native separators, each followed by CR LF, and writePlainList hands that text to
 * fs::replaceFile. reopenList reads a file in 1 MiB pieces through a ListLineReader and keeps only
 * lines that the caller's exists accepts. holdsCr scans the same file first, and its answer sets
 * how the reader is built.
 */
#include "results/list_files.h"

#include "fs/file_access.h"
#include "fs/path_text.h"
#include "fs/replace_file.h"

namespace kw::results
{

std::string plainListText(const std::vector<std::string> &lines)
{
    std::size_t size = 0;
    // Two bytes are added per line for the CR LF, so the text is reserved once before it is built.
    for (const std::string &line : lines)
        size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string &line : lines)
        text.append(fs::nativeSeparators(line)).append("\r\n");
    return text;
}

std::error_code writePlainList(const std::string &path, const std::vector<std::string> &lines)
{
    return fs::replaceFile(path, plainListText(lines));
}

std::string reopenErrorText(const std::error_code &error)
{
    // The errc comparisons match by equivalence, so system error codes map onto these texts; any
    // other error shows its number.
    if (error == std::errc::no_such_file_or_directory)
        return "Datei nicht gefunden";
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted)
        return "Dateizugriff verweigert";
    return "E/A-Fehler " + std::to_string(error.value());
}

namespace
{

// Whether a CR comes before the end of the text (the end of the file, or 0x1A).
bool holdsCr(fs::Handle fd, std::string &buffer)
{
    for (std::uint64_t offset = 0;;) {
        const fs::ReadResult n = fs::readAt(fd, buffer.data(), buffer.size(), offset);
        // A read error or the end of the file before either character means no CR.
        if (n.error || n.bytes == 0)
            return false;
        const std::string_view piece(buffer.data(), n.bytes);
        const std::size_t stop = piece.find_first_of("\r\x1a");
        // Whichever of the two characters comes first decides the answer.
        if (stop != std::string_view::npos)
            return piece[stop] == '\r';
        offset += n.bytes;
    }
}

} // namespace

ReopenedList reopenList(const std::string &path, const std::function<bool(const std::string &)> &exists)
{
    ReopenedList result;
    const fs::Opened opened = fs::openRegularFile(path);
    if (opened.error) {
        result.error = opened.error;
        return result;
    }
    const fs::OwnedHandle &fd = opened.fd;
    result.opened = true;

    // A line with a NUL byte (an overlong one is handed over as one) cannot name a file.
    const auto keep = [&](std::string_view line) {
        // Empty lines become separators only once a line has been kept, so leading ones are
        // dropped. Lines that exists rejects vanish without trace.
        if (line.empty()) {
            if (!result.lines.empty())
                result.lines.emplace_back();
        } else if (line.find('\0') == std::string_view::npos) {
            std::string text = fs::portableSeparators(line);
            if (exists(text))
                result.lines.push_back(std::move(text));
        }
    };
    // One buffer serves both holdsCr and the reading loop.
    std::string buffer(1 << 20, '\0');
    // The negation of holdsCr's answer is what the ListLineReader constructor receives.
    ListLineReader reader(!holdsCr(fd.get(), buffer));
    for (std::uint64_t offset = 0; !reader.ended();) {
        const fs::ReadResult n = fs::readAt(fd.get(), buffer.data(), buffer.size(), offset);
        if (n.error) {
            // A read error returns the lines gathered so far together with the error, while opened
            // stays true.
            result.error = n.error;
            return result;
        }
        if (n.bytes == 0)
            break;
        reader.feed(std::string_view(buffer.data(), n.bytes), keep);
        offset += n.bytes;
    }
    // finish runs after the loop, whether the loop stopped at the end of the file or because the
    // reader had ended.
    reader.finish(keep);
    return result;
}

} // namespace kw::results
