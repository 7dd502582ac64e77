#include "fs/link_safety.h"

#include "fs/failure.h"
#include "fs/windows/win32.h"

#include <aclapi.h>

#include <cstring>

namespace kw::fs
{
namespace
{

// A file's owner and access list, as its security descriptor holds them.
struct Security {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PSID owner = nullptr;
    PACL access = nullptr;
    DWORD error = ERROR_SUCCESS;

    explicit Security(Handle file)
    {
        error = ::GetSecurityInfo(windows::systemHandle(file), SE_FILE_OBJECT,
            OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION, &owner, nullptr, &access, nullptr, &descriptor);
    }
    ~Security()
    {
        if (descriptor != nullptr)
            ::LocalFree(descriptor);
    }
    Security(const Security &) = delete;
    Security &operator=(const Security &) = delete;
};

bool sameAccessList(PACL a, PACL b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->AclSize == b->AclSize && std::memcmp(a, b, a->AclSize) == 0;
}

} // namespace

// One file has one owner and one access list: a hard link would give the duplicate's path
// the kept file's.
std::error_code metadataDifference(Handle kept, Handle duplicate)
{
    const Security mine(kept);
    const Security theirs(duplicate);
    if (mine.error != ERROR_SUCCESS)
        return windows::errorOf(mine.error);
    if (theirs.error != ERROR_SUCCESS)
        return windows::errorOf(theirs.error);
    if (mine.owner != nullptr && theirs.owner != nullptr && !::EqualSid(mine.owner, theirs.owner))
        return Failure::OtherOwner;
    if (!sameAccessList(mine.access, theirs.access))
        return Failure::OtherPermissions;
    const windows::Facts a = windows::factsOf(kept);
    const windows::Facts b = windows::factsOf(duplicate);
    constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM
        | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    if (!a.error && !b.error && (a.attributes & kKept) != (b.attributes & kKept))
        return Failure::OtherAttributes;
    return {};
}

WriterCheck writersOf(Handle file)
{
    // An open that shares no writing fails while another handle may write.
    const HANDLE reopened
        = ::ReOpenFile(windows::systemHandle(file), FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
    if (reopened != INVALID_HANDLE_VALUE) {
        ::CloseHandle(reopened);
        return {Writers::None, {}};
    }
    const DWORD error = ::GetLastError();
    if (error == ERROR_SHARING_VIOLATION)
        return {Writers::Some, {}};
    return {Writers::Unknown, windows::errorOf(error)};
}

} // namespace kw::fs
