#pragma once
/**
 * The column header of a report list, drawn by the layer: items with text,
 * width and format, shown shifted by the list's horizontal scroll position.
 * Owner classes replace its painting with their own WM_PAINT handler.
 * GUI thread only.
 */
#include <vector>

#include "CWnd.h"

constexpr UINT HDI_WIDTH = 0x1, HDI_TEXT = 0x2, HDI_FORMAT = 0x4, HDI_LPARAM = 0x8;
constexpr int HDF_LEFT = 0, HDF_RIGHT = 1, HDF_CENTER = 2;

struct HDITEM {
    UINT mask = 0;
    int cxy = 0;
    char* pszText = nullptr; // filled up to cchTextMax - 1 bytes, always terminated
    int cchTextMax = 0;
    int fmt = 0;
    LPARAM lParam = 0;
};

class CHeaderCtrl : public CWnd {
public:
    static constexpr int kHeight = 20;
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int InsertItem(int index, const CString& text, int width, int fmt = HDF_LEFT);
    BOOL DeleteItem(int index);
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, const HDITEM* item);
    CString GetItemText(int index) const;
    int GetItemWidth(int index) const;
    /** The item's rectangle in the header's client coordinates (scroll offset applied). */
    BOOL GetItemRect(int index, CRect* rect) const;
    /** The horizontal scroll position of the list (the header draws shifted left by it). */
    void SetScrollOffset(int x);
    int GetScrollOffset() const { return m_offset; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void TakeStateFrom(CWnd& old) override {
        if (auto* h = dynamic_cast<CHeaderCtrl*>(&old))
            m_items = h->m_items, m_offset = h->m_offset;
    }

protected:
    struct Item {
        CString text;
        int width = 0;
        int fmt = HDF_LEFT;
        LPARAM data = 0;
    };
    std::vector<Item> m_items;
    int m_offset = 0;
};
