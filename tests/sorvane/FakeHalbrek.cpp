// A recording fake of the DVR library's exports: each call is noted with its
// arguments and answers a value the test sets.
#include "FakeHalbrek.h"

#include <cstring>

namespace fake_halbrek {
// Stands in for the DVR library by defining its export names with C linkage. Each export records
// its name and arguments through Note, and those with a result answer through Result: the value a
// test has put in g_results, or else the default written in the export. Last and Count let a test
// read the record back, and Reset empties both containers between tests. g_lock guards them inside
// these helpers, but tests write g_results directly, so an answer should be set before the call
// that needs it.
std::mutex g_lock;
// Calls are appended in order, so the newest is at the back. The list grows until Reset.
std::vector<Call> g_calls;
// The key is the bare export name, such as "SORVANE_Login", and a missing key means the export's
// own default.
std::map<std::string, int32_t> g_results;

// The argument list is taken by value and moved into the record, so nothing in it refers to the
// caller's list.
void Note(const char* name, std::vector<int64_t> args) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.push_back({name, std::move(args)});
}
int32_t Result(const char* name, int32_t otherwise) {
    std::lock_guard<std::mutex> lock(g_lock);
    // find is used because operator[] would insert a 0 for each name asked about. It also keeps a
    // stored 0 apart from no entry: SORVANE_Login set to 0 answers 0, while without an entry it
    // answers 0x10001.
    auto it = g_results.find(name);
    return it == g_results.end() ? otherwise : it->second;
}
// Drops the answers along with the record, so each export falls back to its default.
void Reset() {
    std::lock_guard<std::mutex> lock(g_lock);
    g_calls.clear();
    g_results.clear();
}
// Returns a copy, which stays valid after the lock is released. With no calls recorded the result
// has an empty name and no arguments, so check that a call was made before indexing args.
Call Last() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_calls.empty() ? Call{} : g_calls.back();
}
// Counts exact name matches since the last Reset, whatever the arguments were.
size_t Count(const std::string& name) {
    std::lock_guard<std::mutex> lock(g_lock);
    size_t n = 0;
    for (const Call& c : g_calls)
        n += c.name == name;
    return n;
}
} // namespace fake_halbrek

using namespace fake_halbrek;
namespace {
// Keeps the address and not what it points to, so a recorded string or struct cannot be read back
// later. A null pointer becomes 0, which tests can compare.
template <class T> int64_t AsWord(T* p) {
    return static_cast<int64_t>((intptr_t)p);
}
// T* would match a callback pointer too; overload resolution prefers this more specialised form
// for functions.
template <class R, class... A> int64_t AsWord(R (*p)(A...)) {
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(p));
}
} // namespace
// Pointers do not convert to int64_t by themselves, so each one needs this wrapper to fit into the
// braced argument list.
#define P(x) AsWord(x)
// Ends in a return, so it must be the last statement of an export, and as two statements it must
// not follow an if without braces. #name turns the export's name into the text used both as record
// name and as key for the answer, which keeps the two from drifting apart. Exports without
// arguments record an empty list.
#define FAKE(name, def, ...)                                                                       \
    Note(#name, {__VA_ARGS__});                                                                    \
    return Result(#name, def)

extern "C" {
int32_t SORVANE_Init() {
    FAKE(SORVANE_Init, 1);
}
int32_t SORVANE_Cleanup() {
    FAKE(SORVANE_Cleanup, 1);
}
int32_t SORVANE_SetConnectTime(uint32_t a, uint32_t b) {
    FAKE(SORVANE_SetConnectTime, 1, a, b);
}
int32_t SORVANE_SetReconnect(uint32_t a, int32_t b) {
    FAKE(SORVANE_SetReconnect, 1, a, b);
}
// The default has to stay equal to the login that the fixture's SetUp expects. The device
// information is only recorded as an address and never filled in.
int32_t SORVANE_Login(const char* address, uint16_t port, const char* user, const char* password,
                      _sorvane_deviceinfo* info) {
    FAKE(SORVANE_Login, 0x10001, P(address), port, P(user), P(password), P(info));
}
// The default is 0 here, and the test for the stored login relies on that value coming through.
int32_t SORVANE_Logout(int32_t h) {
    FAKE(SORVANE_Logout, 0, h);
}
int32_t SORVANE_GetDeviceInfo(int32_t h, _sorvane_deviceinfo* i) {
    FAKE(SORVANE_GetDeviceInfo, 1, h, P(i));
}
int32_t SORVANE_GetDeviceStatus(int32_t h) {
    FAKE(SORVANE_GetDeviceStatus, 1, h);
}
int32_t SORVANE_RebootDVR(int32_t h) {
    FAKE(SORVANE_RebootDVR, 1, h);
}
int32_t SORVANE_SyncTime(int32_t h, const uint8_t* b, uint32_t l) {
    FAKE(SORVANE_SyncTime, 1, h, P(b), l);
}
// The cast is required: uint64_t to int64_t is a narrowing conversion, which a braced list
// rejects, while the 32-bit values fit without one.
int32_t SORVANE_ChangTime(int32_t h, uint64_t t) {
    FAKE(SORVANE_ChangTime, 1, h, int64_t(t));
}
// The callback is recorded but never called, so no message reaches a test through this fake.
int32_t SORVANE_SetDVRMessageCallBack(SORVANE_MessageCallback c, void* u) {
    FAKE(SORVANE_SetDVRMessageCallBack, 1, P(c), P(u));
}
// No frames are delivered. The defaults for opened objects differ in their upper part, such as
// 0x10001 for a login, 0x20001 for live play, 0x40001 for playback and 0x50001 for a download, so
// a handle passed to the wrong export shows up in the recorded arguments.
int32_t SORVANE_LivePlay(int32_t h, const _sorvane_clientinfo* c, SORVANE_FrameCallback cb,
                         void* u) {
    FAKE(SORVANE_LivePlay, 0x20001, h, P(c), P(cb), P(u));
}
int32_t SORVANE_StopLivePlay(int32_t l) {
    FAKE(SORVANE_StopLivePlay, 1, l);
}
int32_t SORVANE_StartLiveRecord(int32_t h, int32_t c, uint32_t a, uint32_t b, uint32_t d,
                                const char* f, const char* p) {
    FAKE(SORVANE_StartLiveRecord, 0x30001, h, c, a, b, d, P(f), P(p));
}
// Records the three values in parameter order, so a test with 11, 22 and 33 notices if any two are
// swapped on the way.
int32_t SORVANE_StopLiveRecord(int32_t a, int32_t b, int32_t c) {
    FAKE(SORVANE_StopLiveRecord, 1, a, b, c);
}
// A default of 7 cannot be mistaken for a plain success value of 1 made up on the way back.
int32_t SORVANE_StartVoiceCom(int32_t h, int32_t u, SORVANE_TalkCallback c, void* s) {
    FAKE(SORVANE_StartVoiceCom, 7, h, u, P(c), P(s));
}
int32_t SORVANE_StopVoiceCom(int32_t h) {
    FAKE(SORVANE_StopVoiceCom, 1, h);
}
int32_t SORVANE_VoiceComSendData(int32_t h, const uint8_t* d, uint32_t l) {
    FAKE(SORVANE_VoiceComSendData, 1, h, P(d), l);
}
int32_t SORVANE_StartVoiceCom_MR(int32_t h, SORVANE_TalkCallback c, void* u) {
    FAKE(SORVANE_StartVoiceCom_MR, 0, h, P(c), P(u));
}
int32_t SORVANE_SetVoiceComClientVolume(int32_t h, uint16_t v) {
    FAKE(SORVANE_SetVoiceComClientVolume, 0, h, v);
}
int32_t SORVANE_PTZControl_Other(int32_t h, int32_t c, uint32_t a, uint32_t b) {
    FAKE(SORVANE_PTZControl_Other, 1, h, c, a, b);
}
int32_t SORVANE_PTZPreset_Other(int32_t h, int32_t c, uint32_t a, uint32_t b) {
    FAKE(SORVANE_PTZPreset_Other, 1, h, c, a, b);
}
int32_t SORVANE_PTZCruise_Other(int32_t h, int32_t c, uint32_t a, uint8_t b) {
    FAKE(SORVANE_PTZCruise_Other, 1, h, c, a, b);
}
int32_t SORVANE_PTZTrack_Other(int32_t h, int32_t c, uint32_t a) {
    FAKE(SORVANE_PTZTrack_Other, 1, h, c, a);
}
int32_t SORVANE_PTZAutoScan_Other(int32_t h, int32_t c, uint32_t a) {
    FAKE(SORVANE_PTZAutoScan_Other, 1, h, c, a);
}
int32_t SORVANE_PTZSetCruise_Other(int32_t h, int32_t c, uint8_t r, const _zr_cruise_point_info* p,
                                   uint16_t n) {
    FAKE(SORVANE_PTZSetCruise_Other, 1, h, c, r, P(p), n);
}
// The last pointer is recorded but nothing is written through it.
int32_t SORVANE_PlayBackByTime(int32_t h, const int32_t* c, int32_t n, const _zr_time_* s,
                               const _zr_time_* e, void** w) {
    FAKE(SORVANE_PlayBackByTime, 0x40001, h, P(c), n, P(s), P(e), P(w));
}
// With a null output pointer the record ends in 0, as in {0x40001, 1, 2, 0}.
int32_t SORVANE_PlayBackControl(int32_t p, uint32_t c, uint32_t v, uint32_t* o) {
    FAKE(SORVANE_PlayBackControl, 1, p, c, v, P(o));
}
int32_t SORVANE_StopPlayBack(int32_t p) {
    FAKE(SORVANE_StopPlayBack, 1, p);
}
int32_t SORVANE_SetPlayDataCallBack(int32_t p, SORVANE_FrameCallback c, void* u) {
    FAKE(SORVANE_SetPlayDataCallBack, 1, p, P(c), P(u));
}
int32_t SORVANE_GetPlayBackOsdTime(int32_t p, _zr_time_* t) {
    FAKE(SORVANE_GetPlayBackOsdTime, 1, p, P(t));
}
int32_t SORVANE_GetFileByTime(int32_t h, int32_t c, const _zr_time_* s, const _zr_time_* e,
                              const char* f) {
    FAKE(SORVANE_GetFileByTime, 0x50001, h, c, P(s), P(e), P(f));
}
int32_t SORVANE_StopGetFile(int32_t d) {
    FAKE(SORVANE_StopGetFile, 1, d);
}
// 42 is a value a test can recognise as the library's own answer.
int32_t SORVANE_GetDownloadPos(int32_t d) {
    FAKE(SORVANE_GetDownloadPos, 42, d);
}
// The four kinds of search get different default handles: 0x60001 for files, 0x60002 for events,
// 0x60003 for times and 0x60004 for dates.
int32_t SORVANE_FindFile(int32_t h, int32_t c, const _zr_time_* s, const _zr_time_* e) {
    FAKE(SORVANE_FindFile, 0x60001, h, c, P(s), P(e));
}
// Answers 85 at each call and leaves the record untouched, so a null record pointer is fine and a
// loop waiting for another answer would not end unless the test sets one.
int32_t SORVANE_FindNextFile(int32_t s, _sorvane_rec_file* f) {
    FAKE(SORVANE_FindNextFile, 85, s, P(f));
}
int32_t SORVANE_FindClose(int32_t s) {
    FAKE(SORVANE_FindClose, 1, s);
}
int32_t SORVANE_FindEvent(int32_t h, int32_t c, uint32_t t, const _zr_time_* s,
                          const _zr_time_* e) {
    FAKE(SORVANE_FindEvent, 0x60002, h, c, t, P(s), P(e));
}
int32_t SORVANE_FindNextEvent(int32_t s, _sorvane_rec_event* e) {
    FAKE(SORVANE_FindNextEvent, 85, s, P(e));
}
int32_t SORVANE_FindEventClose(int32_t s) {
    FAKE(SORVANE_FindEventClose, 1, s);
}
int32_t SORVANE_FindTime(int32_t h, int32_t c, const _zr_time_* s, const _zr_time_* e) {
    FAKE(SORVANE_FindTime, 0x60003, h, c, P(s), P(e));
}
int32_t SORVANE_FindNextTime(int32_t s, _sorvane_rec_time* t) {
    FAKE(SORVANE_FindNextTime, 85, s, P(t));
}
int32_t SORVANE_FindTimeClose(int32_t s) {
    FAKE(SORVANE_FindTimeClose, 1, s);
}
int32_t SORVANE_FindRecDate(int32_t h) {
    FAKE(SORVANE_FindRecDate, 0x60004, h);
}
int32_t SORVANE_FindNextRecDate(int32_t s, _zr_date_* d) {
    FAKE(SORVANE_FindNextRecDate, 85, s, P(d));
}
int32_t SORVANE_FindRecDateClose(int32_t s) {
    FAKE(SORVANE_FindRecDateClose, 1, s);
}
int32_t SORVANE_LockFile(int32_t h, const _sorvane_rec_file* f, int32_t n) {
    FAKE(SORVANE_LockFile, 1, h, P(f), n);
}
int32_t SORVANE_UnlockFile(int32_t h, const _sorvane_rec_file* f, int32_t n) {
    FAKE(SORVANE_UnlockFile, 1, h, P(f), n);
}
int32_t SORVANE_DeleteRecFile(int32_t h, const _sorvane_rec_file* f, int32_t n) {
    FAKE(SORVANE_DeleteRecFile, 1, h, P(f), n);
}
int32_t SORVANE_SetupAlarmChan(int32_t h) {
    FAKE(SORVANE_SetupAlarmChan, 0x70001, h);
}
int32_t SORVANE_CloseAlarmChan(int32_t a) {
    FAKE(SORVANE_CloseAlarmChan, 1, a);
}
// Defaults to 0 while its counterpart SORVANE_ExitDVRConfig defaults to 1, so a test can see each
// answer come through.
int32_t SORVANE_EnterDVRConfig(int32_t h) {
    FAKE(SORVANE_EnterDVRConfig, 0, h);
}
int32_t SORVANE_ExitDVRConfig(int32_t h) {
    FAKE(SORVANE_ExitDVRConfig, 1, h);
}
// Records seven arguments, which tests pick by position: 0 is the login, 1 the id, 2 the channel
// and 6 the last flag. Neither the buffer nor the returned length is written.
int32_t SORVANE_GetDVRConfig(int32_t h, uint32_t i, int32_t c, void* b, uint32_t s, uint32_t* r,
                             int32_t f) {
    FAKE(SORVANE_GetDVRConfig, 1, h, i, c, P(b), s, P(r), f);
}
int32_t SORVANE_SetDVRConfig(int32_t h, uint32_t i, int32_t c, const void* b, uint32_t l) {
    FAKE(SORVANE_SetDVRConfig, 1, h, i, c, P(b), l);
}
int32_t SORVANE_ModifyPassword(int32_t h, uint32_t a, int32_t b, const void* k, uint32_t l) {
    FAKE(SORVANE_ModifyPassword, 0, h, a, b, P(k), l);
}
int32_t SORVANE_GetConfigFile(int32_t h, const char* p) {
    FAKE(SORVANE_GetConfigFile, 1, h, P(p));
}
int32_t SORVANE_SetConfigFile(int32_t h, const char* p) {
    FAKE(SORVANE_SetConfigFile, 1, h, P(p));
}
int32_t SORVANE_GetVideoEffect(int32_t h, int32_t c, uint32_t* a, uint32_t* b, uint32_t* d,
                               uint32_t* e) {
    // This is the one export here that writes through its pointers, skipping null ones. The writes
    // must come before FAKE, which returns, and so they happen even when a test has set a failing
    // answer.
    if (a)
        *a = 1;
    if (b)
        *b = 2;
    if (d)
        *d = 3;
    if (e)
        *e = 4;
    FAKE(SORVANE_GetVideoEffect, 1, h, c, P(a), P(b), P(d), P(e));
}
// Takes four picture values, so a fifth one in the public call has no place to go.
int32_t SORVANE_SetVideoEffect(int32_t h, int32_t c, uint32_t a, uint32_t b, uint32_t d,
                               uint32_t e) {
    FAKE(SORVANE_SetVideoEffect, 1, h, c, a, b, d, e);
}
int32_t SORVANE_SaveVideoEffect(int32_t h, int32_t c, uint32_t a, uint32_t b, uint32_t d,
                                uint32_t e) {
    FAKE(SORVANE_SaveVideoEffect, 1, h, c, a, b, d, e);
}
// Unlike SORVANE_GetVideoEffect it writes nothing, so the caller's values stay as they were.
int32_t SORVANE_GetDefaultVideoEffect(int32_t h, uint32_t* a, uint32_t* b, uint32_t* d,
                                      uint32_t* e) {
    FAKE(SORVANE_GetDefaultVideoEffect, 1, h, P(a), P(b), P(d), P(e));
}
int32_t SORVANE_InitAudioEncoder(const void* p, int32_t t) {
    FAKE(SORVANE_InitAudioEncoder, 0x80001, P(p), t);
}
int32_t SORVANE_InitAudioDecoder(const void* p, int32_t t) {
    FAKE(SORVANE_InitAudioDecoder, 0x80002, P(p), t);
}
int32_t SORVANE_EncodeAudioFrame(int32_t e, const uint8_t* i, int32_t l, uint8_t* o, int32_t* n) {
    FAKE(SORVANE_EncodeAudioFrame, 1, e, P(i), l, P(o), P(n));
}
// Neither the output buffer nor the length is touched; a test sees only the answer and the raised
// count.
int32_t SORVANE_DecodeAudioFrame(int32_t d, const uint8_t* i, int32_t l, uint8_t* o, int32_t* n) {
    FAKE(SORVANE_DecodeAudioFrame, 1, d, P(i), l, P(o), P(n));
}
// FAKE would return a value, which a void function cannot do, so the release exports call Note
// directly. The name is typed by hand here and must match the text passed to Count.
void SORVANE_ReleaseAudioEncoder(int32_t e) {
    Note("SORVANE_ReleaseAudioEncoder", {e});
}
void SORVANE_ReleaseAudioDecoder(int32_t d) {
    Note("SORVANE_ReleaseAudioDecoder", {d});
}
}
