#include "fs/descriptor_limits.h"

namespace kw::fs
{

// Windows has no per-process limit of handles worth raising: fixed bounds instead, well
// within what a process may hold (16 million handles).
std::size_t openFileAllowance()
{
    return 512;
}

std::size_t folderHandleAllowance()
{
    return 16384;
}

void raiseOpenFileLimit() { }

ScopedOrdinaryFileLimit::ScopedOrdinaryFileLimit() = default;

ScopedOrdinaryFileLimit::~ScopedOrdinaryFileLimit() = default;

} // namespace kw::fs
