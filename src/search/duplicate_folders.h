// Folders whose whole trees are the same: the same names, every file of the same content as
// its namesake (as the comparison found it, byte for byte), every subfolder the same again.
#pragma once

#include "search/result_list.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kw::search
{

// One listed folder and the files the search listed in it.
struct TreeFolder {
    std::string path; // entry form: ends in "/"
    std::vector<std::pair<std::string, std::uint64_t>> files; // name and size
};

struct FolderGroup {
    std::vector<std::string> folders; // entry form, in list order
    std::uint64_t files = 0; // in each tree
    std::uint64_t bytes = 0; // in each tree
};

struct DuplicateFolders {
    std::vector<FolderGroup> groups; // shallowest first; none inside a folder of another group
    ResultList lines; // the file blocks without the files inside a reported folder
};

// The groups of equal folders in `tree` (every listed folder, also empty ones) given the
// file blocks `lines` found in it. A folder without a file in its tree is never reported.
DuplicateFolders duplicateFolders(const std::vector<TreeFolder> &tree, const ResultList &lines);

} // namespace kw::search
