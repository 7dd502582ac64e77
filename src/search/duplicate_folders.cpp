/*
 * Finds groups of folders whose whole trees match, given the blocks of equal files in `lines`,
 * then removes from those blocks the files the groups already cover. Each file gets a content
 * number: its block's index, or a fresh number above every block when no block holds it. Folders
 * are visited deepest first, so each child's signature number is ready before its parent is summed
 * up. A signature is the sorted text of a folder's entries, numbered through a map, so equal
 * numbers mean equal trees. Groups are taken shallowest first, which lets matches nested inside an
 * already reported folder drop out.
 */
#include "search/duplicate_folders.h"

#include "fs/text_case.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace kw::search
{
namespace
{

std::string parentOf(const std::string &folder)
{
    // Searching from size() - 2 skips the trailing slash: "a/b/c/" gives "a/b/", and "a/", with no
    // slash before its own, gives an empty parent.
    const std::size_t slash = folder.rfind('/', folder.size() - 2);
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

std::size_t depthOf(const std::string &folder)
{
    // Counts slashes in entry form: "a/" is 1 and "a/b/" is 2, so a child is always one deeper
    // than its parent.
    return static_cast<std::size_t>(std::count(folder.begin(), folder.end(), '/'));
}

// Whether a folder above `path` (a file's or a folder's) is one of `folders`.
bool inside(const std::string &path, const std::unordered_set<std::string> &folders)
{
    // Only strict ancestors are tried, because a trailing slash is never used: for "x/y/" only
    // "x/" is looked up, while a file "x/y/f" tests "x/" and "x/y/".
    for (std::size_t slash = path.find('/'); slash != std::string::npos && slash + 1 < path.size();
         slash = path.find('/', slash + 1)) {
        if (folders.contains(path.substr(0, slash + 1)))
            return true;
    }
    return false;
}

} // namespace

DuplicateFolders duplicateFolders(const std::vector<TreeFolder> &tree, const ResultList &lines)
{
    // Each listed duplicate's block, found by its folder first: one lookup a folder, not one a file.
    std::unordered_map<std::string_view, std::vector<std::pair<std::string_view, std::size_t>>> blocksIn;
    blocksIn.reserve(lines.size());
    std::size_t block = 0;
    for (const std::string &line : lines) {
        // An empty line ends a block: files before the first separator carry 0, those after it 1,
        // and so on.
        if (line.empty()) {
            ++block;
            continue;
        }
        const std::size_t slash = line.rfind('/');
        // Keys and names are views into `lines`, which must outlive this map; the key keeps its
        // trailing slash so it matches the tree's entry form.
        blocksIn[std::string_view(line).substr(0, slash + 1)].emplace_back(
            std::string_view(line).substr(slash + 1), block);
    }
    for (auto &[folder, names] : blocksIn) // by name, for a binary search per file of the folder
        std::sort(names.begin(), names.end());
    // Block indices run from 0 to `block`, so numbers from block + 1 up never equal a listed
    // content.
    std::size_t unique = block + 1; // a file in no block: a content of its own

    std::vector<std::size_t> depth(tree.size());
    std::vector<std::size_t> order(tree.size());
    std::unordered_map<std::string_view, std::size_t> indexOf;
    indexOf.reserve(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        depth[i] = depthOf(tree[i].path);
        order[i] = i;
        indexOf.emplace(tree[i].path, i);
    }
    // Deepest first, and stable so equal depths keep tree order: every child is finished, and has
    // pushed its entry to its parent, before the parent is visited.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return depth[a] > depth[b]; });

    // A tree's signature: its entries, sorted, each file with its content and each folder
    // with its own signature's number. Equal numbers, equal trees.
    struct Seen {
        std::vector<std::string> entries;
        std::uint64_t files = 0;
        std::uint64_t bytes = 0;
        std::size_t signature = 0;
    };
    std::vector<Seen> seen(tree.size());
    std::unordered_map<std::string, std::size_t> signatures;
    signatures.reserve(tree.size());
    for (const std::size_t i : order) {
        Seen &folder = seen[i];
        const auto duplicates = blocksIn.find(tree[i].path);
        for (const auto &[name, size] : tree[i].files) {
            std::size_t content = 0;
            if (duplicates != blocksIn.end()) {
                const auto &names = duplicates->second;
                const auto found = std::lower_bound(names.begin(), names.end(), std::string_view(name),
                    [](const auto &entry, std::string_view wanted) { return entry.first < wanted; });
                // A file missing from its folder's block list gets a fresh number, so any folder
                // holding it matches no other folder.
                content = found != names.end() && found->first == name ? found->second : unique++;
            } else {
                content = unique++;
            }
            // The "F" or "D" prefix keeps a file and a subfolder of the same name apart, and the
            // NUL ends the name before the number.
            folder.entries.push_back("F" + name + '\0' + std::to_string(content));
            ++folder.files;
            folder.bytes += size;
        }
        std::sort(folder.entries.begin(), folder.entries.end());
        std::string signature;
        for (const std::string &entry : folder.entries)
            signature.append(entry).push_back('\n');
        // signatures.size() is read before the insertion, so a new text gets the next free number
        // and a known text keeps its own.
        folder.signature = signatures.emplace(signature, signatures.size()).first->second;
        folder.entries.clear();
        const std::string parentPath = parentOf(tree[i].path);
        const auto parent = indexOf.find(parentPath);
        if (parent != indexOf.end()) {
            Seen &above = seen[parent->second];
            // The name is the path after the parent's prefix, without the trailing slash: "a/b/c/"
            // under "a/b/" gives "c".
            const std::string name
                = tree[i].path.substr(parent->first.size(), tree[i].path.size() - parent->first.size() - 1);
            above.entries.push_back("D" + name + '\0' + std::to_string(folder.signature));
            above.files += folder.files;
            above.bytes += folder.bytes;
        }
    }

    // Groups, shallowest first, so that what lies inside a reported folder is known.
    std::map<std::size_t, std::vector<std::size_t>> bySignature;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        // Trees that hold no file are left out, so equal empty trees are never grouped.
        if (seen[i].files > 0)
            bySignature[seen[i].signature].push_back(i);
    }
    std::vector<std::vector<std::size_t>> candidates;
    for (auto &[signature, members] : bySignature) {
        if (members.size() > 1)
            candidates.push_back(std::move(members));
    }
    std::stable_sort(candidates.begin(), candidates.end(),
        [&](const auto &a, const auto &b) { return depthOf(tree[a.front()].path) < depthOf(tree[b.front()].path); });
    DuplicateFolders result;
    std::unordered_set<std::string> reported;
    for (const std::vector<std::size_t> &members : candidates) {
        FolderGroup group;
        for (const std::size_t i : members) {
            // Example: once "x/" and "y/" are reported, a later group "x/s/", "y/s/" loses both
            // members and fails the size check below.
            if (!inside(tree[i].path, reported))
                group.folders.push_back(tree[i].path);
        }
        if (group.folders.size() < 2)
            continue;
        std::sort(group.folders.begin(), group.folders.end(),
            [](const std::string &a, const std::string &b) { return fs::collatesBefore(a, b); });
        // All members share one signature, so the first member's totals stand for each tree, even
        // if that member was dropped above.
        group.files = seen[members.front()].files;
        group.bytes = seen[members.front()].bytes;
        reported.insert(group.folders.begin(), group.folders.end());
        result.groups.push_back(std::move(group));
    }

    // The file blocks without what the folders already hold; a block left with one file goes.
    for (const std::vector<std::string> &fileBlock : blocksOf(lines)) {
        std::vector<std::string> kept;
        for (const std::string &path : fileBlock) {
            // inside also tests the file's own folder, so a file lying directly in a reported
            // folder is removed too.
            if (!inside(path, reported))
                kept.push_back(path);
        }
        if (kept.size() < 2)
            continue;
        if (!result.lines.empty())
            result.lines.emplace_back();
        result.lines.insert(result.lines.end(), kept.begin(), kept.end());
    }
    return result;
}

} // namespace kw::search
