/*
 * Closes the owned POSIX descriptor, leaving an empty handle behind.
 */
#include "fs/handle.h"

#include <unistd.h>

namespace kw::fs
{

void OwnedHandle::reset()
{
    if (m_handle.valid())
        ::close(m_handle.native());
    // Emptied, so a second reset closes nothing.
    m_handle = Handle();
}

} // namespace kw::fs
