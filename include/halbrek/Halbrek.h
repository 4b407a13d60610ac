#pragma once
/**
 * Halbrek, the DVR and network-decoder client library: its whole public
 * interface. A program includes this header only and links libhalbrek.so.
 *
 * Every function is a C function (HALBREK_API). Widths are fixed: "32-bit"
 * values are int32_t, unsigned ones uint32_t; pointers are the caller's
 * buffers, lent for the call. Handles are positive 31-bit ids from the
 * library's handle tables (never addresses); a stale or forged handle is
 * refused with the error the call gives for an unknown handle (20).
 *
 * Entry rule (every function unless its comment says otherwise):
 *   1. the calling thread's last error is set to 0;
 *   2. when the library is not initialised (before SORVANE_Init, after
 *      SORVANE_Cleanup) the last error becomes 3 (SORVANE_ERR_NOT_INIT) and
 *      the call returns its "not init" value, given as [not init: v];
 *   3. otherwise the call does its work; a failure leaves its reason in the
 *      calling thread's last error (SorvaneError.h), read with
 *      SORVANE_GetLastError.
 * Calls marked [no clear] leave the last error as it was on entry; calls
 * marked [no error 3] return their not-init value without setting 3.
 *
 * Threads: every call may be made from any thread and concurrently, except
 * SORVANE_Init and SORVANE_Cleanup, which the caller runs while no other call
 * is in progress. Callbacks run on the library's threads (live delivery,
 * playback, alarm) and must not call SORVANE_Cleanup.
 */
#include <cstddef>
#include <cstdint>

#include "halbrek/DvrConfig.h"
#include "halbrek/G711.h"
#include "halbrek/G726.h"
#include "halbrek/HalbrekExport.h"
#include "halbrek/HalbrekRecords.h"
#include "halbrek/HalbrekTypes.h"
#include "halbrek/SorvaneError.h"

// ---------------------------------------------------------------------------
// Public records not in HalbrekTypes.h / HalbrekRecords.h
// ---------------------------------------------------------------------------

/** A live request: the channel (from 0) and the stream kind (0 main, 1 sub).
 *  The third word is not read (callers set it to 0). */
struct _sorvane_clientinfo {
    uint32_t channel;
    uint32_t streamKind;
    uint32_t reserved;
};
static_assert(sizeof(_sorvane_clientinfo) == 12);

/** Picture parameters of SORVANE_CaptureJPEGPicture (not supported; never read). */
struct _sorvane_jpegpara {
    uint16_t pictureSize;
    uint16_t pictureQuality;
};
static_assert(sizeof(_sorvane_jpegpara) == 4);

/** Network decoder login block (388 bytes): the body of the login request;
 *  on acceptance SORVANE_Login_Decoder copies the decoder's 388-byte reply
 *  into the caller's block unchanged. Texts NUL-terminated. */
struct _net_login {
    char user[36];          // 0
    char password[36];      // 36
    uint32_t word72;        // 72: 0
    uint32_t word76;        // 76: 1
    uint32_t clientAddress; // 80: IPv4 of the local end, network order
    char hostText[36];      // 84: empty
    uint8_t mac[6];         // 120: adapter address of the local end
    uint16_t word126;       // 126: 0
    uint32_t word128;       // 128: 10
    uint8_t rest[256];      // 132..387: 0
};
constexpr size_t kNetLoginSize = 388;
static_assert(sizeof(_net_login) == kNetLoginSize);
static_assert(offsetof(_net_login, mac) == 120 && offsetof(_net_login, word128) == 128);

/** TV-wall switch request (176 bytes), sent to the decoder as given. */
struct __tvwall_switch_t {
    uint32_t sourceAddress;      // 0: IPv4 of the source device, network order
    uint32_t sourcePort;         // 4
    uint32_t sourceChannel;      // 8: counted from 1
    uint8_t bytes12[12];         // 12..23: 0
    uint32_t sourceChannelCount; // 24
    uint8_t bytes28[4];          // 28..31: 0
    uint8_t output;              // 32: decoder output (monitor) index
    uint8_t bytes33[7];          // 33..39: 0
    uint32_t word40;             // 40: 4
    uint32_t outputIndex;        // 44: decoder output (monitor) index
    char user[36];               // 48: user name for the source device
    char password[36];           // 84: password for the source device
    uint8_t rest[56];            // 120..175: 0
};
constexpr size_t kTvWallSwitchSize = 176;
static_assert(sizeof(__tvwall_switch_t) == kTvWallSwitchSize);
static_assert(offsetof(__tvwall_switch_t, output) == 32 &&
              offsetof(__tvwall_switch_t, user) == 48 &&
              offsetof(__tvwall_switch_t, password) == 84);

/** The decoder's account table: 16 records of 92 bytes (name, password,
 *  bound adapter address and rights of each account), sent as given. */
struct _dec_ncfg_user_record {
    uint8_t bytes[92];
};
struct _dec_ncfg_info_user {
    _dec_ncfg_user_record users[16];
};
constexpr size_t kDecoderUserTableSize = 1472;
static_assert(sizeof(_dec_ncfg_info_user) == kDecoderUserTableSize);

/** Commands of the device-message callback (SORVANE_SetDVRMessageCallBack). */
enum : int32_t {
    SORVANE_MSG_ALARM_STATES = 0,  ///< buffer: 16-byte alarm state entries, every second
    SORVANE_MSG_RECORD_STATES = 1, ///< buffer: 8-byte record state pairs, every second
    SORVANE_MSG_DISK_STATE = 5,    ///< length argument: 1 disk error, 0 fine; on change only
};

/** The library's version numbers (SORVANE_GetSDKVersion, SORVANE_GetSDKBuildVersion). */
constexpr uint32_t kHalbrekSdkVersion = 10000;
constexpr uint32_t kHalbrekSdkBuildVersion = 20110310;

// ---------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------

/** Window handle of the caller's toolkit (passed through, never used). */
typedef void* SORVANE_HWND;
/** Live and playback frames: the live or playback handle, the frame
 *  descriptor by value, the frame data (lent for the call), the user value. */
typedef void (*SORVANE_FrameCallBack)(int32_t handle, _sorvane_frame_info info, uint8_t* data,
                                      void* user);
/** Talk audio from the device (frame types 3 and 7). */
typedef void (*SORVANE_TalkCallBack)(_sorvane_frame_info info, uint8_t* data, void* user);
/** Device messages: command (SORVANE_MSG_...), login handle, buffer (lent),
 *  length, user value. The result is not used. */
typedef int32_t (*SORVANE_MessageCallBack)(int32_t command, int32_t handle, char* buffer,
                                           uint32_t length, void* user);
/** Exception notices: never called (SORVANE_SetExceptionCallBack stores nothing). */
typedef void (*SORVANE_ExceptionCallBack)(uint32_t type, int32_t handle, int32_t value, void* user);
/** Drawing over a player's picture (SORVANE_RegisterDrawFun: not supported). */
typedef void (*SORVANE_DrawCallBack)(int32_t handle, void* deviceContext, void* user);

// ---------------------------------------------------------------------------
// Library, last error and settings
// ---------------------------------------------------------------------------

/** Starts the library: transport, live delivery, playback, alarm, reconnect
 *  and clock threads. 1 initialised; 0 failed with everything stopped again
 *  (last error 3 when the library object cannot be made, 78 when a thread or
 *  a buffer cannot be set up). */
HALBREK_API int32_t SORVANE_Init(void);
/** Stops everything and frees the library object; always 1. After a real
 *  clean-up the last error is 3; without SORVANE_Init it is 0. */
HALBREK_API int32_t SORVANE_Cleanup(void);
/** The calling thread's last error; 3 when not initialised. [no clear] */
HALBREK_API uint32_t SORVANE_GetLastError(void);
/** Writes the calling thread's last error to *code when it has one and code
 *  is not null; always returns null. [no clear, no init check] */
HALBREK_API const char* SORVANE_GetErrorMsg(int32_t* code);
/** 10000 (version 1.0.000). [not init: 0, no error 3] */
HALBREK_API uint32_t SORVANE_GetSDKVersion(void);
/** 20110310 (build date). [not init: 0, no error 3] */
HALBREK_API uint32_t SORVANE_GetSDKBuildVersion(void);
/** Connect time-out in ms and number of tries of a login. 1. [not init: 0, no clear] */
HALBREK_API int32_t SORVANE_SetConnectTime(uint32_t timeoutMs, uint32_t tries);
/** Reconnect interval in ms and switch (non-zero on). 1. [not init: 0] */
HALBREK_API int32_t SORVANE_SetReconnect(uint32_t intervalMs, int32_t on);
/** The one device-message callback of the library (null clears it). 1. [not init: 0] */
HALBREK_API int32_t SORVANE_SetDVRMessageCallBack(SORVANE_MessageCallBack callback, void* user);
/** Stores nothing; 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SetExceptionCallBack(uint32_t message, SORVANE_HWND window,
                                                 SORVANE_ExceptionCallBack callback, void* user);

// ---------------------------------------------------------------------------
// Devices
// ---------------------------------------------------------------------------

/** Logs in to a DVR: the device handle, or -1 (last error 1, 5, 6, 7 refused,
 *  8 no connection, 13 bad greeting, 12 no reply). info receives the 296-byte
 *  description. [not init: -1] */
HALBREK_API int32_t SORVANE_Login(const char* address, uint16_t port, const char* user,
                                  const char* password, _sorvane_deviceinfo* info);
/** 0 in every case; the last error tells (0 logged out, 20 unknown handle). [not init: 0] */
HALBREK_API int32_t SORVANE_Logout(int32_t handle);
/** 1 with the description, 0 (20 unknown handle). [not init: 0] */
HALBREK_API int32_t SORVANE_GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info);
/** 1 link up; 0 link lost or unknown handle. [not init: 0] */
HALBREK_API int32_t SORVANE_GetDeviceStatus(int32_t handle);
/** 1 request sent, else 0. [not init: 0] */
HALBREK_API int32_t SORVANE_RebootDVR(int32_t handle);
/** Sends a time-sync block; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SyncTime(int32_t handle, const uint8_t* block, uint32_t length);
/** Sets the device time (the device's 64-bit time value); 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_ChangTime(int32_t handle, uint64_t deviceTime);

// ---------------------------------------------------------------------------
// Live video, key frames, local recording and talk
// ---------------------------------------------------------------------------

/** Subscribes a channel's stream: the live handle; -2 when that device and
 *  channel are live already; -1 when the subscription fails. Frames reach
 *  callback on the delivery thread. [not init: 0] */
HALBREK_API int32_t SORVANE_LivePlay(int32_t handle, const _sorvane_clientinfo* client,
                                     SORVANE_FrameCallBack callback, void* user);
/** 1; 0 with error 20 for an unknown live handle. Once it returns, the
 *  handle's callback is not called again. [not init: 0] */
HALBREK_API int32_t SORVANE_StopLivePlay(int32_t liveHandle);
/** Replaces the live handle's callback; 1, or 0 with error 20. [not init: 0] */
HALBREK_API int32_t SORVANE_SetLiveDataCallBack(int32_t liveHandle, SORVANE_FrameCallBack callback,
                                                void* user);
/** Asks for a key frame of the main stream; the device manager's result. [not init: 0] */
HALBREK_API int32_t SORVANE_MakeKeyFrame(int32_t handle, int32_t channel);
/** Asks for a key frame of the sub stream. [not init: 0] */
HALBREK_API int32_t SORVANE_MakeKeyFrameSub(int32_t handle, int32_t channel);
/** Records a live channel into AVI files in directory, names starting with
 *  prefix: startTime and stopTime (seconds since 1970; 0 none) and the
 *  packing time in seconds; directory ends with '/'. The record handle;
 *  -1 when that device and channel are recorded already.
 *  [not init: 0, no clear, no error 3] */
HALBREK_API int32_t SORVANE_StartLiveRecord(int32_t handle, int32_t channel, uint32_t startTime,
                                            uint32_t stopTime, uint32_t packingSeconds,
                                            const char* directory, const char* prefix);
/** Stops the recording of that device handle and channel (the record handle
 *  is not used to find it): 1, or 0 when none. [not init: 0, no clear, no error 3] */
HALBREK_API int32_t SORVANE_StopLiveRecord(int32_t recordHandle, int32_t channel, int32_t handle);
/** Starts talk with the device; talk audio reaches callback. 0 started, -1
 *  failed. mode is not used. [not init: 0] */
HALBREK_API int32_t SORVANE_StartVoiceCom(int32_t handle, int32_t mode,
                                          SORVANE_TalkCallBack callback, void* user);
/** Stops talk; the session's result. [not init: 0] */
HALBREK_API int32_t SORVANE_StopVoiceCom(int32_t handle);
/** Sends one 840-byte block of coded talk audio; 0 when fewer bytes are
 *  given. [not init: 0] */
HALBREK_API int32_t SORVANE_VoiceComSendData(int32_t handle, const uint8_t* data, uint32_t length);

// ---------------------------------------------------------------------------
// PTZ. The _Other forms name device and channel [not init: -3]; the plain
// forms name a live handle (0 with error 20 when unknown) [not init: 0].
// Result: the device's PTZ result (0 done, -1, -3; -4 unknown device).
// ---------------------------------------------------------------------------

HALBREK_API int32_t SORVANE_PTZControl_Other(int32_t handle, int32_t channel, uint32_t command,
                                             uint32_t speed);
HALBREK_API int32_t SORVANE_PTZPreset_Other(int32_t handle, int32_t channel, uint32_t command,
                                            uint32_t preset);
HALBREK_API int32_t SORVANE_PTZCruise_Other(int32_t handle, int32_t channel, uint32_t command,
                                            uint8_t cruise);
HALBREK_API int32_t SORVANE_PTZTrack_Other(int32_t handle, int32_t channel, uint32_t command);
HALBREK_API int32_t SORVANE_PTZAutoScan_Other(int32_t handle, int32_t channel, uint32_t command);
/** Writes a cruise's points; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_PTZSetCruise_Other(int32_t handle, int32_t channel, uint8_t cruise,
                                               const _zr_cruise_point_info* points, uint16_t count);
HALBREK_API int32_t SORVANE_PTZControl(int32_t liveHandle, uint32_t command, uint32_t speed);
HALBREK_API int32_t SORVANE_PTZPreset(int32_t liveHandle, uint32_t command, uint32_t preset);
HALBREK_API int32_t SORVANE_PTZCruise(int32_t liveHandle, uint32_t command, uint8_t cruise);
HALBREK_API int32_t SORVANE_PTZTrack(int32_t liveHandle, uint32_t command);
HALBREK_API int32_t SORVANE_PTZAutoScan(int32_t liveHandle, uint32_t command);
HALBREK_API int32_t SORVANE_PTZSetCruise(int32_t liveHandle, uint8_t cruise,
                                         const _zr_cruise_point_info* points, uint16_t count);

// ---------------------------------------------------------------------------
// Playback and download
// ---------------------------------------------------------------------------

/** Plays back count channels between start and end: the playback handle;
 *  -1 when refused (20 unknown device, 31 record data refused, 78 no
 *  thread). windows may be null. [not init: 0] */
HALBREK_API int32_t SORVANE_PlayBackByTime(int32_t handle, const int32_t* channels, int32_t count,
                                           const _zr_time_* start, const _zr_time_* end,
                                           SORVANE_HWND* windows);
/** Pause (0), speed (1), reverse (2), normal (3), stop (4), step (5), jump
 *  (10): the playback manager's result; 0 with error 20. [not init: 0] */
HALBREK_API int32_t SORVANE_PlayBackControl(int32_t playHandle, uint32_t code, uint32_t value,
                                            uint32_t* out);
/** 1 stopped; 0 when the handle names no playback. [not init: 0] */
HALBREK_API int32_t SORVANE_StopPlayBack(int32_t playHandle);
/** 1, or 0 with error 20. [not init: 0] */
HALBREK_API int32_t SORVANE_SetPlayDataCallBack(int32_t playHandle, SORVANE_FrameCallBack callback,
                                                void* user);
/** 1 with the time of the last played frame; 0 with error 13 when none yet.
 *  [not init: 0, no clear] */
HALBREK_API int32_t SORVANE_GetPlayBackOsdTime(int32_t playHandle, _zr_time_* time);
/** Downloads a channel between start and end into the AVI file fileName:
 *  the download handle; -1 refused (31, 20, one download runs already); 0
 *  when it cannot be set up. [not init: 0, no clear] */
HALBREK_API int32_t SORVANE_GetFileByTime(int32_t handle, int32_t channel, const _zr_time_* start,
                                          const _zr_time_* end, const char* fileName);
/** 1. [not init: 0] */
HALBREK_API int32_t SORVANE_StopGetFile(int32_t downloadHandle);
/** Progress in percent. [not init: 0] */
HALBREK_API int32_t SORVANE_GetDownloadPos(int32_t downloadHandle);

// ---------------------------------------------------------------------------
// Searches and record files. Open a search, read it with the find-next call
// (SearchResult: 85 entry written, 86 nothing found, 87 no more, 88 no such
// search), close it.
// ---------------------------------------------------------------------------

/** Search handle or -1. [not init: -1] */
HALBREK_API int32_t SORVANE_FindFile(int32_t handle, int32_t channel, const _zr_time_* start,
                                     const _zr_time_* end);
/** [not init: -1] */
HALBREK_API int32_t SORVANE_FindNextFile(int32_t search, _sorvane_rec_file* entry);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_FindClose(int32_t search);
/** Search handle or -1. [not init: -1] */
HALBREK_API int32_t SORVANE_FindEvent(int32_t handle, int32_t channel, uint32_t type,
                                      const _zr_time_* start, const _zr_time_* end);
/** [not init: -1] */
HALBREK_API int32_t SORVANE_FindNextEvent(int32_t search, _sorvane_rec_event* entry);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_FindEventClose(int32_t search);
/** Search handle or -1. [not init: -1] */
HALBREK_API int32_t SORVANE_FindTime(int32_t handle, int32_t channel, const _zr_time_* start,
                                     const _zr_time_* end);
/** [not init: -1] */
HALBREK_API int32_t SORVANE_FindNextTime(int32_t search, _sorvane_rec_time* entry);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_FindTimeClose(int32_t search);
/** Search handle or -1. [not init: -1] */
HALBREK_API int32_t SORVANE_FindRecDate(int32_t handle);
/** The SearchResult, also stored as the last error. [not init: -1] */
HALBREK_API int32_t SORVANE_FindNextRecDate(int32_t search, _zr_date_* date);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_FindRecDateClose(int32_t search);
/** Search handle. [not init: 0] */
HALBREK_API int32_t SORVANE_FindDVRLog(int32_t handle, uint32_t type, const _zr_time_* start,
                                       const _zr_time_* end);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_FindNextLog(int32_t search, _sorvane_log* entry);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_FindLogClose(int32_t search);
/** The device's result. [not init: 0] */
HALBREK_API int32_t SORVANE_LockFile(int32_t handle, const _sorvane_rec_file* files, int32_t count);
HALBREK_API int32_t SORVANE_UnlockFile(int32_t handle, const _sorvane_rec_file* files,
                                       int32_t count);
HALBREK_API int32_t SORVANE_DeleteRecFile(int32_t handle, const _sorvane_rec_file* files,
                                          int32_t count);

// ---------------------------------------------------------------------------
// Alarm channel
// ---------------------------------------------------------------------------

/** Arms the device's alarm reports (SORVANE_SetDVRMessageCallBack): the
 *  alarm handle; -1 with error 20 for an unknown device. [not init: 0] */
HALBREK_API int32_t SORVANE_SetupAlarmChan(int32_t handle);
/** Disarms; 1. [not init: 0] */
HALBREK_API int32_t SORVANE_CloseAlarmChan(int32_t alarmHandle);

// ---------------------------------------------------------------------------
// Configuration (blocks of DvrConfig.h)
// ---------------------------------------------------------------------------

/** 0 entered; -1, -2, -3 refused; -4 unknown handle. [not init: -4] */
HALBREK_API int32_t SORVANE_EnterDVRConfig(int32_t handle);
/** 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_ExitDVRConfig(int32_t handle);
/** Reads a public block (channel -1: the whole block; else that record):
 *  1 with *returned its length, or 0 (4 bad channel, 21 channel out of
 *  range, 20 unknown handle). factory non-zero reads the factory values.
 *  [not init: 0] */
HALBREK_API int32_t SORVANE_GetDVRConfig(int32_t handle, uint32_t configId, int32_t channel,
                                         void* buffer, uint32_t size, uint32_t* returned,
                                         int32_t factory);
/** Writes a public block (channel below 0: the whole block; else that
 *  record): 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SetDVRConfig(int32_t handle, uint32_t configId, int32_t channel,
                                         const void* block, uint32_t length);
/** Changes a device user's password (DvrPasswordChange block); unused1 and
 *  unused2 are not read. 0 changed, the device's reason, or -1. [not init: -1] */
HALBREK_API int32_t SORVANE_ModifyPassword(int32_t handle, uint32_t unused1, int32_t unused2,
                                           const void* block, uint32_t length);
/** Saves the device's whole configuration image to path; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_GetConfigFile(int32_t handle, const char* path);
/** Checks the image at path against the device and sends it; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SetConfigFile(int32_t handle, const char* path);
/** Colour values of a channel; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_GetVideoEffect(int32_t handle, int32_t channel, uint32_t* brightness,
                                           uint32_t* contrast, uint32_t* saturation, uint32_t* hue);
/** Sets colour values (not stored by the device); 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SetVideoEffect(int32_t handle, int32_t channel, uint32_t brightness,
                                           uint32_t contrast, uint32_t saturation, uint32_t hue);
/** Sets and stores colour values; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SaveVideoEffect(int32_t handle, int32_t channel, uint32_t brightness,
                                            uint32_t contrast, uint32_t saturation, uint32_t hue);
/** The factory colour values kept from login; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_GetDefaultVideoEffect(int32_t handle, uint32_t* brightness,
                                                  uint32_t* contrast, uint32_t* saturation,
                                                  uint32_t* hue);

// ---------------------------------------------------------------------------
// Firmware upgrade and disk format
// ---------------------------------------------------------------------------

/** Sends the firmware file at path on its own thread: the upgrade handle, or -1. [not init: 0] */
HALBREK_API int32_t SORVANE_Upgrade(int32_t handle, const char* path);
/** The progress the device last reported (1..99 running, 100 done, 101 and
 *  102 failed). [not init: 0] */
HALBREK_API int32_t SORVANE_GetUpgradeProgress(int32_t upgrade);
/** 1 while the upgrade is started, 0 unknown. [not init: 0] */
HALBREK_API int32_t SORVANE_GetUpgradeState(int32_t upgrade);
/** Closes the upgrade; 1, or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_CloseUpgradeHandle(int32_t upgrade);
/** DVR disk format over the network: not supported (0, error 26). [not init: 0] */
HALBREK_API int32_t SORVANE_FormatDisk(int32_t handle, int32_t disk);
/** Not supported (0, error 26; outputs set to 0). [not init: 0] */
HALBREK_API int32_t SORVANE_GetFormatProgress(int32_t format, int32_t* disk, int32_t* progress,
                                              int32_t* state);
/** 0. [not init: 0] */
HALBREK_API int32_t SORVANE_CloseFormatHandle(int32_t format);

// ---------------------------------------------------------------------------
// Audio codec. These work without SORVANE_Init (no error 3).
// ---------------------------------------------------------------------------

/** Encoder for a wave format block with format tag 17: the codec handle; -1
 *  with error 45 for another tag. type is not read. */
HALBREK_API int32_t SORVANE_InitAudioEncoder(const void* format, int32_t type);
/** Decoder for format tag 6 or 17: the codec handle; -1 with error 45. */
HALBREK_API int32_t SORVANE_InitAudioDecoder(const void* format, int32_t type);
/** *outLength: capacity in, bytes written out. 1 coded, 0 (20 unknown handle). */
HALBREK_API int32_t SORVANE_EncodeAudioFrame(int32_t encoder, const uint8_t* in, int32_t inLength,
                                             uint8_t* out, int32_t* outLength);
HALBREK_API int32_t SORVANE_DecodeAudioFrame(int32_t decoder, const uint8_t* in, int32_t inLength,
                                             uint8_t* out, int32_t* outLength);
HALBREK_API void SORVANE_ReleaseAudioEncoder(int32_t encoder);
HALBREK_API void SORVANE_ReleaseAudioDecoder(int32_t decoder);

// ---------------------------------------------------------------------------
// Network decoder. [no error 3]: when not initialised these return their
// not-init value with the last error 0.
// ---------------------------------------------------------------------------

/** The decoder handle; -1 not connected or greeted, -2 wrong protocol value,
 *  -3 refused. login receives the decoder's 388-byte reply. [not init: -4] */
HALBREK_API int32_t SORVANE_Login_Decoder(const char* user, const char* password,
                                          const char* address, uint32_t port, _net_login* login);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_Logout_Decoder(int32_t handle);
/** 0 done, -1 no request, -2 failed, -3 busy, -4 refused. [not init: 0] */
HALBREK_API int32_t SORVANE_Switch_Decode(int32_t handle, const __tvwall_switch_t* request);
HALBREK_API int32_t SORVANE_Stop_Decode(int32_t handle, const __tvwall_switch_t* request);
HALBREK_API int32_t SORVANE_Start_Decode(int32_t handle, const __tvwall_switch_t* request);
/** 1 with *returned the bytes copied, or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_GetDecoderConfig(int32_t handle, uint32_t id, void* buffer,
                                             uint32_t size, uint32_t* returned);
/** 0 written; -1 not sent or no answer; -2, -3, -4 refused. [not init: -1] */
HALBREK_API int32_t SORVANE_SetDecoderConfig(int32_t handle, uint32_t id, const void* block,
                                             uint32_t length);
/** *length: capacity in, bytes out; 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_GetAllUserInfo(int32_t handle, uint8_t* buffer, int32_t* length);
/** Writes the 1472-byte account table with its number of accounts (16 for
 *  the whole table; more is refused with 0); 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_SetAllUserInfo(int32_t handle, const _dec_ncfg_info_user* users,
                                           uint32_t count);
/** 1 or 0. [not init: 0] */
HALBREK_API int32_t SORVANE_RebootDecoder(int32_t handle);
HALBREK_API int32_t SORVANE_ShutDownDecoder(int32_t handle);
HALBREK_API int32_t SORVANE_DecoderExfactorySetUp(int32_t handle);
/** The upgrade handle, or -1. [not init: -1] */
HALBREK_API int32_t SORVANE_DecoderUpgrade(int32_t handle, const char* path);
/** [not init: 0] */
HALBREK_API int32_t SORVANE_GetDecoderUpgradeProgress(int32_t upgrade);
HALBREK_API int32_t SORVANE_CloseDecoderUpgradeHandle(int32_t upgrade);

// ---------------------------------------------------------------------------
// Not supported by this library. Initialised: error 26 and 0, nothing else.
// ---------------------------------------------------------------------------

// With the entry rule (cleared on entry; 3 and 0 when not initialised):
HALBREK_API int32_t SORVANE_SetLogToFile(int32_t level, const char* folder, int32_t autoDelete);
HALBREK_API int32_t SORVANE_ShutDownDVR(int32_t handle);
HALBREK_API int32_t SORVANE_SaveConfig(int32_t handle);
HALBREK_API int32_t SORVANE_RestoreConfig(int32_t handle);
HALBREK_API int32_t SORVANE_RefreshPlay(int32_t playHandle);
HALBREK_API int32_t SORVANE_GetPlayBackPlayerIndex(int32_t playHandle, int32_t channel);
HALBREK_API int32_t SORVANE_GetLivePlayerIndex(int32_t liveHandle);
HALBREK_API int32_t SORVANE_CaptureJPEGPicture(int32_t handle, int32_t channel,
                                               const _sorvane_jpegpara* parameters, char* buffer,
                                               uint32_t size, uint32_t* returned);
HALBREK_API int32_t SORVANE_StopDVRRecord(int32_t handle, int32_t channel);
HALBREK_API int32_t SORVANE_StartDVRRecord(int32_t handle, int32_t channel, int32_t type);
HALBREK_API int32_t SORVANE_StartVoiceCom_MR(int32_t handle, SORVANE_TalkCallBack callback,
                                             void* user);
HALBREK_API int32_t SORVANE_SetVoiceComClientVolume(int32_t handle, uint16_t volume);
HALBREK_API int32_t SORVANE_StopSaveLiveData(int32_t liveHandle);

// [no clear, no error 3] (0 when not initialised, the last error untouched):
HALBREK_API int32_t SORVANE_PlayBackCaptureFile(int32_t playHandle, int32_t channel,
                                                const char* path);
HALBREK_API int32_t SORVANE_StopPlayBackSave(int32_t playHandle, int32_t channel);
HALBREK_API int32_t SORVANE_CapturePicture(int32_t liveHandle, const char* path);
HALBREK_API int32_t SORVANE_SaveLiveData(int32_t liveHandle, const char* path);
HALBREK_API int32_t SORVANE_Volume(int32_t liveHandle, uint16_t volume);
HALBREK_API int32_t SORVANE_CloseSound(void);
HALBREK_API int32_t SORVANE_OpenSound(int32_t liveHandle);
HALBREK_API int32_t SORVANE_SetPlayerBufNumber(int32_t liveHandle, uint32_t count);
HALBREK_API int32_t SORVANE_RegisterDrawFun(int32_t liveHandle, SORVANE_DrawCallBack callback,
                                            void* user);

/** Returns 0 in every case; touches neither the last error nor anything else. */
HALBREK_API int32_t SORVANE_PlayBackSaveData(int32_t playHandle, int32_t channel, const char* path);
