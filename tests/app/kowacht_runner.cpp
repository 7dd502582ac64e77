/*
 * Runs kowacht as a child process for the tests and returns its exit status with what it wrote to
 * stdout and stderr. runKowacht puts the binary's path first among the arguments; runChild starts
 * it in the given folder with stdin from the null device and, by default, both outputs sent to
 * files beside the temporary tree, which are then read into a KowachtRun and deleted. On Windows
 * each argument is quoted into one command line for CreateProcessW with inheritable handles;
 * elsewhere the runner forks and execs. runKowachtWithHooks forks and calls app::runKowacht in the
 * copy, so search hooks reach a real run.
 */
#include "kowacht_runner.h"

#include "app/kowacht/run.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace kw::test
{
namespace
{

void removeFile(const std::string &path)
{
    // Errors land in ignored, so a file that was never written is no failure.
    std::error_code ignored;
    std::filesystem::remove(onDisk(path), ignored);
}

#ifdef _WIN32
// Beside the tests: a path CMake knows is this machine's, which Windows may not read.
std::string kowachtBinary()
{
    std::wstring path(MAX_PATH, L'\0');
    // GetModuleFileNameW returns the count of characters copied, which cuts the string to the test
    // executable's path.
    path.resize(::GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
    // Keeps up to and including the last separator; with none, npos + 1 wraps to 0 and only the
    // file name remains.
    path.resize(path.find_last_of(L"\\/") + 1);
    path += L"kowacht.exe";
    const std::u8string text = std::filesystem::path(path).u8string();
    return {text.begin(), text.end()};
}

std::wstring wide(const std::string &text)
{
    // One UTF-16 unit per UTF-8 byte is always enough, e.g. "Ä" is two bytes and one unit; the
    // result is cut to the count returned, 0 on failure.
    std::wstring result(text.size(), L'\0');
    const int n = ::MultiByteToWideChar(
        CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), static_cast<int>(result.size()));
    result.resize(static_cast<std::size_t>(n));
    return result;
}

// One argument as the C runtime's parser reads it back (backslashes count only before a quote).
void appendQuoted(std::wstring &line, const std::wstring &arg)
{
    line.push_back(L'"');
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line.push_back(c);
    }
    line.append(backslashes * 2, L'\\');
    line.push_back(L'"');
}

HANDLE inheritable(const std::string &path, bool write)
{
    // bInheritHandle TRUE lets the child receive the handle; a file for writing is created or
    // truncated, one for reading must exist.
    SECURITY_ATTRIBUTES attributes {sizeof attributes, nullptr, TRUE};
    return ::CreateFileW(wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &attributes, write ? CREATE_ALWAYS : OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
}

int runChild(const std::vector<std::string> &args, const std::string &folder, const std::string &outPath,
    const std::string &errPath)
{
    std::wstring line;
    for (const std::string &arg : args) {
        if (!line.empty())
            line.push_back(L' ');
        appendQuoted(line, wide(arg));
    }
    const HANDLE out = inheritable(outPath, true);
    const HANDLE err = inheritable(errPath, true);
    const HANDLE in = inheritable("NUL", false);
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process {};
    // args.front() names the program and is also the first word of line, the argv[0] the child
    // sees; TRUE hands on the inheritable handles.
    const bool started = ::CreateProcessW(wide(args.front()).c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
        wide(folder).c_str(), &startup, &process);
    // The child holds its own copies, so the parent's are closed at once, whether or not the start
    // worked.
    for (const HANDLE handle : {out, err, in})
        ::CloseHandle(handle);
    if (!started)
        return 127;
    DWORD status = 127;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &status);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return static_cast<int>(status);
}
#else
std::string kowachtBinary()
{
    return KOWACHT_BINARY;
}

// args is taken by value so data() yields the writable char pointers execv needs.
int runChild(
    std::vector<std::string> args, const std::string &folder, const std::string &outPath, const std::string &errPath)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        // 126 when a redirection or the folder change fails, 127 when exec fails, so each shows in
        // the status.
        if (out < 0 || err < 0 || in < 0 || ::chdir(folder.c_str()) != 0)
            ::_exit(126);
        ::dup2(out, 1), ::dup2(err, 2), ::dup2(in, 0);
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // -1 when the child ended by a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

} // namespace

KowachtRun runKowacht(
    const TempTree &tree, const std::string &folder, std::vector<std::string> args, const std::string &stdoutTo)
{
    const std::string outPath
        = stdoutTo.empty() ? tree.root() + "/../" + tree.root().substr(tree.root().rfind('/') + 1) + ".out" : stdoutTo;
    const std::string errPath = outPath + ".err";
    args.insert(args.begin(), kowachtBinary());
    KowachtRun run;
    // With stdoutTo given, as /dev/full, stdout goes there and is neither read back nor removed;
    // stderr goes to root + ".err".
    run.status = runChild(args, folder, outPath, stdoutTo.empty() ? errPath : tree.root() + ".err");
    if (stdoutTo.empty()) {
        run.out = readFile(outPath);
        run.err = readFile(errPath);
        removeFile(outPath);
        removeFile(errPath);
    } else {
        run.err = readFile(tree.root() + ".err");
        removeFile(tree.root() + ".err");
    }
    return run;
}

#ifndef _WIN32 // a child process that is a copy of this one is POSIX's alone

KowachtRun runKowachtWithHooks(const TempTree &t, std::vector<std::string> args, const search::SearchHooks &hooks)
{
    const std::string out = t.path("../" + t.root().substr(t.root().rfind('/') + 1) + ".out");
    // No binary runs: the forked copy calls the entry point with this argv[0].
    args.insert(args.begin(), "kowacht");
    const pid_t child = ::fork();
    if (child == 0) {
        const int outFd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int errFd = ::open((out + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (outFd < 0 || errFd < 0 || ::dup2(outFd, 1) < 0 || ::dup2(errFd, 2) < 0)
            std::_Exit(126);
        std::vector<char *> argv;
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int status = app::runKowacht(static_cast<int>(args.size()), argv.data(), &hooks);
        // _Exit does not flush stdio, so buffered output is written first; it also skips exit
        // handlers and destructors of the copied test process.
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(status);
    }
    KowachtRun run;
    int status = 0;
    ::waitpid(child, &status, 0);
    // A killed child reports 128 plus the signal, as a shell does.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = readFile(out);
    run.err = readFile(out + ".err");
    ::unlink(out.c_str());
    ::unlink((out + ".err").c_str());
    return run;
}
#endif

} // namespace kw::test
