// The trigger list over its editors: a page of 12 rows with 16 rows gets 13
// editor pairs, the stored choices follow the scroll into the editors, kind
// picks reset the number and reach the parent, the disabled row follows the
// scroll, and the lists of a second set-up replace the first.
#include <gtest/gtest.h>

#include <QComboBox>

#include "ViewControlsSupport.h"
#include "orvo/controls/CTriggerList.h"

using namespace platform::ui;
using namespace view_controls_test;

namespace {

std::vector<CString> Items(const char* prefix, int n) {
    std::vector<CString> v;
    for (int i = 0; i < n; ++i) {
        CString t;
        t.Format("%s %d", prefix, i);
        v.push_back(t);
    }
    return v;
}

class TriggerListTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        // The host is a CRecorder, so the notifications the list sends to its parent can be
        // counted afterwards.
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 460, 420), nullptr, 0));
        // A header and 12 rows of 25 pixels fit.
        ASSERT_TRUE(list.Create("SysListView32", "",
                                WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_VSCROLL,
                                CRect(0, 0, 400, CHeaderCtrl::kHeight + 12 * 25 + 10), &host, 5));
        ASSERT_EQ(list.Init(16, {"Channel", "Kind", "Number"}), 1);
        // The position in the first list is the kind's number. Kind 0 has no number list; the
        // three that follow belong to kinds 1, 2 and 3.
        list.SetOptionLists({"None", "Preset", "Cruise", "Track"}, Items("preset", 8),
                            Items("cruise", 4), Items("track", 2));
    }
    void TearDown() override {
        list.DestroyWindow();
        host.DestroyWindow();
    }
    /** The operator picks entry s of a kind (or number) editor. */
    void Pick(CComboBox* editor, int s) {
        editor->SetFocus();
        auto* q = static_cast<QComboBox*>(editor->GetQWidget());
        q->setCurrentIndex(s);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // raised by hand. This also lets a test pick the entry that is already current.
        Q_EMIT q->activated(s);
    }
    CRecorder host;
    CTriggerList list;
};

TEST_F(TriggerListTest, EditorsFollowTheScroll) {
    ASSERT_EQ(list.GetEditorCount(), 13u);
    for (uint32_t r = 0; r < 16; ++r) {
        list.SetValue(r, 2, r % 4);
        // Numbers 0 and 1 exist in all three lists, the shortest of which has two entries.
        list.SetValue(r, 3, r % 2);
    }
    // Lays the stored choices into the editors for the current top row.
    list.ScrollEditors();
    EXPECT_EQ(list.KindEditor(5)->GetCurSel(), 1);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    ASSERT_EQ(list.GetTopIndex(), 1);
    for (uint32_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        // With the top at row 1, editor i stands over row i + 1. The last editor shows row 13, so
        // none runs past the 16 rows.
        const uint32_t r = i + 1;
        EXPECT_EQ(list.KindEditor(i)->GetCurSel(), static_cast<int>(r % 4));
        if (r % 4 == 0) {
            EXPECT_EQ(list.NumberEditor(i)->GetCount(), 0);
        } else {
            EXPECT_EQ(list.NumberEditor(i)->GetCurSel(), static_cast<int>(r % 2));
            const int counts[] = {8, 4, 2}; // the lists of kinds 1 to 3
            EXPECT_EQ(list.NumberEditor(i)->GetCount(), counts[r % 4 - 1]);
        }
    }
}

TEST_F(TriggerListTest, KindPicksResetTheNumberAndReachTheParent) {
    list.SetValue(2, 2, 1);
    list.SetValue(2, 3, 5);
    list.ScrollEditors();
    // The list is not scrolled in this test, so editor 2 stands over row 2.
    Pick(list.KindEditor(2), 1); // the same kind keeps the number
    EXPECT_EQ(list.GetValue(2, 3), 5);
    // Entry 6 exists only in the preset list of kind 1, so the number must be gone once the kind
    // changes.
    Pick(list.NumberEditor(2), 6);
    EXPECT_EQ(list.GetValue(2, 3), 6);
    Pick(list.KindEditor(2), 0); // kind 0 empties it
    EXPECT_EQ(list.GetValue(2, 2), 0);
    EXPECT_EQ(list.GetValue(2, 3), 0);
    EXPECT_EQ(list.NumberEditor(2)->GetCount(), 0);
    Pick(list.KindEditor(2), 2);
    EXPECT_EQ(list.NumberEditor(2)->GetCount(), 4);
    EXPECT_EQ(list.GetLastChangedRow(), 2);
    int told = 0;
    for (const MSG& m : host.got)
        told += m.message == WM_COMMAND && m.wParam == MAKEWPARAM(301, CBN_SELCHANGE);
    // Four picks were made, three of them on the kind editor, and three of these notifications are
    // expected.
    EXPECT_EQ(told, 3);
    // Column 4 and row 16 lie just outside what is held. Reading there gives -1, which cannot be
    // mistaken for a stored 0, and writing returns 0.
    EXPECT_EQ(list.GetValue(2, 4), -1);
    EXPECT_EQ(list.SetValue(2, 4, 1), 0);
    EXPECT_EQ(list.GetValue(16, 2), -1);
    EXPECT_EQ(list.SetValue(16, 2, 1), 0);
}

TEST_F(TriggerListTest, DisabledRowFollowsTheScroll) {
    // This is a row of the list, not an editor index, and setting the field alone does not touch
    // the editors; ScrollEditors applies it.
    list.m_disabledRow = 1;
    list.ScrollEditors();
    EXPECT_FALSE(list.KindEditor(1)->IsWindowEnabled());
    EXPECT_FALSE(list.NumberEditor(1)->IsWindowEnabled());
    EXPECT_TRUE(list.KindEditor(0)->IsWindowEnabled());
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
    // The editors now stand over rows 2 to 14. Row 1 is out of view, so editor 1 must have been
    // enabled again.
    for (uint32_t i = 0; i < 13; ++i)
        EXPECT_EQ(list.KindEditor(i)->IsWindowEnabled(), TRUE) << i;
}

TEST_F(TriggerListTest, SecondSetUpKeepsOnlyTheSecondLists) {
    // SetUp has already run Init and SetOptionLists once, so these are the second calls on the
    // same window.
    ASSERT_EQ(list.Init(16, {"Channel", "Kind", "Number"}), 1);
    list.SetOptionLists({"None", "A", "B", "C", "D", "E"}, Items("a", 3), Items("b", 3),
                        Items("c", 3));
    EXPECT_EQ(list.KindEditor(0)->GetCount(), 4); // kinds past the third are left out
    list.SetValue(0, 2, 1);
    list.ScrollEditors();
    // Entries added to the old presets would make 8 + 3 = 11 here.
    ASSERT_EQ(list.NumberEditor(0)->GetCount(), 3);
    CString first;
    list.NumberEditor(0)->GetLBText(0, first);
    EXPECT_EQ(first, "a 0");
    // Too many rows are not an error: the count is cut to 128. Two headings instead of three are
    // refused, and the editors of the earlier set-up are gone as well.
    EXPECT_EQ(list.Init(300, {"Channel", "Kind", "Number"}), 1);
    EXPECT_EQ(list.GetRowCount(), 128u);
    EXPECT_EQ(list.Init(4, {"Channel", "Kind"}), 0);
    EXPECT_EQ(list.GetEditorCount(), 0u);
}

// The window is 40 rows of 25 pixels high and the list has 100 rows, so the limit of 30 editors
// decides the count.
TEST_F(TriggerListTest, TallWindowGetsThirtyEditors) {
    CTriggerList tall;
    ASSERT_TRUE(tall.Create("SysListView32", "", WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_VSCROLL,
                            CRect(0, 0, 400, 40 * 25), &host, 6));
    ASSERT_EQ(tall.Init(100, {"Channel", "Kind", "Number"}), 1);
    EXPECT_EQ(tall.GetEditorCount(), 30u);
    tall.DestroyWindow();
}

} // namespace
