// What must hold before two files become one by a hard link, beyond equal bytes: a link
// gives the duplicate's path the kept file's owner, group, permissions and attributes, and a
// program still writing through the duplicate's old file would write into a file no path
// names any more.
#pragma once

#include "fs/handle.h"

#include <system_error>

namespace kw::fs
{

// Why the two open files must not become one: Failure::OtherOwner, OtherGroup,
// OtherPermissions (mode or access list) or OtherAttributes (extended attributes); empty
// where they agree in all of these.
[[nodiscard]] std::error_code metadataDifference(Handle kept, Handle duplicate);

// Whether another program holds a file open for writing.
enum class Writers {
    None, // no one writes it now
    Some, // someone has it open for writing
    Unknown, // the system cannot say here (no leases on this volume, not our file …)
};
struct WriterCheck {
    Writers writers = Writers::Unknown;
    std::error_code why; // with Unknown: why it cannot be told
};
// Asks about the file open read-only as `file`; our own handles for reading do not count.
WriterCheck writersOf(Handle file);

} // namespace kw::fs
