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
 */
#include <functional>
#include <optional>

#include "WinTypes.h"

namespace platform::ui {

class CWnd;
class CMenu;

struct ModalRequest {
    enum class Kind { Dialog, MessageBox, PopupMenu };
    Kind kind = Kind::Dialog;
    CWnd* window = nullptr; // the dialog, or the owner of a box or menu
    CString text;           // message box text
    CString caption;        // message box caption
    UINT type = 0;          // MB_* of a message box, TPM_* of a menu
    CMenu* menu = nullptr;  // the pop-up menu
    CPoint point;           // where the menu opens (screen)
};

using ModalHook = std::function<std::optional<int>(ModalRequest&)>;

/** Installs the hook (empty: real interaction); returns the previous one. */
ModalHook SetModalHook(ModalHook hook);
/** Runs the hook; nullopt when there is none or it declined. */
std::optional<int> RunModalHook(ModalRequest& request);

/** The framework's plain message box (OK only unless type says otherwise). */
int AfxMessageBox(const CString& text, UINT type = MB_OK);

} // namespace platform::ui
