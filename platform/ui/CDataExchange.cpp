/*
 * Moves values between a dialog's controls and variables, with m_bSaveAndValidate choosing the
 * direction: set, it reads the controls; clear, it writes them. Apart from DDX_Control, the DDX_
 * functions record their control through PrepareCtrl, and both Fail and DDV_MaxChars work on that
 * recorded id. A length check must therefore come right after the exchange of the value it checks.
 * A rejected value shows its message first and then leaves by the exception from Fail, so later
 * exchanges do not run and variables already saved keep their new values.
 */
#include "CDataExchange.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

#include "CButton.h"
#include "CWnd.h"
#include "ModalHook.h"

// Throws in both directions, but moves the focus and selects the control's whole text only on a
// save.
void CDataExchange::Fail() {
    if (m_pDlgWnd && m_bSaveAndValidate) {
        if (CWnd* c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            c->SetFocus();
            c->SendMessage(EM_SETSEL, 0, static_cast<LPARAM>(-1));
        }
    }
    throw platform::ui::DataExchangeFailure{};
}

// Ignores the direction and attaches only while the control has no window handle, so repeated
// exchanges do not subclass it twice.
void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (!control.m_hWnd && dx && dx->m_pDlgWnd)
        control.SubclassDlgItem(static_cast<UINT>(id), dx->m_pDlgWnd);
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        dx->m_pDlgWnd->GetDlgItemText(id, value);
    else
        dx->m_pDlgWnd->SetDlgItemText(id, value);
}

namespace {

/** A whole decimal number in min..max, the whole text (no sign for unsigned). */
bool ParseInteger(const CString& s, long long minValue, long long maxValue, long long* out) {
    // strtoll turns empty text into 0 with end at the terminator, which would pass the checks
    // below.
    if (s.empty())
        return false;
    // The range check alone would let "-0" through as 0.
    if (minValue >= 0 && (s[0] == '-' || s[0] == '+'))
        return false;
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // errno catches values too large for long long, and *end catches trailing text such as "12a".
    // For a BYTE, "256" parses but exceeds 255.
    if (errno != 0 || !end || *end != '\0' || v < minValue || v > maxValue)
        return false;
    *out = v;
    return true;
}

template <class T> void ExchangeInteger(CDataExchange* dx, int id, T& value) {
    dx->PrepareCtrl(id);
    constexpr long long lo = std::numeric_limits<T>::min();
    constexpr long long hi = std::numeric_limits<T>::max();
    if (!dx->m_bSaveAndValidate) {
        CString s;
        if constexpr (std::is_signed_v<T>)
            s.Format("%lld", static_cast<long long>(value));
        else
            s.Format("%llu", static_cast<unsigned long long>(value));
        dx->m_pDlgWnd->SetDlgItemText(id, s);
        return;
    }
    CString s;
    dx->m_pDlgWnd->GetDlgItemText(id, s);
    long long v = 0;
    if (!ParseInteger(s, lo, hi, &v)) {
        CString message;
        // The limits identify the type: BYTE gets "between 0 and 255", short "between -32768 and
        // 32767".
        if (lo == std::numeric_limits<int>::min())
            message = "Please enter an integer.";
        else if (lo == 0 && hi == std::numeric_limits<UINT>::max())
            message = "Please enter a positive integer.";
        else
            message.Format("Please enter an integer between %lld and %lld.", lo, hi);
        AfxMessageBox(message);
        // Does not return, so value stays unchanged and the cast below sees only numbers in T's
        // range.
        dx->Fail();
    }
    value = static_cast<T>(v);
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
    ExchangeInteger(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    ExchangeInteger(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, BYTE& value) {
    ExchangeInteger(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, short& value) {
    ExchangeInteger(dx, id, value);
}
void DDX_Text(CDataExchange* dx, int id, WORD& value) {
    ExchangeInteger(dx, id, value);
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    dx->PrepareCtrl(id);
    if (dx->m_bSaveAndValidate)
        value = static_cast<int>(dx->m_pDlgWnd->IsDlgButtonChecked(id));
    else
        dx->m_pDlgWnd->CheckDlgButton(id, static_cast<UINT>(value));
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    dx->PrepareCtrl(id);
    CWnd* parent = dx->m_pDlgWnd;
    CWnd* first = parent->GetDlgItem(id);
    if (!first)
        return;
    // The group: the first button and the radio buttons after it up to the next WS_GROUP.
    std::vector<CWnd*> group;
    const auto& children = parent->Children();
    auto it = std::find(children.begin(), children.end(), first);
    for (; it != children.end(); ++it) {
        CWnd* c = *it;
        // The first button is exempt because it may carry WS_GROUP itself.
        if (c != first && (c->GetStyle() & WS_GROUP))
            break;
        const UINT kind = c->GetStyle() & BS_TYPEMASK;
        if (!dynamic_cast<CButton*>(c) || (kind != BS_RADIOBUTTON && kind != BS_AUTORADIOBUTTON))
            break;
        group.push_back(c);
    }
    if (dx->m_bSaveAndValidate) {
        // Stays -1 when no button is checked or the group is empty.
        value = -1;
        for (size_t i = 0; i < group.size(); ++i)
            if (group[i]->SendMessage(BM_GETCHECK) == BST_CHECKED) {
                value = static_cast<int>(i);
                break;
            }
        return;
    }
    // Sets every button, so the old choice is cleared: with three buttons, value 1 checks only the
    // second and -1 none.
    for (size_t i = 0; i < group.size(); ++i)
        group[i]->SendMessage(BM_SETCHECK,
                              static_cast<int>(i) == value ? BST_CHECKED : BST_UNCHECKED);
}

void DDX_CBIndex(CDataExchange* dx, int id, int& index) {
    dx->PrepareCtrl(id);
    CWnd* c = dx->m_pDlgWnd->GetDlgItem(id);
    if (!c)
        return;
    constexpr UINT kGetCurSel = 0x0147, kSetCurSel = 0x014E;
    if (dx->m_bSaveAndValidate)
        index = static_cast<int>(c->SendMessage(kGetCurSel));
    else
        c->SendMessage(kSetCurSel, static_cast<WPARAM>(index));
}

void DDX_CBString(CDataExchange* dx, int id, CString& value) {
    DDX_Text(dx, id, value);
}

void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars) {
    if (!dx->m_bSaveAndValidate) {
        // A negative limit becomes 0, since the unsigned WPARAM would make it huge.
        if (CWnd* c = dx->m_pDlgWnd->GetDlgItem(dx->m_idLastControl))
            c->SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(0, maxChars)));
        return;
    }
    // Characters, not bytes: the texts are UTF-8.
    int count = 0;
    // Skips UTF-8 continuation bytes (10xxxxxx): "é" is C3 A9 and counts once.
    for (unsigned char ch : value)
        count += (ch & 0xC0) != 0x80;
    if (count > maxChars) {
        CString message;
        message.Format("Please enter no more than %d characters.", maxChars);
        AfxMessageBox(message);
        dx->Fail();
    }
}
