/*
 * Builds the table of how camera blocks lie in replies, save buffers and stored copies, and finds
 * the row for a message. Two helpers fill the single-block rows, depending on whether the ok word
 * comes before or after the block; rows with several blocks are set field by field. The table is
 * built at its first use and kept, so the row pointers that FindIpcRequest returns stay valid.
 */
#include "IpcRequestTable.h"

#include "orvo/rcfg/ipcpages/IpcConfigMessages.h"

namespace {

template <size_t N> std::span<uint8_t> IpcWholeCopy(std::array<uint8_t, N>& a) {
    return std::span<uint8_t>(a);
}

// A lambda without captures converts to the plain function pointer that the row holds; the stream
// number is ignored.
#define IPC_COPY(field) [](IpcConfigCopies& c, int) { return IpcWholeCopy(c.field); }

/** A single block behind which the ok word follows (the pages whose reply
 *  and save buffer start with the block). */
IpcRequestRow IpcOkLastRow(const char* name, UINT get, uint32_t id, uint32_t size,
                           std::span<uint8_t> (*copy)(IpcConfigCopies&, int), IpcPageId page) {
    IpcRequestRow r;
    r.name = name;
    r.getMessage = get;
    r.blocks = {{id, size, 0, 0, 0}};
    // The 4 extra bytes are the ok word: osd, with 64 bytes, needs a reply of 68 with the ok word
    // at 64, but a save buffer of 64.
    r.getSize = size + 4;
    r.saveSize = size;
    r.okOffset = size;
    r.copy = copy;
    r.refresh = {{page, 0, size}};
    return r;
}

/** A single block behind the ok word in the reply, bare in the save buffer;
 *  the copy holds the block alone. */
IpcRequestRow IpcOkFirstRow(const char* name, UINT get, uint32_t id, uint32_t size,
                            std::span<uint8_t> (*copy)(IpcConfigCopies&, int),
                            std::vector<IpcPageRefresh> refresh) {
    IpcRequestRow r;
    r.name = name;
    r.getMessage = get;
    // The block starts at 4 in the reply but at 0 in the save buffer and the copy: a 20-byte ptz
    // reply holds its 16 bytes from byte 4 on.
    r.blocks = {{id, size, 4, 0, 0}};
    r.getSize = size + 4;
    r.saveSize = size;
    r.okOffset = 0;
    r.copy = copy;
    r.refresh = std::move(refresh);
    return r;
}

std::vector<IpcRequestRow> BuildIpcRequestTable() {
    std::vector<IpcRequestRow> t;
    // The id stays 0 because it depends on the stream, as does the copy; IpcEncodeStreamId has the
    // numbers.
    IpcRequestRow encode =
        IpcOkFirstRow("encode", WM_RCFG_IPC_GET_ENCODE, 0, 20,
                      [](IpcConfigCopies& c, int stream) { return c.EncodeStream(stream); }, {});
    encode.streamByWParam = true;
    t.push_back(encode);
    t.push_back(IpcOkFirstRow("network", WM_RCFG_IPC_GET_NETWORK, 0xB005, 96, IPC_COPY(network),
                              {{IpcPageId::Network, 0, 96}, {IpcPageId::Wifi, 0, 96}}));
    t.push_back(IpcOkFirstRow("ptz", WM_RCFG_IPC_GET_PTZ, 0xB009, 16, IPC_COPY(ptz),
                              {{IpcPageId::Ptz, 0, 16}}));

    IpcRequestRow record;
    record.name = "record";
    record.getMessage = WM_RCFG_IPC_GET_RECORD;
    // The ok word takes bytes 0 to 3, so the blocks cover 4 to 231 and 232 to 247, 248 bytes in
    // all. Reply, save buffer and copy share these offsets.
    record.blocks = {{0xB00A, 228, 4, 4, 4}, {0xB015, 16, 232, 232, 232}};
    record.getSize = record.saveSize = 248;
    record.copy = IPC_COPY(record);
    record.copyOkOffset = 0;
    record.okToCopyOnGet = record.okToCopyOnSave = true;
    record.refresh = {{IpcPageId::Record, 0, 248}};
    t.push_back(record);

    IpcRequestRow time;
    time.name = "time";
    time.getMessage = WM_RCFG_IPC_GET_TIME;
    // Laid out like record: 4 + 44 = 48 and 48 + 24 = 72. Here copyOkOffset stays -1, so the
    // request writes no ok word to the copy.
    time.blocks = {{0xB061, 44, 4, 4, 4}, {0, 24, 48, 48, 48, IpcBlockSource::Clock}};
    time.getSize = time.saveSize = 72;
    time.copy = IPC_COPY(time);
    time.refresh = {{IpcPageId::Time, 0, 72}};
    t.push_back(time);

    t.push_back(
        IpcOkLastRow("osd", WM_RCFG_IPC_GET_OSD, 0xB011, 64, IPC_COPY(osd), IpcPageId::Osd));
    t.push_back(IpcOkLastRow("device information", WM_RCFG_IPC_GET_DEVICE_INFO, 0xB025, 96,
                             IPC_COPY(deviceInfo), IpcPageId::DeviceInfo));
    t.push_back(IpcOkLastRow("pppoe", WM_RCFG_IPC_GET_PPPOE, 0xB014, 136, IPC_COPY(pppoe),
                             IpcPageId::Pppoe));
    t.push_back(
        IpcOkLastRow("ddns", WM_RCFG_IPC_GET_DDNS, 0xB06A, 524, IPC_COPY(ddns), IpcPageId::Ddns));
    t.push_back(
        IpcOkLastRow("mail", WM_RCFG_IPC_GET_MAIL, 0xB018, 620, IPC_COPY(mail), IpcPageId::Mail));
    t.push_back(IpcOkLastRow("audio", WM_RCFG_IPC_GET_AUDIO, 0xB026, 12, IPC_COPY(audio),
                             IpcPageId::Audio));

    IpcRequestRow isp;
    isp.name = "isp";
    isp.getMessage = WM_RCFG_IPC_GET_ISP;
    // The blocks fill 32 + 8 + 8 = 48 bytes and the ok word follows, which makes 52. The copy's ok
    // word changes on a save but not on a get.
    isp.blocks = {{0xB06B, 32, 0, 0, 0}, {0xB412, 8, 32, 32, 32}, {0xB413, 8, 40, 40, 40}};
    isp.getSize = isp.saveSize = 52;
    isp.okOffset = 48;
    isp.copy = IPC_COPY(isp);
    isp.copyOkOffset = 48;
    isp.okToCopyOnSave = true;
    isp.saveOkOffset = 48;
    isp.refresh = {{IpcPageId::Isp, 0, 52}};
    isp.rule = IpcSaveRule::WriteAll;
    t.push_back(isp);

    t.push_back(IpcOkLastRow("capture", WM_RCFG_IPC_GET_CAPTURE, 0xB01C, 248, IPC_COPY(capture),
                             IpcPageId::Capture));
    t.push_back(
        IpcOkLastRow("ftp", WM_RCFG_IPC_GET_FTP, 0xB019, 388, IPC_COPY(ftp), IpcPageId::Ftp));

    IpcRequestRow c2b;
    c2b.name = "colour to black";
    c2b.getMessage = WM_RCFG_IPC_GET_COLOR_TO_BLACK;
    // The ok word goes to 228 + 12 = 240. saveSize counts it too, although the blocks end at byte
    // 239, so a save buffer of 240 bytes is too short.
    c2b.blocks = {{0xB02B, 228, 0, 0, 0}, {0xB308, 12, 228, 228, 228}};
    c2b.getSize = c2b.saveSize = 244;
    c2b.okOffset = 240;
    c2b.copy = IPC_COPY(colorToBlack);
    c2b.refresh = {{IpcPageId::ColorToBlack, 0, 244}};
    t.push_back(c2b);

    t.push_back(IpcOkLastRow("dome isp", WM_RCFG_IPC_GET_ISP_DOME, 0xB401, 24, IPC_COPY(ispDome),
                             IpcPageId::IspDome));
    t.push_back(IpcOkLastRow("ir lamp", WM_RCFG_IPC_GET_IR_LAMP, 0xB501, 12, IPC_COPY(irLamp),
                             IpcPageId::IrLamp));
    t.push_back(IpcOkLastRow("ptz advanced", WM_RCFG_IPC_GET_PTZ_ADVANCE, 0xB404, 8,
                             IPC_COPY(ptzAdvanced), IpcPageId::PtzAdvance));
    return t;
}
#undef IPC_COPY
} // namespace

const std::vector<IpcRequestRow>& IpcRequestTable() {
    static const std::vector<IpcRequestRow> table = BuildIpcRequestTable();
    return table;
}

const IpcRequestRow* FindIpcRequest(UINT message) {
    // A row answers to two neighbouring numbers, so a new get message must not take the number
    // after another row's get; the earlier row would win.
    for (const IpcRequestRow& row : IpcRequestTable())
        if (message == row.getMessage || message == row.getMessage + 1)
            return &row;
    return nullptr;
}

uint32_t IpcEncodeStreamId(WPARAM stream) {
    static constexpr uint32_t kIds[] = {0xB00E, 0xB024, 0xB09A};
    // WPARAM is unsigned, so this one comparison also turns away a negative number cast to it.
    return stream < 3 ? kIds[stream] : 0;
}
