// Undoing the last deletion run, and the folders it left empty: what the result window keeps
// of a run while its list stands.
#pragma once

#include "fs/trash.h"
#include "results/formatted_document.h"
#include "results/marking.h"

#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace kw::results
{

struct LastDeletion {
    Lines linesBefore; // the list as it stood before the run
    std::vector<fs::TrashedFile> moved; // in list order
    std::vector<std::string> emptiedFolders; // folders the run left empty
};

struct RestoreOutcome {
    std::string path;
    std::error_code error; // empty: back where it was
};

// Puts each moved file back where it was; a file whose path was taken meanwhile stays in the
// trash, as does one the trash no longer holds as it was moved.
std::vector<RestoreOutcome> restoreMoved(const std::vector<fs::TrashedFile> &moved, fs::Trash &trash);

// The list after an undo: as before the run, without the files that stay gone. Lines that
// stand in `now` keep their marks; the lines that came back are unmarked.
void listAfterUndo(const Lines &before, const std::vector<RestoreOutcome> &restored, Lines &now, Marks &marks);

// The log of an undo: "Aus dem Papierkorb zurückgelegt", the date line, the files back, and
// the footer.
FormattedDocument undoLog(const std::vector<RestoreOutcome> &restored, std::string_view date, std::string_view time);

// The message for files that stayed in the trash, each with its reason; empty where none did.
std::string notRestoredText(const std::vector<RestoreOutcome> &restored);

// The folders of `removed` files that hold nothing at all now (hidden entries count), in
// order and once each, except the folders searched (`tops`, in folder form).
std::vector<std::string> foldersLeftEmpty(
    const std::vector<std::string> &removed, const std::vector<std::string> &tops);

// Moves an empty folder to the trash: it must still be a folder (not followed where it is a
// link), hold nothing, and not be one of `tops`; it is looked at again in the trash and put
// back where something came into it meanwhile.
std::error_code trashEmptyFolder(const std::string &path, const std::vector<std::string> &tops, fs::Trash &trash);

} // namespace kw::results
