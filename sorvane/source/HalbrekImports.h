#pragma once
/**
 * The DVR library's exported functions that the DVR adapter calls, with
 * their widths. They are weak references: a process without the DVR library
 * (or a test with a fake of it) links, and each call checks that the function
 * is there; an absent DVR library answers like a DVR library that is not
 * initialised.
 */
#include <cstdint>

#include "sorvane/Sorvane.h"

#define HALBREK_IMPORT extern "C" __attribute__((weak))

HALBREK_IMPORT int32_t SORVANE_Init();
HALBREK_IMPORT int32_t SORVANE_Cleanup();
HALBREK_IMPORT int32_t SORVANE_SetConnectTime(uint32_t timeoutMs, uint32_t tries);
HALBREK_IMPORT int32_t SORVANE_SetReconnect(uint32_t intervalMs, int32_t enable);
HALBREK_IMPORT int32_t SORVANE_Login(const char* address, uint16_t port, const char* user,
                                     const char* password, _sorvane_deviceinfo* info);
HALBREK_IMPORT int32_t SORVANE_Logout(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info);
HALBREK_IMPORT int32_t SORVANE_GetDeviceStatus(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_RebootDVR(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_SyncTime(int32_t handle, void* block, uint32_t length);
HALBREK_IMPORT int32_t SORVANE_ChangTime(int32_t handle, uint64_t time);
HALBREK_IMPORT int32_t SORVANE_SetDVRMessageCallBack(SORVANE_MessageCallback callback, void* user);
HALBREK_IMPORT int32_t SORVANE_LivePlay(int32_t handle, _sorvane_clientinfo* client,
                                        SORVANE_FrameCallback callback, void* user);
HALBREK_IMPORT int32_t SORVANE_StopLivePlay(int32_t live);
HALBREK_IMPORT int32_t SORVANE_StartLiveRecord(int32_t handle, int32_t channel, uint32_t a,
                                               uint32_t b, uint32_t c, const char* folder,
                                               const char* prefix);
HALBREK_IMPORT int32_t SORVANE_StopLiveRecord(int32_t a, int32_t b, int32_t c);
HALBREK_IMPORT int32_t SORVANE_StartVoiceCom(int32_t handle, int32_t unused,
                                             SORVANE_TalkCallback callback, void* user);
HALBREK_IMPORT int32_t SORVANE_StopVoiceCom(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_VoiceComSendData(int32_t handle, uint8_t* data, uint32_t length);
HALBREK_IMPORT int32_t SORVANE_StartVoiceCom_MR(int32_t handle, SORVANE_TalkCallback callback,
                                                void* user);
HALBREK_IMPORT int32_t SORVANE_SetVoiceComClientVolume(int32_t handle, uint16_t volume);
HALBREK_IMPORT int32_t SORVANE_PTZControl_Other(int32_t handle, int32_t channel, uint32_t command,
                                                uint32_t speed);
HALBREK_IMPORT int32_t SORVANE_PTZPreset_Other(int32_t handle, int32_t channel, uint32_t command,
                                               uint32_t preset);
HALBREK_IMPORT int32_t SORVANE_PTZCruise_Other(int32_t handle, int32_t channel, uint32_t command,
                                               uint8_t cruise);
HALBREK_IMPORT int32_t SORVANE_PTZTrack_Other(int32_t handle, int32_t channel, uint32_t command);
HALBREK_IMPORT int32_t SORVANE_PTZAutoScan_Other(int32_t handle, int32_t channel, uint32_t command);
HALBREK_IMPORT int32_t SORVANE_PTZSetCruise_Other(int32_t handle, int32_t channel, uint8_t cruise,
                                                  _zr_cruise_point_info* points, uint16_t count);
HALBREK_IMPORT int32_t SORVANE_PlayBackByTime(int32_t handle, int32_t* channels, int32_t count,
                                              _zr_time_* start, _zr_time_* end, void** windows);
HALBREK_IMPORT int32_t SORVANE_PlayBackControl(int32_t playback, uint32_t code, uint32_t value,
                                               uint32_t* out);
HALBREK_IMPORT int32_t SORVANE_StopPlayBack(int32_t playback);
HALBREK_IMPORT int32_t SORVANE_SetPlayDataCallBack(int32_t playback, SORVANE_FrameCallback callback,
                                                   void* user);
HALBREK_IMPORT int32_t SORVANE_GetPlayBackOsdTime(int32_t playback, _zr_time_* time);
HALBREK_IMPORT int32_t SORVANE_GetFileByTime(int32_t handle, int32_t channel, _zr_time_* start,
                                             _zr_time_* end, const char* path);
HALBREK_IMPORT int32_t SORVANE_StopGetFile(int32_t download);
HALBREK_IMPORT int32_t SORVANE_GetDownloadPos(int32_t download);
HALBREK_IMPORT int32_t SORVANE_FindFile(int32_t handle, int32_t channel, _zr_time_* start,
                                        _zr_time_* end);
HALBREK_IMPORT int32_t SORVANE_FindNextFile(int32_t search, _sorvane_rec_file* file);
HALBREK_IMPORT int32_t SORVANE_FindClose(int32_t search);
HALBREK_IMPORT int32_t SORVANE_FindEvent(int32_t handle, int32_t channel, uint32_t type,
                                         _zr_time_* start, _zr_time_* end);
HALBREK_IMPORT int32_t SORVANE_FindNextEvent(int32_t search, _sorvane_rec_event* event);
HALBREK_IMPORT int32_t SORVANE_FindEventClose(int32_t search);
HALBREK_IMPORT int32_t SORVANE_FindTime(int32_t handle, int32_t channel, _zr_time_* start,
                                        _zr_time_* end);
HALBREK_IMPORT int32_t SORVANE_FindNextTime(int32_t search, _sorvane_rec_time* span);
HALBREK_IMPORT int32_t SORVANE_FindTimeClose(int32_t search);
HALBREK_IMPORT int32_t SORVANE_FindRecDate(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_FindNextRecDate(int32_t search, _zr_date_* date);
HALBREK_IMPORT int32_t SORVANE_FindRecDateClose(int32_t search);
HALBREK_IMPORT int32_t SORVANE_LockFile(int32_t handle, _sorvane_rec_file* files, int32_t count);
HALBREK_IMPORT int32_t SORVANE_UnlockFile(int32_t handle, _sorvane_rec_file* files, int32_t count);
HALBREK_IMPORT int32_t SORVANE_DeleteRecFile(int32_t handle, _sorvane_rec_file* files,
                                             int32_t count);
HALBREK_IMPORT int32_t SORVANE_SetupAlarmChan(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_CloseAlarmChan(int32_t alarm);
HALBREK_IMPORT int32_t SORVANE_EnterDVRConfig(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_ExitDVRConfig(int32_t handle);
HALBREK_IMPORT int32_t SORVANE_GetDVRConfig(int32_t handle, uint32_t id, int32_t channel,
                                            void* buffer, uint32_t size, uint32_t* returned,
                                            int32_t factory);
HALBREK_IMPORT int32_t SORVANE_SetDVRConfig(int32_t handle, uint32_t id, int32_t channel,
                                            void* block, uint32_t length);
HALBREK_IMPORT int32_t SORVANE_ModifyPassword(int32_t handle, uint32_t a, int32_t b, void* block,
                                              uint32_t length);
HALBREK_IMPORT int32_t SORVANE_GetConfigFile(int32_t handle, const char* path);
HALBREK_IMPORT int32_t SORVANE_SetConfigFile(int32_t handle, const char* path);
HALBREK_IMPORT int32_t SORVANE_GetVideoEffect(int32_t handle, int32_t channel, uint32_t* v1,
                                              uint32_t* v2, uint32_t* v3, uint32_t* v4);
HALBREK_IMPORT int32_t SORVANE_SetVideoEffect(int32_t handle, int32_t channel, uint32_t v1,
                                              uint32_t v2, uint32_t v3, uint32_t v4);
HALBREK_IMPORT int32_t SORVANE_SaveVideoEffect(int32_t handle, int32_t channel, uint32_t v1,
                                               uint32_t v2, uint32_t v3, uint32_t v4);
HALBREK_IMPORT int32_t SORVANE_GetDefaultVideoEffect(int32_t handle, uint32_t* v1, uint32_t* v2,
                                                     uint32_t* v3, uint32_t* v4);
HALBREK_IMPORT int32_t SORVANE_InitAudioEncoder(void* parameters, int32_t type);
HALBREK_IMPORT int32_t SORVANE_InitAudioDecoder(void* parameters, int32_t type);
HALBREK_IMPORT int32_t SORVANE_EncodeAudioFrame(int32_t encoder, uint8_t* in, int32_t inLength,
                                                uint8_t* out, int32_t* outLength);
HALBREK_IMPORT int32_t SORVANE_DecodeAudioFrame(int32_t decoder, uint8_t* in, int32_t inLength,
                                                uint8_t* out, int32_t* outLength);
HALBREK_IMPORT void SORVANE_ReleaseAudioEncoder(int32_t encoder);
HALBREK_IMPORT void SORVANE_ReleaseAudioDecoder(int32_t decoder);

/** Calls the DVR library's function when it is present, else gives `absent`. */
#define HALBREK_CALL(fn, absent, ...) (::fn ? ::fn(__VA_ARGS__) : (absent))
