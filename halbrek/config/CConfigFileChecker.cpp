/*
 * Decides whether a configuration image belongs to a given device. Check first proves that the
 * image is whole (size, stated length, check word), then looks at the file type, and last compares
 * version and product with a header that MakeHeader builds from the device's own texts. The first
 * failing test gives the verdict, so a damaged image is reported as bad even if its version
 * differs too.
 */
#include "CConfigFileChecker.h"

#include <cstring>

#include "os/ByteIo.h"
#include "os/TextField.h"

using platform::os::GetU32;

namespace {

// One signed decimal at text[pos], sscanf-like: blanks, an optional sign,
// at least one digit. The value saturates past 32 bits.
bool ReadDecimal(std::string_view text, size_t& pos, int32_t& value) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    const size_t start = pos;
    int64_t v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        v = v * 10 + (text[pos++] - '0');
        // Clamping at each digit keeps the 64-bit value from overflowing however many digits
        // follow: 99999999999 reads as 2147483647. The negated limit fits 32 bits as well.
        if (v > INT32_MAX)
            v = INT32_MAX;
    }
    if (pos == start)
        return false;
    value = static_cast<int32_t>(negative ? -v : v);
    return true;
}

} // namespace

uint32_t CConfigFileChecker::CheckSum(std::span<const uint8_t> image) {
    uint32_t sum = 0;
    for (size_t off = 0; off + 4 <= image.size(); off += 4)
        if (off != kCheckWordOffset)
            sum += GetU32(image.data() + off);
    return ~sum;
}

bool CConfigFileChecker::MakeHeader(const char* versionText, const char* productText,
                                    Header& header) {
    header = Header{};
    if (!versionText)
        return false;
    const std::string_view version = platform::os::FieldText(versionText, kTextSize);
    size_t pos = 0;
    // "3.12" gives major 3 and minor 12. Text after the minor number is ignored, so "3.1 x" reads
    // as 3 and 1.
    if (!ReadDecimal(version, pos, header.major) || pos >= version.size() || version[pos] != '.')
        return false;
    ++pos;
    if (!ReadDecimal(version, pos, header.minor))
        return false;
    if (productText)
        std::memcpy(header.product, productText, kTextSize);
    return true;
}

ConfigFileResult CConfigFileChecker::Check(std::span<const uint8_t> image, const char* versionText,
                                           const char* productText) const {
    // The minimum of 216 bytes makes every fixed offset read below lie inside the image.
    if (!image.data() || image.size() < kMinSize || image.size() > kMaxSize)
        return CONFIG_FILE_BAD;
    const uint32_t length = GetU32(image.data() + kLengthOffset);
    // A length that is a multiple of 4 and equals the size leaves no tail that CheckSum would
    // skip.
    if (length % 4 != 0 || length != image.size())
        return CONFIG_FILE_BAD;
    if (CheckSum(image) != GetU32(image.data() + kCheckWordOffset))
        return CONFIG_FILE_BAD;
    if (GetU32(image.data() + kFileTypeOffset) != kConfigFileType)
        return CONFIG_FILE_NOT_CONFIG;
    Header device;
    if (!MakeHeader(versionText, productText, device))
        return CONFIG_FILE_BAD;
    if (GetU32(image.data() + kMajorOffset) != static_cast<uint32_t>(device.major) ||
        GetU32(image.data() + kMinorOffset) != static_cast<uint32_t>(device.minor))
        return CONFIG_FILE_VERSION_DIFFERS;
    // Both texts are read within their 36-byte fields.
    const auto fileProduct = platform::os::FieldText(
        reinterpret_cast<const char*>(image.data() + kProductOffset), kTextSize);
    const auto deviceProduct = platform::os::FieldText(device.product, kTextSize);
    if (fileProduct != deviceProduct)
        return CONFIG_FILE_PRODUCT_DIFFERS;
    return CONFIG_FILE_ACCEPTED;
}

const CConfigFileChecker& GetConfigFileChecker() {
    static const CConfigFileChecker checker;
    return checker;
}
