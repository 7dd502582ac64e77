/*
 * Reads and writes small per-user files and sets one aside by renaming it. readPrivateFile opens
 * the path without following it, refuses a reparse point or folder, and reads all of its content.
 * writePrivateFile writes a fresh sibling under a random name and moves it over the path.
 * setFileAside renames a file to a second name, replacing what is already there.
 */
#include "fs/private_file.h"

#include "fs/failure.h"
#include "fs/windows/win32.h"
#include "fs/writing.h"

#include <random>

namespace kw::fs
{

// The file lies in a folder below %LOCALAPPDATA%, the user's alone by the access list it
// inherits: what is checked here is that it is a real file, not a reparse point.
PrivateFileRead readPrivateFile(const std::string &path)
{
    PrivateFileRead read;
    // With sharing for reading only, any other open that asks to write to or delete the file fails
    // while this handle is open, so the file checked is the file read.
    const HANDLE file = ::CreateFileW(windows::systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        read.error = windows::lastError();
        return read;
    }
    const OwnedHandle fd = windows::owned(file);
    BY_HANDLE_FILE_INFORMATION info = {};
    if (!::GetFileInformationByHandle(file, &info)) {
        read.error = windows::lastError();
        return read;
    }
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        read.error = Failure::NotARegularFile;
        // untrusted is set only here, which lets callers tell something other than a plain file at
        // the path apart from an ordinary open or read failure.
        read.untrusted = true;
        return read;
    }
    for (;;) {
        char buffer[65536];
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr)) {
            read.error = windows::lastError();
            // A read error discards what was already read, so bytes never holds partial content
            // alongside an error.
            read.bytes.clear();
            return read;
        }
        if (n == 0)
            break;
        read.bytes.append(buffer, n);
    }
    return read;
}

std::error_code writePrivateFile(const std::string &path, std::string_view bytes)
{
    std::random_device random;
    // Up to 16 names are tried, and only a name that already exists leads to another try. Any
    // other create error returns at once, and 16 clashes give file_exists.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::string fresh = path + ".neu-" + std::to_string(random());
        const HANDLE file = ::CreateFileW(
            windows::systemPath(fresh).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_FILE_EXISTS)
            continue;
        if (file == INVALID_HANDLE_VALUE)
            return windows::lastError();
        std::error_code error;
        {
            // The inner scope closes the handle before MoveFileExW, which could not move a file
            // still held open with no sharing.
            const OwnedHandle fd = windows::owned(file);
            error = writeAll(fd.get(), bytes);
        }
        if (!error
            && !::MoveFileExW(
                windows::systemPath(fresh).c_str(), windows::systemPath(path).c_str(), MOVEFILE_REPLACE_EXISTING))
            error = windows::lastError();
        // On a write or rename failure the fresh file is deleted, so no ".neu-" file is left
        // beside the path.
        if (error)
            ::DeleteFileW(windows::systemPath(fresh).c_str());
        return error;
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code setFileAside(const std::string &path, const std::string &aside)
{
    if (!::MoveFileExW(
            windows::systemPath(path).c_str(), windows::systemPath(aside).c_str(), MOVEFILE_REPLACE_EXISTING))
        return windows::lastError();
    return {};
}

} // namespace kw::fs
