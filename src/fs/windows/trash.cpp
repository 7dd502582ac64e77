// The recycle bin, through the shell: the one way Windows offers (and Wine maps to the
// desktop's trash) to move a file there so that Explorer can restore it.
#include "fs/trash.h"

#include "fs/failure.h"
#include "fs/windows/recycle_sink.h"
#include "fs/windows/win32.h"

#include <objbase.h>
#include <shellapi.h>

#include <optional>

namespace kw::fs
{
namespace
{

// COM for this thread, for as long as one call needs it; a thread that has it already in
// another mode keeps that.
class ComForThisThread
{
public:
    ComForThisThread() : m_result(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) { }
    ComForThisThread(const ComForThisThread &) = delete;
    ComForThisThread &operator=(const ComForThisThread &) = delete;
    ~ComForThisThread()
    {
        if (SUCCEEDED(m_result))
            ::CoUninitialize();
    }

private:
    HRESULT m_result;
};

template<class T>
struct Released {
    void operator()(T *object) const { object->Release(); }
};
template<class T>
using ComPtr = std::unique_ptr<T, Released<T>>;

std::error_code errorOfResult(HRESULT result)
{
    if (result == HRESULT_FROM_WIN32(ERROR_CANCELLED) || result == E_ABORT)
        return std::make_error_code(std::errc::operation_canceled);
    if (HRESULT_FACILITY(result) == FACILITY_WIN32)
        return windows::errorOf(HRESULT_CODE(result));
    return {static_cast<int>(result), std::system_category()};
}

// Through IFileOperation (Windows Vista on), whose sink sees whether an item would be
// recycled; nothing where the system has no such object (Wine).
std::optional<std::error_code> recycleWithFileOperation(const std::wstring &path)
{
    const ComForThisThread com;
    IFileOperation *created = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&created))))
        return std::nullopt;
    const ComPtr<IFileOperation> operation(created);
    IShellItem *itemCreated = nullptr;
    if (const HRESULT result = ::SHCreateItemFromParsingName(path.c_str(), nullptr, IID_PPV_ARGS(&itemCreated));
        FAILED(result))
        return errorOfResult(result);
    const ComPtr<IShellItem> item(itemCreated);
    windows::RecycleOnlySink sink;
    HRESULT result = operation->SetOperationFlags(
        FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOFX_RECYCLEONDELETE);
    if (SUCCEEDED(result))
        result = operation->DeleteItem(item.get(), &sink);
    if (SUCCEEDED(result))
        result = operation->PerformOperations();
    if (sink.refusedForGood())
        return Failure::NoUsableTrash;
    if (result == E_NOTIMPL) // an object that is there in name only (older Wine)
        return std::nullopt;
    if (FAILED(result))
        return errorOfResult(result);
    if (FAILED(sink.itemResult()))
        return errorOfResult(sink.itemResult());
    BOOL aborted = FALSE;
    if (SUCCEEDED(operation->GetAnyOperationsAborted(&aborted)) && aborted)
        return std::make_error_code(std::errc::operation_canceled);
    return std::error_code {};
}

// The older call, where IFileOperation is missing. It would delete what it cannot recycle
// without asking under FOF_NOCONFIRMATION; FOF_WANTNUKEWARNING makes it ask first.
std::error_code recycleWithShellCall(std::wstring from)
{
    from.push_back(L'\0'); // the list of paths ends with an empty one
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags
        = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI | FOF_NOCONFIRMMKDIR | FOF_WANTNUKEWARNING;
    const int result = ::SHFileOperationW(&operation);
    if (result != 0)
        return windows::errorOf(static_cast<DWORD>(result));
    if (operation.fAnyOperationsAborted)
        return std::make_error_code(std::errc::operation_canceled);
    return {};
}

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
        const std::wstring from = windows::wide(nativeForm(entry.path));
        if (from.size() >= MAX_PATH)
            return std::make_error_code(std::errc::filename_too_long);
        const std::optional<std::error_code> modern = recycleWithFileOperation(from);
        if (const std::error_code error = modern ? *modern : recycleWithShellCall(from))
            return error;
        // Gone from its path, or the shell said done while the file stayed.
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
