#pragma once
/**
 * The one hook through which every modal dialog, framework message box and
 * pop-up menu runs. Tests install a hook to answer or drive them without
 * blocking; with no hook the real Qt interaction runs.
 *
 * The hook is called on the GUI thread:
 * - Dialog: after OnInitDialog, with the dialog shown. Returning a value ends
 *   the dialog with it; returning nullopt runs the modal loop (the hook may
 *   have posted messages, clicked buttons or ended the dialog itself).
 * - MessageBox: returning a value answers it (IDOK, IDYES, ...); nullopt shows it.
 * - PopupMenu: returning a value picks that command id (0 = nothing); nullopt shows it.
 * - FileDialog: returning IDOK with path set picks that file, IDCANCEL cancels;
 *   nullopt shows Qt's file dialog. filter holds the Qt form of the filter.
 */
#include <functional>
#include <optional>
#include <string>

#include "WinTypes.h"

class CWnd;
class CMenu;

namespace platform::ui {

struct ModalRequest {
    enum class Kind { Dialog, MessageBox, PopupMenu, FileDialog };
    Kind kind = Kind::Dialog;
    CWnd* window = nullptr; // the dialog, or the owner of a box or menu
    CString text;           // message box text
    CString caption;        // message box caption
    UINT type = 0;          // MB_* of a message box, TPM_* of a menu
    CMenu* menu = nullptr;  // the pop-up menu
    CPoint point;           // where the menu opens (screen)
    bool save = false;      // file dialog: a file to write
    std::string filter;     // file dialog: "Name (*.a *.b);;All (*)"
    std::string folder;     // file dialog: the folder it opens in
    std::string path;       // file dialog: in, the proposed name; out, the chosen file
};

using ModalHook = std::function<std::optional<int>(ModalRequest&)>;

/** Installs the hook (empty: real interaction); returns the previous one. */
ModalHook SetModalHook(ModalHook hook);
/** Runs the hook; nullopt when there is none or it declined. */
std::optional<int> RunModalHook(ModalRequest& request);

} // namespace platform::ui

/** The framework's plain message box (OK only unless type says otherwise). */
int AfxMessageBox(const CString& text, UINT type = MB_OK);
