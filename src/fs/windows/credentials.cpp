#include "fs/credentials.h"

namespace kw::fs
{

// Windows keeps access lists, not owner bits: whether a file may be read, opening it tells.
Credentials Credentials::ofThisProcess()
{
    return {};
}

bool Credentials::mayRead(std::uint32_t, std::uint32_t, std::uint32_t) const
{
    return true;
}

} // namespace kw::fs
