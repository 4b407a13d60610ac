/*
 * Checks the fixed tables that tie parameter ids and commands to reply slots. A reply is matched
 * to its waiting request by slot, so two entries may only share one where that is intended. The
 * tests look up known and unknown ids, then gather slots in sets to find unwanted sharing.
 */
#include "CommandCodes.h"
#include "SlotTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace pemtrix;

TEST(SlotTable, KnowsEveryParameterIdWithItsSubCode) {
    EXPECT_EQ(AllParams().size(), 124u);
    ASSERT_NE(FindParam(0xB0052), nullptr);
    EXPECT_EQ(FindParam(0xB0052)->subCode, 0x0052);
    EXPECT_EQ(FindParam(0xB0055)->subCode, 0x0055);
    EXPECT_EQ(ParamSlotBySubCode(0x0052), FindParam(0xB0052)->slot);
    // Five-digit ids are not their four-digit look-alikes.
    EXPECT_EQ(FindParam(0xB052), nullptr);
    // Lookup takes the whole id: 0x1B005 is unknown although its low half is the valid 0xB005.
    EXPECT_EQ(FindParam(0xB016), nullptr);
    EXPECT_EQ(FindParam(0x1B005), nullptr);
    EXPECT_FALSE(FindParam(0xB403)->readable);
    EXPECT_TRUE(FindParam(0xB402)->readable);
}

TEST(SlotTable, SixPairsShareASlotAndEveryOtherIdHasItsOwn) {
    const std::map<int32_t, int32_t> pairs = {{0xB019, 0xB044}, {0xB026, 0xB501}, {0xB027, 0xB406},
                                              {0xB028, 0xB412}, {0xB029, 0xB413}, {0xB098, 0xB179}};
    for (auto [a, b] : pairs)
        EXPECT_EQ(FindParam(a)->slot, FindParam(b)->slot) << std::hex << a;
    std::set<int> slots;
    for (const ParamInfo& p : AllParams()) {
        EXPECT_GE(p.slot, 0);
        EXPECT_LT(p.slot, kSlotCount);
        // A reply carries only the sub-code, so the way back from it must lead to the same slot as
        // the id.
        EXPECT_EQ(ParamSlotBySubCode(p.subCode), p.slot);
        slots.insert(p.slot);
    }
    // Each of the six pairs saves one slot, which leaves 118 for 124 ids.
    EXPECT_EQ(slots.size(), 124u - 6u);
}

TEST(SlotTable, AwaitedCommandsHaveDistinctSlotsApartFromParameters) {
    const uint16_t awaited[] = {
        IPC_CMD_LOGIN,         IPC_CMD_SESSION_ID,        IPC_CMD_OPEN_STREAM,
        IPC_CMD_PTZ,           IPC_CMD_HEARTBEAT,         IPC_CMD_GET_VERSION,
        IPC_CMD_WIFI_SCAN,     IPC_CMD_QUERY_FILE_LIST,   IPC_CMD_IMPORT_CONFIG,
        IPC_CMD_EXPORT_CONFIG, IPC_CMD_TRANSPARENT_START, IPC_CMD_DEFAULT_LAMP};
    std::set<int> slots;
    // Starting with the parameter slots makes the insert below fail for a clash with a parameter
    // as well as for one between two commands.
    for (const ParamInfo& p : AllParams())
        slots.insert(p.slot);
    for (uint16_t c : awaited) {
        const int slot = CommandSlot(c);
        ASSERT_GE(slot, 0) << std::hex << c;
        EXPECT_TRUE(slots.insert(slot).second) << std::hex << c;
    }
    // Messages the camera sends on its own and unawaited commands have no slot.
    EXPECT_EQ(CommandSlot(IPC_CMD_ALARM_INFO), -1);
    EXPECT_EQ(CommandSlot(IPC_CMD_LOGOUT), -1);
    EXPECT_EQ(CommandSlot(IPC_CMD_DISK_PARTITION), -1);
}
