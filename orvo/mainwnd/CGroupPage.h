#pragma once
/**
 * CGroupPage (template 148): the side panel's group page. One top-level item
 * per channel group (image 0), under it one item per channel of the group,
 * "device : channel" (image 1 closed, 2 shown, 3 shown and recording; a
 * channel in several groups has an item under each). The window-item table,
 * the recording marks and the sheet's calls are those of CSidePage.
 *
 * Commands (CGroupPage_Commands.cpp): the group and channel pop-ups of menu
 * 437 (submenus 5 and 0), double click, open and close of a group in passes,
 * stream switches, local recording, and dragging a group or a channel onto a
 * video window. The page runs no timer. GUI thread only.
 */
#include <cstdint>
#include <vector>

#include "CSidePage.h"

constexpr int IDC_GROUP_TREE = 1013;

enum GroupIcon : int {
    GROUP_ICON_GROUP = 0,
    GROUP_ICON_CHANNEL = 1,
    GROUP_ICON_CHANNEL_SHOWN = 2,
    GROUP_ICON_CHANNEL_RECORDING = 3,
};

class CGroupPage : public CSidePage {
public:
    enum { IDD = 148 };
    /** Defined beside the template, so that every program using the class registers it. */
    CGroupPage();

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    /** TRUE lets the sheet show this page (asks 762 when the device page shows video). */
    virtual BOOL ConfirmActivate();
    /** Rebuilds the tree, keeping window bindings and recording marks. */
    void RefreshTree();
    BOOL IsGroupPreviewed(uint32_t groupId) const;

    void OnOpenChannel();
    void OnMasterStream() { SwitchStream(0); }
    void OnSubStream() { SwitchStream(1); }
    void OnRecord();
    void OnOpenGroup();
    void OnCloseGroup();
    void OnAllMasterStream() { AllToStream(0); }
    void OnAllSubStream() { AllToStream(1); }

    DECLARE_MESSAGE_MAP()

protected:
    void BuildTree(bool rebuild);
    void OnTreeRClick(NMHDR*, LRESULT* result);
    void OnTreeDblClk(NMHDR*, LRESULT* result);
    void OnTreeBeginDrag(NMHDR* header, LRESULT* result);
    void OnInitMenuPopup(CMenu* popup, UINT index, BOOL system);
    void DropOnWindow(HTREEITEM item, int h) override;

    /** Reports an open status: 759, 760, or (when reportLive) the item's
     *  text with 1132 for a channel that is live already. */
    void ReportOpen(HTREEITEM item, uint32_t status, bool reportLive);
    /** Opens a closed channel item in window w after freeing it; whether a
     *  window was freed or the channel opened. */
    bool OpenChannelAt(HTREEITEM item, int w);
    /** The group open from window w0; drop: the drop's differences. */
    void OpenGroupAt(HTREEITEM group, int w0, bool drop);
    void SwitchStream(uint32_t stream);
    void AllToStream(uint32_t stream);
    bool InGroup(HTREEITEM item, HTREEITEM group) const;
    std::string ChannelLogText(HTREEITEM item, int actionTextId) const;
    std::string GroupLogText(HTREEITEM group, int actionTextId) const;
};
