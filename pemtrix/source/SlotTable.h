#pragma once
/**
 * The fixed reply-slot numbers. Every routed command has one slot (0..99);
 * every parameter id has one (100..), except six pairs of ids that share one.
 * Pure tables, no state.
 */
#include <cstdint>
#include <span>

namespace pemtrix {

constexpr int kSlotCount = 500;

/** The slot of a routed command (not 0xA401/0xA402), or -1 when it is not routed. */
int CommandSlot(uint16_t command);

/** A parameter id the library knows. */
struct ParamInfo {
    int32_t id;       // as the caller passes it (0xB0052 has five digits)
    uint16_t subCode; // the low 16 bits, sent as the header's sub-code
    int slot;
    bool readable; // 0xB403 can only be written
};

/** The entry of a caller's id, or null when the library does not know it. */
const ParamInfo* FindParam(int32_t id);
/** The slot of a received parameter message by its sub-code, or -1. */
int ParamSlotBySubCode(uint16_t subCode);
/** Every known id, in table order (124 entries). */
std::span<const ParamInfo> AllParams();

} // namespace pemtrix
