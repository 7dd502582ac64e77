/*
 * Opens and examines files below an open folder on Linux without following symbolic links. A
 * relative path is resolved in one openat2 call that refuses links, or name by name with
 * O_NOFOLLOW where the kernel refuses openat2. A shared flag sends every later open straight to
 * the name-by-name walk once openat2 has been seen refused. Paths too long for the kernel are
 * walked in pieces through intermediate O_PATH folder handles. Reading uses a pread loop, and a
 * non-blocking read that returns only what is already in the page cache.
 */
#include "fs/file_access.h"

#include "fs/open_faults.h"
#include "fs/posix/open_below.h"
#include "fs/posix/stat_conversion.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>

namespace kw::fs
{
namespace
{

// openat2 resolves a whole relative path in one call and refuses every link on the way.
// Kernels before 5.6 and some sandboxes refuse the call itself; then the path is opened
// name by name (openat2Refused()), which the kernel has always been able to do.

int openat2NoLinks(int base, const char *path, int flags)
{
    open_how how = {};
    how.flags = static_cast<std::uint64_t>(flags);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    // RESOLVE_NO_MAGICLINKS also refuses the /proc-style links that lead to open files.
    return static_cast<int>(::syscall(SYS_openat2, base, path, &how, sizeof how));
}

// A name that fails as a folder on the way may be a link: say so, as openat2 would.
std::error_code stepError(int at, const std::string &name)
{
    // The error is taken before fstatat, which would overwrite errno.
    const std::error_code error = lastError();
    struct stat status = {};
    // An O_PATH|O_DIRECTORY|O_NOFOLLOW open of a link fails with ENOTDIR. It is reported as ELOOP,
    // the error openat2 gives for a link on the way.
    if (error == std::errc::not_a_directory && ::fstatat(at, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISLNK(status.st_mode))
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return error;
}

Opened openNameByName(int base, std::string_view relative, int flags)
{
    Opened result;
    OwnedHandle current;
    int at = base;
    for (;;) {
        const std::size_t slash = relative.find('/');
        const std::string name(relative.substr(0, slash));
        const bool last = slash == std::string_view::npos;
        relative = last ? std::string_view {} : relative.substr(slash + 1);
        // Empty names from doubled slashes are skipped. An empty last name (trailing "/" or empty
        // path) opens "." of the current folder with the caller's flags.
        if (name.empty() && !last)
            continue;
        // Each step before the last opens an O_PATH folder handle that never follows a link. Only
        // the last uses the caller's flags.
        const int stepFlags = last ? flags : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        OwnedHandle next(::openat(at, name.empty() ? "." : name.c_str(), stepFlags));
        if (!next.valid()) {
            result.error = stepError(at, name);
            return result;
        }
        // Moving into `current` closes the previous step's handle, and `at` follows the newest
        // one.
        current = std::move(next);
        at = current.get().native();
        if (last) {
            result.fd = std::move(current);
            return result;
        }
    }
}

Opened openWithinLimit(int base, std::string_view relative, int flags)
{
    // Shorter than PATH_MAX by construction: a copy on the stack, not on the heap, since
    // this runs for every file compared.
    char path[PATH_MAX];
    // An empty path means the base itself. The caller keeps `text` below PATH_MAX, so the copy and
    // its terminator fit.
    const std::string_view text = relative.empty() ? std::string_view(".") : relative;
    text.copy(path, text.size());
    path[text.size()] = '\0';
    // Relaxed order is enough: the flag only chooses the route, and a stale read costs one more
    // refused openat2.
    if (!openat2Refused().load(std::memory_order_relaxed)) {
        Opened result;
        result.fd = OwnedHandle(openat2NoLinks(base, path, flags));
        if (result.fd.valid())
            return result;
        const int error = errno;
        if (error == ENOTDIR) // a link where a folder was asked for: name by name tells which
            return openNameByName(base, path, flags);
        // Any other error is the kernel's answer for this path, not a refusal of the call.
        if (error != ENOSYS && error != EPERM && error != E2BIG) {
            result.error = {error, std::generic_category()};
            return result;
        }
        Opened fallback = openNameByName(base, path, flags);
        // ENOSYS and E2BIG mean openat2 itself is refused. EPERM may be a sandbox or a real
        // permission error, so it sets the flag only when the name-by-name walk then succeeds.
        if (error != EPERM || !fallback.error)
            openat2Refused().store(true, std::memory_order_relaxed);
        return fallback;
    }
    return openNameByName(base, path, flags);
}

} // namespace

Opened openFolder(const std::string &path)
{
    Opened result;
    result.fd = OwnedHandle(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!result.fd.valid())
        result.error = lastError();
    return result;
}

Opened openBelow(Handle base, std::string_view relative, int flags)
{
    // O_NOFOLLOW keeps the last name from being followed, as the walk keeps the names before it.
    flags |= O_NOFOLLOW | O_CLOEXEC;
    // A path is handed to the kernel in pieces that each stay below its length limit; the
    // folder where one piece ends is where the next one starts.
    constexpr std::size_t kPiece = PATH_MAX - 256;
    OwnedHandle hop;
    int at = base.native();
    // With PATH_MAX 4096 a piece is at most 3840 bytes. A 5000-byte path is cut at its last "/" at
    // or before 3840, that part is opened as a folder, and the rest goes on from there.
    while (relative.size() >= kPiece) {
        const std::size_t cut = relative.rfind('/', kPiece);
        // A single name longer than a piece, or a cut at the very start, cannot be split.
        if (cut == std::string_view::npos || cut == 0)
            return {OwnedHandle {}, std::make_error_code(std::errc::filename_too_long)};
        Opened step = openWithinLimit(at, relative.substr(0, cut), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (step.error)
            return step;
        // `hop` keeps the step's folder open so that `at` stays valid for the next piece.
        hop = std::move(step.fd);
        at = hop.get().native();
        relative.remove_prefix(cut + 1);
    }
    return openWithinLimit(at, relative, flags);
}

Opened openNameHandleBelow(Handle base, std::string_view relative, bool folder)
{
    // An O_PATH handle names the file for fstat and openat without opening it for reading.
    return openBelow(base, relative, O_PATH | (folder ? O_DIRECTORY : 0));
}

Opened openFolderBelow(Handle base, std::string_view relative)
{
    return openBelow(base, relative, O_RDONLY | O_DIRECTORY);
}

Opened openRegularFile(const std::string &path)
{
    Opened result;
    // The kind is checked from the open handle, so what is judged is what was opened. O_NONBLOCK
    // keeps a FIFO at the path from blocking the open.
    result.fd = OwnedHandle(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!result.fd.valid()) {
        result.error = lastError();
        return result;
    }
    const Status status = statusOf(result.fd.get());
    if (!status.error && status.status.kind != FileKind::Regular) {
        result.fd.reset();
        result.error = std::make_error_code(std::errc::invalid_argument);
    }
    return result;
}

Opened openForReading(Handle base, std::string_view relative)
{
    return openBelow(base, relative, O_RDONLY | O_NONBLOCK | O_NOCTTY);
}

Status statusOf(Handle fd)
{
    Status result;
    struct stat status = {};
    if (::fstat(fd.native(), &status) != 0)
        result.error = lastError();
    else
        result.status = statusFrom(status);
    return result;
}

Status statusOfPath(Handle base, std::string_view relative)
{
    Status result;
    char text[PATH_MAX];
    // A path that fits is examined in one fstatat. Where it does not fit, or the kernel answers
    // ENAMETOOLONG, the path is walked in pieces by openBelow and the O_PATH handle is examined.
    const bool fits = relative.size() < PATH_MAX;
    if (fits) {
        relative.copy(text, relative.size());
        text[relative.size()] = '\0';
    }
    struct stat status = {};
    if (fits && ::fstatat(base.native(), text, &status, AT_SYMLINK_NOFOLLOW) == 0) {
        result.status = statusFrom(status);
        return result;
    }
    result.error = fits ? lastError() : std::make_error_code(std::errc::filename_too_long);
    if (result.error != std::errc::filename_too_long)
        return result;
    const Opened opened = openBelow(base, relative, O_PATH);
    if (opened.error) {
        result.error = opened.error;
        return result;
    }
    return statusOf(opened.fd.get());
}

ReadResult readAt(Handle fd, char *buffer, std::size_t length, std::uint64_t offset)
{
    ReadResult result;
    // Reads on until `length` bytes or end of file, retrying after a signal. A short count with no
    // error means the file ended.
    while (result.bytes < length) {
        const ssize_t n = ::pread(
            fd.native(), buffer + result.bytes, length - result.bytes, static_cast<off_t>(offset + result.bytes));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            result.error = lastError();
            return result;
        }
        if (n == 0)
            break;
        result.bytes += static_cast<std::size_t>(n);
    }
    return result;
}

ReadResult readCachedAt(Handle fd, char *buffer, std::size_t length, std::uint64_t offset)
{
    iovec piece {buffer, length};
    ReadResult result;
    // RWF_NOWAIT returns only what the page cache holds, so a count below `length` is what was
    // cached.
    const ssize_t n = ::preadv2(fd.native(), &piece, 1, static_cast<off_t>(offset), RWF_NOWAIT);
    if (n >= 0) {
        result.bytes = static_cast<std::size_t>(n);
        return result;
    }
    result.error = lastError();
    // EAGAIN means the data would have to come from the disk.
    result.wouldWait = errno == EAGAIN;
    result.cacheUnknown = !result.wouldWait; // a file system that cannot say, or an error the next read reports
    return result;
}

// Only a hint: its result is not checked. Length 0 covers the whole file.
void adviseSequential(Handle fd)
{
    ::posix_fadvise(fd.native(), 0, 0, POSIX_FADV_SEQUENTIAL);
}

void adviseWillNeed(Handle fd, std::uint64_t length)
{
    ::posix_fadvise(fd.native(), 0, static_cast<off_t>(length), POSIX_FADV_WILLNEED);
}

bool fileExists(const std::string &path)
{
    struct stat status = {};
    // lstat judges the name itself: a link counts even where it leads nowhere, and any kind but a
    // folder counts.
    return ::lstat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

} // namespace kw::fs
