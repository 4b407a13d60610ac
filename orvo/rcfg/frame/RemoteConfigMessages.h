#pragma once
/**
 * The window messages between the remote configuration frame and its pages
 * and sub-dialogs. A message whose lParam carries data points to one of the
 * typed records below, which starts with its own size; the frame checks the
 * size before it reads anything and ignores a record that does not match.
 * A posted message's record lives in the sender's object, a sent one's may
 * live on the sender's stack.
 */
#include "platform/ui/WinTypes.h"

#include <cstdint>
#include <cstring>

constexpr UINT WM_RCFG_CHANGE_PASSWORD = WM_USER + 21;   ///< posted, RcfgPasswordChange
constexpr UINT WM_RCFG_EDIT_MOTION_AREA = WM_USER + 125; ///< sent, channel, RcfgMotionAreaStart
constexpr UINT WM_RCFG_EDIT_COVER_AREA = WM_USER + 126;  ///< posted, channel
constexpr UINT WM_RCFG_OPEN_DEVICE = WM_USER + 200;      ///< sent by the device list
constexpr UINT WM_RCFG_CAPTURE_PICTURE = WM_USER + 333;  ///< sent, lParam 0 motion, 1 cover
constexpr UINT WM_RCFG_SAVE_MOTION_AREA = WM_USER + 334; ///< posted, RcfgMotionRecord
constexpr UINT WM_RCFG_MOTION_AREA_BACK = WM_USER + 335; ///< sent
constexpr UINT WM_RCFG_CONFIG_FILE = WM_USER + 356; ///< posted, 0 import / 1 export, RcfgFilePath
constexpr UINT WM_RCFG_ALARM_LINKAGE_BACK = WM_USER + 8763; ///< posted, 0 sensor / 1 motion
constexpr UINT WM_RCFG_ADD_ACCOUNT = WM_USER + 8764;        ///< sent, RcfgAccountRequest
constexpr UINT WM_RCFG_MODIFY_ACCOUNT = WM_USER + 8765;     ///< sent, RcfgAccountRequest

/** Commands the pages send to the frame. */
constexpr UINT IDC_RCFG_ACCOUNT_EDITOR_OK = 1411;
constexpr UINT IDC_RCFG_ACCOUNT_EDITOR_BACK = 1341;
constexpr UINT IDC_RCFG_PASSWORD_BACK = 1471;
constexpr UINT IDC_RCFG_ALARM_LINKAGE = 1418;
constexpr UINT IDC_RCFG_CHANGE_PASSWORD = 1163;

/** The password change: old and new password, 36 bytes each. */
struct RcfgPasswordChange {
    uint32_t size = sizeof(RcfgPasswordChange);
    uint8_t record[72] = {};
};

/** The motion page's start of the area editor. */
struct RcfgMotionAreaStart {
    uint32_t size = sizeof(RcfgMotionAreaStart);
    uint8_t enable = 0;
    uint16_t delay = 0;
};

/** One channel's 2056-byte record of block 0x901. */
struct RcfgMotionRecord {
    static constexpr uint32_t kRecordSize = 2056;
    uint32_t size = sizeof(RcfgMotionRecord);
    uint8_t record[kRecordSize] = {};
};

/** The configuration file to import or export (a terminated path). */
struct RcfgFilePath {
    uint32_t size = sizeof(RcfgFilePath);
    char path[4096] = {};
};

/** The account list for the account editor: the 64 x 472-byte user table,
 *  and the user count (add) or the selected index (modify). */
struct RcfgAccountRequest {
    static constexpr uint32_t kTableSize = 64 * 472;
    uint32_t size = sizeof(RcfgAccountRequest);
    const uint8_t* table = nullptr;
    uint32_t tableSize = 0;
    int32_t index = 0;
};

/** The record lParam points to, or null when it is missing or its size
 *  field is not the record's. */
template <class Record> const Record* RcfgPayload(LPARAM lParam) {
    const auto* record = reinterpret_cast<const Record*>(lParam);
    if (!record)
        return nullptr;
    uint32_t size = 0;
    std::memcpy(&size, record, sizeof size);
    return size == sizeof(Record) ? record : nullptr;
}
