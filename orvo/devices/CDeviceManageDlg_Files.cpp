// The device list file: export writes the whole set to a file the operator
// chooses, import replaces the set by such a file. The tree manager owns the
// format, checks an imported file before anything changes and writes both
// through a temporary file with mode 0600 (the list holds the devices'
// passwords); the view never opens config/rgn_dev.bin itself.
#include "CDeviceManageDlg.h"
#include "DeviceManageText.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/CFileDialog.h"

namespace {

constexpr const char* kFilter = "Binary File(*.bin)|*.bin;||";

// The names last chosen in each dialog during this run, offered the next time.
CString& RememberedName(bool import) {
    static CString exported, imported;
    return import ? imported : exported;
}

/** The file chosen in the export (save) or import (open) dialog; empty when cancelled. */
CString ChooseFile(bool import, CWnd* owner) {
    CString& remembered = RememberedName(import);
    const DWORD flags = OFN_HIDEREADONLY | (import ? OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST
                                                   : OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT);
    CFileDialog dlg(import ? TRUE : FALSE, import ? nullptr : "bin", remembered.c_str(), flags,
                    kFilter, owner);
    if (dlg.DoModal() != IDOK)
        return CString();
    remembered = dlg.GetPathName();
    return remembered;
}

} // namespace

void CDeviceManageDlg::OnExport() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    const CString path = ChooseFile(false, GetParent());
    if (path.empty())
        return;
    if (!m_treeManager->ExportTreeFile(path.c_str())) {
        ShowPromptById(276);
        return;
    }
    WriteOperationLog(LangText(871));
}

void CDeviceManageDlg::OnImport() {
    if (!RequireUserRight(RIGHT_DEVICE_MANAGE))
        return;
    if (!PreviewAllows(GuardImport(*m_treeManager, *this)))
        return;
    const CString path = ChooseFile(true, GetParent());
    if (path.empty())
        return;
    // The manager logs the old devices out and swaps the whole set at once;
    // the reconnect thread logs the new devices in.
    if (!m_treeManager->ReplaceTreeFromFile(path.c_str())) {
        ShowPromptById(278);
        return;
    }
    RefillDeviceTree();
    ReloadGroupTree();
    m_groupTreeChanged = TRUE;
    m_deviceTreeChanged = TRUE;
    WriteOperationLog(LangText(870));
}
