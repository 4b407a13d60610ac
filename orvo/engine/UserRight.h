#pragma once
/**
 * What an operator account may do: the UserRight bit mask kept in
 * C_USER_CONFIG_INFO.User_Right, the account levels of User_Level, and the
 * one account that manages the others ("admin").
 *
 * Every guarded operation takes a fresh copy of the current user's record
 * (CurrentUser::GetRecord, or CurrentUser::HasRight) and tests its bit; when
 * the bit is clear it shows the bit's refusal text and does nothing else.
 * Only the 17 bits below mean something; every mask the program writes has the
 * others 0. Pure data and functions; any thread.
 */
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

/** The rights bits, in bit order (the rights table's index is the bit number). */
enum UserRight : uint32_t {
    RIGHT_LIVE = 0x1,
    RIGHT_PTZ = 0x2,
    RIGHT_REMOTE_REPLAY = 0x4,
    RIGHT_REMOTE_BACKUP = 0x8,
    RIGHT_REMOTE_CONFIG = 0x10,
    RIGHT_REMOTE_CONTROL = 0x20,
    RIGHT_REMOTE_LOG_SEARCH = 0x40,
    RIGHT_TALK = 0x80,
    RIGHT_LIVE_SNAP = 0x100,
    RIGHT_REPLAY_SNAP = 0x200,
    RIGHT_LOCAL_RECORD = 0x400,
    RIGHT_LOCAL_SEARCH_REPLAY = 0x800,
    RIGHT_BACKUP = 0x1000,
    RIGHT_LOCAL_CONFIG = 0x2000,
    RIGHT_LOG_SEARCH = 0x4000,
    RIGHT_DEVICE_MANAGE = 0x8000,
    RIGHT_MAP = 0x10000,
};

/** Number of rights bits and the mask of all of them. */
constexpr uint32_t USER_RIGHT_COUNT = 17;
constexpr uint32_t ALL_USER_RIGHTS = 0x1FFFF;

/** The mask of every account the user account dialog creates: live, PTZ, live
 *  snapshot, local recording and log search (0x4503). */
constexpr uint32_t NEW_USER_RIGHTS = 17667;

/** Value of User_Level. It grants nothing; it is shown in the user list, orders
 *  it, and an administrator row cannot be deleted. */
enum UserLevel : uint32_t {
    USER_LEVEL_ADMINISTRATOR = 1,
    USER_LEVEL_ADVANCE = 2,
    USER_LEVEL_USUAL = 4,
};

/** One row of the rights table, in bit order. */
struct UserRightItem {
    uint32_t index;    ///< the bit number, also the rights tree item's data
    uint32_t shown;    ///< 1 when the rights tree shows the bit (it can be granted)
    uint32_t bit;      ///< the UserRight bit
    int labelTextId;   ///< language text of the tree item
    int refusalTextId; ///< language text shown when the bit is missing; -1: never tested
};

/** The 17 rows; 11 are shown. */
extern const std::array<UserRightItem, USER_RIGHT_COUNT> kUserRightTable;

/** The mask of the 11 bits the rights tree shows (0xE73E). */
constexpr uint32_t SHOWN_USER_RIGHTS = 0xE73E;

/** The row of a single bit; null for 0, several bits or a bit above 0x10000. */
const UserRightItem* FindUserRight(uint32_t bit);
/** The refusal text of a bit; -1 when the bit has none. */
int UserRightRefusalTextId(uint32_t bit);

/**
 * The mask saved from the rights tree: RIGHT_LIVE plus the bit of every
 * checked item. checkedIndexes are the table indexes of the checked items;
 * indexes of rows the tree does not show, and out-of-range ones, add nothing,
 * so RIGHT_TALK and the other hidden bits always end up 0.
 */
uint32_t RightsMaskFromChecks(std::span<const uint32_t> checkedIndexes);

/** The text id a level is shown with: 652 Administrator, 653 Advance User,
 *  654 Usual User (every other value). */
int UserLevelTextId(uint32_t level);

/** True for exactly "admin", letter case included: the account that manages
 *  the others. Callers pass the current user's name as typed at login. */
bool IsAdminName(std::string_view name);
