/*
 * Reads kowacht's command line into KowachtOptions and provides its help and version texts. A
 * first pass finds --help or --version before any "--", skipping over option values, so these two
 * win over every other error. Otherwise getopt_long walks the options and passes each value
 * through apply; the first German usage error ends the parse. The remaining arguments become
 * folders, and a chain of checks then rejects options that do not fit together. The getopt globals
 * optind, opterr, optarg and optopt are shared state, so they are reset at the start of each
 * parse.
 */
#include "app/kowacht/options.h"

#include "search/texts.h"

#include <getopt.h>

#include <cctype>
#include <charconv>
#include <chrono>
#include <string_view>

namespace kw::app
{
namespace
{

// Numbering starts at 1000 so these values can never collide with the short option characters that
// getopt_long also returns.
enum LongOnly {
    HelpOption = 1000,
    VersionOption,
    FormatOption,
    MinSizeOption,
    MaxSizeOption,
    NoEmptyOption,
    ExcludeOption,
    OneLinkOption,
    StatsOption,
    TrashOption,
    ReflinkOption,
    HardlinkOption,
    DryRunOption,
    KeepInOption,
    ThreadsOption,
    ReadAheadOption,
    HiddenOption,
    KeepOption,
    FromListOption,
    Files0FromOption,
    FoldersOption,
    NewerThanOption,
    OlderThanOption,
    CacheOption,
    NoCacheWriteOption,
};

// getopt_long parses with this table and longOptionNamed searches it, so both agree on names and
// abbreviations; the all-null entry ends both.
const option kLongOptions[] = {
    {"recursive", no_argument, nullptr, 'r'},
    {"filter", required_argument, nullptr, 'f'},
    {"output", required_argument, nullptr, 'o'},
    {"quiet", no_argument, nullptr, 'q'},
    {"format", required_argument, nullptr, FormatOption},
    {"min-size", required_argument, nullptr, MinSizeOption},
    {"max-size", required_argument, nullptr, MaxSizeOption},
    {"no-empty", no_argument, nullptr, NoEmptyOption},
    {"exclude", required_argument, nullptr, ExcludeOption},
    {"one-link", no_argument, nullptr, OneLinkOption},
    {"hidden", no_argument, nullptr, HiddenOption},
    {"newer-than", required_argument, nullptr, NewerThanOption},
    {"older-than", required_argument, nullptr, OlderThanOption},
    {"stats", no_argument, nullptr, StatsOption},
    {"trash", no_argument, nullptr, TrashOption},
    {"reflink", no_argument, nullptr, ReflinkOption},
    {"hardlink", no_argument, nullptr, HardlinkOption},
    {"dry-run", no_argument, nullptr, DryRunOption},
    {"keep-in", required_argument, nullptr, KeepInOption},
    {"keep", required_argument, nullptr, KeepOption},
    {"from-list", required_argument, nullptr, FromListOption},
    {"files0-from", required_argument, nullptr, Files0FromOption},
    {"folders", no_argument, nullptr, FoldersOption},
    {"cache", optional_argument, nullptr, CacheOption},
    {"no-cache-write", no_argument, nullptr, NoCacheWriteOption},
    {"threads", required_argument, nullptr, ThreadsOption},
    {"read-ahead", required_argument, nullptr, ReadAheadOption},
    {"help", no_argument, nullptr, HelpOption},
    {"version", no_argument, nullptr, VersionOption},
    {nullptr, 0, nullptr, 0},
};

// Wraps a value in German low and high quotation marks for the usage messages.
std::string quoted(const std::string &text)
{
    return "„" + text + "“";
}

// How the user wrote the option getopt stopped at: "--rekursiv" or "-x".
std::string offending(char **argv, int index, int shortOption)
{
    // argv[index - 1] is the argument getopt last looked at, and index 0 means there is none. In a
    // cluster such as "-rx" that argument is the whole cluster, so for short options only the
    // single character is shown.
    std::string text = index > 0 ? argv[index - 1] : "";
    // Long options such as --filter return a short character ('f'), so the "--" check keeps them
    // shown the way the user wrote them.
    if (shortOption > 0 && shortOption < 256 && !text.starts_with("--"))
        return std::string("-") + static_cast<char>(shortOption);
    // "--format=xml" is shown as "--format", without its value.
    const std::size_t equals = text.find('=');
    return equals == std::string::npos ? text : text.substr(0, equals);
}

// An unknown name gives nullopt so that the caller can list the accepted names.
std::optional<OutputFormat> formatNamed(const std::string &name)
{
    if (name == "text")
        return OutputFormat::Text;
    if (name == "null")
        return OutputFormat::Null;
    if (name == "json")
        return OutputFormat::Json;
    if (name == "csv")
        return OutputFormat::Csv;
    return std::nullopt;
}

std::optional<search::ReadAhead> readAheadNamed(const std::string &name)
{
    // "auto" is the case that reads ahead only once the search is waiting on the disk.
    if (name == "auto")
        return search::ReadAhead::WhenWaiting;
    if (name == "always")
        return search::ReadAhead::Always;
    if (name == "never")
        return search::ReadAhead::Never;
    return std::nullopt;
}

// The long option `text` ("--he", "--filter=x") names, as getopt_long would take it: the
// whole name or a beginning of one name only.
const option *longOptionNamed(std::string_view text)
{
    // Callers pass only text that starts with "--". For example, "--fil=x" becomes "fil", which
    // only "filter" begins, so that option is found. "--h" begins "hidden", "hardlink" and "help",
    // so it gives nullptr.
    text.remove_prefix(2);
    text = text.substr(0, text.find('='));
    const option *found = nullptr;
    for (const option *o = kLongOptions; o->name != nullptr; ++o) {
        const std::string_view name(o->name);
        // An exact name wins even when it also begins a longer one: "--keep" is --keep, not an
        // ambiguous start of "keep-in".
        if (name == text)
            return o;
        // Empty text, as in "--=x", begins every name, so it must match none.
        if (!text.empty() && name.starts_with(text)) {
            if (found != nullptr)
                return nullptr; // not unique
            found = o;
        }
    }
    return found;
}

// --help and --version stand for themselves wherever they are, up to a "--", also when
// abbreviated; not where they are the value of an option ("-f --help").
void findHelpOrVersion(int argc, char **argv, KowachtOptions &options)
{
    // Starts at 1 to skip the program name.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            return;
        if (arg.starts_with("--")) {
            const option *named = longOptionNamed(arg);
            if (named != nullptr && named->val == HelpOption) {
                options.help = true;
                return;
            }
            if (named != nullptr && named->val == VersionOption) {
                options.version = true;
                return;
            }
            // A long option that needs a value but has no "=" takes the next argument, so in
            // "--filter --help" "--help" is a filter mask. --cache is optional_argument and only
            // takes a value after "=", so nothing is skipped for it.
            if (named != nullptr && named->has_arg == required_argument && arg.find('=') == std::string_view::npos)
                ++i; // its value follows
        } else if (arg.size() > 1 && arg[0] == '-') {
            // A cluster of short options; -f and -o take the rest, or the next argument.
            const std::size_t valued = arg.find_first_of("fo", 1);
            // Only when f or o is the last character of the cluster is the next argument its
            // value: "-qo" skips the next argument, while in "-fo" "o" is already the mask.
            if (valued != std::string_view::npos && valued + 1 == arg.size())
                ++i;
        }
    }
}

// Takes the value of one option; a usage error text, or empty.
std::string apply(int c, const std::string &value, KowachtOptions &options)
{
    // Each case sets one field. The empty return means accepted; anything else is the message, and
    // the parse stops there.
    switch (c) {
    case 'r':
        options.recursive = true;
        return {};
    case 'f':
        options.filter = value;
        return {};
    case 'o':
        options.output = value;
        return {};
    case 'q':
        options.quiet = true;
        return {};
    // "-0" and --format=null set the same field, so whichever comes later on the command line
    // wins.
    case '0':
        options.format = OutputFormat::Null;
        return {};
    case FormatOption: {
        const auto format = formatNamed(value);
        if (!format)
            return "unbekanntes Ausgabeformat " + quoted(value) + " (text, null, json oder csv)";
        options.format = *format;
        return {};
    }
    case MinSizeOption:
    case MaxSizeOption: {
        // Both size limits share one parse and one message; the ternary below picks which limit
        // gets the value.
        const auto size = shell::parseSize(value);
        if (!size)
            return "keine Größe: " + quoted(value) + " (etwa 100, 4K, 2M, 1GiB; K, M, G, T: Potenzen von 1024)";
        (c == MinSizeOption ? options.search.minSize : options.search.maxSize) = *size;
        return {};
    }
    case NoEmptyOption:
        options.search.emptyFiles = false;
        return {};
    case ExcludeOption:
        options.search.excluded.push_back(value);
        return {};
    case OneLinkOption:
        options.search.oneLink = true;
        return {};
    case HiddenOption:
        options.search.hidden = true;
        return {};
    case NewerThanOption:
    case OlderThanOption: {
        // parseWhen gets the current time in nanoseconds since the epoch as the base for ages such
        // as 30d.
        const auto now
            = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch());
        const auto when = shell::parseWhen(value, now.count());
        if (!when)
            return "kein Zeitpunkt: " + quoted(value) + " (etwa 2024-01-31, 2024-01-31T12:00, 30d, 12h)";
        // For example, a given time T makes T the earliest allowed time, or makes T - 1 the
        // latest, so a file changed exactly at T counts as newer but not as older.
        if (c == NewerThanOption)
            options.search.modified.earliest = *when;
        else
            options.search.modified.latest = *when - 1; // older than: before it
        return {};
    }
    case StatsOption:
        options.stats = true;
        return {};
    case TrashOption:
        options.trash = true;
        return {};
    case ReflinkOption:
        options.reflink = true;
        return {};
    case HardlinkOption:
        options.hardlink = true;
        return {};
    case DryRunOption:
        options.dryRun = true;
        return {};
    case KeepInOption:
        options.keepIn.push_back(value);
        return {};
    case FromListOption:
        // getopt accepts "--from-list=" with an empty value, so the empty name has to be rejected
        // here.
        if (value.empty())
            return "--from-list braucht den Namen einer Liste";
        options.fromList = value;
        return {};
    case FoldersOption:
        options.duplicateFolders = true;
        return {};
    // Without "=" optarg is null and arrives as an empty string, which leaves cacheFile empty.
    case CacheOption:
        options.search.useCache = true;
        options.cacheFile = value;
        return {};
    case NoCacheWriteOption:
        // Turns the cache on as well, so --no-cache-write alone still reads the cache.
        options.search.useCache = true;
        options.cacheWrite = false;
        return {};
    case Files0FromOption:
        if (value.empty())
            return "--files0-from braucht eine Datei oder \"-\"";
        options.files0From = value;
        return {};
    case KeepOption: {
        const auto rule = keepRuleNamed(value);
        if (!rule)
            return "unbekannte Regel für --keep: " + quoted(value) + " (first, oldest, newest, shortest oder longest)";
        options.keep = *rule;
        // This is recorded apart from the rule, so that an explicit --keep=first, the same as the
        // default, still meets the check that --keep needs an action.
        options.keepRuleGiven = true;
        return {};
    }
    case ThreadsOption: {
        unsigned threads = 0;
        // The whole value must be digits: "8x", "" and "-1" fail in from_chars or the end check,
        // and 0 or 1025 fail the range check; "16" gives 16.
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), threads);
        if (error != std::errc {} || end != value.data() + value.size() || threads == 0 || threads > 1024)
            return "keine Anzahl von Threads: " + quoted(value) + " (1 bis 1024)";
        options.threads = threads;
        return {};
    }
    case ReadAheadOption: {
        const auto readAhead = readAheadNamed(value);
        if (!readAhead)
            return "unbekannter Wert für --read-ahead: " + quoted(value) + " (auto, always oder never)";
        options.readAhead = *readAhead;
        return {};
    }
    // Catches any value the table returns that no case handles.
    default:
        return "unbekannte Option";
    }
}

} // namespace

// An exact, case-sensitive lookup: "First" gives nullopt.
std::optional<KeepRule> keepRuleNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, KeepRule> kRules[]
        = {{"first", KeepRule::First}, {"oldest", KeepRule::Oldest}, {"newest", KeepRule::Newest},
            {"shortest", KeepRule::Shortest}, {"longest", KeepRule::Longest}};
    for (const auto &[text, rule] : kRules)
        if (text == name)
            return rule;
    return std::nullopt;
}

ParsedOptions parseKowachtOptions(int argc, char **argv)
{
    ParsedOptions parsed;
    KowachtOptions &options = parsed.options;
    // Runs before getopt so "kowacht --bogus --help" shows the help instead of an error about
    // --bogus.
    findHelpOrVersion(argc, argv, options);
    if (options.help || options.version)
        return parsed;
    optind = 0; // start afresh, also when called more than once
    opterr = 0; // the messages are ours, in German
    for (;;) {
        // The leading ':' makes getopt return ':' for a missing value and '?' for an unknown
        // option, which gives the two separate messages below.
        const int c = ::getopt_long(argc, argv, ":rf:o:q0", kLongOptions, nullptr);
        if (c == -1)
            break;
        if (c == '?') {
            // After an error optind already points past the offending argument, which is why
            // offending looks at index - 1.
            const std::string written = offending(argv, optind, optopt);
            // getopt names the option in optopt when it knows it but it takes no value.
            const bool takesNone = optopt != 0 && written.starts_with("--");
            parsed.error = takesNone ? "die Option " + quoted(written) + " erlaubt keinen Wert"
                                     : "unbekannte Option " + quoted(written);
            return parsed;
        }
        if (c == ':') {
            // BSD's getopt (MinGW's) says so too of "--flag=value" for a flag that takes none.
            const bool valueGiven = optind > 0 && std::string_view(argv[optind - 1]).starts_with("--")
                && std::string_view(argv[optind - 1]).find('=') != std::string_view::npos;
            const std::string written = quoted(offending(argv, optind, optopt));
            parsed.error = valueGiven ? "die Option " + written + " erlaubt keinen Wert"
                                      : "der Option " + written + " fehlt der Wert";
            return parsed;
        }
        // optarg is null for flags and for --cache without a value; both reach apply as an empty
        // string.
        const std::string error = apply(c, optarg != nullptr ? optarg : "", options);
        if (!error.empty()) {
            parsed.error = error;
            return parsed;
        }
    }
    // Non-option arguments are left from optind to the end, including folders that stood between
    // options, so each one becomes a folder in its given order.
    for (int i = optind; i < argc; ++i) {
        // An empty argument would name no folder, so it is refused rather than resolved against
        // the current folder.
        if (argv[i][0] == '\0') {
            parsed.error = "ein leerer Ordnername ist kein Ordner";
            return parsed;
        }
        options.folders.emplace_back(argv[i]);
    }
    // The checks run in order and the first that matches is the only error reported; later
    // conflicts show up once this one is fixed.
    if (!options.fromList.empty() && (!options.folders.empty() || !options.files0From.empty()))
        parsed.error = "mit --from-list wird nicht gesucht: keine Ordner dazu";
    else if (!options.fromList.empty() && !actsOnDuplicates(options))
        parsed.error = "--from-list gehört zu --trash, --reflink oder --hardlink";
    else if (options.folders.empty() && options.fromList.empty() && options.files0From.empty())
        parsed.error = "es wurde kein Ordner angegeben";
    else if (options.duplicateFolders && !options.fromList.empty())
        parsed.error = "mit --from-list wird nicht gesucht: --folders gehört zu einer Suche";
    else if (options.duplicateFolders && (options.reflink || options.hardlink))
        parsed.error = "--folders geht mit --trash, nicht mit --reflink oder --hardlink: ein Ordner wird nicht "
                       "durch eine Verknüpfung ersetzt";
    else if (options.duplicateFolders && options.format == OutputFormat::Csv)
        parsed.error = "--folders gibt es für die Formate text, null und json";
    else if (options.search.minSize.value_or(0)
        > options.search.maxSize.value_or(std::numeric_limits<std::uint64_t>::max()))
        parsed.error = "--min-size ist größer als --max-size";
    else if (options.search.modified.earliest > options.search.modified.latest)
        parsed.error = "--newer-than liegt nicht vor --older-than";
    else if (int {options.trash} + int {options.reflink} + int {options.hardlink} > 1)
        parsed.error = "--trash, --reflink und --hardlink schließen einander aus";
    else if ((options.dryRun || !options.keepIn.empty() || options.keepRuleGiven) && !actsOnDuplicates(options))
        parsed.error = "--dry-run, --keep und --keep-in gehören zu --trash, --reflink oder --hardlink";
    // An empty error means the options are complete and consistent.
    return parsed;
}

// The help text starts with this line, so the short usage and the full help always agree.
std::string kowachtUsageLine()
{
    return "Aufruf: kowacht [OPTION]... [ORDNER|DATEI]...\n";
}

std::string kowachtHelpText()
{
    return kowachtUsageLine()
        + "\n"
          "Sucht in den ORDNERn nach Dateien mit gleichem Inhalt (Byte für Byte verglichen) und gibt\n"
          "sie in Blöcken aus: ein Pfad je Zeile, Blöcke durch eine Leerzeile getrennt. Der erste\n"
          "ORDNER ist der Startordner, die weiteren werden zusätzlich durchsucht. Eine genannte\n"
          "DATEI ist selbst ein Kandidat, welchen Filter es auch gibt. Optionen dürfen zwischen den\n"
          "Ordnern stehen; nach \"--\" ist alles ein Ordner oder eine Datei.\n"
          "\n"
          "  -r, --recursive        untergeordnete Ordner einbeziehen\n"
          "  -f, --filter MASKE     Dateifilter, Muster durch \";\" getrennt, z. B. \"*.jpg;*.gif\"\n"
          "                         (Vorgabe: \"*.*\", alle Dateien)\n"
          "  -o, --output DATEI     die Liste zusätzlich als Textdatei speichern (Zeilenende CR LF)\n"
          "  -q, --quiet            keine Fortschrittsanzeige\n"
          "      --format=FORMAT    text (Vorgabe), null, json oder csv\n"
          "  -0                     wie --format=null: jeder Pfad mit NUL beendet, jeder Block mit\n"
          "                         einem weiteren NUL (für xargs -0)\n"
          "      --min-size GRÖSSE  nur Dateien ab dieser Größe (etwa 100, 4K, 4KiB, 2MiB, 1G;\n"
          "                         K, M, G, T: Potenzen von 1024)\n"
          "      --max-size GRÖSSE  nur Dateien bis zu dieser Größe\n"
          "      --no-empty         leere Dateien auslassen\n"
          "      --exclude MUSTER   Ordner und Dateien dieses Namens auslassen, z. B. node_modules\n"
          "                         oder \"*.tmp\" (wiederholbar; Ordner werden nicht betreten);\n"
          "                         mit \"/\" ein Pfad unter dem Ordner, z. B. a/cache, \"*/build\"\n"
          "      --one-link         von harten Links nur einen Pfad je Datei ausgeben\n"
          "      --hidden           auch versteckte Dateien und Ordner durchsuchen (Namen mit \".\")\n"
          "      --newer-than=WANN  nur Dateien, die seit WANN geändert wurden: ein Tag (2024-01-31),\n"
          "                         eine Minute (2024-01-31T12:00, Ortszeit) oder ein Alter (30d, 12h)\n"
          "      --older-than=WANN  nur Dateien, die zuletzt vor WANN geändert wurden\n"
          "      --stats            am Ende zusammenfassen, wie viel Platz die Duplikate belegen\n"
          "      --threads N        so viele Threads (Vorgabe: einer je Prozessorkern)\n"
          "      --read-ahead=WANN  die ersten Blöcke in der Reihenfolge der Platte vorauslesen:\n"
          "                         auto (Vorgabe: sobald auf die Platte gewartet wird), always\n"
          "                         oder never\n"
          "      --trash            in jedem Block eine Datei behalten, die übrigen in den\n"
          "                         Papierkorb verschieben (wiederherstellbar)\n"
          "      --reflink          in jedem Block eine Datei behalten und die übrigen ihre Blöcke\n"
          "                         mit ihr teilen lassen: jeder Pfad bleibt eine Datei für sich,\n"
          "                         der Platz wird frei (Btrfs, XFS mit reflink; der Kernel\n"
          "                         vergleicht vorher jedes Byte)\n"
          "      --hardlink         in jedem Block eine Datei behalten und die übrigen durch harte\n"
          "                         Links auf sie ersetzen: die Pfade werden eine Datei (eine\n"
          "                         Änderung zeigt sich in allen), Besitzer, Rechte und Zeiten\n"
          "                         sind die der behaltenen\n"
          "      --keep=REGEL       mit --trash, --reflink oder --hardlink: welche Datei eines Blocks\n"
          "                         bleibt: first (die erste, Vorgabe), oldest, newest (nach der\n"
          "                         Änderungszeit), shortest, longest (nach der Länge des Pfads)\n"
          "      --keep-in ORDNER   mit --trash, --reflink oder --hardlink: die Dateien unter\n"
          "                         ORDNER behalten (wiederholbar; geht --keep vor)\n"
          "      --folders          zuerst Gruppen gleicher Ordner (gleiche Namen, jede Datei Byte für\n"
          "                         Byte gleich, ganzer Baum; Zeilen enden auf \"/\"), danach die\n"
          "                         Dateien außerhalb dieser Ordner; schließt -r ein (Formate\n"
          "                         text, null, json); mit --trash geht ein Ordner ganz in den\n"
          "                         Papierkorb, nachdem sein ganzer Baum (auch versteckte und nicht\n"
          "                         gesuchte Dateien) noch einmal mit dem bleibenden verglichen ist\n"
          "      --cache[=DATEI]    was frühere Suchen Byte für Byte verglichen, wieder nutzen und\n"
          "                         das Neue dazu aufheben (in DATEI, sonst in\n"
          "                         $XDG_CACHE_HOME/kopienwacht/ergebnisse): eine Datei gilt als\n"
          "                         unverändert, solange Gerät, Dateinummer, Größe, Änderungs- und\n"
          "                         Statuszeit gleich sind; Löschen und Verknüpfen vergleichen\n"
          "                         trotzdem vorher Byte für Byte\n"
          "      --no-cache-write   den Zwischenspeicher nur lesen (schließt --cache ein)\n"
          "      --files0-from=F    weitere Ordner und Dateien aus F lesen, jeder Name mit NUL\n"
          "                         beendet (\"-\": die Standardeingabe), etwa von find -print0\n"
          "      --from-list=LISTE  mit --trash, --reflink oder --hardlink: nicht suchen, sondern die\n"
          "                         Blöcke einer gespeicherten (und durchgesehenen) Liste nehmen;\n"
          "                         jede Datei wird vorher Byte für Byte mit der bleibenden verglichen\n"
          "      --dry-run          mit --trash, --reflink oder --hardlink: nur zeigen, was\n"
          "                         geschähe\n"
          "      --help             diese Hilfe anzeigen\n"
          "      --version          die Version anzeigen\n"
          "\n"
          "Versteckte Dateien und Ordner (der Name beginnt mit \".\"; außer mit --hidden),\n"
          "symbolische Links und Gerätedateien werden übergangen. Meldungen und das Ergebnis\n"
          "der Suche stehen in der Standardfehlerausgabe, die Liste allein in der\n"
          "Standardausgabe.\n"
          "\n"
          "Rückgabewert:\n"
          "  0  die Suche ist vollständig, alles konnte gelesen werden\n"
          "  1  die Ergebnisse konnten nicht geschrieben werden\n"
          "  2  Aufruffehler\n"
          "  3  die Suche ist vollständig, aber manche Dateien oder Ordner konnten nicht gelesen\n"
          "     werden (der Liste fehlen womöglich Dateien)\n"
          "  4  mit --trash, --reflink oder --hardlink: nicht alles Vorgesehene wurde verschoben\n"
          "     oder ersetzt\n"
          "  5  die Suche brach ab (etwa aus Mangel an Arbeitsspeicher); die Liste ist\n"
          "     unvollständig\n";
}

// Takes kVersionText after its first space. If it has no space, find gives npos and npos + 1 wraps
// to 0, so the whole text is used.
std::string kowachtVersionText()
{
    return "kowacht (Kopienwacht) " + std::string(search::kVersionText.substr(search::kVersionText.find(' ') + 1))
        + "\n"
          "Copyright (C) 2026 Ostwerk\n"
          "Lizenz GPLv3+: GNU GPL Version 3 oder neuer <https://gnu.org/licenses/gpl.html>.\n"
          "Dies ist freie Software: Sie dürfen sie verändern und weitergeben.\n"
          "Es gibt KEINE GARANTIE, soweit das Gesetz es zulässt.\n";
}

} // namespace kw::app
