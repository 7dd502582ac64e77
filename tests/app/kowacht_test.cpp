// kowacht end to end: the real binary on real trees, its output compared byte for byte.
#include "kowacht_runner.h"

#include "fs/entry.h"
#include "fs/path_text.h"
#include "support/environment.h"
#include "support/linux_only.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kw::test
{
namespace
{

using Outcome = KowachtRun;

// With stdoutTo empty, the output files beside the tree are read back and removed.
Outcome kowacht(
    const TempTree &tree, const std::string &folder, std::vector<std::string> args, const std::string &stdoutTo = {})
{
    return runKowacht(tree, folder, std::move(args), stdoutTo);
}

class Kowacht : public testing::Test
{
protected:
    void SetUp() override
    {
        // "bild-eins" is in a, b, e.txt, the hidden file and Archiv/f, "bild-zwei" in c and d;
        // Urlaub is reached only with -r, the hidden file only with --hidden.
        t.file("Fotos/a.jpg", "bild-eins");
        t.file("Fotos/Urlaub/b.jpg", "bild-eins");
        t.file("Fotos/Urlaub/c.JPG", "bild-zwei");
        t.file("Fotos/d.jpg", "bild-zwei");
        t.file("Fotos/e.txt", "bild-eins");
        t.file("Fotos/.versteckt.jpg", "bild-eins");
        t.file("Archiv/f.jpg", "bild-eins");
    }
    // As kowacht writes paths: with the system's separator.
    std::string p(std::string_view relative) const { return fs::nativeSeparators(t.path(relative)); }
    TempTree t;
};

TEST_F(Kowacht, PrintsBlocksOnStdoutAndTheCaptionOnStderr)
{
    // -r reaches Urlaub; *.jpg drops e.txt yet takes c.JPG, so the filter ignores case; with the
    // hidden file left out and Archiv unsearched, 4 of 4 files form the two blocks, split by a
    // blank line.
    const Outcome run = kowacht(t, t.root(), {"-r", "-f", "*.jpg", "Fotos"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
        p("Fotos/a.jpg") + "\n" + p("Fotos/Urlaub/b.jpg") + "\n\n" + p("Fotos/d.jpg") + "\n" + p("Fotos/Urlaub/c.JPG")
            + "\n");
    EXPECT_EQ(run.err, "Suchergebnis (4 aus 4 Dateien)\n");
}

TEST_F(Kowacht, FurtherFoldersAreSearchedToo)
{
    // Without -r only the top files of Fotos and Archiv count: a and f pair, d is alone.
    const Outcome run = kowacht(t, t.root(), {"--filter", "*.jpg", "Fotos", p("Archiv")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, p("Archiv/f.jpg") + "\n" + p("Fotos/a.jpg") + "\n");
}

TEST_F(Kowacht, WithoutDuplicatesStdoutStaysEmpty)
{
    // From inside Fotos without -r, e.txt is the only .txt, so nothing pairs; status stays 0.
    const Outcome run = kowacht(t, p("Fotos"), {"-f", "*.txt", "."});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Es wurden keine Duplikate gefunden.\n");
}

// What the search takes beyond its default: hidden files; files by their modification time.
TEST_F(Kowacht, HiddenFilesAndTimesWidenOrNarrowTheSearch)
{
    using namespace std::chrono;
    // Backdates a file's modification time by the given hours.
    const auto age = [&](const char *relative, hours before) {
        std::filesystem::last_write_time(onDisk(t.path(relative)), file_clock::now() - before);
    };
    age("Fotos/a.jpg", hours(24 * 400));
    age("Fotos/Urlaub/b.jpg", hours(24 * 10));
    age("Fotos/.versteckt.jpg", hours(1));
    age("Fotos/Urlaub/c.JPG", hours(24 * 400));
    const std::string b = p("Fotos/Urlaub/b.jpg"), hidden = p("Fotos/.versteckt.jpg");
    // Worked: with --newer-than=30d the hidden file (1 h) and b (10 days) are in, a and c (400
    // days) out, and d, made now, has no partner; --older-than=2d keeps a and b. Both bounds leave
    // b alone, so nothing. The last row, newer than 2 days yet older than 30, can match nothing
    // and is refused like the unit y.
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"--hidden"},
            hidden + "\n" + p("Fotos/a.jpg") + "\n" + b + "\n\n" + p("Fotos/d.jpg") + "\n" + p("Fotos/Urlaub/c.JPG")
                + "\n"},
        {{"--hidden", "--newer-than=30d"}, hidden + "\n" + b + "\n"},
        {{"--hidden", "--older-than", "2d"}, p("Fotos/a.jpg") + "\n" + b + "\n"},
        {{"--hidden", "--newer-than=30d", "--older-than=2d"}, ""},
        {{"--newer-than=1y"}, ""}, // a usage error
        {{"--newer-than=2d", "--older-than=30d"}, ""},
    };
    for (const auto &[options, out] : rows) {
        std::vector<std::string> args = options;
        args.insert(args.end(), {"-r", "-f", "*.jpg", "Fotos"});
        const Outcome run = kowacht(t, t.root(), args);
        SCOPED_TRACE(options.back());
        EXPECT_EQ(run.out, out);
        // Only rows beginning with --hidden are valid; the rest must end with status 2.
        EXPECT_EQ(run.status, options.front() == "--hidden" ? 0 : 2) << run.err;
    }
}

// Files named themselves are candidates beside the folders' files, each counted once.
TEST_F(Kowacht, FilesNamedAreCandidatesThemselves)
{
    const std::string a = p("Fotos/a.jpg"), e = p("Fotos/e.txt"), f = p("Archiv/f.jpg");
    // e.txt named beside -f *.jpg still counts; a named hidden file counts without --hidden; one
    // named file alone gives no block.
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"Fotos/a.jpg", "Fotos/e.txt"}, a + "\n" + e + "\n"},
        {{"Fotos/e.txt", "Fotos/a.jpg", "Fotos/e.txt"}, a + "\n" + e + "\n"}, // named twice: once
        {{"Fotos/e.txt", "-f", "*.jpg", "Archiv"}, f + "\n" + e + "\n"}, // whatever the filter
        {{"Fotos/a.jpg", "Fotos"},
            a + "\n" + e + "\n" + p("Fotos/Urlaub/b.jpg") + "\n\n" + p("Fotos/d.jpg") + "\n" + p("Fotos/Urlaub/c.JPG")
                + "\n"}, // found in a folder too: once
        {{"Fotos/.versteckt.jpg", "Archiv/f.jpg"}, f + "\n" + p("Fotos/.versteckt.jpg") + "\n"},
        {{"Fotos/a.jpg"}, ""},
    };
    for (const auto &[operands, out] : rows) {
        std::vector<std::string> args = operands;
        args.insert(args.begin(), "-r");
        const Outcome run = kowacht(t, t.root(), args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, out) << operands.back();
    }
    // From a list of names ended by NUL, as find -print0 writes it, and with the operands.
    ASSERT_TRUE(TempTree::writeAt(t.path("namen"), std::string("Fotos/a.jpg\0Archiv\0", 19)));
    // List and operand combine: Archiv gives f.jpg, which pairs with a.jpg and e.txt.
    EXPECT_EQ(kowacht(t, t.root(), {"--files0-from=namen", "Fotos/e.txt"}).out, f + "\n" + a + "\n" + e + "\n");
    // The second NUL ends a name of zero length.
    ASSERT_TRUE(TempTree::writeAt(t.path("namen"), std::string("Archiv\0\0", 8)));
    EXPECT_EQ(kowacht(t, t.root(), {"--files0-from=namen"}).status, 2); // an empty name
}

// Equal folders: nested ones, one differing in a byte, one in a name, one lacking an empty
// subfolder, empty ones.
TEST(KowachtFolders, WholeTreesAlikeComeFirstAndTheirFilesNotAgain)
{
    TempTree t;
    for (const char *folder : {"A", "B", "C", "D", "G"})
        t.file(std::string(folder) + "/x.txt", "eins");
    for (const char *folder : {"A", "B", "C", "G"})
        t.file(std::string(folder) + "/sub/y.txt", "zwei");
    t.file("C/sub/y.txt", "zwej");
    t.file("D/sub/z.txt", "zwei");
    for (const char *folder : {"A/leer", "B/leer", "C/leer", "D/leer", "E", "F"})
        t.dir(folder);
    const auto p = [&](std::string_view relative) { return fs::nativeSeparators(t.path(relative)); };
    const KowachtRun run = runKowacht(t, t.root(), {"--folders", "."});
    EXPECT_EQ(run.status, 0) << run.err;
    // Worked: A/ and B/ form the first block and none of their files reappears; G/sub/y.txt then
    // pairs with D/sub/z.txt by content, and C, D and G share x.txt; E and F form no block.
    EXPECT_EQ(run.out,
        p("A") + fs::nativeSeparators("/") + "\n" + p("B") + fs::nativeSeparators("/") + "\n\n" + p("D/sub/z.txt")
            + "\n" + p("G/sub/y.txt") + "\n\n" + p("C/x.txt") + "\n" + p("D/x.txt") + "\n" + p("G/x.txt") + "\n");
    EXPECT_EQ(runKowacht(t, t.root(), {"--folders", "--hardlink", "."}).status, 2); // a folder is no file
    // JSON: each group's folders with the files and bytes of one tree.
    const auto json = [&](std::string_view relative) {
        std::string text = p(relative) + fs::nativeSeparators("/");
        // Doubles each backslash as JSON escapes it, stepping past the inserted pair; e.g. C:\a
        // becomes C:\\a.
        for (std::size_t at = 0; (at = text.find('\\', at)) != std::string::npos; at += 2)
            text.insert(at, 1, '\\');
        return "\"" + text + "\"";
    };
    const std::string out = runKowacht(t, t.root(), {"--folders", "--format=json", "."}).out;
    const std::size_t groups = out.find("\"folder_groups\": [");
    ASSERT_NE(groups, std::string::npos) << out;
    const std::size_t a = out.find(json("A"), groups), b = out.find(json("B"), groups);
    EXPECT_LT(a, b);
    // Found after B's entry and before the file groups: one tree holds x.txt and sub/y.txt, 2
    // files of 4 + 4 = 8 bytes.
    EXPECT_LT(out.find("\"files\": 2,", b), out.find("\"groups\": [", groups));
    EXPECT_LT(out.find("\"bytes\": 8", b), out.find("\"groups\": [", groups));
}

TEST_F(Kowacht, OutputFileHasCrLfAfterEveryLine)
{
    // Without -f, e.txt joins a and b; CRLF ends every line, the empty one between blocks too.
    const Outcome run = kowacht(t, t.root(), {"-r", "-q", "-o", "liste.txt", "Fotos"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(p("liste.txt")),
        p("Fotos/a.jpg") + "\r\n" + p("Fotos/e.txt") + "\r\n" + p("Fotos/Urlaub/b.jpg") + "\r\n\r\n" + p("Fotos/d.jpg")
            + "\r\n" + p("Fotos/Urlaub/c.JPG") + "\r\n");
}

TEST_F(Kowacht, OutputFileThatCannotBeCreated)
{
    // The folder fehlt is absent, so creating the file fails: a write error, status 1.
    const Outcome run = kowacht(t, t.root(), {"-o", p("fehlt/liste.txt"), "Fotos"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(
        run.err.find("kowacht: Schreibfehler: '" + p("fehlt/liste.txt") + "': nicht mehr vorhanden"), std::string::npos)
        << run.err;
}

TEST_F(Kowacht, UsageErrorsSearchNothing)
{
    EXPECT_EQ(kowacht(t, t.root(), {}).status, 2);
    const Outcome unknown = kowacht(t, t.root(), {"--rekursiv", "Fotos"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err,
        "kowacht: unbekannte Option „--rekursiv“\nAufruf: kowacht [OPTION]... [ORDNER|DATEI]...\nMehr mit: kowacht "
        "--help\n");
    // find(...) == 0 checks that stderr begins with the message.
    EXPECT_EQ(kowacht(t, t.root(), {"Fotos", "-x"}).err.find("kowacht: unbekannte Option „-x“\n"), 0U);
    EXPECT_EQ(
        kowacht(t, t.root(), {"Fotos", "--filter"}).err.find("kowacht: der Option „--filter“ fehlt der Wert\n"), 0U);
    EXPECT_EQ(kowacht(t, t.root(), {"-f"}).status, 2);
    // An empty operand is refused rather than read as the current folder.
    EXPECT_EQ(kowacht(t, t.root(), {""}).status, 2); // not the current folder
    EXPECT_EQ(kowacht(t, t.root(), {"--format=xml", "Fotos"}).status, 2);
    EXPECT_EQ(kowacht(t, t.root(), {"--min-size", "3Q", "Fotos"}).status, 2);
    EXPECT_EQ(kowacht(t, t.root(), {"--dry-run", "Fotos"}).status, 2); // belongs to --trash
    EXPECT_EQ(kowacht(t, t.root(), {"--keep=oldest", "Fotos"}).status, 2); // so does --keep
    EXPECT_EQ(kowacht(t, t.root(), {"--trash", "--keep=neueste", "Fotos"}).err.find("kowacht: unbekannte Regel"), 0U);
    // One missing operand stops the run before any output: stdout stays empty and liste.txt is
    // never made, as checked below.
    const Outcome missing = kowacht(t, t.root(), {"-o", "liste.txt", "Fotos", "fehlt"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "kowacht: 'fehlt' existiert nicht.\n");
    EXPECT_EQ(kowacht(t, t.root(), {"Fotos/fehlt.jpg"}).err,
        "kowacht: '" + fs::nativeSeparators("Fotos/fehlt.jpg") + "' existiert nicht.\n");
    EXPECT_EQ(kowacht(t, t.root(), {"--recursive=yes", "Fotos"})
                  .err.find("kowacht: die Option „--recursive“ erlaubt keinen Wert\n"),
        0U);
    EXPECT_FALSE(std::filesystem::exists(onDisk(p("liste.txt"))));
    EXPECT_EQ(kowacht(t, t.root(), {"--files0-from=fehlt", "Fotos"}).status, 2);
}

TEST_F(Kowacht, HelpAndVersionWhereverTheyStand)
{
    // --help wins wherever it stands, even after an unknown option, with status 0.
    for (const auto &args : {std::vector<std::string> {"--help"}, std::vector<std::string> {"Fotos", "-r", "--help"},
             std::vector<std::string> {"--gibt-es-nicht", "--help"}}) {
        const Outcome help = kowacht(t, t.root(), args);
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Aufruf: kowacht"), std::string::npos);
        EXPECT_NE(help.out.find("Rückgabewert"), std::string::npos);
    }
    const Outcome version = kowacht(t, t.root(), {"Fotos", "--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.find("kowacht (Kopienwacht) 4.2\nCopyright (C) 2026 Ostwerk\nLizenz GPLv3+"), 0U);
    // Abbreviated as every long option may be; but not where it is the value of an option.
    EXPECT_EQ(kowacht(t, t.root(), {"--he"}).out.find("Aufruf: kowacht"), 0U);
    EXPECT_EQ(kowacht(t, t.root(), {"--vers"}).out.find("kowacht (Kopienwacht)"), 0U);
    t.file("Fotos/--help", "bild-eins");
    // Here --help is the value of -f, a filter matching only the file named --help, which has no
    // pair; bundled in -rf the same holds.
    const Outcome valued = kowacht(t, t.root(), {"-f", "--help", "Fotos"});
    EXPECT_EQ(valued.status, 0);
    EXPECT_EQ(valued.out, "");
    EXPECT_EQ(kowacht(t, t.root(), {"-rf", "--help", "Fotos"}).out, "");
    // --version as the filter's value just searches, status 0.
    EXPECT_EQ(kowacht(t, t.root(), {"--filter", "--version", "Fotos"}).status, 0);
}

TEST_F(Kowacht, OptionsMayFollowTheFoldersAndTwoDashesEndThem)
{
    const Outcome before = kowacht(t, t.root(), {"-r", "-f", "*.jpg", "Fotos"});
    EXPECT_EQ(kowacht(t, t.root(), {"Fotos", "-r", "--filter=*.jpg"}).out, before.out);
    t.file("-x/a.jpg", "gleich");
    t.file("-x/b.jpg", "gleich");
    // After --, "-x" is a folder, not an option.
    const Outcome dashed = kowacht(t, t.root(), {"--", "-x"});
    EXPECT_EQ(dashed.status, 0);
    EXPECT_EQ(dashed.out, p("-x/a.jpg") + "\n" + p("-x/b.jpg") + "\n");
}

TEST_F(Kowacht, DotDotAfterALinkMeansWhatTheKernelOpens)
{
    KW_LINUX_ONLY("Wine makes no symbolic links");
    t.file("echt/innen/x.txt", "gleich");
    t.file("echt/y.txt", "gleich");
    // verweis points to echt/innen, so verweis/.. is echt on disk.
    t.symlink("verweis", p("echt/innen"));
    // "verweis/.." is "echt", where the link leads up from, not the tree's root
    EXPECT_EQ(kowacht(t, t.root(), {"-r", "verweis/.."}).out, p("echt/innen/x.txt") + "\n" + p("echt/y.txt") + "\n");
    // without a link the text stays as it was typed
    EXPECT_EQ(kowacht(t, t.root(), {"-r", "echt/innen/.."}).out, p("echt/innen/x.txt") + "\n" + p("echt/y.txt") + "\n");
}

TEST_F(Kowacht, WriteErrorsAreReportedAndSayItInTheStatus)
{
    // /dev/full as stdout makes every write fail for lack of space: status 1.
    const Outcome full = kowacht(t, t.root(), {"-r", "Fotos"}, "/dev/full");
    EXPECT_EQ(full.status, 1);
    EXPECT_NE(full.err.find("kowacht: Schreibfehler: kein Platz mehr auf dem Datenträger"), std::string::npos);
}

TEST_F(Kowacht, SomethingUnreadableGivesItsOwnStatus)
{
    KW_LINUX_ONLY("Windows names hold no line breaks");
    // A line break in a name gives status 3, with the name shown as \n.
    t.file("Fotos/zwei\nzeilen.jpg", "bild-eins");
    const Outcome run = kowacht(t, t.root(), {"-r", "Fotos"});
    EXPECT_EQ(run.status, 3);
    // the name is shown escaped: every message stays one line
    EXPECT_NE(run.err.find("kowacht: Der Name '" + p("Fotos/zwei\\nzeilen.jpg") + "' enthält einen Zeilenumbruch"),
        std::string::npos)
        << run.err;
}

TEST_F(Kowacht, KernelFileSystemAsFolderIsReportedNotListed)
{
    KW_LINUX_ONLY("Linux's /proc");
    // Nothing is listed from /proc; the run ends with status 3 and a message.
    const Outcome run = kowacht(t, t.root(), {"-r", "/proc"});
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("kowacht: '/proc' gehört zu einem Dateisystem des Kernels"), std::string::npos) << run.err;
}

TEST_F(Kowacht, FilterMatchesStarsInNamesAndEmptyFilesSurvive)
{
    KW_LINUX_ONLY("Windows names hold no stars");
    // A star in a name is matched like any other character; two empty files still form a block.
    t.file("Sterne/*foto.jpg", "x");
    t.file("Sterne/foto.jpg", "x");
    t.file("Sterne/leer1", "");
    t.file("Sterne/leer2", "");
    EXPECT_EQ(kowacht(t, t.root(), {"-f", "*.jpg", "Sterne"}).out,
        p("Sterne/*foto.jpg") + "\n" + p("Sterne/foto.jpg") + "\n");
    EXPECT_EQ(kowacht(t, t.root(), {"-f", "leer*", "Sterne"}).out, p("Sterne/leer1") + "\n" + p("Sterne/leer2") + "\n");
}

TEST_F(Kowacht, ThreadsGiveTheSameOutput)
{
    // Worked: 40 files in six folders with 1 to 7 bytes of q, e.g. f0 and f7 both one byte long,
    // so there are many blocks to compare across thread counts.
    for (int i = 0; i < 40; ++i)
        t.file("Viele/" + std::to_string(i % 6) + "/f" + std::to_string(i),
            std::string(static_cast<std::size_t>(1 + i % 7), 'q'));
    const Outcome one = kowacht(t, t.root(), {"-r", "--threads", "1", "."});
    EXPECT_EQ(one.status, 0);
    for (const char *threads : {"2", "5"}) {
        const Outcome many = kowacht(t, t.root(), {"-r", "--threads", threads, "."});
        EXPECT_EQ(many.out, one.out) << threads;
        EXPECT_EQ(many.err, one.err) << threads;
    }
    // Zero threads is a usage error.
    EXPECT_EQ(kowacht(t, t.root(), {"--threads", "0", "."}).status, 2);
    for (const char *readAhead : {"--read-ahead=always", "--read-ahead=never"}) {
        const Outcome ahead = kowacht(t, t.root(), {"-r", readAhead, "."});
        EXPECT_EQ(ahead.out, one.out) << readAhead;
        EXPECT_EQ(ahead.err, one.err) << readAhead;
    }
    // An unknown read-ahead value is quoted in the error, status 2.
    const Outcome wrong = kowacht(t, t.root(), {"--read-ahead=immer", "."});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("--read-ahead: „immer“"), std::string::npos) << wrong.err;
}

// Windows has no inodes to ask for: the file's identity as the system gives it.
fs::FileIdentity identityOf(const std::string &path)
{
    // The identity as the platform reports it, compared to tell whether two names are one file.
    return fs::findEntry(fs::portableSeparators(path)).entry.identity();
}

TEST_F(Kowacht, HardlinkMakesOneFileOfEachBlockAndDryRunChangesNothing)
{
    t.file("a/eins", "gleich");
    t.file("b/zwei", "gleich");
    t.file("b/drei", "gleich");
    t.file("c/anders", "anders");
    const fs::FileIdentity before = identityOf(p("b/zwei"));
    // The dry run names b/zwei as to be linked but changes nothing.
    const Outcome dry = kowacht(t, t.root(), {"-r", "--hardlink", "--dry-run", "a", "b", "c"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_NE(dry.err.find("würde hart verknüpfen: " + p("b/zwei")), std::string::npos) << dry.err;
    EXPECT_EQ(identityOf(p("b/zwei")), before);

    // The files under b stay as they are; the one elsewhere becomes the first of them.
    const fs::FileIdentity kept = identityOf(p("b/drei"));
    // --keep-in b leaves b's files as they are, so b/zwei keeps its identity and a/eins becomes a
    // link to b/drei, the first of b's files.
    const Outcome run = kowacht(t, t.root(), {"-r", "--hardlink", "--keep-in", "b", "a", "b", "c"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(identityOf(p("a/eins")), kept);
    EXPECT_EQ(identityOf(p("b/zwei")), before);
    // a holds just one entry: no temporary name is left beside eins.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(onDisk(t.path("a"))), std::filesystem::directory_iterator()),
        1);
    EXPECT_EQ(readFile(t.path("a/eins")), "gleich");
    EXPECT_EQ(readFile(t.path("c/anders")), "anders");

    // Without --keep-in the first file of the block stays: all three paths become one file.
    const Outcome all = kowacht(t, t.root(), {"-r", "--hardlink", "a", "b", "c"});
    EXPECT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(identityOf(p("b/drei")), kept);
    EXPECT_EQ(identityOf(p("b/zwei")), kept);
}

// Names beyond ASCII in every format and through the trash: on Windows the arguments, the
// console's pipes and the recycle bin each convert them on their own.
TEST_F(Kowacht, EveryFormatAndTheTrashKeepNamesBeyondAscii)
{
    t.file("Äpfel/ü.txt", "gleich");
    t.file("Öl/ß.txt", "gleich");
    t.file("Übrig/größe.txt", "gleich");
#ifndef _WIN32 // Wine's recycle bin lies where the test runner puts it
    // Sends the trash under the tree's daten folder, as XDG_DATA_HOME/Trash.
    const ScopedEnvironment dataHome {"XDG_DATA_HOME", t.path("daten")};
#endif
    const std::vector<std::string> folders {p("Äpfel"), p("Öl"), p("Übrig")};
    const std::vector<std::string> paths {p("Äpfel/ü.txt"), p("Öl/ß.txt"), p("Übrig/größe.txt")};
    const auto search = [&](std::vector<std::string> options) {
        options.insert(options.end(), folders.begin(), folders.end());
        return kowacht(t, t.root(), std::move(options));
    };
    // Each path appears once with its ending: a line break, a NUL, or a CSV row in group 1 with
    // size 6, the length of "gleich".
    std::string text, nul, csv = "group,size,path\r\n";
    for (const std::string &path : paths) {
        text += path + "\n";
        nul += path + '\0';
        csv += "1,6," + path + "\r\n";
    }
    EXPECT_EQ(search({}).out, text);
    // With -0 every path ends in NUL and the block ends with one more.
    EXPECT_EQ(search({"-0"}).out, nul + '\0');
    EXPECT_EQ(search({"--format=csv"}).out, csv);
    const std::string json = search({"--format=json"}).out;
    for (std::string path : paths) {
        // JSON escapes the backslashes of Windows separators.
        for (std::size_t at = 0; (at = path.find('\\', at)) != std::string::npos; at += 2)
            path.insert(at, 1, '\\');
        EXPECT_NE(json.find("\"" + path + "\""), std::string::npos) << json;
    }

    // --keep-in Übrig keeps größe.txt; the dry run announces the other two but ü.txt stays.
    const Outcome dry = search({"--trash", "--dry-run", "--keep-in", folders[2]});
    EXPECT_NE(dry.err.find("würde in den Papierkorb verschieben: " + paths[0]), std::string::npos) << dry.err;
    EXPECT_TRUE(std::filesystem::exists(onDisk(t.path("Äpfel/ü.txt"))));
    const Outcome run = search({"--trash", "--keep-in", folders[2]});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("in den Papierkorb: " + paths[1]), std::string::npos) << run.err;
    EXPECT_FALSE(std::filesystem::exists(onDisk(t.path("Äpfel/ü.txt"))));
    EXPECT_FALSE(std::filesystem::exists(onDisk(t.path("Öl/ß.txt"))));
    EXPECT_EQ(readFile(t.path("Übrig/größe.txt")), "gleich");
#ifndef _WIN32
    // The trashed file lies under the data home set above.
    EXPECT_EQ(readFile(t.path("daten/Trash/files/ü.txt")), "gleich");
#endif
}

} // namespace
} // namespace kw::test
