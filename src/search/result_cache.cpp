#include "search/result_cache.h"

#include "fs/failure.h"
#include "fs/file_access.h"
#include "fs/listing.h"
#include "fs/path_text.h"
#include "fs/private_file.h"
#include "fs/private_folder.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace kw::search
{
namespace
{

// The header: "KWERGEB" and a zero, the version, the size of a record, the record count, the
// next group number, and a check sum of the records. Numbers in the machine's own order: a
// cache never travels to another machine, and one that did fails its check sum.
constexpr char kMagic[8] = {'K', 'W', 'E', 'R', 'G', 'E', 'B', '\0'};
constexpr std::size_t kRecordSize = 6 * 8 + 4 * 4; // stamp (identity, size, two times), group, set, day
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 8 + 4 + 4 + 8;
constexpr std::uint32_t kLastGroup = 0xFFFFFFFF; // no group has this number

bool before(const fs::FileIdentity &a, const fs::FileIdentity &b)
{
    return std::tie(a.device, a.inode, a.inodeHigh) < std::tie(b.device, b.inode, b.inodeHigh);
}

// FNV-1a over 8-byte words: enough to tell a damaged file, not meant against a forger (the
// file is private, and nothing in it is trusted beyond its owner's own searches).
std::uint64_t checksum(std::string_view bytes)
{
    std::uint64_t hash = 0xCBF29CE484222325ULL;
    std::size_t at = 0;
    for (; at + 8 <= bytes.size(); at += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, 8);
        hash = (hash ^ word) * 0x100000001B3ULL;
    }
    for (; at < bytes.size(); ++at)
        hash = (hash ^ static_cast<unsigned char>(bytes[at])) * 0x100000001B3ULL;
    return hash;
}

template<typename T>
void put(std::string &out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

template<typename T>
T take(std::string_view bytes, std::size_t &at)
{
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
    return value;
}

// The program's own folder below the user's cache folder `base`.
std::string programCacheFolder(const std::string &base)
{
    return fs::joinPath(base, "kopienwacht");
}

void putRecord(std::string &out, const CachedFile &file)
{
    put(out, file.stamp.identity.device);
    put(out, file.stamp.identity.inode);
    put(out, file.stamp.identity.inodeHigh);
    put(out, file.stamp.size);
    put(out, file.stamp.modified);
    put(out, file.stamp.changed);
    put(out, file.group);
    put(out, file.set);
    put(out, file.seenDay);
    put(out, std::uint32_t {0});
}

CachedFile takeRecord(std::string_view bytes, std::size_t &at)
{
    CachedFile file;
    file.stamp.identity.device = take<std::uint64_t>(bytes, at);
    file.stamp.identity.inode = take<std::uint64_t>(bytes, at);
    file.stamp.identity.inodeHigh = take<std::uint64_t>(bytes, at);
    file.stamp.size = take<std::uint64_t>(bytes, at);
    file.stamp.modified = take<std::int64_t>(bytes, at);
    file.stamp.changed = take<std::int64_t>(bytes, at);
    file.group = take<std::uint32_t>(bytes, at);
    file.set = take<std::uint32_t>(bytes, at);
    file.seenDay = take<std::uint32_t>(bytes, at);
    at += 4;
    return file;
}

} // namespace

std::error_code ResultCache::load(std::string_view bytes)
{
    m_files.clear();
    m_groups.store(1);
    const std::error_code damaged = fs::Failure::DamagedFile;
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return damaged;
    std::size_t at = sizeof kMagic;
    const auto version = take<std::uint32_t>(bytes, at);
    const auto recordSize = take<std::uint32_t>(bytes, at);
    if (version != kVersion || recordSize != kRecordSize)
        return fs::Failure::OtherVersion;
    const auto count = take<std::uint64_t>(bytes, at);
    const auto nextGroup = take<std::uint32_t>(bytes, at);
    at += 4;
    const auto sum = take<std::uint64_t>(bytes, at);
    const std::string_view records = bytes.substr(kHeaderSize);
    if (count > records.size() / kRecordSize || records.size() != count * kRecordSize || checksum(records) != sum)
        return damaged;
    std::vector<CachedFile> files;
    files.reserve(count);
    std::size_t from = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        files.push_back(takeRecord(records, from));
        if (files.back().group >= nextGroup || (i > 0 && !before(files[i - 1].stamp.identity, files[i].stamp.identity)))
            return damaged;
    }
    m_files = std::move(files);
    m_groups.store(nextGroup);
    return {};
}

void ResultCache::startSearch(std::int64_t now)
{
    m_searchStart = now;
    m_today = static_cast<std::uint32_t>(std::max<std::int64_t>(0, now / 86'400'000'000'000));
}

const CachedFile *ResultCache::find(const fs::FileStamp &stamp) const
{
    const auto found = std::lower_bound(m_files.begin(), m_files.end(), stamp.identity,
        [](const CachedFile &file, const fs::FileIdentity &identity) { return before(file.stamp.identity, identity); });
    if (found == m_files.end() || !(found->stamp == stamp))
        return nullptr;
    return &*found;
}

void ResultCache::record(std::span<const fs::FileStamp> stamps, std::span<const std::uint32_t> sets)
{
    const std::uint64_t number = m_groups.fetch_add(1, std::memory_order_relaxed);
    if (number >= kLastGroup)
        return; // numbers used up: nothing new is recorded until the cache is begun anew
    const auto group = static_cast<std::uint32_t>(number);
    std::vector<CachedFile> recorded;
    for (std::size_t i = 0; i < stamps.size(); ++i) {
        const fs::FileStamp &stamp = stamps[i];
        if (sets[i] == kNotRecorded || stamp.changed == 0 || stamp.changed > m_searchStart - kRacyNanoseconds)
            continue;
        recorded.push_back({stamp, group, sets[i], m_today});
    }
    const std::lock_guard lock(m_mutex);
    m_recorded.insert(m_recorded.end(), recorded.begin(), recorded.end());
}

bool ResultCache::trustsVolume(std::uint64_t device, fs::Handle folder)
{
    const std::lock_guard lock(m_volumeMutex);
    for (const auto &[known, trusted] : m_volumes) {
        if (known == device)
            return trusted;
    }
    // The folder must lie on that volume itself (a file's nearest folder handle may lie
    // above a mount): where it does not, the file goes uncached this time.
    const fs::Status status = fs::statusOf(folder);
    if (status.error || status.identity().device != device)
        return false;
    const bool trusted = fs::keepsChangeTime(folder);
    m_volumes.emplace_back(device, trusted);
    return trusted;
}

void ResultCache::seen(std::span<const CachedFile *const> files)
{
    m_reused.fetch_add(files.size(), std::memory_order_relaxed);
    const std::lock_guard lock(m_mutex);
    for (const CachedFile *file : files)
        m_seen.push_back(static_cast<std::size_t>(file - m_files.data()));
}

std::string ResultCache::serialized(std::uint32_t today) const
{
    std::vector<CachedFile> files;
    std::uint32_t nextGroup = 0;
    {
        const std::lock_guard lock(m_mutex);
        files = m_recorded;
        files.reserve(m_recorded.size() + m_files.size());
        std::vector<bool> seenNow(m_files.size());
        for (const std::size_t index : m_seen)
            seenNow[index] = true;
        for (std::size_t i = 0; i < m_files.size(); ++i) {
            CachedFile file = m_files[i];
            if (seenNow[i])
                file.seenDay = std::max(file.seenDay, today);
            if (file.seenDay + kExpiryDays >= today)
                files.push_back(file);
        }
        nextGroup = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_groups.load(), kLastGroup));
    }
    // What this search recorded comes first and wins over an older record of the same file.
    std::stable_sort(files.begin(), files.end(),
        [](const CachedFile &a, const CachedFile &b) { return before(a.stamp.identity, b.stamp.identity); });
    files.erase(std::unique(files.begin(), files.end(),
                    [](const CachedFile &a, const CachedFile &b) { return a.stamp.identity == b.stamp.identity; }),
        files.end());
    if (nextGroup == kLastGroup) { // begun anew: the numbers are used up
        files.clear();
        nextGroup = 1;
    }
    std::string records;
    records.reserve(files.size() * kRecordSize);
    for (const CachedFile &file : files)
        putRecord(records, file);
    std::string out(kMagic, sizeof kMagic);
    put(out, kVersion);
    put(out, static_cast<std::uint32_t>(kRecordSize));
    put(out, static_cast<std::uint64_t>(files.size()));
    put(out, nextGroup);
    put(out, std::uint32_t {0});
    put(out, checksum(records));
    out += records;
    return out;
}

CacheOpening openResultCache(const std::string &path, ResultCache &cache)
{
    CacheOpening opening;
    if (path == defaultResultCachePath()) { // ~/.cache and ~/.cache/kopienwacht, made private where missing
        const std::string base = fs::userCacheFolder();
        if (!fs::fileExists(base))
            fs::makePrivateFolder(base);
        if (!fs::makePrivateFolder(programCacheFolder(base))) {
            opening.unusable = std::make_error_code(std::errc::permission_denied);
            return opening;
        }
    }
    const fs::PrivateFileRead read = fs::readPrivateFile(path);
    if (read.error == std::errc::no_such_file_or_directory && !read.untrusted)
        return opening;
    opening.setAsideBecause = read.error ? read.error : cache.load(read.bytes);
    if (opening.setAsideBecause) // what cannot be moved aside is not written over either
        opening.unusable = fs::setFileAside(path, path + ".beiseite");
    return opening;
}

std::error_code saveResultCache(const std::string &path, const ResultCache &cache)
{
    return fs::writePrivateFile(path, cache.serialized(cache.today()));
}

std::string defaultResultCachePath()
{
    const std::string base = fs::userCacheFolder();
    return base.empty() ? std::string() : fs::joinPath(programCacheFolder(base), "ergebnisse");
}

} // namespace kw::search
