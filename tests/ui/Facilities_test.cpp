// The kit's facilities: combo search, tree clicks, drags and keys, edit limits, the
// file dialog, blending, the message queue, the cursor clip, date ranges, one text
// rendering for drawn and Qt-hosted controls, frame controls and window moves.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <vector>

#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "os/Clock.h"
#include "platform/ui/Afx.h"
#include "platform/ui/Resources.h"
#include "platform/ui/UiLog.h"

using platform::ui::ModalRequest;
using platform::ui::ProcessPendingMessages;
using platform::ui::SetModalHook;

namespace {

// Gives each test a visible host window of 400 x 300 at (100, 100) to put controls on. The modal
// hook and the warning sink belong to the process, so TearDown clears both before the locals they
// captured could be used again.
class Facilities : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(100, 100, 500, 400), nullptr, 0));
    }
    void TearDown() override {
        SetModalHook({});
        platform::ui::SetWarningSink({});
    }
    CWnd host;
};

// Sends one mouse event at a global position. The button is the one that changed, none for a move,
// while held lists those down after the event. A drag is therefore a press followed by moves with
// the left button held.
void Mouse(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button,
           Qt::MouseButtons held) {
    QMouseEvent ev(type, w->mapFromGlobal(QPointF(global)), QPointF(global), button, held,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

TEST_F(Facilities, SelectStringFindsAPrefixAfterTheStartAndWraps) {
    CComboBox combo;
    ASSERT_TRUE(combo.CreateEx(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST,
                               CRect(0, 0, 100, 100), &host, 1));
    for (const char* s : {"Abc", "abd", "b"})
        combo.AddString(s);
    // The search begins at the entry after start, so -1 means from the top.
    struct Case {
        const char* prefix;
        int start;
        int found;
    };
    // The entries are Abc, abd and b, and case is ignored. "ab" after entry 0 finds 1. After entry
    // 1 it passes "b", wraps and finds 0. "B" after entry 2 goes all the way round and finds entry
    // 2 itself, so the start entry is tried last.
    for (const Case& c :
         std::vector<Case>{{"AB", -1, 0}, {"ab", 0, 1}, {"ab", 1, 0}, {"B", 2, 2}}) {
        SCOPED_TRACE(std::string(c.prefix) + " " + std::to_string(c.start));
        EXPECT_EQ(combo.SelectString(c.start, c.prefix), c.found);
        EXPECT_EQ(combo.GetCurSel(), c.found);
    }
    combo.SetCurSel(1);
    EXPECT_EQ(combo.SelectString(-1, "c"), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), 1); // the selection is kept
    // The exact search compares the whole entry, not a prefix, but ignores case too.
    EXPECT_EQ(combo.FindStringExact(-1, "ABD"), 1);
}

// The parent of a tree: what it was told, and a drag it runs as the device tree does.
class CTreeHost : public CWnd {
public:
    CTreeCtrl* tree = nullptr;
    // Notification codes in the order they arrived, so a test can also show that nothing else was
    // sent.
    std::vector<UINT> codes;
    HTREEITEM dragItem = nullptr;
    CPoint dragPoint;
    // The selection as it was while the key notification was being handled, which tells whether
    // the parent heard of the key before the tree acted on it.
    HTREEITEM selectedAtKey = nullptr;
    CImageList* dragImage = nullptr;
    void OnRClick(NMHDR*, LRESULT* r) {
        codes.push_back(NM_RCLICK);
        *r = 0;
    }
    void OnBeginDrag(NMHDR* hdr, LRESULT* r) {
        // The notification header is the first part of the larger tree structure, so the pointer
        // may be widened for this code.
        auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
        codes.push_back(TVN_BEGINDRAG);
        dragItem = nm->itemNew.hItem;
        dragPoint = nm->ptDrag;
        *r = 0;
    }
    void OnKey(NMHDR*, LRESULT* r) {
        codes.push_back(TVN_KEYDOWN);
        selectedAtKey = tree->GetSelectedItem();
        *r = 0;
    }
    void OnKillFocus(NMHDR*, LRESULT* r) {
        codes.push_back(NM_KILLFOCUS);
        *r = 0;
    }
    DECLARE_MESSAGE_MAP()
};
// The 7 in each entry is the tree's control id, and TreeTest has to create its tree with the same
// one or nothing is recorded.
BEGIN_MESSAGE_MAP(CTreeHost, CWnd)
ON_NOTIFY(NM_RCLICK, 7, &CTreeHost::OnRClick)
ON_NOTIFY(TVN_BEGINDRAG, 7, &CTreeHost::OnBeginDrag)
ON_NOTIFY(TVN_KEYDOWN, 7, &CTreeHost::OnKey)
ON_NOTIFY(NM_KILLFOCUS, 7, &CTreeHost::OnKillFocus)
END_MESSAGE_MAP()

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350),
                                    nullptr, 0));
        ASSERT_TRUE(
            tree.CreateEx(0, "SysTreeView32", "",
                          WS_CHILD | WS_VISIBLE | TVS_HASLINES | TVS_LINESATROOT | TVS_HASBUTTONS,
                          CRect(10, 10, 210, 210), &parent, 7));
        // OnKey uses this pointer, so it is set before any input can arrive.
        parent.tree = &tree;
        first = tree.InsertItem("First");
        second = tree.InsertItem("Second");
        // The first item starts selected, so tests acting on the second can tell a kept selection
        // from a moved one.
        tree.SelectItem(first);
        tree.GrabImage();
    }
    // Gives a global point on the item's row: halfway down it, but only 20 pixels from its left
    // end, not in the middle. The FALSE asks for the whole row and not just the label.
    QPoint Centre(HTREEITEM item) {
        CRect r;
        tree.GetItemRect(item, &r, FALSE);
        CPoint p(r.left + 20, r.CenterPoint().y);
        tree.ClientToScreen(&p);
        return {p.x, p.y};
    }
    // Qt scroll areas receive mouse events in an inner widget with this fixed name, so mouse input
    // is sent there. Keys and focus changes go to the outer widget.
    QWidget* Viewport() { return tree.GetQWidget()->findChild<QWidget*>("qt_scrollarea_viewport"); }
    // Declared before the tree and therefore destroyed after it, so the tree never outlives the
    // window it reports to.
    CTreeHost parent;
    CTreeCtrl tree;
    HTREEITEM first = nullptr, second = nullptr;
};

// Without TVS_CHECKBOXES the check state is a hidden mark in the state-image bits:
// kept and read back, never drawn (no state image list).
TEST_F(TreeTest, ACheckWithoutCheckBoxesIsAHiddenStateImageMark) {
    const QImage before = tree.GrabImage();
    EXPECT_FALSE(tree.GetCheck(first));
    ASSERT_TRUE(tree.SetCheck(first, TRUE));
    EXPECT_TRUE(tree.GetCheck(first));
    EXPECT_FALSE(tree.GetCheck(second));
    // State images count from 1, because 0 means none. The macro shifts the index to bits 12 and
    // up: set is 2, or 0x2000, and cleared is 1, or 0x1000.
    EXPECT_EQ(tree.GetItemState(first, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
    // The images are compared pixel by pixel, so even a small mark would show.
    EXPECT_EQ(tree.GrabImage(), before);
    tree.SetCheck(first, FALSE);
    EXPECT_FALSE(tree.GetCheck(first));
    // Clearing leaves index 1 behind and does not return to the 0 of an item that was never
    // marked.
    EXPECT_EQ(tree.GetItemState(first, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));
}

// With a state image list the check state is drawn: state image 2 when set,
// 1 when cleared, again after setting the same state twice.
TEST_F(TreeTest, AStateImageListDrawsTheCheckState) {
    CImageList states;
    states.Create(16, 16, ILC_COLOR32, 0, 3);
    // Three cells of 16 pixels. Cell 0 is a filler, since state 0 means no image.
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 32; x < 48; ++x)
            strip.setPixelColor(x, y, Qt::black); // image 2: black
    // The mask colour does not occur in the strip, so no pixel turns transparent.
    states.Add(strip, RGB(1, 2, 3));
    tree.SetImageList(&states, TVSIL_STATE);
    // Clearing first gives the item state image 1, so the two pictures differ by which image is
    // drawn and not by whether there is one.
    tree.SetCheck(first, FALSE);
    const QImage clear = tree.GrabImage();
    tree.SetCheck(first, TRUE);
    // Setting the same state again must neither flip it nor lose the picture.
    tree.SetCheck(first, TRUE);
    const QImage set = tree.GrabImage();
    EXPECT_NE(set, clear);
    tree.SetCheck(first, FALSE);
    tree.SetCheck(first, FALSE);
    EXPECT_EQ(tree.GrabImage(), clear);
    // The list is a local that is destroyed before the fixture's tree, so it is detached first.
    tree.SetImageList(nullptr, TVSIL_STATE);
}

// Items of the same images share one composed icon; an image list whose images
// change gives the items the new pictures when their icons are set again.
TEST_F(TreeTest, IconsFollowTheImagesOfTheirList) {
    CImageList images;
    images.Create(16, 16, ILC_COLOR32, 0, 2);
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x)
            strip.setPixelColor(x, y, Qt::black); // image 1: black
    images.Add(strip, RGB(1, 2, 3));
    tree.SetImageList(&images, TVSIL_NORMAL);
    // Gives both items the same image and paints the tree. The index is set for the normal and the
    // selected picture alike, since the first item is selected and would otherwise show another
    // one.
    const auto both = [&](int image) {
        tree.SetItemImage(first, image, image);
        tree.SetItemImage(second, image, image);
        return tree.GrabImage();
    };
    const QImage white = both(0), black = both(1);
    EXPECT_NE(black, white);
    // Going back to image 0 has to give the same pixels as before, whichever icon was composed
    // last.
    EXPECT_EQ(both(0), white);
    // Removing an image moves the later ones down by one. The same index now means another
    // picture, so an icon remembered by index alone would be out of date.
    images.Remove(0); // image 0 is the black one now
    EXPECT_EQ(both(0), black);
    tree.SetImageList(nullptr, TVSIL_NORMAL);
}

TEST_F(TreeTest, RightClickKeepsTheSelectionAndTellsTheParent) {
    const QPoint at = Centre(second);
    Mouse(Viewport(), QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Mouse(Viewport(), QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(tree.GetSelectedItem(), first);
    // Press and release together make one notification, not one each.
    EXPECT_EQ(parent.codes, (std::vector<UINT>{NM_RCLICK}));
    // The owner finds the item under the pointer itself.
    CPoint p(at.x(), at.y());
    // HitTest takes client coordinates, while the mouse position is global.
    tree.ScreenToClient(&p);
    EXPECT_EQ(tree.HitTest(p), second);
}

TEST_F(TreeTest, ADragPastTheDistanceBeginsWithItemAndPointAndShowsItsPicture) {
    const QPoint at = Centre(second);
    Mouse(Viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // A small move with the button down may be an unsteady click, so it must not start a drag yet.
    Mouse(Viewport(), QEvent::MouseMove, at + QPoint(2, 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(parent.codes.empty()); // within the drag distance
    Mouse(Viewport(), QEvent::MouseMove, at + QPoint(12, 3), Qt::NoButton, Qt::LeftButton);
    ASSERT_EQ(parent.codes, (std::vector<UINT>{TVN_BEGINDRAG}));
    EXPECT_EQ(parent.dragItem, second);
    // The reported point is where the button went down, not where the drag was recognised 12
    // pixels further on.
    CPoint press(at.x(), at.y());
    tree.ScreenToClient(&press);
    EXPECT_EQ(parent.dragPoint, press);
    Mouse(Viewport(), QEvent::MouseButtonRelease, at + QPoint(12, 3), Qt::LeftButton, Qt::NoButton);

    // The drag picture of the item, drawn over the locked window.
    std::unique_ptr<CImageList> picture(tree.CreateDragImage(second));
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetImageCount(), 1);
    ASSERT_TRUE(picture->BeginDrag(0, CPoint(0, 0)));
    // The tree ends at x = 210 in the parent, so at 260 the picture lies over the parent's bare
    // background.
    ASSERT_TRUE(CImageList::DragEnter(&parent, CPoint(260, 100)));
    const QImage& expected = picture->Image(0);
    // Looks for the first dark pixel of the picture, row by row, and compares it with the pixel at
    // the matching place in the window. It uses the first drop position throughout, and gives
    // false if the picture has no dark pixel.
    auto sample = [&] {
        const QImage shot = parent.GrabImage();
        // The picture's own pixels, where its label's text is drawn.
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                if (qGray(expected.pixel(x, y)) < 80)
                    return shot.pixel(260 + x, 100 + y) == expected.pixel(x, y);
        return false;
    };
    EXPECT_TRUE(sample());
    // Taken while the picture is still elsewhere, to know what has to reappear when it is hidden.
    const QRgb under = parent.GrabImage().pixel(262, 140);
    CImageList::DragMove(CPoint(262, 140));
    EXPECT_TRUE(sample() == false); // it left the old place
    // Hiding has to restore the window without ending the drag.
    CImageList::DragShowNolock(FALSE);
    EXPECT_EQ(parent.GrabImage().pixel(262, 140), under);
    // Leaving the window comes before ending the drag, the reverse of the order in which they
    // began.
    CImageList::DragLeave(&parent);
    CImageList::EndDrag();
    EXPECT_FALSE(CImageList::IsDragging());
}

TEST_F(TreeTest, KeyDownReachesTheParentBeforeTheSelectionMoves) {
    tree.SetFocus();
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The event is handled before the call returns, so the notification and the new selection can
    // both be read at once.
    QCoreApplication::sendEvent(tree.GetQWidget(), &down);
    EXPECT_EQ(parent.codes, (std::vector<UINT>{TVN_KEYDOWN}));
    // Both halves matter: the parent still saw the first item during the notification, and the
    // tree then moved to the second.
    EXPECT_EQ(parent.selectedAtKey, first);
    EXPECT_EQ(tree.GetSelectedItem(), second);
    QEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(tree.GetQWidget(), &out);
    EXPECT_EQ(parent.codes.back(), NM_KILLFOCUS);
}

TEST_F(TreeTest, LinesAndBackgroundAreDrawn) {
    tree.SetBkColor(RGB(0xCD, 0xCD, 0xCD));
    HTREEITEM child = tree.InsertItem("Child", first);
    tree.Expand(first, TVE_EXPAND);
    const QImage img = tree.GrabImage();
    CRect r;
    tree.GetItemRect(child, &r, FALSE);
    // Close to the right end of the row, beyond the label, only the background colour can show.
    EXPECT_EQ(img.pixel(r.right - 3, r.CenterPoint().y) & 0xFFFFFF, 0xCDCDCDu);
    // Dotted grey lines in the indentation, left of the child's label.
    int grey = 0;
    // The line is dotted, so its grey pixels are counted over the indentation instead of being
    // expected in one place.
    for (int x = 0; x < 40; ++x)
        for (int y = r.top; y < r.bottom; ++y)
            grey += (img.pixel(x, y) & 0xFFFFFF) == 0x808080u;
    EXPECT_GT(grey, 5);
}

// Each key event carries its character as text, and that is what the edit inserts. The key code is
// the same for all of them.
void TypeText(CWnd* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(w->GetQWidget(), &press);
    }
}

TEST_F(Facilities, LimitTextRefusesTypingAndCutsAPasteButKeepsSetWindowText) {
    // Both kinds of edit have to follow the same rules, so every step runs once for each style.
    for (DWORD multiline : {0u, static_cast<unsigned>(ES_MULTILINE)}) {
        SCOPED_TRACE(multiline);
        CEdit edit;
        ASSERT_TRUE(edit.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE | multiline,
                                  CRect(0, 0, 200, 40), &host, 5));
        edit.LimitText(5);
        // The limit binds the user, not the program: ten characters set by code stay, though the
        // limit is five.
        edit.SetWindowText("ABCDEFGHIJ");
        EXPECT_EQ(edit.GetWindowTextString(), "ABCDEFGHIJ");
        edit.SetWindowText("");
        TypeText(&edit, "ABCDEF");
        EXPECT_EQ(edit.GetWindowTextString(), "ABCDE");
        edit.SetWindowText("AB");
        // Puts the caret after "AB" with nothing selected, so the paste adds and does not replace.
        edit.SetSel(2, 2);
        QApplication::clipboard()->setText("0123456789");
        edit.SendMessage(WM_PASTE);
        // Two of five places are taken, so the paste is cut to its first three characters.
        EXPECT_EQ(edit.GetWindowTextString(), "AB012");
        // The next round creates an edit with the same id on the same host.
        edit.DestroyWindow();
    }
}

TEST(FileFilter, ConvertsTheSystemsFormToQts) {
    using platform::ui::ConvertFileFilter;
    // The text is a list of label and pattern pairs divided by bars, ended here by two bars. The
    // pattern *.* becomes *, since in Qt *.* would leave out names without a dot.
    EXPECT_EQ(ConvertFileFilter("dat file(*.dat)|*.dat|*.*|*.*||"),
              "dat file(*.dat) (*.dat);;*.* (*)");
    // Several patterns for one label are divided by semicolons in the input and by spaces for Qt.
    // The closing bars may be left out.
    EXPECT_EQ(ConvertFileFilter("Text|*.txt;*.log|All|*.*"), "Text (*.txt *.log);;All (*)");
    EXPECT_EQ(ConvertFileFilter(""), "");
    using platform::ui::WithDefaultExtension;
    EXPECT_EQ(WithDefaultExtension("/tmp/a/file", "dat"), "/tmp/a/file.dat");
    EXPECT_EQ(WithDefaultExtension("/tmp/a.b/file.txt", "dat"), "/tmp/a.b/file.txt");
    // The dot in the folder name does not count as an extension, and a default given with its own
    // dot does not lead to two.
    EXPECT_EQ(WithDefaultExtension("/tmp/a.b/file", ".dat"), "/tmp/a.b/file.dat");
    EXPECT_EQ(WithDefaultExtension("/tmp/file", ""), "/tmp/file");
}

TEST_F(Facilities, FileDialogAddsTheExtensionAndAsksBeforeOverwriting) {
    testing_support::TempDir dir;
    const std::string existing = (dir.path() / "old.dat").string();
    std::ofstream(existing) << "x";
    std::vector<std::string> offered;
    std::vector<int> answers = {IDNO, IDYES};
    int questions = 0;
    std::vector<std::string> picks = {(dir.path() / "old").string(), existing};
    // Serves the file dialog and the overwrite question alike. The first pick becomes old.dat and
    // is answered No, so the dialog asks for a path again. The second pick is answered Yes.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind == ModalRequest::Kind::MessageBox) {
            ++questions;
            EXPECT_NE(r.text.find("old.dat"), std::string::npos);
            return answers[static_cast<size_t>(questions - 1)];
        }
        EXPECT_EQ(r.kind, ModalRequest::Kind::FileDialog);
        EXPECT_TRUE(r.save);
        EXPECT_EQ(r.filter, "dat file(*.dat) (*.dat);;*.* (*)");
        // On entry the path is what the dialog proposes. Writing to it afterwards is the user's
        // choice.
        offered.push_back(r.path);
        // The index is held at the last pick, so an unexpected further round cannot read past the
        // list.
        r.path = picks[std::min(offered.size() - 1, picks.size() - 1)];
        return IDOK;
    });
    // FALSE asks for a save dialog, the kind that has something to overwrite.
    CFileDialog dlg(FALSE, "dat", "config", OFN_OVERWRITEPROMPT, "dat file(*.dat)|*.dat|*.*|*.*||",
                    &host);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // "old" became old.dat, which exists: No keeps the dialog open, Yes takes it.
    EXPECT_EQ(questions, 2);
    ASSERT_EQ(offered.size(), 2u);
    EXPECT_EQ(offered[0], "config");
    // After the No, the dialog proposes the completed path that was refused, not the initial name.
    EXPECT_EQ(offered[1], existing);
    EXPECT_EQ(dlg.GetPathName(), existing);
    EXPECT_EQ(dlg.GetFileExt(), "dat");
    EXPECT_EQ(dlg.GetFileTitle(), "old");

    SetModalHook([](ModalRequest&) -> std::optional<int> { return IDCANCEL; });
    CFileDialog cancelled(TRUE);
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST(AlphaBlend, ConstantAlphaMixesEveryChannel) {
    for (int alpha : {0, 128, 255}) {
        SCOPED_TRACE(alpha);
        auto target = std::make_shared<QImage>(8, 8, QImage::Format_RGB32);
        target->fill(qRgb(10, 20, 30));
        auto source = std::make_shared<QImage>(4, 4, QImage::Format_RGB32);
        source->fill(qRgb(250, 200, 100));
        CImageDC dst(target), src(source);
        BLENDFUNCTION bf;
        bf.SourceConstantAlpha = static_cast<BYTE>(alpha);
        ASSERT_TRUE(dst.AlphaBlend(2, 2, 4, 4, &src, 0, 0, 4, 4, bf));
        // Drawing has to be flushed before the image's own pixels are read.
        dst.Flush();
        // Adding 127 rounds to the nearest value. With alpha 128, 250 over 10 gives (32000 + 1270
        // + 127) / 255 = 130. Alpha 0 leaves the target unchanged and 255 gives the source.
        auto mix = [alpha](int s, int d) { return (s * alpha + d * (255 - alpha) + 127) / 255; };
        // The blended square covers columns and rows 2 to 5, so (3, 3) is inside it.
        EXPECT_EQ(target->pixel(3, 3), qRgb(mix(250, 10), mix(200, 20), mix(100, 30)));
        EXPECT_EQ(target->pixel(0, 0), qRgb(10, 20, 30)); // outside the rectangle
    }
}

class CQueueLog : public CWnd {
public:
    // Records posted messages, timers and input alike, so the order between the kinds can be
    // compared too.
    std::vector<UINT> messages;
    LRESULT OnUser(WPARAM, LPARAM) {
        messages.push_back(WM_USER);
        return 0;
    }
    void OnTimer(UINT_PTR) { messages.push_back(WM_TIMER); }
    void OnLButtonDown(UINT, CPoint) { messages.push_back(WM_LBUTTONDOWN); }
    void OnKeyDown(UINT, UINT, UINT) { messages.push_back(WM_KEYDOWN); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CQueueLog, CWnd)
ON_MESSAGE(WM_USER, &CQueueLog::OnUser)
ON_WM_TIMER()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

TEST_F(Facilities, PeekMessageDropsQueuedInputButKeepsPostsAndTimers) {
    CQueueLog w;
    ASSERT_TRUE(
        w.CreateEx(0, nullptr, "q", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 80), nullptr, 0));
    // Handles what creating and showing the window left in the queue, so that the count below
    // covers just the events posted here.
    ProcessPendingMessages();
    QWidget* q = w.GetQWidget();
    const QPointF local(10, 10);
    // Posted events have to be on the heap, because Qt takes ownership and deletes them after
    // delivery.
    QCoreApplication::postEvent(q, new QMouseEvent(QEvent::MouseButtonPress, local,
                                                   q->mapToGlobal(local), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(q, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    w.PostMessage(WM_USER);
    w.SetTimer(1, 50);
    // The test clock is moved past the 50 ms interval, so the timer is due without real waiting.
    platform::os::TestClock::Advance(60);
    MSG m;
    int removed = 0;
    // Each filter may take out its own kind only: one key here and one mouse press in the next
    // loop, two in all.
    while (PeekMessage(&m, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE))
        ++removed;
    while (PeekMessage(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE))
        ++removed;
    EXPECT_EQ(removed, 2);
    EXPECT_TRUE(w.messages.empty()); // nothing was delivered meanwhile
    ProcessPendingMessages();
    w.KillTimer(1);
    // The post and the timer survived the peeking and arrive once each, while the press and the
    // key are gone for good.
    EXPECT_EQ(w.messages, (std::vector<UINT>{WM_USER, WM_TIMER}));
    // A posted message in the filter is found and taken out.
    w.PostMessage(WM_USER + 5, 3);
    ASSERT_TRUE(PeekMessage(&m, w.m_hWnd, WM_USER + 5, WM_USER + 5, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    // The message was removed by the call before, so even a look that removes nothing finds none.
    EXPECT_FALSE(PeekMessage(&m, w.m_hWnd, WM_USER + 5, WM_USER + 5, PM_NOREMOVE));
}

class CClipLog : public CWnd {
public:
    std::vector<CPoint> moves;
    void OnMouseMove(UINT, CPoint p) {
        // Positions are kept in screen coordinates, because the clip rectangle is given in them.
        ClientToScreen(&p);
        moves.push_back(p);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CClipLog, CWnd)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

TEST_F(Facilities, ClipCursorHoldsThePointerUntilTheCaptureEnds) {
    CClipLog w;
    ASSERT_TRUE(
        w.CreateEx(0, nullptr, "c", WS_POPUP | WS_VISIBLE, CRect(600, 100, 900, 400), nullptr, 0));
    // The clip lasts as long as the capture, so the capture is taken first.
    w.SetCapture();
    const CRect area(650, 150, 700, 200);
    ClipCursor(&area);
    CRect got;
    GetClipCursor(&got);
    EXPECT_EQ(got, area);
    Mouse(w.GetQWidget(), QEvent::MouseMove, QPoint(850, 120), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(w.moves.size(), 1u);
    // The right and bottom edges are exclusive. From (850, 120), x is pulled back to 699, one less
    // than 700, and y is raised to 150.
    EXPECT_EQ(w.moves[0], CPoint(699, 150)); // kept inside the rectangle
    CWnd::ReleaseCapture();
    GetClipCursor(&got);
    // Without a clip the whole screen is reported, so callers always get a usable rectangle.
    EXPECT_EQ(got, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    Mouse(w.GetQWidget(), QEvent::MouseMove, QPoint(850, 120), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(w.moves.back(), CPoint(850, 120));
}

TEST_F(Facilities, DateTimeRangeRefusesTimesOutsideIt) {
    CDateTimeCtrl picker;
    ASSERT_TRUE(picker.CreateEx(0, "SysDateTimePick32", "", WS_CHILD | WS_VISIBLE,
                                CRect(0, 0, 120, 22), &host, 9));
    SYSTEMTIME lo, hi, t, got;
    lo.wYear = 2008, lo.wMonth = 1, lo.wDay = 1;
    hi.wYear = 2025, hi.wMonth = 12, hi.wDay = 31, hi.wHour = 23, hi.wMinute = 59, hi.wSecond = 59;
    // The result is a set of flags for the limits in force, and none has been set yet.
    EXPECT_EQ(picker.GetRange(nullptr, nullptr), 0u);
    ASSERT_TRUE(picker.SetRange(&lo, &hi));
    t.wYear = 2010, t.wMonth = 6, t.wDay = 15;
    ASSERT_TRUE(picker.SetTime(&t));
    SYSTEMTIME late = t;
    late.wYear = 2030;
    EXPECT_FALSE(picker.SetTime(&late));
    SYSTEMTIME early = t;
    early.wYear = 2007;
    EXPECT_FALSE(picker.SetTime(&early));
    picker.GetTime(&got);
    // The two refused calls, for 2030 and 2007, must not have changed the time, not even to the
    // nearest limit.
    EXPECT_EQ(got.wYear, 2010);
    SYSTEMTIME a, b;
    EXPECT_EQ(picker.GetRange(&a, &b), GDTR_MIN | GDTR_MAX);
    EXPECT_EQ(a.wYear, 2008);
    EXPECT_EQ(b.wSecond, 59);
    // A date picker drops a calendar down; with up-down arrows it has none.
    EXPECT_TRUE(picker.ShowDropDown());
    // The calendar exists only once it has been dropped down, so the pointer is checked before it
    // is used.
    ASSERT_NE(picker.DropDownWidget(), nullptr);
    picker.DropDownWidget()->hide();
    CDateTimeCtrl updown;
    ASSERT_TRUE(updown.CreateEx(0, "SysDateTimePick32", "", WS_CHILD | DTS_UPDOWN,
                                CRect(0, 30, 120, 52), &host, 10));
    EXPECT_FALSE(updown.ShowDropDown());
}

// The ink of a text: the dark pixels, cut to their bounding box.
QImage Ink(const QImage& img) {
    // The box starts inside out, so the first dark pixel sets all four sides. A right side still
    // at -1 means that there was none.
    int l = img.width(), t = img.height(), r = -1, b = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128)
                l = std::min(l, x), t = std::min(t, y), r = std::max(r, x), b = std::max(b, y);
    if (r < 0)
        return {};
    // Both ends of the box are inclusive, hence the + 1.
    QImage out = img.copy(l, t, r - l + 1, b - t + 1).convertToFormat(QImage::Format_RGB32);
    // Reduced to pure black and white, so that slightly different shades at the edges of letters
    // do not make equal shapes differ.
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, qGray(out.pixel(x, y)) < 128 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return out;
}

TEST_F(Facilities, ATextLooksTheSameInADrawnStaticAndAQtEdit) {
    CFont font;
    font.CreatePointFont(80, "MS Shell Dlg");
    // The font is set on the host before the controls are created, and neither control is given a
    // font of its own.
    host.SetFont(&font, FALSE);
    CStatic label;
    ASSERT_TRUE(label.CreateEx(0, "Static", "Hg", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 30),
                               &host, 11));
    CEdit edit;
    ASSERT_TRUE(
        edit.CreateEx(0, "Edit", "Hg", WS_CHILD | WS_VISIBLE, CRect(10, 40, 110, 60), &host, 12));
    const QImage a = Ink(label.GrabImage());
    const QImage b = Ink(edit.GrabImage());
    // Two empty images would compare equal, so each has to contain ink first.
    ASSERT_FALSE(a.isNull());
    ASSERT_FALSE(b.isNull());
    EXPECT_EQ(a.size(), b.size());
    EXPECT_TRUE(a == b);
}

TEST_F(Facilities, CheckedBoxesShowATickAndListsDrawGridLines) {
    auto target = std::make_shared<QImage>(20, 20, QImage::Format_RGB32);
    target->fill(Qt::white);
    CImageDC dc(target);
    CRect box(2, 2, 15, 15);
    dc.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    dc.Flush();
    int dark = 0;
    // The inside of the box is 11 x 11, or 121 pixels. More than 8 and fewer than 40 dark ones fit
    // a tick, while a filled square would give nearly all.
    for (int y = 3; y < 14; ++y)
        for (int x = 3; x < 14; ++x)
            dark += qGray(target->pixel(x, y)) < 100;
    EXPECT_GT(dark, 8);
    EXPECT_LT(dark, 40); // a tick, not a filled square
    // A tick leaves the lower left corner of the box empty.
    EXPECT_GT(qGray(target->pixel(4, 12)), 200);

    CListCtrl list;
    ASSERT_TRUE(list.CreateEx(0, "SysListView32", "",
                              WS_CHILD | WS_VISIBLE | LVS_REPORT | WS_VSCROLL,
                              CRect(10, 10, 210, 160), &host, 13));
    list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    list.InsertColumn(0, "A", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 80);
    // Paints the list while it is empty, so that a scroll bar keeping its first range would be
    // caught after the rows are added.
    list.GrabImage();
    for (int i = 0; i < 30; ++i)
        list.InsertItem(i, "row");
    list.SetCheck(0, TRUE);
    const QImage img = list.GrabImage();
    CRect row;
    list.GetItemRect(0, &row, LVIR_BOUNDS);
    // Horizontal lines lie on the last pixel row of each item, and vertical ones on the last pixel
    // column: the first column is 80 wide, so x = 79.
    EXPECT_EQ(img.pixel(40, row.bottom - 1) & 0xFFFFFF, CListCtrl::kGridColor & 0xFFFFFF);
    EXPECT_EQ(img.pixel(79, row.top + 5) & 0xFFFFFF, CListCtrl::kGridColor & 0xFFFFFF);
    // The bar shows the range of the rows inserted after it was first painted.
    SCROLLINFO si;
    list.GetScrollInfo(SB_VERT, &si);
    // The maximum is the index of the last row: 30 rows run from 0 to 29.
    EXPECT_EQ(si.nMax, 29);
    CRect w;
    list.GetWindowRect(&w);
    // Eight pixels in from the right edge is a column inside the scroll bar.
    const int barX = w.Width() - 8;
    int thumb = 0;
    // Sixteen pixels are left out at either end for the arrow buttons, and the thumb's grey is
    // counted between them. The window is 150 high, so between 11 and 109 pixels must match: a
    // thumb that is there but does not fill the bar.
    for (int y = 16; y < w.Height() - 16; ++y)
        thumb += (img.pixel(barX, y) & 0xFFFFFF) == 0xA8A8A8u;
    EXPECT_GT(thumb, 10);
    EXPECT_LT(thumb, w.Height() - 40);
}

TEST_F(Facilities, ResourceCursorsFirstAndUnknownIdsLoggedOnce) {
    EXPECT_TRUE(platform::ui::HasResourceCursor(426));
    EXPECT_FALSE(platform::ui::HasResourceCursor(427));
    std::vector<std::string> warnings;
    platform::ui::SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
    CWnd::SetCursor(426);
    // A standard cursor is known without being one of the program's resources, so it must not
    // warn.
    CWnd::SetCursor(IDC_HAND);
    CWnd::SetCursor(12345);
    CWnd::SetCursor(12345);
    // The same unknown id was set twice, but a cursor may be set on every mouse move, so it is
    // reported only the first time.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("12345"), std::string::npos);
}

TEST_F(Facilities, ScrollWindowMovesTheChildrenAndSetParentKeepsThePlace) {
    CWnd child;
    ASSERT_TRUE(
        child.CreateEx(0, nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(20, 30, 60, 50), &host, 21));
    host.ScrollWindow(5, -10);
    CRect r;
    child.GetWindowRect(&r);
    host.ScreenToClient(&r);
    // The offset is added to the position: 20 + 5 and 30 - 10. The size stays 40 x 20.
    EXPECT_EQ(r, CRect(25, 20, 65, 40));
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "o", WS_POPUP | WS_VISIBLE, CRect(600, 500, 800, 700),
                               nullptr, 0));
    // The former parent is returned.
    EXPECT_EQ(child.SetParent(&other), &host);
    EXPECT_EQ(child.GetParent(), &other);
    // The id has to leave the old parent's lookup and enter the new one's, or a search by id would
    // find a window that now belongs elsewhere.
    EXPECT_EQ(host.GetDlgItem(21), nullptr);
    EXPECT_EQ(other.GetDlgItem(21), &child);
    child.GetWindowRect(&r);
    other.ScreenToClient(&r);
    // The place is kept relative to the parent, so on the screen the child moves along to the
    // other window.
    EXPECT_EQ(r, CRect(25, 20, 65, 40));
}

TEST_F(Facilities, TextProgressShowsPercentOrItsText) {
    CTextProgressCtrl bar;
    ASSERT_TRUE(
        bar.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), &host, 30));
    bar.SetRange(0, 200);
    bar.SetPos(50);
    // Position 50 in a range of 0 to 200 is a quarter.
    EXPECT_EQ(bar.ShownText(), "25%");
    bar.SetForeColour(RGB(0x18, 0x80, 0xFE));
    const QImage img = bar.GrabImage();
    // A quarter of 200 pixels fills the bar up to about x = 50, so 10 lies in the coloured part
    // and 190 in the white rest.
    EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0x1880FEu);
    EXPECT_EQ(img.pixel(190, 10) & 0xFFFFFF, 0xFFFFFFu);
    bar.SetWindowText("Copying");
    // A window text takes the place of the percentage, and switching the text off hides it as
    // well.
    EXPECT_EQ(bar.ShownText(), "Copying");
    bar.SetShowText(FALSE);
    EXPECT_EQ(bar.ShownText(), "");
}

} // namespace
