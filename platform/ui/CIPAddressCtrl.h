#pragma once
/** IP address field over QLineEdit: four fields of 0..255; a change by the operator sends
 *  IPN_FIELDCHANGED. GUI thread only. */
#include "CWnd.h"

constexpr UINT IPN_FIELDCHANGED = static_cast<UINT>(-860);

class CIPAddressCtrl : public CWnd {
public:
    void SetAddress(BYTE a, BYTE b, BYTE c, BYTE d);
    void SetAddress(DWORD hostOrder);
    /** Returns the number of non-blank fields. */
    int GetAddress(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const;
    int GetAddress(DWORD& hostOrder) const;
    void ClearAddress();
    BOOL IsBlank() const;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
};
