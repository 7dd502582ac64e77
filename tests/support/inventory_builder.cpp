/*
 * Builds search::Inventory values for tests without running a search. inventoryOf opens a real
 * root folder and adds each listed file under its own folder with the file's current stamp.
 * inventoryOfSizes makes one "/" folder of files that carry only a size.
 */
#include "support/inventory_builder.h"

#include "fs/entry.h"
#include "fs/path_text.h"

#include <map>
#include <stdexcept>

namespace kw::test
{

search::Inventory inventoryOf(const std::string &root, const std::vector<std::string> &relative)
{
    search::Inventory inventory;
    fs::Opened opened = fs::openFolder(root);
    if (opened.error)
        throw std::runtime_error("cannot open " + root);
    const fs::EntryResult top = fs::findEntry(root);
    inventory.tops.push_back({root, std::move(opened.fd), top.entry.identity()});
    // Maps each folder text to the size inventory.folders had when that folder was first seen;
    // that number is the index the folder's files are added under. A folder text ends with its
    // last "/", so "/r/a/b.txt" gives "/r/a/", and each folder is added once.
    std::map<std::string, std::uint32_t> folders;
    for (const std::string &path : relative) {
        const std::string full = fs::joinPath(root, path);
        const std::string folder = full.substr(0, full.rfind('/') + 1);
        const auto [place, added] = folders.try_emplace(folder, static_cast<std::uint32_t>(inventory.folders.size()));
        if (added)
            inventory.addFolder(folder, 0);
        const fs::EntryResult file = fs::findEntry(full);
        // A file that cannot be found is still added, with an empty stamp.
        inventory.addFile(
            place->second, fs::baseName(full), file.error ? fs::FileStamp {} : file.entry.status.stamp(), false);
    }
    return inventory;
}

search::Inventory inventoryOfSizes(const std::vector<std::pair<std::string, std::uint64_t>> &files)
{
    search::Inventory inventory;
    // A top with no open handle and an empty identity, since no real folder stands behind it.
    inventory.tops.push_back({"/", fs::OwnedHandle {}, {}});
    const std::uint32_t folder = inventory.addFolder("/", 0);
    for (const auto &[name, size] : files) {
        fs::FileStamp stamp;
        stamp.size = size;
        inventory.addFile(folder, name, stamp, false);
    }
    return inventory;
}

} // namespace kw::test
