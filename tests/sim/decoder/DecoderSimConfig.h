#pragma once
/**
 * A simulated network decoder that keeps its configuration as items by id,
 * as the decoder does: a read (0x10001, one u32 item id per item) is answered
 * with a configuration item block {0, n, 3, n entries {id, 1, length,
 * length}, data} of the items it knows (unknown ids are left out), and a
 * written item block (0x10002) replaces the items it carries. Everything
 * else, and the forced statuses and silences of the commands, is the plain
 * simulator's. It starts with a full set of decoder settings (items 2 to 9)
 * and network settings (0x101 to 0x103). Thread-safe.
 */
#include "DecoderSimDevice.h"

#include <map>
#include <optional>

namespace decodersim {

class DecoderSimConfigDevice : public DecoderSimDevice {
public:
    static constexpr uint32_t kReadConfig = 0x10001;
    static constexpr uint32_t kWriteConfig = 0x10002;

    DecoderSimConfigDevice();

    void SetItem(uint32_t id, Bytes data);
    std::optional<Bytes> Item(uint32_t id) const;

    void OnFrame(dvrsim::DvrSimServer& server, int peer, const dvrsim::SimFrame& frame) override;

private:
    Bytes ReadBlock(const Bytes& request) const;
    void StoreBlock(const Bytes& block);

    mutable std::mutex m_itemLock;
    std::map<uint32_t, Bytes> m_items;
};

/** A text item of `size` bytes, zero-filled. */
Bytes SimTextItem(const std::string& text, size_t size);
/** A u32 item. */
Bytes SimU32Item(uint32_t value);

} // namespace decodersim
