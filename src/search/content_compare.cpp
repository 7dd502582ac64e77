#include "search/content_compare.h"

#include "fs/failure.h"
#include "fs/open_faults.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <utility>

namespace kw::search
{
namespace
{

constexpr std::size_t KiB = 1024;
constexpr std::size_t MiB = 1024 * KiB;

std::size_t blockSize(std::uint64_t offset)
{
    if (offset == 0)
        return kFirstBlockSize;
    if (offset < MiB)
        return 256 * KiB;
    return MiB;
}

// Up to this many members a new block is compared with each stored block directly; above,
// a hash picks the stored blocks worth comparing with.
constexpr std::size_t kLinearLimit = 8;

} // namespace

std::string CompareMember::path() const
{
    std::string text;
    text.reserve(folder.size() + name.size());
    text.append(folder).append(name);
    return text;
}

std::string_view CompareMember::relative(std::string &buffer) const
{
    buffer.assign(folder.substr(relativeStart)).append(name);
    return buffer;
}

std::string_view CompareMember::openRelative(std::string &buffer) const
{
    buffer.assign(folder.substr(openBase.valid() ? openStart : relativeStart)).append(name);
    return buffer;
}

struct ContentComparer::Member {
    const CompareMember *file = nullptr;
    fs::OwnedHandle fd;
    std::uint64_t stamp = 0;
    bool seen = false; // opened before: when opened again it must be the same file
    bool failed = false;
};

struct ContentComparer::Subset {
    Indices members;
    Buffer block; // the first member's block, when stored
    bool stored = false;
    std::uint64_t hash = 0;
};

bool SharedLimit::take(std::size_t amount)
{
    std::size_t left = m_left.load(std::memory_order_relaxed);
    while (left >= amount) {
        if (m_left.compare_exchange_weak(left, left - amount, std::memory_order_relaxed))
            return true;
    }
    return false;
}

ContentComparer::ContentComparer(std::size_t maxOpenFiles, std::size_t storedBlockBudget, const BlockHash &hash,
    const SearchHooks *hooks, const std::atomic<bool> *cancel, DiskWaits *diskWaits)
    : m_ownOpen(std::make_unique<SharedLimit>(maxOpenFiles > kOwnOpenFiles ? maxOpenFiles - kOwnOpenFiles : 0))
    , m_ownStored(std::make_unique<SharedLimit>(storedBlockBudget))
    , m_openFiles(*m_ownOpen)
    , m_storedLimit(*m_ownStored)
    , m_hash(hash)
    , m_hooks(hooks)
    , m_cancel(cancel)
    , m_diskWaits(diskWaits)
{
}

ContentComparer::ContentComparer(SharedLimit &openFiles, SharedLimit &storedBytes, const BlockHash &hash,
    const SearchHooks *hooks, const std::atomic<bool> *cancel, DiskWaits *diskWaits)
    : m_openFiles(openFiles)
    , m_storedLimit(storedBytes)
    , m_hash(hash)
    , m_hooks(hooks)
    , m_cancel(cancel)
    , m_diskWaits(diskWaits)
{
}

ContentComparer::~ContentComparer() = default;

GroupComparison ContentComparer::CompFile(std::span<const CompareMember> group, std::uint64_t size)
{
    m_members.clear();
    m_members.resize(group.size());
    m_openOrder.clear();
    m_openCount = 0;
    m_openFiles.give(std::exchange(m_openTaken, 0)); // left by a group that failed
    m_finished.clear();
    m_pending.clear();
    m_result = {};
    m_size = size;

    Indices readable;
    for (std::uint32_t i = 0; i < group.size(); ++i) {
        m_members[i].file = &group[i];
        if (!group[i].unreadable)
            readable.push_back(i);
    }
    m_pending.emplace_back(std::move(readable), 0);
    while (!m_pending.empty()) {
        checkCancel(m_cancel);
        auto [members, offset] = std::move(m_pending.back());
        m_pending.pop_back();
        partition(members, offset);
    }
    for (std::uint32_t i = 0; i < m_members.size(); ++i)
        closeMember(i);
    if (m_reread.capacity > kFirstBlockSize + 1)
        m_reread = Buffer {}; // the large ones serve the rare long duplicates

    std::sort(m_finished.begin(), m_finished.end(), [](const auto &a, const auto &b) { return a.front() < b.front(); });
    for (const auto &set : m_finished)
        m_result.sets.emplace_back(set.begin(), set.end());
    std::sort(m_result.failures.begin(), m_result.failures.end(),
        [](const MemberFailure &a, const MemberFailure &b) { return a.member < b.member; });
    return std::move(m_result);
}

// Reads one block of every member and splits the members by its content. Subsets of two or
// more go on (or are finished after the last block); a single member is done.
void ContentComparer::partition(const Indices &members, std::uint64_t offset)
{
    if (members.size() < 2) {
        for (const std::uint32_t index : members)
            closeMember(index);
        return;
    }
    const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(blockSize(offset), m_size - offset));
    const bool last = offset + length == m_size;
    const bool hashed = members.size() > kLinearLimit;

    std::vector<Subset> subsets;
    std::unordered_multimap<std::uint64_t, std::size_t> byHash;
    m_storedBytes = 0;
    // What this block stored goes back to the other threads, also when something throws.
    struct GiveBack {
        SharedLimit &limit;
        std::size_t &bytes;
        ~GiveBack() { limit.give(std::exchange(bytes, 0)); }
    } giveBack {m_storedLimit, m_storedBytes};
    Buffer buffer = acquire(length + 1);
    for (const std::uint32_t index : members) {
        if (!readBlock(index, offset, length, last, buffer))
            continue;
        const std::uint64_t hash = hashed ? m_hash(buffer.data.get(), length) : 0;
        std::size_t match = subsets.size();
        const auto tryMatch = [&](std::size_t s) {
            Subset &subset = subsets[s];
            if (subset.members.empty() || subset.hash != hash)
                return false;
            m_result.outer = subset.members.front();
            m_result.inner = index;
            return sameBlock(subset, buffer, length, last, offset);
        };
        if (hashed) {
            const auto [from, to] = byHash.equal_range(hash);
            for (auto it = from; it != to && match == subsets.size(); ++it)
                if (tryMatch(it->second))
                    match = it->second;
        } else {
            for (std::size_t s = 0; s < subsets.size() && match == subsets.size(); ++s)
                if (tryMatch(s))
                    match = s;
        }
        if (match < subsets.size()) {
            subsets[match].members.push_back(index);
            continue;
        }
        Subset subset;
        subset.members.push_back(index);
        subset.hash = hash;
        if (m_storedLimit.take(buffer.capacity)) {
            m_storedBytes += buffer.capacity; // what it holds, not what it uses
            subset.block = std::move(buffer);
            subset.stored = true;
            buffer = acquire(length + 1);
        }
        if (hashed)
            byHash.emplace(hash, subsets.size());
        subsets.push_back(std::move(subset));
    }

    for (Subset &subset : subsets) {
        if (subset.members.size() < 2) {
            for (const std::uint32_t index : subset.members)
                closeMember(index);
        } else if (last) {
            finish(std::move(subset.members));
        } else {
            m_pending.emplace_back(std::move(subset.members), offset + length);
        }
    }
}

// A set read to its end: what stays of it after the last look at every member.
void ContentComparer::finish(Indices members)
{
    Indices kept;
    for (const std::uint32_t index : members) {
        if (stillTheFileCompared(index))
            kept.push_back(index);
        closeMember(index);
    }
    if (kept.size() >= 2)
        m_finished.push_back(std::move(kept));
}

// The path must still name a regular file, and the one compared, or the list would name
// something else than what was read; and the handle must still show the size and times the
// inventory saw, or the file was written while it was read.
bool ContentComparer::stillTheFileCompared(std::uint32_t index)
{
    const CompareMember &file = *m_members[index].file;
    if (m_hooks != nullptr && m_hooks->afterLastBlock)
        m_hooks->afterLastBlock(file.path());
    if (!ensureOpen(index))
        return false;
    const fs::Status path = fs::statusOfPath(file.base, file.relative(m_relative));
    if (path.error) {
        fail(index, path.error);
        return false;
    }
    if (!path.regularFile()) {
        fail(index, fs::Failure::NotARegularFile);
        return false;
    }
    const fs::Status handle = fs::statusOf(m_members[index].fd.get());
    if (handle.error) {
        fail(index, handle.error);
        return false;
    }
    if (path.identity() != file.stamp.identity || handle.stamp() != file.stamp) {
        // A folder on the way swapped for a link leads the path text elsewhere: say so.
        const fs::Opened unlinked = fs::openNameHandleBelow(file.base, file.relative(m_relative), false);
        fail(index, unlinked.error ? unlinked.error : std::error_code(fs::Failure::ChangedDuringSearch));
        return false;
    }
    return true;
}

// Whether `block` equals the block of the subset's first member, read again if it was not
// stored. A first member that can no longer be read leaves the subset to the next one.
bool ContentComparer::sameBlock(
    Subset &subset, const Buffer &block, std::size_t length, bool last, std::uint64_t offset)
{
    ++m_blockComparisons;
    if (subset.stored)
        return std::memcmp(subset.block.data.get(), block.data.get(), length) == 0;
    while (!subset.members.empty()) {
        if (m_reread.capacity < length + 1)
            m_reread = acquire(length + 1);
        ++m_blocksReadAgain;
        if (readBlock(subset.members.front(), offset, length, last, m_reread))
            return std::memcmp(m_reread.data.get(), block.data.get(), length) == 0;
        subset.members.erase(subset.members.begin());
    }
    return false;
}

// Reads `length` bytes at `offset`. After the last block one byte more is asked for: a file
// that has grown since it was listed must not pass for equal to its old size.
bool ContentComparer::readBlock(
    std::uint32_t index, std::uint64_t offset, std::size_t length, bool last, Buffer &buffer)
{
    if (!ensureOpen(index))
        return false;
    const std::size_t wanted = length + (last ? 1 : 0);
    const fs::Handle fd = m_members[index].fd.get();
    const fs::ReadResult got = offset == 0 && m_diskWaits != nullptr && m_cachedReads
        ? readFirstBlock(fd, buffer.data.get(), wanted, length)
        : fs::readAt(fd, buffer.data.get(), wanted, offset);
    if (got.error) {
        fail(index, got.error);
        return false;
    }
    if (got.bytes != length) {
        fail(index, fs::Failure::ChangedDuringSearch);
        return false;
    }
    return true;
}

// The first block tells whether the files come from memory or from the disk: it is asked of
// the page cache first, and what has to wait for the disk is counted.
fs::ReadResult ContentComparer::readFirstBlock(fs::Handle fd, char *data, std::size_t wanted, std::size_t length)
{
    const fs::ReadResult cached = fs::readCachedAt(fd, data, wanted, 0);
    if (cached.error) {
        if (cached.wouldWait)
            m_diskWaits->note(true);
        else
            m_cachedReads = false; // a file system that cannot say, or an error the next read reports
        return fs::readAt(fd, data, wanted, 0);
    }
    m_diskWaits->note(false);
    if (cached.bytes >= length)
        return cached;
    // Part of it in memory only (or shorter than listed: the next read finds the end).
    fs::ReadResult rest = fs::readAt(fd, data + cached.bytes, wanted - cached.bytes, cached.bytes);
    rest.bytes += cached.bytes;
    return rest;
}

bool ContentComparer::ensureOpen(std::uint32_t index)
{
    Member &member = m_members[index];
    if (member.failed)
        return false;
    if (member.fd.valid())
        return true;
    // Beyond its own files, one more is taken from what the search allows; where none is
    // left, its oldest open file is closed to make room.
    const bool own = m_openCount < kOwnOpenFiles + m_openTaken;
    if (!own && m_openFiles.take(1))
        ++m_openTaken;
    while (m_openCount >= kOwnOpenFiles + m_openTaken && !m_openOrder.empty()) {
        const auto [oldest, stamp] = m_openOrder.front();
        m_openOrder.pop_front();
        if (m_members[oldest].fd.valid() && m_members[oldest].stamp == stamp)
            closeMember(oldest);
    }
    const CompareMember &file = *member.file;
    if (fs::openFaultActive() && fs::openFaultFor(file.path())) {
        fail(index, std::make_error_code(std::errc::permission_denied));
        return false;
    }
    fs::Opened opened = fs::openForReading(file.opener(), file.openRelative(m_relative));
    if (opened.error) {
        fail(index, opened.error);
        return false;
    }
    if (member.seen) {
        // Opened again after it was closed to make room: it must still be the same file.
        const fs::Status status = fs::statusOf(opened.fd.get());
        if (status.error || status.stamp() != file.stamp) {
            fail(index, fs::Failure::ChangedDuringSearch);
            return false;
        }
    }
    if (file.stamp.size >= MiB)
        fs::adviseSequential(opened.fd.get());
    member.fd = std::move(opened.fd);
    member.seen = true;
    member.stamp = ++m_stamp;
    m_openOrder.emplace_back(index, member.stamp);
    ++m_openCount;
    return true;
}

void ContentComparer::closeMember(std::uint32_t index)
{
    Member &member = m_members[index];
    if (member.fd.valid()) {
        member.fd.reset();
        --m_openCount;
        if (m_openTaken > 0 && m_openCount < kOwnOpenFiles + m_openTaken) {
            m_openFiles.give(1);
            --m_openTaken;
        }
    }
}

void ContentComparer::fail(std::uint32_t index, std::error_code reason)
{
    closeMember(index);
    if (!m_members[index].failed)
        m_result.failures.push_back({index, reason});
    m_members[index].failed = true;
}

// A read buffer for one block. Buffers are not pooled here: the allocator gives the freed
// ones back, and a pool of our own measured slower (media corpus: 0.41 s against 0.33 s).
ContentComparer::Buffer ContentComparer::acquire(std::size_t size)
{
    return Buffer {std::make_unique_for_overwrite<char[]>(size), size};
}

} // namespace kw::search
