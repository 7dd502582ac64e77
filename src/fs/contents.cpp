/*
 * Decides whether two open files hold the same bytes by reading both in equal blocks at the same
 * offsets, until a difference, an error, a stop request or their common end.
 */
#include "fs/entry.h"

#include "fs/failure.h"

#include <cstring>
#include <memory>

namespace kw::fs
{

std::error_code compareContents(Handle a, Handle b, bool &equal, const std::atomic<bool> *stop)
{
    constexpr std::size_t kBlock = 256 * 1024;
    const auto first = std::make_unique_for_overwrite<char[]>(kBlock);
    const auto second = std::make_unique_for_overwrite<char[]>(kBlock);
    // Set false first, so every early return (error, cancel or difference) reports the files as
    // unequal.
    equal = false;
    for (std::uint64_t offset = 0;; offset += kBlock) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed))
            return Failure::Cancelled;
        const ReadResult n = readAt(a, first.get(), kBlock, offset);
        if (n.error)
            return n.error;
        const ReadResult m = readAt(b, second.get(), kBlock, offset);
        if (m.error)
            return m.error;
        if (n.bytes != m.bytes || std::memcmp(first.get(), second.get(), n.bytes) != 0)
            return {};
        // Reached only when both reads gave the same count; zero from both means both files ended
        // at this offset.
        if (n.bytes == 0) {
            equal = true;
            return {};
        }
    }
}

} // namespace kw::fs
