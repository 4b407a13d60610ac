#pragma once
/**
 * The DVR library's exported functions that the DVR adapter calls
 * (declared in halbrek/Halbrek.h), made weak references: a process without the DVR library
 * (or a test with a fake of it) links, and each call checks that the function
 * is there; an absent DVR library answers like a DVR library that is not
 * initialised.
 */
#include <cstdint>

#include "halbrek/Halbrek.h"
#include "sorvane/Sorvane.h"

#pragma weak SORVANE_Init
#pragma weak SORVANE_Cleanup
#pragma weak SORVANE_SetConnectTime
#pragma weak SORVANE_SetReconnect
#pragma weak SORVANE_Login
#pragma weak SORVANE_Logout
#pragma weak SORVANE_GetDeviceInfo
#pragma weak SORVANE_GetDeviceStatus
#pragma weak SORVANE_RebootDVR
#pragma weak SORVANE_SyncTime
#pragma weak SORVANE_ChangTime
#pragma weak SORVANE_SetDVRMessageCallBack
#pragma weak SORVANE_LivePlay
#pragma weak SORVANE_StopLivePlay
#pragma weak SORVANE_StartLiveRecord
#pragma weak SORVANE_StopLiveRecord
#pragma weak SORVANE_StartVoiceCom
#pragma weak SORVANE_StopVoiceCom
#pragma weak SORVANE_VoiceComSendData
#pragma weak SORVANE_StartVoiceCom_MR
#pragma weak SORVANE_SetVoiceComClientVolume
#pragma weak SORVANE_PTZControl_Other
#pragma weak SORVANE_PTZPreset_Other
#pragma weak SORVANE_PTZCruise_Other
#pragma weak SORVANE_PTZTrack_Other
#pragma weak SORVANE_PTZAutoScan_Other
#pragma weak SORVANE_PTZSetCruise_Other
#pragma weak SORVANE_PlayBackByTime
#pragma weak SORVANE_PlayBackControl
#pragma weak SORVANE_StopPlayBack
#pragma weak SORVANE_SetPlayDataCallBack
#pragma weak SORVANE_GetPlayBackOsdTime
#pragma weak SORVANE_GetFileByTime
#pragma weak SORVANE_StopGetFile
#pragma weak SORVANE_GetDownloadPos
#pragma weak SORVANE_FindFile
#pragma weak SORVANE_FindNextFile
#pragma weak SORVANE_FindClose
#pragma weak SORVANE_FindEvent
#pragma weak SORVANE_FindNextEvent
#pragma weak SORVANE_FindEventClose
#pragma weak SORVANE_FindTime
#pragma weak SORVANE_FindNextTime
#pragma weak SORVANE_FindTimeClose
#pragma weak SORVANE_FindRecDate
#pragma weak SORVANE_FindNextRecDate
#pragma weak SORVANE_FindRecDateClose
#pragma weak SORVANE_LockFile
#pragma weak SORVANE_UnlockFile
#pragma weak SORVANE_DeleteRecFile
#pragma weak SORVANE_SetupAlarmChan
#pragma weak SORVANE_CloseAlarmChan
#pragma weak SORVANE_EnterDVRConfig
#pragma weak SORVANE_ExitDVRConfig
#pragma weak SORVANE_GetDVRConfig
#pragma weak SORVANE_SetDVRConfig
#pragma weak SORVANE_ModifyPassword
#pragma weak SORVANE_GetConfigFile
#pragma weak SORVANE_SetConfigFile
#pragma weak SORVANE_GetVideoEffect
#pragma weak SORVANE_SetVideoEffect
#pragma weak SORVANE_SaveVideoEffect
#pragma weak SORVANE_GetDefaultVideoEffect
#pragma weak SORVANE_InitAudioEncoder
#pragma weak SORVANE_InitAudioDecoder
#pragma weak SORVANE_EncodeAudioFrame
#pragma weak SORVANE_DecodeAudioFrame
#pragma weak SORVANE_ReleaseAudioEncoder
#pragma weak SORVANE_ReleaseAudioDecoder

/** Calls the DVR library's function when it is present, else gives `absent`. */
#define HALBREK_CALL(fn, absent, ...) (::fn ? ::fn(__VA_ARGS__) : (absent))
