// The exported SORVANE:: functions: the device handle table and one shell per
// operation (look the handle up, hold the object for the call, call its slot).
#include <memory>

#include "CDVRSorvane.h"
#include "CIPCSorvane.h"
#include "HalbrekImports.h"
#include "SorvaneDevices.h"
#include "pemtrix/Pemtrix.h"

// Gives a flat C-style interface over device objects that callers name by an integer handle.
// SORVANE_CreateDeviceHandle puts a camera or DVR object into one process-wide table, the
// operations look it up there and forward to it, and SORVANE_DestoryDeviceHandle takes it out
// again. Each lookup yields a shared reference, so an object stays alive through a call even when
// another thread removes its handle meanwhile. Library start, stop and connection settings need no
// handle and go straight to the DVR library or to a global. The functions at the end reach no
// device and return fixed values.
platform::os::HandleTable<CSorvaneObject>& SorvaneDevices() {
    // A function-local static is built on the first call, and C++ makes that first construction
    // thread-safe. It also avoids depending on the order in which globals of different source
    // files are initialised.
    static platform::os::HandleTable<CSorvaneObject> table;
    return table;
}

// Returns an owning pointer rather than a raw one: the caller's copy is what keeps the object from
// being destroyed while its method runs. Store the result in a local for the whole call.
std::shared_ptr<CSorvaneObject> SorvaneDevice(int32_t handle) {
    return SorvaneDevices().Get(handle);
}

// Works only in a function that has a parameter named `handle`, and returns from that function on
// both paths, so nothing placed after it runs. `call` is pasted behind `object->`; commas inside
// its parentheses do not split the macro argument. DEVICE_CALL(-1, StopVoiceCom(loginId)) returns
// -1 for an unknown handle, otherwise what object->StopVoiceCom(loginId) returns. The local
// `object` holds the reference until that result has been computed.
#define DEVICE_CALL(nullResult, call)                                                              \
    do {                                                                                           \
        auto object = SorvaneDevice(handle);                                                       \
        if (!object)                                                                               \
            return nullResult;                                                                     \
        return object->call;                                                                       \
    } while (0)

namespace SORVANE {

// HALBREK_CALL writes the function as ::SORVANE_Init, the global one of the DVR library. Without
// the leading colons the name would resolve to this function, inside the namespace, and call
// itself.
int32_t SORVANE_Init() {
    // Kept in a local because the second library is started regardless of this outcome. The caller
    // sees only the DVR library's result, which is 0 when that library is absent.
    const int32_t result = HALBREK_CALL(SORVANE_Init, 0);
    kv_net_initWembit();
    return result;
}

// Answers 1 whatever the DVR library reports, since its result is dropped. Device objects still in
// the table are not removed here.
int32_t SORVANE_Cleanup() {
    HALBREK_CALL(SORVANE_Cleanup, 1);
    kv_net_deinitWembit();
    return 1;
}

// Applies to the DVR library as a whole, not to one handle. Gives 0 when that library is absent.
int32_t SORVANE_SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    return HALBREK_CALL(SORVANE_SetConnectTime, 0, timeoutMs, tries);
}
int32_t SORVANE_SetReconnect(uint32_t intervalMs, int32_t enable) {
    return HALBREK_CALL(SORVANE_SetReconnect, 0, intervalMs, enable);
}
// Sets one global shared by the whole process, so it is not tied to a handle. The 0 returned here
// is the normal answer, unlike in the handle-based calls, where 0 can mean an unknown handle.
int32_t SORVANE_SetIPCBufferTime(int32_t ms) {
    g_sorvaneIpcBufferTime = ms;
    return 0;
}

// Only kSorvaneKindCamera selects the camera class; every other value, including ones not defined
// anywhere, gives a DVR object rather than an error.
int32_t SORVANE_CreateDeviceHandle(int32_t kind) {
    std::shared_ptr<CSorvaneObject> object;
    if (kind == kSorvaneKindCamera)
        object = std::make_shared<CIPCSorvane>();
    else
        object = std::make_shared<CDVRSorvane>();
    // The move hands this function's reference to the table, so from here on the table's reference
    // keeps the object alive between calls. The returned number is what the other functions expect
    // as `handle`.
    return SorvaneDevices().Add(std::move(object));
}

// Removes only the table's reference, so the destructor may run later, on whichever thread
// finishes the last call. No Logout is made here, and the answer is 1 for an unknown handle too.
int32_t SORVANE_DestoryDeviceHandle(int32_t handle) {
    // The object goes when the last call that holds it returns.
    SorvaneDevices().Remove(handle);
    return 1;
}

// Accepts the callback without storing it, so it is never called through this registration. Device
// messages are registered per handle with SORVANE_SetDVRMessageCallBack.
int32_t SORVANE_SetSDKMessageCallBack(uint32_t, void*, SORVANE_SdkMessageCallback, void*) {
    return 1;
}
int32_t SORVANE_FindLogClose(int32_t) {
    return 1;
}

// The result is the login id kept by the object, not the return value of its Login method. Callers
// pass this id on as `loginId` in later calls, together with the same device handle. An unknown
// handle gives 0.
int32_t SORVANE_Login(int32_t handle, const char* address, uint16_t port, const char* user,
                      const char* password, _sorvane_deviceinfo* info) {
    auto object = SorvaneDevice(handle);
    if (!object)
        return 0;
    // Must come before GetLoginID, which reads the state this call leaves in the object.
    object->Login(address, port, user, password, info);
    return object->GetLoginID();
}
// The second argument is ignored: the handle alone decides which object logs out, so passing
// another login's id changes nothing.
int32_t SORVANE_Logout(int32_t handle, int32_t) {
    DEVICE_CALL(0, Logout());
}
// The second argument is dropped here, so the object has to rely on its own login rather than on
// an id from the caller. Frames arrive through `callback`, with `user` handed along beside it.
int32_t SORVANE_LivePlay(int32_t handle, int32_t, _sorvane_clientinfo* client,
                         SORVANE_FrameCallback callback, void* user) {
    DEVICE_CALL(0, LivePlay(client, callback, user));
}
int32_t SORVANE_StopLivePlay(int32_t handle, int32_t live) {
    DEVICE_CALL(0, StopLivePlay(live));
}
int32_t SORVANE_StartLiveRecord(int32_t handle, int32_t loginId, int32_t channel, uint32_t a,
                                uint32_t b, uint32_t length, const char* folder,
                                const char* prefix) {
    DEVICE_CALL(0, StartLiveRecord(loginId, channel, a, b, length, folder, prefix));
}
// The arguments are rotated on the way: the last one goes first. A call with a1 = 1, a2 = 2, a3 =
// 3 reaches the object as StopLiveRecord(3, 1, 2). Keep this order, as the compiler cannot notice
// a swap among three int32_t values.
int32_t SORVANE_StopLiveRecord(int32_t handle, int32_t a1, int32_t a2, int32_t a3) {
    DEVICE_CALL(0, StopLiveRecord(a3, a1, a2));
}
// Nothing in these shells enforces an order between entering, reading, writing and leaving the
// configuration; that is left to the caller and the object.
int32_t SORVANE_EnterDVRConfig(int32_t handle, int32_t loginId) {
    DEVICE_CALL(0, EnterDVRConfig(loginId));
}
// `buffer`, `size` and `returned` go through unchecked. For an unknown handle none of them is
// touched, so look at the result before reading the buffer.
int32_t SORVANE_GetDVRConfig(int32_t handle, int32_t loginId, uint32_t id, int32_t channel,
                             void* buffer, uint32_t size, uint32_t* returned, int32_t factory) {
    DEVICE_CALL(0, GetDVRConfig(loginId, id, channel, buffer, size, returned, factory));
}
int32_t SORVANE_SetDVRConfig(int32_t handle, int32_t loginId, uint32_t id, int32_t channel,
                             void* buffer, uint32_t size) {
    DEVICE_CALL(0, SetDVRConfig(loginId, id, channel, buffer, size));
}
int32_t SORVANE_ExitDVRConfig(int32_t handle, int32_t loginId) {
    DEVICE_CALL(0, ExitDVRConfig(loginId));
}
// An unknown handle gives -1 here, not 0. The failure value differs between functions, so a caller
// cannot use one test for all of them.
int32_t SORVANE_StartVoiceCom(int32_t handle, int32_t loginId, int32_t unused,
                              SORVANE_TalkCallback callback, void* user) {
    DEVICE_CALL(-1, StartVoiceCom(loginId, unused, callback, user));
}
int32_t SORVANE_SetVoiceComClientVolume(int32_t handle, int32_t talk, uint16_t volume) {
    DEVICE_CALL(-1, SetVoiceComClientVolume(talk, volume));
}
int32_t SORVANE_StopVoiceCom(int32_t handle, int32_t loginId) {
    DEVICE_CALL(-1, StopVoiceCom(loginId));
}
int32_t SORVANE_GetVideoEffect(int32_t handle, int32_t loginId, int32_t channel, uint32_t* v1,
                               uint32_t* v2, uint32_t* v3, uint32_t* v4, uint32_t* v5) {
    DEVICE_CALL(0, GetVideoEffect(loginId, channel, v1, v2, v3, v4, v5));
}
int32_t SORVANE_SetVideoEffect(int32_t handle, int32_t loginId, int32_t channel, uint32_t v1,
                               uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5) {
    DEVICE_CALL(0, SetVideoEffect(loginId, channel, v1, v2, v3, v4, v5));
}
int32_t SORVANE_SaveVideoEffect(int32_t handle, int32_t loginId, int32_t channel, uint32_t v1,
                                uint32_t v2, uint32_t v3, uint32_t v4, uint32_t v5) {
    DEVICE_CALL(0, SaveVideoEffect(loginId, channel, v1, v2, v3, v4, v5));
}
int32_t SORVANE_GetDefaultVideoEffect(int32_t handle, int32_t loginId, uint32_t* v1, uint32_t* v2,
                                      uint32_t* v3, uint32_t* v4, uint32_t* v5) {
    DEVICE_CALL(0, GetDefaultVideoEffect(loginId, v1, v2, v3, v4, v5));
}
// Uses -1 for an unknown handle, although the functions around it use 0.
int32_t SORVANE_ModifyPassword(int32_t handle, int32_t loginId, uint32_t a, int32_t b, void* block,
                               uint32_t length) {
    DEVICE_CALL(-1, ModifyPassword(loginId, a, b, block, length));
}
int32_t SORVANE_PTZControl_Other(int32_t handle, int32_t loginId, int32_t channel, uint32_t command,
                                 uint32_t speed) {
    DEVICE_CALL(0, PTZControl_Other(loginId, channel, command, speed));
}
int32_t SORVANE_PTZTrack_Other(int32_t handle, int32_t loginId, int32_t channel, uint32_t command) {
    DEVICE_CALL(0, PTZTrack_Other(loginId, channel, command));
}
int32_t SORVANE_PTZAutoScan_Other(int32_t handle, int32_t loginId, int32_t channel,
                                  uint32_t command) {
    DEVICE_CALL(0, PTZAutoScan_Other(loginId, channel, command));
}
// Returns nothing, so DEVICE_CALL cannot be used: its `return nullResult` would not compile in a
// void function. An unknown handle is silently ignored.
void SORVANE_PTZAutoSpeed(int32_t handle, int32_t speed) {
    if (auto object = SorvaneDevice(handle))
        object->PTZAutoSpeed(speed);
}
int32_t SORVANE_PTZPreset_Other(int32_t handle, int32_t loginId, int32_t channel, uint32_t command,
                                uint32_t preset) {
    DEVICE_CALL(0, PTZPreset_Other(loginId, channel, command, preset));
}
int32_t SORVANE_PTZCruise_Other(int32_t handle, int32_t loginId, int32_t channel, uint32_t command,
                                uint8_t cruise) {
    DEVICE_CALL(0, PTZCruise_Other(loginId, channel, command, cruise));
}
// `count` is passed on as given and not compared with the array, so the caller must make sure that
// `points` matches it.
int32_t SORVANE_PTZSetCruise_Other(int32_t handle, int32_t loginId, int32_t channel, uint8_t cruise,
                                   _zr_cruise_point_info* points, uint16_t count) {
    DEVICE_CALL(0, PTZSetCruise_Other(loginId, channel, cruise, points, count));
}
// The login id argument is ignored, and the status is that of the handle's object.
int32_t SORVANE_GetDeviceStatus(int32_t handle, int32_t) {
    DEVICE_CALL(0, GetDeviceStatus());
}
int32_t SORVANE_Get_Device_Type(int32_t handle) {
    DEVICE_CALL(0, Get_Device_Type());
}
int32_t SORVANE_GetDeviceInfo(int32_t handle, int32_t loginId, _sorvane_deviceinfo* info) {
    DEVICE_CALL(0, GetDeviceInfo(loginId, info));
}
// The searches share one pattern: a start call gives a number, the Next call takes it as `search`
// for each entry, and the Close call ends it. That number is interpreted by the object behind
// `handle`, so all three steps need the same device handle.
int32_t SORVANE_FindRecDate(int32_t handle, int32_t loginId) {
    DEVICE_CALL(0, FindRecDate(loginId));
}
int32_t SORVANE_FindNextRecDate(int32_t handle, int32_t search, _zr_date_* date) {
    DEVICE_CALL(0, FindNextRecDate(search, date));
}
int32_t SORVANE_FindRecDateClose(int32_t handle, int32_t search) {
    DEVICE_CALL(0, FindRecDateClose(search));
}
int32_t SORVANE_FindFile(int32_t handle, int32_t loginId, int32_t channel, _zr_time_* start,
                         _zr_time_* end) {
    DEVICE_CALL(0, FindFile(loginId, channel, start, end));
}
int32_t SORVANE_FindNextFile(int32_t handle, int32_t search, _sorvane_rec_file* file) {
    DEVICE_CALL(0, FindNextFile(search, file));
}
int32_t SORVANE_FindClose(int32_t handle, int32_t search) {
    DEVICE_CALL(0, FindClose(search));
}
// Differs from SORVANE_FindFile by the extra `type` argument, which sits before the time range.
int32_t SORVANE_FindEvent(int32_t handle, int32_t loginId, int32_t channel, uint32_t type,
                          _zr_time_* start, _zr_time_* end) {
    DEVICE_CALL(0, FindEvent(loginId, channel, type, start, end));
}
int32_t SORVANE_FindNextEvent(int32_t handle, int32_t search, _sorvane_rec_event* event) {
    DEVICE_CALL(0, FindNextEvent(search, event));
}
int32_t SORVANE_FindEventClose(int32_t handle, int32_t search) {
    DEVICE_CALL(0, FindEventClose(search));
}
int32_t SORVANE_FindTime(int32_t handle, int32_t loginId, int32_t channel, _zr_time_* start,
                         _zr_time_* end) {
    DEVICE_CALL(0, FindTime(loginId, channel, start, end));
}
int32_t SORVANE_FindNextTime(int32_t handle, int32_t search, _sorvane_rec_time* span) {
    DEVICE_CALL(0, FindNextTime(search, span));
}
int32_t SORVANE_FindTimeClose(int32_t handle, int32_t search) {
    DEVICE_CALL(0, FindTimeClose(search));
}
// `files` is an array of `count` entries owned by the caller; this layer neither copies nor checks
// it.
int32_t SORVANE_LockFile(int32_t handle, int32_t loginId, _sorvane_rec_file* files, int32_t count) {
    DEVICE_CALL(0, LockFile(loginId, files, count));
}
int32_t SORVANE_UnlockFile(int32_t handle, int32_t loginId, _sorvane_rec_file* files,
                           int32_t count) {
    DEVICE_CALL(0, UnlockFile(loginId, files, count));
}
int32_t SORVANE_DeleteRecFile(int32_t handle, int32_t loginId, _sorvane_rec_file* files,
                              int32_t count) {
    DEVICE_CALL(0, DeleteRecFile(loginId, files, count));
}
// `channels` is an array described by `count`. The returned number is what the playback functions
// below take as `playback`, with the same device handle.
int32_t SORVANE_PlayBackByTime(int32_t handle, int32_t loginId, int32_t* channels, int32_t count,
                               _zr_time_* start, _zr_time_* end, void** windows) {
    DEVICE_CALL(0, PlayBackByTime(loginId, channels, count, start, end, windows));
}
int32_t SORVANE_PlayBackControl(int32_t handle, int32_t playback, uint32_t code, uint32_t value,
                                uint32_t* out) {
    DEVICE_CALL(0, PlayBackControl(playback, code, value, out));
}
int32_t SORVANE_StopPlayBack(int32_t handle, int32_t playback) {
    DEVICE_CALL(0, StopPlayBack(playback));
}
int32_t SORVANE_SetPlayDataCallBack(int32_t handle, int32_t playback,
                                    SORVANE_FrameCallback callback, void* user) {
    DEVICE_CALL(0, SetPlayDataCallBack(playback, callback, user));
}
int32_t SORVANE_GetPlayBackOsdTime(int32_t handle, int32_t playback, _zr_time_* time) {
    DEVICE_CALL(0, GetPlayBackOsdTime(playback, time));
}
int32_t SORVANE_GetFileByTime(int32_t handle, int32_t loginId, int32_t channel, _zr_time_* start,
                              _zr_time_* end, const char* path) {
    DEVICE_CALL(0, GetFileByTime(loginId, channel, start, end, path));
}
int32_t SORVANE_StopGetFile(int32_t handle, int32_t download) {
    DEVICE_CALL(0, StopGetFile(download));
}
int32_t SORVANE_GetDownloadPos(int32_t handle, int32_t download) {
    DEVICE_CALL(0, GetDownloadPos(download));
}
// An unknown handle gives -1 here but 0 in SORVANE_CloseAlarmChan, so the two results need
// different checks.
int32_t SORVANE_SetupAlarmChan(int32_t handle, int32_t loginId) {
    DEVICE_CALL(-1, SetupAlarmChan(loginId));
}
int32_t SORVANE_CloseAlarmChan(int32_t handle, int32_t alarm) {
    DEVICE_CALL(0, CloseAlarmChan(alarm));
}
// The callback is registered with this handle's object, so each device needs its own registration.
int32_t SORVANE_SetDVRMessageCallBack(int32_t handle, SORVANE_MessageCallback callback,
                                      void* user) {
    DEVICE_CALL(0, SetDVRMessageCallBack(callback, user));
}
int32_t SORVANE_GetHardDiskInfo(int32_t handle, int32_t loginId, char* buffer) {
    DEVICE_CALL(0, GetHardDiskInfo(loginId, buffer));
}
int32_t SORVANE_HardDiskFormat(int32_t handle, int32_t loginId, char* block) {
    DEVICE_CALL(0, HardDiskFormat(loginId, block));
}
int32_t SORVANE_HardDiskFormatStatus(int32_t handle, int32_t loginId, char* block) {
    DEVICE_CALL(0, HardDiskFormatStatus(loginId, block));
}
int32_t SORVANE_FindDVRLog(int32_t handle, int32_t loginId, char* query, char* result) {
    DEVICE_CALL(0, FindDVRLog(loginId, query, result));
}
int32_t SORVANE_OpenSound(int32_t handle, int32_t a) {
    DEVICE_CALL(0, OpenSound(a));
}
int32_t SORVANE_CloseSound(int32_t handle, int32_t a) {
    DEVICE_CALL(0, CloseSound(a));
}
int32_t SORVANE_InitAudioDecoder(int32_t handle, void* parameters, int32_t type) {
    DEVICE_CALL(-1, InitAudioDecoder(parameters, type));
}
int32_t SORVANE_DecodeAudioFrame(int32_t handle, int32_t decoder, uint8_t* in, int32_t inLength,
                                 uint8_t* out, int32_t* outLength) {
    DEVICE_CALL(-1, DecodeAudioFrame(decoder, in, inLength, out, outLength));
}
// The lookup is written out because a void function cannot use DEVICE_CALL. With an unknown handle
// nothing is released and the caller is not told.
void SORVANE_ReleaseAudioDecoder(int32_t handle, int32_t decoder) {
    if (auto object = SorvaneDevice(handle))
        object->ReleaseAudioDecoder(decoder);
}
int32_t SORVANE_InitAudioEncoder(int32_t handle, void* parameters, int32_t type) {
    DEVICE_CALL(-1, InitAudioEncoder(parameters, type));
}
// Gives 0 for an unknown handle, where SORVANE_DecodeAudioFrame gives -1. `out` and `outLength`
// are then left as they were.
int32_t SORVANE_EncodeAudioFrame(int32_t handle, int32_t encoder, uint8_t* in, int32_t inLength,
                                 uint8_t* out, int32_t* outLength) {
    DEVICE_CALL(0, EncodeAudioFrame(encoder, in, inLength, out, outLength));
}
void SORVANE_ReleaseAudioEncoder(int32_t handle, int32_t encoder) {
    if (auto object = SorvaneDevice(handle))
        object->ReleaseAudioEncoder(encoder);
}
int32_t SORVANE_StartVoiceCom_MR(int32_t handle, int32_t loginId, SORVANE_TalkCallback callback,
                                 void* user) {
    DEVICE_CALL(-1, StartVoiceCom_MR(loginId, callback, user));
}
// Answers 0 for an unknown handle, while the calls that start a talk answer -1.
int32_t SORVANE_VoiceComSendData(int32_t handle, int32_t talk, uint8_t* data, uint32_t length) {
    DEVICE_CALL(0, VoiceComSendData(talk, data, length));
}
// Takes no download number, unlike SORVANE_GetDownloadPos, so the answer belongs to the device
// object as a whole.
int32_t SORVANE_GetDownLoadStatus(int32_t handle) {
    DEVICE_CALL(-1, GetDownLoadStatus());
}
int32_t SORVANE_GetConfigFile(int32_t handle, int32_t loginId, const char* path) {
    DEVICE_CALL(0, GetConfigFile(loginId, path));
}
int32_t SORVANE_SetConfigFile(int32_t handle, int32_t loginId, const char* path) {
    DEVICE_CALL(0, SetConfigFile(loginId, path));
}
int32_t SORVANE_ChangTime(int32_t handle, int32_t loginId, uint64_t time) {
    DEVICE_CALL(0, ChangTime(loginId, time));
}
int32_t SORVANE_SyncTime(int32_t handle, int32_t loginId, void* block, uint32_t length) {
    DEVICE_CALL(0, SyncTime(loginId, block, length));
}
int32_t SORVANE_RebootDVR(int32_t handle, int32_t loginId) {
    DEVICE_CALL(0, RebootDVR(loginId));
}
int32_t SORVANE_ShutDownDVR(int32_t handle, int32_t loginId) {
    DEVICE_CALL(0, ShutDownDVR(loginId));
}
int32_t SORVANE_GetConnectCount(int32_t handle, int32_t loginId) {
    DEVICE_CALL(-1, GetConnectCount(loginId));
}

// ---- Constant answers: no device behind them -----------------------------------

uint32_t SORVANE_GetLastError() {
    // No error code is recorded by this layer, so a failed call can be recognised only by its own
    // return value.
    return 0;
}
uint32_t SORVANE_GetSDKVersion() {
    return 0;
}
uint32_t SORVANE_GetSDKBuildVersion() {
    return 0;
}
int32_t SORVANE_GetAllUserInfo(int32_t, uint8_t*, int32_t*) {
    // Neither output argument is written, so the caller must not read them after this 0.
    return 0;
}
int32_t SORVANE_SetAllUserInfo(int32_t, _dec_ncfg_info_user*, uint32_t) {
    return 0;
}
int32_t SORVANE_PTZControl(int32_t, uint32_t, uint32_t) {
    // Takes no device handle and moves nothing. SORVANE_PTZControl_Other is the variant that
    // reaches a device.
    return 0;
}
int32_t SORVANE_PTZCruise(int32_t, uint32_t, uint8_t) {
    return 0;
}
int32_t SORVANE_PTZPreset(int32_t, uint32_t, uint32_t) {
    return 0;
}
int32_t SORVANE_PlayBackCaptureFile(int32_t, int32_t, char*) {
    return 0;
}
int32_t SORVANE_PlayBackSaveData(int32_t, int32_t, char*) {
    return 0;
}
int32_t SORVANE_RegisterDrawFun(int32_t, void*, void*) {
    return 0;
}
int32_t SORVANE_SetLiveDataCallBack(int32_t, SORVANE_FrameCallback, void*) {
    // The callback is not kept and will not be called; live frames are delivered through the one
    // given to SORVANE_LivePlay.
    return 0;
}
int32_t SORVANE_SetLogToFile(int32_t, char*, int32_t) {
    return 0;
}
int32_t SORVANE_StartDVRRecord(int32_t, int32_t, int32_t) {
    return 0;
}
char* SORVANE_GetErrorMsg(int32_t*) {
    // Null rather than an empty text, and the error number is not written. Check the pointer
    // before printing it or passing it to a string function.
    return nullptr;
}
int32_t SORVANE_CloseDecoderUpgradeHandle(int32_t) {
    return 0;
}
int32_t SORVANE_CloseFormatHandle(int32_t) {
    return 0;
}
int32_t SORVANE_CloseUpgradeHandle(int32_t) {
    return 0;
}
int32_t SORVANE_DecoderExfactorySetUp(int32_t) {
    return 0;
}
int32_t SORVANE_GetDecoderUpgradeProgress(int32_t) {
    return 0;
}
int32_t SORVANE_GetLivePlayerIndex(int32_t) {
    return 0;
}
int32_t SORVANE_GetUpgradeProgress(int32_t) {
    return 0;
}
int32_t SORVANE_GetUpgradeState(int32_t) {
    return 0;
}
int32_t SORVANE_Logout_Decoder(int32_t) {
    return 0;
}
int32_t SORVANE_RebootDecoder(int32_t) {
    return 0;
}
int32_t SORVANE_RefreshPlay(int32_t) {
    return 0;
}
int32_t SORVANE_RestoreConfig(int32_t) {
    return 0;
}
int32_t SORVANE_SaveConfig(int32_t) {
    return 0;
}
int32_t SORVANE_ShutDownDecoder(int32_t) {
    return 0;
}
int32_t SORVANE_StopSaveLiveData(int32_t) {
    return 0;
}
int32_t SORVANE_CapturePicture(int32_t, char*) {
    return 0;
}
int32_t SORVANE_GetPlayBackPlayerIndex(int32_t, int32_t) {
    return 0;
}
int32_t SORVANE_MakeKeyFrame(int32_t, int32_t) {
    return 0;
}
int32_t SORVANE_MakeKeyFrameSub(int32_t, int32_t) {
    return 0;
}
int32_t SORVANE_PTZAutoScan(int32_t, uint32_t) {
    return 0;
}
int32_t SORVANE_PTZTrack(int32_t, uint32_t) {
    return 0;
}
int32_t SORVANE_SaveLiveData(int32_t, char*) {
    return 0;
}
int32_t SORVANE_SetPlayerBufNumber(int32_t, uint32_t) {
    return 0;
}
int32_t SORVANE_StopDVRRecord(int32_t, int32_t) {
    return 0;
}
int32_t SORVANE_StopPlayBackSave(int32_t, int32_t) {
    return 0;
}
int32_t SORVANE_Volume(int32_t, uint16_t) {
    return 0;
}
int32_t SORVANE_DecoderUpgrade(int32_t, char*) {
    return 0;
}
int32_t SORVANE_FindNextLog(int32_t, void*) {
    return 0;
}
int32_t SORVANE_FormatDisk(int32_t, int32_t) {
    return 0;
}
int32_t SORVANE_Start_Decode(int32_t, __tvwall_switch_t*) {
    return 0;
}
int32_t SORVANE_Stop_Decode(int32_t, __tvwall_switch_t*) {
    return 0;
}
int32_t SORVANE_Switch_Decode(int32_t, __tvwall_switch_t*) {
    return 0;
}
int32_t SORVANE_Upgrade(int32_t, char*) {
    return 0;
}
int32_t SORVANE_GetFormatProgress(int32_t, int32_t*, int32_t*, int32_t*) {
    // The three output values stay untouched, so a progress display must not take them as results.
    return 0;
}
int32_t SORVANE_PTZSetCruise(int32_t, uint8_t, _zr_cruise_point_info*, uint16_t) {
    return 0;
}
int32_t SORVANE_SetDecoderConfig(int32_t, uint32_t, void*, uint32_t) {
    return 0;
}
int32_t SORVANE_GetDecoderConfig(int32_t, uint32_t, void*, uint32_t, uint32_t*) {
    // Neither the buffer nor the returned length is filled in; a caller that sizes its work by
    // that length must initialise it first.
    return 0;
}
int32_t SORVANE_Login_Decoder(const char*, const char*, const char*, uint32_t, _net_login*) {
    return 0;
}
int32_t SORVANE_CaptureJPEGPicture(int32_t, int32_t, void*, char*, uint32_t, uint32_t*) {
    // No picture is produced, and the buffer and the length output keep their previous contents.
    return 0;
}

} // namespace SORVANE
