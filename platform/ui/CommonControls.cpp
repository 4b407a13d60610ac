/*
 * Implements Windows-style controls on top of Qt widgets, so that code written against the Windows
 * control calls can drive them. A factory registered per window class makes the control object,
 * CreateQtWidget builds its widget and connects Qt signals to parent notifications, and later
 * calls go straight to that widget. Calls that need the widget look it up first and mostly report
 * failure or an empty result when it is absent. Combo and list boxes keep item data in a vector
 * parallel to the rows, while the tree keeps it in item roles and composes its icons from image
 * lists. Image lists also share one global drag state, and the skin functions at the end serve the
 * scroll bars.
 */
#include "CommonControls.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTreeWidget>

#include "CButton.h"
#include "CEdit.h"
#include "CStatic.h"
#include "DialogTemplate.h"
#include "HostWidget.h"

namespace platform::ui {

namespace {
// qobject_cast gives null both for a null widget and for one of another type, so a single test in
// the caller covers both cases.
template <class T> T* W(QWidget* w) {
    return qobject_cast<T*>(w);
}
} // namespace

// Links window class names to factories, so that a control can be made from its class name. The
// static flag makes repeated calls harmless.
void RegisterStandardControls() {
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterControlClass(wc::kButton, [] { return std::make_unique<CButton>(); });
    RegisterControlClass(wc::kStatic, [] { return std::make_unique<CStatic>(); });
    RegisterControlClass(wc::kEdit, [] { return std::make_unique<CEdit>(); });
    RegisterControlClass(wc::kComboBox, [] { return std::make_unique<CComboBox>(); });
    RegisterControlClass(wc::kListBox, [] { return std::make_unique<CListBox>(); });
    RegisterControlClass(wc::kListView, [] { return std::make_unique<CListCtrl>(); });
    RegisterControlClass(wc::kTreeView, [] { return std::make_unique<CTreeCtrl>(); });
    RegisterControlClass(wc::kTab, [] { return std::make_unique<CTabCtrl>(); });
    RegisterControlClass(wc::kTrackBar, [] { return std::make_unique<CSliderCtrl>(); });
    RegisterControlClass(wc::kUpDown, [] { return std::make_unique<CSpinButtonCtrl>(); });
    RegisterControlClass(wc::kProgress, [] { return std::make_unique<CProgressCtrl>(); });
    RegisterControlClass(wc::kDateTime, [] { return std::make_unique<CDateTimeCtrl>(); });
    RegisterControlClass(wc::kIpAddress, [] { return std::make_unique<CIPAddressCtrl>(); });
    RegisterControlClass(wc::kHeader, [] { return std::make_unique<CHeaderCtrl>(); });
}

// ---- combo box ----------------------------------------------------------------

QWidget* CComboBox::CreateQtWidget(QWidget* parent) {
    auto* c = MakeHost<QComboBox>(this, parent);
    m_openHeight = 0;
    // The low two bits hold a combo type, not separate flags: CBS_DROPDOWNLIST (3) contains the
    // bit of CBS_DROPDOWN (2). Comparing the masked value therefore makes just the drop-down type
    // editable.
    c->setEditable((m_style & 0x3) == CBS_DROPDOWN);
    // Qt emits activated for a choice by the user and not for setCurrentIndex, so SetCurSel sends
    // no CBN_SELCHANGE, as on Windows.
    QObject::connect(c, &QComboBox::activated, c, [this](int) { NotifyParent(CBN_SELCHANGE); });
    return c;
}
void CComboBox::CreateChildParts() {
    if (!m_widget)
        return;
    // The height a combo box is created with includes its open list. It has to be read before the
    // resize to the closed height, and it then sets the number of visible rows at 16 pixels each:
    // 120 gives 7.
    m_openHeight = m_widget->height();
    m_widget->resize(m_widget->width(), kClosedHeight);
    if (auto* c = W<QComboBox>(m_widget))
        c->setMaxVisibleItems(std::max(1, m_openHeight / 16));
}

int CComboBox::AddString(const char* text) {
    return InsertString(-1, text);
}
// A negative index or one past the end appends. The return value is the row actually used.
int CComboBox::InsertString(int index, const char* text) {
    auto* c = W<QComboBox>(m_widget);
    if (!c)
        return CB_ERR;
    const int at = index < 0 || index > c->count() ? c->count() : index;
    c->insertItem(at, QString::fromUtf8(text ? text : ""));
    // A zero data word goes in at the same index, so that the following rows keep their own data.
    m_data.insert(m_data.begin() + at, 0);
    return at;
}
// Row and data word go together, or the later rows would be paired with the wrong data. Returns
// the number of rows left.
int CComboBox::DeleteString(UINT index) {
    auto* c = W<QComboBox>(m_widget);
    if (!c || static_cast<int>(index) >= c->count())
        return CB_ERR;
    c->removeItem(static_cast<int>(index));
    m_data.erase(m_data.begin() + index);
    return c->count();
}
void CComboBox::ResetContent() {
    if (auto* c = W<QComboBox>(m_widget))
        c->clear();
    m_data.clear();
}
int CComboBox::GetCount() const {
    auto* c = W<QComboBox>(m_widget);
    return c ? c->count() : 0;
}
// Qt's index for no selection is -1, the same value as CB_ERR, so it needs no translation.
int CComboBox::GetCurSel() const {
    auto* c = W<QComboBox>(m_widget);
    return c ? c->currentIndex() : CB_ERR;
}
// An index outside the list clears the selection and returns CB_ERR, so clearing on purpose with
// -1 also returns CB_ERR.
int CComboBox::SetCurSel(int index) {
    auto* c = W<QComboBox>(m_widget);
    if (!c)
        return CB_ERR;
    if (index < 0 || index >= c->count()) {
        c->setCurrentIndex(-1);
        return CB_ERR;
    }
    c->setCurrentIndex(index);
    return index;
}
// The text is always assigned: a bad index or a missing widget leaves it empty, not unchanged.
void CComboBox::GetLBText(int index, CString& text) const {
    auto* c = W<QComboBox>(m_widget);
    text = c && index >= 0 && index < c->count() ? c->itemText(index).toStdString() : "";
}
int CComboBox::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= static_cast<int>(m_data.size()))
        return CB_ERR;
    m_data[static_cast<size_t>(index)] = data;
    return 0;
}
// Failure is CB_ERR cast to unsigned, which has all bits set. A caller that stores that same value
// cannot tell the two apart.
uintptr_t CComboBox::GetItemData(int index) const {
    return index >= 0 && index < static_cast<int>(m_data.size())
               ? m_data[static_cast<size_t>(index)]
               : static_cast<uintptr_t>(CB_ERR);
}
// Searches without regard to case, beginning after start and wrapping round to end with start
// itself. With five rows and start 2 the order is 3, 4, 0, 1, 2; with start -1 the first loop
// covers the whole list and the second does not run.
int CComboBox::FindStringExact(int start, const char* text) const {
    auto* c = W<QComboBox>(m_widget);
    if (!c)
        return CB_ERR;
    const QString t = QString::fromUtf8(text ? text : "");
    for (int i = std::max(0, start + 1); i < c->count(); ++i)
        if (c->itemText(i).compare(t, Qt::CaseInsensitive) == 0)
            return i;
    for (int i = 0; i <= std::min(start, c->count() - 1); ++i)
        if (c->itemText(i).compare(t, Qt::CaseInsensitive) == 0)
            return i;
    return CB_ERR;
}
// Lets code that holds just a window handle read and set the selection by message, with the same
// results as the methods.
LRESULT CComboBox::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == CB_GETCURSEL)
        return GetCurSel();
    if (message == CB_SETCURSEL)
        return SetCurSel(static_cast<int>(wParam));
    return CWnd::DefWindowProc(message, wParam, lParam);
}

// ---- list box -------------------------------------------------------------------

QWidget* CListBox::CreateQtWidget(QWidget* parent) {
    auto* l = MakeHost<QListWidget>(this, parent);
    // This signal also fires when the program changes the current row, which is why SetCurSel
    // blocks signals.
    QObject::connect(l, &QListWidget::currentRowChanged, l,
                     [this](int) { NotifyParent(LBN_SELCHANGE); });
    QObject::connect(l, &QListWidget::itemDoubleClicked, l,
                     [this](QListWidgetItem*) { NotifyParent(LBN_DBLCLK); });
    return l;
}
int CListBox::AddString(const char* text) {
    return InsertString(-1, text);
}
// Follows the combo box: a position outside the list appends, and a zero data word is added at the
// same row.
int CListBox::InsertString(int index, const char* text) {
    auto* l = W<QListWidget>(m_widget);
    if (!l)
        return LB_ERR;
    const int at = index < 0 || index > l->count() ? l->count() : index;
    l->insertItem(at, QString::fromUtf8(text ? text : ""));
    m_data.insert(m_data.begin() + at, 0);
    return at;
}
int CListBox::DeleteString(UINT index) {
    auto* l = W<QListWidget>(m_widget);
    if (!l || static_cast<int>(index) >= l->count())
        return LB_ERR;
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete l->takeItem(static_cast<int>(index));
    m_data.erase(m_data.begin() + index);
    return l->count();
}
void CListBox::ResetContent() {
    if (auto* l = W<QListWidget>(m_widget))
        l->clear();
    m_data.clear();
}
int CListBox::GetCount() const {
    auto* l = W<QListWidget>(m_widget);
    return l ? l->count() : 0;
}
int CListBox::GetCurSel() const {
    auto* l = W<QListWidget>(m_widget);
    return l ? l->currentRow() : LB_ERR;
}
int CListBox::SetCurSel(int index) {
    auto* l = W<QListWidget>(m_widget);
    if (!l)
        return LB_ERR;
    // Without the blocker a selection made by the program would reach the parent as LBN_SELCHANGE,
    // which Windows sends for user actions only.
    const QSignalBlocker block(l);
    l->setCurrentRow(index < l->count() ? index : -1);
    // An index past the end clears the selection and gives LB_ERR. A negative index also clears it
    // and is returned as it came, so -1 yields LB_ERR too.
    return index < l->count() ? index : LB_ERR;
}
void CListBox::GetText(int index, CString& text) const {
    auto* l = W<QListWidget>(m_widget);
    text = l && index >= 0 && index < l->count() ? l->item(index)->text().toStdString() : "";
}
int CListBox::SetItemData(int index, uintptr_t data) {
    if (index < 0 || index >= static_cast<int>(m_data.size()))
        return LB_ERR;
    m_data[static_cast<size_t>(index)] = data;
    return 0;
}
// Failure has the same form as in the combo box: LB_ERR cast to unsigned.
uintptr_t CListBox::GetItemData(int index) const {
    return index >= 0 && index < static_cast<int>(m_data.size())
               ? m_data[static_cast<size_t>(index)]
               : static_cast<uintptr_t>(LB_ERR);
}

// ---- tree -------------------------------------------------------------------------

QWidget* CTreeCtrl::CreateQtWidget(QWidget* parent) {
    auto* t = MakeHost<QTreeWidget>(this, parent);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setRootIsDecorated(m_style & TVS_LINESATROOT);
    // Tree events go out through NotifyParentNotify, not NotifyParent as in the boxes above. The
    // selection event follows Qt's current item, so SelectItem triggers it as well.
    QObject::connect(
        t, &QTreeWidget::currentItemChanged, t,
        [this](QTreeWidgetItem*, QTreeWidgetItem*) { NotifyParentNotify(TVN_SELCHANGED); });
    QObject::connect(t, &QTreeWidget::itemClicked, t,
                     [this](QTreeWidgetItem*, int) { NotifyParentNotify(NM_CLICK); });
    QObject::connect(t, &QTreeWidget::itemDoubleClicked, t,
                     [this](QTreeWidgetItem*, int) { NotifyParentNotify(NM_DBLCLK); });
    return t;
}
// Index -1 for both images means none, so ApplyIcon draws no normal image for the item.
HTREEITEM CTreeCtrl::InsertItem(const char* text, HTREEITEM parent, HTREEITEM after) {
    return InsertItem(text, -1, -1, parent, after);
}
// A tree handle is the QTreeWidgetItem pointer itself, apart from markers such as TVI_ROOT,
// TVI_FIRST and TVI_LAST. Those are compared and must never be dereferenced.
HTREEITEM CTreeCtrl::InsertItem(const char* text, int image, int selImage, HTREEITEM parent,
                                HTREEITEM after) {
    auto* t = W<QTreeWidget>(m_widget);
    if (!t)
        return nullptr;
    auto* it = new QTreeWidgetItem;
    it->setText(0, QString::fromUtf8(text ? text : ""));
    // Role layout used throughout the class: UserRole holds the caller's data, +1 the normal
    // image, +2 the selected image and +3 the state image index. The last is not set here and so
    // reads as 0, meaning no state image.
    it->setData(0, Qt::UserRole, QVariant::fromValue<qulonglong>(0));
    it->setData(0, Qt::UserRole + 1, image);
    it->setData(0, Qt::UserRole + 2, selImage);
    if (m_style & TVS_CHECKBOXES)
        it->setCheckState(0, Qt::Unchecked);
    // TVI_ROOT and null both mean the top level, which Qt handles through the tree widget and not
    // through a parent item.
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
        // If after is not found under this parent, the index is -1 and the new item becomes the
        // first one.
        const int idx = p ? p->indexOfChild(after) : t->indexOfTopLevelItem(after);
        if (p)
            p->insertChild(idx + 1, it);
        else
            t->insertTopLevelItem(idx + 1, it);
    }
    ApplyIcon(it);
    return it;
}
// Rebuilds the item's single Qt icon from its roles and the two image lists. It has to run again
// whenever one of those image indices or a list changes, since the icon is a finished picture.
void CTreeCtrl::ApplyIcon(HTREEITEM item) const {
    if (!item)
        return;
    // One icon made of the state image (when the item has one) and the normal image.
    const int img = item->data(0, Qt::UserRole + 1).toInt();
    const int state = item->data(0, Qt::UserRole + 3).toInt();
    QImage stateImg, normal;
    // State index 0 means no state image, so picture 0 of that list is never drawn; normal images
    // start at 0.
    if (m_stateImages && state > 0 && state < m_stateImages->GetImageCount())
        stateImg = m_stateImages->Image(state);
    if (m_images && img >= 0 && img < m_images->GetImageCount())
        normal = m_images->Image(img);
    // The widths come from the lists, not from the item. An item without a state image keeps a
    // transparent gap there, so that the normal images line up: two lists of 16 x 16 give a 32 x
    // 16 icon.
    const int sw = m_stateImages ? m_stateImages->GetImageSize().cx : 0;
    const int nw = m_images ? m_images->GetImageSize().cx : 0;
    const int h = std::max(m_stateImages ? m_stateImages->GetImageSize().cy : 0,
                           m_images ? m_images->GetImageSize().cy : 0);
    if (sw + nw == 0 || h == 0) {
        item->setIcon(0, QIcon());
        return;
    }
    QImage icon(sw + nw, h, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    if (!stateImg.isNull())
        p.drawImage(0, 0, stateImg);
    if (!normal.isNull())
        p.drawImage(sw, 0, normal);
    // Painting has to be finished before the image is turned into a pixmap.
    p.end();
    item->setIcon(0, QIcon(QPixmap::fromImage(icon)));
}

// Callers pass points relative to the whole widget, while Qt's item lookup works relative to the
// viewport inside its frame.
QPoint CTreeCtrl::ToViewport(CPoint p) const {
    auto* t = W<QTreeWidget>(m_widget);
    return t ? t->viewport()->mapFrom(t, QPoint(p.x, p.y)) : QPoint(p.x, p.y);
}

// Convenience form of the overload below; flags may be null.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* flags) const {
    TVHITTESTINFO info;
    info.pt = pt;
    HTREEITEM r = HitTest(&info);
    if (flags)
        *flags = info.flags;
    return r;
}

// Finds the item under the point and names the part that was hit. The result fields are reset
// first, so each early return after that leaves TVHT_NOWHERE and a null item.
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* info) const {
    if (!info)
        return nullptr;
    info->flags = TVHT_NOWHERE;
    info->hItem = nullptr;
    auto* t = W<QTreeWidget>(m_widget);
    if (!t)
        return nullptr;
    const QPoint vp = ToViewport(info->pt);
    QTreeWidgetItem* item = t->itemAt(vp);
    if (!item)
        return nullptr;
    const QRect r = t->visualItemRect(item);
    info->hItem = item;
    const int sw = m_stateImages && item->data(0, Qt::UserRole + 3).toInt() > 0
                       ? m_stateImages->GetImageSize().cx
                       : 0;
    const int nw = m_images ? m_images->GetImageSize().cx : 0;
    // The icon sits at the item's left edge, after the style's small margin.
    const int iconLeft = r.left() + 2;
    // The zones are tested from left to right. With the item's left edge at 40 and both images 16
    // wide, 42 to 57 is the state image and 58 to 73 the normal one; the rest from 40 on, even
    // right of the text, counts as the label.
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
    auto* t = W<QTreeWidget>(m_widget);
    if (!t || !item || !rect)
        return FALSE;
    QRect r = t->visualItemRect(item);
    if (!r.isValid())
        return FALSE;
    // visualItemRect is relative to the viewport, so this shifts it to widget coordinates, the
    // reverse of ToViewport. One is then added because QRect::right() is the last pixel inside,
    // while CRect's right edge is exclusive: pixels 0 to 99 give right 100.
    r.translate(t->viewport()->pos());
    *rect = CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1);
    return TRUE;
}

// Single entry for the TVGN_ codes, passed on to the matching getter. Root and caret ignore the
// item, and an unknown code gives null.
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
    auto* t = W<QTreeWidget>(m_widget);
    if (!t || !item)
        return FALSE;
    t->scrollToItem(item);
    return TRUE;
}
BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    if (!item)
        return FALSE;
    // TVI_ROOT is a marker and not an object, so it must be caught before the delete.
    if (item == TVI_ROOT)
        return DeleteAllItems();
    // Deleting a QTreeWidgetItem takes it out of its tree and destroys its children too, so
    // handles to them are invalid afterwards.
    delete item;
    return TRUE;
}
BOOL CTreeCtrl::DeleteAllItems() {
    if (auto* t = W<QTreeWidget>(m_widget))
        t->clear();
    return TRUE;
}
BOOL CTreeCtrl::SetItemData(HTREEITEM item, uintptr_t data) {
    if (!item)
        return FALSE;
    // Stored as a 64-bit integer so that a pointer passed as data survives the trip through
    // QVariant.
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
// Both indices are stored, but the icon is built from the normal one; the selected index is there
// for GetItemImage to return.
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
    if (mask & 0xF000) {
        // State 0x2000 stores index 2. Bits outside the mask leave the item as it is.
        item->setData(0, Qt::UserRole + 3, static_cast<int>((state & 0xF000) >> 12));
        ApplyIcon(item);
    }
    if (mask & 0x2)
        item->setSelected(state & 0x2);
    return TRUE;
}
// Builds the state from the item: state image 2 on a selected, expanded item gives 0x2000 + 0x20 +
// 0x2 = 0x2022, which the mask then filters.
UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    if (!item)
        return 0;
    UINT s = static_cast<UINT>(item->data(0, Qt::UserRole + 3).toInt()) << 12;
    if (item->isSelected())
        s |= 0x2;
    if (item->isExpanded())
        s |= 0x20;
    return s & mask;
}
BOOL CTreeCtrl::GetCheck(HTREEITEM item) const {
    return item && item->checkState(0) == Qt::Checked;
}
BOOL CTreeCtrl::SetCheck(HTREEITEM item, BOOL check) {
    if (!item)
        return FALSE;
    item->setCheckState(0, check ? Qt::Checked : Qt::Unchecked);
    return TRUE;
}
HTREEITEM CTreeCtrl::GetRootItem() const {
    auto* t = W<QTreeWidget>(m_widget);
    return t && t->topLevelItemCount() ? t->topLevelItem(0) : nullptr;
}
// Null and TVI_ROOT both lead to the first top-level item, so a walk over the tree can start from
// either.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    if (!item || item == TVI_ROOT)
        return GetRootItem();
    return item->childCount() ? item->child(0) : nullptr;
}
// Qt has no sibling links, so the neighbour is found by index: within the parent, or among the
// tree's top-level items when there is no parent. Each step searches the siblings, which adds up
// on long lists.
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    if (!item)
        return nullptr;
    auto* t = W<QTreeWidget>(m_widget);
    if (QTreeWidgetItem* p = item->parent()) {
        const int i = p->indexOfChild(item);
        return i + 1 < p->childCount() ? p->child(i + 1) : nullptr;
    }
    const int i = t->indexOfTopLevelItem(item);
    return i + 1 < t->topLevelItemCount() ? t->topLevelItem(i + 1) : nullptr;
}
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    if (!item)
        return nullptr;
    auto* t = W<QTreeWidget>(m_widget);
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
// Returns Qt's current item, the counterpart of the Windows caret item, and not the list of
// selected items.
HTREEITEM CTreeCtrl::GetSelectedItem() const {
    auto* t = W<QTreeWidget>(m_widget);
    return t ? t->currentItem() : nullptr;
}
// Signals are not blocked here, so a change of item sends TVN_SELCHANGED to the parent. Null
// leaves the tree without a current item.
BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    auto* t = W<QTreeWidget>(m_widget);
    if (!t)
        return FALSE;
    t->setCurrentItem(item);
    return TRUE;
}
BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    if (!item)
        return FALSE;
    // Any code other than TVE_EXPAND and TVE_COLLAPSE toggles the item.
    item->setExpanded(code == TVE_EXPAND     ? true
                      : code == TVE_COLLAPSE ? false
                                             : !item->isExpanded());
    return TRUE;
}
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM item) const {
    return item && item->childCount() > 0;
}
// Walks the whole tree, collapsed branches included, so the cost grows with the number of items.
UINT CTreeCtrl::GetCount() const {
    auto* t = W<QTreeWidget>(m_widget);
    if (!t)
        return 0;
    UINT n = 0;
    for (QTreeWidgetItemIterator it(t); *it; ++it)
        ++n;
    return n;
}
// Keeps the pointer and returns the previous list without deleting either, so the list has to stay
// alive while the tree uses it.
CImageList* CTreeCtrl::SetImageList(CImageList* list, int kind) {
    CImageList*& slot = kind == 2 ? m_stateImages : m_images; // TVSIL_STATE = 2
    CImageList* old = std::exchange(slot, list);
    if (auto* t = W<QTreeWidget>(m_widget); t && list) {
        // The icon holds the state image and the normal image side by side.
        const int w = (m_stateImages ? m_stateImages->GetImageSize().cx : 0) +
                      (m_images ? m_images->GetImageSize().cx : 0);
        const int h = std::max(m_stateImages ? m_stateImages->GetImageSize().cy : 0,
                               m_images ? m_images->GetImageSize().cy : 0);
        // The icon size must match the picture made by ApplyIcon, or Qt would scale it down.
        // Existing items are then rebuilt, because their icons were composed from the earlier
        // lists.
        t->setIconSize(QSize(w, h));
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            ApplyIcon(*it);
    }
    return old;
}

// ---- spin (drawn by the layer: two arrow halves) -------------------------------------

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    m_lower = lower, m_upper = upper;
    // Setting the same position again clamps it to the new range and refreshes the buddy's text.
    SetPos32(m_pos);
}
// The range may be given reversed, so the bounds are sorted before clamping: lower 10 and upper 0
// still allow 0 to 10. The buddy shows the clamped value, and the position before the call is
// returned.
int CSpinButtonCtrl::SetPos32(int pos) {
    const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    const int old = m_pos;
    m_pos = std::clamp(pos, lo, hi);
    if (m_buddy) {
        CString s;
        s.Format("%d", m_pos);
        m_buddy->SetWindowText(s);
    }
    return old;
}
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    if (error)
        *error = FALSE;
    return m_pos;
}
// Returns the previous buddy. The new one gets its text at the next SetPos32.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    return std::exchange(m_buddy, buddy);
}
LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as done, since DrawSelf fills the whole client area; erasing
        // first would just cause flicker.
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawSelf(dc);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        CRect c;
        GetClientRect(&c);
        const bool up = CPoint(lParam).y < c.Height() / 2;
        // The upper half moves towards m_upper, whichever end is larger. With 0..10 a click there
        // adds 1; with lower 10 and upper 0 it subtracts 1.
        const int delta = (m_upper >= m_lower ? 1 : -1) * (up ? 1 : -1);
        // Position and buddy text are updated before the parent is told, so its handler can
        // already read the new value.
        SetPos32(m_pos + delta);
        if (m_parent)
            m_parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pos),
                                  reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
void CSpinButtonCtrl::DrawSelf(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(c, RGB(225, 225, 225));
    CBrush frame(RGB(173, 173, 173));
    // Split at the same half height as the click test, so the drawn halves match what they do. An
    // odd height gives the lower half the extra row: 21 becomes 10 and 11.
    CRect top(c.left, c.top, c.right, c.top + c.Height() / 2);
    CRect bottom(c.left, top.bottom, c.right, c.bottom);
    dc.FrameRect(top, &frame);
    dc.FrameRect(bottom, &frame);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(CString("\u25B4"), &top, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.DrawText(CString("\u25BE"), &bottom, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// ---- progress -------------------------------------------------------------------------

QWidget* CProgressCtrl::CreateQtWidget(QWidget* parent) {
    auto* p = MakeHost<QProgressBar>(this, parent);
    p->setTextVisible(false);
    p->setRange(0, 100);
    // A new QProgressBar has no valid value until one is set, and GetPos would return that.
    p->setValue(0);
    return p;
}
void CProgressCtrl::SetRange32(int lower, int upper) {
    if (auto* p = W<QProgressBar>(m_widget))
        p->setRange(lower, upper);
}
int CProgressCtrl::SetPos(int pos) {
    auto* p = W<QProgressBar>(m_widget);
    if (!p)
        return 0;
    const int old = p->value();
    // QProgressBar ignores a value outside its range, so it is clamped to move the bar to the
    // nearest end.
    p->setValue(std::clamp(pos, p->minimum(), p->maximum()));
    return old;
}
int CProgressCtrl::GetPos() const {
    auto* p = W<QProgressBar>(m_widget);
    return p ? p->value() : 0;
}
int CProgressCtrl::SetStep(int step) {
    return std::exchange(m_step, step);
}
// Advances by the stored step and returns the position before it. With range 0..100, position 90
// and step 30 the sum is 120, and the bar continues at 0 + 20 = 20.
int CProgressCtrl::StepIt() {
    auto* p = W<QProgressBar>(m_widget);
    if (!p)
        return 0;
    const int old = p->value();
    int next = old + m_step;
    if (next > p->maximum())
        next = p->minimum() + (next - p->maximum()); // wraps as Windows does
    p->setValue(next);
    return old;
}

// ---- date-time ---------------------------------------------------------------------------

QWidget* CDateTimeCtrl::CreateQtWidget(QWidget* parent) {
    auto* d = MakeHost<QDateTimeEdit>(this, parent);
    // Both bits are needed for the time format, because bit 0x1 alone is the up-down style and can
    // occur on a date control.
    d->setDisplayFormat((m_style & 0x9) == 0x9 ? "HH:mm:ss" : "yyyy-MM-dd"); // DTS_TIMEFORMAT
    d->setTimeSpec(Qt::LocalTime);
    QObject::connect(d, &QDateTimeEdit::dateTimeChanged, d,
                     [this](const QDateTime&) { NotifyParentNotify(DTN_DATETIMECHANGE); });
    return d;
}
// An impossible date such as 31 February is refused and leaves the control unchanged. The weekday
// and milliseconds in the structure are not used.
BOOL CDateTimeCtrl::SetTime(const SYSTEMTIME* t) {
    auto* d = W<QDateTimeEdit>(m_widget);
    if (!d || !t)
        return FALSE;
    const QDateTime dt(QDate(t->wYear, t->wMonth, t->wDay),
                       QTime(t->wHour, t->wMinute, t->wSecond));
    if (!dt.isValid())
        return FALSE;
    // Keeps a time set by the program from reaching the parent as DTN_DATETIMECHANGE.
    const QSignalBlocker block(d);
    d->setDateTime(dt);
    return TRUE;
}
DWORD CDateTimeCtrl::GetTime(SYSTEMTIME* t) const {
    auto* d = W<QDateTimeEdit>(m_widget);
    // The result follows the Windows codes, so success is 0 and failure is not; do not test it as
    // a BOOL.
    if (!d || !t)
        return 1;
    const QDateTime dt = d->dateTime();
    t->wYear = static_cast<WORD>(dt.date().year());
    t->wMonth = static_cast<WORD>(dt.date().month());
    t->wDay = static_cast<WORD>(dt.date().day());
    // Qt counts Monday as 1 to Sunday as 7, while SYSTEMTIME has Sunday as 0; the remainder turns
    // 7 into 0 and keeps the others.
    t->wDayOfWeek = static_cast<WORD>(dt.date().dayOfWeek() % 7);
    t->wHour = static_cast<WORD>(dt.time().hour());
    t->wMinute = static_cast<WORD>(dt.time().minute());
    t->wSecond = static_cast<WORD>(dt.time().second());
    t->wMilliseconds = 0;
    return 0; // GDT_VALID
}
BOOL CDateTimeCtrl::SetFormat(const char* format) {
    auto* d = W<QDateTimeEdit>(m_widget);
    if (!d || !format)
        return FALSE;
    // The string goes to Qt unchanged, so it must use Qt's format letters.
    d->setDisplayFormat(QString::fromUtf8(format));
    return TRUE;
}

// ---- IP address ------------------------------------------------------------------------

QWidget* CIPAddressCtrl::CreateQtWidget(QWidget* parent) {
    auto* e = MakeHost<QLineEdit>(this, parent);
    // Accepts 0 to 255 without leading zeros. The final question mark makes a field optional, so
    // that the blank text of three dots and half-filled addresses remain valid while typing.
    const QString octet = "(25[0-5]|2[0-4][0-9]|1[0-9][0-9]|[1-9]?[0-9])?";
    e->setValidator(new QRegularExpressionValidator(
        QRegularExpression("^" + octet + "\\." + octet + "\\." + octet + "\\." + octet + "$"), e));
    e->setText("...");
    // textEdited fires for typing and not for setText, so SetAddress and ClearAddress do not
    // notify the parent.
    QObject::connect(e, &QLineEdit::textEdited, e,
                     [this](const QString&) { NotifyParentNotify(IPN_FIELDCHANGED); });
    return e;
}
void CIPAddressCtrl::SetAddress(BYTE a, BYTE b, BYTE c, BYTE d) {
    if (auto* e = W<QLineEdit>(m_widget))
        e->setText(QString("%1.%2.%3.%4").arg(a).arg(b).arg(c).arg(d));
}
// The first field is the highest byte: 0x01020304 sets the fields 1, 2, 3 and 4.
void CIPAddressCtrl::SetAddress(DWORD v) {
    SetAddress(static_cast<BYTE>(v >> 24), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8),
               static_cast<BYTE>(v));
}
// Returns how many fields hold a number. An empty field fails the conversion, stays 0 and is not
// counted: 10, empty, 5, empty gives 10, 0, 5, 0 and a result of 2.
int CIPAddressCtrl::GetAddress(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const {
    a = b = c = d = 0;
    auto* e = W<QLineEdit>(m_widget);
    if (!e)
        return 0;
    const QStringList parts = e->text().split('.');
    BYTE* out[4] = {&a, &b, &c, &d};
    int filled = 0;
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts[i].toInt(&ok);
        if (ok && v >= 0 && v <= 255) {
            *out[i] = static_cast<BYTE>(v);
            ++filled;
        }
    }
    return filled;
}
// Packs the fields in the order the DWORD setter unpacks them. Empty fields become 0, so just the
// returned count tells them from typed zeros.
int CIPAddressCtrl::GetAddress(DWORD& v) const {
    BYTE a, b, c, d;
    const int n = GetAddress(a, b, c, d);
    v = (static_cast<DWORD>(a) << 24) | (static_cast<DWORD>(b) << 16) |
        (static_cast<DWORD>(c) << 8) | d;
    return n;
}
void CIPAddressCtrl::ClearAddress() {
    if (auto* e = W<QLineEdit>(m_widget))
        e->setText("...");
}
// Typed zeros count as filled, so an address of four zeros is not blank.
BOOL CIPAddressCtrl::IsBlank() const {
    BYTE a, b, c, d;
    return GetAddress(a, b, c, d) == 0;
}

// ---- tool tips -----------------------------------------------------------------------------

BOOL CToolTipCtrl::AddTool(CWnd* wnd, const char* text, const CRect*, UINT_PTR) {
    if (!wnd || !wnd->GetQWidget())
        return FALSE;
    // The tip belongs to the whole widget: the rectangle and id are not used, and a second call
    // replaces the first text. m_active is read at this moment, so an inactive control sets an
    // empty tip.
    wnd->GetQWidget()->setToolTip(m_active ? QString::fromUtf8(text ? text : "") : QString());
    return TRUE;
}

// ---- image lists -----------------------------------------------------------------------------

namespace {
// State of the one drag that can run at a time, shared by all image lists, so any list can move or
// end a drag begun by another.
struct DragState {
    bool active = false;
    QImage image;
    CPoint hotspot, pos;
};
DragState g_drag;
} // namespace

// Sets the cell size and empties the list. The remaining arguments are ignored, as the vector
// grows by itself.
BOOL CImageList::Create(int cx, int cy, UINT, int, int) {
    if (cx <= 0 || cy <= 0)
        return FALSE;
    m_cx = cx, m_cy = cy;
    m_images.clear();
    return TRUE;
}
BOOL CImageList::Create(UINT bitmapId, int cx, int, COLORREF mask) {
    CBitmap bmp;
    if (!bmp.LoadBitmap(bitmapId) || cx <= 0)
        return FALSE;
    // The bitmap is a strip of cells: the caller gives the width of one, and the height is that of
    // the bitmap.
    m_cx = cx, m_cy = bmp.GetSize().cy;
    m_images.clear();
    return Add(&bmp, mask) >= 0;
}
int CImageList::Add(const CBitmap* bitmap, COLORREF mask) {
    if (!bitmap || bitmap->IsNull())
        return -1;
    return Add(*bitmap->Image(), mask);
}
// Cuts the image into cells of m_cx from left to right and returns the index of the first one
// added. A remainder narrower than a cell is dropped: 70 pixels at width 16 give 4 cells. An image
// narrower than one cell adds nothing and returns -1.
int CImageList::Add(const QImage& image, COLORREF mask) {
    if (image.isNull() || m_cx <= 0)
        return -1;
    const int first = GetImageCount();
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // COLORREF and QRgb order their bytes differently, so the key is rebuilt from its components.
    // Alpha is masked off here and in the pixel test, so that colour alone decides.
    const QRgb key = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask)) & 0xFFFFFF;
    for (int x = 0; x + m_cx <= argb.width(); x += m_cx) {
        QImage part = argb.copy(x, 0, m_cx, std::min(m_cy, argb.height()));
        // 0xFFFFFFFF is CLR_NONE, meaning no transparent colour. Otherwise matching pixels become
        // 0, which is fully transparent in ARGB32.
        if (mask != 0xFFFFFFFFu)
            for (int yy = 0; yy < part.height(); ++yy)
                for (int xx = 0; xx < part.width(); ++xx)
                    if ((part.pixel(xx, yy) & 0xFFFFFF) == key)
                        part.setPixel(xx, yy, 0);
        m_images.push_back(part);
    }
    return GetImageCount() > first ? first : -1;
}
// Index -1 empties the list. Removing one cell moves the later ones down, so indices kept
// elsewhere, such as in tree items, then point to other pictures.
BOOL CImageList::Remove(int index) {
    if (index == -1) {
        m_images.clear();
        return TRUE;
    }
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    m_images.erase(m_images.begin() + index);
    return TRUE;
}
BOOL CImageList::Draw(CDC* dc, int index, CPoint pt, UINT) const {
    if (!dc || index < 0 || index >= GetImageCount())
        return FALSE;
    dc->DrawImage(pt.x, pt.y, m_images[static_cast<size_t>(index)]);
    return TRUE;
}
BOOL CImageList::BeginDrag(int index, CPoint hotspot) {
    if (index < 0 || index >= GetImageCount())
        return FALSE;
    // The drag holds its own QImage, so changing or clearing the list during the drag does not
    // affect it.
    g_drag = {true, m_images[static_cast<size_t>(index)], hotspot, {}};
    return TRUE;
}
// Enter and move just record the point and report whether a drag is running; nothing is drawn
// here.
BOOL CImageList::DragEnter(CWnd*, CPoint pt) {
    g_drag.pos = pt;
    return g_drag.active;
}
BOOL CImageList::DragMove(CPoint pt) {
    g_drag.pos = pt;
    return g_drag.active;
}
// Leaving a window keeps the drag alive, so that it can enter another; EndDrag is what clears it.
BOOL CImageList::DragLeave(CWnd*) {
    return g_drag.active;
}
void CImageList::EndDrag() {
    g_drag = {};
}
bool CImageList::IsDragging() {
    return g_drag.active;
}

// ---- skinned scroll bars -------------------------------------------------------------------

BOOL SkinWndScroll(CWnd* wnd, const CBitmap* skin) {
    if (!wnd || !wnd->GetQWidget() || !skin || skin->IsNull())
        return FALSE;
    // Windows the layer draws paint their bars from the skin (CWnd::DrawScrollBars);
    // Qt's own scroll bars (edits, trees) take the skin's track and thumb colours.
    const QImage& img = *skin->Image();
    // Samples the middle of two cells in the skin's top row: the track cell spans x 32 to 47,
    // centre 40, and the thumb cell 48 to 63, centre 56. The limits keep the point inside a
    // smaller picture.
    const QColor track =
        img.pixelColor(std::min(img.width() - 1, 40), std::min(img.height() - 1, 8));
    const QColor thumb =
        img.pixelColor(std::min(img.width() - 1, 56), std::min(img.height() - 1, 8));
    const QString css = QString("QScrollBar{background:%1;} QScrollBar::handle{background:%2;}")
                            .arg(track.name(), thumb.name());
    // Reaches the scroll bars that exist at this moment; bars created later keep the default look
    // until this is called again.
    for (QScrollBar* bar : wnd->GetQWidget()->findChildren<QScrollBar*>())
        bar->setStyleSheet(css);
    // The window keeps the pointer and not a copy, and DrawScrollBars reads it at each paint. The
    // bitmap must therefore outlive the skin, until UnskinWndScroll removes the property.
    wnd->SetProp("OrvoSkinScroll", const_cast<CBitmap*>(skin));
    // RDW_FRAME is included because the drawn bars lie outside the client area.
    wnd->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME);
    return TRUE;
}
BOOL UnskinWndScroll(CWnd* wnd) {
    if (!wnd || !wnd->GetQWidget())
        return FALSE;
    // An empty style sheet gives Qt's bars their default look back, and without the property
    // DrawScrollBars returns to the plain grey bars.
    for (QScrollBar* bar : wnd->GetQWidget()->findChildren<QScrollBar*>())
        bar->setStyleSheet({});
    wnd->RemoveProp("OrvoSkinScroll");
    return TRUE;
}

} // namespace platform::ui
