#include "fs/console.h"

#include "fs/windows/win32.h"

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cstdlib>

namespace kw::fs
{
namespace
{

void (*clearing)() = nullptr;
UINT consoleCodePage = 0;

BOOL WINAPI interrupted(DWORD kind)
{
    if (clearing != nullptr && (kind == CTRL_C_EVENT || kind == CTRL_BREAK_EVENT || kind == CTRL_CLOSE_EVENT))
        clearing();
    return FALSE; // the system's own handler ends the program, as it would have
}

void restoreCodePage()
{
    if (consoleCodePage != 0)
        ::SetConsoleOutputCP(consoleCodePage);
}

} // namespace

std::vector<std::string> programArguments(int argc, char **argv)
{
    int count = 0;
    wchar_t **arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i)
        result.push_back(windows::narrow(arguments[i]));
    ::LocalFree(arguments);
    return result;
}

void prepareStandardStreams()
{
    // Bytes as they are: the list's LF stays LF, a NUL-separated list keeps no CR.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    // A console shows the UTF-8 the program writes; pipes and files get the bytes.
    DWORD mode = 0;
    if (::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode)
        || ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        consoleCodePage = ::GetConsoleOutputCP();
        if (consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
            std::atexit(restoreCodePage);
        else
            consoleCodePage = 0;
    }
}

void whenInterrupted(void (*clear)())
{
    clearing = clear;
    ::SetConsoleCtrlHandler(interrupted, TRUE);
}

} // namespace kw::fs
