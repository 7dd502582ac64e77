#include "app/kowacht/folder_arguments.h"

#include "fs/path_facts.h"
#include "fs/path_text.h"

#include <cstdlib>
#include <vector>

namespace kw::app
{
namespace
{

bool isLink(const std::string &path)
{
    return fs::kindOf(path, false).kind == fs::EntryKind::SymbolicLink;
}

// A path from its root ("/", or a drive "C:/" on Windows) and its names.
struct Names {
    std::string root;
    std::vector<std::string> names;
};

std::string joined(const Names &path)
{
    std::string text = path.root;
    for (const std::string &name : path.names) {
        if (!text.ends_with('/'))
            text.push_back('/');
        text.append(name);
    }
    return text;
}

Names namesOf(const std::string &path)
{
    Names names;
    const std::size_t root = fs::rootLength(path);
    names.root = root > 0 ? path.substr(0, root) : std::string("/");
    std::size_t start = root;
    while (start < path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start)
            names.names.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return names;
}

} // namespace

std::string resolvedFolderArgument(const std::string &argument, const std::string &currentFolder)
{
    const std::string given = fs::portableSeparators(argument);
    const std::string text = fs::isAbsolutePath(given) ? given : fs::joinPath(currentFolder, given);
    const Names all = namesOf(text);
    Names names {all.root, {}};
    bool throughLink = false; // a link lies on the way to what `names` names
    for (const std::string &name : all.names) {
        if (name == ".")
            continue;
        if (name != "..") {
            names.names.push_back(name);
            throughLink = throughLink || isLink(joined(names));
            continue;
        }
        if (throughLink) {
            // Where the links really lead; going up from there is what the kernel does.
            if (const std::optional<std::string> real = fs::resolvedPath(joined(names)))
                names = namesOf(*real);
            throughLink = false;
        }
        if (!names.names.empty())
            names.names.pop_back();
    }
    return joined(names);
}

} // namespace kw::app
