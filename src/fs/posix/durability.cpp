/*
 * Syncs an open file or folder to disk. Where fsync refuses the handle, the folder is opened for
 * it and synced.
 */
#include "fs/posix/durability.h"

#include "fs/handle.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace kw::fs::posix
{

std::error_code syncToDisk(int fd)
{
    if (::fsync(fd) == 0)
        return {};
    if (errno == EBADF) { // a handle that only names a folder
        const OwnedHandle folder(::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.valid() && ::fsync(folder.get().native()) == 0)
            return {};
    }
    // These errors mean the file system cannot sync at all, so they count as success. After the
    // EBADF branch, errno is whatever its `openat` or second fsync left.
    if (errno == EINVAL || errno == ENOTSUP || errno == ENOSYS)
        return {};
    return lastError();
}

} // namespace kw::fs::posix
