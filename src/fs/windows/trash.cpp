// The recycle bin, through the shell: the one way Windows offers (and Wine maps to the
// desktop's trash) to move a file there so that Explorer can restore it.
#include "fs/trash.h"

#include "fs/failure.h"
#include "fs/windows/win32.h"

#include <shellapi.h>

namespace kw::fs
{
namespace
{

class RecycleBin final : public Trash
{
public:
    std::error_code moveToTrash(const Entry &entry) override
    {
        // The path must still name the entry that was checked: the shell takes a path.
        {
            const Opened now = openNameHandleBelow(entry.folder.get(), entry.name, false);
            if (now.error)
                return now.error;
            const Status status = statusOf(now.fd.get());
            if (status.error)
                return status.error;
            if (status.identity() != entry.identity())
                return Failure::NotTheSearchedFile;
        }
        // The shell takes no "\\?\" path: one of more than MAX_PATH characters stays.
        std::wstring from = windows::wide(nativeForm(entry.path));
        if (from.size() >= MAX_PATH)
            return std::make_error_code(std::errc::filename_too_long);
        from.push_back(L'\0'); // the list of paths ends with an empty one
        SHFILEOPSTRUCTW operation = {};
        operation.wFunc = FO_DELETE;
        operation.pFrom = from.c_str();
        operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR;
        const int result = ::SHFileOperationW(&operation);
        if (result != 0)
            return windows::errorOf(static_cast<DWORD>(result));
        if (operation.fAnyOperationsAborted)
            return std::make_error_code(std::errc::operation_canceled);
        // Gone from its path, or the bin did not take it (a drive without one deletes for
        // good, which FOF_ALLOWUNDO forbids: the shell then leaves it).
        if (::GetFileAttributesW(windows::systemPath(entry.path).c_str()) != INVALID_FILE_ATTRIBUTES)
            return Failure::NoUsableTrash;
        return {};
    }

    // The shell says nothing of where in the bin a file went: what went stays there, for
    // Explorer to restore.
    std::error_code putBack() override { return std::make_error_code(std::errc::operation_not_supported); }
    std::string lastPlace() const override { return "Papierkorb"; }

private:
    static std::string nativeForm(const std::string &path)
    {
        std::string text = path;
        for (char &c : text)
            c = c == '/' ? '\\' : c;
        return text;
    }
};

} // namespace

std::unique_ptr<Trash> desktopTrash()
{
    return std::make_unique<RecycleBin>();
}

} // namespace kw::fs
