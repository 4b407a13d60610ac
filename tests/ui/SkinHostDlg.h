#pragma once
// A dialog that hosts one of each skinned control, bound from its template as
// the program's dialogs bind them (DDX_Control), for the tests and screenshots.
#include <memory>
#include <vector>

#include "orvo/controls/CMutiTreeCtrl.h"
#include "orvo/controls/CMyListCtrl.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "orvo/controls/CMySliderCtrl.h"
#include "orvo/controls/CMyTabCtrl.h"
#include "orvo/controls/CTabSheet.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CImageList.h"

namespace testing_support {

class CSkinHostDlg : public CDialog {
public:
    enum { IDD = 9901, IDD_PAGE = 9902 };
    enum {
        IDC_LIST = 1201,
        IDC_TWIN = 1202,
        IDC_STRIP = 1203,
        IDC_SHEET = 1204,
        IDC_SLIDER = 1205,
        IDC_SLIDER_RANGE = 1206,
        IDC_TREE = 1207,
        IDC_PAGE_TEXT = 1210,
    };
    CSkinHostDlg() : CDialog(IDD, nullptr) {}
    ~CSkinHostDlg() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    /** Fills the list with rows "row i" / "item i" (columns 0 and 2), check boxes on. */
    static void FillList(CListCtrl& list, int rows);

    CMyLsitCtrl m_list;
    CMyListCtrl m_twin;
    CMyTabCtrl m_strip;
    CTabSheet m_sheet;
    CMySliderCtrl m_slider, m_sliderRange;
    CMutiTreeCtrl m_tree;
    CImageList m_checks;
    std::vector<std::unique_ptr<CDialog>> m_pages;
};

} // namespace testing_support
