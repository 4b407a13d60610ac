/*
 * Turns raw search datagrams into records and records into list rows. ReadSearchReply checks a
 * datagram's lengths and fills a record, SortByAddress and WithoutRepeats work on a collected
 * list, and SearchRowTexts formats one record with the type and channel count from KindOfReply. A
 * record's text fields may fill their arrays without a NUL, so they are read through ReplyText,
 * which is given the array size. No state is kept between calls.
 */
#include "LanSearchReplies.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "os/ByteIo.h"
#include "os/TextField.h"

using platform::os::GetU32;

namespace {

constexpr uint32_t kTypeIpc = 0x58590001;
constexpr uint32_t kTypeDvr = 0x58590002;
constexpr uint32_t kTypeNvr = 0x58590003;
// Positions inside reserved108, written as record offset minus the 108 where that array starts:
// 108 becomes 0 and 176 becomes 68. The second window ends at 68 + 24 = 92, just before the device
// type at record offset 200.
constexpr size_t kSpareA = 108 - 108, kSpareB = 176 - 108, kSpareWidth = 24;

void CopyText(char* field, size_t size, const uint8_t* from) {
    std::memcpy(field, from, size);
}

// The four numbers of a dotted address; a part's leading digits make its value.
std::array<uint64_t, 4> AddressNumbers(std::string_view text) {
    std::array<uint64_t, 4> numbers{};
    size_t part = 0;
    bool inDigits = true;
    for (const char c : text) {
        if (c == '.') {
            // The fourth dot ends the scan and keeps part a valid index: "1.2.3.4.5" gives 1, 2,
            // 3, 4.
            if (++part == numbers.size())
                break;
            inDigits = true;
            continue;
        }
        // The first other character closes the part until the next dot, so "12a3" counts as 12 and
        // " 7" as 0.
        if (!inDigits || c < '0' || c > '9') {
            inDigits = false;
            continue;
        }
        // Held at UINT32_MAX, so a long run of digits cannot overflow: that value times 10 plus 9
        // still fits in 64 bits.
        numbers[part] = std::min<uint64_t>(numbers[part] * 10 + (c - '0'), UINT32_MAX);
    }
    return numbers;
}

} // namespace

std::array<uint8_t, kSearchHeadSize> SearchRequest() {
    std::array<uint8_t, kSearchHeadSize> head{};
    // The length word at offset 4, which ReadSearchReply tests in a reply, stays 0 because the
    // request has no payload.
    platform::os::PutU16(head.data(), IPC_CMD_SEARCH_DEVICE);
    return head;
}

bool ReadSearchReply(std::span<const uint8_t> datagram, kv_search_device_info_t* out) {
    if (!out || datagram.size() < kSearchHeadSize)
        return false;
    const uint32_t payload = GetU32(datagram.data() + 4);
    // A datagram of 16 + 276 = 292 bytes has to announce 276. The size test above keeps the
    // subtraction from wrapping, and past this point each fixed offset read below lies inside the
    // datagram.
    if (payload != datagram.size() - kSearchHeadSize || payload < kSearchRecordSize)
        return false;
    const uint8_t* r = datagram.data() + kSearchHeadSize;
    kv_search_device_info_t rec{};
    rec.word0 = GetU32(r);
    rec.dataPort = GetU32(r + 4);
    rec.word8 = GetU32(r + 8);
    CopyText(rec.deviceName, sizeof rec.deviceName, r + 12);
    CopyText(rec.mac, sizeof rec.mac, r + 36);
    CopyText(rec.ip, sizeof rec.ip, r + 60);
    CopyText(rec.mask, sizeof rec.mask, r + 76);
    CopyText(rec.gateway, sizeof rec.gateway, r + 92);
    std::memcpy(rec.reserved108, r + 108, sizeof rec.reserved108);
    rec.deviceType = GetU32(r + 200);
    rec.deviceSubType = GetU32(r + 204);
    std::memcpy(rec.reserved208, r + 208, sizeof rec.reserved208);
    *out = rec;
    return true;
}

std::string ReplyText(const char* field, size_t size) {
    return std::string(platform::os::FieldText(field, size));
}

// An unknown type code is listed as a one-channel IPC, not dropped. The model code matters for a
// DVR only: 105 gives 8 channels, 104 and 107 to 109 give 16, and 110 or an unlisted model gives
// 4.
FoundDeviceKind KindOfReply(uint32_t deviceTypeCode, uint32_t modelCode) {
    switch (deviceTypeCode) {
    case kTypeDvr:
        if (modelCode == 110)
            return {"SDI DVR", 3, 4};
        if (modelCode == 104 || modelCode == 107 || modelCode == 108 || modelCode == 109)
            return {"DVR", 0, 16};
        if (modelCode == 105)
            return {"DVR", 0, 8};
        return {"DVR", 0, 4};
    case kTypeNvr:
        return {"NVR", 2, 16};
    case kTypeIpc:
    default:
        return {"IPC", 1, 1};
    }
}

int CompareAddresses(std::string_view a, std::string_view b) {
    const auto x = AddressNumbers(a), y = AddressNumbers(b);
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != y[i])
            return x[i] < y[i] ? -1 : 1;
    return 0;
}

void SortByAddress(std::vector<kv_search_device_info_t>& replies) {
    std::stable_sort(replies.begin(), replies.end(),
                     [](const kv_search_device_info_t& a, const kv_search_device_info_t& b) {
                         return CompareAddresses(ReplyText(a.ip), ReplyText(b.ip)) < 0;
                     });
}

// Whole arrays are compared, including bytes after a NUL, so two replies that show the same texts
// can still differ. Device type, subtype, reserved208 and the part of reserved108 between the two
// windows are not looked at.
bool SameDevice(const kv_search_device_info_t& a, const kv_search_device_info_t& b) {
    auto same = [](const auto& x, const auto& y) { return std::memcmp(x, y, sizeof x) == 0; };
    return a.word0 == b.word0 && a.word8 == b.word8 && a.dataPort == b.dataPort &&
           same(a.ip, b.ip) && same(a.deviceName, b.deviceName) && same(a.mac, b.mac) &&
           same(a.mask, b.mask) && same(a.gateway, b.gateway) &&
           std::memcmp(a.reserved108 + kSpareA, b.reserved108 + kSpareA, kSpareWidth) == 0 &&
           std::memcmp(a.reserved108 + kSpareB, b.reserved108 + kSpareB, kSpareWidth) == 0;
}

std::vector<kv_search_device_info_t>
WithoutRepeats(const std::vector<kv_search_device_info_t>& replies) {
    std::vector<kv_search_device_info_t> kept;
    // Each reply is held against those before it, so the first of a group stays and the order is
    // kept. The work grows with the square of the list: 4096 distinct replies need about 8.4
    // million comparisons.
    for (size_t k = 0; k < replies.size(); ++k) {
        const bool repeat =
            std::any_of(replies.begin(), replies.begin() + static_cast<long>(k),
                        [&](const auto& earlier) { return SameDevice(earlier, replies[k]); });
        if (!repeat)
            kept.push_back(replies[k]);
    }
    return kept;
}

std::array<std::string, kSearchColumnCount> SearchRowTexts(const kv_search_device_info_t& reply,
                                                           int row) {
    const FoundDeviceKind kind = KindOfReply(reply.deviceType, reply.deviceSubType);
    // kColSelect is not assigned below and stays an empty text.
    std::array<std::string, kSearchColumnCount> t;
    char number[16];
    // Padded to two places: row 0 gives " 1" and row 9 gives "10".
    std::snprintf(number, sizeof number, "%2d", row + 1);
    t[kColNumber] = number;
    t[kColType] = kind.typeText;
    t[kColAddress] = ReplyText(reply.ip);
    t[kColName] = ReplyText(reply.deviceName);
    t[kColMask] = ReplyText(reply.mask);
    t[kColGateway] = ReplyText(reply.gateway);
    t[kColPort] = std::to_string(reply.dataPort);
    t[kColMac] = ReplyText(reply.mac);
    t[kColKind] = std::to_string(kind.kind);
    t[kColChannels] = std::to_string(kind.channels);
    return t;
}

FoundDeviceRecord MakeFoundDeviceRecord(uint32_t kind, std::string_view name,
                                        std::string_view address, uint16_t port,
                                        std::string_view user, std::string_view password,
                                        uint32_t channelCount) {
    FoundDeviceRecord r;
    r.deviceKind = kind;
    platform::os::SetFieldCut(r.name, sizeof r.name, name);
    platform::os::SetFieldCut(r.address, sizeof r.address, address);
    r.port = port;
    platform::os::SetFieldCut(r.user, sizeof r.user, user);
    platform::os::SetFieldCut(r.password, sizeof r.password, password);
    r.channelCount = channelCount;
    return r;
}
