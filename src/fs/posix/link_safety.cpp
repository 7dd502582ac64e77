#include "fs/link_safety.h"

#include "fs/failure.h"
#include "fs/writing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <map>
#include <optional>
#include <string>

namespace kw::fs
{
namespace
{

constexpr std::string_view kAccessList = "system.posix_acl_access";

// Every extended attribute of an open file, by name; nothing where the volume keeps none.
std::optional<std::map<std::string, std::string>> attributesOf(int fd)
{
    std::map<std::string, std::string> attributes;
    std::string names;
    for (;;) {
        const ssize_t length = ::flistxattr(fd, nullptr, 0);
        if (length < 0)
            return errno == ENOTSUP ? std::make_optional(attributes) : std::nullopt;
        names.resize(static_cast<std::size_t>(length));
        const ssize_t got = ::flistxattr(fd, names.data(), names.size());
        if (got >= 0) {
            names.resize(static_cast<std::size_t>(got));
            break;
        }
        if (errno != ERANGE) // grown meanwhile: ask again
            return std::nullopt;
    }
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.c_str() + at);
        at += name.size() + 1;
        std::string value;
        for (;;) {
            const ssize_t length = ::fgetxattr(fd, name.c_str(), nullptr, 0);
            if (length < 0)
                break; // gone meanwhile, or not ours to read: counted as missing
            value.resize(static_cast<std::size_t>(length));
            const ssize_t got = ::fgetxattr(fd, name.c_str(), value.data(), value.size());
            if (got >= 0) {
                value.resize(static_cast<std::size_t>(got));
                attributes.emplace(name, std::move(value));
                break;
            }
            if (errno != ERANGE)
                break;
        }
    }
    return attributes;
}

// While we hold a lease, a program that opens the file for writing makes the kernel send us
// SIGIO, which would end the program; nothing here uses that signal otherwise.
void ignoreLeaseBreaks()
{
    static const bool ignored = [] {
        struct sigaction current = {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
            std::signal(SIGIO, SIG_IGN);
        return true;
    }();
    (void)ignored;
}

} // namespace

std::error_code metadataDifference(Handle kept, Handle duplicate)
{
    struct stat a = {};
    struct stat b = {};
    if (::fstat(kept.native(), &a) != 0 || ::fstat(duplicate.native(), &b) != 0)
        return lastError();
    if (a.st_uid != b.st_uid)
        return Failure::OtherOwner;
    if (a.st_gid != b.st_gid)
        return Failure::OtherGroup;
    if ((a.st_mode & 07777) != (b.st_mode & 07777))
        return Failure::OtherPermissions;
    const auto mine = attributesOf(kept.native());
    const auto theirs = attributesOf(duplicate.native());
    if (!mine || !theirs)
        return lastError();
    const auto acl = [](const std::map<std::string, std::string> &attributes) {
        const auto found = attributes.find(std::string(kAccessList));
        return found == attributes.end() ? std::string() : found->second;
    };
    if (acl(*mine) != acl(*theirs))
        return Failure::OtherPermissions;
    return *mine == *theirs ? std::error_code {} : std::error_code(Failure::OtherAttributes);
}

WriterCheck writersOf(Handle file)
{
    // A read lease is granted only while no one has the file open for writing, and it takes
    // no notice of readers, our own among them. It is given back at once.
    ignoreLeaseBreaks();
    if (::fcntl(file.native(), F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(file.native(), F_SETLEASE, F_UNLCK);
        return {Writers::None, {}};
    }
    if (errno == EAGAIN)
        return {Writers::Some, {}};
    return {Writers::Unknown, lastError()};
}

} // namespace kw::fs
