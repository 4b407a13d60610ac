// CWnd: creation, subclassing, re-parenting, family, text, font, style and properties.
#include "CWnd.h"

#include <cerrno>
#include <cstdlib>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QThread>
#include <QWidget>

#include "CMenu.h"
#include "HostWidget.h"
#include "InputState.h"
#include "ModalHook.h"
#include "WinApi.h"
#include "WindowRegistry.h"

using platform::ui::WindowRegistry;
using platform::ui::detail::Input;
using platform::ui::detail::kCaption;
using platform::ui::detail::kFrame;

namespace platform::ui {

// False also while no application object exists; the instance test comes first so that thread() is
// not called through a null pointer.
bool IsGuiThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace platform::ui

CWnd::CWnd() = default;

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

// Stores the marker value without registering it or creating a widget, so such an object serves
// only as an argument.
CWnd::CWnd(HWND marker) : m_hWnd(marker) {}

// Derived parts are already gone here, so CWnd's own DestroyWindow and PostNcDestroy run. A class
// that needs its overrides called must destroy the window before its destructor ends.
CWnd::~CWnd() {
    // Only a window this object created is destroyed (not the z-order markers).
    if (m_hWnd && HwndToId(m_hWnd) > 0)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return WindowRegistry::Find(hwnd);
}

// The result holds four side widths, not a rectangle. The first matching branch wins, and
// WS_CAPTION is compared as a whole because it consists of two bits, WS_BORDER and WS_DLGFRAME,
// which can also appear alone.
CRect CWnd::ComputeInsets() const {
    CRect in;
    if ((m_style & WS_CAPTION) == WS_CAPTION)
        in = {kFrame, kFrame + kCaption, kFrame, kFrame};
    else if (!(m_style & WS_CHILD) && (m_style & (WS_DLGFRAME | DS_MODALFRAME)))
        in = {kFrame, kFrame, kFrame, kFrame};
    else if ((m_style & WS_BORDER) || (m_exStyle & WS_EX_CLIENTEDGE))
        in = {1, 1, 1, 1};
    // Scroll bars of windows the layer draws sit in their non-client area.
    if (DrawsItself()) {
        // Bars add to the border: WS_BORDER with WS_VSCROLL gives {1, 1, 1 + 16, 1}.
        if (m_style & WS_VSCROLL)
            in.right += platform::ui::kScrollBarSize;
        if (m_style & WS_HSCROLL)
            in.bottom += platform::ui::kScrollBarSize;
    }
    return in;
}

void CWnd::RecalcFrame() {
    if (!m_hWnd || !m_widget)
        return;
    const int W = m_widget->width(), H = m_widget->height();
    NCCALCSIZE_PARAMS p;
    // The rectangles start as the whole window with its origin at (0, 0). The message's handler
    // shrinks rgrc[0] to the client area.
    p.rgrc[0] = CRect(0, 0, W, H);
    p.rgrc[1] = p.rgrc[0];
    p.rgrc[2] = p.rgrc[0];
    SendMessage(WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    const CRect c = p.rgrc[0];
    // Turns the client rectangle back into side widths: in a 200 x 100 window, (3, 20, 197, 97)
    // gives (3, 20, 3, 3). The clamp keeps a width from going negative when a handler lets the
    // client area reach past the window.
    const CRect in(std::max(0, c.left), std::max(0, c.top), std::max(0, W - c.right),
                   std::max(0, H - c.bottom));
    if (in != m_insets) {
        m_insets = in;
        m_invalid = true;
    }
}

QWidget* CWnd::CreateQtWidget(QWidget* parent) {
    return platform::ui::MakeHost<QWidget>(this, parent);
}

bool CWnd::DrawsItself() const {
    return true;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char*, const char* text, DWORD style, const CRect& rect,
                    CWnd* parent, UINT id) {
    // Refuses a second creation on the same object, which would lose the first widget and handle.
    if (m_hWnd || !QApplication::instance() || !platform::ui::IsGuiThread())
        return FALSE;
    WindowRegistry::EnsureDispatcher();
    // These are set before anything else because the virtual calls below, ComputeInsets first,
    // read the style from the members.
    m_style = style, m_exStyle = exStyle, m_id = id, m_parent = parent;
    m_text = text ? text : "";
    m_insets = ComputeInsets();
    const bool child = (style & WS_CHILD) != 0;
    QWidget* parentWidget = parent ? parent->m_widget : nullptr;
    m_widget = CreateQtWidget(parentWidget);
    if (!m_widget)
        return FALSE;
    m_widget->setProperty("orvoHwnd", 0);
    if (child && parent) {
        // Qt places a child relative to the parent's whole widget, frame included, while rect
        // counts from the client area. With a left inset of 3, a child at x = 10 goes to widget x
        // = 13.
        const CRect pi = parent->m_insets;
        m_widget->setGeometry(rect.left + pi.left, rect.top + pi.top, rect.Width(), rect.Height());
    } else {
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        // Qt::Window keeps the widget a separate window even when it was created with a parent
        // widget, which then acts as its owner.
        m_widget->setWindowFlags(flags);
        m_widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    // One face, size and rendering for every window: its own font, its parent's (a
    // dialog's controls draw in the dialog font) or the dialog font.
    CFont* font = GetFont();
    const QFont qfont = font && font->IsValid()
                            ? font->ToQFont()
                            : platform::ui::MakeQFont(platform::ui::DefaultLogFont());
    if (!(m_widget->font() == qfont)) // a child usually has its parent's already
        m_widget->setFont(qfont);
    // Tells Qt that the widget fills all its pixels itself, so Qt need not erase the background
    // first.
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent, DrawsItself());
    m_hWnd = WindowRegistry::Add(this);
    if (!m_hWnd) {
        delete m_widget;
        m_widget = nullptr;
        return FALSE;
    }
    m_widget->setProperty("orvoHwnd", HwndToId(m_hWnd));
    // Done only once the handle exists, so a failed registration leaves the parent's list
    // untouched. SubclassWindow relies on the new window being appended last.
    if (parent)
        parent->m_children.push_back(this);
    // Needs the handle and comes before WM_CREATE, so that creation handlers already see the final
    // client area.
    RecalcFrame();
    ResizeSurface();
    if (m_style & WS_SYSMENU) {
        m_sysMenu = std::make_unique<CMenu>();
        m_sysMenu->CreatePopupMenu();
        m_sysMenu->AppendMenu(MF_STRING, SC_MOVE, "Move");
        m_sysMenu->AppendMenu(MF_SEPARATOR);
        m_sysMenu->AppendMenu(MF_STRING, SC_CLOSE, "Close");
    }
    CreateChildParts();
    // A replacement for an existing control gets PreSubclassWindow instead of WM_CREATE; otherwise
    // a WM_CREATE answer of -1 cancels the creation.
    if (m_subclassing) {
        PreSubclassWindow();
    } else if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return FALSE;
    }
    // A handler above may have destroyed the window; m_widget is then null and SyncWidget would
    // dereference it.
    if (!m_hWnd)
        return FALSE;
    SyncWidget();
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CWnd::SyncWidget() {
    m_widget->setEnabled(!(m_style & WS_DISABLED));
}

void CWnd::DestroyChildren() {
    // Children remove themselves from m_children as they go.
    while (!m_children.empty())
        m_children.back()->DestroyWindow();
}

// WM_DESTROY goes out first, while handle, children and widget still exist. Children follow, then
// every pointer to this window is cut. A second call finds no handle and returns FALSE.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || HwndToId(m_hWnd) <= 0)
        return FALSE;
    SendMessage(WM_DESTROY);
    DestroyChildren();
    WindowRegistry::RemoveTimers(m_hWnd);
    auto& input = Input();
    if (input.capture == this) {
        input.capture = nullptr;
        input.clip.reset(); // the clip goes with the capture
    }
    if (input.focus == this)
        input.focus = nullptr;
    if (input.mouseWindow == this)
        input.mouseWindow = nullptr;
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    WindowRegistry::Remove(m_hWnd);
    m_hWnd = nullptr;
    // The host widget lives on until its deferred deletion, so its way back to this object is cut
    // now.
    if (m_link)
        m_link->m_owner = nullptr;
    m_link = nullptr;
    if (m_widget) {
        m_widget->hide();
        // Deferred because this call may come from inside one of the widget's own event handlers,
        // where deleting it at once would pull it from under the running code.
        m_widget->deleteLater();
        m_widget->setParent(nullptr);
        m_widget = nullptr;
    }
    m_sysMenu.reset();
    m_parent = nullptr;
    // Must stay last: an override may delete this object, so no member is touched afterwards.
    PostNcDestroy();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || m_hWnd)
        return FALSE;
    CWnd* old = parent->GetDlgItem(static_cast<int>(id));
    return old ? SubclassWindow(old->m_hWnd) : FALSE;
}

// Replaces the old window by destroying it and creating a new one in its place. Everything needed
// is copied out first, since DestroyWindow clears the old object's handle, parent and widget.
BOOL CWnd::SubclassWindow(HWND hwnd) {
    CWnd* old = FromHandle(hwnd);
    if (!old || old == this || m_hWnd || !old->m_parent || !(old->m_style & WS_CHILD))
        return FALSE;
    CWnd* parent = old->m_parent;
    const UINT id = old->m_id;
    CRect r;
    old->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    // WS_VISIBLE is added from the actual state, but withheld from CreateEx so that the window
    // appears only after it has its place among the siblings.
    const DWORD style = old->m_style | (old->IsWindowVisible() ? WS_VISIBLE : 0);
    const DWORD ex = old->m_exStyle;
    const CString text = old->m_text;
    CFont* font = old->m_font;
    auto& sib = parent->m_children;
    // With siblings [A, old, C], pos is 1 and next is C's widget. Destroying old leaves [A, C],
    // CreateEx makes it [A, C, this], and the move below gives [A, this, C].
    const auto pos = std::find(sib.begin(), sib.end(), old) - sib.begin();
    QWidget* next = static_cast<size_t>(pos + 1) < sib.size() ? sib[pos + 1]->m_widget : nullptr;
    TakeStateFrom(*old);
    old->DestroyWindow();
    m_subclassing = true;
    // Set before CreateEx, which takes the widget's font from GetFont.
    m_font = font;
    const BOOL ok = CreateEx(ex, nullptr, text.c_str(), style & ~WS_VISIBLE, r, parent, id);
    m_subclassing = false;
    if (!ok)
        return FALSE;
    // Keep the control's place among its siblings (drawing and tab order).
    sib.pop_back();
    sib.insert(sib.begin() + pos, this);
    if (next)
        m_widget->stackUnder(next);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

CWnd* CWnd::SetParent(CWnd* newParent) {
    CWnd* old = m_parent;
    if (!m_widget || newParent == this || newParent == old)
        return old;
    // The window keeps its position, now counted in the new parent's client area.
    CRect r;
    GetWindowRect(&r);
    if (old && (m_style & WS_CHILD))
        old->ScreenToClient(&r);
    // Read before the change because QWidget::setParent hides the widget. isVisibleTo ignores
    // hidden ancestors, so a shown child of a hidden parent still counts as visible.
    const bool visible =
        m_widget->isVisibleTo(m_widget->parentWidget() ? m_widget->parentWidget() : m_widget) &&
        !m_widget->isHidden();
    if (old) {
        auto& sib = old->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    m_parent = newParent;
    if (newParent) {
        newParent->m_children.push_back(this);
        m_widget->setParent(newParent->m_widget);
        const CRect pi = newParent->m_insets;
        m_widget->setGeometry(r.left + pi.left, r.top + pi.top, r.Width(), r.Height());
    } else {
        m_widget->setParent(nullptr);
        m_widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_widget->setGeometry(r.left, r.top, r.Width(), r.Height());
    }
    if (visible)
        m_widget->show();
    Invalidate();
    return old;
}

// ---- text, font, style ---------------------------------------------------------

void CWnd::SetWindowText(const CString& text) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The title comes from m_text, not from the argument, so it shows what the handling of
    // WM_SETTEXT left there.
    if (m_widget && !(m_style & WS_CHILD))
        m_widget->setWindowTitle(QString::fromStdString(m_text));
    SyncWidget();
    Invalidate();
}

int CWnd::GetWindowText(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return 0;
    // One byte is kept for the terminator: size 5 with "Window" stores "Wind" and returns 4.
    const int n = std::min<int>(size - 1, static_cast<int>(m_text.size()));
    std::copy_n(m_text.data(), n, buffer);
    buffer[n] = '\0';
    return n;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    // Only the pointer is kept, so the font object must live as long as this window, or a child
    // that inherits it, uses it.
    m_font = font;
    if (m_widget && font && font->IsValid())
        m_widget->setFont(font->ToQFont());
    if (redraw)
        Invalidate();
}

CFont* CWnd::GetFont() const {
    if (m_font)
        return m_font;
    // Climbs until some ancestor has a font; null means none has, and CreateEx then takes the
    // default dialog font.
    return m_parent ? m_parent->GetFont() : nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = m_style;
    // Removal comes first, so a bit named in both arguments ends up set.
    m_style = (m_style & ~remove) | add;
    if (m_widget && ((old ^ m_style) & WS_DISABLED))
        m_widget->setEnabled(!(m_style & WS_DISABLED));
    if (flags & SWP_FRAMECHANGED)
        RecalcFrame();
    return old != m_style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags) {
    const DWORD old = m_exStyle;
    m_exStyle = (m_exStyle & ~remove) | add;
    // A top-level window's tool-window and top-most bits are window flags of its widget.
    const DWORD changed = (old ^ m_exStyle) & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    if (m_widget && changed && !(m_style & WS_CHILD)) {
        // Changing window flags hides a Qt window, so its visibility is noted here and restored
        // below.
        const bool visible = m_widget->isVisible();
        m_widget->setWindowFlag(Qt::Tool, (m_exStyle & WS_EX_TOOLWINDOW) != 0);
        m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, (m_exStyle & WS_EX_TOPMOST) != 0);
        if (visible)
            m_widget->show();
    }
    if (flags & SWP_FRAMECHANGED)
        RecalcFrame();
    return old != m_exStyle;
}

void CWnd::SetIcon(const QImage& icon, BOOL bigIcon) {
    m_icons[bigIcon ? 1 : 0] = icon;
    if (!m_widget || (m_style & WS_CHILD))
        return;
    // Rebuilt from both images each time, so setting one size does not drop the other.
    QIcon all;
    for (const QImage& i : m_icons)
        if (!i.isNull())
            all.addPixmap(QPixmap::fromImage(i));
    m_widget->setWindowIcon(all);
}

QImage CWnd::GetIcon(BOOL bigIcon) const {
    return m_icons[bigIcon ? 1 : 0];
}

BOOL CWnd::SetProp(const char* name, void* value) {
    if (!name || !m_hWnd)
        return FALSE;
    // An existing value of that name is overwritten. The map does not own what the pointer refers
    // to, so freeing it is up to the caller.
    m_props[name] = value;
    return TRUE;
}
void* CWnd::GetProp(const char* name) const {
    if (!name)
        return nullptr;
    auto it = m_props.find(name);
    return it == m_props.end() ? nullptr : it->second;
}
void* CWnd::RemoveProp(const char* name) {
    if (!name)
        return nullptr;
    auto it = m_props.find(name);
    if (it == m_props.end())
        return nullptr;
    void* v = it->second;
    m_props.erase(it);
    return v;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    // Reverting only enables Close again, leaves other changes to the menu in place and returns
    // null.
    if (revert && m_sysMenu) {
        m_sysMenu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
        return nullptr;
    }
    return m_sysMenu.get();
}

int CWnd::MessageBox(const CString& text, const CString& caption, UINT type) {
    platform::ui::ModalRequest req;
    req.kind = platform::ui::ModalRequest::Kind::MessageBox;
    req.window = this;
    req.text = text;
    req.caption = caption;
    req.type = type;
    // An empty result means the hook did not answer, and the ordinary message box runs.
    if (auto r = platform::ui::RunModalHook(req))
        return *r;
    return AfxMessageBox(text, type);
}

// ---- family --------------------------------------------------------------------

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    // Stops at a window without WS_CHILD even if it has a parent, because for such a window
    // m_parent is merely its owner.
    while (w->m_parent && (w->m_style & WS_CHILD))
        w = w->m_parent;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
    // Searches direct children only, and the first match wins. Comparing low words lets id -1 find
    // a control created with 65535, as both end in 0xFFFF.
    for (CWnd* c : m_children)
        if ((c->m_style & WS_CHILD) && LOWORD(c->m_id) == LOWORD(static_cast<UINT>(id)))
            return c;
    return nullptr;
}

void CWnd::SetDlgItemText(int id, const CString& text) {
    if (CWnd* c = GetDlgItem(id))
        c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    // Cleared first, so a missing control yields an empty text and length 0.
    text.clear();
    if (CWnd* c = GetDlgItem(id))
        c->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString s;
    if (isSigned)
        s.Format("%d", static_cast<int>(value));
    else
        s.Format("%u", value);
    SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const {
    CString s;
    GetDlgItemText(id, s);
    char* end = nullptr;
    // strtoll sets errno on overflow but never resets it, so an old error would otherwise spoil
    // the test.
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // The whole text must be a number in range: "12a" and an empty text fail, and 4294967295
    // passes only as unsigned. A signed "-1" returns 0xFFFFFFFF. Since failure returns 0 as well,
    // only ok tells it from a real zero.
    const bool good = !s.empty() && end && *end == '\0' && errno == 0 &&
                      (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX));
    if (ok)
        *ok = good;
    return good ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (CWnd* c = GetDlgItem(id))
        c->SendMessage(0x00F1 /* BM_SETCHECK */, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    // A missing control gives 0, the same answer as an unchecked button.
    if (CWnd* c = GetDlgItem(id))
        return static_cast<UINT>(c->SendMessage(0x00F0 /* BM_GETCHECK */, 0, 0));
    return 0;
}

void CWnd::NotifyParent(UINT code) {
    // MAKEWPARAM puts the id in the low word and the code in the high word, so only the id's lower
    // 16 bits reach the parent.
    if (m_parent && m_hWnd)
        m_parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CWnd::NotifyParentNotify(UINT code, NMHDR* extended) {
    if (!m_parent || !m_hWnd)
        return 0;
    NMHDR local;
    // An extended notification has its NMHDR at the start of a larger structure, and its header is
    // filled in place. The local one lasts only for this call, so a handler must not keep the
    // pointer.
    NMHDR* hdr = extended ? extended : &local;
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = m_id;
    hdr->code = code;
    return m_parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(hdr));
}
