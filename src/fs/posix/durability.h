// Writing through to the disk what must survive a power loss: a record before the step that
// makes it count, a folder after a rename.
#pragma once

#include <system_error>

namespace kw::fs::posix
{

// fsync(2) of an open file or folder; a handle that only names its folder (O_PATH) is opened
// for it. A file system that cannot sync (some FUSE drivers) is not held against the caller.
[[nodiscard]] std::error_code syncToDisk(int fd);

} // namespace kw::fs::posix
