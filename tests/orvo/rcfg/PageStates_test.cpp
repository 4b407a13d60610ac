// The plain states of the date-and-time and DDNS pages, the printable-text
// check and the log row of an Apply.
#include "orvo/rcfg/dvrpages/ConfigLogRow.h"
#include "orvo/rcfg/dvrpages/DateTimePageState.h"
#include "orvo/rcfg/dvrpages/DdnsPageState.h"
#include "orvo/rcfg/dvrpages/PrintableField.h"

#include "orvo/engine/CLangTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using Bytes = std::vector<uint8_t>;

// Tests page states as plain data, with no dialog or camera. Blocks are built by hand at fixed
// byte offsets, turned into a state by Load, edited as a user would, and written back by Build;
// the result is compared with the starting bytes, because a difference is what counts as a change.
// The date-and-time state builds from zeros, while the DDNS state builds on its start block and so
// carries over bytes it does not know. The last two tests cover the text check, which remembers
// the last accepted text, and the log row made from a list of result codes.
Bytes DateTimeBlock(uint8_t date, uint8_t time, uint8_t zone, uint8_t ntp, const char* server) {
    Bytes b(DvrDateTime::kSize, 0);
    b[4] = date;
    b[5] = time;
    b[6] = zone;
    b[7] = ntp;
    b[8] = 0x34;
    b[9] = 0x12;
    std::strcpy(reinterpret_cast<char*>(b.data() + 12), server);
    return b;
}

TEST(DateTimePageState, BuiltFromZerosSoHeaderBytesCountAsAChange) {
    Bytes cached = DateTimeBlock(1, 2, 27, 1, "pool.ntp.org");
    cached[0] = 0x10; // bytes 0-3 are not the page's
    const DateTimePageState s = DateTimePageState::Load({cached});
    const Bytes built = DateTimePageState::Build(s);
    EXPECT_NE(built, cached);
    Bytes expected = cached;
    expected[0] = 0;
    EXPECT_EQ(built, expected) << "everything else round-trips, the value at 8 included";
}

TEST(DateTimePageState, ListChoicesAndTheValuesNoEntryShows) {
    // The expected indexes are list positions, and -1 means that no entry matches. The built
    // values are what Build writes back when nothing was chosen.
    struct Case {
        uint8_t date, time, zone;
        int dateIndex, timeIndex, zoneIndex;
        uint8_t builtDate, builtTime, builtZone;
    };
    // Date and time formats count from 1 and their lists from 0, so date 3 is index 2. Zones equal
    // their index, from 0 to 33. Time format 0 is the one value here that does not survive loading
    // and building.
    const Case cases[] = {
        {1, 2, 0, 0, 1, 0, 1, 2, 0},        {3, 1, 33, 2, 0, 33, 3, 1, 33},
        {2, 0, 12, 1, 0, 12, 2, 1, 12},     // time format 0 shows "12 Hour", written 1
        {0, 2, 34, -1, 1, -1, 0, 2, 34},    // no entry for 0 or 34: the stored value stays
        {4, 7, 255, -1, -1, -1, 4, 7, 255}, // nor for these
    };
    for (const Case& c : cases) {
        const DateTimePageState s =
            DateTimePageState::Load({DateTimeBlock(c.date, c.time, c.zone, 0, "")});
        EXPECT_EQ(s.dateFormatIndex, c.dateIndex) << int(c.date);
        EXPECT_EQ(s.timeFormatIndex, c.timeIndex) << int(c.time);
        EXPECT_EQ(s.timeZoneIndex, c.zoneIndex) << int(c.zone);
        const Bytes b = DateTimePageState::Build(s);
        EXPECT_EQ(b[4], c.builtDate);
        EXPECT_EQ(b[5], c.builtTime);
        EXPECT_EQ(b[6], c.builtZone);
    }
}

TEST(DateTimePageState, ServerTextsStayInTheFieldAndWholeCharacters) {
    const std::string ascii(200, 'a');
    // The field has 132 bytes and the last is kept for the terminating zero, so 200 characters are
    // cut to 131.
    EXPECT_EQ(DateTimePageState::CutServer(ascii).size(), 131u);
    const auto block = DateTimePageState::SyncBlock(ascii);
    EXPECT_EQ(block[130], 'a');
    EXPECT_EQ(block[131], 0);
    // 130 ASCII bytes and a two-byte character: the character does not fit.
    const std::string mixed = std::string(130, 'b') + "\xC3\xA9";
    // 130 + 2 bytes would need 132, one more than fits. The cut falls before the two-byte
    // character, because half of it would be invalid UTF-8.
    EXPECT_EQ(DateTimePageState::CutServer(mixed), std::string(130, 'b'));
    const auto cut = DateTimePageState::SyncBlock(mixed);
    EXPECT_EQ(cut[130], 0);
}

TEST(DateTimePageState, LocalTimeBecomesUtcSecondsUnderTheZone) {
    const char* old = std::getenv("TZ");
    // The value is copied before setenv runs, since the pointer from getenv may not stay valid
    // after the environment changes.
    const std::string saved = old ? old : "";
    ::setenv("TZ", "CET-1", 1);
    ::tzset();
    std::tm local{};
    local.tm_year = 2020 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 1;
    local.tm_hour = 1;
    // In a POSIX zone string the sign is reversed, so CET-1 lies one hour ahead of UTC.
    EXPECT_EQ(DateTimePageState::LocalToUtcSeconds(local), 1577836800) << "01:00 CET = 00:00 UTC";
    // The zone belongs to the whole process and must be put back for later tests. A variable that
    // was not set is removed, because an empty TZ is not the same as none.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

// Enable and period are 16-bit values at 4 and 6, provider and host flag 32-bit values at 8 and
// 12. The three texts start at 16, 148 and 280, so user and password have 132 bytes each,
// terminator included.
Bytes DdnsBlock(uint16_t enable, uint16_t period, uint32_t provider, uint32_t hostFlag,
                const char* user, const char* password, const char* host) {
    Bytes b(DvrDdns::kSize, 0);
    std::memcpy(b.data() + 4, &enable, 2);
    std::memcpy(b.data() + 6, &period, 2);
    std::memcpy(b.data() + 8, &provider, 4);
    std::memcpy(b.data() + 12, &hostFlag, 4);
    std::strcpy(reinterpret_cast<char*>(b.data() + 16), user);
    std::strcpy(reinterpret_cast<char*>(b.data() + 148), password);
    std::strcpy(reinterpret_cast<char*>(b.data() + 280), host);
    b[539] = 0x5A; // past the host text: carried from the start block
    return b;
}

// Records follow one another without a gap, each with its id in byte 0 and its host name from byte
// 4. Index 0 of the page's list is "None", so with these ids a provider's index equals its id.
Bytes Providers() {
    Bytes list;
    const std::pair<uint8_t, const char*> entries[] = {{1, "www.dyndns.com"},
                                                       {2, "www.no-ip.com"},
                                                       {3, "WWW.DDNS-EMAIL.COM"},
                                                       {4, "www.ddns-fixed.com"}};
    for (const auto& [id, host] : entries) {
        Bytes r(DvrDdnsProvider::kSize, 0);
        r[0] = id;
        std::strcpy(reinterpret_cast<char*>(r.data() + 4), host);
        list.insert(list.end(), r.begin(), r.end());
    }
    return list;
}

TEST(DdnsPageState, ProviderAndPeriodChoices) {
    struct Case {
        uint32_t provider;
        uint16_t period;
        int previousPeriod;
        int providerIndex, periodIndex;
    };
    // The listed periods 30, 60, 180 and 1440 give indexes 0, 1, 2 and 5. With 120 the result is
    // the previous index passed in, here 3, so Load depends on what the page showed before.
    const Case cases[] = {
        {2, 30, -1, 2, 0},   {1, 60, -1, 1, 1}, {4, 180, -1, 4, 2},
        {2, 1440, -1, 2, 5}, {9, 90, -1, 0, 1}, // unknown provider: "None"; 90 minutes show "60"
        {2, 120, 3, 2, 3},                      // 120 minutes: the period choice stays as it was
    };
    for (const Case& c : cases) {
        const DdnsPageState s = DdnsPageState::Load(
            {DdnsBlock(1, c.period, c.provider, 1, "u", "p", "h"), Providers()}, c.previousPeriod);
        EXPECT_EQ(s.providerIndex, c.providerIndex) << c.provider;
        EXPECT_EQ(s.periodIndex, c.periodIndex) << c.period;
    }
}

TEST(DdnsPageState, SpecialProvidersAndTheHostDomainFlag) {
    DdnsPageState s =
        DdnsPageState::Load({DdnsBlock(1, 60, 3, 1, "a@b.c", "", "h"), Providers()}, -1);
    EXPECT_TRUE(s.IsEmailLogin()) << "host names compare without regard to case";
    EXPECT_TRUE(s.HostEditable());
    s.providerIndex = 4;
    // Changing the index alone is not the whole choice: ApplyProviderChoice has to follow it
    // before the state is asked about the host field.
    DdnsPageState::ApplyProviderChoice(s);
    EXPECT_TRUE(s.IsFixedDomain());
    EXPECT_FALSE(s.HostEditable()) << "the fixed domain disables the host even with DDNS on";
    s.providerIndex = 1;
    DdnsPageState::ApplyProviderChoice(s);
    EXPECT_TRUE(s.HostEditable());
    // Without a provider list the stored provider 2 has nothing to match, so the choice falls back
    // to "None".
    const DdnsPageState noList = DdnsPageState::Load({DdnsBlock(1, 60, 2, 1, "", "", ""), {}}, -1);
    EXPECT_TRUE(noList.providers.empty());
    EXPECT_EQ(noList.providerIndex, 0);
}

TEST(DdnsPageState, DisabledPagesCompareOnlyTheEnabledFieldAndApplyWritesEverything) {
    const Bytes start = DdnsBlock(1, 60, 2, 1, "user", "secret", "host.example");
    DdnsPageState s = DdnsPageState::Load({start, Providers()}, -1);
    EXPECT_EQ(DdnsPageState::Build(s, start, true), start) << "loaded and rebuilt: unchanged";
    s.enabled = false;
    s.user = "someone else";
    // With true, Build makes the block for comparison: on a disabled page the edited user is
    // ignored and only the enable field differs. With false it makes the block to apply, which
    // does contain the new user.
    Bytes compared = DdnsPageState::Build(s, start, true);
    Bytes onlyEnable = start;
    onlyEnable[4] = 0;
    EXPECT_EQ(compared, onlyEnable);
    const Bytes applied = DdnsPageState::Build(s, start, false);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(applied.data() + 16)), "someone else");
    // The variable starts at 1, so the 0 expected below can only come from the built block.
    uint32_t flag = 1;
    std::memcpy(&flag, applied.data() + 12, 4);
    EXPECT_EQ(flag, 0u) << "a disabled page's host-domain flag is cleared";
    EXPECT_EQ(applied[539], 0x5A);
}

TEST(DdnsPageState, DefaultKeepsTheProviderAndTakesTheRest) {
    const Bytes current = DdnsBlock(1, 60, 2, 1, "user", "secret", "host");
    const Bytes factory = DdnsBlock(0, 30, 1, 1, "", "", "");
    DdnsPageState s = DdnsPageState::Load({current, Providers()}, -1);
    DdnsPageState::LoadDefaults(s, factory);
    // The factory block names provider 1, but the page stays on 2. The enable field, user and
    // period do come from the factory block, where 30 minutes is index 0.
    EXPECT_EQ(s.providerIndex, 2);
    EXPECT_FALSE(s.enabled);
    EXPECT_EQ(s.user, "");
    EXPECT_EQ(s.periodIndex, 0);
}

TEST(DdnsPageState, NoneKeepsAnUnlistedStoredProviderAndClearsAListedOne) {
    const Bytes unlisted = DdnsBlock(1, 60, 9, 1, "", "", "");
    DdnsPageState s = DdnsPageState::Load({unlisted, Providers()}, -1);
    uint32_t provider = 0;
    // Build's result is a temporary that lives until the end of the full expression, so its data
    // can be copied here but not kept as a pointer.
    std::memcpy(&provider, DdnsPageState::Build(s, unlisted, true).data() + 8, 4);
    EXPECT_EQ(provider, 9u);
    const Bytes listed = DdnsBlock(1, 60, 2, 1, "", "", "");
    DdnsPageState t = DdnsPageState::Load({listed, Providers()}, -1);
    // Here "None" is chosen over a listed provider and writes 0. Above, "None" appeared only
    // because 9 is not in the list, so the stored 9 had to survive.
    t.providerIndex = 0;
    std::memcpy(&provider, DdnsPageState::Build(t, listed, false).data() + 8, 4);
    EXPECT_EQ(provider, 0u);
}

TEST(PrintableField, EachFieldKeepsItsOwnLastAcceptedText) {
    PrintableField user{1336, 32, 977, "", false}, host{1473, 128, 977, "", false};
    user.Reset("alice");
    host.Reset("example.org");
    // An accepted text becomes the one that a later refusal falls back to.
    EXPECT_FALSE(user.Check("alice2").refused);
    const PrintableField::Outcome refused = host.Check("exa\xC3\xA9mple");
    EXPECT_TRUE(refused.refused);
    EXPECT_EQ(refused.text, "example.org") << "not the other field's text";
    // Too long a text is cut to the field's 32 characters, not refused. The cut text is remembered
    // as well, since the tab checked below gives it back.
    const PrintableField::Outcome cut = user.Check(std::string(40, 'x'));
    EXPECT_FALSE(cut.refused);
    EXPECT_TRUE(cut.rewritten);
    EXPECT_EQ(cut.text, std::string(32, 'x'));
    EXPECT_EQ(user.Check("\t").text, std::string(32, 'x'));
}

TEST(ConfigLogRow, NoRowWhenNothingChangedElseSavedOrFailed) {
    // The rows are compared as English text, so the English table must be loaded before any row is
    // composed.
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    const int unchanged[] = {0, 0};
    EXPECT_EQ(ComposeConfigLogRow(580, unchanged), "");
    // Each code stands for one saved item. Code 0 means unchanged and gives no row by itself, 3
    // gives the success text, and 1 or 2 the failure text. A 0 beside another code does not hide
    // it.
    const int saved[] = {0, 3};
    EXPECT_EQ(ComposeConfigLogRow(580, saved), "Remote Config[DDNS]: Save Successfully!");
    const int failed[] = {2};
    EXPECT_EQ(ComposeConfigLogRow(465, failed),
              "Remote Config[System Time]: Save Failed, May be someone else is editing!");
    const int missing[] = {1, 0};
    EXPECT_NE(ComposeConfigLogRow(465, missing).find("Save Failed"), std::string::npos);
}

} // namespace
