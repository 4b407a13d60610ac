/*
 * Maps command codes and parameter ids to reply-slot numbers. The lists below are turned once, on
 * first use, into arrays indexed by the 16-bit code and a list of parameter entries; the lookup
 * functions only read them. Slots follow from list positions, so inserting an entry shifts the
 * slots of those after it.
 */
#include "SlotTable.h"

#include "CommandCodes.h"

#include <array>
#include <vector>

namespace pemtrix {
namespace {

// Commands answered on a slot of their own, in slot order. 0xA00A, 0xA814,
// 0xA849 and 0xA850 are answered by cameras though nothing waits for them:
// they get slots so that such answers are dropped like any unawaited reply.
constexpr uint16_t kRoutedCommands[] = {
    IPC_CMD_LOGIN,
    IPC_CMD_OPEN_STREAM,
    IPC_CMD_PTZ,
    IPC_CMD_SESSION_ID,
    0xA00A,
    IPC_CMD_DEFAULT_VIDEO_PARAM,
    IPC_CMD_QUERY_FILE_LIST,
    IPC_CMD_SET_TIME,
    IPC_CMD_GET_TIME,
    IPC_CMD_GET_VERSION,
    IPC_CMD_GET_DISK_INFO,
    IPC_CMD_GET_STATUS,
    IPC_CMD_QUERY_LOG,
    IPC_CMD_DELETE_LOG,
    IPC_CMD_ALARM_OUTPUT,
    IPC_CMD_GET_UPGRADE_STATUS,
    IPC_CMD_HEARTBEAT,
    IPC_CMD_QUERY_USERS,
    IPC_CMD_ADD_USER,
    IPC_CMD_DELETE_USER,
    IPC_CMD_CHANGE_USER,
    IPC_CMD_GET_PLATFORM,
    IPC_CMD_SET_POLL,
    0xA814,
    IPC_CMD_WIFI_SCAN,
    IPC_CMD_TRANSPARENT_START,
    IPC_CMD_TRANSPARENT_SEND,
    IPC_CMD_RECORD_START,
    IPC_CMD_RECORD_STOP,
    IPC_CMD_DELETE_FILE,
    IPC_CMD_REBOOT,
    IPC_CMD_DEFAULT_SETTINGS,
    IPC_CMD_DISK_FORMAT,
    IPC_CMD_DISK_FORMAT_STATUS,
    IPC_CMD_DISK_PARTITION_STATUS,
    0xA849,
    0xA850,
    IPC_CMD_FACTORY_SETTINGS,
    IPC_CMD_SET_VERSION,
    IPC_CMD_IMPORT_CONFIG,
    IPC_CMD_EXPORT_CONFIG,
    IPC_CMD_DEFAULT_CCD,
    IPC_CMD_DEFAULT_ITU,
    IPC_CMD_PLAYBACK_BEGIN,
    IPC_CMD_PLAYBACK_END,
    IPC_CMD_RESTART_3G,
    IPC_CMD_DEFAULT_CMOS,
    IPC_CMD_DEFAULT_3G,
    IPC_CMD_GET_RFID,
    IPC_CMD_DEFAULT_LAMP,
};
// Command slots count up from 0 and must end below kFirstParamSlot, or a command and a parameter
// would share a slot.
static_assert(std::size(kRoutedCommands) < 100);

// Order matters for shared slots: the id that owns a slot must stand before the id that borrows
// it, as 0xB019 does before 0xB044.
constexpr int32_t kParamIds[] = {
    0xB001, 0xB002,  0xB003,  0xB004, 0xB005, 0xB006, 0xB007, 0xB008, 0xB009, 0xB00A, 0xB00B,
    0xB00C, 0xB00D,  0xB00E,  0xB010, 0xB011, 0xB012, 0xB013, 0xB014, 0xB015, 0xB017, 0xB018,
    0xB019, 0xB01A,  0xB01B,  0xB01C, 0xB01E, 0xB01F, 0xB020, 0xB021, 0xB022, 0xB023, 0xB024,
    0xB025, 0xB026,  0xB027,  0xB028, 0xB029, 0xB02A, 0xB02B, 0xB02C, 0xB02D, 0xB02F, 0xB030,
    0xB031, 0xB032,  0xB033,  0xB034, 0xB035, 0xB036, 0xB037, 0xB038, 0xB039, 0xB040, 0xB041,
    0xB042, 0xB043,  0xB044,  0xB050, 0xB05B, 0xB05C, 0xB05D, 0xB060, 0xB061, 0xB062, 0xB063,
    0xB064, 0xB065,  0xB066,  0xB067, 0xB068, 0xB069, 0xB06A, 0xB06B, 0xB070, 0xB071, 0xB072,
    0xB073, 0xB074,  0xB075,  0xB076, 0xB077, 0xB078, 0xB079, 0xB080, 0xB081, 0xB082, 0xB083,
    0xB084, 0xB085,  0xB086,  0xB087, 0xB088, 0xB089, 0xB090, 0xB091, 0xB092, 0xB098, 0xB09A,
    0xB100, 0xB101,  0xB179,  0xB180, 0xB181, 0xB182, 0xB183, 0xB201, 0xB202, 0xB203, 0xB204,
    0xB205, 0xB206,  0xB208,  0xB308, 0xB401, 0xB402, 0xB403, 0xB404, 0xB406, 0xB412, 0xB413,
    0xB501, 0xB0052, 0xB0055,
};
static_assert(std::size(kParamIds) == 124);

// The second id of each pair answers on the slot of the first.
constexpr std::pair<int32_t, int32_t> kSharedSlots[] = {
    {0xB044, 0xB019}, {0xB501, 0xB026}, {0xB406, 0xB027},
    {0xB412, 0xB028}, {0xB413, 0xB029}, {0xB179, 0xB098},
};

constexpr int kFirstParamSlot = 100;

struct Tables {
    // One entry for each uint16_t value, so any received code can index the arrays without a range
    // check.
    std::array<int16_t, 65536> commandSlot;
    std::array<int16_t, 65536> paramSlotBySub;
    std::vector<ParamInfo> params;

    Tables() {
        commandSlot.fill(-1);
        paramSlotBySub.fill(-1);
        int slot = 0;
        for (uint16_t command : kRoutedCommands)
            commandSlot[command] = static_cast<int16_t>(slot++);
        slot = kFirstParamSlot;
        for (int32_t id : kParamIds) {
            // Looks for a slot to borrow among the entries already built. 0xB019 is the 23rd id
            // and gets slot 122; when 0xB044 comes up it takes 122 too. The counter does not move
            // for it, so 0xB043 has 156 and the next id, 0xB050, has 157. The 124 ids thus use 118
            // slots, 100 to 217, well below kSlotCount.
            int own = -1;
            for (auto [second, first] : kSharedSlots)
                if (second == id)
                    for (const ParamInfo& p : params)
                        if (p.id == first)
                            own = p.slot;
            if (own < 0)
                own = slot++;
            // Cuts a five-digit id to its low 16 bits: 0xB0052 is sent and received as 0x0052.
            const uint16_t sub = static_cast<uint16_t>(id & 0xFFFF);
            params.push_back(ParamInfo{id, sub, own, id != 0xB403});
            paramSlotBySub[sub] = static_cast<int16_t>(own);
        }
    }
};

const Tables& T() {
    // Built on the first call, which C++ makes safe when threads race for it, and constant
    // afterwards, so no lock is needed.
    static const Tables tables;
    return tables;
}

} // namespace

int CommandSlot(uint16_t command) {
    return T().commandSlot[command];
}

const ParamInfo* FindParam(int32_t id) {
    // Compares the full id, not the sub-code: 0xB0052 is found, 0x0052 is not. The pointer
    // returned stays valid because the table never changes.
    for (const ParamInfo& p : T().params)
        if (p.id == id)
            return &p;
    return nullptr;
}

int ParamSlotBySubCode(uint16_t subCode) {
    return T().paramSlotBySub[subCode];
}

std::span<const ParamInfo> AllParams() {
    return T().params;
}

} // namespace pemtrix
