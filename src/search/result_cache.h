// What earlier searches established by comparing bytes, kept for the next search: for every
// size group compared, which of its files were equal and which different. A file counts as
// unchanged only while its device, file number, size, modification time and change time are
// all as recorded; the change time is set by the system on every write and cannot be put
// back by a user, so a file rewritten and given its old modification time is not unchanged.
//
// The store is a file of our own format, not SQLite: it is read whole at the start and written
// whole at the end (a new file renamed over the old, so a reader never sees half of one),
// its records are of one fixed size and sorted, so reading is one copy and a binary search
// finds a file, and a check sum tells a torn or damaged file. SQLite would add a library and
// a file lock for what is a sorted array.
#pragma once

#include "fs/file_stamp.h"
#include "fs/handle.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace kw::search
{

// One file as a search recorded it. Files of the same `group` were partitioned in one
// comparison: equal where their `set` is the same, different where it is not.
struct CachedFile {
    fs::FileStamp stamp;
    std::uint32_t group = 0;
    std::uint32_t set = 0;
    std::uint32_t seenDay = 0; // days since 1970 of the last search that saw it unchanged
};

class ResultCache
{
public:
    // The file format's version: a file of another is set aside, never read.
    static constexpr std::uint32_t kVersion = 1;
    // Records of files no search has seen for so long are dropped when the cache is written.
    static constexpr std::uint32_t kExpiryDays = 90;
    // A file whose change time is this close to the search's start (or later) may still be
    // being written: it is not recorded (as git treats a "racy" index entry).
    static constexpr std::int64_t kRacyNanoseconds = 3'000'000'000;

    ResultCache() = default;
    ResultCache(const ResultCache &) = delete;
    ResultCache &operator=(const ResultCache &) = delete;

    // Reads the stored form; an error (Failure::DamagedFile, Failure::OtherVersion) leaves it
    // empty.
    [[nodiscard]] std::error_code load(std::string_view bytes);
    // The stored form with what this search recorded, without records expired by `today`.
    std::string serialized(std::uint32_t today) const;

    // The time the search started, nanoseconds since 1970, for the racy rule, and its day.
    void startSearch(std::int64_t now);

    // The record of a file, if it is unchanged since; safe from several threads.
    const CachedFile *find(const fs::FileStamp &stamp) const;
    // Records the partition of one size group: `sets[i]` tells the set of member `i` (equal
    // members, equal numbers; a member whose number is kNotRecorded is left out). Racy files
    // are left out here. Safe from several threads.
    static constexpr std::uint32_t kNotRecorded = 0xFFFFFFFF;
    void record(std::span<const fs::FileStamp> stamps, std::span<const std::uint32_t> sets);
    // Notes that these records were seen unchanged and taken, so that they do not expire.
    void seen(std::span<const CachedFile *const> files);
    // Notes files that followed a file compared for them, unread.
    void followed(std::size_t files) { m_reused.fetch_add(files, std::memory_order_relaxed); }

    // Whether the volume `device` keeps a change time no program can set back: asked of
    // `folder`, a folder on it, the first time, then remembered. Safe from several threads.
    bool trustsVolume(std::uint64_t device, fs::Handle folder);

    std::uint32_t today() const { return m_today; }
    std::size_t size() const { return m_files.size(); }
    std::size_t reused() const { return m_reused.load(std::memory_order_relaxed); }

private:
    std::vector<CachedFile> m_files; // sorted by identity
    // The number the next group recorded gets; wider than a group's own number, so that
    // numbers that run out never start again at one beside the groups that have them.
    std::atomic<std::uint64_t> m_groups {1};
    std::int64_t m_searchStart = 0;
    std::uint32_t m_today = 0;
    mutable std::mutex m_mutex;
    std::vector<CachedFile> m_recorded; // what this search found, in no order
    std::vector<std::size_t> m_seen; // indices into m_files
    std::atomic<std::size_t> m_reused {0};
    std::mutex m_volumeMutex;
    std::vector<std::pair<std::uint64_t, bool>> m_volumes; // device, whether trusted
};

// The cache as a file: loaded when a search starts and saved when it ends. A file that cannot
// be trusted or read is set aside (renamed beside, with ".beiseite") and a new one begun.
struct CacheOpening {
    std::error_code setAsideBecause; // empty: nothing set aside
    std::error_code unusable; // the cache cannot be used at all (its folder cannot be made)
};
CacheOpening openResultCache(const std::string &path, ResultCache &cache);
[[nodiscard]] std::error_code saveResultCache(const std::string &path, const ResultCache &cache);

// Where the cache lives unless another file is named: kopienwacht/ergebnisse below the
// user's cache folder. Empty where there is none.
std::string defaultResultCachePath();

} // namespace kw::search
