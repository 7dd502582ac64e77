/*
 * Writes byte strings to open handles through WriteFile, either at the handle's current position
 * or at a given offset, and writes raw bytes to standard error from a signal handler.
 */
#include "fs/writing.h"

#include "fs/failure.h"
#include "fs/windows/win32.h"

#include <algorithm>

namespace kw::fs
{

std::error_code lastError()
{
    return windows::lastError();
}

std::error_code writeAll(Handle handle, std::string_view bytes, std::optional<std::uint64_t> offset)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        // Each call writes at most 1 GiB so the count fits a DWORD; a 3 GiB string takes three
        // calls.
        const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        OVERLAPPED at = {};
        // With an offset each chunk carries its own position, the offset plus what is already
        // written; without one the handle's own position advances.
        if (offset) {
            const std::uint64_t position = *offset + done;
            at.Offset = static_cast<DWORD>(position);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
        }
        if (!::WriteFile(windows::systemHandle(handle), bytes.data() + done, asked, &written, offset ? &at : nullptr))
            return windows::lastError();
        // A call that succeeds but writes nothing ends the loop instead of repeating it forever.
        if (written == 0)
            return Failure::ShortWrite;
        done += written;
    }
    return {};
}

void writeStandardErrorInSignal(const char *bytes, std::size_t length)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), bytes, static_cast<DWORD>(length), &written, nullptr);
}

} // namespace kw::fs
