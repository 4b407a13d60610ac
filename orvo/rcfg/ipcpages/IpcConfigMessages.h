#pragma once
/**
 * The window messages between the remote configuration frame and its camera
 * pages. The menu's rows ask for a page (wParam and lParam 0); the pages ask
 * for a read (get) or a write (save) of their blocks and for the camera's
 * device operations. All are sent (SendMessage), so the buffers may live on
 * the sender's stack.
 *
 * A request with data passes an IpcPageBuffer: the address and length of the
 * page's buffer. The frame never reads or writes past that length; a buffer
 * shorter than the request's layout is refused (a get answers ok word 0, a
 * save shows "Save Failed!").
 */
#include "pemtrix/Pemtrix.h"
#include "platform/ui/WinTypes.h"

#include <cstdint>
#include <cstring>
#include <span>

// The menu's rows and the breadcrumb's page requests.
constexpr UINT WM_RCFG_IPC_SHOW_ENCODE = WM_USER + 423;
constexpr UINT WM_RCFG_IPC_SHOW_NETWORK = WM_USER + 424;
constexpr UINT WM_RCFG_IPC_SHOW_TIME = WM_USER + 425;
constexpr UINT WM_RCFG_IPC_SHOW_PTZ = WM_USER + 426;
constexpr UINT WM_RCFG_IPC_SHOW_RECORD = WM_USER + 427;
constexpr UINT WM_RCFG_IPC_SHOW_DISK = WM_USER + 428;
constexpr UINT WM_RCFG_IPC_SHOW_LOG = WM_USER + 429;
constexpr UINT WM_RCFG_IPC_SHOW_OSD = WM_USER + 430;
constexpr UINT WM_RCFG_IPC_SHOW_DEVICE_INFO = WM_USER + 431;
constexpr UINT WM_RCFG_IPC_SHOW_DEFAULTS = WM_USER + 432;
constexpr UINT WM_RCFG_IPC_SHOW_RESTART = WM_USER + 433;
constexpr UINT WM_RCFG_IPC_SHOW_UPGRADE = WM_USER + 434;
constexpr UINT WM_RCFG_IPC_SHOW_RUN_STATE = WM_USER + 435;
constexpr UINT WM_RCFG_IPC_SHOW_VERSION = WM_USER + 436;
constexpr UINT WM_RCFG_IPC_SHOW_PPPOE = WM_USER + 437;
constexpr UINT WM_RCFG_IPC_SHOW_DDNS = WM_USER + 438;
constexpr UINT WM_RCFG_IPC_SHOW_MAIL = WM_USER + 439;
constexpr UINT WM_RCFG_IPC_SHOW_CAPTURE = WM_USER + 440;
constexpr UINT WM_RCFG_IPC_SHOW_AUDIO = WM_USER + 441;
constexpr UINT WM_RCFG_IPC_SHOW_USERS = WM_USER + 442;
constexpr UINT WM_RCFG_IPC_SHOW_ISP = WM_USER + 443;
constexpr UINT WM_RCFG_IPC_SHOW_VIDEO_MASK = WM_USER + 444;
constexpr UINT WM_RCFG_IPC_SHOW_MOTION = WM_USER + 445;
constexpr UINT WM_RCFG_IPC_SHOW_ALARM_IO = WM_USER + 446;
constexpr UINT WM_RCFG_IPC_SHOW_FTP = WM_USER + 447;
constexpr UINT WM_RCFG_IPC_SHOW_WIFI = WM_USER + 448;
constexpr UINT WM_RCFG_IPC_SHOW_COLOR_TO_BLACK = WM_USER + 449;
constexpr UINT WM_RCFG_IPC_SHOW_ISP_DOME = WM_USER + 450;
constexpr UINT WM_RCFG_IPC_SHOW_IR_LAMP = WM_USER + 451;
constexpr UINT WM_RCFG_IPC_SHOW_PTZ_ADVANCE = WM_USER + 452;
constexpr UINT WM_RCFG_IPC_SHOW_PIR = WM_USER + 453;

// The motion page and its area editor.
constexpr UINT WM_RCFG_IPC_EDIT_MOTION_AREA = WM_USER + 9;
constexpr UINT WM_RCFG_IPC_MOTION_AREA_BACK = WM_USER + 901;

// Block requests: get n, save n + 1.
constexpr UINT WM_RCFG_IPC_GET_ENCODE = WM_USER + 600; ///< wParam stream 0..2
constexpr UINT WM_RCFG_IPC_SET_ENCODE = WM_USER + 601;
constexpr UINT WM_RCFG_IPC_GET_NETWORK = WM_USER + 602;
constexpr UINT WM_RCFG_IPC_SET_NETWORK = WM_USER + 603;
constexpr UINT WM_RCFG_IPC_GET_PTZ = WM_USER + 604;
constexpr UINT WM_RCFG_IPC_SET_PTZ = WM_USER + 605;
constexpr UINT WM_RCFG_IPC_GET_RECORD = WM_USER + 606;
constexpr UINT WM_RCFG_IPC_SET_RECORD = WM_USER + 607;
constexpr UINT WM_RCFG_IPC_GET_TIME = WM_USER + 608;
constexpr UINT WM_RCFG_IPC_SET_TIME = WM_USER + 609;
constexpr UINT WM_RCFG_IPC_GET_OSD = WM_USER + 614;
constexpr UINT WM_RCFG_IPC_SET_OSD = WM_USER + 615;
constexpr UINT WM_RCFG_IPC_GET_DEVICE_INFO = WM_USER + 616;
constexpr UINT WM_RCFG_IPC_SET_DEVICE_INFO = WM_USER + 617;
constexpr UINT WM_RCFG_IPC_GET_PPPOE = WM_USER + 623;
constexpr UINT WM_RCFG_IPC_SET_PPPOE = WM_USER + 624;
constexpr UINT WM_RCFG_IPC_GET_DDNS = WM_USER + 625;
constexpr UINT WM_RCFG_IPC_SET_DDNS = WM_USER + 626;
constexpr UINT WM_RCFG_IPC_GET_MAIL = WM_USER + 627;
constexpr UINT WM_RCFG_IPC_SET_MAIL = WM_USER + 628;
constexpr UINT WM_RCFG_IPC_GET_AUDIO = WM_USER + 629;
constexpr UINT WM_RCFG_IPC_SET_AUDIO = WM_USER + 630;
constexpr UINT WM_RCFG_IPC_GET_ISP = WM_USER + 631;
constexpr UINT WM_RCFG_IPC_SET_ISP = WM_USER + 632;
constexpr UINT WM_RCFG_IPC_GET_CAPTURE = WM_USER + 633;
constexpr UINT WM_RCFG_IPC_SET_CAPTURE = WM_USER + 634;
constexpr UINT WM_RCFG_IPC_GET_FTP = WM_USER + 635;
constexpr UINT WM_RCFG_IPC_SET_FTP = WM_USER + 636;
constexpr UINT WM_RCFG_IPC_GET_COLOR_TO_BLACK = WM_USER + 637;
constexpr UINT WM_RCFG_IPC_SET_COLOR_TO_BLACK = WM_USER + 638;
constexpr UINT WM_RCFG_IPC_GET_ISP_DOME = WM_USER + 639;
constexpr UINT WM_RCFG_IPC_SET_ISP_DOME = WM_USER + 640;
constexpr UINT WM_RCFG_IPC_GET_IR_LAMP = WM_USER + 641;
constexpr UINT WM_RCFG_IPC_SET_IR_LAMP = WM_USER + 642;
constexpr UINT WM_RCFG_IPC_GET_PTZ_ADVANCE = WM_USER + 643;
constexpr UINT WM_RCFG_IPC_SET_PTZ_ADVANCE = WM_USER + 644;

// Device operations.
constexpr UINT WM_RCFG_IPC_GET_DISK_INFO = WM_USER + 610;     ///< [ok][968]
constexpr UINT WM_RCFG_IPC_FORMAT_DISK = WM_USER + 611;       ///< [result][16]
constexpr UINT WM_RCFG_IPC_GET_FORMAT_STATUS = WM_USER + 612; ///< [result][12]
constexpr UINT WM_RCFG_IPC_QUERY_LOG = WM_USER + 613;       ///< wParam [result][52], lParam records
constexpr UINT WM_RCFG_IPC_FACTORY_DEFAULT = WM_USER + 618; ///< no data
constexpr UINT WM_RCFG_IPC_RESTORE_DEFAULT = WM_USER + 619; ///< no data
constexpr UINT WM_RCFG_IPC_RESTART = WM_USER + 620;         ///< no data
constexpr UINT WM_RCFG_IPC_GET_RUN_STATE = WM_USER + 621;   ///< [1244][ok]
constexpr UINT WM_RCFG_IPC_GET_VERSION = WM_USER + 622;     ///< [184][ok]
/** The time page's Sync PC: the 24-byte clock record for the open camera;
 *  the result is 1 when the camera took it, else 0. */
constexpr UINT WM_RCFG_IPC_SET_CLOCK = WM_USER + 645;

/** The log query's reply area: as many 76-byte records as one camera reply holds. */
constexpr uint32_t kIpcLogReplyBytes = (KV_MAX_PAYLOAD - 4) / 76 * 76;

/** The page's buffer of a request: where it is and how long it is. */
struct IpcPageBuffer {
    uint32_t size = sizeof(IpcPageBuffer);
    uint8_t* data = nullptr;
    uint32_t length = 0;

    IpcPageBuffer() = default;
    explicit IpcPageBuffer(std::span<uint8_t> bytes)
        : data(bytes.data()), length(static_cast<uint32_t>(bytes.size())) {}
    LPARAM AsParam() const { return reinterpret_cast<LPARAM>(this); }
};

/** The buffer a request's parameter points to, or an empty span when it is
 *  missing, not an IpcPageBuffer, or shorter than need bytes. */
inline std::span<uint8_t> IpcRequestBytes(intptr_t param, uint32_t need) {
    const auto* b = reinterpret_cast<const IpcPageBuffer*>(param);
    if (!b)
        return {};
    uint32_t size = 0;
    std::memcpy(&size, b, sizeof size);
    if (size != sizeof(IpcPageBuffer) || !b->data || b->length < need)
        return {};
    return {b->data, b->length};
}
