/*
 * Appends little-endian fields to one byte vector, which Bytes hands out as the finished image.
 * Wider integers are split down to U8, low byte first, so the result does not depend on the host's
 * byte order. Callers must add the header and the records in file order. The header's counts are
 * not compared with the records that follow, so a test can make them disagree.
 */
#pragma once
// Builds rgn_dev.bin images byte by byte from the file layout, independently
// of the engine's encoder, so tests compare the engine's output with it and
// feed it damaged variants.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tree_file_test {

class Builder {
public:
    void U8(uint8_t v) { m_bytes.push_back(v); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    // Writes exactly size bytes: a shorter text is padded with zeros, a longer one is cut. A text
    // of 64 bytes or more therefore leaves no terminator in the field.
    void Text(const std::string& text, size_t size = 64) {
        for (size_t i = 0; i < size; ++i)
            U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
    }
    void Header(uint32_t channels, uint32_t regions, uint32_t devices, uint32_t groups,
                const char* magic = "DHDR", uint32_t version = 1, uint32_t constant = 64) {
        for (int i = 0; i < 4; ++i)
            U8(static_cast<uint8_t>(magic[i]));
        U32(version);
        U32(constant);
        U32(channels);
        U32(regions);
        U32(devices);
        U32(groups);
    }
    void Channel(uint32_t deviceId, uint32_t channelId, uint8_t number, const std::string& name) {
        U32(deviceId);
        U32(channelId);
        U8(number);
        U8(0);
        U8(0);
        U8(0);
        Text(name);
    }
    void FreeChannels(uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            Channel(0, 0, 0, "");
    }
    void Region(uint32_t id, uint32_t parent, const std::string& name) {
        U32(id);
        U32(parent);
        Text(name);
    }
    void Device(uint32_t id, uint32_t parent, uint16_t port, uint16_t channels,
                const std::string& address, const std::string& user, const std::string& password,
                const std::string& name, uint32_t kind) {
        U32(id);
        U32(parent);
        U16(port);
        U16(channels);
        Text(address);
        Text(user);
        Text(password);
        Text(name);
        U32(kind);
    }
    /** A group with the given channel ids in its first slots, the rest empty. */
    void Group(uint32_t id, const std::vector<uint32_t>& channels, const std::string& name) {
        U32(id);
        // Slots beyond the list get 4096, one more than the highest slot index 4095, as the empty
        // mark. Ids after the first 4096 are dropped.
        for (uint32_t i = 0; i < 4096; ++i)
            U32(i < channels.size() ? channels[i] : 4096);
        Text(name);
    }
    const std::vector<uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace tree_file_test
