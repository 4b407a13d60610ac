/*
 * Tests an owner-drawn tab strip and a tab sheet that shows one dialog page at a time. Pages are
 * registered with AddPages, then Show brings up the sheet, and after that ClickTab sends mouse
 * messages to it. Shown lists the visible pages, so one comparison proves both that the wanted
 * page is up and that the others are hidden. It relies on m_pages and the sheet using the same
 * page numbers.
 */
#include <gtest/gtest.h>

#include "SkinHostDlg.h"
#include "UiTestSupport.h"

using namespace platform::ui;
using testing_support::CSkinHostDlg;
using testing_support::Rgb;

namespace {

class Tabs : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.Create(CSkinHostDlg::IDD));
        host.ShowWindow(SW_SHOW);
    }
    /** Registers n pages on the sheet; returns how many AddPage accepted. */
    int AddPages(int n) {
        int accepted = 0;
        for (int i = 0; i < n; ++i) {
            // The dialog goes into m_pages before the sheet is asked, so a refused page stays
            // there too: for n = 17, m_pages holds 17 and the sheet 16. Growing the vector moves
            // the unique_ptrs but not the dialogs, so the raw pointers given to AddPage stay
            // valid.
            host.m_pages.push_back(std::make_unique<CDialog>());
            accepted += host.m_sheet.AddPage(kTitles[i % 4], host.m_pages.back().get(),
                                             CSkinHostDlg::IDD_PAGE);
        }
        return accepted;
    }
    void ClickTab(int index) {
        CRect r;
        // A failed ASSERT leaves ClickTab only; the calling test goes on without a click.
        ASSERT_TRUE(host.m_sheet.GetItemRect(index, &r));
        const CPoint p = r.CenterPoint();
        host.m_sheet.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        host.m_sheet.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    std::vector<int> Shown() {
        std::vector<int> shown;
        for (int i = 0; i < host.m_sheet.GetPageCount(); ++i)
            if (host.m_pages[static_cast<size_t>(i)]->IsWindowVisible())
                shown.push_back(i);
        return shown;
    }
    static constexpr const char* kTitles[4] = {"Wall", "Decoder", "Screen", "Plan"};
    CSkinHostDlg host;
};

TEST_F(Tabs, StripIsOwnerDrawnDarkWithWhiteCaptions) {
    CMyTabCtrl& strip = host.m_strip;
    EXPECT_TRUE(strip.GetStyle() & TCS_OWNERDRAWFIXED);
    EXPECT_EQ(strip.GetStyle() & 0x000F, 0u);
    const QImage img = strip.GrabImage();
    CRect r;
    ASSERT_TRUE(strip.GetItemRect(1, &r));
    // The mask drops the alpha byte of the Qt pixel, leaving just the colour to compare.
    EXPECT_EQ(img.pixel(r.right - 3, r.bottom - 3) & 0xFFFFFF, Rgb(CMyTabCtrl::kStripColour));
    CRect c;
    strip.GetClientRect(&c);
    EXPECT_EQ(img.pixel(c.right - 2, c.bottom - 1) & 0xFFFFFF, Rgb(CMyTabCtrl::kStripColour));
    int white = 0;
    for (int x = r.left + 5; x < r.right; ++x)
        for (int y = r.top + 5; y < r.bottom; ++y)
            white += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    // A lower bound, since the number of pure white caption pixels depends on how the font is
    // drawn.
    EXPECT_GT(white, 5);
}

TEST_F(Tabs, SheetKeepsSixteenPages) {
    EXPECT_EQ(AddPages(17), 16);
    EXPECT_EQ(host.m_sheet.GetPageCount(), 16);
    host.m_sheet.Show();
    EXPECT_EQ(host.m_sheet.GetItemCount(), 16);
    EXPECT_FALSE(host.m_pages[16]->IsWindow()); // the refused page is never created
    EXPECT_EQ(Shown(), std::vector<int>{0});
}

TEST_F(Tabs, PagesLieUnderTheTabsInsideTheSheet) {
    AddPages(3);
    host.m_sheet.Show();
    CRect first, c, page;
    ASSERT_TRUE(host.m_sheet.GetItemRect(0, &first));
    EXPECT_EQ(first.Width(), 90);
    EXPECT_EQ(first.Height(), 20);
    host.m_sheet.GetClientRect(&c);
    for (int i = 0; i < 3; ++i) {
        // Window rectangles come in screen coordinates. Hidden pages are measured too: they must
        // already lie in the same place as the shown one.
        host.m_pages[static_cast<size_t>(i)]->GetWindowRect(&page);
        host.m_sheet.ScreenToClient(&page);
        EXPECT_EQ(page, CRect(first.left, first.bottom + 1, c.right - 2, c.bottom - 2));
    }
    // The tabs in 0xB9B9B9 on the dark ground.
    const QImage img = host.m_sheet.GrabImage();
    EXPECT_EQ(img.pixel(first.right - 3, first.bottom - 3) & 0xFFFFFF, Rgb(CTabSheet::kTabColour));
    CRect third;
    host.m_sheet.GetItemRect(2, &third);
    // The third tab is the last here; with a fourth, 90 wide, this point would fall on a tab.
    EXPECT_EQ(img.pixel(third.right + 20, third.top + 5) & 0xFFFFFF, Rgb(CTabSheet::kGroundColour));
}

TEST_F(Tabs, OnlyAMouseClickSwitchesThePage) {
    AddPages(4);
    host.m_sheet.Show();
    ClickTab(0); // the shown tab: nothing changes
    EXPECT_EQ(Shown(), std::vector<int>{0});
    ClickTab(2);
    EXPECT_EQ(host.m_sheet.GetCurrentPage(), 2);
    EXPECT_EQ(Shown(), std::vector<int>{2});
    host.m_sheet.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_EQ(host.m_sheet.GetCurSel(), 3);  // the keyboard moves the tab
    EXPECT_EQ(Shown(), std::vector<int>{2}); // but not the page
    // A later layout keeps the shown page.
    host.m_sheet.SetRect();
    // The selected tab is still 3 here, so the layout must go by the current page and not by the
    // tab selection.
    EXPECT_EQ(Shown(), std::vector<int>{2});
    ClickTab(1);
    EXPECT_EQ(Shown(), std::vector<int>{1});
}

} // namespace
