/*
 * Finds a directory entry without following its last name. The containing folder is opened, by
 * path or below an open base, and the name is examined with fstatat against that handle. The Entry
 * keeps the folder handle, the folder's identity, the name and the status. `openEntryForReading`
 * later opens the name through the same folder handle. It refuses the result unless the identity
 * still matches, so a name replaced in between is not read.
 */
#include "fs/entry.h"

#include "fs/failure.h"
#include "fs/open_faults.h"
#include "fs/path_text.h"
#include "fs/posix/open_below.h"
#include "fs/posix/stat_conversion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

namespace kw::fs
{
namespace
{

// The folder's status is read first for its identity. On either failure the entry stays empty and
// only the error is set.
EntryResult entryIn(OwnedHandle folder, std::string name, std::string path)
{
    EntryResult result;
    const Status folderStatus = statusOf(folder.get());
    if (folderStatus.error) {
        result.error = folderStatus.error;
        return result;
    }
    struct stat status = {};
    if (::fstatat(folder.get().native(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        result.error = {errno, std::generic_category()};
        return result;
    }
    result.entry.status = statusFrom(status);
    result.entry.folder = std::move(folder);
    result.entry.folderIdentity = folderStatus.identity();
    result.entry.name = std::move(name);
    result.entry.path = std::move(path);
    return result;
}

} // namespace

EntryResult findEntry(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    // A path with no "/" or ending in "/" has no last name to find.
    if (slash == std::string::npos || slash + 1 == path.size())
        return {Entry {}, std::make_error_code(std::errc::invalid_argument)};
    // The max with `rootLength` keeps the root's own slash: "/a" opens folder "/" and names "a",
    // while "/x/a" opens "/x".
    const std::string folder = path.substr(0, std::max(slash, rootLength(path)));
    Opened opened = openFolder(folder);
    if (opened.error)
        return {Entry {}, opened.error};
    return entryIn(std::move(opened.fd), path.substr(slash + 1), path);
}

EntryResult findEntryBelow(Handle base, std::string_view relative, std::string path)
{
    const std::size_t slash = relative.rfind('/');
    // "a/b/c" splits into folder "a/b" and name "c". A bare "c" has an empty folder, which opens
    // the base itself.
    const std::string_view folder = slash == std::string_view::npos ? std::string_view {} : relative.substr(0, slash);
    const std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
    if (name.empty())
        return {Entry {}, std::make_error_code(std::errc::invalid_argument)};
    // An O_PATH folder handle is enough for fstatat and a later openat, and needs no right to read
    // the folder.
    Opened opened = openBelow(base, folder, O_PATH | O_DIRECTORY);
    if (opened.error)
        return {Entry {}, opened.error};
    return entryIn(std::move(opened.fd), name, std::move(path));
}

Opened openEntryForReading(const Entry &entry)
{
    // Where the test seam says so for this path, this fails as permission denied before any open.
    if (openFaultFor(entry.path))
        return {OwnedHandle {}, std::make_error_code(std::errc::permission_denied)};
    Opened opened;
    // O_NOFOLLOW refuses a link put at the name, and O_NONBLOCK keeps a FIFO put there from
    // blocking the open.
    opened.fd = OwnedHandle(::openat(
        entry.folder.get().native(), entry.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened.fd.valid()) {
        opened.error = {errno, std::generic_category()};
        return opened;
    }
    const Status status = statusOf(opened.fd.get());
    // The opened file must be the same one the entry recorded, or the handle is dropped.
    if (status.error || status.identity() != entry.identity()) {
        opened.fd.reset();
        opened.error = Failure::NotTheSearchedFile;
    }
    return opened;
}

} // namespace kw::fs
