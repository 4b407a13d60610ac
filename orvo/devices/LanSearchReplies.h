#pragma once
/**
 * The add-device dialog's LAN search, apart from its socket: the request it
 * broadcasts, the replies it keeps (the IP-camera client's 276-byte device
 * record, kv_search_device_info_t), their order by address, the dropping of
 * repeated answers, the kind and channel count a reply stands for, the texts
 * of its result row, and the record handed to the view for an add.
 * Pure code; any thread.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pemtrix/Pemtrix.h"

constexpr uint16_t IPC_CMD_SEARCH_DEVICE = 0xA851;
constexpr size_t kSearchHeadSize = 16;
constexpr size_t kSearchRecordSize = 276;
static_assert(sizeof(kv_search_device_info_t) == kSearchRecordSize);

/** The request: a 16-byte header, command 0xA851, everything else 0. */
std::array<uint8_t, kSearchHeadSize> SearchRequest();

/**
 * The record of one reply datagram. False, with out untouched, when the
 * datagram is shorter than its header, its length disagrees with the header's
 * payload length, or the payload is shorter than a record: such a datagram
 * is skipped. A longer payload's first 276 bytes are the record.
 */
bool ReadSearchReply(std::span<const uint8_t> datagram, kv_search_device_info_t* out);

/** A text field of a reply: up to its first NUL, never beyond the field. */
std::string ReplyText(const char* field, size_t size);
template <size_t N> std::string ReplyText(const char (&field)[N]) {
    return ReplyText(field, N);
}

/** What a reply is taken for: the type box text, the kind and the channel count. */
struct FoundDeviceKind {
    const char* typeText;
    uint32_t kind;
    uint32_t channels;
};
FoundDeviceKind KindOfReply(uint32_t deviceTypeCode, uint32_t modelCode);

/** Compares two addresses by their four decimal numbers (missing ones 0, further
 *  parts ignored): <0, 0, >0. */
int CompareAddresses(std::string_view a, std::string_view b);
/** Orders replies by address; equal addresses keep their order. */
void SortByAddress(std::vector<kv_search_device_info_t>& replies);
/** Same identity words, port, address, name, MAC, mask, gateway and the two
 *  compared spare fields (offsets 108 and 176, 24 bytes each). */
bool SameDevice(const kv_search_device_info_t& a, const kv_search_device_info_t& b);
/** The replies without the ones an earlier reply already stands for. */
std::vector<kv_search_device_info_t>
WithoutRepeats(const std::vector<kv_search_device_info_t>& replies);

/** Result list columns. */
enum SearchColumn : int {
    kColNumber = 0,
    kColSelect,
    kColType,
    kColAddress,
    kColName,
    kColMask,
    kColGateway,
    kColPort,
    kColMac,
    kColKind,
    kColChannels,
    kSearchColumnCount
};
/** The texts of a reply's row (row is counted from 0; column 0 shows it from 1). */
std::array<std::string, kSearchColumnCount> SearchRowTexts(const kv_search_device_info_t& reply,
                                                           int row);

/** A device found on the LAN, as the multichannel add hands it to the view. */
struct FoundDeviceRecord {
    uint32_t deviceKind = 0;
    char name[24] = {};
    char address[16] = {};
    uint16_t port = 0;
    char user[32] = {};
    char password[32] = {};
    uint32_t channelCount = 0;
};
/** A record with every text cut to its field (at a character boundary) and terminated. */
FoundDeviceRecord MakeFoundDeviceRecord(uint32_t kind, std::string_view name,
                                        std::string_view address, uint16_t port,
                                        std::string_view user, std::string_view password,
                                        uint32_t channelCount);
