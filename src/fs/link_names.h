// The names a hard link is made under before it takes the duplicate's place. Each says which
// process made it, which file it links and which name of its folder it was meant for, so that
// a later run can tell its own leftovers from anything else and knows where they belong.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kw::fs
{

inline constexpr std::string_view kLinkNamePrefix = ".kw-link-";

// A hash of the duplicate's name: short enough for any folder, the same in every run.
std::uint32_t nameHash(std::string_view name);

// ".kw-link-<pid>-<kept inode>-<name hash>-<unique>", in hexadecimal: hidden, and at most
// 60 bytes, so that it fits wherever the duplicate's own name fits.
std::string linkName(long process, std::uint64_t keptInode, std::string_view duplicateName, unsigned unique);

// The same with the duplicate's own name after a "~", where the whole fits 255 bytes: for a
// layer that moves the duplicate aside under this name (Windows), which must know where it
// goes back; nothing where it does not fit.
std::optional<std::string> linkNameWithOriginal(
    long process, std::uint64_t keptInode, std::string_view duplicateName, unsigned unique);

struct LinkNameParts {
    long process = 0;
    std::optional<std::uint64_t> keptInode; // missing in the names of older versions
    std::optional<std::uint32_t> nameHash;
    std::optional<std::string> original; // the duplicate's name, where the name holds it
};
// What a name of ours says, or nothing for any other name.
std::optional<LinkNameParts> linkNameParts(std::string_view name);

} // namespace kw::fs
