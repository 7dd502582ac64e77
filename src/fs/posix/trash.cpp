#include "fs/trash.h"

#include "fs/failure.h"
#include "fs/path_text.h"
#include "fs/posix/durability.h"
#include "fs/posix/trash_folders.h"
#include "fs/volumes.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace kw::fs
{
using posix::TrashFolder;
using posix::TrashResult;

namespace
{

constexpr std::string_view kInfoSuffix = ".trashinfo";

// Where the entry really lies: the kernel's path of its folder, not the text that led there.
std::string realPathOf(const Entry &entry)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", entry.folder.get().native());
    std::string target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link, target.data(), target.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= target.size() || target[0] != '/')
        return entry.path;
    target.resize(static_cast<std::size_t>(n));
    return joinPath(target, entry.name);
}

std::string deletionDate()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

bool sameIdentity(const struct stat &a, const Entry &entry)
{
    return FileIdentity {a.st_dev, a.st_ino} == entry.identity();
}

std::atomic<bool> putBackFault {false};

} // namespace

// A file moved to the trash, and where it came from: enough to put it back.
struct FreedesktopTrash::Move {
    std::shared_ptr<const TrashFolder> trash;
    FileIdentity identity; // of the file moved
    std::string fromPath; // the path it was found by
    std::string name; // in files/
    std::string infoName; // in info/
    OwnedHandle from; // the folder it came from
    std::string fromName;
    std::error_code strandedBecause; // why it could not be put back after a move gone wrong

    std::string place() const { return joinPath(trash->path, "files/" + name); }

    // Back where it came from; the record goes only once the file is back.
    std::error_code putBack() const
    {
        if (putBackFault.load())
            return std::make_error_code(std::errc::io_error);
        const int files = trash->files.get().native();
        if (::renameat2(files, name.c_str(), from.get().native(), fromName.c_str(), RENAME_NOREPLACE) != 0) {
            if (errno != EINVAL)
                return lastError();
            struct stat taken = {};
            if (::fstatat(from.get().native(), fromName.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
                return std::make_error_code(std::errc::file_exists);
            if (::renameat(files, name.c_str(), from.get().native(), fromName.c_str()) != 0)
                return lastError();
        }
        ::unlinkat(trash->info.get().native(), infoName.c_str(), 0);
        return {};
    }
};

namespace
{

// A record reserved in info/ for a file that is to come: created exclusively, its text
// written (and, where asked, on the disk), under the name the file will take in files/.
struct Reserved {
    std::string name; // in files/
    std::string infoName; // in info/
    int number = 1; // the name's number: the next try takes the one after
};

// Reserves the first free name from `from` on.
std::error_code reserve(const TrashFolder &trash, const std::string &entryName, const std::string &content, bool sync,
    int from, Reserved &reserved)
{
    for (int number = from; number < 10000; ++number) {
        const std::string name = trashName(entryName, number);
        const std::string infoName = name + std::string(kInfoSuffix);
        OwnedHandle info(::openat(
            trash.info.get().native(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!info.valid()) {
            if (errno == EEXIST)
                continue;
            return lastError();
        }
        // On the disk before the file moves: after a power loss the trash must not hold a
        // file whose record is empty.
        std::error_code error = writeAll(info.get(), content);
        if (!error && sync)
            error = posix::syncToDisk(info.get().native());
        if (::close(info.release().native()) != 0 && !error)
            error = lastError();
        if (error) {
            ::unlinkat(trash.info.get().native(), infoName.c_str(), 0);
            return error;
        }
        reserved = {name, infoName, number};
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

std::string recordText(const std::string &recordedPath)
{
    return "[Trash Info]\nPath=" + trashInfoPath(recordedPath) + "\nDeletionDate=" + deletionDate() + "\n";
}

// Moves the entry in under a name of its own: a record is reserved first (or was, synced with
// others, by prepare()), then the file is renamed in without replacing anything there, and
// what arrived is checked to be what was meant. `move` learns where it went.
std::error_code moveInto(
    FreedesktopTrash::Move &move, const Entry &entry, const std::string &recordedPath, std::optional<Reserved> prepared)
{
    const TrashFolder &trash = *move.trash;
    int next = 1;
    for (;;) {
        Reserved reserved;
        if (prepared) {
            reserved = std::move(*prepared);
            prepared.reset();
        } else if (const std::error_code error
            = reserve(trash, entry.name, recordText(recordedPath), true, next, reserved)) {
            return error;
        }
        next = reserved.number + 1;
        const auto dropInfo = [&](std::error_code error) {
            ::unlinkat(trash.info.get().native(), reserved.infoName.c_str(), 0);
            return error;
        };
        struct stat now = {};
        if (::fstatat(entry.folder.get().native(), entry.name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0)
            return dropInfo(lastError());
        if (!sameIdentity(now, entry))
            return dropInfo(Failure::NotTheSearchedFile);
        const char *name = reserved.name.c_str();
        if (::renameat2(
                entry.folder.get().native(), entry.name.c_str(), trash.files.get().native(), name, RENAME_NOREPLACE)
            != 0) {
            if (errno == EEXIST) { // an entry without its .trashinfo: leave it, take the next name
                dropInfo({});
                continue;
            }
            if (errno != EINVAL) // EINVAL: the file system cannot promise not to replace
                return dropInfo(lastError());
            struct stat taken = {};
            if (::fstatat(trash.files.get().native(), name, &taken, AT_SYMLINK_NOFOLLOW) == 0) {
                dropInfo({});
                continue;
            }
            if (::renameat(entry.folder.get().native(), entry.name.c_str(), trash.files.get().native(), name) != 0)
                return dropInfo(lastError());
        }
        move.name = reserved.name;
        move.infoName = reserved.infoName;
        move.from = OwnedHandle(::fcntl(entry.folder.get().native(), F_DUPFD_CLOEXEC, 0));
        move.fromName = entry.name;
        struct stat moved = {};
        if (::fstatat(trash.files.get().native(), name, &moved, AT_SYMLINK_NOFOLLOW) != 0
            || !sameIdentity(moved, entry)) {
            // Swapped in the moment between the last look and the move: put it back. What
            // cannot be put back keeps its record, so that the file manager can restore it.
            move.strandedBecause = move.from.valid() ? move.putBack() : lastError();
            return move.strandedBecause ? std::error_code(Failure::StrandedInTrash) : Failure::NotTheSearchedFile;
        }
        return {};
    }
}

// Which entry a prepared record is for: the folder and the name, whatever path led there.
using EntryKey = std::pair<FileIdentity, std::string>;
struct EntryKeyLess {
    bool operator()(const EntryKey &a, const EntryKey &b) const
    {
        return std::tie(a.first.device, a.first.inode, a.second) < std::tie(b.first.device, b.first.inode, b.second);
    }
};

} // namespace

// What one run looked up, kept until it ends: the home trash, the mount table, the trash of
// every volume that a file came from, and the records prepared for the files to come.
struct FreedesktopTrash::RunState {
    std::optional<TrashResult> home;
    std::optional<std::string> mountInfo;
    std::map<std::string, TrashResult> volumes; // by the volume's top folder
    struct Prepared {
        std::shared_ptr<const TrashFolder> trash;
        Reserved reserved;
        bool synced = false;
    };
    std::map<EntryKey, Prepared, EntryKeyLess> prepared;

    void dropPrepared()
    {
        for (const auto &[key, record] : prepared)
            ::unlinkat(record.trash->info.get().native(), record.reserved.infoName.c_str(), 0);
        prepared.clear();
    }
};

// Where a file goes: the trash folder, and the path its record names.
struct FreedesktopTrash::Destination {
    std::shared_ptr<const TrashFolder> trash;
    std::string recordedPath;
    std::error_code error;
    bool home = false;
};

FreedesktopTrash::Destination FreedesktopTrash::destinationOf(const Entry &entry, bool skipHome)
{
    if (!m_run)
        m_run = std::make_unique<RunState>();
    const std::string real = realPathOf(entry);
    // A file on the home trash's volume goes there; the volume's own trash folders are for
    // the other volumes, and for a file on another mount of the home volume, which cannot be
    // renamed into the home trash.
    if (!m_run->home)
        m_run->home = posix::homeTrashFolder(m_homeTrash);
    const TrashResult &home = *m_run->home;
    if (!skipHome && home.trash && home.trash->device == entry.identity().device)
        return {home.trash, real, {}, true};
    if (!home.trash && posix::deviceOfNearest(m_homeTrash) == entry.identity().device)
        return {nullptr, {}, home.error, false}; // the home volume's trash is not usable: say why
    if (!m_run->mountInfo)
        m_run->mountInfo = currentMountInfo();
    Mount mount = mountOf(real, *m_run->mountInfo);
    mount.point = posix::volumeTopOf(real, mount.point, entry.identity().device);
    auto known = m_run->volumes.find(mount.point);
    if (known == m_run->volumes.end())
        known = m_run->volumes.emplace(mount.point, posix::volumeTrashFolder(mount)).first;
    const TrashResult &volume = known->second;
    if (!volume.trash)
        return {nullptr, {}, volume.error ? volume.error : std::error_code(Failure::NoUsableTrash), false};
    if (volume.trash->device != entry.identity().device)
        return {nullptr, {}, Failure::NoUsableTrash, false};
    // In a volume's own trash the path is recorded relative to the volume's top folder.
    const std::string &top = mount.point;
    const std::string relative = top == "/" ? real.substr(1) : real.substr(std::min(real.size(), top.size() + 1));
    return {volume.trash, relative, {}, false};
}

std::unique_ptr<Trash> desktopTrash()
{
    return std::make_unique<FreedesktopTrash>();
}

std::string FreedesktopTrash::defaultHomeTrash()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome != nullptr && dataHome[0] == '/')
        return joinPath(folderForm(dataHome), "Trash");
    const char *home = std::getenv("HOME");
    return joinPath(home != nullptr && home[0] == '/' ? folderForm(home) : std::string("/"), ".local/share/Trash");
}

FreedesktopTrash::FreedesktopTrash(std::string homeTrash)
    : m_homeTrash(homeTrash.empty() ? defaultHomeTrash() : std::move(homeTrash))
{
}

FreedesktopTrash::~FreedesktopTrash() = default;

std::error_code FreedesktopTrash::moveToTrash(const Entry &entry)
{
    m_last.reset();
    m_strandedBecause.clear();
    std::optional<Reserved> prepared;
    std::shared_ptr<const TrashFolder> preparedIn;
    if (m_run) {
        const auto found = m_run->prepared.find({entry.folderIdentity, entry.name});
        if (found != m_run->prepared.end() && !found->second.synced) {
            ::unlinkat(found->second.trash->info.get().native(), found->second.reserved.infoName.c_str(), 0);
            m_run->prepared.erase(found);
        } else if (found != m_run->prepared.end()) {
            prepared = std::move(found->second.reserved);
            preparedIn = std::move(found->second.trash);
            m_run->prepared.erase(found);
        }
    }
    for (const bool skipHome : {false, true}) {
        Destination destination = destinationOf(entry, skipHome);
        if (!destination.trash)
            return destination.error;
        if (prepared && preparedIn != destination.trash) { // prepared elsewhere: not of use
            ::unlinkat(preparedIn->info.get().native(), prepared->infoName.c_str(), 0);
            prepared.reset();
        }
        auto move = std::make_unique<Move>(Move {destination.trash, entry.identity(), entry.path, {}, {}, {}, {}, {}});
        const std::error_code error = moveInto(*move, entry, destination.recordedPath, std::move(prepared));
        prepared.reset();
        m_strandedBecause = move->strandedBecause;
        if (!error || error == Failure::StrandedInTrash)
            m_last = std::move(move);
        // A file on another mount of the home volume cannot be renamed there: its volume's own.
        if (!destination.home || error != std::errc::cross_device_link)
            return error;
    }
    return std::make_error_code(std::errc::cross_device_link);
}

void FreedesktopTrash::prepare(const Entry &entry)
{
    const Destination destination = destinationOf(entry, false);
    Reserved reserved;
    if (!destination.trash
        || reserve(*destination.trash, entry.name, recordText(destination.recordedPath), false, 1, reserved))
        return; // the move finds out why, and says so
    auto &prepared = m_run->prepared[{entry.folderIdentity, entry.name}];
    if (prepared.trash) // prepared twice: the first record goes
        ::unlinkat(prepared.trash->info.get().native(), prepared.reserved.infoName.c_str(), 0);
    prepared = {destination.trash, std::move(reserved), false};
}

void FreedesktopTrash::commitPrepared()
{
    if (!m_run)
        return;
    // One sync of a volume brings every record written since to the disk at once, where a
    // sync of each record would cost one commit of the volume's journal a file.
    std::vector<const TrashFolder *> synced;
    for (auto &[key, record] : m_run->prepared) {
        if (record.synced)
            continue;
        const TrashFolder *trash = record.trash.get();
        if (std::find(synced.begin(), synced.end(), trash) == synced.end()) {
            if (::syncfs(trash->info.get().native()) != 0)
                continue; // this file's move then syncs its own record
            synced.push_back(trash);
        }
        record.synced = true;
    }
}

std::error_code FreedesktopTrash::finishRun()
{
    std::error_code first;
    if (m_run) {
        m_run->dropPrepared();
        std::vector<const TrashFolder *> used;
        if (m_run->home && m_run->home->trash)
            used.push_back(m_run->home->trash.get());
        for (const auto &[top, volume] : m_run->volumes)
            if (volume.trash)
                used.push_back(volume.trash.get());
        // The renames into files/ and the records in info/ become lasting with their folders.
        for (const TrashFolder *trash : used) {
            for (const Handle folder : {trash->files.get(), trash->info.get()}) {
                const std::error_code error = posix::syncToDisk(folder.native());
                if (!first)
                    first = error;
            }
        }
    }
    m_run.reset();
    return first;
}

std::error_code FreedesktopTrash::putBack()
{
    if (!m_last)
        return std::make_error_code(std::errc::no_such_file_or_directory);
    const std::error_code error = m_last->putBack();
    if (!error)
        m_last.reset();
    return error;
}

std::optional<TrashedFile> FreedesktopTrash::lastMoved() const
{
    if (!m_last)
        return std::nullopt;
    return TrashedFile {m_last->fromPath, m_last->trash->path, m_last->name, m_last->identity};
}

std::error_code FreedesktopTrash::restore(const TrashedFile &file)
{
    const OwnedHandle files(
        ::open(joinPath(file.trashFolder, "files").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    const OwnedHandle info(
        ::open(joinPath(file.trashFolder, "info").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!files.valid() || !info.valid())
        return lastError();
    struct stat there = {};
    if (::fstatat(files.get().native(), file.name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return lastError();
    if (FileIdentity {there.st_dev, there.st_ino} != file.identity)
        return Failure::NotTheSearchedFile; // the trash holds another file under that name now
    const std::size_t slash = file.from.rfind('/');
    if (slash == std::string::npos)
        return std::make_error_code(std::errc::invalid_argument);
    const Opened folder = openFolder(slash == 0 ? std::string("/") : file.from.substr(0, slash));
    if (folder.error)
        return folder.error;
    const std::string name = file.from.substr(slash + 1);
    const int to = folder.fd.get().native();
    if (::renameat2(files.get().native(), file.name.c_str(), to, name.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL)
            return lastError();
        struct stat taken = {};
        if (::fstatat(to, name.c_str(), &taken, AT_SYMLINK_NOFOLLOW) == 0)
            return std::make_error_code(std::errc::file_exists);
        if (::renameat(files.get().native(), file.name.c_str(), to, name.c_str()) != 0)
            return lastError();
    }
    ::unlinkat(info.get().native(), (file.name + std::string(kInfoSuffix)).c_str(), 0);
    return posix::syncToDisk(to);
}

std::string FreedesktopTrash::lastPlace() const
{
    return m_last ? m_last->place() : std::string();
}

ScopedPutBackFault::ScopedPutBackFault()
{
    putBackFault.store(true);
}

ScopedPutBackFault::~ScopedPutBackFault()
{
    putBackFault.store(false);
}

} // namespace kw::fs
