/*
 * Joins the per-group conversion tables into one lookup by scanning the groups in order.
 */
#include "ConfigConversionRegistry.h"

namespace {

using ItemGroup = std::span<const ItemConversion> (*)();
using BlockGroup = std::span<const BlockConversion> (*)();

const ItemGroup kItemGroups[] = {
    SystemItemConversions, OutputItemConversions, EncodingItemConversions,   NetworkItemConversions,
    UserItemConversions,   AlarmItemConversions,  OtherAlarmItemConversions, PtzItemConversions,
};
const BlockGroup kBlockGroups[] = {
    SystemBlockConversions,     OutputBlockConversions, EncodingBlockConversions,
    NetworkBlockConversions,    UserBlockConversions,   AlarmBlockConversions,
    OtherAlarmBlockConversions, PtzBlockConversions,
};

} // namespace

// The first match in group order wins, so an id listed twice would use only its earlier entry. The
// pointer refers into the group's own table and stays valid only as long as that does.
const ItemConversion* FindItemConversion(DvrItemId id) {
    for (ItemGroup group : kItemGroups)
        for (const ItemConversion& c : group())
            if (c.id == id)
                return &c;
    return nullptr;
}

const BlockConversion* FindBlockConversion(uint32_t id) {
    for (BlockGroup group : kBlockGroups)
        for (const BlockConversion& c : group())
            if (c.id == id)
                return &c;
    return nullptr;
}

// Kept out of kItemGroups, so FindItemConversion does not search these; the caller has to run them
// itself.
std::span<const ItemConversion> PostItemConversions() {
    return PtzPostItemConversions();
}
