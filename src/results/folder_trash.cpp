/*
 * Checks, right before a folder goes to the trash, that it is still the folder the search found
 * and that a folder that stays holds the same tree. checkFolderBeforeTrash finds the folder again
 * and opens it, then tries the kept copies in list order. sameTrees walks both trees level by
 * level, listing each with levelOf and opening files relative to the level's open folder. The
 * identity of the copy that matched is kept in CheckedFile, so keptFolderAfterMove can tell after
 * the move whether that copy is still there.
 */
#include "results/folder_trash.h"

#include "fs/credentials.h"
#include "fs/failure.h"
#include "fs/listing.h"
#include "fs/mask.h"
#include "fs/path_text.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace kw::results
{
namespace
{

// One level of a tree: its files by name with their sizes, its subfolders, and how many of
// its entries are neither (links, devices, names that cannot be listed).
struct Level {
    // Keeps the listed folder open so its files are opened relative to it, not by path again.
    fs::OwnedHandle handle;
    std::vector<std::pair<std::string, std::uint64_t>> files;
    std::vector<std::string> subfolders;
    std::size_t others = 0;
    std::error_code error;
};

Level levelOf(fs::Handle root, const std::string &relative, const fs::Credentials &credentials)
{
    // A mask for every name, with hidden entries included, so that everything that would go with
    // the folder is listed.
    static const fs::FileMask everything("*");
    Level level;
    fs::Opened opened = fs::openFolderBelow(root, relative);
    if (opened.error) {
        level.error = opened.error;
        return level;
    }
    fs::ListingOptions options;
    options.subfolders = true;
    options.hidden = true;
    options.mask = &everything;
    options.credentials = &credentials;
    fs::FolderListing listing = fs::listFolder(opened.fd.get(), options);
    level.error = listing.error;
    // A name that could not be read makes the level fail unless the listing already failed, so
    // nothing unseen goes unchecked.
    if (!listing.unreadable.empty() && !level.error)
        level.error = listing.unreadable.front().reason;
    for (const fs::ListedFile &file : listing.files)
        level.files.emplace_back(std::string(listing.nameOf(file)), file.stamp.size);
    // Sorted so that two levels compare equal whatever order the system listed them in.
    std::sort(level.files.begin(), level.files.end());
    level.subfolders = std::move(listing.subfolders);
    std::sort(level.subfolders.begin(), level.subfolders.end());
    const std::size_t known = level.files.size() + level.subfolders.size();
    // These are entries the listing counted but put into neither list; the count is clamped at
    // zero where the listing counted fewer.
    level.others = listing.entries > known ? listing.entries - known : 0;
    level.handle = std::move(opened.fd);
    return level;
}

// Whether the tree below `going` is the tree below `kept`, name for name and byte for byte.
// Depth first with the folders yet to see as paths, not open handles: a deep tree needs no
// more descriptors than a flat one.
std::error_code sameTrees(
    fs::Handle going, fs::Handle kept, fs::FileIdentity goingIdentity, const std::atomic<bool> *stop)
{
    const fs::Credentials credentials = fs::Credentials::ofThisProcess();
    // The empty relative path stands for the two top folders themselves.
    std::vector<std::string> pending {std::string()};
    while (!pending.empty()) {
        const std::string relative = std::move(pending.back());
        pending.pop_back();
        const Level mine = levelOf(going, relative, credentials);
        if (mine.error)
            return mine.error;
        const fs::Status status = fs::statusOf(mine.handle.get());
        if (status.error)
            return status.error;
        // A subfolder whose device differs from the top folder's lies on another volume and is
        // refused like a link.
        if (mine.others > 0 || status.identity().device != goingIdentity.device)
            return fs::Failure::HoldsOtherEntries; // it would go with the folder, unchecked
        const Level theirs = levelOf(kept, relative, credentials);
        if (theirs.error)
            return theirs.error;
        // Names and sizes are compared before any content is read, so a differing tree is caught
        // before any bytes are read.
        if (theirs.others > 0 || theirs.files != mine.files || theirs.subfolders != mine.subfolders)
            return fs::Failure::KeptCopyDiffers;
        for (const auto &[name, size] : mine.files) {
            const fs::Opened a = fs::openForReading(mine.handle.get(), name);
            if (a.error)
                return a.error;
            const fs::Opened b = fs::openForReading(theirs.handle.get(), name);
            if (b.error)
                return b.error;
            bool equal = false;
            // The comparison may end early with an error when `stop` is set.
            if (const std::error_code error = fs::compareContents(a.fd.get(), b.fd.get(), equal, stop))
                return error;
            if (!equal)
                return fs::Failure::KeptCopyDiffers;
        }
        for (const std::string &name : mine.subfolders)
            pending.push_back(relative.empty() ? name : fs::joinPath(relative, name));
    }
    return {};
}

bool isFolder(const fs::Entry &entry)
{
    return entry.status.kind == fs::FileKind::Folder;
}

} // namespace

bool isFolderLine(std::string_view line)
{
    // A line that is nothing but its root, as rootLength measures it, is not taken as a folder
    // line although it ends in "/".
    return line.size() > fs::rootLength(line) && line.back() == '/';
}

CheckedFile checkFolderBeforeTrash(const TrashRequest &request, const std::atomic<bool> *stop)
{
    CheckedFile checked;
    fs::EntryResult found = fs::findEntry(fs::folderForm(request.path));
    if (found.error) {
        checked.error = found.error;
        return checked;
    }
    checked.entry = std::move(found.entry);
    if (!isFolder(checked.entry)) {
        checked.error = fs::Failure::NotAFolder;
        return checked;
    }
    // Where every copy is confirmed to go, there is nothing to compare with, so the kind check is
    // enough.
    if (request.everyCopyConfirmed)
        return checked;
    const fs::Opened going = fs::openFolder(checked.entry.path);
    if (going.error) {
        checked.error = going.error;
        return checked;
    }
    // The open handle must be the entry findEntry saw; a folder put in its place in between is
    // refused.
    if (const fs::Status now = fs::statusOf(going.fd.get()); now.error || now.identity() != checked.entry.identity()) {
        checked.error = now.error ? now.error : std::error_code(fs::Failure::NotTheSearchedFile);
        return checked;
    }
    // The error stays NoKeptCopy only when there is no kept copy or every one is missing;
    // otherwise it is the reason of the last copy tried.
    checked.error = fs::Failure::NoKeptCopy;
    for (const std::string &line : request.keptCopies) {
        const std::string path = fs::folderForm(line);
        const fs::Opened kept = fs::openFolder(path);
        const fs::Status status = kept.error ? fs::Status {{}, kept.error} : fs::statusOf(kept.fd.get());
        if (status.error) {
            // A kept copy that is gone is skipped without changing the error; any other failure is
            // remembered and the next copy is tried.
            if (status.error != std::errc::no_such_file_or_directory)
                checked.error = status.error;
            continue;
        }
        // The same folder reached by another path is no copy, since comparing it with itself would
        // always match.
        if (status.identity() == checked.entry.identity()) {
            checked.error = fs::Failure::SameEntryAsKeptCopy;
            continue;
        }
        checked.error = sameTrees(going.fd.get(), kept.fd.get(), checked.entry.identity(), stop);
        // A copy that differs lets the next one be tried; success or any other error, such as a
        // stop, ends the search.
        if (checked.error == fs::Failure::KeptCopyDiffers)
            continue;
        if (!checked.error) {
            checked.keptCopy = path;
            checked.keptIdentity = status.identity();
        }
        return checked;
    }
    return checked;
}

std::error_code keptFolderAfterMove(const CheckedFile &checked)
{
    // The copy is found again by path; a missing copy, one that is no folder, or one with another
    // identity all count as gone.
    const fs::EntryResult copy = fs::findEntry(checked.keptCopy);
    if (copy.error == std::errc::no_such_file_or_directory)
        return fs::Failure::KeptCopyGone;
    if (copy.error)
        return copy.error;
    if (!isFolder(copy.entry) || copy.entry.identity() != checked.keptIdentity)
        return fs::Failure::KeptCopyGone;
    return {};
}

} // namespace kw::results
