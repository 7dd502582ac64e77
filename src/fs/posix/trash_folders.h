// Where the trash of a file lies, found and checked: the home trash, or the trash at the top
// of the file's volume, each made where it is missing and used only where it is safe.
#pragma once

#include "fs/handle.h"
#include "fs/volumes.h"

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace kw::fs::posix
{

// A trash folder's two halves, open and checked (the folder itself is not kept: a run holds
// as few handles as it can, as the search may have needed all the others).
struct TrashFolder {
    OwnedHandle files;
    OwnedHandle info;
    dev_t device = 0;
    std::string path; // for messages
};

struct TrashResult {
    std::shared_ptr<const TrashFolder> trash;
    std::error_code error;
};

// The home trash. It may be a link the user made to a folder of their own elsewhere; the
// folder it leads to must be theirs.
TrashResult homeTrashFolder(const std::string &path);

// The trash of another volume, in the folder where it is mounted: $topdir/.Trash/$uid where
// an administrator made .Trash with the sticky bit, else $topdir/.Trash-$uid.
TrashResult volumeTrashFolder(const Mount &mount);

// The device of `path`, or of the nearest folder above it that exists.
std::optional<dev_t> deviceOfNearest(std::string path);

// The top of the volume that holds `real` (the file's real path) on `device`: the mount
// point, or below it the highest folder still on the file's own device, as a btrfs
// subvolume has a device of its own without a mount of its own.
std::string volumeTopOf(const std::string &real, const std::string &mountPoint, dev_t device);

} // namespace kw::fs::posix
