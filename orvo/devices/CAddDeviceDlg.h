#pragma once
/**
 * CAddDeviceDlg (template 345): the modal dialog in which a device is added
 * (mode DEVICE_DLG_ADD) or changed (DEVICE_DLG_MODIFY). It collects name,
 * address, port, user, password, channel count and kind, checks every field
 * as it is typed (NameFilter: the ten characters, printable user and
 * password; each dialog remembers its own last accepted texts, starting from
 * the ones it opened with) and on OK (DeviceFormCheck, the fifteen checks),
 * and changes nothing itself: after IDOK the view writes the change. The
 * caller sets the members marked "in" before DoModal and reads those marked
 * "out" after IDOK.
 *
 * In add mode "Search Device" lists the devices that answer the LAN search
 * (LanDeviceSearch) below the form, which opens 250 pixels downward on the
 * first search (one 10-pixel step per 30 ms tick). A picked row fills the
 * form; checked rows are added at once with "Multichannel add" through the
 * view's AddFoundDevice. While a search runs its buttons, the caption's
 * close button, Esc and Cancel do nothing; the search thread only collects,
 * and the dialog fills the list when it is told the search finished. A
 * dialog that goes while a search runs ends the search and joins its thread
 * first. GUI thread.
 */
#include <vector>

#include "DeviceFormCheck.h"
#include "FilteredEdit.h"
#include "LanDeviceSearch.h"
#include "orvo/controls/CMyDialog.h"
#include "orvo/controls/CMyListCtrl.h"
#include "platform/ui/CButtonST.h"

class CDeviceManageDlg;

constexpr int IDC_ADDDEV_ADDRESS = 1107, IDC_ADDDEV_ADDRESS_LABEL = 1106, IDC_ADDDEV_NAME = 1104,
              IDC_ADDDEV_NAME_LABEL = 1105, IDC_ADDDEV_PORT = 1110, IDC_ADDDEV_PORT_LABEL = 1109,
              IDC_ADDDEV_USER = 1112, IDC_ADDDEV_USER_LABEL = 1111, IDC_ADDDEV_PASSWORD = 1072,
              IDC_ADDDEV_PASSWORD_LABEL = 1070, IDC_ADDDEV_CHANNELS = 1639,
              IDC_ADDDEV_CHANNELS_LABEL = 1116, IDC_ADDDEV_KIND = 1676,
              IDC_ADDDEV_KIND_LABEL = 1545, IDC_ADDDEV_AREA = 1115, IDC_ADDDEV_AREA_LABEL = 1117,
              IDC_ADDDEV_OK = 1118, IDC_ADDDEV_CANCEL = 1119, IDC_ADDDEV_SEARCH = 1120,
              IDC_ADDDEV_MULTI_ADD = 2193, IDC_ADDDEV_RESULTS = 1648;

class CAddDeviceDlg : public CMyDialog {
public:
    enum { IDD = 345 };
    /** The list area below the form, cut off until the first search. */
    static constexpr int kListAreaHeight = 250;
    static constexpr int kGrowStep = 10;
    static constexpr UINT kGrowPeriodMs = 30;
    static constexpr UINT_PTR kGrowTimer = 1;

    CAddDeviceDlg(int mode, CWnd* parent);
    ~CAddDeviceDlg() override;
    void SetView(CDeviceManageDlg* view) { m_view = view; }

    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    /** IDOK only comes from the OK button's checks. */
    void OnOK() override {}
    /** Cancel, Esc's IDCANCEL and the close button: nothing while a search runs. */
    void OnCancel() override;

    bool IsSearching() const { return m_searching; }
    CMyListCtrl& ResultList() { return m_list; }
    int RowCount() const { return m_rowCount; }

    int m_mode;
    CString m_caption;             ///< in
    CString m_areaName;            ///< in: shown read-only
    uint32_t m_areaId = 0;         ///< in: the area whose device names must differ
    int m_existingChannels = 0;    ///< in: the view's channel total
    CString m_deviceName;          ///< in (modify) / out
    CString m_deviceAddress;       ///< in (modify) / out
    CString m_devicePort;          ///< in (modify) / out: decimal text
    CString m_deviceUser{"admin"}; ///< in (modify) / out
    CString m_devicePassword;      ///< in (modify) / out
    CString m_channelCountText;    ///< in (modify, decimal) / out: the channel box's text
    int m_deviceKind = 0;          ///< in (modify) / out: the type box's selection

    DECLARE_MESSAGE_MAP()

protected:
    void OnOkButton();
    void OnCancelButton() { OnCancel(); }
    void OnNameChanged() { m_nameFilter.Changed(this); }
    void OnAddressChanged() { m_addressFilter.Changed(this); }
    void OnUserChanged() { m_userFilter.Changed(this); }
    void OnPasswordChanged() { m_passwordFilter.Changed(this); }
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnDestroy();
    /** The form as the boxes hold it now. */
    DeviceForm ReadForm() const;
    void ShowProblem(const DeviceFormProblem& problem);
    CWnd* FieldControl(DeviceField field) const;

    // The LAN search (CAddDeviceDlg_Search.cpp).
    void InitResultList();
    void OnSearchButton();
    LRESULT OnSearchFinished(WPARAM, LPARAM);
    void OnTimer(UINT_PTR id);
    void OnResultItemChanged(NMHDR* hdr, LRESULT* result);
    void OnResultClick(NMHDR* hdr, LRESULT* result);
    void OnResultDblClk(NMHDR*, LRESULT* result) { *result = 0; }
    void OnMultichannelAdd();
    /** Search Device, OK, Cancel and Multichannel add and the caption's close button off for
     *  a search; on again, as they were, when it ends. */
    void EnableWhileSearching(BOOL enable);
    /** The form takes a result row: address as name and address, port, kind, channels. */
    void PickRow(int row);
    bool AddressExists(const CString& address, uint16_t port) const;

    CDeviceManageDlg* m_view = nullptr;
    CButtonST m_ok, m_cancel, m_searchButton, m_multiAdd;
    CMyListCtrl m_list;
    FilteredEdit m_nameFilter{IDC_ADDDEV_NAME, NameFilter::Rule::Name, 63, 977};
    FilteredEdit m_addressFilter{IDC_ADDDEV_ADDRESS, NameFilter::Rule::Name, 63, 979};
    FilteredEdit m_userFilter{IDC_ADDDEV_USER, NameFilter::Rule::Printable, 32, 977};
    FilteredEdit m_passwordFilter{IDC_ADDDEV_PASSWORD, NameFilter::Rule::Printable, 32, 978};
    /** What modify mode opened with: the duplicate checks compare against it. */
    CString m_openName, m_openAddress, m_openPort;

    std::vector<kv_search_device_info_t> m_results;
    int m_rowCount = 0;
    LanDeviceSearch m_lanSearch;
    bool m_searching = false;
    std::vector<CWnd*> m_disabledForSearch;
    int m_pickedKind = 0;
    int m_pickedChannelIndex = 1;
    bool m_expandStarted = false;
    int m_growSteps = 0;
};
