/*
 * Builds and parses the names of temporary link entries. Each is the prefix followed by process,
 * kept inode, a hash of the duplicate's name and a counter, in hex joined by '-'. It may end with
 * '~' and the duplicate's name, which parsing keeps only when its hash matches.
 */
#include "fs/link_names.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace kw::fs
{

std::uint32_t nameHash(std::string_view name)
{
    std::uint32_t hash = 2166136261u; // FNV-1a: no key, as every later run must get the same
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

std::string linkName(long process, std::uint64_t keptInode, std::string_view duplicateName, unsigned unique)
{
    char name[96];
    // With process 4660, keptInode 255 and unique 1, the text after the prefix reads
    // 1234-ff-<hash>-1.
    std::snprintf(name, sizeof name, "%.*s%lx-%llx-%x-%x", static_cast<int>(kLinkNamePrefix.size()),
        kLinkNamePrefix.data(), static_cast<unsigned long>(process), static_cast<unsigned long long>(keptInode),
        static_cast<unsigned>(nameHash(duplicateName)), unique);
    return name;
}

std::optional<std::string> linkNameWithOriginal(
    long process, std::uint64_t keptInode, std::string_view duplicateName, unsigned unique)
{
    std::string name = linkName(process, keptInode, duplicateName, unique);
    // Refuses when the name, the '~' and the original together would exceed 255 bytes, rather than
    // shortening the original.
    if (name.size() + 1 + duplicateName.size() > 255)
        return std::nullopt;
    return name.append("~").append(duplicateName);
}

std::optional<LinkNameParts> linkNameParts(std::string_view name)
{
    if (!name.starts_with(kLinkNamePrefix))
        return std::nullopt;
    name.remove_prefix(kLinkNamePrefix.size());
    std::optional<std::string> original;
    // Splits at the first '~', so an original that itself holds '~' stays whole.
    if (const std::size_t tilde = name.find('~'); tilde != std::string_view::npos) {
        original = std::string(name.substr(tilde + 1));
        name = name.substr(0, tilde);
    }
    std::vector<std::uint64_t> fields;
    while (!name.empty()) {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), value, 16);
        // A field that is not hex, or that overflows 64 bits, rejects the whole name.
        if (error != std::errc {} || end == name.data())
            return std::nullopt;
        fields.push_back(value);
        name.remove_prefix(static_cast<std::size_t>(end - name.data()));
        if (!name.empty()) {
            if (name.front() != '-')
                return std::nullopt;
            name.remove_prefix(1);
        }
    }
    // Older versions wrote three fields (process, time, counter), this one four.
    if (fields.size() != 3 && fields.size() != 4)
        return std::nullopt;
    LinkNameParts parts;
    parts.process = static_cast<long>(fields[0]);
    if (fields.size() == 4) {
        parts.keptInode = fields[1];
        parts.nameHash = static_cast<std::uint32_t>(fields[2]);
    }
    // A three-field name has no hash, so any original after '~' is dropped; a hash that does not
    // match drops it too, leaving only the numeric fields.
    if (original && parts.nameHash && nameHash(*original) == *parts.nameHash)
        parts.original = std::move(original);
    return parts;
}

} // namespace kw::fs
