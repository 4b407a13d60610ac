// The function panel: buttons post their commands to the main window, the hover
// caption paints once per newly hovered button and is gone after a repaint, Esc is
// swallowed, Help stays hidden.
#include "MainWindowFixture.h"
#include "orvo/mainwnd/MainMessages.h"

#include <QTest>

using namespace mainwnd_tests;

namespace {

/** Whether the band's caption area holds white pixels (the hover text). */
/** The height in pixels of the white caption in the band; 0 when none shows. */
int CaptionHeight(CPanelDlg& panel) {
    const QImage image = panel.GrabImage();
    CRect client;
    panel.GetClientRect(&client);
    int top = -1, bottom = -1;
    for (int y = client.bottom - CPanelDlg::kBandHeight; y < client.bottom; ++y)
        for (int x = 30; x < client.right; ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255)) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

bool CaptionShown(CPanelDlg& panel) {
    const QImage image = panel.GrabImage();
    CRect client;
    panel.GetClientRect(&client);
    for (int y = client.bottom - 172; y < client.bottom - 152; ++y)
        for (int x = 30; x < 200; ++x)
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                return true;
    return false;
}

// Each button opens its view, also when clicked first thing after coming back to
// the panel (a button of the hidden panel must not keep the mouse).
TEST_F(MainWindowTest, FunctionButtonsOpenTheirViews) {
    struct Case {
        int button;
        uint32_t view;
    };
    RunMain([&](CKelmUIDlg& main) {
        for (const Case& c :
             {Case{1616, MAIN_VIEW_PREVIEW}, Case{1620, MAIN_VIEW_REMOTE_BACKUP},
              Case{1625, MAIN_VIEW_LOG_SEARCH}, Case{1624, MAIN_VIEW_USER_MANAGE}}) {
            SCOPED_TRACE(c.button);
            Command(main, IDC_TOP_CONTROL_PANEL);
            QTest::mouseClick(main.FunctionPanel.GetDlgItem(c.button)->GetQWidget(),
                              Qt::LeftButton);
            Settle();
            EXPECT_EQ(main.CurrentViewIndex(), c.view);
        }
        EXPECT_FALSE(main.FunctionPanel.GetDlgItem(1626)->IsWindowVisible()); // Help
        EXPECT_EQ(CPanelDlg::CommandOf(1626), ID_HELP_USER_MANUAL);
    });
}

TEST_F(MainWindowTest, TheHoverCaptionPaintsOncePerButtonAndNotAfterARepaint) {
    RunMain([&](CKelmUIDlg& main) {
        CPanelDlg& panel = main.FunctionPanel;
        Settle();
        const int before = panel.HoverPaintCount();
        EXPECT_FALSE(CaptionShown(panel));
        panel.SendMessage(WM_BUTTON_HOVER, 1622, 0);
        panel.SendMessage(WM_BUTTON_HOVER, 1622, 0);
        EXPECT_EQ(panel.HoverPaintCount(), before + 1);
        EXPECT_EQ(panel.HoverText(), "Local Config");
        EXPECT_TRUE(CaptionShown(panel));
        // Large enough to read in the band: capitals and descenders of a bold face.
        EXPECT_GE(CaptionHeight(panel), 18);
        EXPECT_EQ(panel.CaptionFont().Log().lfWeight, FW_BOLD);
        panel.Invalidate();
        Settle();
        EXPECT_FALSE(CaptionShown(panel));
        panel.SendMessage(WM_BUTTON_HOVER, 1622, 0); // the same button: still nothing
        EXPECT_FALSE(CaptionShown(panel));
        panel.SendMessage(WM_BUTTON_HOVER, 1616, 0);
        EXPECT_EQ(panel.HoverText(), "Live");
        EXPECT_EQ(panel.HoverPaintCount(), before + 2);
        // Esc on the page does not close or hide it.
        QTest::keyClick(panel.GetDlgItem(1617)->GetQWidget(), Qt::Key_Escape);
        Settle();
        EXPECT_TRUE(panel.IsWindowVisible());
        EXPECT_TRUE(questions.empty());
    });
}

} // namespace
