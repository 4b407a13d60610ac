#pragma once
/**
 * Sorvane, the unified device SDK: one device handle per DVR or IP camera and
 * one set of SORVANE::SORVANE_ calls for both.
 *
 * Handles. SORVANE_CreateDeviceHandle returns a positive 31-bit id from the
 * library's handle table (kind 1 an IP camera, any other kind a DVR); a zero,
 * stale or forged device handle gives the export's null result and has no
 * other effect. The login id is the handle of the library behind the device
 * (the DVR library's device handle, or Pemtrix's server handle for a camera,
 * usable with the kv_net_ calls directly). Live, playback, download, search,
 * talk and alarm handles are opaque values valid until their stop or close.
 *
 * Threads. Every export may be called from any thread. Frame callbacks run on
 * the library's pacing threads (camera) or the DVR library's delivery threads;
 * the device-message callback of a camera runs on Pemtrix's control receive
 * thread. Memory handed to a callback is lent for the call.
 *
 * Results: 1 (or a handle) for success, 0 or -1 for failure, as given per
 * export; SORVANE_GetLastError always returns 0.
 */
#include <cstdint>

#include "halbrek/Halbrek.h"
#include "halbrek/HalbrekRecords.h"
#include "halbrek/HalbrekTypes.h"
#include "halbrek/SorvaneError.h"

#define SORVANE_API __attribute__((visibility("default")))

/** One alarm state entry of the device-message callback's command 0 (16 bytes). */
struct SorvaneAlarmStateEntry {
    uint32_t kind;
    uint32_t input;
    uint32_t channel;
    uint32_t reserved;
};
static_assert(sizeof(SorvaneAlarmStateEntry) == 16);

/** Live and playback frames: (live or playback handle, descriptor, data, user). */
typedef void (*SORVANE_FrameCallback)(int32_t handle, _sorvane_frame_info info, uint8_t* data,
                                      void* user);
/** Device messages: (command, login id, buffer, length, user); the result is ignored.
 *  Command 0: alarm state entries of 16 bytes; 1: record-state pairs of 8 bytes;
 *  5: disk state in the length. */
typedef int32_t (*SORVANE_MessageCallback)(int32_t command, int32_t loginId, char* buffer,
                                           uint32_t length, void* user);
/** Talk audio from the device: (descriptor, data, user). */
typedef void (*SORVANE_TalkCallback)(_sorvane_frame_info info, uint8_t* data, void* user);
/** SDK message callback: stored nowhere. */
typedef void (*SORVANE_SdkMessageCallback)(uint32_t message, int32_t a, int32_t b, void* user);

/** Device kinds of SORVANE_CreateDeviceHandle. */
constexpr int32_t kSorvaneKindDvr = 0;
constexpr int32_t kSorvaneKindCamera = 1;

namespace SORVANE {

// ---- Library ---------------------------------------------------------------

/** Starts the DVR library and Pemtrix; the DVR library's result (1 started, 0 failed). */
SORVANE_API int32_t SORVANE_Init();
/** Stops both libraries; 1. */
SORVANE_API int32_t SORVANE_Cleanup();
SORVANE_API int32_t SORVANE_SetConnectTime(uint32_t timeoutMs, uint32_t tries);
SORVANE_API int32_t SORVANE_SetReconnect(uint32_t intervalMs, int32_t enable);
/** Buffering before camera live play starts, in ms (initially 300); 0. */
SORVANE_API int32_t SORVANE_SetIPCBufferTime(int32_t ms);
/** A new device object: kind 1 a camera, any other kind a DVR; its handle, 0 when full. */
SORVANE_API int32_t SORVANE_CreateDeviceHandle(int32_t kind);
/** Frees the device object (log out and stop its streams first); 1. */
SORVANE_API int32_t SORVANE_DestoryDeviceHandle(int32_t handle);
SORVANE_API int32_t SORVANE_SetSDKMessageCallBack(uint32_t message, void* window,
                                                  SORVANE_SdkMessageCallback callback, void* user);
SORVANE_API int32_t SORVANE_FindLogClose(int32_t search);

// ---- Device exports: device handle first; a bad handle gives the null result --
// (null result 0 unless noted)

/** Returns the login id now held (> 0 logged in; 0 or -1 failed). */
SORVANE_API int32_t SORVANE_Login(int32_t handle, const char* address, uint16_t port,
                                  const char* user, const char* password,
                                  _sorvane_deviceinfo* info);
SORVANE_API int32_t SORVANE_Logout(int32_t handle, int32_t loginId);
/** Live handle (> 0); 0 refused; -2 already live. */
SORVANE_API int32_t SORVANE_LivePlay(int32_t handle, int32_t loginId, _sorvane_clientinfo* client,
                                     SORVANE_FrameCallback callback, void* user);
SORVANE_API int32_t SORVANE_StopLivePlay(int32_t handle, int32_t liveHandle);
SORVANE_API int32_t SORVANE_StartLiveRecord(int32_t handle, int32_t loginId, int32_t channel,
                                            uint32_t a, uint32_t b, uint32_t lengthSeconds,
                                            const char* folder, const char* prefix);
SORVANE_API int32_t SORVANE_StopLiveRecord(int32_t handle, int32_t a1, int32_t a2, int32_t a3);
SORVANE_API int32_t SORVANE_EnterDVRConfig(int32_t handle, int32_t loginId);
SORVANE_API int32_t SORVANE_GetDVRConfig(int32_t handle, int32_t loginId, uint32_t id,
                                         int32_t channel, void* buffer, uint32_t size,
                                         uint32_t* returned, int32_t factory);
SORVANE_API int32_t SORVANE_SetDVRConfig(int32_t handle, int32_t loginId, uint32_t id,
                                         int32_t channel, void* buffer, uint32_t size);
SORVANE_API int32_t SORVANE_ExitDVRConfig(int32_t handle, int32_t loginId);
/** Null result -1. */
SORVANE_API int32_t SORVANE_StartVoiceCom(int32_t handle, int32_t loginId, int32_t unused,
                                          SORVANE_TalkCallback callback, void* user);
/** Null result -1. */
SORVANE_API int32_t SORVANE_SetVoiceComClientVolume(int32_t handle, int32_t talk, uint16_t volume);
/** Null result -1. */
SORVANE_API int32_t SORVANE_StopVoiceCom(int32_t handle, int32_t loginId);
SORVANE_API int32_t SORVANE_GetVideoEffect(int32_t handle, int32_t loginId, int32_t channel,
                                           uint32_t* v1, uint32_t* v2, uint32_t* v3, uint32_t* v4,
                                           uint32_t* v5);
SORVANE_API int32_t SORVANE_SetVideoEffect(int32_t handle, int32_t loginId, int32_t channel,
                                           uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                           uint32_t v5);
SORVANE_API int32_t SORVANE_SaveVideoEffect(int32_t handle, int32_t loginId, int32_t channel,
                                            uint32_t v1, uint32_t v2, uint32_t v3, uint32_t v4,
                                            uint32_t v5);
SORVANE_API int32_t SORVANE_GetDefaultVideoEffect(int32_t handle, int32_t loginId, uint32_t* v1,
                                                  uint32_t* v2, uint32_t* v3, uint32_t* v4,
                                                  uint32_t* v5);
/** Null result -1. */
SORVANE_API int32_t SORVANE_ModifyPassword(int32_t handle, int32_t loginId, uint32_t a, int32_t b,
                                           void* block, uint32_t length);
SORVANE_API int32_t SORVANE_PTZControl_Other(int32_t handle, int32_t loginId, int32_t channel,
                                             uint32_t command, uint32_t speed);
SORVANE_API int32_t SORVANE_PTZTrack_Other(int32_t handle, int32_t loginId, int32_t channel,
                                           uint32_t command);
SORVANE_API int32_t SORVANE_PTZAutoScan_Other(int32_t handle, int32_t loginId, int32_t channel,
                                              uint32_t command);
SORVANE_API void SORVANE_PTZAutoSpeed(int32_t handle, int32_t speed);
SORVANE_API int32_t SORVANE_PTZPreset_Other(int32_t handle, int32_t loginId, int32_t channel,
                                            uint32_t command, uint32_t preset);
SORVANE_API int32_t SORVANE_PTZCruise_Other(int32_t handle, int32_t loginId, int32_t channel,
                                            uint32_t command, uint8_t cruise);
SORVANE_API int32_t SORVANE_PTZSetCruise_Other(int32_t handle, int32_t loginId, int32_t channel,
                                               uint8_t cruise, _zr_cruise_point_info* points,
                                               uint16_t count);
/** 1 online, 0 offline. */
SORVANE_API int32_t SORVANE_GetDeviceStatus(int32_t handle, int32_t loginId);
/** 0 DVR, 1 camera. */
SORVANE_API int32_t SORVANE_Get_Device_Type(int32_t handle);
SORVANE_API int32_t SORVANE_GetDeviceInfo(int32_t handle, int32_t loginId,
                                          _sorvane_deviceinfo* info);
SORVANE_API int32_t SORVANE_FindRecDate(int32_t handle, int32_t loginId);
SORVANE_API int32_t SORVANE_FindNextRecDate(int32_t handle, int32_t search, _zr_date_* date);
SORVANE_API int32_t SORVANE_FindRecDateClose(int32_t handle, int32_t search);
/** Search handle; entries by FindNextFile: 85 entry, 86 none left. */
SORVANE_API int32_t SORVANE_FindFile(int32_t handle, int32_t loginId, int32_t channel,
                                     _zr_time_* start, _zr_time_* end);
SORVANE_API int32_t SORVANE_FindNextFile(int32_t handle, int32_t search, _sorvane_rec_file* file);
SORVANE_API int32_t SORVANE_FindClose(int32_t handle, int32_t search);
SORVANE_API int32_t SORVANE_FindEvent(int32_t handle, int32_t loginId, int32_t channel,
                                      uint32_t eventType, _zr_time_* start, _zr_time_* end);
SORVANE_API int32_t SORVANE_FindNextEvent(int32_t handle, int32_t search,
                                          _sorvane_rec_event* event);
SORVANE_API int32_t SORVANE_FindEventClose(int32_t handle, int32_t search);
SORVANE_API int32_t SORVANE_FindTime(int32_t handle, int32_t loginId, int32_t channel,
                                     _zr_time_* start, _zr_time_* end);
SORVANE_API int32_t SORVANE_FindNextTime(int32_t handle, int32_t search, _sorvane_rec_time* span);
SORVANE_API int32_t SORVANE_FindTimeClose(int32_t handle, int32_t search);
SORVANE_API int32_t SORVANE_LockFile(int32_t handle, int32_t loginId, _sorvane_rec_file* files,
                                     int32_t count);
SORVANE_API int32_t SORVANE_UnlockFile(int32_t handle, int32_t loginId, _sorvane_rec_file* files,
                                       int32_t count);
SORVANE_API int32_t SORVANE_DeleteRecFile(int32_t handle, int32_t loginId, _sorvane_rec_file* files,
                                          int32_t count);
/** Playback handle; 0 refused (a camera also refuses a start time that matches no
 *  entry of its last search). */
SORVANE_API int32_t SORVANE_PlayBackByTime(int32_t handle, int32_t loginId, int32_t* channels,
                                           int32_t count, _zr_time_* start, _zr_time_* end,
                                           void** windows);
/** Camera: 1 when the control was applied, 0 otherwise. */
SORVANE_API int32_t SORVANE_PlayBackControl(int32_t handle, int32_t playback, uint32_t code,
                                            uint32_t value, uint32_t* out);
SORVANE_API int32_t SORVANE_StopPlayBack(int32_t handle, int32_t playback);
SORVANE_API int32_t SORVANE_SetPlayDataCallBack(int32_t handle, int32_t playback,
                                                SORVANE_FrameCallback callback, void* user);
SORVANE_API int32_t SORVANE_GetPlayBackOsdTime(int32_t handle, int32_t playback, _zr_time_* time);
/** Download handle; 0 refused. */
SORVANE_API int32_t SORVANE_GetFileByTime(int32_t handle, int32_t loginId, int32_t channel,
                                          _zr_time_* start, _zr_time_* end, const char* path);
SORVANE_API int32_t SORVANE_StopGetFile(int32_t handle, int32_t download);
SORVANE_API int32_t SORVANE_GetDownloadPos(int32_t handle, int32_t download);
/** Null result -1. */
SORVANE_API int32_t SORVANE_SetupAlarmChan(int32_t handle, int32_t loginId);
SORVANE_API int32_t SORVANE_CloseAlarmChan(int32_t handle, int32_t alarm);
SORVANE_API int32_t SORVANE_SetDVRMessageCallBack(int32_t handle, SORVANE_MessageCallback callback,
                                                  void* user);
SORVANE_API int32_t SORVANE_GetHardDiskInfo(int32_t handle, int32_t loginId, char* buffer);
SORVANE_API int32_t SORVANE_HardDiskFormat(int32_t handle, int32_t loginId, char* block);
SORVANE_API int32_t SORVANE_HardDiskFormatStatus(int32_t handle, int32_t loginId, char* block);
SORVANE_API int32_t SORVANE_FindDVRLog(int32_t handle, int32_t loginId, char* query, char* result);
SORVANE_API int32_t SORVANE_OpenSound(int32_t handle, int32_t a);
SORVANE_API int32_t SORVANE_CloseSound(int32_t handle, int32_t a);
/** Null result -1. */
SORVANE_API int32_t SORVANE_InitAudioDecoder(int32_t handle, void* parameters, int32_t type);
/** Null result -1. *outLength: the output's capacity in, bytes written out;
 *  a frame that does not fit is refused (0). */
SORVANE_API int32_t SORVANE_DecodeAudioFrame(int32_t handle, int32_t decoder, uint8_t* in,
                                             int32_t inLength, uint8_t* out, int32_t* outLength);
SORVANE_API void SORVANE_ReleaseAudioDecoder(int32_t handle, int32_t decoder);
/** Null result -1. */
SORVANE_API int32_t SORVANE_InitAudioEncoder(int32_t handle, void* parameters, int32_t type);
SORVANE_API int32_t SORVANE_EncodeAudioFrame(int32_t handle, int32_t encoder, uint8_t* in,
                                             int32_t inLength, uint8_t* out, int32_t* outLength);
SORVANE_API void SORVANE_ReleaseAudioEncoder(int32_t handle, int32_t encoder);
/** Null result -1. */
SORVANE_API int32_t SORVANE_StartVoiceCom_MR(int32_t handle, int32_t loginId,
                                             SORVANE_TalkCallback callback, void* user);
SORVANE_API int32_t SORVANE_VoiceComSendData(int32_t handle, int32_t talk, uint8_t* data,
                                             uint32_t length);
/** Null result -1. */
SORVANE_API int32_t SORVANE_GetDownLoadStatus(int32_t handle);
SORVANE_API int32_t SORVANE_GetConfigFile(int32_t handle, int32_t loginId, const char* path);
SORVANE_API int32_t SORVANE_SetConfigFile(int32_t handle, int32_t loginId, const char* path);
SORVANE_API int32_t SORVANE_ChangTime(int32_t handle, int32_t loginId, uint64_t time);
SORVANE_API int32_t SORVANE_SyncTime(int32_t handle, int32_t loginId, void* block, uint32_t length);
SORVANE_API int32_t SORVANE_RebootDVR(int32_t handle, int32_t loginId);
SORVANE_API int32_t SORVANE_ShutDownDVR(int32_t handle, int32_t loginId);
/** Null result -1. */
SORVANE_API int32_t SORVANE_GetConnectCount(int32_t handle, int32_t loginId);

// ---- Exports with no device behind them: constant answers -------------------

SORVANE_API uint32_t SORVANE_GetLastError();
SORVANE_API uint32_t SORVANE_GetSDKVersion();
SORVANE_API uint32_t SORVANE_GetSDKBuildVersion();
SORVANE_API int32_t SORVANE_GetAllUserInfo(int32_t decoder, uint8_t* buffer, int32_t* length);
SORVANE_API int32_t SORVANE_SetAllUserInfo(int32_t decoder, _dec_ncfg_info_user* users,
                                           uint32_t count);
SORVANE_API int32_t SORVANE_PTZControl(int32_t live, uint32_t command, uint32_t speed);
SORVANE_API int32_t SORVANE_PTZCruise(int32_t live, uint32_t command, uint8_t cruise);
SORVANE_API int32_t SORVANE_PTZPreset(int32_t live, uint32_t command, uint32_t preset);
SORVANE_API int32_t SORVANE_PlayBackCaptureFile(int32_t a, int32_t b, char* path);
SORVANE_API int32_t SORVANE_PlayBackSaveData(int32_t a, int32_t b, char* path);
SORVANE_API int32_t SORVANE_RegisterDrawFun(int32_t a, void* callback, void* user);
SORVANE_API int32_t SORVANE_SetLiveDataCallBack(int32_t live, SORVANE_FrameCallback callback,
                                                void* user);
SORVANE_API int32_t SORVANE_SetLogToFile(int32_t a, char* path, int32_t b);
SORVANE_API int32_t SORVANE_StartDVRRecord(int32_t a, int32_t b, int32_t c);
SORVANE_API char* SORVANE_GetErrorMsg(int32_t* code);
SORVANE_API int32_t SORVANE_CloseDecoderUpgradeHandle(int32_t upgrade);
SORVANE_API int32_t SORVANE_CloseFormatHandle(int32_t format);
SORVANE_API int32_t SORVANE_CloseUpgradeHandle(int32_t upgrade);
SORVANE_API int32_t SORVANE_DecoderExfactorySetUp(int32_t decoder);
SORVANE_API int32_t SORVANE_GetDecoderUpgradeProgress(int32_t upgrade);
SORVANE_API int32_t SORVANE_GetLivePlayerIndex(int32_t live);
SORVANE_API int32_t SORVANE_GetUpgradeProgress(int32_t upgrade);
SORVANE_API int32_t SORVANE_GetUpgradeState(int32_t upgrade);
SORVANE_API int32_t SORVANE_Logout_Decoder(int32_t decoder);
SORVANE_API int32_t SORVANE_RebootDecoder(int32_t decoder);
SORVANE_API int32_t SORVANE_RefreshPlay(int32_t playback);
SORVANE_API int32_t SORVANE_RestoreConfig(int32_t handle);
SORVANE_API int32_t SORVANE_SaveConfig(int32_t handle);
SORVANE_API int32_t SORVANE_ShutDownDecoder(int32_t decoder);
SORVANE_API int32_t SORVANE_StopSaveLiveData(int32_t live);
SORVANE_API int32_t SORVANE_CapturePicture(int32_t live, char* path);
SORVANE_API int32_t SORVANE_GetPlayBackPlayerIndex(int32_t a, int32_t b);
SORVANE_API int32_t SORVANE_MakeKeyFrame(int32_t handle, int32_t channel);
SORVANE_API int32_t SORVANE_MakeKeyFrameSub(int32_t handle, int32_t channel);
SORVANE_API int32_t SORVANE_PTZAutoScan(int32_t live, uint32_t command);
SORVANE_API int32_t SORVANE_PTZTrack(int32_t live, uint32_t command);
SORVANE_API int32_t SORVANE_SaveLiveData(int32_t live, char* path);
SORVANE_API int32_t SORVANE_SetPlayerBufNumber(int32_t a, uint32_t b);
SORVANE_API int32_t SORVANE_StopDVRRecord(int32_t a, int32_t b);
SORVANE_API int32_t SORVANE_StopPlayBackSave(int32_t a, int32_t b);
SORVANE_API int32_t SORVANE_Volume(int32_t a, uint16_t volume);
SORVANE_API int32_t SORVANE_DecoderUpgrade(int32_t decoder, char* path);
SORVANE_API int32_t SORVANE_FindNextLog(int32_t search, void* entry);
SORVANE_API int32_t SORVANE_FormatDisk(int32_t handle, int32_t disk);
SORVANE_API int32_t SORVANE_Start_Decode(int32_t decoder, __tvwall_switch_t* request);
SORVANE_API int32_t SORVANE_Stop_Decode(int32_t decoder, __tvwall_switch_t* request);
SORVANE_API int32_t SORVANE_Switch_Decode(int32_t decoder, __tvwall_switch_t* request);
SORVANE_API int32_t SORVANE_Upgrade(int32_t handle, char* path);
SORVANE_API int32_t SORVANE_GetFormatProgress(int32_t format, int32_t* disk, int32_t* progress,
                                              int32_t* state);
SORVANE_API int32_t SORVANE_PTZSetCruise(int32_t live, uint8_t cruise,
                                         _zr_cruise_point_info* points, uint16_t count);
SORVANE_API int32_t SORVANE_SetDecoderConfig(int32_t decoder, uint32_t id, void* block,
                                             uint32_t length);
SORVANE_API int32_t SORVANE_GetDecoderConfig(int32_t decoder, uint32_t id, void* buffer,
                                             uint32_t size, uint32_t* returned);
SORVANE_API int32_t SORVANE_Login_Decoder(const char* user, const char* password,
                                          const char* address, uint32_t port, _net_login* result);
SORVANE_API int32_t SORVANE_CaptureJPEGPicture(int32_t a, int32_t b, void* parameters, char* buffer,
                                               uint32_t size, uint32_t* returned);

} // namespace SORVANE
