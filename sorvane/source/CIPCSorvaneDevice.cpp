// Camera object: recording, alarms, talk, parameters, picture settings, PTZ,
// searches and the device commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "CDVRSorvane.h"
#include "CIPCSorvane.h"
#include "CameraTime.h"
#include "media/G711Codec.h"
#include "media/PlayerLibrary.h"
#include "os/Clock.h"
#include "os/HandleTable.h"

namespace {

// Folder and prefix limits, in characters without the terminator. StartLiveRecord refuses longer
// strings, and StartRecordLocked sizes its path buffer from both plus 64, which leaves room for
// the channel, the timestamp and the extension. Raising a limit therefore enlarges the buffer with
// it.
constexpr size_t kMaxFolder = 127;
constexpr size_t kMaxPrefix = 63;
// The parameter id of the picture block. It is absent from kCameraParamIds, so GetDVRConfig and
// SetDVRConfig refuse it and the block is reached through the video effect methods.
constexpr int32_t kVideoEffectId = 0xB00D;

/** The parameter ids a camera answers through GetDVRConfig and SetDVRConfig. */
constexpr uint32_t kCameraParamIds[] = {
    0xB005, 0xB007, 0xB009, 0xB00A, 0xB00C, 0xB00E, 0xB011, 0xB012, 0xB014, 0xB015, 0xB018,
    0xB019, 0xB01C, 0xB024, 0xB025, 0xB026, 0xB02B, 0xB060, 0xB061, 0xB06A, 0xB06B, 0xB090,
    0xB09A, 0xB308, 0xB401, 0xB402, 0xB403, 0xB404, 0xB412, 0xB413, 0xB501};
// Adding or removing an id above must change this count too, or the build stops.
static_assert(std::size(kCameraParamIds) == 31);

bool CameraParamId(uint32_t id) {
    return std::find(std::begin(kCameraParamIds), std::end(kCameraParamIds), id) !=
           std::end(kCameraParamIds);
}

/** The result list of one camera search, behind a search handle. */
struct CameraSearch {
    // Guards next, so that threads sharing a handle do not take the same entry. The entries are
    // filled and sorted before the handle exists and are not changed afterwards.
    std::mutex lock;
    std::vector<kv_file_time_info_t> entries;
    // Index of the entry handed out next; it stops at entries.size(), which marks the search as
    // used up.
    size_t next = 0;
};

// One table for the whole process, built on first use and shared by all camera objects, so a
// search handle is not tied to the object that created it.
platform::os::HandleTable<CameraSearch>& Searches() {
    static platform::os::HandleTable<CameraSearch> table;
    return table;
}

// Reads six consecutive little-endian 32-bit values, 24 bytes in all. With the offsets in use the
// start covers bytes 16 to 39, the end 40 to 63, and the flag follows at 64.
sorvane::CalendarFields EntryFields(const kv_file_time_info_t& e, size_t offset) {
    const uint8_t* p = e.bytes + offset;
    return {halbrek::GetLe32(p),      halbrek::GetLe32(p + 4),  halbrek::GetLe32(p + 8),
            halbrek::GetLe32(p + 12), halbrek::GetLe32(p + 16), halbrek::GetLe32(p + 20)};
}

/** Start of an entry as a sortable key: date and time of day. */
uint64_t EntrySortKey(const kv_file_time_info_t& e) {
    // The multipliers exceed the largest month (12), day (31) and second of the day (86399), so a
    // smaller unit never carries into a larger one. The key is for ordering only, not for
    // differences: 31 December 2024 gives day number 842399 and 1 January 2025 gives 842433,
    // although they are one day apart.
    const sorvane::CalendarFields f = EntryFields(e, kEntryStartOffset);
    return ((uint64_t(f.year) * 13 + f.month) * 32 + f.day) * 86400ull + f.hour * 3600ull +
           f.minute * 60ull + f.second;
}

/** Takes the next entry of a search; 86 when none is left. */
int32_t NextEntry(int32_t search, kv_file_time_info_t* entry, size_t* index) {
    // An unknown or closed handle gets the same answer as a search that has run out, and in both
    // cases entry and index stay untouched.
    auto s = Searches().Get(search);
    if (!s)
        return SORVANE_SEARCH_NOTHING;
    // Reading the entry and advancing next must happen under one lock, or two callers could
    // receive the same entry.
    std::lock_guard<std::mutex> lock(s->lock);
    if (s->next >= s->entries.size())
        return SORVANE_SEARCH_NOTHING;
    *index = s->next;
    *entry = s->entries[s->next++];
    return SORVANE_SEARCH_ENTRY;
}

} // namespace

// ---- Recording ---------------------------------------------------------------

int32_t CIPCSorvane::StartRecordLocked(int32_t loginId, int32_t channel, uint32_t length,
                                       const std::string& folder, const std::string& prefix) {
    // The caller must hold m_sessionLock. The login id serves as the success value and 0 as
    // failure; a recording that is already running counts as success and keeps its file and
    // length.
    if (m_recording)
        return loginId;
    if (!(m_streamAlive.load() && m_loggedIn.load()))
        return 0;
    // The replaceable clock: the name follows the time the rest of the system sees.
    const time_t now = static_cast<time_t>(platform::os::UtcMicros() / 1000000);
    struct tm tm {};
    // The name uses local time. Folder and prefix are joined with nothing between them, so the
    // folder must bring its own trailing separator. Channel 1 on 5 March 2024 at 07:08:09 ends the
    // name with _01_20240305070809.avi.
    localtime_r(&now, &tm);
    char path[kMaxFolder + kMaxPrefix + 64];
    std::snprintf(path, sizeof path, "%s%s_%02d_%d%02d%02d%02d%02d%02d.avi", folder.c_str(),
                  prefix.c_str(), channel, tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    if (kv_net_startRecord(loginId, channel, path, KV_FILE_AVI) < 0)
        return 0;
    // The state is written only after the start was accepted, so a refused start leaves the
    // earlier values as they were.
    m_recordLength = length;
    m_recording = true;
    // The start is kept on the monotonic clock, unlike the file name, so setting the system time
    // does not distort the elapsed recording time.
    m_recordStartMs = platform::os::MonoMillis();
    m_recordFolder = folder;
    m_recordPrefix = prefix;
    m_formatChanged = false;
    return loginId;
}

int32_t CIPCSorvane::StartLiveRecord(int32_t loginId, int32_t channel, uint32_t, uint32_t,
                                     uint32_t lengthSeconds, const char* folder,
                                     const char* prefix) {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // Tested before the arguments, so a repeated start answers with the login id even when its
    // folder or prefix would be refused.
    if (m_recording)
        return loginId;
    if (!folder || !prefix || std::strlen(folder) > kMaxFolder || std::strlen(prefix) > kMaxPrefix)
        return 0; // does not fit the recording state: refused, never cut
    return StartRecordLocked(loginId, channel, lengthSeconds, folder, prefix);
}

int32_t CIPCSorvane::StopLiveRecord(int32_t x, int32_t, int32_t z) {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // Needs both live play and a recording; otherwise nothing is sent and nothing changes. A
    // second stop therefore returns 0.
    if (!(m_live.load() && m_recording))
        return 0;
    m_recording = false;
    kv_net_stopRecord(x, z);
    return 1;
}

// ---- Alarms ------------------------------------------------------------------

int32_t CIPCSorvane::OnAlarmInfo(kv_alarm_info_t info, void* user) {
    auto* self = static_cast<CIPCSorvane*>(user);
    if (!self)
        return 0;
    uint32_t kind = 0;
    // The two numberings agree for 1 and 2 only; 6, 7 and 8 become 12, 10 and 11. Other types are
    // still reported, as kind 0, rather than dropped.
    switch (info.alarmType) {
    case 1:
        kind = 1;
        break;
    case 2:
        kind = 2;
        break;
    case 8:
        kind = 11;
        break;
    case 6:
        kind = 12;
        break;
    case 7:
        kind = 10;
        break;
    default:
        kind = 0;
        break;
    }
    // The end of an alarm ("stop" in the text) travels with its entry too: the
    // receiver reads the entry whatever the kind.
    SorvaneAlarmStateEntry entry{kind, 0, info.channel - 1, 0};
    uint8_t bytes[sizeof entry];
    // Written field by field so that the byte order is little-endian on every host, whatever the
    // layout of the struct in memory.
    halbrek::PutLe32(bytes, entry.kind);
    halbrek::PutLe32(bytes + 4, entry.input);
    halbrek::PutLe32(bytes + 8, entry.channel);
    halbrek::PutLe32(bytes + 12, entry.reserved);
    SORVANE_MessageCallback callback;
    void* cbUser;
    {
        // Function and user pointer are copied together so they always belong to the same
        // registration. The call comes after the lock is released, so the program may call
        // SetDVRMessageCallBack or CloseAlarmChan from inside its callback without blocking on
        // m_callbackLock.
        std::lock_guard<std::mutex> lock(self->m_callbackLock);
        callback = self->m_msgCallback;
        cbUser = self->m_msgUser;
    }
    // The bytes live on this stack frame: a receiver that needs them after returning must copy
    // them.
    if (callback)
        callback(0, self->m_loginId.load(), reinterpret_cast<char*>(bytes), sizeof bytes, cbUser);
    return 1;
}

int32_t CIPCSorvane::SetDVRMessageCallBack(SORVANE_MessageCallback callback, void* user) {
    // Lock order is m_sessionLock first, then m_callbackLock; taking them the other way round
    // elsewhere could deadlock.
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    {
        // Stored before the registration below, so an alarm that arrives at once already finds the
        // program's callback.
        std::lock_guard<std::mutex> lock(m_callbackLock);
        m_msgCallback = callback;
        m_msgUser = user;
    }
    return kv_net_registerServerAlarmInfoCallback(m_loginId.load(), &CIPCSorvane::OnAlarmInfo,
                                                  this) == 0
               ? 1
               : 0;
}

// Detaches the program's callback only. The registration with Pemtrix stays, and OnAlarmInfo then
// finds a null callback and delivers nothing. The handle is ignored.
int32_t CIPCSorvane::CloseAlarmChan(int32_t) {
    std::lock_guard<std::mutex> lock(m_callbackLock);
    m_msgCallback = nullptr;
    m_msgUser = nullptr;
    return 1;
}

// ---- Talk --------------------------------------------------------------------

int32_t CIPCSorvane::StartVoiceCom(int32_t loginId, int32_t, SORVANE_TalkCallback, void*) {
    // Talk runs in two directions without the program's callback, which is ignored here: camera
    // audio goes through OnTalkStream into the player, and captured audio goes through
    // OnDualTalkCapture to the camera. The player instance is returned as the talk handle.
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    if (kv_net_startDualTalk(loginId) < 0)
        return 0;
    const int32_t player = kv_player_createPlayInstance(kPlayerStreamKindTalk, 3);
    if (player <= 0)
        return 0;
    const KvPlayerAudioFormat format{8000, 16, 1, kPlayerCodecAlaw, 0};
    kv_player_StartDualTalk(player, &format);
    // Must be set before the stream callback is registered, because OnTalkStream reads m_player to
    // know where the audio goes.
    m_player = player;
    kv_net_registerTalkStreamCallback(loginId, &CIPCSorvane::OnTalkStream, this);
    kv_player_registerSetDualCallback(player, &CIPCSorvane::OnDualTalkCapture, this);
    return player;
}

int32_t CIPCSorvane::StopVoiceCom(int32_t loginId) {
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    // The result reflects the network side only; the player is released whatever the camera
    // answered.
    int32_t result = 0;
    if (kv_net_registerTalkStreamCallback(loginId, nullptr, nullptr) >= 0)
        result = kv_net_stopDualTalk(loginId) >= 0 ? 1 : 0;
    // Exchanging with 0 hands the player to exactly one caller, so a second stop does not destroy
    // it again, and VoiceComSendData refuses audio from here on.
    const int32_t player = m_player.exchange(0);
    if (player > 0) {
        // The capture callback is removed before the player is stopped and destroyed, so that it
        // is no longer registered on an instance that is going away.
        kv_player_registerSetDualCallback(player, nullptr, nullptr);
        kv_player_StopDualTalk(player);
        kv_player_destroyPlayInstance(player);
    }
    return result;
}

void CIPCSorvane::OnTalkStream(int32_t, const uint8_t* audio, int32_t length, void* user) {
    auto* self = static_cast<CIPCSorvane*>(user);
    if (self)
        kv_player_inputNetFrame(self->m_player.load(), audio, length);
}

int32_t CIPCSorvane::OnDualTalkCapture(int32_t length, const uint8_t* data, void* user) {
    auto* self = static_cast<CIPCSorvane*>(user);
    if (self)
        kv_net_sendAudioData(self->m_loginId.load(), data, length);
    return 0;
}

int32_t CIPCSorvane::VoiceComSendData(int32_t, uint8_t* data, uint32_t length) {
    // Audio the program hands in goes to the camera's talk connection.
    if (!data || length == 0 || length > KV_MAX_PAYLOAD || m_player.load() <= 0)
        return 0;
    // The cast cannot turn negative, because the length was limited to KV_MAX_PAYLOAD above.
    return kv_net_sendAudioData(m_loginId.load(), data, static_cast<int32_t>(length)) >= 0 ? 1 : 0;
}

// ---- Audio ---------------------------------------------------------------------

int32_t CIPCSorvane::DecodeAudioFrame(int32_t, uint8_t* in, int32_t inLength, uint8_t* out,
                                      int32_t* outLength) {
    return SorvaneDecodeAlaw(in, inLength, out, outLength);
}

int32_t CIPCSorvane::EncodeAudioFrame(int32_t, uint8_t* in, int32_t inLength, uint8_t* out,
                                      int32_t* outLength) {
    // 16-bit little-endian samples to G.711 A-law, the camera's talk codec.
    if (!in || !out || inLength < 2)
        return 0;
    // Two input bytes make one output byte, so out must hold inLength / 2 bytes: 320 bytes in give
    // 160 out. An odd last byte is ignored.
    const int32_t n = inLength / 2;
    for (int32_t i = 0; i < n; ++i)
        out[i] = platform::media::AlawFromLinear(
            static_cast<int16_t>(uint16_t(in[2 * i]) | uint16_t(in[2 * i + 1]) << 8));
    if (outLength)
        *outLength = n;
    return 1;
}

// ---- Parameters and picture settings ----------------------------------------------

int32_t CIPCSorvane::GetDVRConfig(int32_t loginId, uint32_t id, int32_t, void* buffer,
                                  uint32_t size, uint32_t* returned, int32_t) {
    // Refusals here leave *returned untouched; it is written only once the camera has been asked.
    // The size limit also keeps the cast to a signed length below in range.
    if (!m_loggedIn.load() || !CameraParamId(id) || !buffer || size > KV_MAX_PAYLOAD)
        return 0;
    if (kv_net_getParam(loginId, static_cast<int32_t>(id), buffer, static_cast<int32_t>(size)) !=
        0) {
        if (returned)
            *returned = 0;
        return 0;
    }
    // A success flag of 1 or 0, not the number of bytes received.
    if (returned)
        *returned = 1;
    return 1;
}

int32_t CIPCSorvane::SetDVRConfig(int32_t loginId, uint32_t id, int32_t, void* buffer,
                                  uint32_t size) {
    // Same conditions as in GetDVRConfig. Pemtrix reports success as 0, which is turned into this
    // interface's 1.
    if (!m_loggedIn.load() || !CameraParamId(id) || !buffer || size > KV_MAX_PAYLOAD)
        return 0;
    return kv_net_setParam(loginId, static_cast<int32_t>(id), buffer, static_cast<int32_t>(size)) ==
                   0
               ? 1
               : 0;
}

// Reads the 8-byte picture block; 1 on success, 0 on failure. The buffer must hold all 8 bytes.
int32_t CIPCSorvane::ReadVideoEffect(int32_t loginId, uint8_t block[8]) {
    return kv_net_getParam(loginId, kVideoEffectId, block, 8) == 0 ? 1 : 0;
}

// Values 1..5 of the picture slots are bytes 0, 1, 3, 2 and 4 of the block.
int32_t CIPCSorvane::GetVideoEffect(int32_t loginId, int32_t, uint32_t* v1, uint32_t* v2,
                                    uint32_t* v3, uint32_t* v4, uint32_t* v5) {
    uint8_t b[8] = {};
    if (!ReadVideoEffect(loginId, b))
        return 0;
    // Bytes 2 and 3 swap places: a block starting 10, 20, 30, 40, 50 gives v1 to v5 as 10, 20, 40,
    // 30, 50. A null pointer skips that value, so a caller can ask for some of them.
    if (v1)
        *v1 = b[0];
    if (v2)
        *v2 = b[1];
    if (v3)
        *v3 = b[3];
    if (v4)
        *v4 = b[2];
    if (v5)
        *v5 = b[4];
    return 1;
}

int32_t CIPCSorvane::SetVideoEffect(int32_t loginId, int32_t, uint32_t v1, uint32_t v2, uint32_t v3,
                                    uint32_t v4, uint32_t v5) {
    uint8_t b[8] = {};
    // The block is read first because it is written back whole: bytes 5 to 7 have no parameter
    // here and must keep the camera's values.
    if (!ReadVideoEffect(loginId, b))
        return 0;
    // Same order as in GetVideoEffect, and both must change together. Each value keeps its low 8
    // bits only, so 256 would be stored as 0.
    b[0] = uint8_t(v1);
    b[1] = uint8_t(v2);
    b[3] = uint8_t(v3);
    b[2] = uint8_t(v4);
    b[4] = uint8_t(v5);
    kv_net_setParam(loginId, kVideoEffectId, b, 8);
    return 1;
}

int32_t CIPCSorvane::SaveVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2,
                                     uint32_t v3, uint32_t v4, uint32_t v5) {
    SetVideoEffect(loginId, channel, v1, v2, v3, v4, v5);
    return 1;
}

int32_t CIPCSorvane::GetDefaultVideoEffect(int32_t loginId, uint32_t* v1, uint32_t* v2,
                                           uint32_t* v3, uint32_t* v4, uint32_t* v5) {
    // The command has to come before the read: the values returned are those the camera reports
    // after it.
    kv_net_defaultVidioParame(loginId, 0);
    return GetVideoEffect(loginId, 0, v1, v2, v3, v4, v5);
}

// ---- PTZ ---------------------------------------------------------------------

int32_t CIPCSorvane::Ptz(int32_t loginId, int32_t operation, uint32_t w0, uint32_t w1) {
    // Words beyond the first two stay zero. The Pemtrix result is passed through unchanged, so the
    // PTZ methods do not follow the 1 and 0 convention of the other calls; they return -1
    // themselves for a command outside their range.
    kv_ptz_block_t block{};
    block.words[0] = w0;
    block.words[1] = w1;
    return kv_net_ptzControl(loginId, operation, block);
}

int32_t CIPCSorvane::PTZControl_Other(int32_t loginId, int32_t channel, uint32_t command,
                                      uint32_t speed) {
    // The command is used directly as the Pemtrix operation, without a range check, and the speed
    // is scaled by ten: 5 is sent as 50.
    return Ptz(loginId, static_cast<int32_t>(command), uint32_t(channel), speed * 10);
}

int32_t CIPCSorvane::PTZTrack_Other(int32_t loginId, int32_t channel, uint32_t command) {
    // The range check must precede the subtraction, which is unsigned and would wrap for smaller
    // commands. 25, 26 and 27 become 0xC022, 0xC023 and 0xC024.
    if (command < 25 || command > 27)
        return -1;
    return Ptz(loginId, int32_t(0xC022 + (command - 25)), uint32_t(channel),
               uint32_t(m_autoSpeed.load()));
}

int32_t CIPCSorvane::PTZAutoScan_Other(int32_t loginId, int32_t channel, uint32_t command) {
    if (command != 29 && command != 30)
        return -1;
    // 29 becomes 0xC027 and 30 becomes 0xC028. The speed is the one last set through PTZAutoSpeed,
    // times ten: 4 is sent as 40.
    return Ptz(loginId, int32_t(0xC027 + (command - 29)), uint32_t(channel),
               uint32_t(m_autoSpeed.load()) * 10);
}

int32_t CIPCSorvane::PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command,
                                     uint32_t preset) {
    if (command < 15 || command > 17)
        return -1;
    // 15, 16 and 17 become 0xC011, 0xC012 and 0xC013; the preset number is passed on unchecked.
    return Ptz(loginId, int32_t(0xC011 + (command - 15)), uint32_t(channel), preset);
}

int32_t CIPCSorvane::PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command,
                                     uint8_t cruise) {
    if (command != 22 && command != 23)
        return -1;
    // 22 becomes 0xC02B and 23 becomes 0xC02C.
    return Ptz(loginId, int32_t(0xC02B + (command - 22)), uint32_t(channel), cruise);
}

// ---- Searches ----------------------------------------------------------------

int32_t CIPCSorvane::Search(int32_t loginId, int32_t channel, uint32_t mask, const _zr_time_* start,
                            const _zr_time_* end) {
    if (!start || !end)
        return 0;
    kv_file_query_t query{};
    query.words[0] = uint32_t(channel);
    query.words[1] = mask;
    // The DVR-style time counts years from 1900 and months from 0, the query uses calendar
    // numbers: year 124, month 0 becomes 2024, 1.
    query.words[3] = start->year + 1900u;
    query.words[4] = start->month + 1u;
    query.words[5] = start->day;
    query.words[9] = end->year + 1900u;
    query.words[10] = end->month + 1u;
    query.words[11] = end->day;
    // The search covers whole days. The time of day in start and end is not used: the words
    // between the two dates stay zero and the end is fixed at 23:59:59, so asking for 10:00 to
    // 11:00 also finds the rest of that day.
    query.words[12] = 23;
    query.words[13] = 59;
    query.words[14] = 59;
    auto search = std::make_shared<CameraSearch>();
    // Pemtrix writes straight into the vector, so it needs its full size before the call and is
    // cut to the real count afterwards.
    search->entries.resize(kSorvaneMaxSearchEntries);
    const int32_t count = kv_net_queryFileListByTime(loginId, query, search->entries.data(),
                                                     kSorvaneMaxSearchEntries);
    // A negative count, meaning failure, becomes an empty list. The caller still gets a handle,
    // and its first request for an entry answers SORVANE_SEARCH_NOTHING.
    search->entries.resize(count > 0 ? size_t(std::min(count, kSorvaneMaxSearchEntries)) : 0);
    // By date and time of the start, ascending; equal starts keep the camera's order.
    std::stable_sort(search->entries.begin(), search->entries.end(),
                     [](const kv_file_time_info_t& a, const kv_file_time_info_t& b) {
                         return EntrySortKey(a) < EntrySortKey(b);
                     });
    {
        // The object keeps a copy of the latest search only, replaced whole each time. Older
        // handles own their lists and carry on unaffected.
        std::lock_guard<std::mutex> lock(m_searchLock);
        m_results = search->entries;
    }
    return Searches().Add(search);
}

int32_t CIPCSorvane::FindFile(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) {
    return Search(loginId, channel, 127, start, end);
}

int32_t CIPCSorvane::FindTime(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) {
    return Search(loginId, channel, 127, start, end);
}

int32_t CIPCSorvane::FindEvent(int32_t loginId, int32_t channel, uint32_t eventType,
                               _zr_time_* start, _zr_time_* end) {
    uint32_t mask = 0;
    // Handled apart because the table has no row for 0x10 and none that yields 0x4: 127 sent
    // through it would give 0x7B, not 127.
    if (eventType == 127) {
        mask = 127;
    } else {
        // Pairs of requested bit and camera bit. Example: 0x6 selects 0x10 and 0x2, giving the
        // mask 0x12. Bits without a row are ignored.
        static const uint32_t kMap[][2] = {{0x1, 0x1},   {0x2, 0x10},  {0x4, 0x2},  {0x8, 0x8},
                                           {0x20, 0x20}, {0x40, 0x40}, {0x80, 0x80}};
        for (const auto& m : kMap)
            if (eventType & m[0])
                mask |= m[1];
    }
    return Search(loginId, channel, mask, start, end);
}

int32_t CIPCSorvane::FindNextFile(int32_t search, _sorvane_rec_file* file) {
    kv_file_time_info_t e;
    size_t index = 0;
    if (!file)
        return SORVANE_SEARCH_NOTHING;
    // Called after the null check, so a call without a result buffer does not use up an entry.
    const int32_t r = NextEntry(search, &e, &index);
    if (r != SORVANE_SEARCH_ENTRY)
        return r;
    *file = _sorvane_rec_file{};
    file->start = sorvane::TimeFromEntryFields(EntryFields(e, kEntryStartOffset));
    file->end = sorvane::TimeFromEntryFields(EntryFields(e, kEntryEndOffset));
    file->flags = halbrek::GetLe32(e.bytes + kEntryFlagOffset);
    // The position in the sorted list, counted from 0, not a number given by the camera.
    file->fileKey1 = static_cast<uint32_t>(index);
    return SORVANE_SEARCH_ENTRY;
}

int32_t CIPCSorvane::FindNextEvent(int32_t search, _sorvane_rec_event* event) {
    kv_file_time_info_t e;
    size_t index = 0;
    if (!event)
        return SORVANE_SEARCH_NOTHING;
    const int32_t r = NextEntry(search, &e, &index);
    if (r != SORVANE_SEARCH_ENTRY)
        return r;
    *event = _sorvane_rec_event{};
    event->start = sorvane::TimeFromEntryFields(EntryFields(e, kEntryStartOffset));
    event->end = sorvane::TimeFromEntryFields(EntryFields(e, kEntryEndOffset));
    // Reverses the table in FindEvent, so camera flag 16 comes back as kind 2; flag 4 has no
    // request bit there and becomes 256. The whole value is compared, not single bits, so a
    // combination such as 3 gives kind 0.
    switch (halbrek::GetLe32(e.bytes + kEntryFlagOffset)) {
    case 1:
        event->kind = 1;
        break;
    case 2:
        event->kind = 4;
        break;
    case 4:
        event->kind = 256;
        break;
    case 8:
        event->kind = 8;
        break;
    case 16:
        event->kind = 2;
        break;
    case 32:
        event->kind = 32;
        break;
    case 64:
        event->kind = 64;
        break;
    case 128:
        event->kind = 128;
        break;
    default:
        event->kind = 0;
        break;
    }
    return SORVANE_SEARCH_ENTRY;
}

int32_t CIPCSorvane::FindNextTime(int32_t search, _sorvane_rec_time* span) {
    _sorvane_rec_file file;
    if (!span)
        return SORVANE_SEARCH_NOTHING;
    // Goes through FindNextFile and so shares its position: mixing both calls on one handle splits
    // the entries between them. The span is written only when an entry was found.
    const int32_t r = FindNextFile(search, &file);
    if (r == SORVANE_SEARCH_ENTRY) {
        span->channel = file.channel;
        span->start = file.start;
        span->end = file.end;
    }
    return r;
}

int32_t CIPCSorvane::FindClose(int32_t search) {
    // Closing a handle twice returns 0 the second time. The copy in m_results outlives the handle.
    return Searches().Remove(search) ? 1 : 0;
}

// ---- Storage, log and configuration file -------------------------------------------

int32_t CIPCSorvane::GetHardDiskInfo(int32_t loginId, char* buffer) {
    if (!buffer)
        return -1;
    // The caller's buffer is filled directly, so it must be large enough and suitably aligned for
    // kv_disk_info_t.
    return kv_net_getHarddiskInfo(loginId, reinterpret_cast<kv_disk_info_t*>(buffer));
}

int32_t CIPCSorvane::HardDiskFormat(int32_t loginId, char* block) {
    if (!block)
        return -1;
    kv_disk_format_t request;
    // Copied rather than cast, since a char pointer need not be aligned for the struct. The block
    // must hold at least sizeof request bytes.
    std::memcpy(&request, block, sizeof request);
    return kv_net_harddiskFormat(loginId, request);
}

int32_t CIPCSorvane::HardDiskFormatStatus(int32_t loginId, char* block) {
    if (!block)
        return -1;
    kv_format_status_t request;
    std::memcpy(&request, block, sizeof request);
    return kv_net_harddiskFormatStatus(loginId, request);
}

int32_t CIPCSorvane::FindDVRLog(int32_t loginId, char* query, char* result) {
    if (!query || !result)
        return 0;
    kv_log_query_t q;
    std::memcpy(&q, query, sizeof q);
    // The caller gives no size: its buffer is taken to hold the largest answer.
    return kv_net_queryLog(loginId, q, reinterpret_cast<kv_log_info_t*>(result),
                           (KV_MAX_PAYLOAD - 4) / int32_t(sizeof(kv_log_info_t)));
}

int32_t CIPCSorvane::GetConfigFile(int32_t loginId, const char* path) {
    // A null path returns 0 without contacting the camera, and Pemtrix's 0 for success becomes 1.
    return path && kv_net_outputFileCmd(loginId, path) == 0 ? 1 : 0;
}

int32_t CIPCSorvane::SetConfigFile(int32_t loginId, const char* path) {
    return path && kv_net_inputFileCmd(loginId, path) == 0 ? 1 : 0;
}
