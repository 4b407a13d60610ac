#pragma once
/**
 * A fully configured simulated camera: the 27 configuration reads of the
 * camera configuration (the parameter blocks, the clock, the running state,
 * the version and the users) answered with plausible values, for one model.
 *
 * Blocks (others of the store stay as they are): 0xB090 capability with the
 * model code at 4; 0xB00E, 0xB024, 0xB09A encoding of the main (1280x720,
 * code 7), sub (352x288, code 1) and third (176x144, code 0) stream at 25
 * frames per second; 0xB061 time (NTP off, zone kTimeZone, port 123, server
 * "127.0.0.1"); 0xB025 device information (kDeviceName, "Channel 1"); 0xB402
 * cruise table with cruise 0 of three points (presets 0, 1, 2, 5 s each);
 * every other block of the configuration zero-filled at its size. Clock
 * 2026-01-02 03:04:05; users admin (all rights), operator, guest; version
 * texts kVersion, "2026-01-01", ...; running state 12 % processor, 5 h 30 min,
 * 40 % memory, 8 GB of disk. The device-type word of the login carries the
 * model in its low half (family KV).
 */
#include "CIpcSimulator.h"

namespace ipcsim {

inline constexpr uint32_t kDomeModel = 0xA21;  // PTZ dome with IR control
inline constexpr uint32_t kPirModel = 0xC10;   // camera with a PIR sensor
inline constexpr uint32_t kPlainModel = 0x600; // an ordinary box camera
inline constexpr uint32_t kTimeZone = 20;
inline constexpr const char* kDeviceName = "Orvo Sim Camera";
inline constexpr const char* kVersion = "V2.1.0 simulator";

void LoadCameraConfiguration(CIpcSimulator& sim, uint32_t model);

/** A 56-byte user record: name, password, rights bits at 52. */
std::vector<uint8_t> CameraUserRecord(const std::string& name, const std::string& password,
                                      uint32_t rights);

} // namespace ipcsim
