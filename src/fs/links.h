// Replacing a duplicate by what it duplicates: blocks shared with the kept file (the kernel
// compares and shares them; both paths stay files of their own, copied on a later write), or
// a hard link (both paths become one file).
#pragma once

#include "fs/entry.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace kw::fs
{

// Asks the kernel to share `kept`'s blocks with `duplicate` over their first `length` bytes
// (both open, the duplicate for reading is enough for its owner). The kernel locks both,
// compares every byte and shares only what is equal; it takes a limited range a call, so
// this goes on chunk by chunk, and stops between two chunks once `stop` is set
// (Failure::Cancelled; what was shared stays shared). Failure::ContentsDiffer where the
// kernel found a difference (that range is left as it was), Failure::CannotShareBlocks
// where the file system cannot share blocks (ext4, tmpfs, FUSE …) or the two lie on
// different ones.
[[nodiscard]] std::error_code shareBlocks(
    Handle kept, Handle duplicate, std::uint64_t length, const std::atomic<bool> *stop = nullptr);

// Whether the volume holding `path` can share blocks between files, as the volume itself
// says: Btrfs and bcachefs always, XFS only where it was made with reflink, OCFS2 by its type.
bool mayShareBlocks(const std::string &path);

// One extent of a file: where its bytes lie on the volume, and whether others share it.
struct Extent {
    std::uint64_t logical = 0;
    std::uint64_t physical = 0;
    std::uint64_t length = 0;
    bool shared = false;
    bool inlined = false; // kept inside the file system's own records: no block of its own
    friend bool operator==(const Extent &, const Extent &) = default;
};
// The extents of an open file, as the file system maps them (written out first), or
// nothing where it cannot say (FIEMAP refused).
std::optional<std::vector<Extent>> extentsOf(Handle fd);

// What a hard link left behind where it could not clean up after itself.
struct HardLinkResult {
    std::error_code error; // empty: the duplicate's path now names the kept file
    std::string leftBehind; // a further name that could not be removed, with the reason:
    std::error_code leftBecause;
};

// Replaces the entry `duplicate` by a hard link to the file of `kept`, so that neither
// path goes missing at any moment and the duplicate's old file stays reachable until the
// replacement has been checked: the kept file is linked under a new name in the
// duplicate's folder, that name and the duplicate's are exchanged in one step, and only
// when the duplicate's old file is still the one found, and the kept file is unchanged and
// still holds the same bytes (compared once more, `stop` checked between blocks), does the
// new name, which now holds the old file, go. On any difference the names are exchanged
// back. A volume that cannot exchange two names (some FUSE file systems) is refused with
// Failure::CannotExchangeNames, never replaced by a step that could lose the old file. Two
// names of one file are refused with Failure::SameFileUnderOtherName; another volume with
// Failure::OtherVolume.
[[nodiscard]] HardLinkResult replaceByHardLink(
    const Entry &kept, const Entry &duplicate, const std::atomic<bool> *stop = nullptr);

// Brings what a run renamed in the folders of `paths` to the disk, one sync a volume; the
// first error where it could not. Until then a power loss may undo a replacement (never
// lose a file: see resolveLeftoverLinks).
[[nodiscard]] std::error_code syncFoldersOf(const std::vector<std::string> &paths);

// What became of a name that an earlier run of ours left in a folder (it was stopped between
// two steps of a hard link): a further name of a file that has others is removed; a file's
// only name is removed when the file equals byte for byte what now stands at the duplicate's
// path, and otherwise put back there.
struct LeftoverLink {
    enum class Fate {
        Removed, // a further name, or the old file of a duplicate the link left equal
        PutBack, // the duplicate's old file, back at its path
        Left, // stays, with `error` and the path named
    };
    std::string path;
    Fate fate = Fate::Left;
    std::error_code error;
};
// Looks in `folder` for names of ours whose run has ended (the name says which process
// made it, and that process is gone) and resolves each.
std::vector<LeftoverLink> resolveLeftoverLinks(const std::string &folder);

// For tests: while one is in place, the step it names fails with EIO (the link, the check of
// what was linked, the exchange of the names, the check after it, the removal of the new
// name, also where it would undo a step).
enum class LinkStep { Link, Check, Exchange, Verify, Cleanup };
class ScopedLinkStepFault
{
public:
    explicit ScopedLinkStepFault(LinkStep step);
    ScopedLinkStepFault(const ScopedLinkStepFault &) = delete;
    ScopedLinkStepFault &operator=(const ScopedLinkStepFault &) = delete;
    ~ScopedLinkStepFault();
};
// For tests: while one is in place, `before` runs right before the step it names, as another
// program could act between two steps.
class ScopedLinkStepHook
{
public:
    ScopedLinkStepHook(LinkStep step, std::function<void()> before);
    ScopedLinkStepHook(const ScopedLinkStepHook &) = delete;
    ScopedLinkStepHook &operator=(const ScopedLinkStepHook &) = delete;
    ~ScopedLinkStepHook();
};

} // namespace kw::fs
