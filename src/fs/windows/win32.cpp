/*
 * Holds the helpers shared by the Windows file code. They convert between UTF-8 and UTF-16, and
 * between the program's forward-slash paths and the system's long "\\?\" form. They map Win32 and
 * NT codes to portable std::errc values, convert file times, open a name relative to a folder
 * handle, and read a handle's facts. Paths go in through systemPath and come back through
 * programPath, and every Win32 or NT failure passes through errorOf.
 */
#include "fs/windows/win32.h"

#include <winternl.h>

#include <cstring>
#include <vector>

namespace kw::fs::windows
{

std::wstring wide(std::string_view text)
{
    if (text.empty())
        return {};
    // The first call, with no buffer, returns the number of wide characters needed, and the second
    // fills the string. The length is given, so no terminator is counted or written; a failing
    // first call gives 0 and an empty result.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring result(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length);
    return result;
}

std::string narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    // Same two-call pattern as wide: measure first, then convert into a string of exactly that
    // many bytes.
    const int length
        = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), length, nullptr, nullptr);
    return result;
}

// E.g. "C:/a/b" becomes "\\?\C:\a\b" and "//srv/share/x" becomes "\\?\UNC\srv\share\x". A relative
// "a/b" only gets backslashes, because the long form takes no relative path.
std::wstring systemPath(std::string_view path)
{
    std::wstring text = wide(path);
    for (wchar_t &c : text)
        c = c == L'/' ? L'\\' : c;
    if (text.starts_with(L"\\\\?\\"))
        return text;
    if (text.size() >= 2 && text[1] == L':')
        return L"\\\\?\\" + text;
    if (text.starts_with(L"\\\\")) // \\server\share
        return L"\\\\?\\UNC\\" + text.substr(2);
    return text;
}

// Reverses systemPath: "\\?\UNC\srv\share" gives "//srv/share", the 8-character UNC prefix being
// dropped, and "\\?\C:\a" gives "C:/a".
std::string programPath(std::wstring_view path)
{
    std::wstring text(path);
    if (text.starts_with(L"\\\\?\\UNC\\"))
        text = L"\\\\" + text.substr(8);
    else if (text.starts_with(L"\\\\?\\"))
        text = text.substr(4);
    for (wchar_t &c : text)
        c = c == L'\\' ? L'/' : c;
    if (text.size() == 2 && text[1] == L':')
        text.push_back(L'/'); // "C:" is the drive's current folder; its root is "C:/"
    return narrow(text);
}

// Groups many Win32 codes under one portable condition so callers can compare against std::errc;
// codes not listed keep their number in system_category.
std::error_code errorOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DELETE_PENDING:
        return std::make_error_code(std::errc::no_such_file_or_directory);
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_CANT_ACCESS_FILE:
        return std::make_error_code(std::errc::permission_denied);
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
        return std::make_error_code(std::errc::device_or_resource_busy);
    case ERROR_TOO_MANY_OPEN_FILES:
        return std::make_error_code(std::errc::too_many_files_open);
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
        return std::make_error_code(std::errc::not_enough_memory);
    case ERROR_WRITE_PROTECT:
        return std::make_error_code(std::errc::read_only_file_system);
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
        return std::make_error_code(std::errc::io_error);
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
        return std::make_error_code(std::errc::no_space_on_device);
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
        return std::make_error_code(std::errc::operation_not_supported);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return std::make_error_code(std::errc::file_exists);
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
        return std::make_error_code(std::errc::invalid_argument);
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
        return std::make_error_code(std::errc::filename_too_long);
    case ERROR_DIR_NOT_EMPTY:
        return std::make_error_code(std::errc::directory_not_empty);
    case ERROR_NOT_SAME_DEVICE:
        return std::make_error_code(std::errc::cross_device_link);
    case ERROR_DIRECTORY:
        return std::make_error_code(std::errc::not_a_directory);
    case ERROR_CANT_RESOLVE_FILENAME:
    case 681: // ERROR_STOPPED_ON_SYMLINK, which MinGW-w64 10 lacks
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    case ERROR_OPERATION_ABORTED:
        return std::make_error_code(std::errc::operation_canceled);
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
        return std::make_error_code(std::errc::broken_pipe);
    case ERROR_INVALID_HANDLE:
        return std::make_error_code(std::errc::bad_file_descriptor);
    default:
        return {static_cast<int>(error), std::system_category()};
    }
}

std::error_code lastError()
{
    return errorOf(::GetLastError());
}

std::error_code ntError(LONG status)
{
    // NT status codes are first turned into Win32 codes, so ntError and lastError give the same
    // errc for the same cause.
    return errorOf(::RtlNtStatusToDosError(status));
}

std::int64_t nanosecondsOf(LARGE_INTEGER time)
{
    // FILETIME counts 100-nanosecond ticks from 1601; subtracting the ticks up to 1970 and
    // multiplying by 100 gives Unix-epoch nanoseconds. E.g. 116444736010000000 gives 1000000000,
    // one second.
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000LL;
    return (time.QuadPart - kTicksFrom1601To1970) * 100;
}

// The name is looked up inside the folder handle, not as a path from the current folder.
// FILE_OPEN_REPARSE_POINT opens a link at the name itself, never its target. SYNCHRONIZE with
// FILE_SYNCHRONOUS_IO_NONALERT gives a handle for ordinary blocking I/O.
Opened openInFolder(Handle folder, std::wstring_view name, ACCESS_MASK access, ULONG options)
{
    UNICODE_STRING object;
    object.Buffer = const_cast<PWSTR>(name.data());
    // UNICODE_STRING lengths are in bytes, not characters, and need no terminator: a 5-character
    // name gives Length 10.
    object.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
    object.MaximumLength = object.Length;
    OBJECT_ATTRIBUTES attributes;
    InitializeObjectAttributes(&attributes, &object, OBJ_CASE_INSENSITIVE, systemHandle(folder), nullptr);
    IO_STATUS_BLOCK status;
    HANDLE handle = nullptr;
    const NTSTATUS result = ::NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &status, nullptr, 0,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
        options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT | FILE_OPEN_FOR_BACKUP_INTENT, nullptr, 0);
    Opened opened;
    // Negative NTSTATUS values are errors; success and informational values yield the handle.
    if (result < 0)
        opened.error = ntError(result);
    else
        opened.fd = owned(handle);
    return opened;
}

Facts factsOf(Handle handle)
{
    Facts facts;
    const HANDLE h = systemHandle(handle);
    FILE_BASIC_INFO basic = {};
    FILE_STANDARD_INFO standard = {};
    if (!::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic)
        || !::GetFileInformationByHandleEx(h, FileStandardInfo, &standard, sizeof standard)) {
        facts.error = lastError();
        return facts;
    }
    FileStatus &status = facts.status;
    FILE_ID_INFO id = {};
    // FileIdInfo gives a 128-bit file id, kept as two 64-bit halves beside the volume serial.
    if (::GetFileInformationByHandleEx(h, FileIdInfo, &id, sizeof id)) {
        std::uint64_t halves[2] = {};
        static_assert(sizeof halves == sizeof id.FileId.Identifier);
        std::memcpy(halves, id.FileId.Identifier, sizeof halves);
        status.identity = {id.VolumeSerialNumber, halves[0], halves[1]};
    } else { // older systems: a 32-bit volume serial and a 64-bit index
        BY_HANDLE_FILE_INFORMATION information = {};
        if (!::GetFileInformationByHandle(h, &information)) {
            facts.error = lastError();
            return facts;
        }
        status.identity = {information.dwVolumeSerialNumber,
            (std::uint64_t {information.nFileIndexHigh} << 32) | information.nFileIndexLow, 0};
    }
    facts.attributes = basic.FileAttributes;
    status.size = static_cast<std::uint64_t>(standard.EndOfFile.QuadPart);
    status.modified = nanosecondsOf(basic.LastWriteTime);
    status.changed = nanosecondsOf(basic.ChangeTime);
    status.links = standard.NumberOfLinks;
    // Only a disk handle can become Regular; a console or pipe handle falls through to Other.
    const DWORD type = ::GetFileType(h);
    // The order matters: a reparse point counts as SymbolicLink even when it is also a folder, so
    // a junction is reported as a link, not a folder.
    if ((basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        status.kind = FileKind::SymbolicLink;
    else if (standard.Directory || (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        status.kind = FileKind::Folder;
    else if (type == FILE_TYPE_DISK)
        status.kind = FileKind::Regular;
    else
        status.kind = FileKind::Other;
    // Windows keeps access lists, not modes: the mode's bits as a read-only attribute shows them.
    const bool readOnly = (basic.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    // E.g. a read-only file gives 0444, a writable one 0644, and any folder 0755 whatever its
    // attributes.
    status.permissions = status.kind == FileKind::Folder ? 0755 : readOnly ? 0444 : 0644;
    return facts;
}

} // namespace kw::fs::windows
