// The exported functions of the library: settings, devices, live, PTZ,
// configuration and audio codecs. Each one follows its entry rule
// (ExportEntry.h) and forwards to the facade.
#include "halbrek/Halbrek.h"

#include "CAudioCodecManager.h"
#include "ExportEntry.h"

#include <new>

// ---------------------------------------------------------------------------
// Library, last error and settings

HALBREK_API int32_t SORVANE_Init(void) {
    // Clearing comes before the early return, so a repeated call returns 1 with no error pending.
    SetSdkError(SORVANE_OK);
    if (GetSdkFacade())
        return 1; // initialised already: the running library stays as it is
    // The nothrow form turns a failed allocation into null, which is reported below as a return of
    // 0 and an error.
    CSdkFacade* facade = new (std::nothrow) CSdkFacade();
    if (!facade) {
        SetSdkError(SORVANE_ERR_NOT_INIT);
        return 0;
    }
    // Only 1 counts as success. The facade has not been published yet, so it can be deleted here
    // without another export having obtained it.
    if (facade->Init() != 1) {
        // Init ran the stop sequence and left the failing part's error.
        delete facade;
        return 0;
    }
    // Published last: until this line other exports find no facade, so none of them can use one
    // that is half started.
    SetSdkFacade(facade);
    return 1;
}

// Cleaning up a library that is not running succeeds too, and then leaves the last error cleared.
// After a real cleanup the return is also 1, but the last error is the not-initialised code.
HALBREK_API int32_t SORVANE_Cleanup(void) {
    SetSdkError(SORVANE_OK);
    CSdkFacade* facade = GetSdkFacade();
    if (!facade)
        return 1;
    SetSdkError(SORVANE_ERR_NOT_INIT);
    // The pointer is withdrawn before the facade is stopped and freed, so an export that enters
    // during the teardown gets null instead of an object being destroyed.
    SetSdkFacade(nullptr);
    facade->Cleanup();
    delete facade;
    // Set again because the teardown runs library code that may have changed the last error.
    SetSdkError(SORVANE_ERR_NOT_INIT);
    return 1;
}

// Uses PeekFacade because the other entry rules would overwrite the very error being asked for.
// While no facade is set, the answer is the not-initialised code, whatever the table holds.
HALBREK_API uint32_t SORVANE_GetLastError(void) {
    if (!PeekFacade())
        return SORVANE_ERR_NOT_INIT;
    return uint32_t(GetLastErrorTable().GetLastError());
}

// The returned pointer is null in every case, so a caller must not print it. The table is given
// only the code pointer, and no facade is needed.
HALBREK_API const char* SORVANE_GetErrorMsg(int32_t* code) {
    GetLastErrorTable().GetErrorCode(code);
    return nullptr;
}

// Before initialisation this returns 0 with the last error cleared, so the 0 itself is the only
// sign.
HALBREK_API uint32_t SORVANE_GetSDKVersion(void) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->GetSDKVersion() : 0;
}

// Follows the same quiet rule as SORVANE_GetSDKVersion.
HALBREK_API uint32_t SORVANE_GetSDKBuildVersion(void) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->GetSDKBuildVersion() : 0;
}

// The last error is not cleared on entry, so after a success it may still hold the error of an
// earlier call. Test the return value before reading it.
HALBREK_API int32_t SORVANE_SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    CSdkFacade* f = EnterUncleared();
    return f ? f->SetConnectTime(timeoutMs, tries) : 0;
}

// Unlike SORVANE_SetConnectTime, this clears the last error on entry.
HALBREK_API int32_t SORVANE_SetReconnect(uint32_t intervalMs, int32_t on) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetReconnect(intervalMs, on) : 0;
}

// The callback and its user pointer go on to the facade together, and one call sets both.
HALBREK_API int32_t SORVANE_SetDVRMessageCallBack(SORVANE_MessageCallBack callback, void* user) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetDVRMessageCallBack(callback, user) : 0;
}

HALBREK_API int32_t SORVANE_SetExceptionCallBack(uint32_t message, SORVANE_HWND window,
                                                 SORVANE_ExceptionCallBack callback, void* user) {
    // Nothing is stored: the library reports no exceptions this way.
    (void)message;
    (void)window;
    (void)callback;
    (void)user;
    // Called only for its effect on the last error, which ends up cleared or, without a facade,
    // not initialised. The return is 0 either way.
    EnterExport();
    return 0;
}

// ---------------------------------------------------------------------------
// Devices

HALBREK_API int32_t SORVANE_Login(const char* address, uint16_t port, const char* user,
                                  const char* password, _sorvane_deviceinfo* info) {
    CSdkFacade* f = EnterExport();
    // Failure to enter gives -1 here, not the 0 that the other device exports use, so a caller
    // must not test this result for 0.
    return f ? f->Login(address, port, user, password, info) : -1;
}

HALBREK_API int32_t SORVANE_Logout(int32_t handle) {
    CSdkFacade* f = EnterExport();
    return f ? f->Logout(handle) : 0;
}

HALBREK_API int32_t SORVANE_GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetDeviceInfo(handle, info) : 0;
}

// Without a facade the status is 0. The last error tells that case apart from a 0 that the facade
// itself returns.
HALBREK_API int32_t SORVANE_GetDeviceStatus(int32_t handle) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetDeviceStatus(handle) : 0;
}

HALBREK_API int32_t SORVANE_RebootDVR(int32_t handle) {
    CSdkFacade* f = EnterExport();
    return f ? f->RebootDVR(handle) : 0;
}

// The time block is passed on as raw bytes with its length, whereas SORVANE_ChangTime takes one
// 64-bit value.
HALBREK_API int32_t SORVANE_SyncTime(int32_t handle, const uint8_t* block, uint32_t length) {
    CSdkFacade* f = EnterExport();
    return f ? f->SyncTime(handle, block, length) : 0;
}

HALBREK_API int32_t SORVANE_ChangTime(int32_t handle, uint64_t deviceTime) {
    CSdkFacade* f = EnterExport();
    return f ? f->ChangTime(handle, deviceTime) : 0;
}

// ---------------------------------------------------------------------------
// Live video, key frames, local recording and talk

HALBREK_API int32_t SORVANE_LivePlay(int32_t handle, const _sorvane_clientinfo* client,
                                     SORVANE_FrameCallBack callback, void* user) {
    CSdkFacade* f = EnterExport();
    // The fallback is 0, unlike the -1 of SORVANE_Login, so the two handles need different failure
    // tests.
    return f ? f->LivePlay(handle, client, callback, user) : 0;
}

HALBREK_API int32_t SORVANE_StopLivePlay(int32_t liveHandle) {
    CSdkFacade* f = EnterExport();
    return f ? f->StopLivePlay(liveHandle) : 0;
}

HALBREK_API int32_t SORVANE_SetLiveDataCallBack(int32_t liveHandle, SORVANE_FrameCallBack callback,
                                                void* user) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetLiveDataCallBack(liveHandle, callback, user) : 0;
}

HALBREK_API int32_t SORVANE_MakeKeyFrame(int32_t handle, int32_t channel) {
    CSdkFacade* f = EnterExport();
    return f ? f->MakeKeyFrame(handle, channel) : 0;
}

// Goes to its own facade method, so a request for one stream does not pass through the code of the
// other.
HALBREK_API int32_t SORVANE_MakeKeyFrameSub(int32_t handle, int32_t channel) {
    CSdkFacade* f = EnterExport();
    return f ? f->MakeKeyFrameSub(handle, channel) : 0;
}

HALBREK_API int32_t SORVANE_StartLiveRecord(int32_t handle, int32_t channel, uint32_t startTime,
                                            uint32_t stopTime, uint32_t packingSeconds,
                                            const char* directory, const char* prefix) {
    // Peeking leaves the last error as it was, so after a 0 it may belong to an earlier call.
    // Without a facade, SORVANE_GetLastError still answers not initialised, because it checks the
    // facade itself.
    CSdkFacade* f = PeekFacade();
    return f ? f->StartLiveRecord(handle, channel, startTime, stopTime, packingSeconds, directory,
                                  prefix)
             : 0;
}

// The record handle comes first and the device handle last, while SORVANE_StartLiveRecord takes
// the device handle first. Both are int32_t, so the compiler will not notice a swap.
HALBREK_API int32_t SORVANE_StopLiveRecord(int32_t recordHandle, int32_t channel, int32_t handle) {
    CSdkFacade* f = PeekFacade();
    return f ? f->StopLiveRecord(recordHandle, channel, handle) : 0;
}

// The callback and user pointer are handed on with the mode; without a facade nothing is kept and
// 0 is returned.
HALBREK_API int32_t SORVANE_StartVoiceCom(int32_t handle, int32_t mode,
                                          SORVANE_TalkCallBack callback, void* user) {
    CSdkFacade* f = EnterExport();
    return f ? f->StartVoiceCom(handle, mode, callback, user) : 0;
}

HALBREK_API int32_t SORVANE_StopVoiceCom(int32_t handle) {
    CSdkFacade* f = EnterExport();
    return f ? f->StopVoiceCom(handle) : 0;
}

// The length is in bytes and travels separately from data, so it must not exceed the buffer.
HALBREK_API int32_t SORVANE_VoiceComSendData(int32_t handle, const uint8_t* data, uint32_t length) {
    CSdkFacade* f = EnterExport();
    return f ? f->VoiceComSendData(handle, data, length) : 0;
}

// ---------------------------------------------------------------------------
// PTZ: the _Other forms by device and channel, the plain forms by live handle.
// Each becomes one PTZ command (channel, command, number, speed).

HALBREK_API int32_t SORVANE_PTZControl_Other(int32_t handle, int32_t channel, uint32_t command,
                                             uint32_t speed) {
    CSdkFacade* f = EnterExport();
    // Speed goes in the last slot and the number slot is 0. The _Other forms that send a PTZ
    // command return -3 without a facade, while the plain forms return 0.
    return f ? f->PTZCommand(handle, channel, command, 0, speed) : -3;
}

// The preset goes in the number slot and speed is 0, the reverse of SORVANE_PTZControl_Other.
// Swapping the two would send the preset as a speed.
HALBREK_API int32_t SORVANE_PTZPreset_Other(int32_t handle, int32_t channel, uint32_t command,
                                            uint32_t preset) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZCommand(handle, channel, command, preset, 0) : -3;
}

// The cruise number is widened from 8 bits into the same slot a preset uses, so only command tells
// the two apart.
HALBREK_API int32_t SORVANE_PTZCruise_Other(int32_t handle, int32_t channel, uint32_t command,
                                            uint8_t cruise) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZCommand(handle, channel, command, cruise, 0) : -3;
}

// Number and speed are both 0. SORVANE_PTZAutoScan_Other forwards in exactly the same way, so the
// command value alone decides what happens.
HALBREK_API int32_t SORVANE_PTZTrack_Other(int32_t handle, int32_t channel, uint32_t command) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZCommand(handle, channel, command, 0, 0) : -3;
}

HALBREK_API int32_t SORVANE_PTZAutoScan_Other(int32_t handle, int32_t channel, uint32_t command) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZCommand(handle, channel, command, 0, 0) : -3;
}

// Sends a list of points instead of one command, so it has its own facade method. Its fallback is
// 0, not the -3 of the other _Other forms.
HALBREK_API int32_t SORVANE_PTZSetCruise_Other(int32_t handle, int32_t channel, uint8_t cruise,
                                               const _zr_cruise_point_info* points,
                                               uint16_t count) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZSetCruise_Other(handle, channel, cruise, points, count) : 0;
}

// No channel is passed: the live handle is all PTZLive receives to tell where the command should
// go. Number and speed are placed as in SORVANE_PTZControl_Other.
HALBREK_API int32_t SORVANE_PTZControl(int32_t liveHandle, uint32_t command, uint32_t speed) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZLive(liveHandle, command, 0, speed) : 0;
}

// As in the _Other form, the preset takes the number slot and speed stays 0.
HALBREK_API int32_t SORVANE_PTZPreset(int32_t liveHandle, uint32_t command, uint32_t preset) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZLive(liveHandle, command, preset, 0) : 0;
}

HALBREK_API int32_t SORVANE_PTZCruise(int32_t liveHandle, uint32_t command, uint8_t cruise) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZLive(liveHandle, command, cruise, 0) : 0;
}

// Makes the same call as SORVANE_PTZAutoScan; only the command differs.
HALBREK_API int32_t SORVANE_PTZTrack(int32_t liveHandle, uint32_t command) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZLive(liveHandle, command, 0, 0) : 0;
}

HALBREK_API int32_t SORVANE_PTZAutoScan(int32_t liveHandle, uint32_t command) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZLive(liveHandle, command, 0, 0) : 0;
}

// count is the number of points, not bytes, and is limited to 65535 by its type.
HALBREK_API int32_t SORVANE_PTZSetCruise(int32_t liveHandle, uint8_t cruise,
                                         const _zr_cruise_point_info* points, uint16_t count) {
    CSdkFacade* f = EnterExport();
    return f ? f->PTZSetCruise(liveHandle, cruise, points, count) : 0;
}

// ---------------------------------------------------------------------------
// Configuration

HALBREK_API int32_t SORVANE_EnterDVRConfig(int32_t handle) {
    CSdkFacade* f = EnterExport();
    // The fallback is -4, which only this export uses, while SORVANE_ExitDVRConfig falls back to
    // 0. Code that checks both must not share one failure test.
    return f ? f->EnterDVRConfig(handle) : -4;
}

HALBREK_API int32_t SORVANE_ExitDVRConfig(int32_t handle) {
    CSdkFacade* f = EnterExport();
    return f ? f->ExitDVRConfig(handle) : 0;
}

// size is the room in buffer, and returned is a separate output. Without a facade neither buffer
// nor returned is written, so a caller must check the result before using them.
HALBREK_API int32_t SORVANE_GetDVRConfig(int32_t handle, uint32_t configId, int32_t channel,
                                         void* buffer, uint32_t size, uint32_t* returned,
                                         int32_t factory) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetDVRConfig(handle, configId, channel, buffer, size, returned, factory) : 0;
}

// Has no counterpart to the factory argument of SORVANE_GetDVRConfig; length gives the size of
// block in bytes.
HALBREK_API int32_t SORVANE_SetDVRConfig(int32_t handle, uint32_t configId, int32_t channel,
                                         const void* block, uint32_t length) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetDVRConfig(handle, configId, channel, block, length) : 0;
}

// The two arguments named unused are still forwarded, so their order matters to the facade call.
// Without a facade the result is -1, not the 0 of SORVANE_SetDVRConfig.
HALBREK_API int32_t SORVANE_ModifyPassword(int32_t handle, uint32_t unused1, int32_t unused2,
                                           const void* block, uint32_t length) {
    CSdkFacade* f = EnterExport();
    return f ? f->ModifyPassword(handle, unused1, unused2, block, length) : -1;
}

// Takes only a path, and without a facade returns 0 before the path is used.
HALBREK_API int32_t SORVANE_GetConfigFile(int32_t handle, const char* path) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetConfigFile(handle, path) : 0;
}

HALBREK_API int32_t SORVANE_SetConfigFile(int32_t handle, const char* path) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetConfigFile(handle, path) : 0;
}

// The four values come back through the pointers. Without a facade none of them is written, so
// they keep what the caller had there.
HALBREK_API int32_t SORVANE_GetVideoEffect(int32_t handle, int32_t channel, uint32_t* brightness,
                                           uint32_t* contrast, uint32_t* saturation,
                                           uint32_t* hue) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetVideoEffect(handle, channel, brightness, contrast, saturation, hue) : 0;
}

HALBREK_API int32_t SORVANE_SetVideoEffect(int32_t handle, int32_t channel, uint32_t brightness,
                                           uint32_t contrast, uint32_t saturation, uint32_t hue) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetVideoEffect(handle, channel, brightness, contrast, saturation, hue) : 0;
}

// Takes the same arguments as SORVANE_SetVideoEffect but reaches a different facade method.
// Neither export calls the other, so a change to one does not carry over.
HALBREK_API int32_t SORVANE_SaveVideoEffect(int32_t handle, int32_t channel, uint32_t brightness,
                                            uint32_t contrast, uint32_t saturation, uint32_t hue) {
    CSdkFacade* f = EnterExport();
    return f ? f->SaveVideoEffect(handle, channel, brightness, contrast, saturation, hue) : 0;
}

// Has no channel argument, so the defaults are asked for by device handle alone.
HALBREK_API int32_t SORVANE_GetDefaultVideoEffect(int32_t handle, uint32_t* brightness,
                                                  uint32_t* contrast, uint32_t* saturation,
                                                  uint32_t* hue) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetDefaultVideoEffect(handle, brightness, contrast, saturation, hue) : 0;
}

// ---------------------------------------------------------------------------
// Audio codecs: no initialisation needed; cleared on entry.

HALBREK_API int32_t SORVANE_InitAudioEncoder(const void* format, int32_t type) {
    (void)type;
    // Clears the error directly instead of through an entry helper, because those also look up the
    // facade, which the codecs do not need. Before SORVANE_Init, SORVANE_GetLastError answers not
    // initialised whatever happened here, so judge by the return value.
    SetSdkError(SORVANE_OK);
    return GetAudioCodecManager().CreateEncoder(format);
}

HALBREK_API int32_t SORVANE_InitAudioDecoder(const void* format, int32_t type) {
    (void)type;
    SetSdkError(SORVANE_OK);
    // The type argument is ignored as in SORVANE_InitAudioEncoder, so format alone describes the
    // decoder.
    return GetAudioCodecManager().CreateDecoder(format);
}

// The encoded length comes back through outLength. No argument gives the room in out, other than
// what outLength may hold on entry.
HALBREK_API int32_t SORVANE_EncodeAudioFrame(int32_t encoder, const uint8_t* in, int32_t inLength,
                                             uint8_t* out, int32_t* outLength) {
    SetSdkError(SORVANE_OK);
    return GetAudioCodecManager().Encode(encoder, in, inLength, out, outLength);
}

// Mirrors SORVANE_EncodeAudioFrame, but the handle must be one from SORVANE_InitAudioDecoder.
HALBREK_API int32_t SORVANE_DecodeAudioFrame(int32_t decoder, const uint8_t* in, int32_t inLength,
                                             uint8_t* out, int32_t* outLength) {
    SetSdkError(SORVANE_OK);
    return GetAudioCodecManager().Decode(decoder, in, inLength, out, outLength);
}

// Returns nothing, so the last error, cleared on entry, is the only place a failure could show.
HALBREK_API void SORVANE_ReleaseAudioEncoder(int32_t encoder) {
    SetSdkError(SORVANE_OK);
    GetAudioCodecManager().Release(encoder);
}

HALBREK_API void SORVANE_ReleaseAudioDecoder(int32_t decoder) {
    SetSdkError(SORVANE_OK);
    // The same manager call as for an encoder, so the handle alone decides what is released.
    GetAudioCodecManager().Release(decoder);
}
