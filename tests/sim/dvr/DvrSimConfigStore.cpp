/*
 * Answers the configuration requests 0x1401 to 0x140A from two maps of items, an image and a
 * password, all held in memory. Handle takes the lock once, checks the silenced codes, then the
 * refused ones, and appends replies to the caller's list; sending them is the caller's work.
 * ReadItems and StoreItems convert between the maps and a block of 12 header bytes, 8-byte entries
 * and the joined data. The setters prepare the state, and GetItem, Password, Image and Writes show
 * what the requests did to it.
 */
#include "DvrSimConfigStore.h"
#include "os/ByteIo.h"

#include <cstring>

namespace dvrsim {

namespace {

// Four-byte little-endian payload, used below for the reason codes of refusals.
Bytes Word(uint32_t v) {
    Bytes b(4);
    PutLe32(b.data(), v);
    return b;
}

// Width of each password field in 0x1407, closing zero included, so a password has at most 35
// characters.
constexpr size_t kPasswordField = 36;

} // namespace

void DvrSimConfigStore::SetItem(uint16_t id, uint16_t recordCount, const Bytes& data,
                                bool defaults) {
    std::lock_guard<std::mutex> guard(m_lock);
    (defaults ? m_defaults : m_items)[id] = {recordCount, data};
}

// Looks in one value set and never falls back to the other. A null item only tests for presence;
// on false the caller's item stays as it was.
bool DvrSimConfigStore::GetItem(uint16_t id, SimConfigItem* item, bool defaults) const {
    std::lock_guard<std::mutex> guard(m_lock);
    const auto& items = defaults ? m_defaults : m_items;
    auto it = items.find(id);
    if (it == items.end())
        return false;
    if (item)
        *item = it->second;
    return true;
}

void DvrSimConfigStore::SetImage(const Bytes& image) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_image = image;
}
Bytes DvrSimConfigStore::Image() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_image;
}
void DvrSimConfigStore::SetPassword(const std::string& password) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_password = password;
}
std::string DvrSimConfigStore::Password() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_password;
}
void DvrSimConfigStore::SetEnterAnswer(EnterAnswer answer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_enter = answer;
}
void DvrSimConfigStore::Refuse(uint32_t code, bool refuse) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (refuse)
        m_refused.insert(code);
    else
        m_refused.erase(code);
}
void DvrSimConfigStore::Silence(uint32_t code, bool silent) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (silent)
        m_silent.insert(code);
    else
        m_silent.erase(code);
}
std::vector<Bytes> DvrSimConfigStore::Writes() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_writes;
}

// The items asked for (8 bytes each: u16 id, six zero bytes) that the store
// holds, as a ConfigItemBlock {0, n, 3}, entries, data.
Bytes DvrSimConfigStore::ReadItems(const Bytes& request, bool defaults) const {
    // Handle holds m_lock during this call, which keeps the map pointers gathered here valid until
    // the data is copied. The mutex is not recursive, so this method must not lock it.
    const auto& items = defaults ? m_defaults : m_items;
    std::vector<std::pair<uint16_t, const SimConfigItem*>> found;
    // Ids that the store lacks are skipped, an id asked for twice is returned twice, and a tail
    // shorter than 8 bytes is ignored.
    for (size_t off = 0; off + 8 <= request.size(); off += 8) {
        const uint16_t id = platform::os::GetU16(request.data() + off);
        if (auto it = items.find(id); it != items.end())
            found.push_back({id, &it->second});
    }
    // With two found items of 4 and 10 bytes the entries end at 12 + 16 = 28, the data starts at
    // 28 and 32, and the block is 42 bytes long.
    Bytes block(12 + 8 * found.size(), 0);
    PutLe32(block.data() + 4, uint32_t(found.size()));
    PutLe32(block.data() + 8, 3);
    for (size_t i = 0; i < found.size(); ++i) {
        const SimConfigItem& item = *found[i].second;
        uint8_t* e = block.data() + 12 + 8 * i;
        platform::os::PutU16(e, found[i].first);
        platform::os::PutU16(e + 2, item.recordCount);
        platform::os::PutU16(e + 4, uint16_t(item.data.size()));
        // Record length: 4 records in 144 bytes give 36. Zero records give 0 instead of a division
        // by zero.
        platform::os::PutU16(e + 6,
                             uint16_t(item.recordCount ? item.data.size() / item.recordCount : 0));
    }
    for (const auto& f : found)
        block.insert(block.end(), f.second->data.begin(), f.second->data.end());
    return block;
}

// A ConfigItemBlock whose entries and data lie inside it; its items replace
// the stored ones. A malformed block is refused whole.
bool DvrSimConfigStore::StoreItems(const Bytes& block) {
    if (block.size() < 12)
        return false;
    const uint32_t count = GetLe32(block.data() + 4);
    // Dividing the room avoids overflow from a huge count. Past this check the data offset is at
    // most the block size, so the subtraction in the loop cannot wrap.
    if (count > (block.size() - 12) / 8)
        return false;
    size_t data = 12 + 8 * size_t(count);
    // Collected aside first, so that a bad later entry leaves m_items untouched.
    std::vector<std::pair<uint16_t, SimConfigItem>> items;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = block.data() + 12 + 8 * i;
        const uint16_t length = platform::os::GetU16(e + 4);
        if (length > block.size() - data)
            return false;
        items.push_back({platform::os::GetU16(e),
                         {platform::os::GetU16(e + 2),
                          Bytes(block.begin() + long(data), block.begin() + long(data + length))}});
        data += length;
    }
    // An id listed twice keeps its later entry. Factory defaults are not changed by a write.
    for (auto& [id, item] : items)
        m_items[id] = std::move(item);
    return true;
}

bool DvrSimConfigStore::Handle(uint32_t code, const Bytes& payload,
                               std::vector<std::pair<uint32_t, Bytes>>& replies) {
    if (code < 0x1401 || code > 0x140A)
        return false;
    std::lock_guard<std::mutex> guard(m_lock);
    // True without replies means handled but unanswered; the request changes nothing and is not
    // added to m_writes.
    if (m_silent.count(code))
        return true;
    const bool refused = m_refused.count(code) != 0;
    switch (code) {
    case 0x1401:
        if (refused || m_enter == EnterAnswer::kBusy)
            replies.push_back({0x40004, Word(6)});
        else if (m_enter == EnterAnswer::kNoRight)
            replies.push_back({0xFFFFFFFE, {}});
        else
            replies.push_back({0x40001, {}});
        break;
    case 0x1402:
        break;
    case 0x1403:
    case 0x1405:
        if (refused)
            replies.push_back({0x40004, Word(1)});
        else
            replies.push_back({0x40002, ReadItems(payload, code == 0x1405)});
        break;
    case 0x1404:
        // Recorded before it is judged, so Writes also shows refused and malformed blocks.
        m_writes.push_back(payload);
        if (!refused && StoreItems(payload))
            replies.push_back({0x40001, {}});
        else
            replies.push_back({0x40004, Word(1)});
        break;
    case 0x1407: {
        // The payload is 4 + 36 + 36 = 76 bytes. The zeros required at 39 and 75 make both strings
        // below end inside it.
        const bool shaped = payload.size() == 4 + 2 * kPasswordField &&
                            GetLe32(payload.data()) == 0 && payload[4 + kPasswordField - 1] == 0 &&
                            payload[4 + 2 * kPasswordField - 1] == 0;
        if (refused || !shaped) {
            replies.push_back({0x40006, Word(1)});
            break;
        }
        const std::string oldPassword(reinterpret_cast<const char*>(payload.data() + 4));
        if (oldPassword != m_password) {
            replies.push_back({0x40006, Word(13)});
            break;
        }
        // Changes only the store's password; the login in DvrSimDevice compares with its own copy.
        m_password = reinterpret_cast<const char*>(payload.data() + 4 + kPasswordField);
        replies.push_back({0x40005, {}});
        break;
    }
    case 0x1409:
        if (refused) {
            replies.push_back({0x40008, {}});
        } else {
            m_image = payload;
            replies.push_back({0x40007, {}});
        }
        break;
    case 0x140A:
        if (refused)
            replies.push_back({0x4000A, {}});
        else
            replies.push_back({0x40009, m_image});
        break;
    default:
        return false;
    }
    return true;
}

} // namespace dvrsim
