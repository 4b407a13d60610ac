#pragma once
/**
 * Menus: a tree of items (command id, text, flags) with the MFC-style editing
 * calls, and TrackPopupMenu, which runs through the modal hook. GUI thread.
 */
#include <functional>
#include <memory>
#include <vector>

#include "WinTypes.h"

class CWnd;

class CMenu {
public:
    struct Item {
        UINT id = 0;
        CString text;
        UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
        std::unique_ptr<CMenu> sub;
    };

    BOOL CreatePopupMenu() {
        m_items.clear();
        m_created = true;
        return TRUE;
    }
    BOOL CreateMenu() { return CreatePopupMenu(); }
    /** Builds a menu from a menu resource (a registered builder, else the program's menu
     *  table of that id); FALSE when there is none or its table is broken (reported). */
    BOOL LoadMenu(UINT resourceId);
    BOOL DestroyMenu() {
        m_items.clear();
        m_created = false;
        return TRUE;
    }
    bool IsCreated() const { return m_created; }

    BOOL AppendMenu(UINT flags, UINT_PTR idOrSub = 0, const char* text = nullptr);
    /** Appends a pop-up; the menu takes ownership of sub. */
    BOOL AppendPopup(UINT flags, std::unique_ptr<CMenu> sub, const char* text);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* text = nullptr);
    BOOL DeleteMenu(UINT position, UINT flags);
    BOOL RemoveMenu(UINT position, UINT flags) { return DeleteMenu(position, flags); }
    /** Returns the previous state (MF_GRAYED / MF_DISABLED bits) or -1 when not found. */
    UINT EnableMenuItem(UINT idOrPos, UINT flags);
    UINT CheckMenuItem(UINT idOrPos, UINT flags);
    UINT GetMenuState(UINT idOrPos, UINT flags) const;
    int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
    UINT GetMenuItemID(int pos) const;
    int GetMenuString(UINT idOrPos, CString& text, UINT flags) const;
    CMenu* GetSubMenu(int pos) const;
    const std::vector<Item>& Items() const { return m_items; }

    /**
     * Shows the menu at (x, y) screen coordinates for owner. With TPM_RETURNCMD
     * returns the chosen id (0: none); otherwise sends WM_COMMAND with it to the
     * owner and returns TRUE when something was chosen. Greyed items cannot be chosen.
     */
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const CRect* ignored = nullptr);

private:
    Item* Find(UINT idOrPos, UINT flags);
    const Item* Find(UINT idOrPos, UINT flags) const;
    std::vector<Item> m_items;
    bool m_created = false;
};

namespace platform::ui {

struct MenuTableEntry;

/** Registers how to build menu resource id in code (it takes the place of a menu table). */
void RegisterMenuResource(UINT resourceId, std::function<void(CMenu&)> build);
/** Appends the entries of a parsed menu table to menu (labels through the text provider). */
void BuildMenuFromTable(CMenu& menu, const std::vector<MenuTableEntry>& entries);

} // namespace platform::ui
