// The command line of kowacht.
#pragma once

#include "search/options.h"
#include "shell/search_options.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kw::app
{

enum class OutputFormat {
    Text, // one path a line, blocks separated by one empty line
    Null, // every path ended by NUL, every block by one more
    Json, // one document: the search and its groups
    Csv, // RFC 4180: group number, size, path
};

// Which copy of a block stays when the others go (--keep): the first in the list, the
// oldest or newest by modification time, the one with the shortest or longest path.
enum class KeepRule { First, Oldest, Newest, Shortest, Longest };
std::optional<KeepRule> keepRuleNamed(std::string_view name);

struct KowachtOptions {
    bool recursive = false;
    bool quiet = false;
    bool stats = false;
    bool help = false;
    bool version = false;
    std::string filter = "*.*";
    std::string output; // empty: no list file
    OutputFormat format = OutputFormat::Text;
    shell::SearchOptions search; // sizes, empty files, names left out, one path a file: as the desktop's
    bool trash = false;
    bool reflink = false; // replace the duplicates by shared blocks
    bool hardlink = false; // replace the duplicates by hard links
    bool dryRun = false;
    std::vector<std::string> keepIn;
    KeepRule keep = KeepRule::First;
    bool keepRuleGiven = false;
    unsigned threads = 0; // 0: one per core
    search::ReadAhead readAhead = search::ReadAhead::WhenWaiting;
    bool duplicateFolders = false; // --folders: equal folder trees first, then the files outside them
    std::string fromList; // act on the blocks of this list instead of searching
    std::string cacheFile; // --cache=FILE; empty: the default place (with search.useCache)
    bool cacheWrite = true; // false: --no-cache-write
    std::string files0From; // more operands, ended by NUL, from this file ("-": standard input)
    std::vector<std::string> folders; // as given
};

// Whether an action on the duplicates was asked for: --trash, --reflink or --hardlink.
inline bool actsOnDuplicates(const KowachtOptions &options)
{
    return options.trash || options.reflink || options.hardlink;
}

struct ParsedOptions {
    KowachtOptions options;
    std::string error; // not empty: a usage error, in German
};

// GNU conventions: options anywhere among the folders, "--" ends them, --help and
// --version win wherever they stand.
ParsedOptions parseKowachtOptions(int argc, char **argv);

std::string kowachtUsageLine();
std::string kowachtHelpText();
// As GNU tools say it: program, package and version, copyright, licence.
std::string kowachtVersionText();

} // namespace kw::app
