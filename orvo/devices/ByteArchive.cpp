/*
 * Reads and writes numbers and length-prefixed texts over a byte buffer. Writes append to m_out;
 * reads advance m_pos, nearly always through Take, which checks the bytes left. Fields carry no
 * tags, so they must be read in the order they were written. After the first failure Take refuses
 * every further read.
 */
#include "ByteArchive.h"

#include "os/ByteIo.h"

namespace orvo::devices {
namespace {

constexpr uint16_t kWideMarker = 0xFFFE;

void AppendUtf8(std::string* out, uint32_t cp) {
    if (cp < 0x80) {
        out->push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// UTF-16LE units to UTF-8; a surrogate without its partner becomes U+FFFD.
std::string Utf16LeToUtf8(const uint8_t* p, size_t units) {
    std::string out;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        const uint32_t u = platform::os::GetU16(p + 2 * i);
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            const uint32_t low = platform::os::GetU16(p + 2 * (i + 1));
            if (low >= 0xDC00 && low < 0xE000) {
                // Each half of the pair carries 10 bits above 0x10000: D83D DE00 gives 0x10000 +
                // 0xF400 + 0x200 = 0x1F600.
                AppendUtf8(&out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(&out, u >= 0xD800 && u < 0xE000 ? 0xFFFD : u);
    }
    return out;
}

} // namespace

ByteArchive::ByteArchive(std::span<const uint8_t> data) : m_storing(false), m_in(data) {}

void ByteArchive::WriteU32(uint32_t value) {
    uint8_t b[4];
    platform::os::PutU32(b, value);
    m_out.insert(m_out.end(), b, b + 4);
}

void ByteArchive::WriteText(std::string_view utf8) {
    const size_t n = utf8.size();
    // 0xFFFFFFFF itself is refused as well, because ReadLength treats that value as a failure.
    if (n >= 0xFFFFFFFFu) {
        m_failed = true;
        return;
    }
    if (n < 0xFF) {
        m_out.push_back(static_cast<uint8_t>(n));
    } else {
        m_out.push_back(0xFF);
        uint8_t b[4];
        // A length of 0xFFFE may not be written as a u16, since ReadText would take it for the
        // wide marker; it goes out in the u32 form, as 0xFFFF does. A text of 300 bytes starts
        // with FF 2C 01.
        if (n < kWideMarker) {
            platform::os::PutU16(b, static_cast<uint16_t>(n));
            m_out.insert(m_out.end(), b, b + 2);
        } else {
            platform::os::PutU16(b, 0xFFFF);
            m_out.insert(m_out.end(), b, b + 2);
            platform::os::PutU32(b, static_cast<uint32_t>(n));
            m_out.insert(m_out.end(), b, b + 4);
        }
    }
    m_out.insert(m_out.end(), utf8.begin(), utf8.end());
}

const uint8_t* ByteArchive::Take(size_t n) {
    // m_pos never passes the end of m_in, so the subtraction cannot wrap, whereas a test of m_pos
    // + n could overflow.
    if (m_failed || m_storing || n > m_in.size() - m_pos) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* p = m_in.data() + m_pos;
    m_pos += n;
    return p;
}

uint32_t ByteArchive::ReadU32() {
    const uint8_t* p = Take(4);
    // A 0 may be a stored value or a failed read; only ok() tells them apart.
    return p ? platform::os::GetU32(p) : 0;
}

uint64_t ByteArchive::ReadLength() {
    const uint8_t* b = Take(1);
    if (!b)
        return UINT64_MAX;
    if (*b < 0xFF)
        return *b;
    const uint8_t* w = Take(2);
    if (!w)
        return UINT64_MAX;
    const uint16_t word = platform::os::GetU16(w);
    if (word < 0xFFFF)
        return word;
    const uint8_t* d = Take(4);
    if (!d)
        return UINT64_MAX;
    const uint32_t dword = platform::os::GetU32(d);
    if (dword == 0xFFFFFFFFu) { // a 64-bit length: never one of ours
        m_failed = true;
        return UINT64_MAX;
    }
    return dword;
}

std::string ByteArchive::ReadText() {
    // The wide marker: 0xFF, then the u16 0xFFFE, then the length anew.
    bool wide = false;
    // Looks ahead without consuming anything: when there is no marker, m_pos must still stand on
    // the first length byte for ReadLength.
    if (!m_failed && !m_storing && m_in.size() - m_pos >= 3 && m_in[m_pos] == 0xFF &&
        platform::os::GetU16(m_in.data() + m_pos + 1) == kWideMarker) {
        wide = true;
        m_pos += 3;
    }
    const uint64_t length = ReadLength();
    if (m_failed)
        return {};
    // Bounded by what is left: no allocation larger than the data itself.
    const uint64_t bytes = wide ? 2 * length : length;
    // length is at most 0xFFFFFFFE here, so doubling it in 64 bits cannot overflow.
    if (bytes > m_in.size() - m_pos) {
        m_failed = true;
        return {};
    }
    const uint8_t* p = Take(static_cast<size_t>(bytes));
    if (!p)
        return {};
    if (wide)
        return Utf16LeToUtf8(p, static_cast<size_t>(length));
    return std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(bytes));
}

} // namespace orvo::devices
