#pragma once
/**
 * A small archive of little-endian fields, the record form of the files the
 * login dialog keeps (LogFile/Login.dat): u32 numbers and counted texts.
 *
 * Counted text: the length L, then L bytes of UTF-8 without a terminator.
 * The writer uses the shortest length form: one byte when L < 255; else 0xFF
 * and L as u16 when L < 0xFFFE; else 0xFF, the u16 0xFFFF and L as u32.
 * The reader also takes the wide form that older files may hold: 0xFF, the
 * u16 0xFFFE, then a length in the same three forms counting UTF-16 units,
 * then 2L bytes of UTF-16LE, which it converts to UTF-8 (a lone surrogate
 * becomes U+FFFD). A length past the end of the data fails the archive.
 *
 * A loading archive never reads past its data: any failed read sets the
 * failed flag and yields 0 or the empty text, so a reader checks ok() once
 * at the end. One thread at a time.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::devices {

class ByteArchive {
public:
    /** A storing archive; the bytes collect in Bytes(). */
    ByteArchive() = default;
    /** A loading archive over data, which must outlive it. */
    explicit ByteArchive(std::span<const uint8_t> data);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    /** False after a read past the end, a bad length or a write of a text
     *  too long for any length form. */
    bool ok() const { return !m_failed; }

    void WriteU32(uint32_t value);
    void WriteText(std::string_view utf8);
    uint32_t ReadU32();
    std::string ReadText();

    /** What a storing archive has written. */
    const std::vector<uint8_t>& Bytes() const { return m_out; }
    /** Bytes a loading archive has consumed. */
    size_t Position() const { return m_pos; }

private:
    const uint8_t* Take(size_t n);
    uint64_t ReadLength(); // UINT64_MAX after a failure

    bool m_storing = true;
    bool m_failed = false;
    std::vector<uint8_t> m_out;
    std::span<const uint8_t> m_in;
    size_t m_pos = 0;
};

} // namespace orvo::devices
