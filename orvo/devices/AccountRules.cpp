/*
 * Decides by name comparison which account controls are enabled, and passes the character test and
 * the log text on to shared helpers.
 */
#include "AccountRules.h"

#include "DeviceManageText.h"
#include "NameFilter.h"
#include "orvo/engine/UserRight.h"

bool HasForbiddenAccountChar(std::string_view text) {
    return HasForbiddenNameChar(text);
}

UserRowControls UserRowControlsFor(std::string_view currentUser, std::string_view rowName) {
    UserRowControls c;
    // Tested before the admin case, so admin's own row gets add and set but neither del nor
    // checks.
    if (rowName == currentUser) {
        c.set = true;
        c.add = IsAdminName(currentUser);
    } else if (IsAdminName(currentUser)) {
        c.add = c.set = c.del = c.checks = true;
    }
    return c;
}

std::string AccountLogContent(std::string_view label, std::string_view name,
                              std::string_view action) {
    return ManageLogText(label, name, action);
}
