/*
 * Moves the DDNS page's values between the device's blocks and the form state. Load reads the
 * provider list and the settings, matches the stored provider id to a list position and derives
 * the host-domain flag; LoadDefaults overlays texts, flags and period from a factory block. Build
 * patches the fields into a copy of a start block, so bytes it doesn't cover survive. Provider
 * positions are 1-based, with 0 for none.
 */
#include "DdnsPageState.h"

#include "os/TextField.h"

#include <strings.h>

#include <cstring>

namespace {
// memcpy works at offsets that need not be aligned; the value is taken in the host's byte order.
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
uint16_t Get16(const uint8_t* p) {
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
void Put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}

std::string Text(const uint8_t* p, size_t size) {
    return std::string(platform::os::FieldText(reinterpret_cast<const char*>(p), size));
}
// The text and its terminator; the bytes after it stay as the start block had them.
void PutText(uint8_t* p, size_t size, const std::string& text) {
    // The scratch buffer holds kHostSize bytes, so size must not exceed that.
    char field[DvrDdns::kHostSize];
    const size_t n = platform::os::SetFieldCut(field, size, text);
    std::memcpy(p, field, n);
    p[n] = 0;
}

void LoadTexts(DdnsPageState& s, const std::vector<uint8_t>& b) {
    s.user = Text(b.data() + DvrDdns::kUserOffset, DvrDdns::kTextSize).substr(0, s.kMaxUser);
    s.password =
        Text(b.data() + DvrDdns::kPasswordOffset, DvrDdns::kTextSize).substr(0, s.kMaxPassword);
    s.host = Text(b.data() + DvrDdns::kHostOffset, DvrDdns::kHostSize).substr(0, s.kMaxHost);
    s.enabled = Get16(b.data() + DvrDdns::kEnableOffset) != 0;
    s.hostDomainFlag = Get32(b.data() + DvrDdns::kHostDomainFlagOffset);
}
} // namespace

int DdnsPageState::PeriodIndexOf(uint32_t minutes) {
    // Whole hours decide: 200 minutes gives 3 and so index 2, while 120 gives 2, which has no
    // entry, and returns -1.
    switch (minutes / 60) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 3:
        return 2;
    case 6:
        return 3;
    case 12:
        return 4;
    case 24:
        return 5;
    default:
        return -1;
    }
}

DdnsPageState DdnsPageState::Load(const PageBlocks& blocks, int previousPeriodIndex) {
    DdnsPageState s;
    s.periodIndex = previousPeriodIndex;
    if (blocks.size() > 1) {
        const std::vector<uint8_t>& list = blocks[1];
        // Takes whole records only; a partial one at the end is ignored. This runs before the size
        // check on block 0, so the providers load even when that block is short.
        for (size_t at = 0; at + DvrDdnsProvider::kSize <= list.size();
             at += DvrDdnsProvider::kSize)
            s.providers.push_back({list[at + DvrDdnsProvider::kIdOffset],
                                   Text(list.data() + at + DvrDdnsProvider::kHostOffset,
                                        DvrDdnsProvider::kHostSize)});
    }
    if (blocks.empty() || blocks[0].size() < DvrDdns::kSize)
        return s;
    const std::vector<uint8_t>& b = blocks[0];
    LoadTexts(s, b);
    s.storedProvider = Get32(b.data() + DvrDdns::kProviderOffset);
    s.storedPeriod = Get16(b.data() + DvrDdns::kPeriodOffset);
    s.providerIndex = 0;
    // There is no early exit: if two records share the id, the later one is chosen. An id the list
    // lacks leaves 0.
    for (size_t i = 0; i < s.providers.size(); ++i)
        if (s.providers[i].id == s.storedProvider)
            s.providerIndex = static_cast<int>(i) + 1;
    const int period = PeriodIndexOf(s.storedPeriod);
    if (period >= 0)
        s.periodIndex = period;
    // Needs the providers and providerIndex set above, and replaces the flag that LoadTexts read
    // from the block.
    ApplyProviderChoice(s);
    return s;
}

void DdnsPageState::LoadDefaults(DdnsPageState& s, const std::vector<uint8_t>& factory) {
    if (factory.size() < DvrDdns::kSize)
        return;
    // The provider list, the choice and the stored id are left as they were.
    LoadTexts(s, factory);
    s.storedPeriod = Get16(factory.data() + DvrDdns::kPeriodOffset);
    const int period = PeriodIndexOf(s.storedPeriod);
    if (period >= 0)
        s.periodIndex = period;
}

const std::string& DdnsPageState::ChosenHost() const {
    // Static, so that the no-choice case can return a reference that outlives the call.
    static const std::string none;
    return providerIndex >= 1 && size_t(providerIndex) <= providers.size()
               ? providers[providerIndex - 1].host
               : none;
}

bool DdnsPageState::IsEmailLogin() const {
    return strcasecmp(ChosenHost().c_str(), kEmailLoginProvider) == 0;
}

bool DdnsPageState::IsFixedDomain() const {
    return strcasecmp(ChosenHost().c_str(), kFixedDomainProvider) == 0;
}

void DdnsPageState::ApplyProviderChoice(DdnsPageState& s) {
    s.hostDomainFlag = s.IsFixedDomain() ? 0 : 1;
}

std::vector<uint8_t> DdnsPageState::Build(DdnsPageState& s, const std::vector<uint8_t>& start,
                                          bool forCompare) {
    std::vector<uint8_t> b = start;
    if (b.size() < DvrDdns::kSize)
        return b;
    Put16(b.data() + DvrDdns::kEnableOffset, s.enabled ? 1 : 0);
    // In a comparison, a disabled page can differ from start in the enable field alone, so edits
    // to its other fields don't count as changes.
    if (forCompare && !s.enabled)
        return b;
    // This clears the flag in the caller's state too, not just in the block.
    if (!forCompare && !s.enabled)
        s.hostDomainFlag = 0;
    Put16(b.data() + DvrDdns::kPeriodOffset, s.periodIndex >= 0 && s.periodIndex < 6
                                                 ? uint16_t(kPeriods[s.periodIndex])
                                                 : s.storedPeriod);
    uint32_t provider = 0;
    if (s.providerIndex >= 1 && size_t(s.providerIndex) <= s.providers.size())
        provider = s.providers[s.providerIndex - 1].id;
    else {
        // "None": a stored id that the list does not name is kept, else 0.
        bool listed = false;
        for (const DdnsProvider& p : s.providers)
            listed = listed || p.id == s.storedProvider;
        provider = listed ? 0 : s.storedProvider;
    }
    Put32(b.data() + DvrDdns::kProviderOffset, provider);
    Put32(b.data() + DvrDdns::kHostDomainFlagOffset, s.hostDomainFlag);
    PutText(b.data() + DvrDdns::kUserOffset, DvrDdns::kTextSize, s.user);
    PutText(b.data() + DvrDdns::kPasswordOffset, DvrDdns::kTextSize, s.password);
    PutText(b.data() + DvrDdns::kHostOffset, DvrDdns::kHostSize, s.host);
    return b;
}
