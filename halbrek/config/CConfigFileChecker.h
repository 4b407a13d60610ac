#pragma once
/**
 * Checks a DVR configuration image before it is sent to a device: its size,
 * its header's length and file type, its check word, and that it comes from
 * the device's firmware version and product. The image is the device's own;
 * only these header fields are read (u32 little-endian):
 *   0 firmware major, 4 firmware minor, 8 product text (36-byte field),
 *   192 file type (2), 204 total length, 212 check word (the complement of
 *   the 32-bit sum of all words, itself counted as 0).
 * Keeps no state; any thread.
 */
#include <cstddef>
#include <cstdint>
#include <span>

/** The checker's verdicts (internal: the exports report only success). */
enum ConfigFileResult : int32_t {
    CONFIG_FILE_ACCEPTED = 1100,
    CONFIG_FILE_BAD = 1101,             ///< size, length, check word or device version unreadable
    CONFIG_FILE_VERSION_DIFFERS = 1104, ///< firmware version is not the device's
    CONFIG_FILE_PRODUCT_DIFFERS = 1105, ///< product text is not the device's
    CONFIG_FILE_NOT_CONFIG = 1107,      ///< file type is not a configuration file
};

class CConfigFileChecker {
public:
    static constexpr size_t kMajorOffset = 0;
    static constexpr size_t kMinorOffset = 4;
    static constexpr size_t kProductOffset = 8;
    static constexpr size_t kTextSize = 36;
    static constexpr size_t kFileTypeOffset = 192;
    static constexpr size_t kLengthOffset = 204;
    static constexpr size_t kCheckWordOffset = 212;
    static constexpr uint32_t kConfigFileType = 2;
    /** Images shorter than their header fields, or longer than the 512 KiB
     *  a device exchanges, are bad files. */
    static constexpr size_t kMinSize = kCheckWordOffset + 4;
    static constexpr size_t kMaxSize = 524288;

    /** What an image is compared with: the device's firmware version and product. */
    struct Header {
        int32_t major = 0;
        int32_t minor = 0;
        char product[kTextSize] = {};
    };

    /**
     * Checks the image against the device's version text ("major.minor", two
     * decimals, read within its 36-byte field) and product text (36-byte
     * field). Null or short images are bad files.
     */
    ConfigFileResult Check(std::span<const uint8_t> image, const char* versionText,
                           const char* productText) const;
    /** The complement of the sum of the image's 32-bit words, the check word
     *  at 212 counted as 0; a tail of fewer than 4 bytes is not counted. */
    static uint32_t CheckSum(std::span<const uint8_t> image);
    /** Reads the version as two decimals separated by a point and takes the
     *  36-byte product field; false when the version does not read. */
    static bool MakeHeader(const char* versionText, const char* productText, Header& header);
};

/** The one checker of the process. */
const CConfigFileChecker& GetConfigFileChecker();
