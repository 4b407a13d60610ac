#pragma once
/**
 * IpcCruiseTable: an IP camera's cruise table, camera parameter 0xB402 (512
 * bytes): 8 cruises of 64 bytes; in cruise c, byte p (0 to 31) is the preset
 * number (0-based) of point slot p and byte 32 + p its time in seconds, 0 for
 * an empty slot. 0xB403 (a u32 cruise number, write only) clears a cruise on
 * the camera. With the cruise editor's rules on it: a cruise or slot outside
 * the table does nothing. Pure data and functions; any thread.
 */
#include <array>
#include <cstdint>
#include <span>
#include <vector>

struct IpcCruiseTable {
    static constexpr uint32_t kParamId = 0xB402;
    static constexpr uint32_t kClearParamId = 0xB403;
    static constexpr size_t kSize = 512;
    static constexpr size_t kCruises = 8;
    static constexpr size_t kSlots = 32;
    static constexpr size_t kCruiseSize = 64;

    struct Cruise {
        std::array<uint8_t, kSlots> preset{};
        std::array<uint8_t, kSlots> seconds{};
        bool operator==(const Cruise&) const = default;
    };
    std::array<Cruise, kCruises> cruises{};

    std::vector<uint8_t> Encode() const;
    /** From the bytes a read gave; false (out unchanged) when fewer than 512. */
    static bool Decode(std::span<const uint8_t> in, IpcCruiseTable* out);
    /** The cruise of an index; null outside the table. */
    Cruise* At(int cruise);
    const Cruise* At(int cruise) const;
    bool operator==(const IpcCruiseTable&) const = default;
};
static_assert(IpcCruiseTable::kCruiseSize == 2 * IpcCruiseTable::kSlots);
static_assert(IpcCruiseTable::kCruises * IpcCruiseTable::kCruiseSize == IpcCruiseTable::kSize);

/** One row of the camera cruise editor: slot (0-based), preset (0-based), seconds. */
struct IpcCruiseRow {
    uint32_t slot = 0;
    uint32_t preset = 0;
    uint32_t seconds = 0;
    bool operator==(const IpcCruiseRow&) const = default;
};

/** The slots of a cruise whose time is not 0, in slot order. */
std::vector<IpcCruiseRow> IpcCruiseRows(const IpcCruiseTable& table, int cruise);

/** Fills slot of cruise with a preset and a time (a slot in use is
 *  overwritten); false outside the table or for a time of 0. */
bool SetIpcCruiseSlot(IpcCruiseTable* table, int cruise, int slot, uint32_t preset,
                      uint32_t seconds);

/** Empties slot of cruise; false outside the table. */
bool ClearIpcCruiseSlot(IpcCruiseTable* table, int cruise, int slot);

/** Empties a whole cruise (after the camera cleared it); false outside the table. */
bool ClearIpcCruise(IpcCruiseTable* table, int cruise);
