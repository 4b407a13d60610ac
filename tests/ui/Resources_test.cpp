// The program's resources: every bitmap, icon and cursor of the resource table at its
// size, the menu tables and their parser.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/MenuTable.h"
#include "platform/ui/Resources.h"

namespace {

// Walks the resource table itself, so a new entry is tested without a change here. The trace names
// the entry that failed.
TEST(Resources, EveryIdOfTheTableLoadsAtItsSize) {
    testing_support::EnsureUiApp();
    int count = 0;
    for (const OrvoResourceEntry& e : kOrvoResourceTable) {
        SCOPED_TRACE(std::string(e.kind) + " " + std::to_string(e.id) + " " + e.name);
        const std::string kind = e.kind;
        QImage img;
        // Bitmaps and icons come back as images and are measured below. For cursors only their
        // presence is checked, so the sizes in their entries are not compared.
        if (kind == "bitmap")
            img = platform::ui::LoadResourceBitmap(e.id);
        else if (kind == "icon")
            img = platform::ui::LoadResourceIcon(e.id);
        else
            ASSERT_TRUE(platform::ui::HasResourceCursor(e.id));
        if (kind != "cursor") {
            // Stops at an entry that did not load, since a null image would only add misleading
            // size failures.
            ASSERT_FALSE(img.isNull());
            EXPECT_EQ(img.width(), e.width);
            EXPECT_EQ(img.height(), e.height);
        }
        ++count;
    }
    // Keeps an empty or badly shortened table from passing, because the loop above would then have
    // little or nothing to check.
    EXPECT_GT(count, 200);
    EXPECT_EQ(kBmpMsgButtonHover, 316u);
    EXPECT_EQ(kCursorVideoDrag, 426u);
    // An id that is not in the table gives a null image.
    EXPECT_TRUE(platform::ui::LoadResourceBitmap(4242).isNull());
}

// Lists a menu's command ids in order, with 0 for a separator. A null menu gives an empty list, so
// a missing pop-up shows up as a failed comparison and not as a crash.
std::vector<UINT> Commands(const CMenu* menu) {
    std::vector<UINT> ids;
    for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i)
        ids.push_back(menu->GetMenuItemID(i));
    return ids;
}

TEST(Resources, MenuTablesLoadWithTheirCommandsAndTexts) {
    testing_support::EnsureUiApp();
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(437));
    EXPECT_EQ(menu.GetMenuItemCount(), 7);
    // Positions count from zero, so this is the sixth pop-up. The 0 in the middle is its
    // separator.
    EXPECT_EQ(Commands(menu.GetSubMenu(5)), (std::vector<UINT>{32895, 32898, 0, 32934, 32935}));
    CString text;
    // Searches by command id, so the entry may move within the pop-up without breaking the check.
    // The expected text is looked up in the language table and not written out, so it follows the
    // loaded language.
    menu.GetSubMenu(0)->GetMenuString(32889, text, MF_BYCOMMAND);
    EXPECT_EQ(text, CLangTable::Instance()->GetText(743));
    for (UINT id : {129u, 231u, 454u, 506u, 685u}) {
        SCOPED_TRACE(id);
        CMenu m;
        EXPECT_TRUE(m.LoadMenu(id));
        EXPECT_GT(m.GetMenuItemCount(), 1);
    }
    CMenu speeds;
    ASSERT_TRUE(speeds.LoadMenu(454));
    // Reuses the text variable from above, which held a translated label until now.
    speeds.GetSubMenu(1)->GetMenuString(32905, text, MF_BYCOMMAND);
    EXPECT_EQ(text, "1/4X"); // a literal label keeps its text
    CMenu none;
    EXPECT_FALSE(none.LoadMenu(4242));
}

TEST(MenuTable, ParsesNestedPopupsAndNamesTheBrokenLine) {
    using platform::ui::MenuTableEntry;
    using platform::ui::ParseMenuTable;
    // Packs the accepted forms into one table: a comment line, escaped quotes, a CR LF line end,
    // labels given by number or by text, a nested pop-up and the highest command id, 65535.
    const auto ok = ParseMenuTable("# a comment\n"
                                   "popup \"Outer \\\"q\\\"\"\n"
                                   "  command 1 @288\r\n"
                                   "  separator\n"
                                   "  popup @289\n"
                                   "    command 65535 \"x\"  # trailing comment\n"
                                   "  end\n"
                                   "end\n"
                                   "command 7 \"top\"\n");
    ASSERT_TRUE(ok.ok) << ok.error;
    // Comment lines and "end" produce no entries, which leaves the outer pop-up and the last
    // command.
    ASSERT_EQ(ok.entries.size(), 2u);
    const MenuTableEntry& outer = ok.entries[0];
    EXPECT_EQ(outer.text, "Outer \"q\"");
    ASSERT_EQ(outer.children.size(), 3u);
    EXPECT_EQ(outer.children[0].command, 1u);
    // A label written as @288 is stored as a number for later lookup, while a quoted label goes
    // into the text field.
    EXPECT_EQ(outer.children[0].textId, 288);
    EXPECT_EQ(outer.children[1].kind, MenuTableEntry::Kind::Separator);
    EXPECT_EQ(outer.children[2].textId, 289);
    EXPECT_EQ(outer.children[2].children[0].command, 65535u);
    EXPECT_EQ(ok.entries[1].text, "top");

    // One faulty table with the line, counted from 1, that the parser must blame and a piece of
    // the message it must give.
    struct Broken {
        const char* text;
        int line;
        const char* why;
    };
    const std::vector<Broken> cases = {
        {"popup \"a\"\ncomand 1 @2\nend\n", 2, "unknown entry"},
        {"popup \"a\"\ncommand @2\nend\n", 2, "id from 0 to 65535"},
        {"popup \"a\"\ncommand 70000 @2\nend\n", 2, "id from 0 to 65535"},
        {"popup \"a\"\ncommand 1 \"open\nend\n", 2, "not closed"},
        {"popup \"a\"\ncommand 1 label\nend\n", 2, "double quotes"},
        {"popup \"a\"\ncommand 1 @x\nend\n", 2, "not a number"},
        {"end\n", 1, "without an open pop-up"},
        {"\npopup \"a\"\ncommand 1 @2\n", 2, "not closed with \"end\""},
        {"separator extra\n", 1, "unexpected text"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.text);
        const auto r = ParseMenuTable(b.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorLine, b.line);
        EXPECT_NE(r.error.find("line " + std::to_string(b.line) + ":"), std::string::npos);
        EXPECT_NE(r.error.find(b.why), std::string::npos) << r.error;
    }
}

} // namespace
