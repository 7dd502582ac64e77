// What the Windows layer shares: UTF-8 paths of the program turned into the UTF-16 the system
// takes and back, the system's errors turned into the project's, handles opened below a folder.
#pragma once

#include "fs/file_status.h"
#include "fs/handle.h"

#include <windows.h>

#include <string>
#include <string_view>
#include <system_error>

namespace kw::fs::windows
{

// UTF-8 to UTF-16 and back; bytes that are no UTF-8 become U+FFFD (Windows names are UTF-16).
std::wstring wide(std::string_view text);
std::string narrow(std::wstring_view text);

// A path of the program ("C:/Daten/a", "//server/share/a") as the system takes it: with "\\"
// and the "\\\\?\\" prefix that lifts the 260-character limit; a relative one with "\\" only.
std::wstring systemPath(std::string_view path);
// A path the system gave ("\\\\?\\C:\\a", "C:\\a", "\\\\?\\UNC\\server\\share") as the program holds it.
std::string programPath(std::wstring_view path);

// A system error as the project's: where the meaning is one of std::errc, in the generic
// category (so that texts and comparisons find it), else in the system's own.
std::error_code errorOf(DWORD error);
std::error_code lastError(); // of GetLastError(), right after the call that failed
std::error_code ntError(LONG status); // of an NTSTATUS

inline HANDLE systemHandle(Handle handle)
{
    return reinterpret_cast<HANDLE>(handle.native());
}
inline OwnedHandle owned(HANDLE handle)
{
    return OwnedHandle(reinterpret_cast<NativeHandle>(handle));
}

// FILETIME ticks (100 ns since 1601) as nanoseconds since 1970.
std::int64_t nanosecondsOf(LARGE_INTEGER time);

// Opens `name` (one name, no "/") in the open folder `folder` without following a reparse
// point (a junction or symbolic link is opened itself). `access` as CreateFile takes it;
// `options` as NtCreateFile takes them (FILE_DIRECTORY_FILE …).
Opened openInFolder(Handle folder, std::wstring_view name, ACCESS_MASK access, ULONG options);

// What the system says of an open file or folder.
struct Facts {
    FileStatus status;
    DWORD attributes = 0;
    std::error_code error;
};
Facts factsOf(Handle handle);

} // namespace kw::fs::windows
