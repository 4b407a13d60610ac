#pragma once
/**
 * The texts of the device management view and its dialogs: language texts by
 * id, their %s and %d places filled with values (the text is never used as a
 * format), and the contents of the view's log rows. Pure apart from the
 * language table; GUI thread.
 */
#include <initializer_list>
#include <string>
#include <string_view>

#include "orvo/controls/SetDlgItemLangText.h"
#include "platform/ui/WinTypes.h"

/** text with each %s or %d, in order, replaced by the next value (extra places stay). */
CString FillText(std::string_view text, std::initializer_list<std::string_view> values);
/** Language text id with its places filled. */
CString FillLangText(int id, std::initializer_list<std::string_view> values);

/** "%s[%s]: %s": the kind's label, the name, the action. */
std::string ManageLogText(std::string_view label, std::string_view name, std::string_view action);
/** "%s[%s] %s[%s]: %s": two labels and names (a device and its channel, a group and a
 *  channel), the action. */
std::string ManageLogText(std::string_view label, std::string_view name, std::string_view label2,
                          std::string_view name2, std::string_view action);
