// A folder found equal to another goes to the trash whole. What goes is everything inside it,
// not only the files the search listed (hidden ones, ones outside the filter), so everything
// inside it is compared again with the folder that stays, right before it goes.
#pragma once

#include "results/trash_run.h"

#include <atomic>
#include <string_view>

namespace kw::results
{

// Whether a line of a list names a folder: folders are listed with a "/" at the end.
bool isFolderLine(std::string_view line);

// The checks before a folder goes: it must still be a folder, hold nothing but files and
// folders on its own volume, and unless every copy goes, a folder that stays (another one)
// must hold the same names with the same bytes, to the bottom of both trees.
CheckedFile checkFolderBeforeTrash(const TrashRequest &request, const std::atomic<bool> *stop = nullptr);

// Why the folder kept is not there as it was when the other went; empty where it is.
std::error_code keptFolderAfterMove(const CheckedFile &checked);

} // namespace kw::results
