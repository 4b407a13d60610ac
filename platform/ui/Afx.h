#pragma once
/**
 * The MFC-style layer in one include: every window, dialog, control, drawing
 * and menu class, the data exchange functions, the message-map macros and the
 * Win32-style functions, all in the global namespace as a dialog's code names
 * them. The layer's own machinery (window registry, modal hook, resources,
 * template registry) stays in platform::ui and has its own headers.
 */
#include "CDC.h"
#include "CDataExchange.h"
#include "CDialog.h"
#include "CFileDialog.h"
#include "CMenu.h"
#include "CWnd.h"
#include "CommonControls.h"
#include "Gdi.h"
#include "MessageMap.h"
#include "ModalHook.h"
#include "WinApi.h"
#include "WinTypes.h"
