#include "fs/private_folder.h"

#include "fs/path_text.h"
#include "fs/windows/win32.h"

#include <cstdlib>
#include <sddl.h>

namespace kw::fs
{

std::string currentUserKey()
{
    // The account's security id: what tells one user from another on Windows.
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return "unbekannt";
    std::string key = "unbekannt";
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buffer(size, '\0');
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        wchar_t *text = nullptr;
        if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
            key = windows::narrow(text);
            ::LocalFree(text);
        }
    }
    ::CloseHandle(token);
    return key;
}

std::string userCacheFolder()
{
    const wchar_t *local = ::_wgetenv(L"LOCALAPPDATA");
    return local != nullptr ? portableSeparators(windows::narrow(local)) : std::string();
}

// A folder below %LOCALAPPDATA% is the user's alone by the access list it inherits; what is
// asked here is that it is a real folder, not a junction someone put there.
bool isPrivateFolder(const std::string &path)
{
    const DWORD attributes = ::GetFileAttributesW(windows::systemPath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
        && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

bool makePrivateFolder(const std::string &path)
{
    ::CreateDirectoryW(windows::systemPath(path).c_str(), nullptr);
    return isPrivateFolder(path);
}

bool restrictToOwner(const std::string &path)
{
    return isPrivateFolder(path);
}

} // namespace kw::fs
