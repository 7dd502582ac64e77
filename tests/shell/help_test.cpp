/*
 * Tests where help pages are found and where a hint is placed. Every help context and the index
 * topic must name a page in the source tree's help folder. An installed data folder counts only if
 * it holds index.html, and hintTop moves a hint up when it would come too close to the bottom.
 */
#include "shell/help_topics.h"
#include "shell/hint_placement.h"
#include "support/linux_only.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <fstream>

namespace kw::shell
{
namespace
{

TEST(Help, EveryTopicAndContextHasAPageThatShips)
{
    // helpFolder is given the source folder, so the pages checked are those in the source tree.
    const std::string folder = helpFolder(KW_SOURCE_DIR);
    EXPECT_EQ(helpPageForTopic(kHelpIndexTopic), "index.html");
    for (const HelpContext context : {HelpContext::StartFolderView, HelpContext::MarkedFolderList,
             HelpContext::AboutBox, HelpContext::ResultWindow, HelpContext::SearchOptions, HelpContext::Links}) {
        const std::string page = folder + helpPageForContext(context);
        EXPECT_TRUE(std::ifstream(page).good()) << page;
    }
    EXPECT_TRUE(std::ifstream(folder + helpPageForTopic(kHelpIndexTopic)).good());
}

TEST(Help, InstalledPagesAreFoundInTheDataFolderAndOtherwiseBesideTheProgram)
{
    KW_LINUX_ONLY("share/kopienwacht/help is Linux's layout; Windows has the help beside the program");
    test::TempTree tree;
    tree.dir("usr/bin");
    tree.file("usr/bin/help/index.html", "beside");
    EXPECT_EQ(helpFolder(tree.path("usr/bin")), tree.path("usr/bin") + "/help/");

    tree.dir("usr/share/kopienwacht/help");
    // The data folder exists but lacks index.html, so the folder beside the program is still
    // chosen; a trailing slash on the argument gives the same result.
    EXPECT_EQ(helpFolder(tree.path("usr/bin") + "/"), tree.path("usr/bin") + "/help/")
        << "a data folder without its index page is not the help";
    tree.file("usr/share/kopienwacht/help/index.html", "installed");
    const std::string found = helpFolder(tree.path("usr/bin"));
    // The path found climbs from the program folder with .. and is not normalized.
    EXPECT_EQ(found, tree.path("usr/bin") + "/../share/kopienwacht/help/");
    EXPECT_EQ(test::readFile(found + "index.html"), "installed");
}

TEST(HintPlacement, HintNearTheBottomIsMovedUp)
{
    // With a bottom of 768, tops up to 758 stay as given, and 759 or more become 757.
    EXPECT_EQ(hintTop(700, 768), 700);
    EXPECT_EQ(hintTop(758, 768), 758);
    EXPECT_EQ(hintTop(759, 768), 757);
    EXPECT_EQ(hintTop(800, 768), 757);
}

} // namespace
} // namespace kw::shell
