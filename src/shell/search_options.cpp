/*
 * Turns the desktop's search options into stored text values and back, into the engine's filters
 * and into a one-line summary, and parses sizes and times that users type. readSearchOptions and
 * writeSearchOptions mirror each other over one SettingsStore: sizes are plain decimals and
 * switches are "True"/"False", and anything unreadable falls back to the struct's defaults.
 * parseSize is the shared size reader. sizeFromText builds its input from digits and a unit index,
 * and sizeInUnit goes the other way, so a size shown in its unit reads back to the same byte
 * count.
 */
#include "shell/search_options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <limits>

namespace kw::shell
{
namespace
{

// Accepts only a whole text of decimal digits that fits in 64 bits; a sign, a space, trailing text
// or an overflowing number give nothing, which readSearchOptions then keeps as no bound rather
// than zero.
std::optional<std::uint64_t> decimalSize(const std::string &text)
{
    std::uint64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc {} || stop != end)
        return std::nullopt;
    return value;
}

// Compares after ASCII upper-casing, so "true", "True" and "TRUE" all read as true; any other
// text, like absence, gives nothing, so the caller's value_or default applies.
std::optional<bool> truth(const std::optional<std::string> &text)
{
    if (!text)
        return std::nullopt;
    std::string upper = *text;
    for (char &c : upper)
        c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c;
    if (upper == "TRUE")
        return true;
    if (upper == "FALSE")
        return false;
    return std::nullopt;
}

// "1 KiB", "1500 Bytes": the size as the user entered it, in its unit.
std::string exactSize(std::uint64_t bytes)
{
    static constexpr const char *units[] = {"Bytes", "KiB", "MiB", "GiB"};
    const SizeInUnit shown = sizeInUnit(bytes);
    // Only whole units are used: 2048 gives "2 KiB", 1536 stays "1536 Bytes", and a single byte
    // reads "1 Byte".
    return shown.digits + " " + (shown.unit == 0 && bytes == 1 ? "Byte" : units[shown.unit]);
}

} // namespace

SearchOptions readSearchOptions(const SettingsStore &store)
{
    SearchOptions options;
    if (const auto text = storedValue(store, "MinGroesse"))
        options.minSize = decimalSize(*text);
    if (const auto text = storedValue(store, "MaxGroesse"))
        options.maxSize = decimalSize(*text);
    // The fallbacks equal SearchOptions' own defaults, so an unreadable value leaves the option as
    // if nothing were stored.
    options.emptyFiles = truth(storedValue(store, "LeereDateien")).value_or(true);
    options.oneLink = truth(storedValue(store, "EinLinkJeDatei")).value_or(false);
    options.hidden = truth(storedValue(store, "Versteckt")).value_or(false);
    options.useCache = truth(storedValue(store, "Zwischenspeicher")).value_or(false);
    if (const auto text = storedValue(store, "Ausschluss")) {
        std::size_t start = 0;
        // Splits on ';' and drops empty pieces, so "a;;b;" gives "a" and "b". Once no ';' remains,
        // end becomes the text's size, the last piece is taken, and start moves past the end,
        // which stops the loop.
        while (start <= text->size()) {
            const std::size_t end = std::min(text->find(';', start), text->size());
            if (end > start)
                options.excluded.push_back(text->substr(start, end - start));
            start = end + 1;
        }
    }
    return options;
}

void writeSearchOptions(SettingsStore &store, const SearchOptions &options)
{
    // An absent bound is written as an empty string, which storedValue reads back as absent.
    store.write("MinGroesse", options.minSize ? std::to_string(*options.minSize) : std::string());
    store.write("MaxGroesse", options.maxSize ? std::to_string(*options.maxSize) : std::string());
    store.write("LeereDateien", options.emptyFiles ? "True" : "False");
    store.write("EinLinkJeDatei", options.oneLink ? "True" : "False");
    store.write("Versteckt", options.hidden ? "True" : "False");
    store.write("Zwischenspeicher", options.useCache ? "True" : "False");
    // The patterns are joined with ';' as the reader splits them; modified is never written, so
    // time limits do not reach the store.
    std::string joined;
    for (const std::string &pattern : options.excluded)
        joined += (joined.empty() ? "" : ";") + pattern;
    store.write("Ausschluss", joined);
}

search::SearchFilters filtersOf(const SearchOptions &options)
{
    search::SearchFilters filters;
    filters.sizes.minimum = options.minSize.value_or(0);
    // Without empty files the lower bound is raised to at least 1 byte, which drops 0-byte files;
    // a larger minSize already excludes them and stays as it is.
    if (!options.emptyFiles)
        filters.sizes.minimum = std::max<std::uint64_t>(filters.sizes.minimum, 1);
    // No maximum becomes the largest 64-bit value, so no size is cut off; useCache has no
    // counterpart among the filters.
    filters.sizes.maximum = options.maxSize.value_or(std::numeric_limits<std::uint64_t>::max());
    filters.excluded = options.excluded;
    filters.oneLink = options.oneLink;
    filters.hidden = options.hidden;
    filters.modified = options.modified;
    return filters;
}

std::string optionsSummary(const SearchOptions &options)
{
    // Parts come in a fixed order, and all excluded patterns form one "ohne" part: a 1024-byte
    // minimum and node_modules give "Optionen: ab 1 KiB, ohne node_modules".
    std::vector<std::string> parts;
    if (options.minSize)
        parts.push_back("ab " + exactSize(*options.minSize));
    if (options.maxSize)
        parts.push_back("bis " + exactSize(*options.maxSize));
    if (!options.emptyFiles)
        parts.push_back("ohne leere Dateien");
    if (options.oneLink)
        parts.push_back("ein Pfad je Datei");
    if (options.hidden)
        parts.push_back("mit versteckten Dateien");
    if (options.useCache)
        parts.push_back("mit früheren Ergebnissen");
    std::string names;
    for (const std::string &pattern : options.excluded)
        names += (names.empty() ? "" : ", ") + pattern;
    if (!names.empty())
        parts.push_back("ohne " + names);
    if (parts.empty())
        return {};
    std::string text = "Optionen: ";
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : ", ") + parts[i];
    return text;
}

std::optional<std::uint64_t> parseSize(std::string_view text)
{
    std::uint64_t value = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc {})
        return std::nullopt;
    // from_chars stops at the first non-digit, and whatever follows is the unit: "3 MiB" gives
    // value 3 and the unit text " MiB".
    std::string unit(stop, end);
    // Only one space is dropped; with a second one, the unit starts with a space and fails the
    // prefix lookup.
    if (unit.starts_with(' '))
        unit.erase(0, 1);
    for (char &c : unit)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    static constexpr std::string_view kPrefixes = "KMGT";
    unsigned shift = 0;
    // A prefix letter alone, or followed by "IB" after upper-casing, is accepted, so "KB" fails.
    // The letter's place in "KMGT" sets the shift to K 10, M 20, G 30 or T 40, so "3 MiB" is 3 <<
    // 20 = 3145728.
    if (!unit.empty() && unit != "B") {
        const std::size_t prefix = kPrefixes.find(unit.front());
        if (prefix == std::string_view::npos || (unit.size() != 1 && unit.substr(1) != "IB"))
            return std::nullopt;
        shift = 10 * static_cast<unsigned>(prefix + 1);
    } else if (stop != end && unit.empty()) {
        return std::nullopt; // a space and nothing after it
    }
    // Rejects values whose shift would push bits past 64; with T (shift 40), anything above
    // 16777215 fails.
    if (shift > 0 && value > (std::numeric_limits<std::uint64_t>::max() >> shift))
        return std::nullopt;
    return value << shift;
}

std::optional<std::int64_t> parseWhen(std::string_view text, std::int64_t now)
{
    constexpr std::int64_t kSecond = 1'000'000'000;
    std::int64_t number = 0;
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (text.empty() || error != std::errc {} || number < 0)
        return std::nullopt;
    // Exactly one character after the digits marks an age; a date such as "2024-01-31" stops at
    // its first '-' with more text behind it and goes on to the date branch.
    if (stop + 1 == end) { // an age
        static constexpr std::pair<char, std::int64_t> kUnits[]
            = {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}, {'w', 7 * 86400}};
        for (const auto &[letter, seconds] : kUnits)
            if (*stop == letter && number <= std::numeric_limits<std::int64_t>::max() / (seconds * kSecond))
                return now - number * seconds * kSecond;
        return std::nullopt;
    }
    // A day or a minute: the digits read one field after the other, as the text must hold them.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // Reads exactly length characters at position at as an int; a text too short, or a field that
    // is not wholly consumed as a number, fails.
    const auto field = [&](std::size_t at, std::size_t length, int &value) {
        if (text.size() < at + length)
            return false;
        const char *first = text.data() + at;
        const auto [last, failed] = std::from_chars(first, first + length, value);
        return failed == std::errc {} && last == first + length;
    };
    // Positions are fixed: YYYY-MM-DD, and for a minute also 'T' at 10 and HH:MM at 11 to 15, with
    // length exactly 16. A day leaves hour and minute at 0, its start.
    const bool date = text.size() >= 10 && text[4] == '-' && text[7] == '-' && field(0, 4, year) && field(5, 2, month)
        && field(8, 2, day);
    const bool dayOnly = date && text.size() == 10;
    const bool minuteToo
        = date && text.size() == 16 && text[10] == 'T' && text[13] == ':' && field(11, 2, hour) && field(14, 2, minute);
    if (!(dayOnly || minuteToo) || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59)
        return std::nullopt;
    std::tm local = {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1; // whatever the day's local time was
    // mktime reads the fields as local time and rolls an impossible day into the next month, which
    // changes tm_mday; on failure it returns -1.
    const std::time_t seconds = std::mktime(&local);
    if (seconds == static_cast<std::time_t>(-1) || local.tm_mday != day) // 2024-02-31 is no day
        return std::nullopt;
    return static_cast<std::int64_t>(seconds) * kSecond;
}

std::optional<std::uint64_t> sizeFromText(const std::string &digits, int unit)
{
    static constexpr const char *kUnits[] = {"B", "KiB", "MiB", "GiB"};
    // decimalSize first rejects anything but bare digits, so no unit can be smuggled in through
    // digits. parseSize then applies the shift and its overflow check: ("5", 2) becomes "5MiB",
    // 5242880 bytes.
    if (unit < 0 || unit > 3 || !decimalSize(digits))
        return std::nullopt;
    return parseSize(digits + kUnits[unit]);
}

SizeInUnit sizeInUnit(std::uint64_t bytes)
{
    int unit = 0;
    // Divides by 1024 while the result stays whole, at most three times: 3221225472 gives 3 in
    // GiB, and 1536 stays in bytes. The bytes != 0 test keeps 0 as "0" bytes instead of moving it
    // up to GiB.
    while (unit < 3 && bytes != 0 && bytes % 1024 == 0) {
        bytes /= 1024;
        ++unit;
    }
    return {std::to_string(bytes), unit};
}

} // namespace kw::shell
