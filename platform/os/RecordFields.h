#pragma once
/**
 * One field list per record. A record type describes its byte layout once,
 * field by field in order with their widths:
 *
 *     template <class IO> void Fields(IO& io) {
 *         io.u32(channelId);
 *         io.zeros(4);                                // sent as 0, not read
 *         io.text(folder, 256, platform::os::TextFit::Exact);
 *         io.count(points);                           // u32 entry count
 *         io.entries(points);                         // each entry's Fields
 *     }
 *
 * and the same list writes the record (EncodeFields), reads it (DecodeFields)
 * and measures it (FieldSizer), little-endian. Field kinds:
 * - u8, u16, u32, i32, u64: integers of that width;
 * - zeros(n): n bytes written as zero and skipped when read;
 * - unread(n): n trailing bytes written as zero that a reader need not find
 *   (the last field of a record or of a list entry only);
 * - text(s, n, fit): a fixed text field of n bytes, always terminated; Exact
 *   refuses a text that does not fit, Cut cuts it at a character boundary;
 * - count(v) and entries(v[, fields]): a u32 entry count and, after the
 *   fields between them, the entries (their own Fields, or the given
 *   function of (io, entry)). One list per record. A count is checked against
 *   the bytes that remain before any entry is read; the last entry may end
 *   after its last field that is not unread.
 *
 * All functions are pure; a writer, reader or sizer is used by one thread.
 */
#include "os/ByteIo.h"
#include "os/TextField.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform::os {

/** How a text that does not fit its field is written. */
enum class TextFit { Exact, Cut };

/** Measures a record's fields: the bytes written, and the bytes a reader
 *  must find (up to the last field that is not unread). List entries are not
 *  counted. */
class FieldSizer {
public:
    size_t size() const { return m_size; }
    size_t required() const { return m_required; }

    void u8(uint8_t) { Add(1); }
    void u16(uint16_t) { Add(2); }
    void u32(uint32_t) { Add(4); }
    void i32(int32_t) { Add(4); }
    void u64(uint64_t) { Add(8); }
    void zeros(size_t n) { Add(n); }
    void unread(size_t n) { m_size += n; }
    void text(const std::string&, size_t n, TextFit) { Add(n); }
    template <class T> void count(const std::vector<T>&) { Add(4); }
    template <class T> void entries(const std::vector<T>&) {}
    template <class T, class F> void entries(const std::vector<T>&, F) {}

private:
    void Add(size_t n) {
        m_size += n;
        m_required = m_size;
    }
    size_t m_size = 0;
    size_t m_required = 0;
};

/** Appends a record's fields to a byte vector. A text that must not be cut
 *  and does not fit, or a list longer than a u32 counts, fails the writer. */
class FieldWriter {
public:
    explicit FieldWriter(std::vector<uint8_t>& out) : m_out(out) {}
    bool ok() const { return m_ok; }

    void u8(uint8_t v) { m_out.push_back(v); }
    void u16(uint16_t v) { PutU16(Room(2), v); }
    void u32(uint32_t v) { PutU32(Room(4), v); }
    void i32(int32_t v) { PutI32(Room(4), v); }
    void u64(uint64_t v) { PutU64(Room(8), v); }
    void zeros(size_t n) { Room(n); }
    void unread(size_t n) { Room(n); }
    void text(const std::string& s, size_t n, TextFit fit) {
        char* field = reinterpret_cast<char*>(Room(n));
        if (fit == TextFit::Cut)
            SetFieldCut(field, n, s);
        else if (!SetFieldExact(field, n, s))
            m_ok = false;
    }
    template <class T> void count(const std::vector<T>& v) {
        if (v.size() > std::numeric_limits<uint32_t>::max())
            m_ok = false;
        u32(static_cast<uint32_t>(v.size()));
    }
    template <class T> void entries(std::vector<T>& v) {
        for (T& entry : v)
            entry.Fields(*this);
    }
    template <class T, class F> void entries(std::vector<T>& v, F fields) {
        for (T& entry : v)
            fields(*this, entry);
    }

private:
    /** n more zero bytes at the end; their start. */
    uint8_t* Room(size_t n) {
        const size_t at = m_out.size();
        m_out.resize(at + n, 0);
        return m_out.data() + at;
    }
    std::vector<uint8_t>& m_out;
    bool m_ok = true;
};

/** Reads a record's fields from bytes that came from outside. A field past
 *  the end, or a count that names more entries than remain, fails the reader. */
class FieldReader {
public:
    explicit FieldReader(std::span<const uint8_t> in) : m_in(in) {}
    bool ok() const { return !m_failed && m_in.ok(); }

    void u8(uint8_t& v) { v = m_in.u8(); }
    void u16(uint16_t& v) { v = m_in.u16(); }
    void u32(uint32_t& v) { v = m_in.u32(); }
    void i32(int32_t& v) { v = m_in.i32(); }
    void u64(uint64_t& v) { v = m_in.u64(); }
    void zeros(size_t n) { m_in.skip(n); }
    void unread(size_t n) { m_in.skip(n < m_in.remaining() ? n : m_in.remaining()); }
    void text(std::string& s, size_t n, TextFit) { s = m_in.text(n); }
    template <class T> void count(std::vector<T>&) { m_count = m_in.u32(); }
    template <class T> void entries(std::vector<T>& v) {
        entries(v, [](auto& io, T& entry) { entry.Fields(io); });
    }
    template <class T, class F> void entries(std::vector<T>& v, F fields) {
        FieldSizer entry;
        T sample{};
        fields(entry, sample);
        const size_t room = m_in.remaining();
        if (!ok() || entry.size() == 0 ||
            (m_count > 0 &&
             (room < entry.required() || m_count - 1 > (room - entry.required()) / entry.size()))) {
            m_failed = true;
            return;
        }
        v.resize(m_count);
        for (T& e : v)
            fields(*this, e);
    }

private:
    ByteReader m_in;
    uint32_t m_count = 0;
    bool m_failed = false;
};

/** Appends the record to *out; false (out unchanged) when the writer fails. */
template <class T> bool EncodeFields(const T& record, std::vector<uint8_t>* out) {
    const size_t at = out->size();
    FieldWriter writer(*out);
    // One list serves both directions; the writer only reads the fields.
    const_cast<T&>(record).Fields(writer);
    if (!writer.ok()) {
        out->resize(at);
        return false;
    }
    return true;
}

/** Reads the record from the start of in; false (out unchanged) when the
 *  reader fails. Bytes after the record are ignored. */
template <class T> bool DecodeFields(std::span<const uint8_t> in, T* out) {
    T record{};
    FieldReader reader(in);
    record.Fields(reader);
    if (!reader.ok())
        return false;
    *out = std::move(record);
    return true;
}

/** The bytes of a record's fields without its list entries. */
template <class T> size_t FieldSize() {
    T record{};
    FieldSizer sizer;
    record.Fields(sizer);
    return sizer.size();
}

} // namespace platform::os
