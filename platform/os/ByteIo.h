#pragma once
/**
 * Little-endian reads and writes of wire and file records. Every record of
 * the system is encoded and decoded field by field with these, never by
 * copying a C++ structure, so nothing depends on the compiler's layout.
 *
 * The Get/Put functions take a pointer to at least the field's width; the
 * bounds-checked ByteReader/ByteWriter are for parsers of outside input.
 */
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace platform::os {

inline uint16_t GetU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t GetI32(const uint8_t* p) {
    return static_cast<int32_t>(GetU32(p));
}
inline uint64_t GetU64(const uint8_t* p) {
    return static_cast<uint64_t>(GetU32(p)) | (static_cast<uint64_t>(GetU32(p + 4)) << 32);
}
inline void PutU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PutU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}
inline void PutI32(uint8_t* p, int32_t v) {
    PutU32(p, static_cast<uint32_t>(v));
}
inline void PutU64(uint8_t* p, uint64_t v) {
    PutU32(p, static_cast<uint32_t>(v));
    PutU32(p + 4, static_cast<uint32_t>(v >> 32));
}

/** Reads fields from a byte span; any read past the end sets the failed flag
 *  and yields zeros, so a parser checks ok() once at the end. */
class ByteReader {
public:
    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}
    ByteReader(const void* data, size_t size) : m_data(static_cast<const uint8_t*>(data), size) {}

    bool ok() const { return !m_failed; }
    size_t pos() const { return m_pos; }
    size_t remaining() const { return m_failed ? 0 : m_data.size() - m_pos; }
    void seek(size_t pos) {
        if (pos > m_data.size())
            m_failed = true;
        else
            m_pos = pos;
    }
    void skip(size_t n) { (void)take(n); }

    uint8_t u8() {
        const uint8_t* p = take(1);
        return p ? p[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* p = take(2);
        return p ? GetU16(p) : 0;
    }
    uint32_t u32() {
        const uint8_t* p = take(4);
        return p ? GetU32(p) : 0;
    }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    uint64_t u64() {
        const uint8_t* p = take(8);
        return p ? GetU64(p) : 0;
    }
    /** Copies n bytes out; zeros when past the end. */
    void bytes(void* out, size_t n) {
        const uint8_t* p = take(n);
        if (p)
            std::memcpy(out, p, n);
        else
            std::memset(out, 0, n);
    }
    /** A fixed text field of n bytes, read up to its first zero byte. */
    std::string text(size_t n) {
        const uint8_t* p = take(n);
        if (!p)
            return {};
        size_t len = 0;
        while (len < n && p[len] != 0)
            ++len;
        return std::string(reinterpret_cast<const char*>(p), len);
    }
    /** Pointer to the next n bytes, or null (and failed) when fewer remain. */
    const uint8_t* take(size_t n) {
        if (m_failed || n > m_data.size() - m_pos) {
            m_failed = true;
            return nullptr;
        }
        const uint8_t* p = m_data.data() + m_pos;
        m_pos += n;
        return p;
    }

private:
    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    bool m_failed = false;
};

/** Writes fields into a byte span; a write past the end sets the failed flag
 *  and writes nothing more. */
class ByteWriter {
public:
    explicit ByteWriter(std::span<uint8_t> out) : m_out(out) {}
    ByteWriter(void* out, size_t size) : m_out(static_cast<uint8_t*>(out), size) {}

    bool ok() const { return !m_failed; }
    size_t pos() const { return m_pos; }
    void seek(size_t pos) {
        if (pos > m_out.size())
            m_failed = true;
        else
            m_pos = pos;
    }

    void u8(uint8_t v) {
        if (uint8_t* p = room(1))
            p[0] = v;
    }
    void u16(uint16_t v) {
        if (uint8_t* p = room(2))
            PutU16(p, v);
    }
    void u32(uint32_t v) {
        if (uint8_t* p = room(4))
            PutU32(p, v);
    }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void u64(uint64_t v) {
        if (uint8_t* p = room(8))
            PutU64(p, v);
    }
    void bytes(const void* data, size_t n) {
        if (uint8_t* p = room(n))
            std::memcpy(p, data, n);
    }
    void zeros(size_t n) {
        if (uint8_t* p = room(n))
            std::memset(p, 0, n);
    }
    /** Pointer to the next n bytes (advanced past), or null (and failed). */
    uint8_t* room(size_t n) {
        if (m_failed || n > m_out.size() - m_pos) {
            m_failed = true;
            return nullptr;
        }
        uint8_t* p = m_out.data() + m_pos;
        m_pos += n;
        return p;
    }

private:
    std::span<uint8_t> m_out;
    size_t m_pos = 0;
    bool m_failed = false;
};

} // namespace platform::os
