/*
 * Makes a QTreeWidget answer Windows tree calls, messages and notifications. An item handle is the
 * Qt item itself, whose roles hold the caller's data (UserRole), the image index (+1), the
 * selected image index (+2) and the state image index (+3). DefWindowProc records the press and
 * the cause of a selection change before the base class acts; Qt's signals then reach the parent
 * through NotifySelChanged. Colours and image lists live in fields and are pushed to the widget by
 * ApplyColours and ApplyIcon. Items can be inserted only once the widget exists.
 */
#include "CTreeCtrl.h"

#include <QPainter>
#include <QTreeWidget>

#include <array>
#include <map>

#include "CImageList.h"
#include "HostWidget.h"

using platform::ui::MakeHost;
using platform::ui::QtOf;
using platform::ui::ToQColor;

namespace {

/**
 * The tree's Qt widget: QTreeWidget with the Windows tree's dotted lines and
 * plus/minus boxes drawn in the branch area.
 */
class TreeWidget : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    // CreateQtWidget copies the window style here, so that drawBranches can test the TVS_ bits
    // without reaching back to the control.
    DWORD treeStyle = 0;
    QColor lineColor = QColor(128, 128, 128);

protected:
    // Qt passes the strip to the left of the item, one indentation wide for each level. The
    // rightmost cell belongs to the item itself and the cells to its left belong to its ancestors.
    void drawBranches(QPainter* p, const QRect& rect, const QModelIndex& index) const override {
        const bool lines = treeStyle & TVS_HASLINES;
        const bool buttons = treeStyle & TVS_HASBUTTONS;
        if (!lines && !buttons)
            return QTreeWidget::drawBranches(p, rect, index);
        const int indent = indentation();
        // A row without a cell of its own, such as a root item when the root is not decorated, has
        // nowhere to draw.
        if (rect.width() < indent || indent <= 0)
            return;
        const QTreeWidgetItem* item = itemFromIndex(index);
        if (!item)
            return;
        auto nextSibling = [this](const QTreeWidgetItem* it) {
            const QTreeWidgetItem* parent = it->parent();
            const int i = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(it))
                                 : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it));
            const int n = parent ? parent->childCount() : topLevelItemCount();
            return i + 1 < n;
        };
        auto hasPrevious = [this](const QTreeWidgetItem* it) {
            const QTreeWidgetItem* parent = it->parent();
            const int i = parent ? parent->indexOfChild(const_cast<QTreeWidgetItem*>(it))
                                 : indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(it));
            // A child always has something above it, its parent's row at least, so only the first
            // top-level item starts its line at the centre.
            return parent || i > 0;
        };
        p->save();
        p->setPen(lineColor);
        // Dotted as the system draws them: every other pixel.
        auto vline = [&](int x, int y0, int y1) {
            // Starts on a point where x + y is even, so dots from neighbouring rows and from
            // crossing lines fall on one grid. For x = 3 and y0 = 10 the sum is odd and drawing
            // starts at 11.
            for (int y = y0 + ((y0 + x) & 1); y < y1; y += 2)
                p->drawPoint(x, y);
        };
        auto hline = [&](int x0, int x1, int y) {
            for (int x = x0 + ((x0 + y) & 1); x < x1; x += 2)
                p->drawPoint(x, y);
        };
        // QRect's bottom and right are inclusive; adding 1 gives the exclusive ends that the loops
        // expect.
        const int top = rect.top(), bottom = rect.bottom() + 1, mid = rect.center().y();
        int cellLeft = rect.right() + 1 - indent;
        const int cx = cellLeft + indent / 2;
        if (lines) {
            // The item's own cell: a line from above (or from the centre for the very first
            // item), on down when a sibling follows, and across to the label.
            vline(cx, hasPrevious(item) ? top : mid, nextSibling(item) ? bottom : mid + 1);
            hline(cx, cellLeft + indent, mid);
            // The cells of the ancestors: a line through when the ancestor has a sibling below.
            int x = cellLeft;
            // Walks up one ancestor and one cell to the left at a time. With indentation 19 and a
            // strip from 0 to 56, the item's cell starts at 38, its parent's at 19 and its
            // grandparent's at 0, where the walk ends.
            for (const QTreeWidgetItem* a = item->parent(); a && x - indent >= rect.left();
                 a = a->parent()) {
                x -= indent;
                if (nextSibling(a))
                    vline(x + indent / 2, top, bottom);
            }
        }
        if (buttons && item->childCount() > 0) {
            // Drawn after the lines so that the filled box covers their crossing. In a 19 pixel
            // cell the 9 pixel box leaves 5 pixels on either side.
            const QRect box(cx - 4, mid - 4, 9, 9);
            p->fillRect(box, palette().color(QPalette::Base));
            // The adjustment is needed because drawRect with a one-pixel pen covers one pixel more
            // than the rectangle's width and height.
            p->setPen(QColor(128, 128, 128));
            p->drawRect(box.adjusted(0, 0, -1, -1));
            p->setPen(Qt::black);
            p->drawLine(cx - 2, mid, cx + 2, mid);
            // The upright stroke turns the minus into a plus while the item is collapsed.
            if (!item->isExpanded())
                p->drawLine(cx, mid - 2, cx, mid + 2);
        }
        p->restore();
    }
};

} // namespace

QWidget* CTreeCtrl::CreateQtWidget(QWidget* parent) {
    auto* t = MakeHost<TreeWidget>(this, parent);
    t->treeStyle = m_style;
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setIndentation(19);
    t->setRootIsDecorated(m_style & TVS_LINESATROOT);
    t->setFrameShape((m_style & WS_BORDER) || (m_exStyle & WS_EX_CLIENTEDGE) ? QFrame::StyledPanel
                                                                             : QFrame::NoFrame);
    // Qt gives the new item first and NotifySelChanged takes the old one first, hence the swap.
    // Either may be null. The widget is the context object, so the connection ends when it is
    // destroyed.
    QObject::connect(
        t, &QTreeWidget::currentItemChanged, t,
        [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { NotifySelChanged(before, now); });
    QObject::connect(t, &QTreeWidget::itemClicked, t,
                     [this](QTreeWidgetItem*, int) { NotifyParentNotify(NM_CLICK); });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t,
                     [this](QTreeWidgetItem*, int) { NotifyParentNotify(NM_DBLCLK); });
    return t;
}

void CTreeCtrl::FillItem(TVITEM& out, HTREEITEM item) {
    out.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    out.hItem = item;
    // Without an item the handle stays null and the other fields keep their defaults; this happens
    // for itemOld on the first selection and for itemNew when the selection is cleared.
    if (!item)
        return;
    out.lParam = static_cast<LPARAM>(item->data(0, Qt::UserRole).toULongLong());
    out.iImage = item->data(0, Qt::UserRole + 1).toInt();
    out.iSelectedImage = item->data(0, Qt::UserRole + 2).toInt();
}

// Runs inside Qt's signal, while the message that caused it is still being handled, so m_selAction
// still tells mouse from keyboard. The structure is on the stack and is valid only during the
// notification.
void CTreeCtrl::NotifySelChanged(HTREEITEM oldItem, HTREEITEM newItem) {
    NMTREEVIEW nm;
    nm.action = m_selAction;
    FillItem(nm.itemOld, oldItem);
    FillItem(nm.itemNew, newItem);
    NotifyParentNotify(TVN_SELCHANGED, &nm.hdr);
}

COLORREF CTreeCtrl::SetBkColor(COLORREF color) {
    const COLORREF old = std::exchange(m_bkColor, color);
    ApplyColours();
    return old;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF color) {
    const COLORREF old = std::exchange(m_textColor, color);
    ApplyColours();
    return old;
}

COLORREF CTreeCtrl::SetLineColor(COLORREF color) {
    const COLORREF old = std::exchange(m_lineColor, color);
    ApplyColours();
    return old;
}

// Applies colours that were set before the widget existed, when ApplyColours had nothing to act
// on.
void CTreeCtrl::SyncWidget() {
    CWnd::SyncWidget();
    ApplyColours();
}

void CTreeCtrl::ApplyColours() {
    auto* t = dynamic_cast<TreeWidget*>(m_widget);
    if (!t)
        return;
    QPalette pal = t->palette();
    // Base is also the fill colour of the plus/minus boxes in drawBranches, so they follow the
    // background.
    pal.setColor(QPalette::Base, ToQColor(m_bkColor));
    pal.setColor(QPalette::Window, ToQColor(m_bkColor));
    pal.setColor(QPalette::Text, ToQColor(m_textColor));
    t->setPalette(pal);
    t->viewport()->setAutoFillBackground(true);
    t->lineColor = ToQColor(m_lineColor);
    // Changing lineColor is a plain assignment that Qt does not notice, so the repaint is asked
    // for here.
    t->viewport()->update();
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM item) {
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t || !item)
        return nullptr;
    const QIcon icon = item->icon(0);
    const QSize iconSize = icon.isNull() ? QSize(0, 0) : t->iconSize();
    const QFontMetrics fm(t->font());
    const QString text = item->text(0);
    // Icon, a 2 pixel gap if there is an icon, the label and 4 spare pixels: a 16 pixel icon and a
    // 40 pixel label give 62, the label alone 44.
    const int w = iconSize.width() + (iconSize.width() ? 2 : 0) + fm.horizontalAdvance(text) + 4;
    const int h = std::max(iconSize.height(), fm.height() + 2);
    // At least one pixel each way, because a QImage of zero size is null and cannot be painted on.
    QImage img(std::max(1, w), std::max(1, h), QImage::Format_ARGB32);
    img.fill(ToQColor(m_bkColor));
    QPainter p(&img);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    if (!icon.isNull())
        p.drawPixmap(0, (h - iconSize.height()) / 2, icon.pixmap(iconSize));
    p.setFont(t->font());
    p.setPen(ToQColor(m_textColor));
    p.drawText(QRect(iconSize.width() + (iconSize.width() ? 2 : 0), 0, w, h),
               Qt::AlignLeft | Qt::AlignVCenter, text);
    // The painter must let go of the image before the image is handed to the list.
    p.end();
    auto* list = new CImageList;
    list->Create(img.width(), img.height(), ILC_COLOR32, 1, 0);
    list->Add(img, nullptr);
    return list;
}

LRESULT CTreeCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN: {
        const CPoint p(lParam);
        UINT flags = 0;
        HTREEITEM item = HitTest(p, &flags);
        // Hit-tested before the base class acts, since a selection change may scroll the tree. A
        // press on the indent or on the plus/minus box leaves the item null, so it cannot start a
        // drag.
        m_press = {true, false, p, (flags & TVHT_ONITEM) ? item : nullptr};
        m_selAction = TVC_BYMOUSE;
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        // Back to unknown, so that a later selection made by the program is not reported as the
        // user's.
        m_selAction = TVC_UNKNOWN;
        return r;
    }
    case WM_MOUSEMOVE: {
        // A move without the button means the release went elsewhere; the press is dropped so that
        // it cannot become a drag later.
        if (!m_press.down || !(wParam & MK_LBUTTON)) {
            m_press.down = false;
            return CWnd::DefWindowProc(message, wParam, lParam);
        }
        // The tree neither selects nor scrolls while the button is held; past the drag
        // distance the parent is told that a drag begins.
        const CPoint p(lParam);
        // The move must exceed the system distance on one axis: with SM_CXDRAG at 4, a press at x
        // = 10 starts a drag at 15 but not at 14. dragSent limits this to one notification for
        // each press.
        if (m_press.item && !m_press.dragSent &&
            (std::abs(p.x - m_press.at.x) > GetSystemMetrics(SM_CXDRAG) ||
             std::abs(p.y - m_press.at.y) > GetSystemMetrics(SM_CYDRAG))) {
            m_press.dragSent = true;
            NMTREEVIEW nm;
            nm.action = TVC_BYMOUSE;
            FillItem(nm.itemNew, m_press.item);
            // The point of the press, not the present one, so the parent can work out where on the
            // item it was grabbed.
            nm.ptDrag = m_press.at;
            NotifyParentNotify(TVN_BEGINDRAG, &nm.hdr);
        }
        return 0;
    }
    case WM_LBUTTONUP:
        m_press.down = false;
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        // The selection stays where it is: the owner hit-tests the point itself.
        SetFocus();
        // Not passed to the base class, which keeps Qt from moving the selection.
        return 0;
    case WM_RBUTTONUP:
        NotifyParentNotify(NM_RCLICK);
        return 0;
    case WM_KEYDOWN: {
        NMTVKEYDOWN nm;
        nm.wVKey = static_cast<WORD>(wParam);
        NotifyParentNotify(TVN_KEYDOWN, &nm.hdr);
        // The parent may have destroyed the window while handling the key, in which case the base
        // class must not see it.
        if (!m_hWnd)
            return 0;
        m_selAction = TVC_BYKEYBOARD;
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        m_selAction = TVC_UNKNOWN;
        return r;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
        // The base class goes first, so the parent hears of the focus change after it has been
        // handled.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        NotifyParentNotify(message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
        return r;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(text, -1, -1, parent, after);
}
// The text is taken as UTF-8 and null counts as empty. Image index -1 means no image. Returns null
// if there is no widget yet; otherwise the tree owns the new item.
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selImage, HTREEITEM parent,
                                HTREEITEM after) {
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t)
        return nullptr;
    auto* it = new QTreeWidgetItem;
    it->setText(0, QString::fromUtf8(text ? text : ""));
    it->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    it->setData(0, Qt::UserRole + 1, image);
    it->setData(0, Qt::UserRole + 2, selImage);
    if (m_style & TVS_CHECKBOXES)
        it->setCheckState(0, Qt::Unchecked);
    // TVI_ROOT is a marker value and not a real item; it has to become null before anything is
    // called on it.
    QTreeWidgetItem* p = parent == TVI_ROOT || !parent ? nullptr : parent;
    if (after == TVI_FIRST) {
        if (p)
            p->insertChild(0, it);
        else
            t->insertTopLevelItem(0, it);
    } else if (after == TVI_LAST || !after) {
        if (p)
            p->addChild(it);
        else
            t->addTopLevelItem(it);
    } else {
        // Also reached when `after` is not under this parent: the index is then -1 and the new
        // item goes first.
        const int idx = p ? p->indexOfChild(after) : t->indexOfTopLevelItem(after);
        if (p)
            p->insertChild(idx + 1, it);
        else
            t->insertTopLevelItem(idx + 1, it);
    }
    ApplyIcon(it);
    return it;
}
// The key is the cache key of the state image and of the normal image (0 for a null image), then
// both list widths and the height. The sizes matter because an item lacking one image still has an
// empty strip for it.
struct CTreeCtrl::IconCache {
    std::map<std::array<qint64, 5>, QIcon> icons;
};

namespace {
constexpr size_t kIconCacheSize = 1024;
} // namespace

void CTreeCtrl::ApplyIcon(HTREEITEM item) const {
    if (!item)
        return;
    // One icon made of the state image (when the item has one) and the normal image.
    const int img = item->data(0, Qt::UserRole + 1).toInt();
    const int state = item->data(0, Qt::UserRole + 3).toInt();
    QImage stateImg, normal;
    // State 0 means no state image, so the picture at index 0 of the state list is never drawn. An
    // index out of range leaves the image null and its part of the icon blank.
    if (m_stateImages && state > 0 && state < m_stateImages->GetImageCount())
        stateImg = m_stateImages->Image(state);
    if (m_images && img >= 0 && img < m_images->GetImageCount())
        normal = m_images->Image(img);
    const int sw = m_stateImages ? m_stateImages->GetImageSize().cx : 0;
    const int nw = m_images ? m_images->GetImageSize().cx : 0;
    const int h = std::max(m_stateImages ? m_stateImages->GetImageSize().cy : 0,
                           m_images ? m_images->GetImageSize().cy : 0);
    // No list with a size is set, so any earlier icon is removed.
    if (sw + nw == 0 || h == 0) {
        item->setIcon(0, QIcon());
        return;
    }
    const std::array<qint64, 5> key{stateImg.cacheKey(), normal.cacheKey(), sw, nw, h};
    // Made on first use; the member is mutable because this method is const.
    if (!m_iconCache)
        m_iconCache = std::make_shared<IconCache>();
    std::map<std::array<qint64, 5>, QIcon>& icons = m_iconCache->icons;
    if (const auto found = icons.find(key); found != icons.end()) {
        item->setIcon(0, found->second);
        return;
    }
    // With 13 x 13 state images and 16 x 16 normal images the icon is 29 x 16 and the normal image
    // starts at x = 13. That start is the same for an item without a state, which keeps the labels
    // in line.
    QImage icon(sw + nw, h, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    if (!stateImg.isNull())
        p.drawImage(0, 0, stateImg);
    if (!normal.isNull())
        p.drawImage(sw, 0, normal);
    p.end();
    // Clearing does not affect items already drawn with these icons, as QIcon shares its data and
    // each item holds its own reference.
    if (icons.size() >= kIconCacheSize)
        icons.clear(); // images that keep changing: start again
    const QIcon composed(QPixmap::fromImage(icon));
    icons.emplace(key, composed);
    item->setIcon(0, composed);
}

// Client points count from the widget's corner, frame included, while Qt's item functions count
// from the viewport. With a one-pixel frame (5, 5) becomes (4, 4).
QPoint CTreeCtrl::ToViewport(CPoint p) const {
    auto* t = QtOf<QTreeWidget>(m_widget);
    return t ? t->viewport()->mapFrom(t, QPoint(p.x, p.y)) : QPoint(p.x, p.y);
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
    TVHITTESTINFO info;
    info.pt = pt;
    HTREEITEM r = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return r;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
    if (!info)
        return nullptr;
    // Set first, so that a point on no item, or a missing widget, still leaves a defined answer.
    info->flags = TVHT_NOWHERE;
    info->hItem = nullptr;
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t)
        return nullptr;
    const QPoint vp = ToViewport(info->pt);
    QTreeWidgetItem* item = t->itemAt(vp);
    if (!item)
        return nullptr;
    const QRect r = t->visualItemRect(item);
    info->hItem = item;
    // Only an item with a state image index above 0 has a state icon to hit.
    const int sw = m_stateImages && item->data(0, Qt::UserRole + 3).toInt() > 0
                       ? m_stateImages->GetImageSize().cx
                       : 0;
    const int nw = m_images ? m_images->GetImageSize().cx : 0;
    // The icon sits at the item's left edge, after the style's small margin.
    const int iconLeft = r.left() + 2;
    // The branch area, plus/minus box included, counts as indent. For an item at left = 19 with a
    // 13 pixel state image and a 16 pixel image, x from 21 to 33 is the state icon, 34 to 49 the
    // icon and the rest the label.
    if (vp.x() < r.left())
        info->flags = TVHT_ONITEMINDENT;
    else if (sw && vp.x() >= iconLeft && vp.x() < iconLeft + sw)
        info->flags = TVHT_ONITEMSTATEICON;
    else if (nw && vp.x() >= iconLeft + sw && vp.x() < iconLeft + sw + nw)
        info->flags = TVHT_ONITEMICON;
    else
        info->flags = TVHT_ONITEMLABEL;
    return item;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM item, CRect* rect, BOOL) const {
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t || !item || !rect)
        return FALSE;
    QRect r = t->visualItemRect(item);
    // Qt gives an invalid rectangle for an item that is not laid out, such as a child of a
    // collapsed parent.
    if (!r.isValid())
        return FALSE;
    // The reverse of ToViewport, back to client coordinates. The right and bottom then get 1
    // added, as QRect's edges are inclusive and CRect's are not.
    r.translate(t->viewport()->pos());
    *rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM item, UINT code) const {
    switch (code) {
    case TVGN_ROOT:
        return GetRootItem();
    case TVGN_NEXT:
        return GetNextSiblingItem(item);
    case TVGN_PREVIOUS:
        return GetPrevSiblingItem(item);
    case TVGN_PARENT:
        return GetParentItem(item);
    case TVGN_CHILD:
        return GetChildItem(item);
    case TVGN_CARET:
        return GetSelectedItem();
    default:
        return nullptr;
    }
}

BOOL CTreeCtrl::EnsureVisible(HTREEITEM item) {
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t || !item)
        return FALSE;
    // Qt also expands collapsed parents to bring the item into view.
    t->scrollToItem(item);
    return TRUE;
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!item)
        return FALSE;
    // The marker must be caught before the delete below, since it points to no object.
    if (item == TVI_ROOT)
        return DeleteAllItems();
    // The item's destructor takes it out of the tree and deletes its children, so handles to any
    // of them are invalid afterwards.
    delete item;
    return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
    if (auto* t = QtOf<QTreeWidget>(m_widget))
        t->clear();
    return TRUE;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data) {
    if (!item)
        return FALSE;
    item->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}
uintptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    return item ? static_cast<uintptr_t>(item->data(0, Qt::UserRole).toULongLong()) : 0;
}
CString CTreeCtrl::GetItemText(HTREEITEM item) const {
    return item ? item->text(0).toStdString() : "";
}
BOOL CTreeCtrl::SetItemText(HTREEITEM item, const char* text) {
    if (!item)
        return FALSE;
    item->setText(0, QString::fromUtf8(text ? text : ""));
    return TRUE;
}
BOOL CTreeCtrl::SetItemImage(HTREEITEM item, int image, int selImage) {
    if (!item)
        return FALSE;
    item->setData(0, Qt::UserRole + 1, image);
    item->setData(0, Qt::UserRole + 2, selImage);
    ApplyIcon(item);
    return TRUE;
}
BOOL CTreeCtrl::GetItemImage(HTREEITEM item, int& image, int& selImage) const {
    if (!item)
        return FALSE;
    image = item->data(0, Qt::UserRole + 1).toInt();
    selImage = item->data(0, Qt::UserRole + 2).toInt();
    return TRUE;
}
BOOL CTreeCtrl::SetItemState(HTREEITEM item, UINT state, UINT mask) {
    if (!item)
        return FALSE;
    // State images (INDEXTOSTATEIMAGEMASK): index in bits 12-15.
    // The icon is composed again only when a state image list draws the state
    // and the state changes (a poll that sets every item's check state each
    // time, or a tree marking its new items, costs nothing then).
    const int index = static_cast<int>((state & 0xF000) >> 12);
    const QVariant kept = item->data(0, Qt::UserRole + 3);
    // The validity test lets a first state of 0 through: an unset role also reads as 0, yet the
    // check box given by InsertItem still has to be removed.
    if ((mask & 0xF000) && (!kept.isValid() || kept.toInt() != index)) {
        item->setData(0, Qt::UserRole + 3, index);
        // With check boxes the state image is the box: 0 none, 1 clear, 2 ticked.
        if (m_style & TVS_CHECKBOXES) {
            if (index == 0) {
                // Clearing the role removes the box itself; clearing the flag alone would only
                // stop the user from changing it.
                item->setData(0, Qt::CheckStateRole, QVariant());
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            } else {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(0, index == 2 ? Qt::Checked : Qt::Unchecked);
            }
        }
        if (m_stateImages)
            ApplyIcon(item);
    }
    // Independent of the image bits. This changes Qt's selected mark without moving the current
    // item, which is what GetSelectedItem returns.
    if (mask & 0x2)
        item->setSelected(state & 0x2);
    return TRUE;
}
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    if (!item)
        return 0;
    // An item in state 2 that is selected and expanded gives 0x2022; a mask of 0xF000 leaves
    // 0x2000.
    UINT s = static_cast<UINT>(item->data(0, Qt::UserRole + 3).toInt()) << 12;
    if (item->isSelected())
        s |= 0x2;
    if (item->isExpanded())
        s |= 0x20;
    return s & mask;
}
BOOL CTreeCtrl::GetCheck(HTREEITEM item) const {
    if (!item)
        return FALSE;
    if (!(m_style & TVS_CHECKBOXES))
        return GetItemState(item, 0xF000) == INDEXTOSTATEIMAGEMASK(2);
    return item->checkState(0) == Qt::Checked;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
    if (!item)
        return FALSE;
    // Without check boxes the check state lives in the state-image bits (1 clear,
    // 2 set), as on Windows: drawn only through a state image list.
    if (!(m_style & TVS_CHECKBOXES))
        return SetItemState(item, INDEXTOSTATEIMAGEMASK(check ? 2 : 1), 0xF000);
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
    auto* t = QtOf<QTreeWidget>(m_widget);
    return t && t->topLevelItemCount() ? t->topLevelItem(0) : nullptr;
}
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    // Null and TVI_ROOT both stand for the invisible root, so a walk over the whole tree can start
    // here.
    if (!item || item == TVI_ROOT)
        return GetRootItem();
    return item->childCount() ? item->child(0) : nullptr;
}
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    if (!item)
        return nullptr;
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (QTreeWidgetItem* p = item->parent()) {
        // The position is searched for on each call, so stepping through a very long list of
        // siblings this way becomes slow.
        const int i = p->indexOfChild(item);
        return i + 1 < p->childCount() ? p->child(i + 1) : nullptr;
    }
    const int i = t->indexOfTopLevelItem(item);
    return i + 1 < t->topLevelItemCount() ? t->topLevelItem(i + 1) : nullptr;
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    if (!item)
        return nullptr;
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (QTreeWidgetItem* p = item->parent()) {
        const int i = p->indexOfChild(item);
        return i > 0 ? p->child(i - 1) : nullptr;
    }
    const int i = t->indexOfTopLevelItem(item);
    return i > 0 ? t->topLevelItem(i - 1) : nullptr;
}
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    return item ? item->parent() : nullptr;
}
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    auto* t = QtOf<QTreeWidget>(m_widget);
    // Qt's current item plays the part of the Windows selection, in line with currentItemChanged
    // being the source of TVN_SELCHANGED.
    return t ? t->currentItem() : nullptr;
}
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t)
        return FALSE;
    // If this changes the current item, TVN_SELCHANGED reaches the parent before the call returns.
    // Null clears the selection.
    t->setCurrentItem(item);
    return TRUE;
}
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!item)
        return FALSE;
    // A code other than TVE_EXPAND or TVE_COLLAPSE toggles the item.
    item->setExpanded(code == TVE_EXPAND     ? true
                      : code == TVE_COLLAPSE ? false
                                             : !item->isExpanded());
    return TRUE;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    return item && item->childCount() > 0;
}
UINT CTreeCtrl::GetCount() const {
    auto* t = QtOf<QTreeWidget>(m_widget);
    if (!t)
        return 0;
    UINT n = 0;
    // Visits items at every level, including those under collapsed parents, so the cost grows with
    // the size of the tree.
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        ++n;
    return n;
}
// The list is borrowed and the previous one is returned, not deleted. A kind other than 2 means
// the normal images.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
    CImageList*& slot = kind == 2 ? m_stateImages : m_images; // TVSIL_STATE = 2
    CImageList* old = std::exchange(slot, list);
    if (auto* t = QtOf<QTreeWidget>(m_widget); t && list) {
        // The icon holds the state image and the normal image side by side.
        const int w = (m_stateImages ? m_stateImages->GetImageSize().cx : 0) +
                      (m_images ? m_images->GetImageSize().cx : 0);
        const int h = std::max(m_stateImages ? m_stateImages->GetImageSize().cy : 0,
                               m_images ? m_images->GetImageSize().cy : 0);
        // Every icon is composed again because a new list changes the shared size: 13 pixel state
        // images beside 16 pixel images make icons 29 wide. The new list is already in its slot,
        // so ApplyIcon draws from it.
        t->setIconSize(QSize(w, h));
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            ApplyIcon(*it);
    }
    return old;
}
