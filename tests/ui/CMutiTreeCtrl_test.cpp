/*
 * Checks how a check mark set on one tree item spreads to its subtree and its ancestors, first
 * through SetCheckState and then through mouse and keyboard messages. The state image index
 * carries the meaning: 0 is no check, 1 unchecked, 2 partly checked and 3 checked. Build creates a
 * small named tree in a host dialog, Set or Press changes an item, and States turns the result
 * into a string to compare. The names map to item handles in items_, which Build renews together
 * with the tree.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SkinHostDlg.h"
#include "UiTestSupport.h"

using namespace platform::ui;
using testing_support::CSkinHostDlg;

namespace {

class CheckTree : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.Create(CSkinHostDlg::IDD));
        host.ShowWindow(SW_SHOW);
    }
    /**
     * Builds a tree from lines "name parent index" (parent "-" for a root item),
     * parents first.
     */
    void Build(std::initializer_list<std::tuple<const char*, const char*, UINT>> items) {
        // The handles in items_ die with the items, so tree and map are emptied together.
        tree().DeleteAllItems();
        items_.clear();
        for (const auto& [name, parent, index] : items) {
            // A parent that has not been inserted yet makes at() throw, which is why parents come
            // first in the list.
            HTREEITEM p = std::string(parent) == "-" ? TVI_ROOT : items_.at(parent);
            HTREEITEM h = tree().InsertItem(name, p);
            // Sets the image directly instead of calling SetCheckState, so building does not
            // spread states and each item starts with exactly the index given.
            tree().SetItemState(h, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
            // An item without children cannot be expanded, so the parent is expanded after a child
            // has gone in. The mouse tests need the rows visible.
            tree().Expand(p == TVI_ROOT ? h : p, TVE_EXPAND);
            items_[name] = h;
        }
    }
    /** "name=index" of every item, in insertion order of the names given. */
    std::string States(const std::vector<const char*>& names) {
        std::string out;
        for (const char* n : names)
            out += std::string(out.empty() ? "" : " ") + n + "=" +
                   std::to_string(tree().CheckIndex(items_.at(n)));
        return out;
    }
    // Takes the spreading path, unlike the direct state change in Build.
    void Set(const char* name, UINT index) {
        tree().SetCheckState(items_.at(name), INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK,
                             TRUE);
    }
    /** A point on the item's state icon, found by hit-testing along its row. */
    CPoint StateIconOf(const char* name) {
        CRect r;
        // FALSE asks for the whole row, not just the label, because the state icon lies to the
        // left of the text at a distance that depends on the item's depth.
        tree().GetItemRect(items_.at(name), &r, FALSE);
        for (int x = 0; x < r.right; ++x) {
            UINT flags = 0;
            const CPoint p(x, r.CenterPoint().y);
            if (tree().HitTest(p, &flags) == items_.at(name) && (flags & TVHT_ONITEMSTATEICON))
                return p;
        }
        ADD_FAILURE() << "no state icon for " << name;
        return {};
    }
    void Press(CPoint p) {
        tree().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        tree().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    /** The answer to the tree's click notification (1: the tree leaves the check alone). */
    LRESULT ClickAnswer() {
        // The notification header is filled in by hand and sent to the host, as the control would
        // do. The answer reflects the last Press, so call this right after it.
        NMHDR hdr;
        hdr.hwndFrom = tree().m_hWnd;
        hdr.idFrom = CSkinHostDlg::IDC_TREE;
        hdr.code = NM_CLICK;
        return host.SendMessage(WM_NOTIFY, CSkinHostDlg::IDC_TREE, reinterpret_cast<LPARAM>(&hdr));
    }
    CMutiTreeCtrl& tree() { return host.m_tree; }
    CSkinHostDlg host;
    std::map<std::string, HTREEITEM> items_;
};

TEST_F(CheckTree, PropagationTable) {
    // root: A (A1, A2), B (B1), C without a check; G (P without a check (X))
    auto build = [this] {
        Build({{"root", "-", 1},
               {"A", "root", 1},
               {"A1", "A", 1},
               {"A2", "A", 1},
               {"B", "root", 1},
               {"B1", "B", 1},
               {"C", "root", 0},
               {"G", "-", 1},
               {"P", "G", 0},
               {"X", "P", 1}});
    };
    struct Step {
        const char* item;
        UINT index;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
        // Default for the cases on the first tree; the last case replaces it, as it looks at G, P
        // and X.
        std::vector<const char*> shown = {"root", "A", "A1", "A2", "B", "B1", "C"};
    };
    // In the first case A and its two children go to 3 while B stays at 1, so the root sees a
    // mixture and becomes 2. C has index 0 and is left out of that count.
    const Case cases[] = {
        {"a branch checks its subtree, its parent is partly checked",
         {{"A", 3}},
         "root=2 A=3 A1=3 A2=3 B=1 B1=1 C=0"},
        {"all siblings checked: the parent is checked, the no-check sibling skipped",
         {{"A", 3}, {"B", 3}},
         "root=3 A=3 A1=3 A2=3 B=3 B1=3 C=0"},
        {"the last sibling without a check does not hide an unchecked one",
         {{"B", 3}},
         "root=2 A=1 A1=1 A2=1 B=3 B1=3 C=0"},
        {"one child unchecked: every ancestor partly checked",
         {{"root", 3}, {"A1", 1}},
         "root=2 A=2 A1=1 A2=3 B=3 B1=3 C=0"},
        {"a child checked again: the ancestors follow",
         {{"root", 3}, {"A1", 1}, {"A1", 3}},
         "root=3 A=3 A1=3 A2=3 B=3 B1=3 C=0"},
        {"an item without a check is never given one by its children",
         {{"X", 3}},
         "G=3 P=0 X=3",
         {"G", "P", "X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case, since the steps of the previous one have changed the states.
        build();
        for (const Step& s : c.steps)
            Set(s.item, s.index);
        EXPECT_EQ(States(c.shown), c.expected);
    }
}

TEST_F(CheckTree, StateWithoutCheckImageChangesOnlyTheItem) {
    Build({{"root", "-", 1}, {"A", "root", 1}, {"B", "root", 1}});
    // Index 0 is no check state, so nothing spreads: the root keeps 1 and B is untouched.
    EXPECT_TRUE(tree().SetCheckState(items_.at("A"), 0, TVIS_STATEIMAGEMASK, TRUE));
    EXPECT_EQ(States({"root", "A", "B"}), "root=1 A=0 B=1");
}

TEST_F(CheckTree, MouseTogglesAndMarksChangedUnlessDisabled) {
    Build({{"root", "-", 1}, {"A", "root", 1}, {"B", "root", 1}});
    const CPoint a = StateIconOf("A");
    Press(a);
    // One of two siblings is checked, so the root becomes 2; the second press takes both A and the
    // root back to 1.
    EXPECT_EQ(States({"root", "A", "B"}), "root=2 A=3 B=1");
    EXPECT_TRUE(tree().IsChanged());
    EXPECT_EQ(ClickAnswer(), 1);
    Press(a);
    EXPECT_EQ(States({"root", "A", "B"}), "root=1 A=1 B=1");
    // Clears the mark left by the two presses, so that the later checks speak for the press beside
    // the icon.
    tree().ResetChanged();

    // A press beside the icon changes nothing and lets the tree handle the click.
    CRect r;
    // TRUE limits the rectangle to the label; two pixels inside its right edge is well clear of
    // the icon.
    tree().GetItemRect(items_.at("B"), &r, TRUE);
    Press(CPoint(r.right - 2, r.CenterPoint().y));
    EXPECT_EQ(States({"B"}), "B=1");
    EXPECT_EQ(ClickAnswer(), 0);
    EXPECT_FALSE(tree().IsChanged());

    tree().EnableCheck(FALSE);
    // Uses the point found earlier, which still holds because the layout has not changed.
    Press(a);
    EXPECT_EQ(States({"A"}), "A=1");
    EXPECT_FALSE(tree().IsChanged());
    // The key acts on the selected item. It still toggles A with the check disabled, so
    // EnableCheck(FALSE) holds back the mouse alone.
    tree().SelectItem(items_.at("A"));
    tree().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(States({"root", "A"}), "root=2 A=3");
    EXPECT_FALSE(tree().IsChanged()); // the space key is no mouse toggle
}

} // namespace
