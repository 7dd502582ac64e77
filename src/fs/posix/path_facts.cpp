/*
 * Answers single questions about paths: what kind of entry a path names, its canonical form,
 * whether it is readable, whether a folder has entries, whether standard error is a terminal, and
 * a regular file's stamp with its folder's identity. Each function calls the system directly and
 * keeps no state between calls.
 */
#include "fs/path_facts.h"

#include "fs/posix/stat_conversion.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

namespace kw::fs
{

// With followLast false, lstat reports a final link as SymbolicLink; with it true, stat follows
// links, so SymbolicLink is never returned. Any stat failure yields Missing, with errno kept.
PathKind kindOf(const std::string &path, bool followLast)
{
    struct stat status = {};
    if ((followLast ? ::stat(path.c_str(), &status) : ::lstat(path.c_str(), &status)) != 0)
        return {EntryKind::Missing, {errno, std::generic_category()}};
    if (S_ISDIR(status.st_mode))
        return {EntryKind::Folder, {}};
    if (S_ISREG(status.st_mode))
        return {EntryKind::RegularFile, {}};
    if (S_ISLNK(status.st_mode))
        return {EntryKind::SymbolicLink, {}};
    return {EntryKind::Other, {}};
}

std::optional<std::string> resolvedPath(const std::string &path)
{
    char *real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr)
        return std::nullopt;
    std::string resolved(real);
    std::free(real);
    return resolved;
}

bool readable(const std::string &path)
{
    return ::access(path.c_str(), R_OK) == 0;
}

std::optional<bool> folderIsEmpty(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // On success the DIR owns fd, and closedir closes both; only on failure is fd closed here.
    DIR *folder = ::fdopendir(fd);
    if (folder == nullptr) {
        ::close(fd);
        return std::nullopt;
    }
    bool empty = true;
    while (const dirent *entry = ::readdir(folder)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            empty = false;
            break;
        }
    }
    ::closedir(folder);
    return empty;
}

bool standardErrorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

std::optional<RegularFileFacts> regularFileFacts(const std::string &path, const std::string &folderPath)
{
    struct stat status = {};
    // lstat, so a link to a regular file yields nullopt; a folder that cannot be stat'ed leaves
    // folder empty but still returns the facts.
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    RegularFileFacts facts {stampOf(status), std::nullopt};
    struct stat folder = {};
    if (::stat(folderPath.c_str(), &folder) == 0)
        facts.folder = FileIdentity {folder.st_dev, folder.st_ino};
    return facts;
}

} // namespace kw::fs
