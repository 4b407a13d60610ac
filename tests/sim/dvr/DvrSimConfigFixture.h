#pragma once
/**
 * A fully configured simulated DVR: every device item that the configuration
 * blocks are read from (the version-3 item map), with plausible values, as
 * current values and as factory defaults. The two differ only in these
 * fields, so that a test sees Default and Apply at work:
 *   0x103 device name       kCurrentName / kFactoryName
 *   0x10D time zone         kCurrentTimeZone / kFactoryTimeZone
 *   0x603 HTTP port         8080 / 80
 *   0x608 DDNS              on, service 2, account, password and host set /
 *                           off, service 1, empty texts
 *   0x901 motion detection  channel 0 on / off
 * Item 0xFC19 (the DDNS services, block 0x604) lists four services: 1
 * "www.dyndns.com", 2 "www.no-ip.com", 3 the e-mail-login provider and 4 the
 * fixed-domain provider (the two special providers of the DDNS page).
 * Per-channel items that would pass the 65535-byte item limit (schedules
 * beyond 48 channels) are left out, as a real device cannot send them.
 */
#include "DvrSimConfigStore.h"

#include <string>

namespace dvrsim {

struct SimDeviceCounts {
    uint32_t channels = 4;
    uint32_t audioChannels = 4;
    uint32_t alarmInputs = 4;
    uint32_t alarmOutputs = 2;
    uint16_t httpPort = 8080; // factory: 80
    uint16_t dataPort = 8000; // the server port item 0x604
    std::string adminPassword = "secret";
};

inline constexpr const char* kDdnsEmailLoginProvider = "www.ddns-email.com";
inline constexpr const char* kDdnsFixedDomainProvider = "www.ddns-fixed.com";
inline constexpr const char* kCurrentName = "Orvo Sim DVR";
inline constexpr const char* kFactoryName = "DVR";
inline constexpr uint8_t kCurrentTimeZone = 20;
inline constexpr uint8_t kFactoryTimeZone = 12;
inline constexpr const char* kDdnsAccount = "orvo-sim";
inline constexpr const char* kDdnsPassword = "ddns-secret";
inline constexpr const char* kDdnsHost = "orvo-sim.example";
/** Device users of item 0x116: admin (group 1, the counts' password), then
 *  "operator" and "guest" (group 2). */
inline constexpr uint32_t kFixtureUsers = 3;

/** Sets every item of both value sets (items already there are replaced). */
void LoadFullConfiguration(DvrSimConfigStore& store, const SimDeviceCounts& counts);

/** The 296-byte device information that matches the counts: video channels
 *  at 0, audio channels at 1, alarm inputs at 2, alarm outputs at 3, model
 *  code at 19, the channel count (u16) at 28, product and version texts. */
Bytes FullConfigurationDeviceInfo(const SimDeviceCounts& counts, uint8_t model,
                                  const std::string& product = "SIM-DVR");

} // namespace dvrsim
