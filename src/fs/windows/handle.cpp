/*
 * Closes the system handle if one is held, then leaves it empty.
 */
#include "fs/handle.h"

#include "fs/windows/win32.h"

namespace kw::fs
{

void OwnedHandle::reset()
{
    if (m_handle.valid())
        ::CloseHandle(windows::systemHandle(m_handle));
    m_handle = Handle();
}

} // namespace kw::fs
