#include "fs/file_access.h"

#include "fs/failure.h"
#include "fs/open_faults.h"
#include "fs/windows/win32.h"

#include <winternl.h>

#include <algorithm>
#include <vector>

namespace kw::fs
{
namespace
{

using windows::systemHandle;

// The names of a relative path, "/" between them.
std::vector<std::wstring> namesOf(std::string_view relative)
{
    std::vector<std::wstring> names;
    while (!relative.empty()) {
        const std::size_t slash = relative.find('/');
        const std::string_view name = relative.substr(0, slash);
        if (!name.empty() && name != ".")
            names.push_back(windows::wide(name));
        relative = slash == std::string_view::npos ? std::string_view {} : relative.substr(slash + 1);
    }
    return names;
}

// The same open file or folder once more, for callers that keep their own handle.
Opened duplicate(Handle handle)
{
    HANDLE copy = nullptr;
    Opened opened;
    if (!::DuplicateHandle(
            ::GetCurrentProcess(), systemHandle(handle), ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        opened.error = windows::lastError();
    else
        opened.fd = windows::owned(copy);
    return opened;
}

enum class Wanted {
    Names, // a folder to open names below it or to ask it things (O_PATH)
    Listing, // a folder to list
    NameOnly, // a file or folder to ask things
    Reading, // a file to read
};

ACCESS_MASK accessFor(Wanted wanted)
{
    switch (wanted) {
    case Wanted::Names:
    case Wanted::NameOnly:
        return FILE_READ_ATTRIBUTES;
    case Wanted::Listing:
        return FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES;
    case Wanted::Reading:
        return FILE_READ_DATA | FILE_READ_ATTRIBUTES | READ_CONTROL; // its access list for a link's check
    }
    return FILE_READ_ATTRIBUTES;
}

// Opens `relative` below `base` name by name: no junction or symbolic link on the way is
// followed (the system would follow one in the middle of a path opened at once), and one
// met fails as a link does here (ELOOP).
Opened openBelow(Handle base, std::string_view relative, Wanted wanted, bool folder)
{
    const std::vector<std::wstring> names = namesOf(relative);
    if (names.empty())
        return duplicate(base);
    OwnedHandle current;
    Handle at = base;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool last = i + 1 == names.size();
        const ULONG options = !last || folder ? FILE_DIRECTORY_FILE : 0;
        Opened next = windows::openInFolder(at, names[i], last ? accessFor(wanted) : accessFor(Wanted::Names), options);
        if (next.error)
            return next;
        const windows::Facts facts = windows::factsOf(next.fd.get());
        if (!facts.error && (facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            return {OwnedHandle {}, std::make_error_code(std::errc::too_many_symbolic_link_levels)};
        current = std::move(next.fd);
        at = current.get();
    }
    return {std::move(current), {}};
}

Opened openByPath(const std::string &path, DWORD access, DWORD flags)
{
    Opened opened;
    const HANDLE handle = ::CreateFileW(windows::systemPath(path).c_str(), access,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, flags, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        opened.error = windows::lastError();
    else
        opened.fd = windows::owned(handle);
    return opened;
}

} // namespace

Opened openFolder(const std::string &path)
{
    // The folder the user named, reparse points honoured, as Explorer follows them.
    Opened opened
        = openByPath(path, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, FILE_FLAG_BACKUP_SEMANTICS);
    if (opened.error)
        return opened;
    const windows::Facts facts = windows::factsOf(opened.fd.get());
    if (!facts.error && facts.status.kind != FileKind::Folder)
        return {OwnedHandle {}, std::make_error_code(std::errc::not_a_directory)};
    return opened;
}

Opened openNameHandleBelow(Handle base, std::string_view relative, bool folder)
{
    return openBelow(base, relative, folder ? Wanted::Names : Wanted::NameOnly, folder);
}

Opened openFolderBelow(Handle base, std::string_view relative)
{
    return openBelow(base, relative, Wanted::Listing, true);
}

Opened openRegularFile(const std::string &path)
{
    Opened opened = openByPath(path, GENERIC_READ, 0);
    if (opened.error)
        return opened;
    const windows::Facts facts = windows::factsOf(opened.fd.get());
    if (!facts.error && facts.status.kind != FileKind::Regular) {
        opened.fd.reset();
        opened.error = std::make_error_code(std::errc::invalid_argument);
    }
    return opened;
}

Opened openForReading(Handle base, std::string_view relative)
{
    return openBelow(base, relative, Wanted::Reading, false);
}

Status statusOf(Handle fd)
{
    const windows::Facts facts = windows::factsOf(fd);
    return {facts.status, facts.error};
}

Status statusOfPath(Handle base, std::string_view relative)
{
    const Opened opened = openBelow(base, relative, Wanted::NameOnly, false);
    if (opened.error) {
        // The last name may be a folder: asked for as one, it opens.
        const Opened folder = openBelow(base, relative, Wanted::Names, true);
        if (folder.error)
            return {FileStatus {}, opened.error};
        return statusOf(folder.fd.get());
    }
    return statusOf(opened.fd.get());
}

ReadResult readAt(Handle fd, char *buffer, std::size_t length, std::uint64_t offset)
{
    ReadResult result;
    while (result.bytes < length) {
        OVERLAPPED at = {};
        const std::uint64_t position = offset + result.bytes;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        DWORD got = 0;
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(length - result.bytes, 1u << 30));
        if (!::ReadFile(systemHandle(fd), buffer + result.bytes, asked, &got, &at)) {
            const DWORD error = ::GetLastError();
            if (error == ERROR_HANDLE_EOF)
                break;
            result.error = windows::errorOf(error);
            return result;
        }
        if (got == 0)
            break;
        result.bytes += got;
    }
    return result;
}

ReadResult readCachedAt(Handle, char *, std::size_t, std::uint64_t)
{
    // Windows has no read that takes only what the cache holds.
    ReadResult result;
    result.error = std::make_error_code(std::errc::operation_not_supported);
    result.cacheUnknown = true;
    return result;
}

void adviseSequential(Handle) { }

void adviseWillNeed(Handle, std::uint64_t) { }

bool fileExists(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(windows::systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

} // namespace kw::fs
