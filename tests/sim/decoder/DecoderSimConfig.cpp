/*
 * Answers configuration reads and writes item by item on top of a simulator that knows only one
 * opaque settings block. OnFrame turns a read's id list into an item block with ReadBlock and
 * stores it as the settings, so that the base class sends it. For a write it lets the base class
 * decide first and hands the body to StoreBlock only if the base kept it. The item map has its own
 * lock, which is released before the base class's functions take theirs.
 */
#include "DecoderSimConfig.h"

#include <algorithm>
#include <cstring>

namespace decodersim {

using dvrsim::GetLe32;
using dvrsim::PutLe32;

namespace {
constexpr size_t kItemHeader = 12;
constexpr size_t kItemEntry = 8;
uint16_t GetLe16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
void PutLe16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
} // namespace

Bytes SimTextItem(const std::string& text, size_t size) {
    Bytes b(size, 0);
    // A text as long as size or longer is cut and fills the item with no zero at its end.
    std::memcpy(b.data(), text.data(), std::min(text.size(), size));
    return b;
}

Bytes SimU32Item(uint32_t value) {
    Bytes b(4);
    PutLe32(b.data(), value);
    return b;
}

DecoderSimConfigDevice::DecoderSimConfigDevice() {
    // Decoder settings: a name, four numbers and three texts the decoder reports.
    m_items[2] = SimTextItem("SIM-DECODER", 36);
    m_items[3] = SimU32Item(3);
    m_items[4] = SimU32Item(4);
    m_items[5] = SimU32Item(5);
    m_items[6] = SimU32Item(6);
    m_items[7] = SimTextItem("item seven", 64);
    m_items[8] = SimTextItem("item eight", 64);
    m_items[9] = SimTextItem("item nine", 64);
    // Network settings; the first two carry high halves the client drops.
    m_items[0x101] = SimU32Item(0xABCD1F90);
    m_items[0x102] = SimU32Item(0x12340050);
    Bytes net(16);
    for (uint32_t i = 0; i < 4; ++i)
        PutLe32(net.data() + 4 * i, 0x01010101u * (i + 1));
    m_items[0x103] = net;
}

void DecoderSimConfigDevice::SetItem(uint32_t id, Bytes data) {
    std::lock_guard<std::mutex> guard(m_itemLock);
    m_items[id] = std::move(data);
}

std::optional<Bytes> DecoderSimConfigDevice::Item(uint32_t id) const {
    std::lock_guard<std::mutex> guard(m_itemLock);
    const auto it = m_items.find(id);
    if (it == m_items.end())
        return std::nullopt;
    return it->second;
}

Bytes DecoderSimConfigDevice::ReadBlock(const Bytes& request) const {
    std::lock_guard<std::mutex> guard(m_itemLock);
    std::vector<const std::pair<const uint32_t, Bytes>*> found;
    // Ids are answered in the order asked, and an id asked twice is sent twice. Asking for 3,
    // 0x999 and 4 finds two items: 12 + 2 * 8 + 2 * 4 = 36 bytes.
    for (size_t at = 0; at + 4 <= request.size(); at += 4)
        if (const auto it = m_items.find(GetLe32(request.data() + at)); it != m_items.end())
            found.push_back(&*it);
    Bytes out(kItemHeader + kItemEntry * found.size(), 0);
    PutLe32(out.data() + 4, uint32_t(found.size()));
    PutLe32(out.data() + 8, 3);
    for (size_t i = 0; i < found.size(); ++i) {
        uint8_t* e = out.data() + kItemHeader + kItemEntry * i;
        const uint16_t length = uint16_t(found[i]->second.size());
        PutLe16(e, uint16_t(found[i]->first));
        PutLe16(e + 2, 1);
        PutLe16(e + 4, length);
        PutLe16(e + 6, length);
    }
    for (const auto* item : found)
        out.insert(out.end(), item->second.begin(), item->second.end());
    return out;
}

void DecoderSimConfigDevice::StoreBlock(const Bytes& block) {
    if (block.size() < kItemHeader)
        return;
    const uint32_t count = GetLe32(block.data() + 4);
    // Dividing the room left keeps a huge count from overflowing a multiplication: 36 bytes have
    // room for at most (36 - 12) / 8 = 3 entries.
    if (count > (block.size() - kItemHeader) / kItemEntry)
        return;
    size_t data = kItemHeader + kItemEntry * count;
    std::lock_guard<std::mutex> guard(m_itemLock);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = block.data() + kItemHeader + kItemEntry * i;
        const size_t length = GetLe16(e + 4);
        // data never passes the block's end, so the subtraction cannot wrap below zero. Items
        // stored before a bad length stay stored.
        if (length > block.size() - data)
            return; // a block that runs past its end is taken no further
        m_items[GetLe16(e)] =
            Bytes(block.begin() + long(data), block.begin() + long(data + length));
        data += length;
    }
}

void DecoderSimConfigDevice::OnFrame(dvrsim::DvrSimServer& server, int peer,
                                     const dvrsim::SimFrame& frame) {
    uint32_t command = 0;
    Bytes body;
    if (frame.length > 0 && frame.body.size() >= kRequestHeaderSize) {
        command = GetLe32(frame.body.data() + 4);
        body.assign(frame.body.begin() + kRequestHeaderSize, frame.body.end());
    }
    // The plain simulator answers a read with its settings block and keeps
    // a written block as its settings: give it the items asked for, and take
    // the items of a block it kept (not one it refused or left unanswered).
    if (command == kReadConfig)
        SetSettings(ReadBlock(body));
    const Bytes before = Settings();
    // Cleared first, so settings equal to the body afterwards show that the base kept this write
    // and not an earlier, identical one.
    if (command == kWriteConfig)
        SetSettings({});
    DecoderSimDevice::OnFrame(server, peer, frame);
    if (command == kWriteConfig) {
        // An empty body would match the cleared settings even when refused, so it counts as not
        // kept.
        if (Settings() == body && !body.empty())
            StoreBlock(body);
        else
            SetSettings(before);
    }
}

} // namespace decodersim
