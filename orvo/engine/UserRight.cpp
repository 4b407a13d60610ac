/*
 * Ties each rights bit to its texts and builds masks from the same table. Row order matters:
 * RightsMaskFromChecks uses a checked index directly as a position, while FindUserRight searches
 * by bit value.
 */
#include "UserRight.h"

// In each row the bit is 1 shifted left by the index: row 8 holds 0x100.
const std::array<UserRightItem, USER_RIGHT_COUNT> kUserRightTable = {{
    {0, 0, RIGHT_LIVE, 346, 883},
    {1, 1, RIGHT_PTZ, 343, 884},
    {2, 1, RIGHT_REMOTE_REPLAY, 674, 891},
    {3, 1, RIGHT_REMOTE_BACKUP, 675, 892},
    {4, 1, RIGHT_REMOTE_CONFIG, 448, 889},
    {5, 1, RIGHT_REMOTE_CONTROL, 880, -1},
    {6, 0, RIGHT_REMOTE_LOG_SEARCH, 882, -1},
    {7, 0, RIGHT_TALK, 660, 890},
    {8, 1, RIGHT_LIVE_SNAP, 292, 885},
    {9, 1, RIGHT_REPLAY_SNAP, 881, 885},
    {10, 1, RIGHT_LOCAL_RECORD, 754, 886},
    {11, 0, RIGHT_LOCAL_SEARCH_REPLAY, 669, -1},
    {12, 0, RIGHT_BACKUP, 670, -1},
    {13, 1, RIGHT_LOCAL_CONFIG, 419, 888},
    {14, 1, RIGHT_LOG_SEARCH, 657, 893},
    {15, 1, RIGHT_DEVICE_MANAGE, 420, 887},
    {16, 0, RIGHT_MAP, 352, -1},
}};

const UserRightItem* FindUserRight(uint32_t bit) {
    for (const UserRightItem& item : kUserRightTable)
        if (item.bit == bit)
            return &item;
    return nullptr;
}

int UserRightRefusalTextId(uint32_t bit) {
    const UserRightItem* item = FindUserRight(bit);
    return item ? item->refusalTextId : -1;
}

uint32_t RightsMaskFromChecks(std::span<const uint32_t> checkedIndexes) {
    // Live is a row that is not shown, so no checked item could add it and it is set here. Indexes
    // 1 and 8 then give 0x1 | 0x2 | 0x100 = 0x103.
    uint32_t mask = RIGHT_LIVE;
    for (uint32_t index : checkedIndexes)
        if (index < kUserRightTable.size() && kUserRightTable[index].shown)
            mask |= kUserRightTable[index].bit;
    return mask;
}

int UserLevelTextId(uint32_t level) {
    switch (level) {
    case USER_LEVEL_ADMINISTRATOR:
        return 652;
    case USER_LEVEL_ADVANCE:
        return 653;
    default:
        return 654;
    }
}

bool IsAdminName(std::string_view name) {
    return name == "admin";
}
