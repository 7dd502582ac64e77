// A hard link on Windows, which has no exchange of two names: the duplicate is moved aside
// under a name of ours first, the link made at its path, checked, and only then the old
// file removed; on any difference the link goes and the old file comes back.
#include "fs/links.h"

#include "fs/failure.h"
#include "fs/fault_seams.h"
#include "fs/link_names.h"
#include "fs/path_text.h"
#include "fs/windows/win32.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <vector>

namespace kw::fs
{
namespace
{

// The test seams: a hook runs before its step, a fault makes the step fail.
bool failsHere(LinkStep step)
{
    if (!linkStepFaulty(step))
        return false;
    ::SetLastError(ERROR_IO_DEVICE);
    return true;
}

// Renames the open file or folder `handle` to `name` in its own folder, replacing nothing.
bool renameTo(Handle handle, const std::wstring &name)
{
    std::vector<char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
    auto *info = reinterpret_cast<FILE_RENAME_INFO *>(buffer.data());
    info->ReplaceIfExists = FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
    std::memcpy(info->FileName, name.data(), info->FileNameLength);
    return ::SetFileInformationByHandle(
        windows::systemHandle(handle), FileRenameInfo, info, static_cast<DWORD>(buffer.size()));
}

// Marks the open file for deletion; it goes when its last handle closes.
bool deleteOpened(Handle handle)
{
    FILE_DISPOSITION_INFO info = {};
    info.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(windows::systemHandle(handle), FileDispositionInfo, &info, sizeof info);
}

constexpr ACCESS_MASK kToMove = DELETE | FILE_READ_ATTRIBUTES | FILE_READ_DATA;

bool asFound(const FileStatus &now, const FileStatus &found)
{
    return now.identity == found.identity && now.size == found.size && now.modified == found.modified;
}

class HardLink
{
public:
    HardLink(const Entry &kept, const Entry &duplicate) : m_kept(kept), m_duplicate(duplicate) { }

    HardLinkResult run(const std::atomic<bool> *stop)
    {
        if (m_kept.identity().device != m_duplicate.identity().device)
            return {Failure::OtherVolume, {}, {}};
        if (m_kept.identity() == m_duplicate.identity())
            return {Failure::SameFileUnderOtherName, {}, {}};
        const Opened keptFile = openEntryForReading(m_kept);
        if (keptFile.error)
            return {keptFile.error, {}, {}};
        if (const std::error_code error = moveAside())
            return {error, {}, {}};
        if (failsHere(LinkStep::Link)
            || !::CreateHardLinkW(
                windows::systemPath(m_duplicate.path).c_str(), windows::systemPath(m_kept.path).c_str(), nullptr))
            return moveBack(windows::lastError(), false);
        if (const std::error_code error = verify(keptFile.fd.get(), stop))
            return moveBack(error, true);
        if (failsHere(LinkStep::Cleanup) || !deleteOpened(m_old.get()))
            return moveBack(windows::lastError(), true);
        m_old.reset(); // gone now
        return {};
    }

private:
    std::error_code moveAside()
    {
        Opened old = windows::openInFolder(m_duplicate.folder.get(), windows::wide(m_duplicate.name), kToMove, 0);
        if (old.error)
            return old.error;
        const Status found = statusOf(old.fd.get());
        if (found.error)
            return found.error;
        if (!asFound(found.status, m_duplicate.status))
            return Failure::NotTheSearchedFile;
        static std::atomic<unsigned> counter {0};
        const auto now = static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        const std::optional<std::string> name = linkNameWithOriginal(static_cast<long>(::GetCurrentProcessId()),
            m_kept.identity().inode, m_duplicate.name, (now ^ (now >> 16)) + counter.fetch_add(1));
        if (!name)
            return std::make_error_code(std::errc::filename_too_long);
        if (failsHere(LinkStep::Exchange) || !renameTo(old.fd.get(), windows::wide(*name)))
            return windows::lastError();
        m_old = std::move(old.fd);
        m_temporary = *name;
        return {};
    }

    // The duplicate's path must name the kept file and the old file be the one found; the
    // kept file must hold the same bytes, unchanged while they were compared.
    std::error_code verify(Handle keptFile, const std::atomic<bool> *stop)
    {
        if (failsHere(LinkStep::Check))
            return windows::lastError();
        const Status linked = statusOfPath(m_duplicate.folder.get(), m_duplicate.name);
        if (linked.error)
            return linked.error;
        if (linked.identity() != m_kept.identity())
            return Failure::NotTheSearchedFile;
        if (failsHere(LinkStep::Verify))
            return windows::lastError();
        const Status before = statusOf(keptFile);
        if (before.error)
            return before.error;
        if (before.status.size != m_duplicate.status.size || before.status.modified != m_kept.status.modified)
            return Failure::KeptCopyDiffers;
        bool equal = false;
        if (const std::error_code error = compareContents(keptFile, m_old.get(), equal, stop))
            return error;
        const Status after = statusOf(keptFile);
        if (!equal || after.error || after.status.size != before.status.size
            || after.status.modified != before.status.modified || after.status.changed != before.status.changed)
            return Failure::KeptCopyDiffers;
        return {};
    }

    // The link goes (where it was made) and the old file takes its name again; where that
    // fails, it stays under the name of ours, and the next run puts it back.
    HardLinkResult moveBack(std::error_code error, bool linkMade)
    {
        if (linkMade)
            ::DeleteFileW(windows::systemPath(m_duplicate.path).c_str());
        if (renameTo(m_old.get(), windows::wide(m_duplicate.name)))
            return {error, {}, {}};
        const std::error_code why = windows::lastError();
        return {error, joinPath(parentOf(m_duplicate.path), m_temporary), why};
    }

    static std::string parentOf(const std::string &path)
    {
        const std::size_t slash = path.rfind('/');
        return slash == std::string::npos ? std::string(".") : path.substr(0, std::max(slash, rootLength(path)));
    }

    const Entry &m_kept;
    const Entry &m_duplicate;
    OwnedHandle m_old; // the duplicate's old file, moved aside
    std::string m_temporary;
};

bool processAlive(long process)
{
    if (process <= 0 || static_cast<DWORD>(process) == ::GetCurrentProcessId())
        return true;
    const HANDLE handle = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process));
    if (handle == nullptr)
        return ::GetLastError() != ERROR_INVALID_PARAMETER; // no such process; denied: alive
    DWORD code = 0;
    const bool running = ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    ::CloseHandle(handle);
    return running;
}

} // namespace

HardLinkResult replaceByHardLink(const Entry &kept, const Entry &duplicate, const std::atomic<bool> *stop)
{
    return HardLink(kept, duplicate).run(stop);
}

// NTFS journals what a rename changed; a folder cannot be flushed without administrator rights.
std::error_code syncFoldersOf(const std::vector<std::string> &)
{
    return {};
}

std::vector<LeftoverLink> resolveLeftoverLinks(const std::string &folderPath)
{
    std::vector<LeftoverLink> outcomes;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((windows::systemPath(folderPath) + L"\\.kw-link-*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return outcomes;
    std::vector<std::string> names;
    do
        names.push_back(windows::narrow(found.cFileName));
    while (::FindNextFileW(search, &found));
    ::FindClose(search);
    for (const std::string &name : names) {
        const std::optional<LinkNameParts> parts = linkNameParts(name);
        if (!parts || processAlive(parts->process))
            continue;
        LeftoverLink outcome;
        outcome.path = joinPath(folderPath, name);
        const std::wstring leftover = windows::systemPath(outcome.path);
        if (!parts->original) {
            outcomes.push_back(std::move(outcome)); // where it belongs is not known: named
            continue;
        }
        const std::string home = joinPath(folderPath, *parts->original);
        const std::wstring homePath = windows::systemPath(home);
        const Opened old = openRegularFile(outcome.path);
        const Opened now = openRegularFile(home);
        bool equal = false;
        if (!old.error && !now.error && !compareContents(old.fd.get(), now.fd.get(), equal) && equal) {
            // The link was made and holds the same bytes: the old file is one copy too many.
            if (::DeleteFileW(leftover.c_str()))
                outcome.fate = LeftoverLink::Fate::Removed;
            else
                outcome.error = windows::lastError();
        } else if (now.error == std::errc::no_such_file_or_directory
            || (!now.error && ::DeleteFileW(homePath.c_str()))) {
            // Stopped before the link, or the kept file changed since: the old bytes go back.
            if (::MoveFileExW(leftover.c_str(), homePath.c_str(), 0)) {
                outcome.fate = LeftoverLink::Fate::PutBack;
                outcome.path = home;
            } else {
                outcome.error = windows::lastError();
            }
        } else {
            outcome.error = now.error ? now.error : windows::lastError();
        }
        outcomes.push_back(std::move(outcome));
    }
    return outcomes;
}

} // namespace kw::fs
