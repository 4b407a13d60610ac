/*
 * Validates the device form and supplies its opening values, working on plain strings and numbers.
 * CheckDeviceForm returns at the first failure, so later checks may rely on earlier ones, and the
 * tree is searched only once the texts themselves are acceptable. PortValue and the channel check
 * share CountValue, which parses digits strictly.
 */
#include "DeviceFormCheck.h"

#include "NameFilter.h"
#include "orvo/engine/CDeviceTreeManager.h"

namespace {

// Limits count bytes, not characters: a name of three-byte UTF-8 characters can hold 21 of them.
constexpr size_t kMaxNameBytes = 63;
constexpr size_t kMaxUserBytes = 32;
constexpr size_t kMaxPasswordBytes = 32;
constexpr int kChannelTable = 4096;

DeviceFormProblem Problem(int check, int textId, DeviceField focus) {
    DeviceFormProblem p;
    p.check = check;
    p.textId = textId;
    p.focus = focus;
    return p;
}

// Nine digits at most keep the value far from overflow. Signs and blanks are refused, while
// leading zeros pass: "0080" gives 80.
std::optional<int64_t> CountValue(std::string_view text) {
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    int64_t v = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

} // namespace

std::optional<uint16_t> PortValue(std::string_view text) {
    const std::optional<int64_t> v = CountValue(text);
    if (!v || *v > 65535)
        return std::nullopt;
    return static_cast<uint16_t>(*v);
}

// The loop skips entry 0 because it is also the fallback: "8" gives 2, while "2" or "08" gives 0.
int ChannelBoxIndex(std::string_view countText) {
    for (int i = 1; i < 5; ++i)
        if (countText == kChannelCountTexts[i])
            return i;
    return 0;
}

std::optional<DeviceFormProblem> CheckDeviceForm(const DeviceForm& f,
                                                 const CDeviceTreeManager& tree) {
    using F = DeviceField;
    const bool add = f.mode == DEVICE_DLG_ADD;
    if (f.address.empty() || f.address == "0.0.0.0")
        return Problem(1, 801, F::Address);
    if (f.name.empty())
        return Problem(2, 802, F::Name);
    if (f.name.size() > kMaxNameBytes) {
        DeviceFormProblem p = Problem(3, 803, F::Name);
        p.limit = static_cast<int>(kMaxNameBytes);
        return p;
    }
    if (f.port.empty())
        return Problem(4, 804, F::Port);
    const std::optional<uint16_t> port = PortValue(f.port);
    if (!port)
        return Problem(5, 182, F::Port);
    if (f.user.empty())
        return Problem(6, 721, F::User);
    if (f.user.size() > kMaxUserBytes) {
        DeviceFormProblem p = Problem(7, 805, F::User);
        p.limit = static_cast<int>(kMaxUserBytes);
        return p;
    }
    if (f.password.size() > kMaxPasswordBytes) {
        DeviceFormProblem p = Problem(8, 807, F::Password);
        p.limit = static_cast<int>(kMaxPasswordBytes);
        p.noticeBox = true;
        return p;
    }
    if (!IsAllowedText(f.user)) {
        DeviceFormProblem p = Problem(9, 977, F::None);
        p.noticeBox = true;
        return p;
    }
    if (!IsAllowedText(f.password)) {
        DeviceFormProblem p = Problem(10, 978, F::None);
        p.noticeBox = true;
        return p;
    }
    if (f.channelCount.empty())
        return Problem(11, 808, F::ChannelCount);
    if (add) {
        const int64_t count = CountValue(f.channelCount).value_or(0);
        // Compares with the room left: with 4090 channels in the tree, 6 more pass and 8 are
        // refused.
        if (count > int64_t{kChannelTable} - f.existingChannels) {
            DeviceFormProblem p = Problem(12, 809, F::ChannelCount);
            p.captionId = 717;
            return p;
        }
    }
    // An unchanged name is skipped in modify mode, because the tree already holds this device and
    // it would match itself.
    if ((add || f.name != f.openName) && tree.DeviceNameExists(f.areaId, f.name.c_str()))
        return Problem(13, 810, F::Name);
    // Ports are compared as numbers, so "05000" against "5000" is no move. Dereferencing port
    // below relies on check 5 having passed.
    const bool moved = f.address != f.openAddress || PortValue(f.openPort) != port;
    if ((add || moved) && tree.DeviceAddressExists(f.address.c_str(), *port))
        return Problem(14, 811, F::Address);
    if (f.kind < 0)
        return Problem(15, 970, F::Kind);
    return std::nullopt;
}

DeviceFormOpening OpeningForm(const DeviceForm& f) {
    DeviceFormOpening o;
    if (f.mode == DEVICE_DLG_ADD) {
        o.name = o.address = "192.168.1.10";
        o.port = "5000";
        o.user = "admin";
        o.channelIndex = 0;
        o.kind = static_cast<int>(DEVICE_KIND_IPC);
        return o;
    }
    o.name = f.name;
    o.address = f.address;
    o.port = f.port;
    o.user = f.user;
    o.password = f.password;
    o.channelIndex = ChannelBoxIndex(f.channelCount);
    o.kind = f.kind;
    // An existing device keeps its channel count and kind, so both boxes are locked and the search
    // is hidden.
    o.channelBoxEnabled = o.kindBoxEnabled = o.searchShown = false;
    return o;
}
