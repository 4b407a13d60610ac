/*
 * Decides which entries the side panel's pop-ups keep and writes that decision into a loaded menu.
 * The item functions return plain lists of command id, text id, greying and check mark;
 * ApplyMenuItems then prunes the menu and updates what is left. It removes and changes entries but
 * adds none, so a listed id must already be in the loaded pop-up to appear.
 */
#include "SideMenuRules.h"

#include "orvo/engine/CLangTable.h"
#include "platform/ui/CMenu.h"

std::vector<VideoMenuItem> DeviceMenuItems(const DeviceMenuFacts& f) {
    std::vector<VideoMenuItem> items = {
        {ID_SIDE_OPEN, 743, false, false},
        {ID_SIDE_CLOSE, 744, false, false},
        {ID_SIDE_ALARM_ON, 873, f.armed, false},
        {ID_SIDE_ALARM_OFF, 874, !f.armed, false},
    };
    if (!f.nvr) {
        items.push_back({ID_SIDE_ALL_MASTER, 301, false, false});
        items.push_back({ID_SIDE_ALL_SUB, 302, false, false});
    }
    // While a talk runs the entry shows text 944 and can be chosen only for the device being
    // talked to.
    if (f.talking)
        items.push_back({ID_SIDE_TALK, 944, !f.isTalkDevice, false});
    else
        items.push_back({ID_SIDE_TALK, 943, false, false});
    return items;
}

std::vector<VideoMenuItem> ChannelMenuItems(ChannelMenuState state, bool nvr) {
    // An idle channel can only be opened, so the other entries are grey; a recording one cannot be
    // closed until the recording stops.
    const bool idle = state == ChannelMenuState::Idle;
    const bool recording = state == ChannelMenuState::Recording;
    std::vector<VideoMenuItem> items = {
        {ID_SIDE_OPEN_CHANNEL, idle ? 743 : 744, recording, false},
        {ID_SIDE_RECORD, recording ? 865 : 864, idle, false},
    };
    if (!nvr) {
        items.push_back({ID_SIDE_MASTER_STREAM, 299, idle, false});
        items.push_back({ID_SIDE_SUB_STREAM, 300, idle, false});
    }
    return items;
}

std::vector<VideoMenuItem> GroupMenuItems() {
    return {{ID_SIDE_OPEN, 743, false, false},
            {ID_SIDE_CLOSE, 744, false, false},
            {ID_SIDE_ALL_MASTER, 301, false, false},
            {ID_SIDE_ALL_SUB, 302, false, false}};
}

void ApplyMenuItems(CMenu& menu, const std::vector<VideoMenuItem>& items) {
    // Runs from the end because a deletion shifts only the positions behind it, which have already
    // been visited.
    for (int pos = menu.GetMenuItemCount() - 1; pos >= 0; --pos) {
        const UINT id = menu.GetMenuItemID(pos);
        // Id 0 marks a separator; these are left for the loops below.
        if (id == 0)
            continue;
        bool kept = false;
        for (const VideoMenuItem& item : items)
            kept = kept || item.id == id;
        if (!kept)
            menu.DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    }
    // Deleted entries can leave separators side by side; the first of each run stays, so ids 5, 0,
    // 0, 7 become 5, 0, 7.
    for (int pos = menu.GetMenuItemCount() - 1; pos > 0; --pos)
        if (menu.GetMenuItemID(pos) == 0 && menu.GetMenuItemID(pos - 1) == 0)
            menu.DeleteMenu(static_cast<UINT>(pos), MF_BYPOSITION);
    // Nor does a pop-up end with one (an NVR's channel menu without its stream entries).
    while (menu.GetMenuItemCount() > 0 && menu.GetMenuItemID(menu.GetMenuItemCount() - 1) == 0)
        menu.DeleteMenu(static_cast<UINT>(menu.GetMenuItemCount() - 1), MF_BYPOSITION);
    for (const VideoMenuItem& item : items) {
        // ModifyMenu goes first because it replaces the entry's state and would undo greying or a
        // check mark set before it.
        menu.ModifyMenu(item.id, MF_BYCOMMAND | MF_STRING, item.id,
                        CLangTable::Instance()->GetText(item.textId).c_str());
        menu.EnableMenuItem(item.id, MF_BYCOMMAND | (item.grey ? MF_GRAYED | MF_DISABLED : 0u));
        menu.CheckMenuItem(item.id, MF_BYCOMMAND | (item.checked ? MF_CHECKED : 0u));
    }
}

void ApplyRadioMark(CMenu& menu, int radio) {
    // Separators are skipped but still counted, so radio is a raw menu position; -1 matches none
    // and clears the marks.
    for (int pos = 0; pos < menu.GetMenuItemCount(); ++pos)
        if (menu.GetMenuItemID(pos) != 0)
            menu.CheckMenuItem(static_cast<UINT>(pos),
                               MF_BYPOSITION | (pos == radio ? MF_CHECKED : MF_UNCHECKED));
}
