// Network, DDNS and e-mail records: 0x601 addresses and PPPoE, 0x602 ports,
// 0x603 DDNS, 0x604 the DDNS services offered (read only), 0x605 e-mail.
// Each is one record (0x604 one per service). IPv4 addresses stay in network
// byte order: they are moved as the four bytes the device sent.
#include <cstring>

#include "ConfigConversionRegistry.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Addr = DvrNetworkAddress;
using Ports = DvrNetworkPorts;
using Ddns = DvrDdns;
using Mail = DvrEmail;

// Device item 0x605 (16 bytes): flag, address, gateway, mask.
constexpr size_t kAddressItemSize = 16;
// Device item 0x609 (268 bytes): PPPoE flag, account at 4, password at 136.
constexpr size_t kPppoeItemSize = 268;
constexpr size_t kPppoeAccountAt = 4;
constexpr size_t kPppoePasswordAt = 136;
// Device item 0x608 (400 bytes): on, period, u16 service, then three texts.
constexpr size_t kDdnsItemSize = 400;
constexpr size_t kDdnsAccountAt = 4;
constexpr size_t kDdnsPasswordAt = 136;
constexpr size_t kDdnsHostAt = 268;
// Device item 0xFC19: one 68-byte row per DDNS service.
constexpr size_t kProviderRowSize = 68;
// Device item 0x60A (180 bytes): SSL, port, server, sender, password.
constexpr size_t kMailItemSize = 180;
constexpr size_t kMailServerAt = 8;
constexpr size_t kMailSenderAt = 76;
constexpr size_t kMailAddressSize = 68;
constexpr size_t kMailPasswordAt = 144;
constexpr size_t kMailPasswordSize = 36;
// Device item 0x60B: three 68-byte receiver rows.
constexpr size_t kReceiverRowSize = 68;

// ---- 0x601 ----------------------------------------------------------------------

void ReadAddress(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_ADDRESS, Addr::kSize)) {
        PutU32(r + Addr::kDhcpOffset, ItemU32(ctx.data, 0));
        PutU32(r + Addr::kAddressOffset, ItemU32(ctx.data, 4));
        PutU32(r + Addr::kGatewayOffset, ItemU32(ctx.data, 8));
        PutU32(r + Addr::kMaskOffset, ItemU32(ctx.data, 12));
    }
}
template <uint32_t Offset> void ReadAddressWord(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_ADDRESS, Addr::kSize))
        PutU32(r + Offset, ItemU32(ctx.data, 0));
}
void ReadPppoe(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_ADDRESS, Addr::kSize)) {
        PutU32(r + Addr::kPppoeOffset, ItemU32(ctx.data, 0));
        CopyItemText(r + Addr::kPppoeUserOffset, Addr::kTextSize, ctx.data, kPppoeAccountAt,
                     Addr::kTextSize);
        CopyItemText(r + Addr::kPppoePasswordOffset, Addr::kTextSize, ctx.data, kPppoePasswordAt,
                     Addr::kTextSize);
    }
}

// ---- 0x602 ----------------------------------------------------------------------

void ReadHttpPort(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_PORTS, Ports::kSize))
        PutU16(r + Ports::kHttpPortOffset, ItemU16(ctx.data, 0));
}
// The one data port fills the data, command and alarm port fields.
void ReadDataPort(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_PORTS, Ports::kSize)) {
        const uint16_t port = ItemU16(ctx.data, 0);
        PutU16(r + Ports::kServerPortOffset, port);
        PutU16(r + Ports::kPort12Offset, port);
        PutU16(r + Ports::kPort14Offset, port);
    }
}
template <uint32_t Offset> void ReadPortsWord16(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_PORTS, Ports::kSize))
        PutU16(r + Offset, ItemU16(ctx.data, 0));
}
void ReadMulticast(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_NETWORK_PORTS, Ports::kSize))
        PutU32(r + Ports::kAddressOffset, ItemU32(ctx.data, 0));
}

// ---- 0x603, 0x604 -------------------------------------------------------------------

// The device's byte 1 travels in the u32 at 12 and the u16 at 6 as item
// 0x60E, whatever the pages call those fields: the codec passes them by position.
void ReadDdns(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DDNS, Ddns::kSize)) {
        PutU16(r + Ddns::kEnableOffset, ItemU8(ctx.data, 0));
        PutU32(r + Ddns::kHostDomainFlagOffset, ItemU8(ctx.data, 1));
        PutU32(r + Ddns::kProviderOffset, ItemU16(ctx.data, 2));
        CopyItemText(r + Ddns::kUserOffset, Ddns::kTextSize, ctx.data, kDdnsAccountAt,
                     Ddns::kDeviceTextSize);
        CopyItemText(r + Ddns::kPasswordOffset, Ddns::kTextSize, ctx.data, kDdnsPasswordAt,
                     Ddns::kDeviceTextSize);
        CopyItemText(r + Ddns::kHostOffset, Ddns::kHostSize, ctx.data, kDdnsHostAt,
                     Ddns::kDeviceTextSize);
    }
}
// Item 0x60E only passes through the u16 at 6.
void ReadDdnsItem60E(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DDNS, Ddns::kSize))
        PutU16(r + Ddns::kPeriodOffset, ItemU16(ctx.data, 0));
}

// One record per 68-byte row (rows = item length / 68): its first 28 bytes.
void ReadProviders(ItemReadContext& ctx) {
    using P = DvrDdnsProvider;
    if (!ctx.records.Empty() && ctx.records.CountOf(DVRCFG_DDNS_PROVIDERS) == 0)
        return;
    const size_t rows = ctx.data.size() / kProviderRowSize;
    for (size_t i = 0; i < rows; ++i)
        std::memcpy(ctx.records.Add(DVRCFG_DDNS_PROVIDERS, P::kSize),
                    ctx.data.data() + i * kProviderRowSize, P::kDeviceBytes);
}

// ---- 0x605 --------------------------------------------------------------------------

void ReadMail(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_EMAIL, Mail::kSize)) {
        PutU16(r + Mail::kPortOffset, static_cast<uint16_t>(ItemU32(ctx.data, 4)));
        PutU16(r + Mail::kSslOffset, static_cast<uint16_t>(ItemU32(ctx.data, 0)));
        CopyItemText(r + Mail::kServerOffset, Mail::kAddressSize, ctx.data, kMailServerAt,
                     kMailAddressSize);
        CopyItemText(r + Mail::kSenderOffset, Mail::kAddressSize, ctx.data, kMailSenderAt,
                     kMailAddressSize);
        CopyItemText(r + Mail::kPasswordOffset, Mail::kPasswordSize, ctx.data, kMailPasswordAt,
                     kMailPasswordSize);
        PutU32(r + Mail::kReceiverCountOffset, Mail::kReceivers);
    }
}
void ReadReceivers(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_EMAIL, Mail::kSize)) {
        for (size_t i = 0; i < Mail::kReceivers; ++i)
            CopyItemText(r + Mail::kReceiversOffset + i * Mail::kAddressSize, Mail::kAddressSize,
                         ctx.data, i * kReceiverRowSize, kReceiverRowSize);
        PutU32(r + Mail::kReceiverCountOffset, Mail::kReceivers);
    }
}

const ItemConversion kNetworkRecordsItems[] = {
    {0x605, ReadAddress},
    {0x606, ReadAddressWord<Addr::kDns1Offset>},
    {0x607, ReadAddressWord<Addr::kDns2Offset>},
    {0x609, ReadPppoe},
    {0x603, ReadHttpPort},
    {0x604, ReadDataPort},
    {0xFC13, ReadPortsWord16<Ports::kWord16Offset>},
    {0x118, ReadPortsWord16<Ports::kWord18Offset>},
    {0x60D, ReadMulticast},
    {0x608, ReadDdns},
    {0x60E, ReadDdnsItem60E},
    {0xFC19, ReadProviders},
    {0x60A, ReadMail},
    {0x60B, ReadReceivers},
};

// ---- writing --------------------------------------------------------------------------

// A read of 0x601 leaves both ports 0 (its items do not carry them); written
// as they stand, they would leave the device without its ports and out of
// reach. A caller must fill them from 0x602 first, so a write with both 0 is
// refused.
size_t BuildAddress(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Addr::kSize, 0);
    if (!rec)
        return kBuildFailed;
    const uint16_t http = GetU16(rec + Addr::kHttpPortOffset);
    const uint16_t server = GetU16(rec + Addr::kServerPortOffset);
    if (http == 0 && server == 0)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 6);
    if (uint8_t* d = w.AddItem(0x603, 1, 4, 4))
        PutU32(d, http);
    if (uint8_t* d = w.AddItem(0x604, 1, 4, 4))
        PutU32(d, server);
    if (uint8_t* d = w.AddItem(0x605, 1, kAddressItemSize, kAddressItemSize)) {
        PutU32(d, GetU32(rec + Addr::kDhcpOffset));
        PutU32(d + 4, GetU32(rec + Addr::kAddressOffset));
        PutU32(d + 8, GetU32(rec + Addr::kGatewayOffset));
        PutU32(d + 12, GetU32(rec + Addr::kMaskOffset));
    }
    if (uint8_t* d = w.AddItem(0x606, 1, 4, 4))
        PutU32(d, GetU32(rec + Addr::kDns1Offset));
    if (uint8_t* d = w.AddItem(0x607, 1, 4, 4))
        PutU32(d, GetU32(rec + Addr::kDns2Offset));
    if (uint8_t* d = w.AddItem(0x609, 1, kPppoeItemSize, kPppoeItemSize)) {
        PutU32(d, GetU32(rec + Addr::kPppoeOffset));
        PutRecordText(d + kPppoeAccountAt, Addr::kTextSize, rec + Addr::kPppoeUserOffset,
                      Addr::kTextSize);
        PutRecordText(d + kPppoePasswordAt, Addr::kTextSize, rec + Addr::kPppoePasswordOffset,
                      Addr::kTextSize);
    }
    return FinishBuild(w);
}

// Only the online-user count, the HTTP port and the data port are written.
size_t BuildPorts(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Ports::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 3);
    if (uint8_t* d = w.AddItem(0x118, 1, 4, 4))
        PutU32(d, GetU16(rec + Ports::kWord18Offset));
    if (uint8_t* d = w.AddItem(0x603, 1, 4, 4))
        PutU32(d, GetU16(rec + Ports::kHttpPortOffset));
    if (uint8_t* d = w.AddItem(0x604, 1, 4, 4))
        PutU32(d, GetU16(rec + Ports::kServerPortOffset));
    return FinishBuild(w);
}

size_t BuildDdns(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Ddns::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x608, 1, kDdnsItemSize, kDdnsItemSize)) {
        d[0] = static_cast<uint8_t>(GetU16(rec + Ddns::kEnableOffset));
        d[1] = static_cast<uint8_t>(GetU32(rec + Ddns::kHostDomainFlagOffset));
        PutU16(d + 2, static_cast<uint16_t>(GetU32(rec + Ddns::kProviderOffset)));
        PutRecordText(d + kDdnsAccountAt, Ddns::kDeviceTextSize, rec + Ddns::kUserOffset,
                      Ddns::kTextSize);
        PutRecordText(d + kDdnsPasswordAt, Ddns::kDeviceTextSize, rec + Ddns::kPasswordOffset,
                      Ddns::kTextSize);
        PutRecordText(d + kDdnsHostAt, Ddns::kDeviceTextSize, rec + Ddns::kHostOffset,
                      Ddns::kHostSize);
    }
    if (uint8_t* d = w.AddItem(0x60E, 1, 4, 4))
        PutU32(d, GetU16(rec + Ddns::kPeriodOffset));
    return FinishBuild(w);
}

size_t BuildMail(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Mail::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x60A, 1, kMailItemSize, kMailItemSize)) {
        PutU32(d, GetU16(rec + Mail::kSslOffset));
        PutU32(d + 4, GetU16(rec + Mail::kPortOffset));
        PutRecordText(d + kMailServerAt, kMailAddressSize, rec + Mail::kServerOffset,
                      Mail::kAddressSize);
        PutRecordText(d + kMailSenderAt, kMailAddressSize, rec + Mail::kSenderOffset,
                      Mail::kAddressSize);
        PutRecordText(d + kMailPasswordAt, kMailPasswordSize, rec + Mail::kPasswordOffset,
                      Mail::kPasswordSize);
    }
    if (uint8_t* d = w.AddItem(0x60B, Mail::kReceivers, Mail::kReceivers * kReceiverRowSize,
                               kReceiverRowSize))
        for (size_t i = 0; i < Mail::kReceivers; ++i)
            PutRecordText(d + i * kReceiverRowSize, kReceiverRowSize,
                          rec + Mail::kReceiversOffset + i * Mail::kAddressSize,
                          Mail::kAddressSize);
    return FinishBuild(w);
}

const BlockConversion kNetworkRecordsBlocks[] = {
    {DVRCFG_NETWORK_ADDRESS, BuildAddress},
    {DVRCFG_NETWORK_PORTS, BuildPorts},
    {DVRCFG_DDNS, BuildDdns},
    {DVRCFG_EMAIL, BuildMail},
};

} // namespace

std::span<const ItemConversion> NetworkItemConversions() {
    return kNetworkRecordsItems;
}
std::span<const BlockConversion> NetworkBlockConversions() {
    return kNetworkRecordsBlocks;
}
