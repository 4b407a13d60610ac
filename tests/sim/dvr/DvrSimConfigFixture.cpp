/*
 * Fills a configuration store with a full set of items for a DVR of given channel, audio and alarm
 * counts, and builds the device information that goes with them. The item functions shape rows in
 * ItemData, whose setters write little-endian fields into zeroed bytes, and hand them to Writer,
 * which puts them into the store as current and factory values. Separate factory values are given
 * only for the name, time zone, HTTP, DDNS and motion items. Per-channel and per-input items have
 * a row for each channel or input, so the counts decide their sizes.
 */
#include "DvrSimConfigFixture.h"

#include <cstring>

namespace dvrsim {
namespace {

constexpr size_t kMaxItemBytes = 65535;

// Builds the data of one item: rows of fixed width, fields written at offsets.
class ItemData {
public:
    // Rows lie one after another with no gaps, and what is not written stays zero. Callers keep
    // row below rows and each field inside rowSize, as the setters do not check; byte 4 of row 2
    // in 36-byte rows is byte 76.
    ItemData(uint32_t rows, size_t rowSize) : m_rowSize(rowSize), m_bytes(rows * rowSize, 0) {}
    ItemData& U8(uint32_t row, size_t at, uint8_t v) {
        m_bytes[row * m_rowSize + at] = v;
        return *this;
    }
    ItemData& U16(uint32_t row, size_t at, uint16_t v) {
        U8(row, at, uint8_t(v));
        return U8(row, at + 1, uint8_t(v >> 8));
    }
    ItemData& U32(uint32_t row, size_t at, uint32_t v) {
        PutLe32(m_bytes.data() + row * m_rowSize + at, v);
        return *this;
    }
    ItemData& U64(uint32_t row, size_t at, uint64_t v) {
        U32(row, at, uint32_t(v));
        return U32(row, at + 4, uint32_t(v >> 32));
    }
    // A text in a field of `width` bytes, always terminated.
    ItemData& Text(uint32_t row, size_t at, size_t width, const std::string& text) {
        // Stops one byte short of the field, and the zero from the constructor ends the text:
        // width 36 holds 35 characters.
        std::memcpy(m_bytes.data() + row * m_rowSize + at, text.data(),
                    std::min(text.size(), width - 1));
        return *this;
    }
    ItemData& Fill(uint32_t row, size_t at, size_t n, uint8_t v) {
        std::memset(m_bytes.data() + row * m_rowSize + at, v, n);
        return *this;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    size_t m_rowSize;
    Bytes m_bytes;
};

// Both value sets of the store; Set writes an item into both unless the
// factory value is given apart.
class Writer {
public:
    explicit Writer(DvrSimConfigStore& store) : m_store(store) {}
    void Set(uint16_t id, uint32_t rows, const ItemData& data) { Set(id, rows, data, data); }
    // Both value sets are written or neither. Only the size of current is tested, so callers build
    // both with the same shape.
    void Set(uint16_t id, uint32_t rows, const ItemData& current, const ItemData& factory) {
        // No rows means a device without such inputs or channels, whose item is left out. The size
        // limit matters for wide rows: 48 rows of 1344 bytes make 64512 and pass, 49 make 65856
        // and are skipped.
        if (current.bytes().size() > kMaxItemBytes || rows == 0)
            return; // cannot be carried in one item entry
        m_store.SetItem(id, uint16_t(rows), current.bytes());
        m_store.SetItem(id, uint16_t(rows), factory.bytes(), true);
    }
    // One u32 per row, the same value in each.
    void Words(uint16_t id, uint32_t rows, uint32_t value) {
        ItemData d(rows, 4);
        for (uint32_t r = 0; r < rows; ++r)
            d.U32(r, 0, value);
        Set(id, rows, d);
    }
    void Word(uint16_t id, uint32_t value) { Words(id, 1, value); }

private:
    DvrSimConfigStore& m_store;
};

uint32_t Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
    // Network byte order, as the device keeps addresses: the first octet first.
    return uint32_t(a) | uint32_t(b) << 8 | uint32_t(c) << 16 | uint32_t(d) << 24;
}

// windows is the count on one page, and windows times pagesKept is the number of slots in the
// item. mainItem and spotItem are two ids that get equal data.
struct SplitLayout {
    uint32_t mode, windows, pagesKept;
    uint16_t mainItem, spotItem;
};
constexpr SplitLayout kLayouts[] = {
    {0x10000, 1, 32, 0x206, 0x20F},  {0x20000, 4, 8, 0x207, 0x215},
    {0x40001, 6, 11, 0x208, 0x216},  {0x80001, 9, 6, 0x209, 0x217},
    {0x100002, 16, 4, 0x20A, 0x218}, {0x400004, 25, 4, 0x20B, 0x219},
    {0x800003, 36, 3, 0x20C, 0x21A},
};

// A layout item: pages kept, pages in use, then channel numbers page after
// page, window after window (-1 for an empty window).
ItemData Layout(const SplitLayout& l, uint32_t channels) {
    ItemData d(1, 4 * (2 + l.pagesKept * l.windows));
    // Pages in use are rounded up and capped at the pages kept. 16 channels in 9 windows need (16
    // + 8) / 9 = 2 pages; 64 channels in single windows would need 64 but get 32.
    const uint32_t inUse = std::min(l.pagesKept, (channels + l.windows - 1) / l.windows);
    d.U32(0, 0, l.pagesKept).U32(0, 4, inUse);
    for (uint32_t slot = 0; slot < l.pagesKept * l.windows; ++slot)
        d.U32(0, 8 + 4 * slot, slot < channels ? slot : 0xFFFFFFFF);
    return d;
}

void SystemItems(Writer& w) {
    w.Word(0x102, 1);
    ItemData name(1, 36), factoryName(1, 36);
    name.Text(0, 0, 36, kCurrentName);
    factoryName.Text(0, 0, 36, kFactoryName);
    w.Set(0x103, 1, name, factoryName);
    w.Word(0x106, 1);
    w.Word(0x104, 2); // PAL in use
    w.Word(0x105, 0);
    w.Word(0x10C, 0x7); // three languages
    w.Word(0x112, 60);  // screen saver after a minute
    w.Word(0x113, 0);
    w.Word(0x114, 0x10); // VGA 1024x768
    w.Word(0x115, 0);
    w.Word(0xFC0F, 0x3); // NTSC and PAL
    w.Word(0xFC12, 0);
    w.Word(0xFC17, 0x7F);
    w.Word(0x10A, 1); // year-month-day
    w.Word(0x10B, 2); // 24-hour
    ItemData zone(1, 4), factoryZone(1, 4);
    zone.U32(0, 0, kCurrentTimeZone);
    factoryZone.U32(0, 0, kFactoryTimeZone);
    w.Set(0x10D, 1, zone, factoryZone);
    w.Word(0x10E, 1);
    ItemData ntp(1, 132);
    ntp.Text(0, 0, 132, "pool.ntp.org");
    w.Set(0x10F, 1, ntp);
    w.Word(0x11C, 123);
    ItemData dst(1, 28); // last Sunday of March to last Sunday of October, 1 hour
    dst.U8(0, 0, 3).U8(0, 1, 5).U8(0, 2, 0).U8(0, 3, 10).U8(0, 4, 5).U8(0, 5, 0);
    dst.U16(0, 8, 1).U16(0, 10, 1).U16(0, 12, 0).U16(0, 14, 0);
    dst.U32(0, 16, 7200).U32(0, 20, 10800).U32(0, 24, 3600);
    w.Set(0x117, 1, dst);
}

void OutputItems(Writer& w, const SimDeviceCounts& n) {
    const uint32_t c = n.channels;
    w.Word(0x204, 0x20000);
    w.Words(0x205, c, 5);
    for (const SplitLayout& l : kLayouts) {
        w.Set(l.mainItem, 1, Layout(l, c));
        w.Set(l.spotItem, 1, Layout(l, c));
    }
    w.Word(0x20D, 0x10000);
    w.Word(0x20E, 5);
    // A device without audio still gets one row, since Set would leave out an item with none.
    const uint32_t audio = std::max<uint32_t>(1, n.audioChannels);
    w.Words(0x107, audio, 1);
    w.Words(0x108, audio, 0);
    ItemData status(1, 8);
    status.U32(0, 4, 0x3);
    w.Set(0x110, 1, status);
    w.Word(0x11E, 1);
    w.Words(0x202, c, 1);
    ItemData names(c, 36);
    for (uint32_t r = 0; r < c; ++r)
        names.Text(r, 0, 36, "Camera " + std::to_string(r + 1));
    w.Set(0x201, c, names);
    w.Word(0x210, 0);
    ItemData time(1, 8), title(1, 8);
    time.U16(0, 0, 10).U16(0, 2, 20).U8(0, 4, 1);
    title.U16(0, 0, 30).U16(0, 2, 40).U8(0, 4, 1);
    w.Set(0x211, 1, time);
    w.Set(0x212, 1, title);
    ItemData masks(c, 64);
    for (uint32_t r = 0; r < c; ++r)
        masks.U16(r, 4, 100).U16(r, 6, 80).U32(r, 8, 0);
    w.Set(0x213, c, masks);
}

void EncodingItems(Writer& w, const SimDeviceCounts& n) {
    const uint32_t c = n.channels;
    // Each pass fills four ids in a row, 0xFC1B to 0xFC1E and then 0xFC1F to 0xFC22; the first
    // pass gets the higher numbers.
    for (uint16_t first : {uint16_t(0xFC1B), uint16_t(0xFC1F)}) {
        const bool main = first == 0xFC1B;
        ItemData caps(1, 20);
        caps.U16(0, 0, main ? 0x0F : 0x03).U32(0, 8, 150).U32(0, 16, 125);
        w.Set(first, 1, caps);
        w.Word(first + 1, 0);
        w.Word(first + 2, 0x3); // variable and constant bit rate
        ItemData rates(1, 8);
        rates.U16(0, 0, main ? 512 : 128).U16(0, 4, main ? 4096 : 1024);
        w.Set(first + 3, 1, rates);
    }
    for (uint16_t id : {uint16_t(0x401), uint16_t(0x402)}) {
        const bool main = id == 0x401;
        ItemData rows(c, 12);
        for (uint32_t r = 0; r < c; ++r)
            rows.U8(r, 0, main ? 0x08 : 0x02)
                .U8(r, 1, 25)
                .U8(r, 2, 1)
                .U8(r, 3, 4)
                .U32(r, 4, main ? 512 : 128)
                .U32(r, 8, main ? 2048 : 512);
        w.Set(id, c, rows);
    }
    w.Word(0xFC1A, 1);
    w.Words(0x301, c, 1);
    w.Words(0x302, c, 5);
    w.Words(0x303, c, 30);
    // 86400 is the seconds of a day, so each channel gets 30 days, 2592000.
    w.Words(0x304, c, 30 * 86400);
    w.Words(0x305, std::max<uint32_t>(1, n.audioChannels), 1);
    w.Words(0x306, c, 0);
    ItemData schedules(c, 1344), schedule(1, 1344);
    for (uint32_t r = 0; r < c; ++r)
        schedules.Fill(r, 0, 1344, 0xFF); // always
    schedule.Fill(0, 0, 1344, 0xFF);
    for (uint16_t id : {uint16_t(0x501), uint16_t(0x502), uint16_t(0x503)})
        w.Set(id, c, schedules);
    w.Set(0x504, 1, schedule);
    w.Set(0x506, 1, schedule);
    const std::vector<std::vector<uint32_t>> lists = {
        {2, 4}, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 5, 10}, {1, 2, 3}};
    // A list's place decides its id, from 0xFC37 to 0xFC3A, so a new list belongs at the end. Each
    // is one row as wide as its values: six values take 24 bytes.
    for (size_t i = 0; i < lists.size(); ++i) {
        ItemData list(1, 4 * lists[i].size());
        for (size_t k = 0; k < lists[i].size(); ++k)
            list.U32(0, 4 * k, lists[i][k]);
        w.Set(uint16_t(0xFC37 + i), 1, list);
    }
    w.Words(0x405, c, 1); // pictures per snapshot
    w.Words(0x406, c, 2); // CIF
    w.Words(0x407, c, 4); // quality
    w.Words(0x408, c, 5); // seconds between snapshots
}

void NetworkItems(Writer& w, const SimDeviceCounts& n) {
    ItemData address(1, 16);
    address.U32(0, 0, 0)
        .U32(0, 4, Ipv4(127, 0, 0, 1))
        .U32(0, 8, Ipv4(127, 0, 0, 254))
        .U32(0, 12, Ipv4(255, 0, 0, 0));
    w.Set(0x605, 1, address);
    w.Word(0x606, Ipv4(127, 0, 0, 53));
    w.Word(0x607, 0);
    ItemData pppoe(1, 268);
    pppoe.Text(0, 4, 132, "pppoe-user").Text(0, 136, 132, "pppoe-secret");
    w.Set(0x609, 1, pppoe);
    w.Word(0x118, 10);
    ItemData http(1, 4), factoryHttp(1, 4);
    http.U32(0, 0, n.httpPort);
    factoryHttp.U32(0, 0, 80);
    w.Set(0x603, 1, http, factoryHttp);
    w.Word(0x604, n.dataPort);
    w.Word(0x60D, Ipv4(239, 1, 1, 1));
    w.Word(0xFC13, 16);
    // The 400 bytes are 4 plus three texts of 132. The factory value leaves the texts empty and
    // has 0 in its first byte.
    ItemData ddns(1, 400), factoryDdns(1, 400);
    ddns.U8(0, 0, 1)
        .U8(0, 1, 1)
        .U16(0, 2, 2)
        .Text(0, 4, 132, kDdnsAccount)
        .Text(0, 136, 132, kDdnsPassword)
        .Text(0, 268, 132, kDdnsHost);
    factoryDdns.U8(0, 0, 0).U8(0, 1, 1).U16(0, 2, 1);
    w.Set(0x608, 1, ddns, factoryDdns);
    w.Word(0x60E, 60); // report every hour
    const char* services[] = {"www.dyndns.com", "www.no-ip.com", kDdnsEmailLoginProvider,
                              kDdnsFixedDomainProvider};
    ItemData list(4, 68);
    // Numbers run from 1 in the order of services, so reordering the names renumbers them.
    for (uint32_t r = 0; r < 4; ++r)
        list.U8(r, 0, uint8_t(r + 1)).Text(r, 4, 24, services[r]);
    w.Set(0xFC19, 4, list);
    ItemData mail(1, 180);
    mail.U32(0, 0, 0)
        .U32(0, 4, 25)
        .Text(0, 8, 68, "smtp.example")
        .Text(0, 76, 68, "dvr@example")
        .Text(0, 144, 36, "mail-secret");
    w.Set(0x60A, 1, mail);
    ItemData receivers(3, 68);
    receivers.Text(0, 0, 68, "ops@example");
    w.Set(0x60B, 3, receivers);
}

void UserItems(Writer& w, const SimDeviceCounts& n) {
    ItemData users(kFixtureUsers, 140);
    // The three arrays are read by the same row number, so a user takes one entry in each. A null
    // password stands for the caller's adminPassword, used in row 0.
    const char* names[kFixtureUsers] = {"admin", "operator", "guest"};
    const char* passwords[kFixtureUsers] = {nullptr, "operator1", "guest1"};
    const uint32_t rights[kFixtureUsers] = {0xFFFFFFFF, 0x7FFF, 0x0003};
    for (uint32_t r = 0; r < kFixtureUsers; ++r) {
        users.U32(r, 0, r + 1).U32(r, 4, rights[r]).U32(r, 8, r == 0 ? 1 : 2);
        // Six masks fill bytes 12 to 59, up to the name at 60. Row 2, the guest, has only bit 0
        // set in each; the others have all 64 bits.
        for (int m = 0; m < 6; ++m)
            users.U64(r, 12 + 8 * size_t(m), r == 2 ? 0x1 : ~uint64_t(0));
        users.Text(r, 60, 36, names[r]);
        users.Text(r, 96, 36, passwords[r] ? passwords[r] : n.adminPassword);
    }
    w.Set(0x116, kFixtureUsers, users);
}

void AlarmItems(Writer& w, const SimDeviceCounts& n) {
    const uint32_t c = n.channels, in = n.alarmInputs;
    // Without alarm inputs the whole group is left out. The ptz item below relies on this too, as
    // its row 0 exists only with an input.
    if (in > 0) {
        w.Words(0x801, in, 1);
        w.Words(0x802, in, 0);
        ItemData names(in, 36);
        for (uint32_t r = 0; r < in; ++r)
            names.Text(r, 0, 36, "Alarm In " + std::to_string(r + 1));
        w.Set(0x803, in, names);
        w.Words(0x804, in, 10);
        w.Words(0x805, in, 1);
        ItemData outputs(in, 8), fullScreen(in, 8), record(in, 8), snap(in, 8);
        for (uint32_t r = 0; r < in; ++r) {
            outputs.U64(r, 0, 0x1);
            // Inputs beyond the channel count start again at channel 0: with 4 channels, input 5
            // gets bit 5 % 4 = 1, mask 0x2.
            fullScreen.U64(r, 0, uint64_t(1) << (r % c));
            record.U64(r, 0, uint64_t(1) << (r % c));
        }
        w.Set(0x806, in, outputs);
        w.Set(0x808, in, fullScreen);
        w.Words(0x809, in, 0);
        w.Set(0x807, in, record);
        w.Set(0x80E, in, snap);
        ItemData ptz(in * c, 8);
        ptz.U8(0, 2, 1).U8(0, 0, 1); // input 0 moves channel 0 to preset 1
        w.Set(0x80D, in * c, ptz);
    }
    // Motion detection: channel 0 on in the current values only.
    ItemData motion(c, 4), factoryMotion(c, 4);
    motion.U32(0, 0, 1);
    w.Set(0x901, c, motion, factoryMotion);
    ItemData areas(c, 648);
    for (uint32_t r = 0; r < c; ++r)
        areas.U32(r, 0, 3).U16(r, 4, 22).U16(r, 6, 18).Fill(r, 8, 640, 0xFF);
    w.Set(0x902, c, areas);
    w.Words(0x903, c, 5);
    ItemData one(c, 8), own(c, 8), none(c, 8);
    for (uint32_t r = 0; r < c; ++r) {
        one.U64(r, 0, 0x1);
        // A shift by 64 or more is undefined for a 64-bit value, so channel 64 starts again at bit
        // 0.
        own.U64(r, 0, uint64_t(1) << (r % 64));
    }
    w.Set(0x904, c, one);
    w.Set(0x906, c, none);
    w.Words(0x907, c, 0);
    w.Words(0x90C, c, 1);
    w.Set(0x905, c, own);
    w.Set(0x90D, c, none);
    // A zeroed row per pair of channels, so the item grows with the square: 64 channels give 4096
    // rows and 32768 bytes, 91 would give 66248 and be skipped by Set.
    w.Set(0x909, c * c, ItemData(c * c, 8));
    // Video loss.
    w.Set(0xA01, c, none);
    w.Set(0xA03, c, none);
    w.Words(0xA04, c, 0);
    w.Words(0xA09, c, 1);
    w.Set(0xA02, c, own);
    w.Set(0xA0A, c, none);
    w.Set(0xA06, c * c, ItemData(c * c, 8));
    w.Set(0xB01, 1, ItemData(1, 8));
    w.Word(0xB03, 0);
    w.Word(0xB05, 0);
    w.Word(0xB07, 1);
    w.Set(0xB02, 1, ItemData(1, 8));
    w.Set(0xB09, 1, ItemData(1, 8));
    // Alarm outputs.
    if (n.alarmOutputs > 0) {
        ItemData names(n.alarmOutputs, 36);
        for (uint32_t r = 0; r < n.alarmOutputs; ++r)
            names.Text(r, 0, 36, "Alarm Out " + std::to_string(r + 1));
        w.Set(0x703, n.alarmOutputs, names);
        w.Words(0x704, n.alarmOutputs, 5);
    }
    w.Word(0x701, 1);
    w.Word(0x702, 10);
    // Exceptions: disk full, address conflict, network down.
    w.Word(0x11B, 1);
    for (uint16_t first : {uint16_t(0xF01), uint16_t(0xF04), uint16_t(0xF07)}) {
        w.Word(first, 1);
        ItemData outputs(1, 8);
        outputs.U64(0, 0, 0x1);
        w.Set(first + 1, 1, outputs);
        w.Word(first + 2, 0);
    }
}

void PtzItems(Writer& w, const SimDeviceCounts& n) {
    const uint32_t c = n.channels;
    ItemData serial(c, 4);
    for (uint32_t r = 0; r < c; ++r)
        serial.U8(r, 0, 3).U8(r, 1, 1).U8(r, 2, uint8_t(r + 1)).U8(r, 3, 1);
    w.Set(0x203, c, serial);
    // Preset ids start at 0xF800 and cruise ids at 0xF840, 64 apart. Channel 64 would put its
    // presets on the cruise id of channel 0, so the loop stops before it.
    for (uint32_t ch = 0; ch < c && ch < 64; ++ch) {
        ItemData presets(3, 40);
        for (uint32_t p = 0; p < 3; ++p)
            presets.U16(p, 0, uint16_t(p + 1))
                .U16(p, 2, 1)
                .Text(p, 4, 36, "Preset " + std::to_string(p + 1));
        w.Set(uint16_t(0xF800 + ch), 3, presets);
        // One cruise of three points: {preset, speed, dwell seconds}.
        ItemData cruise(1, 48 + 3 * 4);
        // The word at 4 is the number of points, and the 48 at byte 44 equals the offset where the
        // points begin.
        cruise.U32(0, 0, 0).U32(0, 4, 3).Text(0, 8, 36, "cruise01").U32(0, 44, 48);
        // Four bytes a point: for p = 1, byte 52 is preset 2, byte 53 is speed 4 and bytes 54 and
        // 55 are 5 seconds.
        for (uint32_t p = 0; p < 3; ++p)
            cruise.U8(0, 48 + 4 * p, uint8_t(p + 1)).U8(0, 49 + 4 * p, 4).U16(0, 50 + 4 * p, 5);
        w.Set(uint16_t(0xF840 + ch), 1, cruise);
    }
    ItemData protocols(2, 72);
    protocols.U32(0, 0, 1).Text(0, 8, 64, "PELCO-D").U32(1, 0, 2).Text(1, 8, 64, "PELCO-P");
    w.Set(0xFC2A, 2, protocols);
}

} // namespace

// The seven functions set different ids, so none of them needs another to have run before it.
void LoadFullConfiguration(DvrSimConfigStore& store, const SimDeviceCounts& counts) {
    Writer w(store);
    SystemItems(w);
    OutputItems(w, counts);
    EncodingItems(w, counts);
    NetworkItems(w, counts);
    UserItems(w, counts);
    AlarmItems(w, counts);
    PtzItems(w, counts);
}

// Give it the counts that LoadFullConfiguration got, or the information and the row counts of the
// items disagree.
Bytes FullConfigurationDeviceInfo(const SimDeviceCounts& counts, uint8_t model,
                                  const std::string& product) {
    Bytes info(296, 0);
    info[0] = uint8_t(counts.channels);
    info[1] = uint8_t(counts.audioChannels);
    info[2] = uint8_t(counts.alarmInputs);
    info[3] = uint8_t(counts.alarmOutputs);
    info[19] = model;
    info[24] = 0x80, info[25] = 0x40, info[26] = 0x20, info[27] = 0x10;
    // Byte 0 holds only the low eight bits of the channel count, so sixteen bits follow here, low
    // byte first: 300 is 44 in byte 0 and 0x2C, 0x01 here.
    info[28] = uint8_t(counts.channels);
    info[29] = uint8_t(counts.channels >> 8);
    // At most 35 characters are copied, so byte 159 stays zero and ends the text.
    std::memcpy(info.data() + 124, product.data(), std::min<size_t>(product.size(), 35));
    const char version[] = "3.0 simulator";
    std::memcpy(info.data() + 224, version, sizeof version);
    return info;
}

} // namespace dvrsim
