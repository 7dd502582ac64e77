// The names of the freedesktop.org trash: its records' paths and the names files get in it.
#include "fs/trash.h"

#include <algorithm>

namespace kw::fs
{
namespace
{

constexpr std::size_t kNameMax = 255;
constexpr std::string_view kInfoSuffix = ".trashinfo";

// The length of the longest start of `text` of at most `limit` bytes that ends between
// two characters.
std::size_t cutBefore(std::string_view text, std::size_t limit)
{
    std::size_t cut = std::min(limit, text.size());
    while (cut > 0 && cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

} // namespace

std::string trashInfoPath(const std::string &path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool keep = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || std::string_view("/-_.!~*'()").find(c) != std::string_view::npos;
        if (keep) {
            encoded.push_back(c);
        } else {
            encoded.push_back('%');
            encoded.push_back(hex[byte >> 4]);
            encoded.push_back(hex[byte & 15]);
        }
    }
    return encoded;
}

std::string trashName(const std::string &name, int number)
{
    // "name.ext" → "name.2.ext"; a name starting with "." keeps it whole; a long extension
    // is no extension.
    const std::size_t dot = name.rfind('.');
    const bool hasExtension = dot != std::string::npos && dot > 0 && name.size() - dot <= 32;
    const std::string_view stem = hasExtension ? std::string_view(name).substr(0, dot) : std::string_view(name);
    const std::string_view extension = hasExtension ? std::string_view(name).substr(dot) : std::string_view {};
    const std::string suffix = number == 1 ? std::string() : "." + std::to_string(number);
    const std::size_t room = kNameMax - kInfoSuffix.size() - suffix.size() - extension.size();
    std::string result(stem.substr(0, cutBefore(stem, room)));
    result.append(suffix).append(extension);
    return result;
}

} // namespace kw::fs
