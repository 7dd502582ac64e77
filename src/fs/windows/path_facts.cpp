/*
 * Answers questions about paths on Windows: what kind of entry a path names, where it finally
 * resolves, whether it opens for reading, whether a folder holds anything, whether standard error
 * is a console, and a regular file's stamp together with its folder's identity. Most answers open
 * the path with openToAsk, which asks only for attributes and shares everything, then read
 * windows::factsOf from that handle. The OwnedHandle closes the handle when the function returns.
 * Failures come back as an empty optional, false, or EntryKind::Missing carrying the error.
 */
#include "fs/path_facts.h"

#include "fs/windows/win32.h"

namespace kw::fs
{
namespace
{

// Opens `path` to ask it things: the last name not followed where `followLast` is false.
OwnedHandle openToAsk(const std::string &path, bool followLast)
{
    // BACKUP_SEMANTICS lets CreateFileW open folders as well as files, without which no folder
    // could be asked; OPEN_REPARSE_POINT opens a link itself rather than its target.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLast ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE handle = ::CreateFileW(windows::systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags, nullptr);
    return handle == INVALID_HANDLE_VALUE ? OwnedHandle {} : windows::owned(handle);
}

} // namespace

PathKind kindOf(const std::string &path, bool followLast)
{
    const OwnedHandle handle = openToAsk(path, followLast);
    // Any open failure, including a refused access, is reported as Missing, with the real error
    // attached for the caller to tell them apart.
    if (!handle.valid())
        return {EntryKind::Missing, windows::lastError()};
    const windows::Facts facts = windows::factsOf(handle.get());
    if (facts.error)
        return {EntryKind::Missing, facts.error};
    switch (facts.status.kind) {
    case FileKind::Folder:
        return {EntryKind::Folder, {}};
    case FileKind::Regular:
        return {EntryKind::RegularFile, {}};
    case FileKind::SymbolicLink:
        return {EntryKind::SymbolicLink, {}};
    case FileKind::Other:
        break;
    }
    return {EntryKind::Other, {}};
}

std::optional<std::string> resolvedPath(const std::string &path)
{
    const OwnedHandle handle = openToAsk(path, true);
    if (!handle.valid())
        return std::nullopt;
    // A too-small buffer makes the call return the size it needs, terminator included, so success
    // shows as length < size; e.g. a 300-character path first returns 301, the buffer grows to
    // 302, and the second call returns 300.
    std::wstring text(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(
            windows::systemHandle(handle.get()), text.data(), static_cast<DWORD>(text.size()), VOLUME_NAME_DOS);
        if (length == 0)
            return std::nullopt;
        if (length < text.size()) {
            text.resize(length);
            return windows::programPath(text);
        }
        text.resize(length + 1);
    }
}

bool readable(const std::string &path)
{
    const HANDLE handle = ::CreateFileW(windows::systemPath(path).c_str(), GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
        nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    ::CloseHandle(handle);
    return true;
}

std::optional<bool> folderIsEmpty(const std::string &path)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((windows::systemPath(path) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return std::nullopt;
    // Only "." and ".." are skipped, and the loop stops at the first other name, so a large folder
    // is never listed in full; a folder that cannot be searched gives nullopt, not false.
    bool empty = true;
    do {
        const std::wstring_view name = found.cFileName;
        if (name != L"." && name != L"..")
            empty = false;
    } while (empty && ::FindNextFileW(search, &found));
    ::FindClose(search);
    return empty;
}

bool standardErrorIsTerminal()
{
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

std::optional<RegularFileFacts> regularFileFacts(const std::string &path, const std::string &folderPath)
{
    // The last name is not followed here, so a link to a regular file is seen as SymbolicLink and
    // refused.
    const OwnedHandle handle = openToAsk(path, false);
    if (!handle.valid())
        return std::nullopt;
    const windows::Facts facts = windows::factsOf(handle.get());
    if (facts.error || facts.status.kind != FileKind::Regular)
        return std::nullopt;
    RegularFileFacts result {facts.status.stamp(), std::nullopt};
    // The folder's identity is optional: the file's stamp is returned even when folderPath cannot
    // be opened or read.
    const OwnedHandle folder = openToAsk(folderPath, true);
    if (folder.valid()) {
        const windows::Facts folderFacts = windows::factsOf(folder.get());
        if (!folderFacts.error)
            result.folder = folderFacts.status.identity;
    }
    return result;
}

} // namespace kw::fs
