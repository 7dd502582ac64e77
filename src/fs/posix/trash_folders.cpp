#include "fs/posix/trash_folders.h"

#include "fs/failure.h"
#include "fs/file_access.h"
#include "fs/path_text.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace kw::fs::posix
{
namespace
{

// How far a trash folder's mode is trusted: on a volume that stores no permissions every
// entry shows 0777, and only the owner and the kind of entry mean something.
enum class Modes {
    Kept, // others may not write in it
    NotStored, // the volume keeps none: every entry shows 0777
};

// A folder of the trash must be ours, and no one else may write in it: else another user
// could take or read what is moved there.
std::error_code checkOurs(Handle fd, Modes modes)
{
    const Status status = statusOf(fd);
    if (status.error)
        return status.error;
    if (status.status.kind != FileKind::Folder || status.status.owner != ::geteuid()
        || (modes == Modes::Kept && (status.status.permissions & (S_IWGRP | S_IWOTH)) != 0))
        return Failure::UnsafeTrash;
    return {};
}

// Opens the folder `name` in `at`, making it first if it is missing. A link where the
// folder should be is not followed.
Opened openOrMake(int at, const char *name, mode_t mode, Modes modes)
{
    if (::mkdirat(at, name, mode) != 0 && errno != EEXIST)
        return {OwnedHandle {}, lastError()};
    Opened opened;
    opened.fd = OwnedHandle(::openat(at, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!opened.fd.valid())
        opened.error = errno == ELOOP || errno == ENOTDIR ? std::error_code(Failure::UnsafeTrash) : lastError();
    else if (const std::error_code error = checkOurs(opened.fd.get(), modes))
        return {OwnedHandle {}, error};
    return opened;
}

TrashResult halvesOf(OwnedHandle folder, std::string path, Modes modes)
{
    TrashResult result;
    if (const std::error_code error = checkOurs(folder.get(), modes)) {
        result.error = error;
        return result;
    }
    Opened files = openOrMake(folder.get().native(), "files", 0700, modes);
    if (files.error) {
        result.error = files.error;
        return result;
    }
    Opened info = openOrMake(folder.get().native(), "info", 0700, modes);
    if (info.error) {
        result.error = info.error;
        return result;
    }
    const Status status = statusOf(folder.get());
    result.trash = std::make_shared<const TrashFolder>(
        TrashFolder {std::move(files.fd), std::move(info.fd), status.identity().device, std::move(path)});
    return result;
}

// Creates the folders of `path` that are missing, following the links the user has made.
std::error_code makeFolders(const std::string &path, mode_t lastMode)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) == 0)
        return S_ISDIR(status.st_mode) ? std::error_code {} : std::make_error_code(std::errc::not_a_directory);
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) {
        if (const std::error_code error = makeFolders(path.substr(0, slash), 0755))
            return error;
    }
    if (::mkdir(path.c_str(), lastMode) != 0 && errno != EEXIST)
        return lastError();
    return {};
}

// Whether the volume mounted at `top` keeps no permissions: its file systems cannot store
// them (the kernel's or FUSE's drivers of FAT, exFAT, NTFS show the mount's umask), or its
// top folder shows 0777 and ours, as such a mount with umask=000 does. There anyone may
// write everywhere anyway, and the folder's mode says nothing about who made it.
Modes modesOf(const Mount &mount, Handle topFolder)
{
    static constexpr std::array<std::string_view, 6> kinds = {"fuseblk", "vfat", "exfat", "ntfs3", "msdos", "ntfs"};
    if (std::find(kinds.begin(), kinds.end(), mount.type) != kinds.end())
        return Modes::NotStored;
    const Status status = statusOf(topFolder);
    const bool everyoneWrites = !status.error && (status.status.permissions & 0777) == 0777
        && (status.status.permissions & S_ISVTX) == 0 && status.status.owner == ::geteuid();
    return everyoneWrites ? Modes::NotStored : Modes::Kept;
}

} // namespace

TrashResult homeTrashFolder(const std::string &path)
{
    TrashResult result;
    if ((result.error = makeFolders(path, 0700)))
        return result;
    Opened opened = openFolder(path);
    if (opened.error) {
        result.error = opened.error;
        return result;
    }
    return halvesOf(std::move(opened.fd), path, Modes::Kept);
}

TrashResult volumeTrashFolder(const Mount &mount)
{
    const std::string &top = mount.point;
    TrashResult result;
    Opened topFolder = openFolder(top);
    if (topFolder.error) {
        result.error = topFolder.error;
        return result;
    }
    const std::string uid = std::to_string(::geteuid());
    // $topdir/.Trash serves every user when an administrator made it: a real folder with
    // the sticky bit, never a link.
    const OwnedHandle shared(
        ::openat(topFolder.fd.get().native(), ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const Status sharedStatus = shared.valid() ? statusOf(shared.get()) : Status {{}, lastError()};
    if (!sharedStatus.error && (sharedStatus.status.permissions & S_ISVTX) != 0) {
        Opened own = openOrMake(shared.get().native(), uid.c_str(), 0700, Modes::Kept);
        if (!own.error) {
            result = halvesOf(std::move(own.fd), joinPath(top, ".Trash/" + uid), Modes::Kept);
            if (result.trash)
                return result;
        }
    }
    const Modes modes = modesOf(mount, topFolder.fd.get());
    Opened own = openOrMake(topFolder.fd.get().native(), (".Trash-" + uid).c_str(), 0700, modes);
    if (own.error) {
        result.error = own.error == std::errc::permission_denied || own.error == std::errc::read_only_file_system
            ? std::error_code(Failure::NoUsableTrash)
            : own.error;
        return result;
    }
    return halvesOf(std::move(own.fd), joinPath(top, ".Trash-" + uid), modes);
}

std::optional<dev_t> deviceOfNearest(std::string path)
{
    for (;;) {
        struct stat status = {};
        if (::stat(path.c_str(), &status) == 0)
            return status.st_dev;
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos || path == "/")
            return std::nullopt;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
    }
}

std::string volumeTopOf(const std::string &real, const std::string &mountPoint, dev_t device)
{
    struct stat status = {};
    if (::stat(mountPoint.c_str(), &status) == 0 && status.st_dev == device)
        return mountPoint;
    std::string top = real.substr(0, real.rfind('/'));
    while (top.size() > mountPoint.size()) {
        const std::size_t slash = top.rfind('/');
        const std::string parent = slash == 0 ? std::string("/") : top.substr(0, slash);
        if (::stat(parent.c_str(), &status) != 0 || status.st_dev != device)
            break;
        top = parent;
    }
    return top.empty() ? std::string("/") : top;
}

} // namespace kw::fs::posix
