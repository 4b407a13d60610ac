// Device user accounts: 0x701, one 472-byte record per user, from the
// device's 140-byte user entries of item 0x116. The rights word of an entry
// is spread over one switch byte per right; the channel masks travel by
// position.
#include <cstring>

#include "ConfigConversionRegistry.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU32;
using platform::os::PutU32;

namespace {

using User = DvrUserRecord;

// The device's user entry (140 bytes).
constexpr size_t kEntrySize = 140;
constexpr size_t kEntryNumberAt = 0;
constexpr size_t kEntryRightsAt = 4;
constexpr size_t kEntryLevelAt = 8;
constexpr size_t kEntryMasksAt = 12; // six 8-byte channel masks
constexpr size_t kEntryNameAt = 60;
constexpr size_t kEntryPasswordAt = 96;
constexpr size_t kEntryMacAt = 132;
constexpr size_t kMacSize = 8;
static_assert(kEntryMasksAt + User::kDeviceChannelMasks * User::kDeviceChannelMaskSize ==
              kEntryNameAt);
static_assert(kEntryMacAt + kMacSize == kEntrySize);

// Record byte of each right switch and its bit in the device's rights word.
struct RightBit {
    uint32_t recordByte;
    uint32_t bit;
};
constexpr RightBit kRightBits[] = {
    {300, 1}, {301, 2}, {302, 3},  {303, 4},  {304, 5},  {305, 6},  {288, 7},
    {289, 8}, {296, 9}, {293, 10}, {290, 11}, {291, 12}, {292, 13}, {295, 14},
};
// Bit 0 of the rights word is always set when written.
constexpr uint32_t kAlwaysSetRight = 1;
constexpr uint32_t kAllRights = 0xFFFFFFFFu;

void UserFromEntry(uint8_t* rec, std::span<const uint8_t> e) {
    PutU32(rec + User::kEnabledOffset, 1);
    PutU32(rec + User::kUserNumberOffset, ItemU32(e, kEntryNumberAt));
    PutU32(rec + User::kLevelOffset, ItemU32(e, kEntryLevelAt));
    CopyItemBytes(rec + User::kMacOffset, e, kEntryMacAt, kMacSize);
    CopyItemText(rec + User::kNameOffset, User::kTextSize, e, kEntryNameAt, User::kDeviceTextSize);
    CopyItemText(rec + User::kPasswordOffset, User::kTextSize, e, kEntryPasswordAt,
                 User::kDeviceTextSize);
    const uint32_t rights = ItemU32(e, kEntryRightsAt);
    for (const RightBit& r : kRightBits)
        rec[r.recordByte] = static_cast<uint8_t>((rights >> r.bit) & 1);
    for (size_t m = 0; m < User::kDeviceChannelMasks; ++m)
        CopyItemBytes(rec + User::kChannelMasksOffset + m * User::kChannelMaskSize, e,
                      kEntryMasksAt + m * User::kDeviceChannelMaskSize,
                      User::kDeviceChannelMaskSize);
}

void ReadUsers(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_USERS, User::kSize, kEntrySize, UserFromEntry);
}

const ItemConversion kUserRecordsItems[] = {
    {0x116, ReadUsers},
};

void EntryFromUser(uint8_t* e, const uint8_t* rec) {
    PutU32(e + kEntryNumberAt, GetU32(rec + User::kUserNumberOffset));
    const uint32_t level = GetU32(rec + User::kLevelOffset);
    PutU32(e + kEntryLevelAt, level);
    uint32_t rights = kAllRights;
    if (level != User::kAdministratorLevel) {
        rights = kAlwaysSetRight;
        // A switch is on when its byte is not 0; other bits are never touched.
        for (const RightBit& r : kRightBits)
            if (rec[r.recordByte] != 0)
                rights |= uint32_t{1} << r.bit;
    }
    PutU32(e + kEntryRightsAt, rights);
    for (size_t m = 0; m < User::kDeviceChannelMasks; ++m)
        std::memcpy(e + kEntryMasksAt + m * User::kDeviceChannelMaskSize,
                    rec + User::kChannelMasksOffset + m * User::kChannelMaskSize,
                    User::kDeviceChannelMaskSize);
    PutRecordText(e + kEntryNameAt, User::kDeviceTextSize, rec + User::kNameOffset,
                  User::kTextSize);
    PutRecordText(e + kEntryPasswordAt, User::kDeviceTextSize, rec + User::kPasswordOffset,
                  User::kTextSize);
    std::memcpy(e + kEntryMacAt, rec + User::kMacOffset, kMacSize);
}

// Users written: the record count of the block's header in the set (64 for
// a whole-block write), but no more than the records the block holds.
size_t BuildUsers(BlockBuildContext& ctx) {
    size_t users = ctx.entry.recordCount;
    const size_t held = ctx.data.size() / User::kSize;
    if (users > held)
        users = held;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(0x116, static_cast<uint16_t>(users), users * kEntrySize, kEntrySize))
        for (size_t u = 0; u < users; ++u)
            EntryFromUser(d + u * kEntrySize, RecordAt(ctx.data, User::kSize, u));
    return FinishBuild(w);
}

const BlockConversion kUserRecordsBlocks[] = {
    {DVRCFG_USERS, BuildUsers},
};

} // namespace

std::span<const ItemConversion> UserItemConversions() {
    return kUserRecordsItems;
}
std::span<const BlockConversion> UserBlockConversions() {
    return kUserRecordsBlocks;
}
