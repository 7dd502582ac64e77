/*
 * Lets two files with equal contents share their disk blocks, and reports how a file lies on disk.
 * shareBlocks asks the kernel to deduplicate chunk by chunk, advancing by what each call reports
 * done and checking the stop flag before each chunk; mayShareBlocks checks the volume beforehand,
 * and extentsOf lists extents with their shared and inline flags. Errors meaning sharing is
 * impossible become CannotShareBlocks; others keep their errno.
 */
#include "fs/failure.h"
#include "fs/links.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <xfs/xfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace kw::fs
{
namespace
{

// What one call asks of the kernel: Btrfs shares at most 16 MiB a call and says how much it
// did, XFS more; asking for 16 MiB keeps each lock of the two files short.
constexpr std::uint64_t kChunk = std::uint64_t {16} << 20;

// Errors that mean this pair of files or this volume cannot share at all, such as different
// volumes (EXDEV) or no support for the request (ENOTTY, EOPNOTSUPP), rather than an I/O fault.
bool cannotShare(int error)
{
    return error == EOPNOTSUPP || error == EINVAL || error == EXDEV || error == ENOTTY || error == ENOSYS;
}

// XFS says in its geometry whether it was made with reflink; asked to share without, it
// refuses only then, and a request of no length is answered with success either way.
bool xfsWithReflink(const std::string &path)
{
    const OwnedHandle folder(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct xfs_fsop_geom geometry = {};
    return folder.valid() && ::ioctl(folder.get().native(), XFS_IOC_FSGEOMETRY, &geometry) == 0
        && (geometry.flags & XFS_FSOP_GEOM_FLAGS_REFLINK) != 0;
}

} // namespace

std::error_code shareBlocks(Handle kept, Handle duplicate, std::uint64_t length, const std::atomic<bool> *stop)
{
    const std::size_t bytes = sizeof(file_dedupe_range) + sizeof(file_dedupe_range_info);
    // The request is a header followed by one destination record; a uint64_t array holds it so it
    // is 8-byte aligned, with the size rounded up to whole words.
    const auto storage = std::make_unique<std::uint64_t[]>((bytes + 7) / 8);
    auto *range = reinterpret_cast<file_dedupe_range *>(storage.get());
    for (std::uint64_t offset = 0; offset < length;) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return Failure::Cancelled;
        std::memset(storage.get(), 0, bytes);
        range->src_offset = offset;
        // Example: a length of 40 MiB asks for 16, 16, then 8 MiB, if each call shares all it was
        // asked.
        range->src_length = std::min(kChunk, length - offset);
        range->dest_count = 1;
        file_dedupe_range_info &info = range->info[0];
        info.dest_fd = duplicate.native();
        info.dest_offset = offset;
        if (::ioctl(kept.native(), FIDEDUPERANGE, range) != 0)
            return cannotShare(errno) ? std::error_code(Failure::CannotShareBlocks) : lastError();
        // The kernel compared both ranges and found them unequal, so nothing of this chunk was
        // shared.
        if (info.status == FILE_DEDUPE_RANGE_DIFFERS)
            return Failure::ContentsDiffer;
        // A negative status is a negated errno for this destination.
        if (info.status < 0)
            return cannotShare(-info.status) ? std::error_code(Failure::CannotShareBlocks)
                                             : std::error_code(-info.status, std::generic_category());
        if (info.bytes_deduped == 0) // nothing done and no reason given: do not ask for ever
            return std::make_error_code(std::errc::io_error);
        offset += info.bytes_deduped;
    }
    return {};
}

bool mayShareBlocks(const std::string &path)
{
    constexpr long kBtrfs = 0x9123683E;
    constexpr long kXfs = 0x58465342;
    constexpr long kBcachefs = 0xCA451A4E;
    constexpr long kOcfs2 = 0x7461636F;
    struct statfs volume = {};
    if (::statfs(path.c_str(), &volume) != 0)
        return false;
    const long type = static_cast<long>(volume.f_type);
    // For XFS the volume type alone does not decide; its geometry is asked as well.
    if (type == kXfs)
        return xfsWithReflink(path);
    return type == kBtrfs || type == kBcachefs || type == kOcfs2;
}

std::optional<std::vector<Extent>> extentsOf(Handle fd)
{
    constexpr unsigned kAtOnce = 128;
    const std::size_t bytes = sizeof(fiemap) + kAtOnce * sizeof(fiemap_extent);
    const auto storage = std::make_unique<std::uint64_t[]>((bytes + 7) / 8);
    auto *map = reinterpret_cast<fiemap *>(storage.get());
    std::vector<Extent> extents;
    std::uint64_t start = 0;
    for (;;) {
        std::memset(storage.get(), 0, bytes);
        map->fm_start = start;
        // Each call maps from start to the end of the file; FIEMAP_FLAG_SYNC flushes pending
        // writes first, so that data not yet placed has extents.
        map->fm_length = FIEMAP_MAX_OFFSET - start;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = kAtOnce;
        if (::ioctl(fd.native(), FS_IOC_FIEMAP, map) != 0)
            return std::nullopt;
        if (map->fm_mapped_extents == 0)
            return extents;
        for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
            const fiemap_extent &e = map->fm_extents[i];
            extents.push_back({e.fe_logical, e.fe_physical, e.fe_length, (e.fe_flags & FIEMAP_EXTENT_SHARED) != 0,
                (e.fe_flags & FIEMAP_EXTENT_DATA_INLINE) != 0});
            if ((e.fe_flags & FIEMAP_EXTENT_LAST) != 0)
                return extents;
            // After a batch of 128 extents without LAST, the next call starts just past the last
            // extent seen.
            start = e.fe_logical + e.fe_length;
        }
    }
}

} // namespace kw::fs
