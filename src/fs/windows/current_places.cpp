// What this process and machine hold now: the current folder and the drives.
#include "fs/path_text.h"
#include "fs/volumes.h"
#include "fs/windows/win32.h"

namespace kw::fs
{
namespace
{

// "C:" as "System (C:)", or "C:" alone where the volume has no name; network drives say so.
std::string labelOf(const std::wstring &root)
{
    wchar_t name[MAX_PATH + 1] = {};
    const std::string drive = windows::narrow(root.substr(0, 2));
    if (!::GetVolumeInformationW(root.c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)
        || name[0] == L'\0')
        return ::GetDriveTypeW(root.c_str()) == DRIVE_REMOTE ? "Netzlaufwerk (" + drive + ")" : drive;
    return windows::narrow(name) + " (" + drive + ")";
}

} // namespace

std::string currentFolder()
{
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
        if (length == 0)
            return "C:/";
        if (length < buffer.size()) {
            buffer.resize(length);
            return windows::programPath(buffer);
        }
        buffer.resize(length);
    }
}

std::vector<Volume> currentUserVolumes()
{
    std::vector<Volume> volumes;
    wchar_t roots[512] = {};
    const DWORD length = ::GetLogicalDriveStringsW(511, roots);
    for (const wchar_t *root = roots; length > 0 && *root != L'\0'; root += std::wcslen(root) + 1) {
        const UINT type = ::GetDriveTypeW(root);
        if (type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN)
            continue;
        volumes.push_back({windows::programPath(root), labelOf(root)});
    }
    return volumes;
}

std::string currentMountInfo()
{
    return {}; // Windows has no mount table; a path's volume is its drive
}

Mount currentMountOf(std::string_view path)
{
    Mount mount;
    const std::size_t root = rootLength(path);
    mount.point = root > 0 ? std::string(path.substr(0, root)) : std::string("C:/");
    wchar_t type[MAX_PATH + 1] = {};
    if (::GetVolumeInformationW(
            windows::systemPath(mount.point).c_str(), nullptr, 0, nullptr, nullptr, nullptr, type, MAX_PATH + 1))
        mount.type = windows::narrow(type);
    return mount;
}

} // namespace kw::fs
