#include "fs/links.h"

#include "fs/failure.h"
#include "fs/fault_seams.h"
#include "fs/link_names.h"
#include "fs/path_text.h"
#include "fs/posix/stat_conversion.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>

namespace kw::fs
{
namespace
{

// The test seams: a hook runs before its step, a fault makes the step fail.
bool failsHere(LinkStep step)
{
    if (!linkStepFaulty(step))
        return false;
    errno = EIO;
    return true;
}

std::optional<FileStatus> statusAt(int folder, const std::string &name, std::error_code &error)
{
    struct stat status = {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
        error = lastError();
        return std::nullopt;
    }
    return statusFrom(status);
}

bool asFound(const FileStatus &now, const FileStatus &found)
{
    return now.identity == found.identity && now.size == found.size && now.modified == found.modified;
}

// The kernel refuses to exchange names where the file system cannot (FUSE, older kernels).
bool exchangeRefused(int error)
{
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

bool sameStamp(const Status &a, const Status &b)
{
    return !a.error && !b.error && a.status.size == b.status.size && a.status.modified == b.status.modified
        && a.status.changed == b.status.changed;
}

// One replacement: the steps share the folder, the new name and how to take each back.
class HardLink
{
public:
    HardLink(const Entry &kept, const Entry &duplicate) : m_kept(kept), m_duplicate(duplicate)
    {
        m_folder = duplicate.folder.get().native();
    }

    HardLinkResult run(const std::atomic<bool> *stop);

private:
    std::error_code link();
    std::error_code checkBeforeExchange();
    std::error_code verifyAfterExchange(Handle keptFile, const std::atomic<bool> *stop);
    // Takes the new name away again; where it cannot, the result names it.
    HardLinkResult removeNewName(std::error_code error);
    // Exchanges the names back and takes the new name away.
    HardLinkResult undoExchange(std::error_code error);
    std::string temporaryPath() const
    {
        const std::size_t slash = m_duplicate.path.rfind('/');
        return joinPath(slash == std::string::npos ? std::string() : m_duplicate.path.substr(0, slash), m_temporary);
    }

    const Entry &m_kept;
    const Entry &m_duplicate;
    int m_folder = -1;
    std::string m_temporary;
};

std::error_code HardLink::link()
{
    static std::atomic<unsigned> counter {0};
    const auto now = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
    for (unsigned attempt = 0;; ++attempt) {
        m_temporary = linkName(::getpid(), m_kept.identity().inode, m_duplicate.name,
            (now ^ (now >> 16)) + counter.fetch_add(1) + attempt);
        if (!failsHere(LinkStep::Link)
            && ::linkat(m_kept.folder.get().native(), m_kept.name.c_str(), m_folder, m_temporary.c_str(), 0) == 0)
            return {};
        if (errno == EXDEV)
            return Failure::OtherVolume;
        if (errno != EEXIST || attempt == 99)
            return lastError();
    }
}

std::error_code HardLink::checkBeforeExchange()
{
    std::error_code error;
    const std::optional<FileStatus> linked = statusAt(m_folder, m_temporary, error);
    if (failsHere(LinkStep::Check))
        return lastError();
    if (!linked)
        return error;
    if (linked->identity != m_kept.identity())
        return Failure::NotTheSearchedFile; // the kept name was swapped meanwhile
    // An inode number can come back for a new file: its size and time tell it apart.
    const std::optional<FileStatus> duplicate = statusAt(m_folder, m_duplicate.name, error);
    if (!duplicate)
        return error;
    return asFound(*duplicate, m_duplicate.status) ? std::error_code {} : Failure::NotTheSearchedFile;
}

// The duplicate's path must now name the kept file and the new name its old file, as it was
// found; the kept file must hold the duplicate's bytes, unchanged while they were compared.
std::error_code HardLink::verifyAfterExchange(Handle keptFile, const std::atomic<bool> *stop)
{
    if (failsHere(LinkStep::Verify))
        return lastError();
    std::error_code error;
    const std::optional<FileStatus> old = statusAt(m_folder, m_temporary, error);
    if (!old)
        return error;
    if (!asFound(*old, m_duplicate.status))
        return Failure::NotTheSearchedFile;
    const std::optional<FileStatus> now = statusAt(m_folder, m_duplicate.name, error);
    if (!now)
        return error;
    if (now->identity != m_kept.identity())
        return Failure::NotTheSearchedFile;
    const OwnedHandle oldFile(
        ::openat(m_folder, m_temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!oldFile.valid())
        return lastError();
    const Status opened = statusOf(oldFile.get());
    if (opened.error || opened.identity() != m_duplicate.identity())
        return Failure::NotTheSearchedFile;
    const Status before = statusOf(keptFile);
    if (before.error)
        return before.error;
    if (before.status.size != m_duplicate.status.size || before.status.modified != m_kept.status.modified)
        return Failure::KeptCopyDiffers;
    bool equal = false;
    if ((error = compareContents(keptFile, oldFile.get(), equal, stop)))
        return error;
    // A write while the bytes were compared shows in the times, if not in the bytes read.
    if (!equal || !sameStamp(before, statusOf(keptFile)))
        return Failure::KeptCopyDiffers;
    return {};
}

HardLinkResult HardLink::removeNewName(std::error_code error)
{
    if (!failsHere(LinkStep::Cleanup) && ::unlinkat(m_folder, m_temporary.c_str(), 0) == 0)
        return {error, {}, {}};
    const std::error_code why = lastError();
    return {error ? error : why, temporaryPath(), why};
}

HardLinkResult HardLink::undoExchange(std::error_code error)
{
    if (failsHere(LinkStep::Exchange)
        || ::renameat2(m_folder, m_temporary.c_str(), m_folder, m_duplicate.name.c_str(), RENAME_EXCHANGE) != 0) {
        // The old file stays under the new name, its only one perhaps: nothing is removed,
        // and the next run puts it back or finds it equal (resolveLeftoverLinks).
        const std::error_code why = lastError();
        return {error, temporaryPath(), why};
    }
    return removeNewName(error);
}

HardLinkResult HardLink::run(const std::atomic<bool> *stop)
{
    if (m_kept.identity().device != m_duplicate.identity().device)
        return {Failure::OtherVolume, {}, {}};
    if (m_kept.identity() == m_duplicate.identity())
        return {Failure::SameFileUnderOtherName, {}, {}};
    // Held from before the link to the last comparison: the kept file as it was found.
    const Opened keptFile = openEntryForReading(m_kept);
    if (keptFile.error)
        return {keptFile.error, {}, {}};
    if (const std::error_code error = link())
        return {error, {}, {}};
    if (const std::error_code error = checkBeforeExchange())
        return removeNewName(error);
    if (failsHere(LinkStep::Exchange)
        || ::renameat2(m_folder, m_temporary.c_str(), m_folder, m_duplicate.name.c_str(), RENAME_EXCHANGE) != 0) {
        const int why = errno;
        return removeNewName(exchangeRefused(why) ? std::error_code(Failure::CannotExchangeNames)
                                                  : std::error_code(why, std::generic_category()));
    }
    // From here the duplicate's old file lives on under the new name until it is checked.
    if (const std::error_code error = verifyAfterExchange(keptFile.fd.get(), stop))
        return undoExchange(error);
    HardLinkResult result = removeNewName({});
    if (!result.leftBehind.empty())
        return undoExchange(result.leftBecause);
    return result;
}

} // namespace

std::error_code syncFoldersOf(const std::vector<std::string> &paths)
{
    // One sync a volume: a sync of each folder would cost a commit of the journal a file.
    std::vector<std::uint64_t> synced;
    std::error_code first;
    for (const std::string &path : paths) {
        const std::size_t slash = path.rfind('/');
        const std::string folder
            = slash == std::string::npos ? std::string(".") : path.substr(0, std::max<std::size_t>(slash, 1));
        const OwnedHandle opened(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat status = {};
        if (!opened.valid() || ::fstat(opened.get().native(), &status) != 0) {
            if (!first)
                first = lastError();
            continue;
        }
        if (std::find(synced.begin(), synced.end(), status.st_dev) != synced.end())
            continue;
        synced.push_back(status.st_dev);
        if (::syncfs(opened.get().native()) != 0 && !first)
            first = lastError();
    }
    return first;
}

HardLinkResult replaceByHardLink(const Entry &kept, const Entry &duplicate, const std::atomic<bool> *stop)
{
    return HardLink(kept, duplicate).run(stop);
}

} // namespace kw::fs
