// Shared blocks on Windows: ReFS clones a range of one file into another
// (FSCTL_DUPLICATE_EXTENTS_TO_FILE). Unlike Linux's request it does not compare first: each
// range is compared here, both files locked, before it is shared.
#include "fs/failure.h"
#include "fs/links.h"
#include "fs/path_text.h"
#include "fs/windows/win32.h"

#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace kw::fs
{
namespace
{

// As the Windows SDK declares them for ReFS (Windows Server 2016 on); MinGW-w64 10 lacks them.
#ifndef FSCTL_DUPLICATE_EXTENTS_TO_FILE
constexpr DWORD FSCTL_DUPLICATE_EXTENTS_TO_FILE
    = CTL_CODE(FILE_DEVICE_FILE_SYSTEM, 209, METHOD_BUFFERED, FILE_WRITE_DATA);
struct DUPLICATE_EXTENTS_DATA {
    HANDLE FileHandle;
    LARGE_INTEGER SourceFileOffset;
    LARGE_INTEGER TargetFileOffset;
    LARGE_INTEGER ByteCount;
};
#endif
#ifndef FILE_SUPPORTS_BLOCK_REFCOUNTING
constexpr DWORD FILE_SUPPORTS_BLOCK_REFCOUNTING = 0x08000000;
#endif

// A range of a file locked against writers while it is compared and shared.
class RangeLock
{
public:
    // The 64-bit offset and length are split into low and high 32-bit halves, as LockFileEx takes
    // them; e.g. offset 0x100000000 gives Offset 0 and OffsetHigh 1.
    RangeLock(Handle file, std::uint64_t offset, std::uint64_t length) : m_file(windows::systemHandle(file))
    {
        m_at.Offset = static_cast<DWORD>(offset);
        m_at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        m_length = length;
        // FAIL_IMMEDIATELY: a range that another holder has locked makes locked() false at once
        // instead of waiting.
        m_locked = ::LockFileEx(m_file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
            static_cast<DWORD>(length), static_cast<DWORD>(length >> 32), &m_at);
    }
    ~RangeLock()
    {
        // Unlocks only what was locked, with the same offset and length the lock used.
        if (m_locked)
            ::UnlockFileEx(m_file, 0, static_cast<DWORD>(m_length), static_cast<DWORD>(m_length >> 32), &m_at);
    }
    RangeLock(const RangeLock &) = delete;
    RangeLock &operator=(const RangeLock &) = delete;
    bool locked() const { return m_locked; }

private:
    HANDLE m_file;
    OVERLAPPED m_at = {};
    std::uint64_t m_length = 0;
    bool m_locked = false;
};

bool rangesEqual(Handle a, Handle b, std::uint64_t offset, std::uint64_t length)
{
    // Compares in 256 KiB pieces using two buffers allocated once per call, left uninitialised
    // because each read overwrites the part that is compared.
    constexpr std::size_t kBlock = 256 * 1024;
    const auto first = std::make_unique_for_overwrite<char[]>(kBlock);
    const auto second = std::make_unique_for_overwrite<char[]>(kBlock);
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(kBlock, length - done));
        const ReadResult x = readAt(a, first.get(), asked, offset + done);
        const ReadResult y = readAt(b, second.get(), asked, offset + done);
        // A short read on either side counts as different, so a file shorter than offset + length
        // never compares equal.
        if (x.error || y.error || x.bytes != asked || y.bytes != asked
            || std::memcmp(first.get(), second.get(), asked) != 0)
            return false;
        done += asked;
    }
    return true;
}

} // namespace

std::error_code shareBlocks(Handle kept, Handle duplicate, std::uint64_t length, const std::atomic<bool> *stop)
{
    // Each step locks, compares and clones one 16 MiB chunk, and the last chunk is whatever
    // remains; e.g. a length of 40 MiB gives 16, 16 and 8 MiB.
    constexpr std::uint64_t kChunk = std::uint64_t {16} << 20; // whole clusters, as ReFS wants
    for (std::uint64_t offset = 0; offset < length;) {
        // Checked before each chunk; chunks already shared stay shared when it stops.
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return Failure::Cancelled;
        const std::uint64_t size = std::min(kChunk, length - offset);
        // Both locks last to the end of the iteration, so other handles cannot write the range
        // between comparing and cloning; they are released in reverse order.
        const RangeLock mine(kept, offset, size);
        const RangeLock theirs(duplicate, offset, size);
        if (!mine.locked() || !theirs.locked())
            return std::make_error_code(std::errc::device_or_resource_busy);
        if (!rangesEqual(kept, duplicate, offset, size))
            return Failure::ContentsDiffer;
        // Source and target share one offset: the request runs on the duplicate's handle and takes
        // the kept file's blocks for the same range.
        DUPLICATE_EXTENTS_DATA request = {};
        request.FileHandle = windows::systemHandle(kept);
        request.SourceFileOffset.QuadPart = static_cast<LONGLONG>(offset);
        request.TargetFileOffset.QuadPart = static_cast<LONGLONG>(offset);
        request.ByteCount.QuadPart = static_cast<LONGLONG>(size);
        DWORD returned = 0;
        if (!::DeviceIoControl(windows::systemHandle(duplicate), FSCTL_DUPLICATE_EXTENTS_TO_FILE, &request,
                sizeof request, nullptr, 0, &returned, nullptr)) {
            const DWORD error = ::GetLastError();
            // A file system without block cloning answers with these codes and gets
            // CannotShareBlocks; any other code is mapped by errorOf.
            return error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED
                ? std::error_code(Failure::CannotShareBlocks)
                : windows::errorOf(error);
        }
        offset += size;
    }
    return {};
}

bool mayShareBlocks(const std::string &path)
{
    // The volume is asked through the path's leading root part; a path whose root length is 0
    // gives false without asking.
    const std::size_t root = rootLength(path);
    if (root == 0)
        return false;
    DWORD flags = 0;
    return ::GetVolumeInformationW(
               windows::systemPath(path.substr(0, root)).c_str(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0)
        && (flags & FILE_SUPPORTS_BLOCK_REFCOUNTING) != 0;
}

std::optional<std::vector<Extent>> extentsOf(Handle)
{
    return std::nullopt; // where the blocks lie, ReFS does not say the way FIEMAP does
}

} // namespace kw::fs
