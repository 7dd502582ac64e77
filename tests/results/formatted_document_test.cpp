/*
 * Tests FListe, which turns the lines of a list into paragraphs. A title at size 18 with both
 * flags set comes first, then a date line at size 8, the lines at size 10 with native separators,
 * and footer paragraphs at size 8.
 */
#include "results/formatted_document.h"

#include "fs/path_text.h"

#include <gtest/gtest.h>

namespace kw::results
{
namespace
{

// The paths as the system writes them ("\" on Windows), the date with its own "/".
TEST(FListe, ParagraphsInOrderWithTheAttributesInForce)
{
    // Empty lines in the list stay as empty paragraphs. The paragraph after the date keeps size 8,
    // and from the first list line on, size 10 holds until the footer.
    const FormattedDocument document = FListe({"/a", "", "/b"}, search::ListKind::DuplicateList, "12/8/26", "14:05:09");
    const FormattedDocument expected = {
        {"Doppelte Dateien", true, true, 18},
        {"(12/8/26 um 14:05:09)", false, false, 8},
        {"", false, false, 8},
        {fs::nativeSeparators("/a"), false, false, 10},
        {"", false, false, 10},
        {fs::nativeSeparators("/b"), false, false, 10},
        {"", false, false, 10},
        {"", false, false, 10},
        {"URL: https://kopienwacht.example.org", false, false, 8},
        {"e-Mail: kopienwacht@example.org", false, false, 8},
    };
    EXPECT_EQ(document, expected);
}

TEST(FListe, EmptyListHasThreeEmptyParagraphsInARow)
{
    // With no lines, the empty paragraph after the date and the two closing empty ones follow one
    // another at indexes 2 to 4, and index 4 is already at size 10.
    const FormattedDocument document = FListe({}, search::ListKind::FileList, "d", "t");
    ASSERT_EQ(document.size(), 7U);
    EXPECT_EQ(document[0].text, "Dateiliste");
    EXPECT_EQ(document[2].text, "");
    EXPECT_EQ(document[3].text, "");
    EXPECT_EQ(document[4].text, "");
    EXPECT_EQ(document[4].pointSize, 10);
}

} // namespace
} // namespace kw::results
