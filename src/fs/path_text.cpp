/*
 * Turns path texts into the forms the program holds without touching the file system. It finds a
 * path's root, swaps separators on Windows, and joins or splits names. It also normalises a path
 * against a base. `rootLength` underlies the rest: `isAbsolutePath`, `normalizedAbsolute` and
 * `folderForm` all take from it how much of the front must stay as it is.
 */
#include "fs/path_text.h"

#include <algorithm>
#include <vector>

namespace kw::fs
{

namespace
{

#ifdef _WIN32
constexpr bool kDrives = true; // paths start with a drive or a share
#else
constexpr bool kDrives = false;
#endif

bool isLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

std::size_t rootLength(std::string_view path)
{
    if (kDrives) {
        if (path.size() >= 3 && isLetter(path[0]) && path[1] == ':' && path[2] == '/')
            return 3;
        // A share's root runs through the slash after the share name. For "//srv/sh/x" the server
        // ends at 5 and the share at 8, so the root is the 9 bytes "//srv/sh/". Without those
        // slashes the whole text counts as root.
        if (path.starts_with("//")) { // "//server/share/"
            const std::size_t server = path.find('/', 2);
            if (server == std::string_view::npos)
                return path.size();
            const std::size_t share = path.find('/', server + 1);
            return share == std::string_view::npos ? path.size() : share + 1;
        }
    }
    // Here "//x" has a root of 1, since only Windows knows shares.
    return path.starts_with('/') ? 1 : 0;
}

bool isAbsolutePath(std::string_view path)
{
    return rootLength(path) > 0;
}

std::string nativeSeparators(std::string_view path)
{
    std::string text(path);
    if (kDrives)
        std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

std::string portableSeparators(std::string_view path)
{
    std::string text(path);
    if (kDrives)
        std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

std::string normalizedAbsolute(std::string_view path, std::string_view base)
{
    std::string joined;
    if (!isAbsolutePath(path)) {
        joined.assign(base);
        if (!joined.ends_with('/')) // "/" and "/x" joined must not read as a share's "//x"
            joined.push_back('/');
    }
    joined.append(path);
    const std::size_t root = rootLength(joined);
    // A drive or share root is kept as text, and `joined` is cut to start at the root's last "/".
    // For example, "C:/a/./b" has root 3, so `rootText` is "C:/" and `joined` becomes "/a/./b",
    // which gives "C:/a/b". A plain or relative root becomes "/".
    const std::string rootText = root > 1 ? joined.substr(0, root) : std::string("/");
    if (root > 1)
        joined.erase(0, root - 1); // the names after the drive, from its "/"

    std::vector<std::string_view> names;
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view name = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view {} : rest.substr(slash + 1);
        if (name.empty() || name == ".")
            continue;
        // ".." at the root stays at the root: "/../a" gives "/a". With base "/x", "a/../b" gives
        // names x and a, then a is popped, then b, so "/x/b".
        if (name == "..") {
            if (!names.empty())
                names.pop_back();
            continue;
        }
        names.push_back(name);
    }
    std::string result = rootText;
    for (const std::string_view name : names) {
        if (!result.ends_with('/'))
            result.push_back('/');
        result.append(name);
    }
    return result;
}

std::string folderForm(std::string_view folder)
{
    // The max with 1 keeps a lone "/" and never empties a relative text: "a/b//" gives "a/b",
    // "C:/" stays.
    const std::size_t root = std::max<std::size_t>(rootLength(folder), 1);
    while (folder.size() > root && folder.ends_with('/'))
        folder.remove_suffix(1);
    return std::string(folder);
}

std::string entryForm(std::string_view folder)
{
    std::string result(folder);
    if (!result.ends_with('/'))
        result.push_back('/');
    return result;
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string result;
    result.reserve(folder.size() + 1 + name.size());
    // An empty folder gives "/name", since a "/" is added whenever the text does not end in one.
    result.append(folder);
    if (!result.ends_with('/'))
        result.push_back('/');
    result.append(name);
    return result;
}

std::string_view baseName(std::string_view path)
{
    // A path ending in "/" gives an empty name: "/a/" → "".
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace kw::fs
