// LAN search and the broadcast settings: UDP broadcasts to port 18152 from
// local port 18153, answered by the cameras; no login needed. Runs on the
// caller's thread. Port 18153 is bound without address reuse, so a second
// search at the same time (in this or another program) fails at once.
#include "LanSearchAnswer.h"

#include "CommandCodes.h"
#include "ControlIo.h"
#include "MsgHead.h"

#include "pemtrix/Pemtrix.h"

#include "os/ByteIo.h"
#include "os/Clock.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace pemtrix;

namespace {

constexpr uint16_t kSearchPort = 18152;
constexpr uint16_t kLocalPort = 18153;
constexpr size_t kRecordSize = kSearchRecordSize;
constexpr int kSearchSends = 3;
constexpr int64_t kSearchWaitMs = 3000;
constexpr int64_t kSettingWaitMs = 200;
static_assert(sizeof(kv_search_device_info_t) == kRecordSize);

/** The search socket on port 18153 with broadcast on; -1 (and the two messages) on failure. */
int BindSearchSocket() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(kLocalPort);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        std::printf("recv bind fail\n");
        std::fflush(stdout);
        std::fprintf(stderr, "bind fail: %s\n", std::strerror(error));
        return -1;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    return fd;
}

bool SendBroadcast(int fd, uint16_t command, const void* payload, uint32_t length) {
    std::vector<uint8_t> datagram(kMsgHeadSize + length);
    MsgHead head;
    head.command = command;
    head.length = length;
    EncodeMsgHead(head, datagram.data());
    if (length > 0)
        std::memcpy(datagram.data() + kMsgHeadSize, payload, length);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    to.sin_port = htons(kSearchPort);
    return ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(datagram.size());
}

/** One datagram within waitMs: its length, or -1 on silence or an error. */
ssize_t ReceiveWithin(int fd, std::vector<uint8_t>& buffer, int64_t waitMs) {
    if (WaitReadableFor(fd, waitMs, nullptr) != WaitResult::kReady)
        return -1;
    return ::recv(fd, buffer.data(), buffer.size(), 0);
}

void DecodeRecord(const uint8_t* in, kv_search_device_info_t* out) {
    platform::os::ByteReader r(in, kRecordSize);
    out->word0 = r.u32();
    out->dataPort = r.u32();
    out->word8 = r.u32();
    r.bytes(out->deviceName, sizeof out->deviceName);
    r.bytes(out->mac, sizeof out->mac);
    r.bytes(out->ip, sizeof out->ip);
    r.bytes(out->mask, sizeof out->mask);
    r.bytes(out->gateway, sizeof out->gateway);
    r.bytes(out->reserved108, sizeof out->reserved108);
    out->deviceType = r.u32();
    out->deviceSubType = r.u32();
    r.bytes(out->reserved208, sizeof out->reserved208);
    // Texts always terminated for the caller.
    out->deviceName[sizeof out->deviceName - 1] = 0;
    out->mac[sizeof out->mac - 1] = 0;
    out->ip[sizeof out->ip - 1] = 0;
    out->mask[sizeof out->mask - 1] = 0;
    out->gateway[sizeof out->gateway - 1] = 0;
}

int BroadcastSetting(uint16_t command, const void* block, uint32_t length) {
    const int fd = BindSearchSocket();
    if (fd < 0)
        return -1;
    int result = -1;
    if (SendBroadcast(fd, command, block, length)) {
        // The first answer of this command decides; a late answer of an
        // earlier search that reaches the port meanwhile is skipped.
        std::vector<uint8_t> buffer(kMsgHeadSize + kMaxPayload);
        const int64_t deadline = platform::os::MonoMillis() + kSettingWaitMs;
        for (;;) {
            const int64_t left = deadline - platform::os::MonoMillis();
            const ssize_t n = left > 0 ? ReceiveWithin(fd, buffer, left) : -1;
            if (n < static_cast<ssize_t>(kMsgHeadSize))
                break;
            const MsgHead head = DecodeMsgHead(buffer.data());
            if (head.command != command)
                continue;
            if (static_cast<size_t>(n) == head.length + kMsgHeadSize && head.status == 0)
                result = 0;
            break;
        }
    }
    ::close(fd);
    return result;
}

} // namespace

bool pemtrix::DecodeSearchAnswer(const uint8_t* datagram, size_t length,
                                 kv_search_device_info_t* out) {
    if (!datagram || !out || length < kMsgHeadSize)
        return false;
    const MsgHead head = DecodeMsgHead(datagram);
    if (length != head.length + kMsgHeadSize)
        return false;
    uint8_t record[kRecordSize] = {};
    std::memcpy(record, datagram + kMsgHeadSize, std::min<size_t>(head.length, kRecordSize));
    DecodeRecord(record, out);
    return true;
}

PEMTRIX_API int32_t kv_net_searchDevice(kv_search_device_info_t* out, int32_t max) {
    if (!out || max < 1)
        return -1;
    const int fd = BindSearchSocket();
    if (fd < 0)
        return -1;
    for (int i = 0; i < kSearchSends; ++i)
        SendBroadcast(fd, IPC_CMD_SEARCH_DEVICE, nullptr, 0);
    std::vector<uint8_t> buffer(kMsgHeadSize + kMaxPayload);
    int32_t count = 0;
    while (count < max) {
        const ssize_t n = ReceiveWithin(fd, buffer, kSearchWaitMs);
        if (n < 0 || !DecodeSearchAnswer(buffer.data(), static_cast<size_t>(n), &out[count]))
            break; // silence, or a datagram that disagrees with its header, ends the search
        ++count;
    }
    ::close(fd);
    return count;
}

PEMTRIX_API int32_t kv_net_broadcastSetIp(kv_broadcast_net_t block) {
    return BroadcastSetting(IPC_CMD_SET_NETWORK, block.bytes, sizeof block.bytes);
}

PEMTRIX_API int32_t kv_net_broadcastDefaultSetting(kv_broadcast_restore_t block) {
    return BroadcastSetting(IPC_CMD_DEFAULT_SETTINGS, block.bytes, sizeof block.bytes);
}

PEMTRIX_API int32_t kv_net_broadcastFactorySetting(kv_broadcast_restore_t block) {
    return BroadcastSetting(IPC_CMD_FACTORY_SETTINGS, block.bytes, sizeof block.bytes);
}
