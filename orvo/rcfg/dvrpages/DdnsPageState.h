#pragma once
/**
 * The values of the DDNS page: block 0x603 (540 bytes, read and written) and
 * the provider list 0x604 (68-byte records, read only; may be missing). The
 * provider choice is 0 for "None" or n for the n-th provider of the list.
 * Two providers change the page: the e-mail-login provider (the user field
 * is an e-mail address and there is no password) and the fixed-domain
 * provider (the host domain cannot be set).
 */
#include "DvrPageTypes.h"

#include "halbrek/DvrConfig.h"

#include <string>

struct DdnsProvider {
    uint32_t id = 0;
    std::string host;
};

struct DdnsPageState {
    static constexpr const char* kEmailLoginProvider = "www.ddns-email.com";
    static constexpr const char* kFixedDomainProvider = "www.ddns-fixed.com";
    static constexpr int kPeriods[6] = {30, 60, 180, 360, 720, 1440};
    static constexpr size_t kMaxUser = 32, kMaxPassword = 32, kMaxHost = 128;

    bool enabled = false;
    int periodIndex = -1;  ///< 0..5, -1: no choice
    int providerIndex = 0; ///< 0 "None"
    std::vector<DdnsProvider> providers;
    std::string user, password, host;
    uint32_t hostDomainFlag = 0;
    uint16_t storedPeriod = 0;
    uint32_t storedProvider = 0; ///< written for "None" when the stored id is not listed

    /** From {0x603, 0x604}; the period choice is kept when the stored period
     *  is none of the six (the previous choice is passed in). */
    static DdnsPageState Load(const PageBlocks& blocks, int previousPeriodIndex);
    /** Default: the texts, enabled flag, host-domain flag and period from the
     *  factory 0x603; provider choice and the list stay. */
    static void LoadDefaults(DdnsPageState& state, const std::vector<uint8_t>& factory);
    /** The period choice of a stored period in minutes; -1 for none of them. */
    static int PeriodIndexOf(uint32_t minutes);
    /** After a provider choice: the host-domain flag (0 for the fixed-domain
     *  provider, else 1). */
    static void ApplyProviderChoice(DdnsPageState& state);
    bool IsEmailLogin() const;
    bool IsFixedDomain() const;
    const std::string& ChosenHost() const;
    /** Whether the host-domain field can be edited. */
    bool HostEditable() const { return enabled && hostDomainFlag != 0; }
    /** The block from the start block: for a comparison of a disabled page
     *  only the enabled field, else every field (Apply clears the host-domain
     *  flag of a disabled page). */
    static std::vector<uint8_t> Build(DdnsPageState& state, const std::vector<uint8_t>& start,
                                      bool forCompare);
};
