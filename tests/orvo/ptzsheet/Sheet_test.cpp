// The sheet as a whole: the tabs each selected device offers (a hidden tab's
// page stays until another tab is chosen), and the sheet inside the main
// window, where a click on a video window adapts it and a key reaches that
// window's DVR channel.
#include "PtzSheetFixture.h"

namespace ptzsheet_tests {
namespace {

class SheetTest : public PtzSheetTest {
protected:
    /** Each tab: hidden, or its x and width in the sheet. */
    std::vector<SheetTabPlace> Tabs() {
        std::vector<SheetTabPlace> out;
        for (int i = 0; i < kSheetPageCount; ++i) {
            CButtonST& tab = sheet->TabButton(i);
            if (!tab.IsWindowVisible()) {
                out.push_back({false, 0, 0});
                continue;
            }
            CRect r;
            tab.GetWindowRect(&r);
            sheet->ScreenToClient(&r);
            out.push_back({true, r.left, r.Width()});
        }
        return out;
    }
    bool PageShown(CDialog& page) { return page.IsWindowVisible() != FALSE; }
};

TEST_F(SheetTest, TabsFollowTheSelectedDevice) {
    OpenSheet();
    const std::vector<SheetTabPlace> four = {
        {true, 0, 57}, {true, 57, 57}, {true, 114, 57}, {true, 171, 57}};
    EXPECT_EQ(Tabs(), four);
    EXPECT_TRUE(PageShown(sheet->PtzPage()));

    SelectStream(dvr, dvrChannel[0]);
    EXPECT_EQ(Tabs(), four);
    ChooseTab(IDC_SHEET_TAB_COLOUR);
    EXPECT_EQ(sheet->CurrentPage(), uint32_t(SHEET_PAGE_COLOUR));

    // A dome camera: PTZ, preset and cruise, no colour; the colour page stays
    // until another tab is chosen.
    SelectStream(cam, camChannel, 1);
    EXPECT_EQ(Tabs(), (std::vector<SheetTabPlace>{
                          {true, 0, 76}, {true, 76, 76}, {true, 152, 76}, {false, 0, 0}}));
    EXPECT_TRUE(PageShown(sheet->ColourPage()));
    ChooseTab(IDC_SHEET_TAB_CRUISE);
    EXPECT_FALSE(PageShown(sheet->ColourPage()));
    EXPECT_TRUE(PageShown(sheet->CruisePage()));
    sheet->SendMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
    EXPECT_TRUE(PageShown(sheet->PtzPage()));

    // A window without a stream leaves the tabs as they are.
    Empty(2);
    Select(2);
    EXPECT_EQ(Tabs()[3].shown, false);
}

TEST_F(SheetTest, InTheMainWindowAClickOnAWindowAdaptsTheSheet) {
    std::vector<std::array<uint32_t, 4>> sent;
    bool sheetShown = false;
    RunMain([&](CKelmUIDlg& main) {
        // The main window loads the tree again: its devices log in anew.
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return CDeviceTreeManager::Instance()->HasSession(dvr);
        }));
        Command(main, IDC_TOP_LIVE);
        ASSERT_EQ(LAYOUT_BindPortVideoStream(1, static_cast<int32_t>(dvr),
                                             static_cast<int16_t>(dvrChannel[2]), 1),
                  LAYOUT_BIND_OK);
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        const CPoint centre = main.PortClientRect(ports[1]).CenterPoint();
        main.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
        main.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
        Settle();
        CSettingSheet& shown = *main.SettingSheet;
        sheetShown = shown.IsWindowVisible() != FALSE;
        ASSERT_EQ(CSelectedWindow::Instance().GetIndex(), 1);
        EXPECT_EQ(shown.PtzPage().CurrentStream(), (SheetStream{dvr, dvrChannel[2]}));
        ClickKit(shown.PtzPage(), 1027); // down
        sent = DvrPtz();
    });
    EXPECT_TRUE(sheetShown);
    EXPECT_EQ(questions, std::vector<std::string>{});
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0][0], dvrChannel[2]);
    EXPECT_EQ(sent[0][2], 4u); // the DVR's down
    EXPECT_EQ(sent[1][2], 0u);
}

} // namespace
} // namespace ptzsheet_tests
