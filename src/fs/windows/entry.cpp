/*
 * Finds one file by its path, or by a path relative to an open folder, and later reopens it for
 * reading only while it is still that same file. findEntry and findEntryBelow open the parent
 * folder, then entryIn stores that folder's handle and identity with the name, path and the file's
 * status. openEntryForReading opens the name again through the kept folder handle and compares
 * identities, so a file put in its place after it was found is refused.
 */
#include "fs/entry.h"

#include "fs/failure.h"
#include "fs/open_faults.h"
#include "fs/path_text.h"
#include "fs/windows/win32.h"

#include <algorithm>

namespace kw::fs
{
namespace
{

// The folder is checked first, so a broken handle fails before the name is looked up. The handle
// moves into the entry, which keeps the folder open for later reopening.
EntryResult entryIn(OwnedHandle folder, std::string name, std::string path)
{
    EntryResult result;
    const Status folderStatus = statusOf(folder.get());
    if (folderStatus.error) {
        result.error = folderStatus.error;
        return result;
    }
    const Status status = statusOfPath(folder.get(), name);
    if (status.error) {
        result.error = status.error;
        return result;
    }
    result.entry.status = status.status;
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
    // A path with no slash, or one ending in a slash, names no entry, so the result is
    // invalid_argument.
    if (slash == std::string::npos || slash + 1 == path.size())
        return {Entry {}, std::make_error_code(std::errc::invalid_argument)};
    // The parent is never cut shorter than the root as rootLength counts it, so a file just below
    // a root keeps its parent's root form.
    Opened opened = openFolder(path.substr(0, std::max(slash, rootLength(path))));
    if (opened.error)
        return {Entry {}, opened.error};
    return entryIn(std::move(opened.fd), path.substr(slash + 1), path);
}

EntryResult findEntryBelow(Handle base, std::string_view relative, std::string path)
{
    const std::size_t slash = relative.rfind('/');
    // With no slash the whole relative text is the name and the folder part is empty; openBelow
    // then duplicates base itself.
    const std::string_view folder = slash == std::string_view::npos ? std::string_view {} : relative.substr(0, slash);
    const std::string name(slash == std::string_view::npos ? relative : relative.substr(slash + 1));
    if (name.empty())
        return {Entry {}, std::make_error_code(std::errc::invalid_argument)};
    Opened opened = openNameHandleBelow(base, folder, true);
    if (opened.error)
        return {Entry {}, opened.error};
    return entryIn(std::move(opened.fd), name, std::move(path));
}

Opened openEntryForReading(const Entry &entry)
{
    // An injected open fault for this path reports permission denied before anything is opened.
    if (openFaultFor(entry.path))
        return {OwnedHandle {}, std::make_error_code(std::errc::permission_denied)};
    Opened opened = openForReading(entry.folder.get(), entry.name);
    if (opened.error)
        return opened;
    const Status status = statusOf(opened.fd.get());
    // A file that differs from the one found, or whose status cannot be read, closes the handle
    // and fails with NotTheSearchedFile.
    if (status.error || status.identity() != entry.identity()) {
        opened.fd.reset();
        opened.error = Failure::NotTheSearchedFile;
    }
    return opened;
}

} // namespace kw::fs
