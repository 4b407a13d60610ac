/*
 * Decides whether a page's load is kept, cleared or started, and sets up and fills the
 * three-column lists of numbered rows.
 */
#include "SheetListPage.h"

#include "PtzSheetActions.h"

SheetLoadStep NextSheetLoadStep(const SelectedWindow& selected,
                                const std::optional<SheetStream>& shown) {
    if (selected.window < 0)
        return SheetLoadStep::Keep;
    if (!selected.stream)
        return SheetLoadStep::Clear;
    // Optionals compare by presence, then by device and channel, so an empty shown starts a load.
    return shown == selected.stream ? SheetLoadStep::Keep : SheetLoadStep::Start;
}

void FillSheetList(CListCtrl& list, const std::vector<SheetListRow>& rows) {
    if (list.GetItemCount() > 0)
        list.DeleteAllItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        // The row must exist before SetItemText can fill its other columns.
        list.InsertItem(row, "");
        list.SetItemText(row, 1, rows[i].number.c_str());
        list.SetItemText(row, 2, rows[i].text.c_str());
    }
    // An empty list has no item 0 to select.
    if (!rows.empty())
        list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void InitSheetList(CMyLsitCtrl& list, int firstWidth, int headingTextId) {
    list.InitSkinScroll();
    // Adds to the styles already set instead of replacing them.
    list.SetExtendedStyle(list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
    list.InsertColumn(0, "", LVCFMT_CENTER, firstWidth);
    list.InsertColumn(1, SheetText(341).c_str(), LVCFMT_CENTER, 55);
    list.InsertColumn(2, SheetText(headingTextId).c_str(), LVCFMT_CENTER, 169);
}
