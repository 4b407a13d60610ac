/*
 * Builds a ready-made camera inside a simulator by writing raw bytes into fixed-size blocks.
 * Zeroed blocks are stored first under every listed id, then the ones that need values are stored
 * again over them, so the zero fill has to stay in front. Clock, users, version and running state
 * follow through their own setters.
 */
#include "IpcSimConfiguration.h"

#include "os/ByteIo.h"

#include <cstring>

namespace ipcsim {
namespace {

using platform::os::PutU16;
using platform::os::PutU32;

// Copies at most width - 1 bytes, so in a zeroed block the field keeps a closing NUL and longer
// text is cut. Nothing checks the bounds: at + width must fit the block and width must be at least
// 1, as 0 would wrap.
void Text(std::vector<uint8_t>& block, size_t at, size_t width, const std::string& text) {
    std::memcpy(block.data() + at, text.data(), std::min(text.size(), width - 1));
}

// The blocks of the configuration reads, at their sizes.
constexpr std::pair<uint16_t, size_t> kBlocks[] = {
    {0xB00E, 20},  {0xB024, 20}, {0xB09A, 20},  {0xB005, 96},  {0xB061, 44},  {0xB015, 16},
    {0xB00A, 228}, {0xB011, 64}, {0xB025, 96},  {0xB014, 136}, {0xB06A, 524}, {0xB018, 620},
    {0xB01C, 248}, {0xB026, 12}, {0xB00C, 408}, {0xB007, 272}, {0xB019, 388}, {0xB02B, 228},
    {0xB308, 12},  {0xB401, 24}, {0xB06B, 32},  {0xB412, 8},   {0xB413, 8},   {0xB501, 12},
    {0xB404, 8},   {0xB009, 16}, {0xB060, 268}, {0xB090, 76},  {0xB402, 512},
};

std::vector<uint8_t> Encoding(uint8_t resolution, uint16_t kbps) {
    std::vector<uint8_t> b(20, 0);
    b[1] = resolution;
    b[2] = 1;  // variable bit rate
    b[3] = 25; // frames per second
    PutU16(b.data() + 6, kbps);
    return b;
}

} // namespace

std::vector<uint8_t> CameraUserRecord(const std::string& name, const std::string& password,
                                      uint32_t rights) {
    std::vector<uint8_t> r(56, 0);
    Text(r, 0, 24, name);
    Text(r, 24, 24, password);
    PutU32(r.data() + 52, rights);
    return r;
}

void LoadCameraConfiguration(CIpcSimulator& sim, uint32_t model) {
    for (auto [id, size] : kBlocks)
        sim.SetParam(id, std::vector<uint8_t>(size, 0));
    sim.SetParam(0xB00E, Encoding(7, 2048));
    sim.SetParam(0xB024, Encoding(1, 512));
    sim.SetParam(0xB09A, Encoding(0, 128));
    std::vector<uint8_t> time(44, 0);
    PutU32(time.data() + 4, kTimeZone);
    PutU32(time.data() + 8, 123);
    Text(time, 12, 32, "127.0.0.1");
    sim.SetParam(0xB061, time);
    std::vector<uint8_t> info(96, 0);
    Text(info, 0, 32, kDeviceName);
    Text(info, 32, 32, "Channel 1");
    sim.SetParam(0xB025, info);
    // Each cruise takes 64 bytes, 32 presets and then 32 times. Point 0 uses preset 0, so just its
    // 5 seconds tell it from an empty entry.
    std::vector<uint8_t> cruises(512, 0);
    for (uint8_t p = 0; p < 3; ++p) {
        cruises[p] = p;      // preset of point p
        cruises[32 + p] = 5; // seconds there
    }
    sim.SetParam(0xB402, cruises);
    sim.SetModelCode(model);
    // 0xA21 gives 0x564B0A21; the mask keeps a larger model out of the family half.
    sim.SetDeviceType(0x564B0000u | (model & 0xFFFF));
    sim.SetClock({2026, 1, 2, 3, 4, 5});
    sim.SetUsers({CameraUserRecord("admin", "admin", 0x1FF),
                  CameraUserRecord("operator", "operator1", 0x113),
                  CameraUserRecord("guest", "guest1", 0x001)});
    std::vector<uint8_t> version(184, 0);
    Text(version, 0, 48, kVersion);
    Text(version, 48, 64, "2026-01-01");
    Text(version, 112, 24, "2025-12-01");
    Text(version, 136, 24, "3.4.5");
    Text(version, 160, 24, "2.4");
    sim.SetReplyPayload(0xA804, version);
    std::vector<uint8_t> state(1244, 0);
    PutU32(state.data(), 12);
    PutU32(state.data() + 4, 5);
    PutU32(state.data() + 8, 30);
    PutU32(state.data() + 12, 40);
    // 8 GB is 0x200000000, too big for one word: the low word becomes 0 and the high word 2.
    const uint64_t disk = 8ull << 30;
    PutU32(state.data() + 44, uint32_t(disk));
    PutU32(state.data() + 48, uint32_t(disk >> 32));
    sim.SetReplyPayload(0xA806, state);
}

} // namespace ipcsim
