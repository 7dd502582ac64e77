/*
 * Lists one open folder for a search without opening its files. DirectoryStream reads batches of
 * directory records through GetFileInformationByHandleEx. listFolder then drops entries by
 * attributes, exclusion, mask, unlistable name, size and write time. What is left is split into
 * subfolders, unlistable entries and files, with the file names packed into one string. Each
 * file's stamp comes from its record alone: the folder's device, the record's id, its size and its
 * write and change times. Subfolders are sorted with collatesBefore, while files stay in directory
 * order.
 */
#include "fs/listing.h"

#include "fs/open_faults.h"
#include "fs/path_text.h"
#include "fs/text_case.h"
#include "fs/windows/win32.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace kw::fs
{
namespace
{

// One entry as the directory gives it, whichever of its two forms was read.
struct DirectoryEntry {
    // Points into the stream's buffer, so it is valid only until the next refill.
    std::wstring_view name;
    DWORD attributes = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    // The 128-bit id splits into id and idHigh. In the older 64-bit form idHigh stays 0.
    std::uint64_t id = 0;
    std::uint64_t idHigh = 0;
};

// The folder's entries, read in batches: with 128-bit ids where the system gives them
// (FileIdExtdDirectoryInfo, Windows 8 on), else with the 64-bit ones NTFS uses, which Wine
// alone gives.
class DirectoryStream
{
public:
    explicit DirectoryStream(HANDLE folder) : m_folder(folder) { }

    const std::error_code &error() const { return m_error; }

    // Records are chained by NextEntryOffset. An offset of 0 marks a batch's last record and sets
    // the position to kNone, so the next call refills.
    std::optional<DirectoryEntry> next()
    {
        for (;;) {
            if (m_position == kNone && !refill())
                return std::nullopt;
            const char *at = m_buffer.get() + m_position;
            DirectoryEntry entry;
            DWORD nextOffset = 0;
            if (m_extended) {
                const auto *info = reinterpret_cast<const FILE_ID_EXTD_DIR_INFO *>(at);
                // FileNameLength counts bytes, so it is divided by the WCHAR size to get
                // characters. The name has no terminating NUL.
                entry = {{info->FileName, info->FileNameLength / sizeof(WCHAR)}, info->FileAttributes,
                    static_cast<std::uint64_t>(info->EndOfFile.QuadPart), windows::nanosecondsOf(info->LastWriteTime),
                    windows::nanosecondsOf(info->ChangeTime), 0, 0};
                // memcpy copies the 16 identifier bytes as two 8-byte halves, first half into id,
                // without needing them aligned.
                std::memcpy(&entry.id, info->FileId.Identifier, 8);
                std::memcpy(&entry.idHigh, info->FileId.Identifier + 8, 8);
                nextOffset = info->NextEntryOffset;
            } else {
                const auto *info = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO *>(at);
                entry = {{info->FileName, info->FileNameLength / sizeof(WCHAR)}, info->FileAttributes,
                    static_cast<std::uint64_t>(info->EndOfFile.QuadPart), windows::nanosecondsOf(info->LastWriteTime),
                    windows::nanosecondsOf(info->ChangeTime), static_cast<std::uint64_t>(info->FileId.QuadPart), 0};
                nextOffset = info->NextEntryOffset;
            }
            m_position = nextOffset == 0 ? kNone : m_position + nextOffset;
            if (entry.name == L"." || entry.name == L"..")
                continue;
            return entry;
        }
    }

private:
    bool refill()
    {
        for (;;) {
            // The first call uses a Restart class, so listing begins at the folder's start even on
            // a handle that was enumerated before.
            const FILE_INFO_BY_HANDLE_CLASS kind = m_extended
                ? (m_first ? FileIdExtdDirectoryRestartInfo : FileIdExtdDirectoryInfo)
                : (m_first ? FileIdBothDirectoryRestartInfo : FileIdBothDirectoryInfo);
            if (::GetFileInformationByHandleEx(m_folder, kind, m_buffer.get(), kBufferSize)) {
                m_first = false;
                m_position = 0;
                return true;
            }
            const DWORD error = ::GetLastError();
            // The switch to the older form happens only on the very first call. Once a batch has
            // come through, any error is final.
            if (m_extended && m_first && (error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED)) {
                m_extended = false; // an older system, or Wine
                continue;
            }
            // ERROR_NO_MORE_FILES is the normal end and leaves no error behind.
            if (error != ERROR_NO_MORE_FILES)
                m_error = windows::errorOf(error);
            return false;
        }
    }

    // Each stream takes 64 KiB, left unzeroed because every batch overwrites it.
    static constexpr std::size_t kBufferSize = 64 * 1024;
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    HANDLE m_folder;
    std::error_code m_error;
    std::unique_ptr<char[]> m_buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t m_position = kNone;
    bool m_first = true;
    bool m_extended = true;
};

// System entries are never listed or entered, nor are junctions and symbolic links: they are
// not followed. Hidden ones only on request.
bool leftOut(DWORD attributes, bool hiddenToo)
{
    const DWORD never = FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
    // Example: a hidden file with hiddenToo false meets the HIDDEN bit and is left out. With
    // hiddenToo true, only the system and reparse-point bits exclude.
    return (attributes & (hiddenToo ? never : never | FILE_ATTRIBUTE_HIDDEN)) != 0;
}

} // namespace

bool onKernelFileSystem(Handle)
{
    return false; // Windows has no /proc
}

// True only for volumes whose file system reports NTFS or ReFS. If the query fails, the answer is
// false.
bool keepsChangeTime(Handle fd)
{
    wchar_t name[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationByHandleW(
            windows::systemHandle(fd), nullptr, 0, nullptr, nullptr, nullptr, name, MAX_PATH + 1))
        return false;
    const std::wstring_view kind(name);
    return kind == L"NTFS" || kind == L"ReFS";
}

FolderListing listFolder(Handle fd, const ListingOptions &options)
{
    FolderListing result;
    const Status folder = statusOf(fd);
    if (folder.error) {
        result.error = folder.error;
        return result;
    }
    result.identity = folder.identity();
    const bool faults = openFaultActive();
    DirectoryStream stream(windows::systemHandle(fd));
    std::size_t count = 0;
    while (const std::optional<DirectoryEntry> entry = stream.next()) {
        // Cancellation is polled on every 256th record (count 256, 512, …). Filtered records count
        // too.
        if ((++count & 255) == 0 && options.cancel != nullptr && options.cancel->load(std::memory_order_relaxed))
            break;
        if (leftOut(entry->attributes, options.hidden))
            continue;
        const std::string name = windows::narrow(entry->name);
        if (options.excluded != nullptr && options.excluded->matches(name))
            continue;
        // Folders skip the mask and the size and time filters. With subfolders off they are
        // dropped.
        if ((entry->attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if (!options.subfolders)
                continue;
            if (const std::error_code reason = unlistableReason(name))
                result.unlistableFolders.push_back({name, reason});
            else
                result.subfolders.push_back(name);
            continue;
        }
        // With no mask, no file is listed.
        if (options.mask == nullptr || !options.mask->matches(name))
            continue;
        if (const std::error_code reason = unlistableReason(name)) {
            result.unlistableFiles.push_back({name, reason});
            continue;
        }
        const FileStamp stamp {
            {folder.identity().device, entry->id, entry->idHigh}, entry->size, entry->modified, entry->changed};
        if (!options.sizes.allows(stamp.size) || !options.modified.allows(stamp.modified))
            continue;
        // Whether it may be read, the opening for the comparison says.
        const bool denied = faults && openFaultFor(joinPath(options.folderPath, name));
        ListedFile file;
        // Names are stored back to back in result.names. Each file keeps its offset and length
        // there.
        file.nameOffset = static_cast<std::uint32_t>(result.names.size());
        file.nameLength = static_cast<std::uint16_t>(name.size());
        file.stamp = stamp;
        file.unreadable = denied;
        result.names.append(name);
        // The index is files.size() before the push, so it is the index of the file about to be
        // added.
        if (denied)
            result.unreadable.push_back(
                {static_cast<std::uint32_t>(result.files.size()), std::make_error_code(std::errc::permission_denied)});
        result.files.push_back(file);
    }
    // entries counts every record read up to a cancel, kept or filtered.
    result.entries = count;
    if (stream.error())
        result.error = stream.error();
    std::sort(result.subfolders.begin(), result.subfolders.end(),
        [](const std::string &a, const std::string &b) { return collatesBefore(a, b); });
    return result;
}

} // namespace kw::fs
