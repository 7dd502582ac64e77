/*
 * Builds the German texts a search shows: phase captions, progress counts, skip and failure
 * messages, the result caption, sizes and the cache notices. Error codes are turned into words in
 * three steps: the program's own failure category by its own table, system codes by the generic
 * meaning they map to, and anything else by the system's message with its number. The skip,
 * failure and cache texts all build on reasonText, and ProgressStatus::text picks among the count
 * texts by its kind. Numbers go through decimal, which writes plain digits with no grouping.
 */
#include "search/texts.h"

#include "fs/failure.h"
#include "fs/path_text.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace kw::search
{

std::string decimal(unsigned long long value)
{
    // 24 characters hold the 20 digits of the largest unsigned long long, so to_chars always has
    // room and its end pointer marks the digits written.
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string phaseCaption(Phase phase)
{
    switch (phase) {
    case Phase::FolderSearch:
        return "Suche Ordner";
    case Phase::FileSearch:
        return "Suche Dateien";
    case Phase::Comparison:
        return "Dateien Vergleichen";
    }
    // A value outside the three phases gets an empty caption rather than falling off the function.
    return {};
}

std::string foldersFoundText(std::size_t count)
{
    return decimal(count) + " Ordner gefunden";
}

std::string filesFoundText(std::size_t count)
{
    return decimal(count) + " Dateien gefunden";
}

std::string sortingText(int percent)
{
    // The percent is an int, so std::to_string is used here instead of decimal.
    return "Dateien sortieren (" + std::to_string(percent) + "%)...";
}

std::string comparingText(std::size_t position, std::size_t count)
{
    return decimal(position) + " von " + decimal(count) + " Dateien";
}

std::string accessDeniedText(std::string_view path)
{
    return "Zugriff auf '" + std::string(path) + "' wurde verweigert!";
}

namespace
{

std::string systemReason(std::errc error)
{
    // An empty text means no words of our own for this code; reasonText then falls back to the
    // system's message.
    switch (error) {
    case std::errc::no_such_file_or_directory:
        return "nicht mehr vorhanden";
    case std::errc::filename_too_long:
        return "der Pfad ist zu lang";
    case std::errc::too_many_symbolic_link_levels:
        return "der Pfad führt über einen symbolischen Link";
    case std::errc::not_a_directory:
        return "ein Teil des Pfades ist kein Ordner";
    case std::errc::is_a_directory:
        return "ist ein Ordner";
    case std::errc::io_error:
        return "Ein-/Ausgabefehler beim Lesen";
    case std::errc::no_space_on_device:
        return "kein Platz mehr auf dem Datenträger";
    case std::errc::read_only_file_system:
        return "der Datenträger ist schreibgeschützt";
    case std::errc::cross_device_link:
        return "liegt auf einem anderen Datenträger als der Papierkorb";
    case std::errc::device_or_resource_busy:
        return "wird gerade benutzt";
    case std::errc::too_many_files_open:
    case std::errc::too_many_files_open_in_system:
        return "zu viele offene Dateien";
    case std::errc::not_enough_memory:
        return "nicht genug Arbeitsspeicher";
    case std::errc::resource_unavailable_try_again:
        return "das System gibt keine weiteren Threads oder Prozesse her";
    case std::errc::state_not_recoverable:
        return "ein interner Fehler";
    case std::errc::file_exists:
        return "existiert bereits";
    case std::errc::directory_not_empty:
        return "ist nicht leer";
    case std::errc::permission_denied:
    case std::errc::operation_not_permitted:
        return "keine Berechtigung";
    default:
        return {};
    }
}

std::string failureReason(fs::Failure failure)
{
    // A Failure value not listed here falls through to an empty text after the switch.
    switch (failure) {
    case fs::Failure::LineBreakInName:
        return "der Name enthält einen Zeilenumbruch";
    case fs::Failure::EndOfTextInName:
        return "der Name enthält das Zeichen 0x1A, an dem eine gespeicherte Liste endet";
    case fs::Failure::KernelFileSystem:
        return "ein Dateisystem des Kernels, keine Dateien";
    case fs::Failure::ChangedDuringSearch:
        return "wurde während der Suche verändert";
    case fs::Failure::NotARegularFile:
        return "ist keine gewöhnliche Datei mehr";
    case fs::Failure::NotTheSearchedFile:
        return "ist nicht mehr die Datei, die verglichen wurde (verändert, ersetzt oder verschoben)";
    case fs::Failure::TopFolderChanged:
        return "der durchsuchte Ordner ist nicht mehr derselbe";
    case fs::Failure::NoKeptCopy:
        return "keine unveränderte Kopie bliebe übrig";
    case fs::Failure::KeptCopyDiffers:
        return "die verbleibende Kopie ist nicht mehr gleich";
    case fs::Failure::SameEntryAsKeptCopy:
        return "die verbleibende Kopie ist dieselbe Datei unter anderem Pfad";
    case fs::Failure::NoUsableTrash:
        return "auf diesem Datenträger gibt es keinen nutzbaren Papierkorb";
    case fs::Failure::UnsafeTrash:
        return "der Papierkorb gehört nicht Ihnen, oder andere dürfen darin schreiben";
    case fs::Failure::ShortWrite:
        return "der Eintrag im Papierkorb konnte nicht ganz geschrieben werden";
    case fs::Failure::SameFileUnderOtherName:
        return "die verbleibende Kopie ist dieselbe Datei unter anderem Namen";
    case fs::Failure::StrandedInTrash:
        return "sie konnte nicht aus dem Papierkorb zurückgelegt werden";
    case fs::Failure::CannotShareBlocks:
        return "dieses Dateisystem kann keine Blöcke teilen";
    case fs::Failure::ContentsDiffer:
        return "der Inhalt ist nicht mehr gleich; nichts wurde geändert";
    case fs::Failure::OtherVolume:
        return "die Dateien liegen auf verschiedenen Datenträgern";
    case fs::Failure::CannotExchangeNames:
        return "dieses Dateisystem kann zwei Namen nicht in einem Schritt tauschen; ohne das wäre eine harte "
               "Verknüpfung nicht sicher";
    case fs::Failure::OtherOwner:
        return "gehört einem anderen Benutzer";
    case fs::Failure::OtherGroup:
        return "gehört einer anderen Gruppe";
    case fs::Failure::OtherPermissions:
        return "hat andere Rechte";
    case fs::Failure::OtherAttributes:
        return "hat andere erweiterte Attribute";
    case fs::Failure::BeingWritten:
        return "wird gerade von einem anderen Programm geschrieben";
    case fs::Failure::Cancelled:
        return "abgebrochen; die Datei blieb, wie sie war";
    case fs::Failure::KeptCopyGone:
        return "die verbleibende Kopie ist nicht mehr da";
    case fs::Failure::BlockDevice:
        return "ist ein Datenträger, keine Datei";
    case fs::Failure::SearchedFolder:
        return "ist ein durchsuchter Ordner";
    case fs::Failure::NotAFolder:
        return "ist kein Ordner mehr";
    case fs::Failure::HoldsOtherEntries:
        return "enthält Verknüpfungen, Gerätedateien oder einen anderen Datenträger, die ungeprüft mitgingen";
    case fs::Failure::DamagedFile:
        return "unvollständig oder beschädigt";
    case fs::Failure::OtherVersion:
        return "von einer anderen Version geschrieben";
    case fs::Failure::NotPrivate:
        return "gehört einem anderen Benutzer, oder andere dürfen sie lesen";
    }
    return {};
}

} // namespace

std::string reasonText(std::error_code reason)
{
    // The program's own codes are looked up by value, cast back to the Failure enum.
    if (reason.category() == fs::failureCategory())
        return failureReason(static_cast<fs::Failure>(reason.value()));
    // The system's own codes by what they mean (the Windows layer gives its codes that have a
    // meaning here as generic ones, and others in the system's own category).
    const std::error_condition meaning = reason.default_error_condition();
    // Only generic meanings are looked up. For example, a code whose default condition is generic
    // no_such_file_or_directory reads "nicht mehr vorhanden", while a generic code without an
    // entry goes on to the system's message.
    if (meaning.category() == std::generic_category()) {
        std::string text = systemReason(static_cast<std::errc>(meaning.value()));
        if (!text.empty())
            return text;
    }
    // The system's own words, in whatever language it speaks.
    return reason.message() + " (Fehler " + decimal(static_cast<unsigned long long>(reason.value())) + ")";
}

std::string skippedText(std::string_view path, std::error_code reason)
{
    // Access problems are tested first, so a denied path always gets the short access text,
    // whatever else applies.
    if (reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted)
        return accessDeniedText(path);
    const std::string quoted = "'" + std::string(path) + "'";
    if (reason == fs::Failure::LineBreakInName)
        return "Der Name " + quoted + " enthält einen Zeilenumbruch und wurde übersprungen.";
    if (reason == fs::Failure::EndOfTextInName)
        return "Der Name " + quoted
            + " enthält das Zeichen 0x1A, an dem eine gespeicherte Liste endet, und wurde"
              " übersprungen.";
    if (reason == fs::Failure::KernelFileSystem)
        return quoted + " gehört zu einem Dateisystem des Kernels und wird nicht durchsucht.";
    // These two cases build their sentence from reasonText, adding that the file is matched with
    // no other file.
    if (reason == fs::Failure::ChangedDuringSearch || reason == fs::Failure::NotARegularFile)
        return quoted + " " + reasonText(reason) + " und wird mit keiner anderen Datei gleichgesetzt.";
    // Every other reason gets the general sentence, with reasonText's words after the colon.
    return "Auf " + quoted + " kann nicht zugegriffen werden: " + reasonText(reason) + ".";
}

std::string commandLineSkippedText(std::string_view path, std::error_code reason)
{
    // On the command line, a denied path keeps reasonText's words after the path; every other
    // reason reuses skippedText's sentence behind the program prefix.
    if (reason == std::errc::permission_denied || reason == std::errc::operation_not_permitted)
        return "kowacht: kein Zugriff auf '" + std::string(path) + "': " + reasonText(reason);
    return "kowacht: " + skippedText(path, reason);
}

// The error part appears only when there are access errors. For example, "12", "340" and 2 give
// "Suchergebnis (12 aus 340 Dateien) / 2 Fehler!", and with 0 errors the caption ends after
// "Dateien)".
std::string resultCaption(std::string_view foundCount, std::string_view fileCountText, std::size_t accessErrors)
{
    std::string caption = "Suchergebnis (";
    caption.append(foundCount).append(" aus ").append(fileCountText).append(" Dateien)");
    if (accessErrors > 0)
        caption.append(" / ").append(decimal(accessErrors)).append(" Fehler!");
    return caption;
}

std::string ProgressStatus::text() const
{
    // For Sorting, value is the percent, narrowed to int; for Comparing, value is the position and
    // total the file count.
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::Folders:
        return foldersFoundText(value);
    case Kind::Files:
        return filesFoundText(value);
    case Kind::Sorting:
        return sortingText(static_cast<int>(value));
    case Kind::Comparing:
        return comparingText(value, total);
    }
    return {};
}

// The three numbers are joined by "-"; for example 12, 3 and 0 give "Code: 12-3-0". Each "\r"
// starts a new line, and kAuthorMail ends the text.
std::string unexpectedErrorText(std::size_t line, std::size_t outer, std::size_t inner)
{
    std::string text = "Unerwarteter Fehler [344] - Code: ";
    text.append(decimal(line)).append("-").append(decimal(outer)).append("-").append(decimal(inner));
    text.append("\r\rBitte Teilen sie die Fehlernummer+Fehlercode dem Autor mit!\r\r");
    text.append(kAuthorMail);
    return text;
}

std::string sizeText(std::uint64_t bytes)
{
    static constexpr const char *units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    // Below 1024 the count is shown as it is, with the singular for exactly 1.
    if (bytes < 1024)
        return decimal(bytes) + (bytes == 1 ? " Byte" : " Bytes");
    double value = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The loop divides until the value is below 1024 or the last unit is reached. An unsigned
    // 64-bit count is below 16 EiB, so the last unit never shows more than four digits. For
    // example, 5 * 1024^3 bytes is 5242880 KiB, then 5120 MiB, then 5 GiB.
    while (value >= 1024 && unit + 1 < std::size(units)) {
        value /= 1024;
        ++unit;
    }
    // Adding 0.5 before truncating rounds to the nearest tenth. For example, 1536 bytes is 1.5
    // KiB, tenths 15, shown as "1,5 KiB" with a decimal comma.
    const auto tenths = static_cast<unsigned long long>(value * 10 + 0.5);
    return decimal(tenths / 10) + "," + decimal(tenths % 10) + " " + units[unit];
}

std::string searchFailureReason(const SearchFailure &failure)
{
    // The failure's detail, where there is one, follows the reason words in parentheses.
    std::string text = reasonText(failure.reason);
    if (!failure.detail.empty())
        text.append(" (").append(failure.detail).append(")");
    return text;
}

std::string searchFailedText(const SearchFailure &failure)
{
    // "\r" puts the note about the partial list on its own line.
    return "Die Suche brach ab: " + searchFailureReason(failure)
        + ".\rDie Liste enthält nur, was bis dahin verglichen wurde.";
}

std::string runFailedText(const SearchFailure &failure)
{
    return "Der Lauf brach ab: " + searchFailureReason(failure)
        + ".\rWas bis dahin getan war, bleibt getan und steht im Protokoll; die übrigen Dateien blieben, wie sie "
          "waren.";
}

std::string searchedFoldersText(const std::vector<std::string> &tops)
{
    // Folders are kept in the order they first appear, and repeats are dropped after bringing them
    // to one form.
    std::vector<std::string> named;
    for (const std::string &top : tops) {
        // "/a/" and "/a" are one folder.
        const std::string folder = fs::nativeSeparators(fs::folderForm(top));
        if (std::find(named.begin(), named.end(), folder) == named.end())
            named.push_back(folder);
    }
    // A search over fewer than two distinct folders needs no such line, so the text is empty.
    if (named.size() < 2)
        return {};
    constexpr std::size_t kShown = 3;
    std::string text = "Durchsucht: " + decimal(named.size()) + " Ordner — ";
    // At most kShown folders are named, and the rest are counted. For example, four folders a, b,
    // c and d give "Durchsucht: 4 Ordner — a, b, c und 1 weitere".
    for (std::size_t i = 0; i < named.size() && i < kShown; ++i)
        text += (i == 0 ? "" : ", ") + named[i];
    if (named.size() > kShown)
        text += " und " + decimal(named.size() - kShown) + " weitere";
    return text;
}

std::string cacheSetAsideText(std::string_view path, std::error_code reason)
{
    // The set-aside and unusable notices both say this search compares everything; only the
    // set-aside one says a new cache is begun.
    return "Der Zwischenspeicher '" + std::string(path) + "' wurde beiseitegelegt (" + reasonText(reason)
        + ") und wird neu angelegt; diese Suche vergleicht alles.";
}

std::string cacheUnusableText(std::string_view path, std::error_code reason)
{
    return "Der Zwischenspeicher '" + std::string(path) + "' ist nicht zu gebrauchen (" + reasonText(reason)
        + "); diese Suche vergleicht alles.";
}

std::string cacheNotSavedText(std::string_view path, std::error_code reason)
{
    // A failed save reports only the path and reasonText's words.
    return "Der Zwischenspeicher '" + std::string(path) + "' wurde nicht geschrieben: " + reasonText(reason) + ".";
}

} // namespace kw::search
