/*
 * Replaces a file's contents by writing the bytes to a new file in the same folder, flushing it,
 * and moving it over the target. Device names such as NUL are written into directly instead, and a
 * folder at the path is refused. ScopedReplaceWatch sets a single process-wide hook that
 * replaceFile calls with the new file's handle after writing and before flushing; its destructor
 * clears the hook.
 */
#include "fs/replace_file.h"

#include "fs/failure.h"
#include "fs/windows/win32.h"
#include "fs/writing.h"

#include <random>

namespace kw::fs
{
namespace
{

// Only one watch exists at a time: a second ScopedReplaceWatch overwrites the first, and either
// destructor clears whatever is set.
std::function<void(Handle)> replaceWatch;

// A name the system gives a device wherever it stands ("NUL", "CON"): written into, as the
// shell's ">" does.
bool deviceName(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(windows::systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    // The open asks for no access, only enough to learn the handle's type.
    const HANDLE handle = ::CreateFileW(windows::wide(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    const DWORD type = ::GetFileType(handle);
    ::CloseHandle(handle);
    // Character devices and pipes count as devices; a disk file gives FILE_TYPE_DISK and goes the
    // rename way.
    return type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE;
}

std::error_code writeInto(const std::string &path, std::string_view bytes)
{
    const HANDLE handle = ::CreateFileW(windows::wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
        nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return windows::lastError();
    const OwnedHandle owned = windows::owned(handle);
    return writeAll(owned.get(), bytes);
}

} // namespace

std::error_code replaceFile(const std::string &path, std::string_view bytes)
{
    if (deviceName(path))
        return writeInto(path, bytes);
    const std::wstring target = windows::systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::make_error_code(std::errc::is_a_directory);
    // Takes the target's folder, or "." for a bare name, so the new file lies on the same volume
    // as the target.
    const std::size_t slash = target.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring(L".") : target.substr(0, slash);
    // A new file beside it, written whole and flushed before it takes the old one's name.
    std::mt19937_64 random {std::random_device {}()};
    std::wstring temporary;
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        // The number is below 100000000, so it has at most eight digits. Up to 100 names are
        // tried, and only ERROR_FILE_EXISTS moves on to the next.
        temporary = folder + L"\\.kopienwacht-" + std::to_wstring(random() % 100000000) + L".tmp";
        handle = ::CreateFileW(
            temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
        if (handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
            return windows::lastError();
    }
    if (handle == INVALID_HANDLE_VALUE)
        return std::make_error_code(std::errc::file_exists);
    OwnedHandle file = windows::owned(handle);
    std::error_code error = writeAll(file.get(), bytes);
    if (!error && replaceWatch)
        replaceWatch(file.get());
    if (!error && !::FlushFileBuffers(handle))
        error = windows::lastError();
    // The handle is closed before the move, which could not take a file still held open with no
    // sharing.
    file.reset();
    if (!error && !::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        error = windows::lastError();
    // On any failure the new file is removed, so none is left beside the target.
    if (error)
        ::DeleteFileW(temporary.c_str());
    return error;
}

ScopedReplaceWatch::ScopedReplaceWatch(std::function<void(Handle fd)> watch)
{
    replaceWatch = std::move(watch);
}

ScopedReplaceWatch::~ScopedReplaceWatch()
{
    replaceWatch = nullptr;
}

} // namespace kw::fs
