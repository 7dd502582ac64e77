/*
 * Reads and writes small files that must belong to the effective user alone. Reading opens without
 * following a final link and refuses anything not a regular file owned by that user with no group
 * or other permission bits, marking such cases untrusted. Writing creates a uniquely named sibling
 * with mode 0600, writes it and renames it over the target, so the target holds either the old or
 * the new contents.
 */
#include "fs/private_file.h"

#include "fs/failure.h"
#include "fs/handle.h"
#include "fs/writing.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace kw::fs
{

PrivateFileRead readPrivateFile(const std::string &path)
{
    PrivateFileRead read;
    const OwnedHandle fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        read.error = lastError();
        read.untrusted = errno == ELOOP; // a link where the file belongs
        return read;
    }
    struct stat status = {};
    if (::fstat(fd.get().native(), &status) != 0) {
        read.error = lastError();
        return read;
    }
    // Example: mode 0640 gives 0640 & 077 = 040, which is nonzero, so NotPrivate; a folder gives
    // NotARegularFile.
    if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0) {
        read.error = S_ISREG(status.st_mode) ? Failure::NotPrivate : Failure::NotARegularFile;
        read.untrusted = true;
        return read;
    }
    // st_size only sizes the buffer for the first read; the loop reads until end of file and grows
    // the buffer when it fills, and the final resize drops unused bytes.
    read.bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t at = 0;
    for (;;) {
        if (at == read.bytes.size())
            read.bytes.resize(at + 65536); // grown since it was looked at
        const ssize_t n = ::read(fd.get().native(), read.bytes.data() + at, read.bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.error = lastError();
            read.bytes.clear();
            return read;
        }
        if (n == 0)
            break;
        at += static_cast<std::size_t>(n);
    }
    read.bytes.resize(at);
    return read;
}

std::error_code writePrivateFile(const std::string &path, std::string_view bytes)
{
    std::random_device random;
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, ".neu-%08x", static_cast<unsigned>(random()));
        const std::string fresh = path + suffix;
        // O_EXCL with O_NOFOLLOW fails on any existing name, a link included; EEXIST retries with
        // a new suffix, and after 16 such tries file_exists is returned.
        const OwnedHandle fd(::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!fd.valid() && errno == EEXIST)
            continue;
        if (!fd.valid())
            return lastError();
        // Not synced: a cache lost to a crash is rebuilt by the next search; its check sum
        // tells a torn one.
        std::error_code error = writeAll(fd.get(), bytes);
        if (!error && ::rename(fresh.c_str(), path.c_str()) != 0)
            error = lastError();
        // On a failed write or rename the temporary name is removed, so no sibling is left beside
        // the target.
        if (error)
            ::unlink(fresh.c_str());
        return error;
    }
    return std::make_error_code(std::errc::file_exists);
}

std::error_code setFileAside(const std::string &path, const std::string &aside)
{
    return ::rename(path.c_str(), aside.c_str()) == 0 ? std::error_code {} : lastError();
}

} // namespace kw::fs
