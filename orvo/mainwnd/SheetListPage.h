#pragma once
/**
 * What the preset and cruise pages (and the colour page's load) share: the
 * step a page's load takes for the selected window, taking a load's result
 * only while its stream is still the selected one, and the page lists of
 * numbered rows. GUI thread.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "SelectedWindowStream.h"
#include "SheetPageLoad.h"
#include "orvo/controls/CMyLsitCtrl.h"

/** What a page does when asked to load for the selected window. */
enum class SheetLoadStep {
    Keep,  ///< no window selected, or the page already shows that stream
    Clear, ///< the window shows no stream: drop every load, empty the page
    Start, ///< another stream: read it
};
SheetLoadStep NextSheetLoadStep(const SelectedWindow& selected,
                                const std::optional<SheetStream>& shown);

/**
 * A page's load for the selected window: nothing while no window is selected
 * or the page shows that window's stream; for a window without a stream
 * every load is dropped, the page forgets its stream and clear() empties it;
 * otherwise read(stream) starts on a thread of its own and the page gets
 * message when it has finished.
 */
template <class Result, class Clear, class Read>
void LoadForSelectedWindow(SheetPageLoad<Result>& load, std::optional<SheetStream>& shown,
                           HWND page, UINT message, Clear clear, Read read) {
    const SelectedWindow selected = SelectedWindowStream();
    switch (NextSheetLoadStep(selected, shown)) {
    case SheetLoadStep::Keep:
        return;
    case SheetLoadStep::Clear:
        load.Cancel();
        shown.reset();
        clear();
        return;
    case SheetLoadStep::Start:
        break;
    }
    const SheetStream stream = *selected.stream;
    load.Start(page, message, [read, stream] { return read(stream); });
}

/** The result that posted generation when it is the newest load's and its
 *  stream (Result::stream) is still the selected window's; else nullopt. */
template <class Result>
std::optional<Result> TakeForSelectedWindow(SheetPageLoad<Result>& load, WPARAM generation) {
    std::optional<Result> loaded = load.Take(generation);
    if (!loaded || SelectedWindowStream().stream != loaded->stream)
        return std::nullopt;
    return loaded;
}

/** One row of a page list: the number shown in column 1 and the text of column 2. */
struct SheetListRow {
    std::string number;
    std::string text;
};
/** A page list: skinned scroll bar, grid lines, whole-row selection, an
 *  empty first column firstWidth wide, then "No." (text 341) 55 wide and the
 *  heading of headingTextId 169 wide. */
void InitSheetList(CMyLsitCtrl& list, int firstWidth, int headingTextId);
/** Empties the list, fills it with the rows and selects the first. */
void FillSheetList(CListCtrl& list, const std::vector<SheetListRow>& rows);
