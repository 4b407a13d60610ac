/*
 * Holds a menu as a tree of item records and shows it through a temporary Qt menu. Items come from
 * a registered builder, a parsed menu table or direct append and insert calls, and each popup item
 * owns its submenu. Lookups by command id or position share Find, so state changes act on the
 * records, never on Qt objects. Tracking lets the owner update those records first, then asks the
 * modal hook for a choice and falls back to a QMenu built from the tree.
 */
#include "CMenu.h"

#include <map>

#include <QMenu>

#include "CWnd.h"
#include "DialogTemplate.h"
#include "MenuTable.h"
#include "ModalHook.h"
#include "Resources.h"
#include "UiLog.h"

namespace platform::ui {

namespace {
// A function-local static is constructed on first use, so a registration made during another
// translation unit's static initialisation still finds a live map.
std::map<UINT, std::function<void(CMenu&)>>& MenuResources() {
    static std::map<UINT, std::function<void(CMenu&)>> m;
    return m;
}
} // namespace

// Registering an id again replaces the earlier builder.
void RegisterMenuResource(UINT id, std::function<void(CMenu&)> build) {
    MenuResources()[id] = std::move(build);
}

// Recurses once per popup level, keeping the table's order. A submenu is filled before its
// ownership moves to the parent.
void BuildMenuFromTable(CMenu& menu, const std::vector<MenuTableEntry>& entries) {
    for (const MenuTableEntry& e : entries) {
        // A negative textId selects the entry's literal text; an id with no text found gives an
        // empty label.
        const CString label =
            e.textId >= 0 ? LookUpText(e.textId).value_or(CString()) : CString(e.text);
        switch (e.kind) {
        case MenuTableEntry::Kind::Separator:
            menu.AppendMenu(MF_SEPARATOR);
            break;
        case MenuTableEntry::Kind::Command:
            menu.AppendMenu(MF_STRING, e.command, label.c_str());
            break;
        case MenuTableEntry::Kind::Popup: {
            auto sub = std::make_unique<CMenu>();
            sub->CreatePopupMenu();
            BuildMenuFromTable(*sub, e.children);
            menu.AppendPopup(MF_STRING, std::move(sub), label.c_str());
            break;
        }
        }
    }
}

} // namespace platform::ui

using platform::ui::ModalRequest;

// A registered builder takes precedence over resource text with the same id.
BOOL CMenu::LoadMenu(UINT id) {
    auto& builders = platform::ui::MenuResources();
    if (auto it = builders.find(id); it != builders.end()) {
        CreateMenu();
        it->second(*this);
        return TRUE;
    }
    const auto text = platform::ui::LoadResourceText("menus", id, "menu");
    if (!text)
        return FALSE;
    // Parsing comes before CreateMenu, so a missing or malformed resource returns FALSE with this
    // menu untouched.
    const auto parsed = platform::ui::ParseMenuTable(*text);
    if (!parsed.ok) {
        platform::ui::UiWarning("menu %u: %s", id, parsed.error.c_str());
        return FALSE;
    }
    CreateMenu();
    platform::ui::BuildMenuFromTable(*this, parsed.entries);
    return TRUE;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
    m_created = true;
    Item item;
    item.id = static_cast<UINT>(id);
    item.flags = flags;
    item.text = text ? text : "";
    m_items.push_back(std::move(item));
    return TRUE;
}

BOOL CMenu::AppendPopup(UINT flags, std::unique_ptr<CMenu> sub, const char* text) {
    if (!sub)
        return FALSE;
    Item item;
    item.flags = flags | MF_POPUP;
    item.text = text ? text : "";
    item.sub = std::move(sub);
    // Popups have no command id; GetMenuItemID reports this same value for them.
    item.id = 0xFFFFFFFF;
    m_items.push_back(std::move(item));
    return TRUE;
}

// By position, only this menu's own items count. By command, the search is depth-first in item
// order and the first match wins. The pointer refers into m_items, so inserting or deleting items
// can invalidate it.
CMenu::Item* CMenu::Find(UINT idOrPos, UINT flags) {
    if (flags & MF_BYPOSITION)
        return idOrPos < m_items.size() ? &m_items[idOrPos] : nullptr;
    for (Item& i : m_items) {
        // Popups and separators are passed over here, so their id fields can never match a
        // command.
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == idOrPos)
            return &i;
        if (i.sub)
            if (Item* f = i.sub->Find(idOrPos, flags))
                return f;
    }
    return nullptr;
}
const CMenu::Item* CMenu::Find(UINT idOrPos, UINT flags) const {
    return const_cast<CMenu*>(this)->Find(idOrPos, flags);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const char* text) {
    Item item;
    item.id = static_cast<UINT>(id);
    // MF_BYPOSITION says how to read the position argument and is not item state, so it is not
    // stored.
    item.flags = flags & ~MF_BYPOSITION;
    item.text = text ? text : "";
    size_t at = m_items.size();
    if (flags & MF_BYPOSITION) {
        // Positions past the end append: position 9 in a menu of three items inserts at index 3.
        at = std::min<size_t>(position, m_items.size());
    } else {
        // The id search covers this level only, without entering submenus; when nothing matches,
        // the item goes at the end.
        for (size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].id == position) {
                at = i;
                break;
            }
    }
    m_items.insert(m_items.begin() + static_cast<long>(at), std::move(item));
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, const char* text) {
    Item* i = Find(position, flags);
    if (!i)
        return FALSE;
    i->id = static_cast<UINT>(id);
    i->flags = flags & ~MF_BYPOSITION;
    // A null text keeps the current label, while the id and flags are replaced regardless.
    if (text)
        i->text = text;
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    if (flags & MF_BYPOSITION) {
        if (position >= m_items.size())
            return FALSE;
        // Erasing a popup item also destroys the submenu it owns, so pointers obtained from
        // GetSubMenu for it become dangling.
        m_items.erase(m_items.begin() + position);
        return TRUE;
    }
    // This whole level is checked before any submenu, unlike Find. If an id occurs both inside a
    // popup at index 0 and directly at index 2, the item at index 2 is deleted.
    for (size_t k = 0; k < m_items.size(); ++k)
        if (m_items[k].id == position && !(m_items[k].flags & MF_POPUP)) {
            m_items.erase(m_items.begin() + static_cast<long>(k));
            return TRUE;
        }
    for (Item& i : m_items)
        if (i.sub && i.sub->DeleteMenu(position, flags))
            return TRUE;
    return FALSE;
}

// Replaces both the grayed and disabled bits with those in flags, so passing neither enables the
// item. Returns the previous bits, or -1 cast to UINT when nothing matches.
UINT CMenu::EnableMenuItem(UINT idOrPos, UINT flags) {
    Item* i = Find(idOrPos, flags);
    if (!i)
        return static_cast<UINT>(-1);
    const UINT old = i->flags & (MF_GRAYED | MF_DISABLED);
    i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return old;
}

// Follows the same return convention as EnableMenuItem, touching only the checked bit.
UINT CMenu::CheckMenuItem(UINT idOrPos, UINT flags) {
    Item* i = Find(idOrPos, flags);
    if (!i)
        return static_cast<UINT>(-1);
    const UINT old = i->flags & MF_CHECKED;
    i->flags = (i->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

UINT CMenu::GetMenuState(UINT idOrPos, UINT flags) const {
    const Item* i = Find(idOrPos, flags);
    return i ? (i->flags & ~MF_BYPOSITION) : static_cast<UINT>(-1);
}

// Returns 0 both for a separator and for a position out of range.
UINT CMenu::GetMenuItemID(int pos) const {
    if (pos < 0 || pos >= GetMenuItemCount())
        return 0;
    const Item& i = m_items[static_cast<size_t>(pos)];
    return i.sub ? 0xFFFFFFFF : (i.flags & MF_SEPARATOR) ? 0 : i.id;
}

int CMenu::GetMenuString(UINT idOrPos, CString& text, UINT flags) const {
    const Item* i = Find(idOrPos, flags);
    // A failed lookup clears the caller's string and returns length 0.
    text = i ? i->text : CString();
    return text.GetLength();
}

// The menu keeps ownership of the result, which is null for plain items and for positions out of
// range.
CMenu* CMenu::GetSubMenu(int pos) const {
    return pos >= 0 && pos < GetMenuItemCount() ? m_items[static_cast<size_t>(pos)].sub.get()
                                                : nullptr;
}

namespace {
void BuildQMenu(const CMenu& menu, QMenu* q) {
    for (const CMenu::Item& i : menu.Items()) {
        if (i.flags & MF_SEPARATOR) {
            q->addSeparator();
        } else if (i.sub) {
            QMenu* sub = q->addMenu(QString::fromStdString(i.text));
            BuildQMenu(*i.sub, sub);
        } else {
            QAction* a = q->addAction(QString::fromStdString(i.text));
            // The id travels in the action's data, where TrackPopupMenu reads it back after the
            // choice.
            a->setData(i.id);
            a->setEnabled(!(i.flags & (MF_GRAYED | MF_DISABLED)));
            // Checkable must be set before checked, because Qt ignores setChecked on an action
            // that is not checkable.
            a->setCheckable(i.flags & MF_CHECKED);
            a->setChecked(i.flags & MF_CHECKED);
        }
    }
}
} // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const CRect*) {
    // Sent synchronously before anything reads the items, so the owner's handler can still enable,
    // check or change them for this showing.
    if (owner && owner->m_hWnd)
        owner->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(this), 0);
    ModalRequest req;
    req.kind = ModalRequest::Kind::PopupMenu;
    req.window = owner;
    req.menu = this;
    req.type = flags;
    req.point = {x, y};
    UINT chosen = 0;
    // An engaged hook result replaces the Qt menu entirely, even when it is 0 for no choice.
    if (auto r = platform::ui::RunModalHook(req)) {
        chosen = static_cast<UINT>(*r);
        // A greyed or unknown item cannot be chosen.
        const Item* i = chosen ? Find(chosen, MF_BYCOMMAND) : nullptr;
        if (!i || (i->flags & (MF_GRAYED | MF_DISABLED)))
            chosen = 0;
    } else {
        QMenu q;
        BuildQMenu(*this, &q);
        // exec blocks until the menu closes and returns null when it is dismissed, leaving chosen
        // at 0.
        if (QAction* a = q.exec(QPoint(x, y)))
            chosen = a->data().toUInt();
    }
    // With TPM_RETURNCMD the caller receives the id itself and no WM_COMMAND is posted.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    // Posting rather than sending means the command is handled after this call has returned.
    if (chosen && owner && owner->m_hWnd)
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(chosen, 0), 0);
    return chosen != 0;
}
