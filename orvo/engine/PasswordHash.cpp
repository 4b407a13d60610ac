/*
 * Turns operator passwords into salted PBKDF2-HMAC-SHA256 text and checks typed passwords against
 * it, using its own SHA-256 and HMAC. MakeStoredPassword draws a salt, reads the shared iteration
 * count and joins tag, count, salt and hash into one string; CheckStoredPassword parses that
 * string and derives again with the salt and count found in it. A changed iteration setting
 * therefore affects new hashes only, and existing ones keep verifying. That setting is the one
 * changeable value shared between calls, so it is atomic.
 */
#include "PasswordHash.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <string.h>
#include <sys/random.h>

namespace orvo::engine {
namespace {

// sizeof kTag counts the terminating zero as well, so the parser skips sizeof kTag - 1 characters.
constexpr char kTag[] = "$pbkdf2-sha256$";
constexpr size_t kSaltSize = 16;
constexpr size_t kHashSize = 32;
// A stored count above this is not one of ours; refusing it keeps a damaged
// or hostile database from stalling the log-in.
constexpr uint32_t kMaxIterations = 10000000;

std::atomic<uint32_t> g_iterations{kDefaultPasswordIterations};

// Streaming SHA-256: Update gathers bytes into 64-byte blocks, Final pads and writes the digest.
// Copying an object copies the running state, which lets HmacSha256 resume after an already hashed
// pad. Final leaves the padding in the state, so Reset must come before any reuse.
class Sha256State {
public:
    Sha256State() { Reset(); }
    void Reset() {
        static const uint32_t init[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                         0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
        std::memcpy(m_h, init, sizeof m_h);
        m_length = 0;
        m_used = 0;
    }
    void Update(const uint8_t* data, size_t size) {
        m_length += size;
        while (size > 0) {
            // Takes only what still fits: with 60 bytes held and 10 arriving, 4 complete the block
            // and 6 start the next one.
            const size_t take = std::min(size, sizeof m_block - m_used);
            std::memcpy(m_block + m_used, data, take);
            m_used += take;
            data += take;
            size -= take;
            // A full block is compressed at once, so m_used is below 64 between calls and Final
            // has room for its first padding byte.
            if (m_used == sizeof m_block) {
                Compress(m_block);
                m_used = 0;
            }
        }
    }
    void Final(uint8_t out[32]) {
        // The bit length is taken before padding, because Update adds the padding bytes to
        // m_length too.
        const uint64_t bits = m_length * 8;
        const uint8_t pad = 0x80;
        Update(&pad, 1);
        const uint8_t zero = 0;
        // Stopping at offset 56 leaves exactly 8 bytes for the length. After 55 message bytes the
        // 0x80 already reaches 56 and no zero follows; after 56 the zeros finish this block and
        // run on to offset 56 of a second one.
        while (m_used != 56)
            Update(&zero, 1);
        uint8_t len[8];
        for (int i = 0; i < 8; ++i)
            len[i] = static_cast<uint8_t>(bits >> (56 - 8 * i));
        // These 8 bytes fill the block, so this call runs the last Compress before the digest is
        // read from m_h.
        Update(len, 8);
        for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
                out[4 * i + j] = static_cast<uint8_t>(m_h[i] >> (24 - 8 * j));
    }

private:
    // n must lie between 1 and 31: a shift by 32 bits is undefined.
    static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }
    void Compress(const uint8_t* p) {
        static const uint32_t k[64] = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4,
            0xab1c5ed5, 0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe,
            0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f,
            0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7,
            0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc,
            0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b,
            0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116,
            0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
            0xc67178f2};
        uint32_t w[64];
        // Words are assembled high byte first, whatever the machine's byte order: 61 62 63 80
        // becomes 0x61626380.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t(p[4 * i]) << 24 | uint32_t(p[4 * i + 1]) << 16 |
                   uint32_t(p[4 * i + 2]) << 8 | uint32_t(p[4 * i + 3]);
        // Each further word is built from words up to 16 places back, so the schedule has to be
        // filled in ascending order.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        uint32_t a = m_h[0], b = m_h[1], c = m_h[2], d = m_h[3], e = m_h[4], f = m_h[5], g = m_h[6],
                 h = m_h[7];
        for (int i = 0; i < 64; ++i) {
            const uint32_t t1 =
                h + (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((e & f) ^ (~e & g)) + k[i] + w[i];
            const uint32_t t2 =
                (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + ((a & b) ^ (a & c) ^ (b & c));
            // The order of these assignments matters: every register takes its neighbour's value
            // before that neighbour is overwritten, and a, which b still needs, comes last.
            h = g, g = f, f = e, e = d + t1, d = c, c = b, b = a, a = t1 + t2;
        }
        // Adding to the previous state instead of replacing it chains this block to the ones
        // before it.
        m_h[0] += a, m_h[1] += b, m_h[2] += c, m_h[3] += d;
        m_h[4] += e, m_h[5] += f, m_h[6] += g, m_h[7] += h;
    }

    uint32_t m_h[8];
    uint8_t m_block[64];
    size_t m_used = 0;
    uint64_t m_length = 0;
};

// HMAC-SHA256 with the key's inner and outer pads hashed once and reused.
class HmacSha256 {
public:
    explicit HmacSha256(std::string_view key) {
        uint8_t k[64] = {};
        // A key longer than one block is replaced by its 32-byte digest; a shorter one is used as
        // it is. The zeroed array pads both to 64 bytes.
        if (key.size() > 64) {
            Sha256State s;
            s.Update(reinterpret_cast<const uint8_t*>(key.data()), key.size());
            s.Final(k);
        } else {
            std::memcpy(k, key.data(), key.size());
        }
        uint8_t ipad[64], opad[64];
        for (int i = 0; i < 64; ++i)
            ipad[i] = k[i] ^ 0x36, opad[i] = k[i] ^ 0x5c;
        // Each pad is exactly one block, so it is compressed here, once per key. A MAC over 32
        // bytes then costs two compressions instead of four, which counts in the PBKDF2 loop.
        m_inner.Update(ipad, 64);
        m_outer.Update(opad, 64);
        // The password must not stay behind on the stack.
        ::explicit_bzero(k, sizeof k);
        ::explicit_bzero(ipad, sizeof ipad);
        ::explicit_bzero(opad, sizeof opad);
    }
    // Works on copies, so the stored pad states stay ready for the next call. The data is consumed
    // before out is written, so both may be the same buffer, as Pbkdf2HmacSha256 relies on.
    void Mac(const uint8_t* data, size_t size, uint8_t out[32]) const {
        Sha256State inner = m_inner;
        inner.Update(data, size);
        uint8_t digest[32];
        inner.Final(digest);
        Sha256State outer = m_outer;
        outer.Update(digest, 32);
        outer.Final(out);
    }

private:
    Sha256State m_inner;
    Sha256State m_outer;
};

std::string Hex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (uint8_t b : bytes)
        out.push_back(digits[b >> 4]), out.push_back(digits[b & 15]);
    return out;
}

// Accepts both letter cases, though Hex writes lower case. On a bad digit *out keeps the bytes
// decoded so far, so callers must drop it when the result is false.
bool FromHex(std::string_view text, std::vector<uint8_t>* out) {
    if (text.size() % 2)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    out->clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out->push_back(static_cast<uint8_t>(hi << 4 | lo));
    }
    return true;
}

std::vector<uint8_t> RandomSalt() {
    std::vector<uint8_t> salt(kSaltSize);
    size_t done = 0;
    while (done < salt.size()) {
        // A call may deliver fewer bytes than asked for, so each round requests only the
        // remainder.
        const ssize_t n = ::getrandom(salt.data() + done, salt.size() - done, 0);
        if (n <= 0)
            continue; // EINTR; getrandom does not fail otherwise for 16 bytes
        done += static_cast<size_t>(n);
    }
    return salt;
}

struct StoredForm {
    uint32_t iterations = 0;
    std::vector<uint8_t> salt;
    std::vector<uint8_t> hash;
};

// The stored form, parsed whole: tag, count, "$", 32 hex digits, "$", 64 hex
// digits and nothing else. A value that does not parse is not a hash.
bool ParseStoredForm(std::string_view stored, StoredForm* out) {
    if (!stored.starts_with(kTag))
        return false;
    const std::string_view rest = stored.substr(sizeof kTag - 1);
    const size_t d1 = rest.find('$');
    if (d1 == std::string_view::npos)
        return false;
    constexpr size_t kSaltDigits = 2 * kSaltSize, kHashDigits = 2 * kHashSize;
    const std::string_view countText = rest.substr(0, d1);
    // At most eight digits keep the count below 2^32, so the sum below cannot overflow. The exact
    // length is tested before the second "$" is indexed, and it also rules out trailing text: for
    // count 100000, d1 is 6 and rest must have 104 characters.
    if (countText.empty() || countText.size() > 8 ||
        rest.size() != d1 + 1 + kSaltDigits + 1 + kHashDigits || rest[d1 + 1 + kSaltDigits] != '$')
        return false;
    const std::string_view saltText = rest.substr(d1 + 1, kSaltDigits);
    const std::string_view hashText = rest.substr(d1 + 2 + kSaltDigits);
    uint32_t iterations = 0;
    for (char c : countText) {
        if (c < '0' || c > '9')
            return false;
        iterations = iterations * 10 + static_cast<uint32_t>(c - '0');
    }
    // Filled locally and moved out at the end, so a failed parse leaves *out untouched.
    StoredForm form;
    form.iterations = iterations;
    if (iterations < 1 || iterations > kMaxIterations || !FromHex(saltText, &form.salt) ||
        !FromHex(hashText, &form.hash))
        return false;
    if (out)
        *out = std::move(form);
    return true;
}

} // namespace

std::vector<uint8_t> Sha256(const uint8_t* data, size_t size) {
    Sha256State s;
    s.Update(data, size);
    std::vector<uint8_t> out(32);
    s.Final(out.data());
    return out;
}

// Each 32-byte output block is the XOR of a chain of MACs, the first over salt and block number,
// each later one over the MAC before it. The first MAC is made in any case, so 0 iterations give
// the same result as 1.
std::vector<uint8_t> Pbkdf2HmacSha256(std::string_view password, const std::vector<uint8_t>& salt,
                                      uint32_t iterations, size_t outLength) {
    const HmacSha256 hmac(password);
    std::vector<uint8_t> out;
    for (uint32_t block = 1; out.size() < outLength; ++block) {
        std::vector<uint8_t> first = salt;
        // The block number follows the salt high byte first: block 1 appends 00 00 00 01.
        for (int i = 3; i >= 0; --i)
            first.push_back(static_cast<uint8_t>(block >> (8 * i)));
        uint8_t u[32], t[32];
        hmac.Mac(first.data(), first.size(), u);
        std::memcpy(t, u, 32);
        for (uint32_t n = 1; n < iterations; ++n) {
            hmac.Mac(u, 32, u);
            for (int i = 0; i < 32; ++i)
                t[i] ^= u[i];
        }
        // The last block is cut to what is still missing: an outLength of 40 takes 32 bytes, then
        // 8.
        out.insert(out.end(), t, t + std::min<size_t>(32, outLength - out.size()));
    }
    return out;
}

void SetPasswordHashIterations(uint32_t iterations) {
    // Zero is raised to 1, because ParseStoredForm refuses a count of 0.
    g_iterations = iterations < 1 ? 1 : iterations;
}

uint32_t PasswordHashIterations() {
    return g_iterations;
}

std::string MakeStoredPassword(std::string_view password) {
    // Read once, so the count written into the text is the one used for the hash even if another
    // thread changes the setting meanwhile.
    const uint32_t iterations = g_iterations;
    const std::vector<uint8_t> salt = RandomSalt();
    return std::string(kTag) + std::to_string(iterations) + "$" + Hex(salt) + "$" +
           Hex(Pbkdf2HmacSha256(password, salt, iterations, kHashSize));
}

bool IsPasswordHash(std::string_view stored) {
    return ParseStoredForm(stored, nullptr);
}

bool PlainEquals(std::string_view a, std::string_view b) {
    // Same time for every position of a difference.
    uint8_t diff = a.size() == b.size() ? 0 : 1;
    // Covers the shorter length without leaving early. For unequal lengths diff already starts at
    // 1, and OR never clears a bit.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        diff |= static_cast<uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

void WipeSecret(std::string* secret) {
    // Resizing to the existing capacity does not reallocate, so the wipe reaches the very buffer
    // that held the secret.
    secret->resize(secret->capacity()); // the bytes past the end may hold an older value
    ::explicit_bzero(secret->data(), secret->size());
    secret->clear();
}

bool CheckStoredPassword(std::string_view stored, std::string_view typed) {
    StoredForm form;
    if (!ParseStoredForm(stored, &form))
        return PlainEquals(stored, typed);
    const std::vector<uint8_t> actual =
        Pbkdf2HmacSha256(typed, form.salt, form.iterations, kHashSize);
    // A parsed form has exactly 64 hash digits, so form.hash holds the 32 bytes read here.
    uint8_t diff = 0;
    for (size_t i = 0; i < kHashSize; ++i)
        diff |= actual[i] ^ form.hash[i];
    return diff == 0;
}

} // namespace orvo::engine
