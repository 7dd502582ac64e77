/*
 * Builds the formatted documents of the result window through DocumentBuilder. The builder keeps
 * its attributes until they are set again, so the helpers set them in a fixed order and each
 * leaves the next in a known state.
 */
#include "results/formatted_document.h"

#include "fs/path_text.h"
#include "search/texts.h"

namespace kw::results
{

std::string_view listHeading(search::ListKind kind)
{
    return kind == search::ListKind::DuplicateList ? "Doppelte Dateien" : "Dateiliste";
}

std::string dateLine(std::string_view date, std::string_view time)
{
    return "(" + std::string(date) + " um " + std::string(time) + ")";
}

void addHead(DocumentBuilder &builder, std::string_view heading, std::string_view date, std::string_view time)
{
    // Bold and underlined at 18 points for the heading only; the date line and the empty paragraph
    // after it are 8 points.
    builder.setStyle(true, true);
    builder.setPointSize(18);
    builder.add(heading);
    builder.setStyle(false, false);
    builder.setPointSize(8);
    builder.add(dateLine(date, time));
    builder.add("");
    builder.setPointSize(10);
}

std::string cutText(const std::optional<RunCut> &cut)
{
    if (!cut)
        return {};
    return " (abgebrochen: " + std::to_string(cut->done) + " von " + std::to_string(cut->count) + ")";
}

void addSubheading(DocumentBuilder &builder, std::string_view text)
{
    builder.add("");
    // The size is left as it is, which is 10 points after addHead.
    builder.setStyle(true, false);
    builder.add(text);
    builder.setStyle(false, false);
}

void addFooter(DocumentBuilder &builder)
{
    // The two empty paragraphs keep the size in force before; only the address lines are 8 points.
    builder.add("");
    builder.add("");
    builder.setPointSize(8);
    builder.add("URL: " + std::string(search::kAuthorWeb));
    builder.add("e-Mail: " + std::string(search::kAuthorMail));
}

FormattedDocument FListe(
    const std::vector<std::string> &lines, search::ListKind kind, std::string_view date, std::string_view time)
{
    FormattedDocument document;
    DocumentBuilder builder(document);
    addHead(builder, listHeading(kind), date, time);
    // Lines are shown with the platform's separators.
    for (const std::string &line : lines)
        builder.add(fs::nativeSeparators(line));
    addFooter(builder);
    return document;
}

} // namespace kw::results
