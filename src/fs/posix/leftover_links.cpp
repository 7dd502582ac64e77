// The names a hard link leaves behind when its run is stopped between two steps: hidden, so
// that no search ever shows them, and holding space (or a duplicate's old bytes) until a
// later run resolves them.
#include "fs/links.h"

#include "fs/failure.h"
#include "fs/link_names.h"
#include "fs/path_text.h"
#include "fs/writing.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

namespace kw::fs
{
namespace
{

// Whether the process that made a name may still be at work: ours, or one we may not even
// signal, counts as alive.
bool processAlive(long process)
{
    if (process <= 0 || process == ::getpid())
        return true;
    return ::kill(static_cast<pid_t>(process), 0) == 0 || errno != ESRCH;
}

struct Named {
    std::string name;
    struct stat status;
};

std::vector<std::string> namesIn(int folder)
{
    std::vector<std::string> names;
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR *)> stream(::fdopendir(copy), &::closedir);
    if (!stream) {
        ::close(copy);
        return names;
    }
    while (const dirent *entry = ::readdir(stream.get()))
        names.emplace_back(entry->d_name);
    return names;
}

std::optional<Named> regularFile(int folder, const std::string &name)
{
    struct stat status = {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Named {name, status};
}

OwnedHandle openNoLink(int folder, const std::string &name)
{
    return OwnedHandle(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
}

// A duplicate's old file whose only name is ours: where it belongs is the one name of the
// folder that now holds the kept file and hashes as the name says.
LeftoverLink resolveOnlyName(
    int folder, const Named &leftover, const LinkNameParts &parts, const std::vector<std::string> &names)
{
    LeftoverLink result;
    if (!parts.keptInode)
        return result; // an older version's name: where it belongs is not known
    std::optional<Named> home;
    for (const std::string &name : names) {
        if (name.starts_with(kLinkNamePrefix) || nameHash(name) != *parts.nameHash)
            continue;
        std::optional<Named> other = regularFile(folder, name);
        if (!other || other->status.st_ino != *parts.keptInode || other->status.st_dev != leftover.status.st_dev)
            continue;
        if (home)
            return result; // two names fit: which one is not known
        home = std::move(other);
    }
    if (!home)
        return result;
    const OwnedHandle old = openNoLink(folder, leftover.name);
    const OwnedHandle now = openNoLink(folder, home->name);
    if (!old.valid() || !now.valid()) {
        result.error = lastError();
        return result;
    }
    bool equal = false;
    if ((result.error = compareContents(old.get(), now.get(), equal)))
        return result;
    if (equal) {
        if (::unlinkat(folder, leftover.name.c_str(), 0) != 0)
            result.error = lastError();
        else
            result.fate = LeftoverLink::Fate::Removed;
        return result;
    }
    // The kept file changed after it was linked: the old bytes go back to their path, which
    // stops being one more name of the kept file (it keeps its own).
    struct stat kept = {};
    if (::fstat(now.get().native(), &kept) != 0 || kept.st_nlink < 2) {
        result.error = Failure::NotTheSearchedFile;
        return result;
    }
    if (::renameat(folder, leftover.name.c_str(), folder, home->name.c_str()) != 0)
        result.error = lastError();
    else
        result.fate = LeftoverLink::Fate::PutBack;
    result.path = home->name; // made whole below
    return result;
}

} // namespace

std::vector<LeftoverLink> resolveLeftoverLinks(const std::string &folderPath)
{
    std::vector<LeftoverLink> outcomes;
    const Opened folder = openFolder(folderPath);
    if (folder.error)
        return outcomes;
    const int at = folder.fd.get().native();
    const std::vector<std::string> names = namesIn(at);
    for (const std::string &name : names) {
        const std::optional<LinkNameParts> parts = linkNameParts(name);
        if (!parts || processAlive(parts->process))
            continue;
        const std::optional<Named> found = regularFile(at, name);
        if (!found)
            continue;
        const Named &entry = *found;
        LeftoverLink outcome;
        if (entry.status.st_nlink > 1) { // a further name of a file that has its own
            if (::unlinkat(at, entry.name.c_str(), 0) != 0)
                outcome.error = lastError();
            else
                outcome.fate = LeftoverLink::Fate::Removed;
        } else {
            outcome = resolveOnlyName(at, entry, *parts, names);
        }
        outcome.path = joinPath(folderPath, outcome.fate == LeftoverLink::Fate::PutBack ? outcome.path : entry.name);
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

} // namespace kw::fs
