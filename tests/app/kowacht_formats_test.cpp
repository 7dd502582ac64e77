// kowacht's output formats read back by the tools scripts use, its filters, and --trash.
#include "kowacht_runner.h"
#include "support/environment.h"
#include "support/temp_tree.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kw::test
{
namespace
{

using Result = KowachtRun;

Result kowacht(const TempTree &tree, std::vector<std::string> args)
{
    return runKowacht(tree, tree.root(), std::move(args));
}

// What a Python script prints when it reads `input` on stdin (bytes as they are).
std::string python(const TempTree &tree, const std::string &script, const std::string &input)
{
    const std::string in = tree.root() + ".in";
    TempTree::writeAt(in, input);
    const std::string command = "python3 -c '" + script + "' < " + in;
    std::string printed;
    if (std::FILE *pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
            printed.append(buffer, n);
        ::pclose(pipe);
    }
    ::unlink(in.c_str());
    return printed;
}

class KowachtFormats : public testing::Test
{
protected:
    void SetUp() override
    {
        t.file("a, \"b\"/eins.txt", "gleich");
        t.file("c/\xff\xfe.txt", "gleich");
        t.file("c/zwei.txt", "anders");
        t.file("d/drei.txt", "anders");
    }
    std::string p(std::string_view relative) const { return t.path(relative); }
    TempTree t;
};

TEST_F(KowachtFormats, NulEndsEveryPathAndOneMoreEveryBlock)
{
    const Result run = kowacht(t, {"-r", "-0", "."});
    EXPECT_EQ(run.out,
        p("a, \"b\"/eins.txt") + '\0' + p("c/\xff\xfe.txt") + '\0' + '\0' + p("c/zwei.txt") + '\0' + p("d/drei.txt")
            + '\0' + '\0');
    EXPECT_EQ(kowacht(t, {"-r", "--format=null", "."}).out, run.out);
}

TEST_F(KowachtFormats, JsonReadsBackWithPathsThatAreNoUtf8)
{
    const Result run = kowacht(t, {"-r", "--format=json", "."});
    ASSERT_EQ(run.status, 0);
    const std::string printed = python(t,
        "import json, sys\n"
        "d = json.load(sys.stdin)\n"
        "for g in d[\"groups\"]:\n"
        "    sys.stdout.buffer.write(b\"%d:\" % g[\"size\"] + b\"|\".join(p.encode(\"utf-8\", \"surrogateescape\") for "
        "p in g[\"paths\"]) + b\"\\n\")\n"
        "print(d[\"search\"][\"files\"], d[\"search\"][\"duplicates\"], d[\"search\"][\"recursive\"])\n",
        run.out);
    EXPECT_EQ(printed,
        "6:" + p("a, \"b\"/eins.txt") + "|" + p("c/\xff\xfe.txt") + "\n6:" + p("c/zwei.txt") + "|" + p("d/drei.txt")
            + "\n4 4 True\n");
}

// What scripts that sort copies need: each file's identity and age, and the room taken.
TEST_F(KowachtFormats, JsonGivesEachFilesIdentityAgeAndTheRoomTheCopiesTake)
{
    t.hardlink("c/zwei-link.txt", "c/zwei.txt");
    const Result run = kowacht(t, {"-r", "--format=json", "."});
    ASSERT_EQ(run.status, 0);
    const std::string printed = python(t,
        "import json, os, sys\n"
        "d = json.load(sys.stdin)\n"
        "for g in d[\"groups\"]:\n"
        "    for f in g[\"files\"]:\n"
        "        s = os.lstat(os.fsencode(f[\"path\"]))\n"
        "        ok = (f[\"device\"], f[\"inode\"], f[\"mtime_ns\"]) == (s.st_dev, s.st_ino, s.st_mtime_ns)\n"
        "        ok = ok and abs(f[\"mtime\"] - s.st_mtime) < 1e-3\n"
        "        print(\"ok\" if ok else \"wrong: \" + f[\"path\"])\n"
        "    print(len(g[\"files\"]), g[\"duplicate_bytes\"])\n"
        "print(d[\"search\"][\"duplicate_bytes\"])\n",
        run.out);
    // The hard link beside its file takes no room of its own.
    EXPECT_EQ(printed, "ok\nok\n2 6\nok\nok\nok\n3 6\n12\n");
}

TEST_F(KowachtFormats, CsvIsOneQuotedRowPerFile)
{
    const Result run = kowacht(t, {"-r", "--format=csv", "."});
    const std::string printed = python(t,
        "import csv, sys\n"
        "rows = list(csv.reader(sys.stdin.buffer.read().decode(\"utf-8\", \"surrogateescape\").splitlines()))\n"
        "for r in rows: sys.stdout.buffer.write(\"/\".join(r).encode(\"utf-8\", \"surrogateescape\") + b\"\\n\")\n",
        run.out);
    EXPECT_EQ(printed,
        "group/size/path\n1/6/" + p("a, \"b\"/eins.txt") + "\n1/6/" + p("c/\xff\xfe.txt") + "\n2/6/" + p("c/zwei.txt")
            + "\n2/6/" + p("d/drei.txt") + "\n");
}

TEST_F(KowachtFormats, SizeFiltersIncludeTheirEdgesAndExcludedFoldersAreNotEntered)
{
    t.file("e/gross1.bin", std::string(2048, 'g'));
    t.file("e/gross2.bin", std::string(2048, 'g'));
    t.file("e/leer1", "");
    t.file("e/leer2", "");
    EXPECT_EQ(kowacht(t, {"-r", "--min-size", "2K", "."}).out, p("e/gross1.bin") + "\n" + p("e/gross2.bin") + "\n");
    EXPECT_EQ(kowacht(t, {"-r", "--min-size=2KiB", "."}).out, p("e/gross1.bin") + "\n" + p("e/gross2.bin") + "\n");
    EXPECT_EQ(kowacht(t, {"-r", "--max-size", "0", "."}).out, p("e/leer1") + "\n" + p("e/leer2") + "\n");
    EXPECT_EQ(kowacht(t, {"-r", "--no-empty", "--max-size", "6", "--exclude", "c", "."}).out, "");
    // an excluded name that is also a folder the user named is searched all the same
    EXPECT_EQ(kowacht(t, {"-r", "--exclude", "c", "c", "d"}).out, p("c/zwei.txt") + "\n" + p("d/drei.txt") + "\n");

    // A pattern with a "/" names a path below the searched folder; one without, a name anywhere.
    t.file("f/cache/zwei.txt", "anders");
    t.file("g/cache/zwei.txt", "anders");
    const std::string cd = p("c/zwei.txt") + "\n" + p("d/drei.txt") + "\n";
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"--exclude", "cache"}, cd},
        {{"--exclude", "f/cache"}, cd + p("g/cache/zwei.txt") + "\n"},
        {{"--exclude", "*/cache"}, cd},
        {{"--exclude", "*/zwei.txt"}, ""},
        {{"--exclude", "c/zwei.txt", "--exclude", "g"}, p("d/drei.txt") + "\n" + p("f/cache/zwei.txt") + "\n"},
    };
    for (const auto &[options, out] : rows) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-r", "-f", "zwei.txt;drei.txt", "."});
        EXPECT_EQ(kowacht(t, args).out, out) << options[1];
    }
}

TEST_F(KowachtFormats, OneLinkListsOnePathOfEachFile)
{
    t.hardlink("d/vier.txt", "d/drei.txt");
    EXPECT_EQ(kowacht(t, {"-r", "-f", "*.txt", "c", "d"}).out.find(p("d/vier.txt")) != std::string::npos, true);
    EXPECT_EQ(kowacht(t, {"-r", "--one-link", "c", "d"}).out.find(p("d/vier.txt")), std::string::npos);
}

// Two searches at once each write the cache whole, and a reader sees one of them; a damaged
// cache is set aside and said so; --no-cache-write leaves none behind. The list is the same.
TEST_F(KowachtFormats, CacheStaysWholeWithTwoSearchesAtOnceAndADamagedOneIsSetAside)
{
    TempTree home;
    const std::string cache = home.path("zw");
    const std::string plain = kowacht(t, {"-r", "."}).out;
    const std::string both = "cd " + t.root() + " && for i in 1 2 3; do " KOWACHT_BINARY " -q -r --cache=" + cache
        + " . >/dev/null & " KOWACHT_BINARY " -q -r --cache=" + cache + " . >/dev/null; wait; done";
    ASSERT_EQ(std::system(("sh -c '" + both + "'").c_str()), 0);
    const Result after = kowacht(t, {"-r", "--cache=" + cache, "."});
    EXPECT_EQ(after.out, plain);
    EXPECT_EQ(after.err.find("Zwischenspeicher"), std::string::npos) << after.err;
    ASSERT_TRUE(TempTree::writeAt(cache, "kaputt"));
    ::chmod(cache.c_str(), 0600);
    const Result damaged = kowacht(t, {"-r", "--cache=" + cache, "."});
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(damaged.out, plain);
    EXPECT_NE(damaged.err.find("wurde beiseitegelegt (unvollständig oder beschädigt)"), std::string::npos)
        << damaged.err;
    EXPECT_EQ(readFile(cache + ".beiseite"), "kaputt");
    ASSERT_TRUE(std::filesystem::remove(cache));
    EXPECT_EQ(kowacht(t, {"-r", "--no-cache-write", "--cache=" + cache, "."}).out, plain);
    EXPECT_FALSE(std::filesystem::exists(cache));
    const ScopedEnvironment cacheHome {"XDG_CACHE_HOME", home.path("cache")};
    EXPECT_EQ(kowacht(t, {"-r", "--cache", "."}).out, plain);
    EXPECT_EQ(std::filesystem::status(home.path("cache/kopienwacht")).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(std::filesystem::exists(home.path("cache/kopienwacht/ergebnisse")));
}

class KowachtTrash : public KowachtFormats
{
protected:
    std::size_t filesIn(const std::string &folder) const
    {
        std::size_t count = 0;
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(p(folder), ignored);
             it != std::filesystem::recursive_directory_iterator(); ++it)
            count += it->is_regular_file() ? 1 : 0;
        return count;
    }
    const ScopedEnvironment dataHome {"XDG_DATA_HOME", t.path("daten")};
};

TEST_F(KowachtTrash, DryRunMovesNothing)
{
    const Result run = kowacht(t, {"-r", "--trash", "--dry-run", "."});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.err.find("würde in den Papierkorb verschieben: " + p("c/\xff\xfe.txt")), std::string::npos)
        << run.err;
    EXPECT_EQ(filesIn("."), 4U);
}

TEST_F(KowachtTrash, KeepsTheFirstOrThoseBelowKeepInAndLosesNothing)
{
    const Result run = kowacht(t, {"-r", "--trash", "--keep-in", "d", "."});
    // the first block has no file in d: it is left alone and said so
    EXPECT_NE(run.err.find("liegt in einem --keep-in-Ordner"), std::string::npos) << run.err;
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(std::filesystem::exists(p("d/drei.txt")));
    EXPECT_FALSE(std::filesystem::exists(p("c/zwei.txt")));
    EXPECT_TRUE(std::filesystem::exists(p("c/\xff\xfe.txt")));
    EXPECT_EQ(filesIn("daten/Trash/files"), 1U);
    EXPECT_EQ(filesIn("daten/Trash/info"), 1U);
    const Result plain = kowacht(t, {"-r", "--trash", "."});
    EXPECT_EQ(plain.status, 0);
    EXPECT_TRUE(std::filesystem::exists(p("a, \"b\"/eins.txt")));
    EXPECT_FALSE(std::filesystem::exists(p("c/\xff\xfe.txt")));
    // every file is somewhere: where it was or in the trash
    EXPECT_EQ(filesIn("a, \"b\"") + filesIn("c") + filesIn("d") + filesIn("daten/Trash/files"), 4U);
}

// A list written earlier, reviewed, acted on: what changed since is left alone and said so.
TEST_F(KowachtTrash, FromListActsOnTheBlocksAsTheyStillAre)
{
    t.file("e/x1", "dritte");
    t.file("e/x2", "dritte");
    t.file("f/y1", "vierte");
    t.file("f/y2", "vierte");
    const std::string list = t.path("liste.txt");
    ASSERT_TRUE(TempTree::writeAt(list,
        "c/\xff\xfe.txt\r\na, \"b\"/eins.txt\r\n\r\n" + p("c/zwei.txt") + "\r\n" + p("d/drei.txt")
            + "\r\n\r\ne/x1\r\ne/x2\r\n\r\nf/y1\r\nf/y2\r\n"));
    t.file("a, \"b\"/eins.txt", "GLEICH"); // changed since the list was written
    t.remove("d/drei.txt"); // gone
    t.remove("e/x1"); // the copy to keep swapped for another file
    t.file("e/x1", "anderes");
    const Result dry = kowacht(t, {"--trash", "--dry-run", "--from-list=liste.txt"});
    EXPECT_NE(dry.err.find("würde in den Papierkorb verschieben: " + p("f/y2")), std::string::npos) << dry.err;
    EXPECT_EQ(filesIn("f"), 2U);
    const Result run = kowacht(t, {"--trash", "--from-list", "liste.txt"});
    EXPECT_NE(run.status, 0) << run.err; // not everything could go
    EXPECT_FALSE(std::filesystem::exists(p("f/y2")));
    EXPECT_EQ(filesIn("a, \"b\"") + filesIn("c") + filesIn("e") + filesIn("f"), 6U) << run.err;
    EXPECT_EQ(filesIn("daten/Trash/files"), 1U);
    EXPECT_NE(run.err.find(p("d/drei.txt")), std::string::npos) << run.err;
    EXPECT_EQ(kowacht(t, {"--trash", "--from-list=fehlt.txt"}).status, 2);
    EXPECT_EQ(kowacht(t, {"--from-list=liste.txt"}).status, 2); // only with an act
    EXPECT_EQ(kowacht(t, {"--trash", "--from-list=liste.txt", "."}).status, 2); // and no folders
}

// A folder goes whole, so all it holds is compared again first, also what the search left out:
// a hidden file that differs, a link, a folder changed since a list named it.
TEST_F(KowachtTrash, EqualFolderGoesWholeOnlyWhenAllItHoldsIsStillEqual)
{
    for (const char *folder : {"g/A", "g/B", "g/C", "g/D", "h/E", "h/F"}) {
        t.file(std::string(folder) + "/x.txt", "eins");
        t.file(std::string(folder) + "/sub/y.txt", "zwei");
        t.file(std::string(folder) + "/.v", "versteckt");
    }
    t.file("g/C/.v", "anders");
    std::filesystem::create_symlink("x.txt", p("g/D/link"));
    const Result run = kowacht(t, {"--folders", "--trash", "g"});
    EXPECT_EQ(run.status, 4) << run.err; // not everything went
    EXPECT_NE(run.err.find("in den Papierkorb: " + p("g/B") + "/"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(p("g/C") + "/ (die verbleibende Kopie ist nicht mehr gleich)"), std::string::npos);
    EXPECT_NE(run.err.find(p("g/D") + "/ (enthält Verknüpfungen"), std::string::npos);
    EXPECT_EQ(filesIn("g"), 10U); // the link counts as the file it leads to
    EXPECT_EQ(filesIn("daten/Trash/files/B"), 3U);

    ASSERT_TRUE(TempTree::writeAt(t.path("ordner.txt"), "h/E/\nh/F/\n\nh/F/\nh/E/\n"));
    EXPECT_EQ(kowacht(t, {"--hardlink", "--from-list=ordner.txt"}).status, 4); // folders are not linked
    t.file("h/F/sub/y.txt", "zwej"); // changed since the list was written
    const Result listed = kowacht(t, {"--trash", "--from-list=ordner.txt"});
    EXPECT_EQ(listed.status, 4);
    EXPECT_EQ(filesIn("h"), 6U) << listed.err;
    EXPECT_EQ(kowacht(t, {"--folders", "--trash", "--from-list=ordner.txt"}).status, 2);
}

} // namespace
} // namespace kw::test
