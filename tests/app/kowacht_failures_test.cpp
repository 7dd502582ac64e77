// kowacht when the search cannot be done as asked: no threads to be had, a group or the
// read-ahead failing. It never aborts; what broke off is said, with status 5.
#include "app/kowacht/run.h"

#include "fs/links.h"
#include "kowacht_runner.h"
#include "support/other_user.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace kw::app
{
namespace
{

class KowachtFailures : public testing::Test
{
protected:
    void SetUp() override
    {
        t.file("a/x", "gleich");
        t.file("b/x", "gleich");
        t.file("a/gross", std::string(9000, 'g'));
        t.file("b/gross", std::string(9000, 'g'));
    }
    test::TempTree t;
};

TEST_F(KowachtFailures, AGroupThatCannotBeComparedEndsWithStatusFiveAndItsReason)
{
    search::SearchHooks hooks;
    hooks.afterLastBlock = [](const std::string &path) {
        if (path.ends_with("/gross"))
            throw std::bad_alloc();
    };
    for (const char *format : {"--format=text", "--format=json"}) {
        const test::KowachtRun run = test::runKowachtWithHooks(t, {"-q", format, "-r", t.root()}, hooks);
        EXPECT_EQ(run.status, kSearchFailed) << format;
        EXPECT_NE(run.err.find("kowacht: die Suche brach ab: nicht genug Arbeitsspeicher\n"), std::string::npos)
            << run.err;
        // What was compared is still listed.
        EXPECT_NE(run.out.find(t.path("a/x")), std::string::npos) << format;
        EXPECT_EQ(run.out.find(t.path("a/gross")), std::string::npos) << format;
    }
}

TEST_F(KowachtFailures, AFailingReadAheadEndsWithStatusFiveAndMovesNothing)
{
    search::SearchHooks hooks;
    hooks.readAheadStarted = [] { throw std::runtime_error("kein Speicher für das Fenster"); };
    const test::KowachtRun run
        = test::runKowachtWithHooks(t, {"-q", "--read-ahead=always", "--trash", "-r", t.root()}, hooks);
    EXPECT_EQ(run.status, kSearchFailed);
    EXPECT_NE(
        run.err.find("die Suche brach ab: ein interner Fehler (kein Speicher für das Fenster)"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("nichts wurde in den Papierkorb verschoben"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(t.path("b/x")), "gleich");
}

// Memory that runs out after the search stops the moves, in words of their own: the search
// did not break off.
TEST_F(KowachtFailures, ARunThatBreaksOffAfterTheSearchSaysSo)
{
    const fs::ScopedLinkStepHook outOfMemory(fs::LinkStep::Link, [] { throw std::bad_alloc(); });
    const test::KowachtRun run = test::runKowachtWithHooks(t, {"-q", "--hardlink", "-r", t.root()}, {});
    EXPECT_EQ(run.status, kSearchFailed);
    EXPECT_NE(run.err.find("kowacht: das Ersetzen durch Verknüpfungen brach ab: nicht genug Arbeitsspeicher"),
        std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("die Suche brach ab"), std::string::npos) << run.err;
    EXPECT_EQ(test::readFile(t.path("b/x")), "gleich");
}

// A run over the duplicates needs no more descriptors than the search did: with 12 in all,
// every one of 117 files goes.
TEST_F(KowachtFailures, ATrashRunWorksWithinTheDescriptorsTheSearchHad)
{
    for (int i = 0; i < 117; ++i) {
        t.file("c/" + std::to_string(i), "Inhalt " + std::to_string(i));
        t.file("d/" + std::to_string(i), "Inhalt " + std::to_string(i));
    }
    // Handles this test program inherited are not kowacht's to count.
    const std::string command = "for fd in /proc/$$/fd/*; do n=${fd##*/}; [ $n -gt 2 ] && eval \"exec $n>&-\"; done; "
                                "ulimit -n 12; XDG_DATA_HOME="
        + t.path("../daten") + " exec " KOWACHT_BINARY + " -q -r --trash " + t.root() + " >/dev/null 2>"
        + t.path("../limited.err");
    const int status = std::system(("bash -c '" + command + "'").c_str());
    const std::string said = test::readFile(t.path("../limited.err"));
    ::unlink(t.path("../limited.err").c_str());
    std::filesystem::remove_all(t.path("../daten"));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kCompleted) << said;
    for (int i = 0; i < 117; ++i)
        EXPECT_FALSE(std::filesystem::exists(t.path("d/" + std::to_string(i)))) << i;
}

TEST_F(KowachtFailures, NoThreadsBeyondTheFirstGiveTheListOfOneThread)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "a process limit for another user needs root";
    if (!test::otherUserMayRun(KOWACHT_BINARY))
        GTEST_SKIP() << "nobody may not run " << KOWACHT_BINARY << " where it was built";
    ASSERT_EQ(::chmod(t.root().c_str(), 0755), 0);
    // As a user with one process allowed: no thread can be started at all (nor the leak
    // checker's of a sanitizer build, which is therefore off).
    const std::string command = "ulimit -u 1; ASAN_OPTIONS=detect_leaks=0 exec setpriv --reuid=65534 --regid=65534 "
                                "--clear-groups " KOWACHT_BINARY " -r --threads 4 --read-ahead=always "
        + t.root() + " > " + t.path("../limited.out") + " 2>/dev/null";
    const int status = std::system(("bash -c '" + command + "'").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kCompleted);
    const std::string listed = test::readFile(t.path("../limited.out"));
    ::unlink(t.path("../limited.out").c_str());
    EXPECT_EQ(
        listed, t.path("a/x") + "\n" + t.path("b/x") + "\n\n" + t.path("a/gross") + "\n" + t.path("b/gross") + "\n");
}

TEST_F(KowachtFailures, OutputOntoADeviceWritesIntoItAndLeavesItADevice)
{
    const std::string device = t.path("../" + t.root().substr(t.root().rfind('/') + 1) + ".null");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
        GTEST_SKIP() << "making a device file needs root";
    const std::string command
        = std::string(KOWACHT_BINARY) + " -q -r -o " + device + " " + t.root() + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    struct stat after = {};
    EXPECT_EQ(::lstat(device.c_str(), &after), 0);
    ::unlink(device.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), kCompleted);
    EXPECT_TRUE(S_ISCHR(after.st_mode));

    // A disk is never written over with a list, and is named for what it is (a major number
    // left for local use: no driver stands behind it).
    ASSERT_EQ(::mknod(device.c_str(), S_IFBLK | 0600, ::makedev(240, 0)), 0);
    const test::KowachtRun onDisk = test::runKowacht(t, t.root(), {"-q", "-r", "-o", device, "."});
    EXPECT_EQ(::lstat(device.c_str(), &after), 0);
    ::unlink(device.c_str());
    EXPECT_EQ(onDisk.status, kWriteFailed);
    EXPECT_NE(onDisk.err.find("ist ein Datenträger, keine Datei"), std::string::npos) << onDisk.err;
    EXPECT_TRUE(S_ISBLK(after.st_mode));
}

} // namespace
} // namespace kw::app
