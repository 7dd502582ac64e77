// A file of this user's alone that the program keeps for itself (the cache of results): read
// only where it is a real file of ours that no one else may read or write, written whole
// beside it and renamed over it, never through a link.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

namespace kw::fs
{

struct PrivateFileRead {
    std::string bytes;
    std::error_code error; // no_such_file_or_directory where there is none yet
    // It is there but must not be trusted: a link, not a regular file, another user's, or
    // one that others may read or write. `error` says which.
    bool untrusted = false;
};

// Reads the whole file at `path`; the last name is never followed.
[[nodiscard]] PrivateFileRead readPrivateFile(const std::string &path);

// Writes `bytes` to a new private file (0600) beside `path` and renames it over `path`: a
// reader sees the old file or the new one, never a part. A link at `path` is replaced, not
// followed.
[[nodiscard]] std::error_code writePrivateFile(const std::string &path, std::string_view bytes);

// Renames the file at `path` (a link itself, not what it leads to) to `aside`, over an
// earlier one there.
[[nodiscard]] std::error_code setFileAside(const std::string &path, const std::string &aside);

} // namespace kw::fs
