/*
 * Takes arguments as they come and leaves the streams alone. On SIGINT or SIGTERM it runs the
 * registered clearing function, then raises the signal again.
 */
#include "fs/console.h"

#include <csignal>

namespace kw::fs
{
namespace
{

void (*clearing)() = nullptr;

void interrupted(int signal)
{
    if (clearing != nullptr)
        clearing();
    // The default action is restored first, so the raised signal ends the process instead of
    // entering this handler again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

std::vector<std::string> programArguments(int argc, char **argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

void prepareStandardStreams() { }

void whenInterrupted(void (*clear)())
{
    clearing = clear;
    std::signal(SIGINT, interrupted);
    std::signal(SIGTERM, interrupted);
}

} // namespace kw::fs
