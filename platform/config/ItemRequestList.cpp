/*
 * Writes and reads the fixed-size lists of item ids that go with get requests. The writers check
 * the whole length before touching the output, so a refusal leaves it unchanged.
 */
#include "ItemRequestList.h"

#include <climits>
#include <cstring>

#include "os/ByteIo.h"

int WriteItemRequestList(std::span<const DvrItemId> ids, std::span<uint8_t> out) {
    const uint64_t length = static_cast<uint64_t>(ids.size()) * item_request::kEntrySizeV3;
    // The INT_MAX test keeps the length representable in the int result. Three ids need 24 bytes;
    // an empty list gives 0, which is not a failure.
    if (length > out.size() || length > INT_MAX)
        return -1;
    for (size_t i = 0; i < ids.size(); ++i) {
        uint8_t* p = out.data() + i * item_request::kEntrySizeV3;
        std::memset(p, 0, item_request::kEntrySizeV3);
        platform::os::PutU16(p, ids[i]);
    }
    return static_cast<int>(length);
}

int WriteDecoderItemRequestList(std::span<const uint32_t> ids, std::span<uint8_t> out) {
    const uint64_t length = static_cast<uint64_t>(ids.size()) * item_request::kEntrySizeDecoder;
    if (length > out.size() || length > INT_MAX)
        return -1;
    for (size_t i = 0; i < ids.size(); ++i)
        platform::os::PutU32(out.data() + i * item_request::kEntrySizeDecoder, ids[i]);
    return static_cast<int>(length);
}

bool ReadItemRequestList(std::span<const uint8_t> bytes, std::vector<DvrItemId>& ids) {
    // Cleared before the length check, so a refused list leaves ids empty rather than stale. The
    // six bytes after each id are not examined.
    ids.clear();
    if (bytes.size() % item_request::kEntrySizeV3 != 0)
        return false;
    for (size_t i = 0; i < bytes.size(); i += item_request::kEntrySizeV3)
        ids.push_back(platform::os::GetU16(bytes.data() + i));
    return true;
}
