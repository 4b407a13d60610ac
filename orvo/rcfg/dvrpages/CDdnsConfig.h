#pragma once
/**
 * CDdnsConfig (template 404), the "DDNS" page of the Network group: DDNS on
 * or off, the report period, the provider (from the device's list 0x604),
 * the account and the host domain (block 0x603). The password field is
 * masked. The e-mail-login provider hides the password row and moves the
 * host-domain row into its place; the fixed-domain provider disables the
 * host domain. Values in DdnsPageState.
 */
#include "CDvrConfigPage.h"
#include "DdnsPageState.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"

constexpr int IDC_DDNS_ENABLE = 1328, IDC_DDNS_PERIOD = 1330, IDC_DDNS_PROVIDER = 1332,
              IDC_DDNS_USER_LABEL = 1335, IDC_DDNS_USER = 1336, IDC_DDNS_PASSWORD_LABEL = 1337,
              IDC_DDNS_PASSWORD = 1338, IDC_DDNS_HOST_LABEL = 1339, IDC_DDNS_HOST = 1473;

class CDdnsConfig : public CDvrConfigPage {
public:
    enum { IDD = 404 };
    explicit CDdnsConfig(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    const DdnsPageState& State() const { return m_state; }
    void OnProviderChange();
    void OnEnableClicked();

    DECLARE_MESSAGE_MAP()

protected:
    void FillControls(const PageBlocks& blocks, bool defaults) override;
    void ReadControls() override;
    PageBlocks BuildBlocks(bool forCompare) override;

    void OnUserChange() { OnTextFieldChange(IDC_DDNS_USER); }
    void OnPasswordChange() { OnTextFieldChange(IDC_DDNS_PASSWORD); }
    void OnHostChange() { OnTextFieldChange(IDC_DDNS_HOST); }
    void EnableFields();
    void LayoutForProvider();
    void FillProviderList();

    DdnsPageState m_state;
    int m_enabled = 0;
    CString m_user, m_password, m_host;
    CComboBox m_period, m_provider;
    CRect m_passwordLabelRect, m_passwordRect, m_hostLabelRect, m_hostRect;
};
