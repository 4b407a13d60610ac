#include "AccountRules.h"

#include "orvo/engine/UserRight.h"

bool HasForbiddenAccountChar(std::string_view text) {
    return text.find_first_of("\"'*/:<>?\\|") != std::string_view::npos;
}

UserRowControls UserRowControlsFor(std::string_view currentUser, std::string_view rowName) {
    UserRowControls c;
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
    std::string text;
    text.reserve(label.size() + name.size() + action.size() + 4);
    text.append(label).append("[").append(name).append("]: ").append(action);
    return text;
}
