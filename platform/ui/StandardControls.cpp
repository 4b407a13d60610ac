// The control classes that templates name by their Windows class names.
#include "CommonControls.h"
#include "DialogTemplate.h"

namespace platform::ui {

// Fills the control class registry with one factory per Windows class name, so that a control can
// be created from the name alone. Calls after the first return at once, which lets callers ask for
// the registration whenever they need it without entering the classes twice.
void RegisterStandardControls() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Each factory captures nothing and makes a fresh control on every call, handing ownership to
    // the caller through the unique_ptr. A further standard control needs its own line here.
    RegisterControlClass(wc::kButton, [] { return std::make_unique<CButton>(); });
    RegisterControlClass(wc::kStatic, [] { return std::make_unique<CStatic>(); });
    RegisterControlClass(wc::kEdit, [] { return std::make_unique<CEdit>(); });
    RegisterControlClass(wc::kComboBox, [] { return std::make_unique<CComboBox>(); });
    RegisterControlClass(wc::kListBox, [] { return std::make_unique<CListBox>(); });
    RegisterControlClass(wc::kListView, [] { return std::make_unique<CListCtrl>(); });
    RegisterControlClass(wc::kTreeView, [] { return std::make_unique<CTreeCtrl>(); });
    RegisterControlClass(wc::kTab, [] { return std::make_unique<CTabCtrl>(); });
    RegisterControlClass(wc::kTrackBar, [] { return std::make_unique<CSliderCtrl>(); });
    RegisterControlClass(wc::kUpDown, [] { return std::make_unique<CSpinButtonCtrl>(); });
    RegisterControlClass(wc::kProgress, [] { return std::make_unique<CProgressCtrl>(); });
    RegisterControlClass(wc::kDateTime, [] { return std::make_unique<CDateTimeCtrl>(); });
    RegisterControlClass(wc::kIpAddress, [] { return std::make_unique<CIPAddressCtrl>(); });
    RegisterControlClass(wc::kHeader, [] { return std::make_unique<CHeaderCtrl>(); });
}

} // namespace platform::ui
