// An environment variable set to another value for one test and put back after it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace kw::test
{

class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const std::string &value) : m_name(name)
    {
        if (const char *old = std::getenv(name))
            m_old = old;
        set(name, value.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;
    ~ScopedEnvironment() { set(m_name, m_old ? m_old->c_str() : nullptr); }

private:
    static void set(const char *name, const char *value)
    {
#ifdef _WIN32
        ::_putenv_s(name, value ? value : ""); // "" removes it there
#else
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
#endif
    }

    const char *m_name;
    std::optional<std::string> m_old;
};

} // namespace kw::test
