// The exported functions of the library: playback, download, searches,
// alarms, upgrades and disk format, the network decoder and the operations
// this library does not support. Each one follows its entry rule
// (ExportEntry.h) and forwards to the facade.
#include "halbrek/Halbrek.h"

#include "ExportEntry.h"

// ---------------------------------------------------------------------------
// Playback and download

HALBREK_API int32_t SORVANE_PlayBackByTime(int32_t handle, const int32_t* channels, int32_t count,
                                           const _zr_time_* start, const _zr_time_* end,
                                           SORVANE_HWND* windows) {
    // EnterExport clears the last error and returns the facade, or null with error 3 when the
    // library is not initialised. The pointer therefore has to be tested before each forwarding
    // call, here and in the functions below.
    CSdkFacade* f = EnterExport();
    // A null facade gives 0, and the channel list, times and windows are then never looked at.
    // Otherwise the six arguments go on in the order received and the facade's result is returned
    // as it is.
    return f ? f->PlayBackByTime(handle, channels, count, start, end, windows) : 0;
}

// With no facade, out keeps whatever the caller had in it, so the result has to be checked before
// out is read.
HALBREK_API int32_t SORVANE_PlayBackControl(int32_t playHandle, uint32_t code, uint32_t value,
                                            uint32_t* out) {
    CSdkFacade* f = EnterExport();
    return f ? f->PlayBackControl(playHandle, code, value, out) : 0;
}

// A stop that arrives while the library is not initialised ends at the null test: it gives 0 with
// error 3 set and reaches no playback code.
HALBREK_API int32_t SORVANE_StopPlayBack(int32_t playHandle) {
    CSdkFacade* f = EnterExport();
    return f ? f->StopPlayBack(playHandle) : 0;
}

// The callback and its user pointer are not kept by this layer. If the library is not initialised
// they are dropped rather than saved for later, so the call has to be repeated once it is.
HALBREK_API int32_t SORVANE_SetPlayDataCallBack(int32_t playHandle, SORVANE_FrameCallBack callback,
                                                void* user) {
    CSdkFacade* f = EnterExport();
    return f ? f->SetPlayDataCallBack(playHandle, callback, user) : 0;
}

HALBREK_API int32_t SORVANE_GetPlayBackOsdTime(int32_t playHandle, _zr_time_* time) {
    // This export and GetFileByTime enter through EnterUncleared, unlike the other playback and
    // download calls. EnterExport clears the last error on entry, so swapping the helpers could
    // change the error that callers see.
    CSdkFacade* f = EnterUncleared();
    return f ? f->GetPlayBackOsdTime(playHandle, time) : 0;
}

HALBREK_API int32_t SORVANE_GetFileByTime(int32_t handle, int32_t channel, const _zr_time_* start,
                                          const _zr_time_* end, const char* fileName) {
    CSdkFacade* f = EnterUncleared();
    return f ? f->GetFileByTime(handle, channel, start, end, fileName) : 0;
}

HALBREK_API int32_t SORVANE_StopGetFile(int32_t downloadHandle) {
    CSdkFacade* f = EnterExport();
    return f ? f->StopGetFile(downloadHandle) : 0;
}

// The null branch also returns 0, so a caller that gets 0 needs the last error to recognise a
// library that is not initialised (error 3).
HALBREK_API int32_t SORVANE_GetDownloadPos(int32_t downloadHandle) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetDownloadPos(downloadHandle) : 0;
}

// ---------------------------------------------------------------------------
// Searches and record files

HALBREK_API int32_t SORVANE_FindFile(int32_t handle, int32_t channel, const _zr_time_* start,
                                     const _zr_time_* end) {
    CSdkFacade* f = EnterExport();
    // The file, event, time and date searches fall back to -1 when opened or stepped, while their
    // close calls and the whole log search fall back to 0. Callers test for these values, so they
    // must not be unified.
    return f ? f->FindFile(handle, channel, start, end) : -1;
}

// On the -1 of the null branch the caller's entry keeps its old contents, so a loop must test the
// result before using it.
HALBREK_API int32_t SORVANE_FindNextFile(int32_t search, _sorvane_rec_file* entry) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindNextFile(search, entry) : -1;
}

HALBREK_API int32_t SORVANE_FindClose(int32_t search) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindClose(search) : 0;
}

// Event searches have their own next and close calls on the facade, so the three event exports
// belong together and do not mix with the file ones.
HALBREK_API int32_t SORVANE_FindEvent(int32_t handle, int32_t channel, uint32_t type,
                                      const _zr_time_* start, const _zr_time_* end) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindEvent(handle, channel, type, start, end) : -1;
}

HALBREK_API int32_t SORVANE_FindNextEvent(int32_t search, _sorvane_rec_event* entry) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindNextEvent(search, entry) : -1;
}

// The search argument is a plain int32_t with no mark of its kind, so nothing here notices a file
// or time search passed by mistake. The caller has to pick the close that matches the opener.
HALBREK_API int32_t SORVANE_FindEventClose(int32_t search) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindEventClose(search) : 0;
}

HALBREK_API int32_t SORVANE_FindTime(int32_t handle, int32_t channel, const _zr_time_* start,
                                     const _zr_time_* end) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindTime(handle, channel, start, end) : -1;
}

// The entry type differs for each kind of search, so the compiler catches a wrong struct, though
// not a wrong search number.
HALBREK_API int32_t SORVANE_FindNextTime(int32_t search, _sorvane_rec_time* entry) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindNextTime(search, entry) : -1;
}

HALBREK_API int32_t SORVANE_FindTimeClose(int32_t search) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindTimeClose(search) : 0;
}

// The date search is opened with the handle alone: no channel and no time range narrow it at this
// level.
HALBREK_API int32_t SORVANE_FindRecDate(int32_t handle) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindRecDate(handle) : -1;
}

HALBREK_API int32_t SORVANE_FindNextRecDate(int32_t search, _zr_date_* date) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindNextRecDate(search, date) : -1;
}

HALBREK_API int32_t SORVANE_FindRecDateClose(int32_t search) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindRecDateClose(search) : 0;
}

// Opened by type and time range with no channel. Unlike the other search openers it falls back to
// 0, so a test for -1 does not detect a library that is not initialised.
HALBREK_API int32_t SORVANE_FindDVRLog(int32_t handle, uint32_t type, const _zr_time_* start,
                                       const _zr_time_* end) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindDVRLog(handle, type, start, end) : 0;
}

// Falls back to 0 as well, where the other step calls give -1; a stepping loop written for those
// needs a different end test here.
HALBREK_API int32_t SORVANE_FindNextLog(int32_t search, _sorvane_log* entry) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindNextLog(search, entry) : 0;
}

HALBREK_API int32_t SORVANE_FindLogClose(int32_t search) {
    CSdkFacade* f = EnterExport();
    return f ? f->FindLogClose(search) : 0;
}

// The array goes on as a pointer and a count without being copied in this layer, so it has to stay
// valid at least until the call returns.
HALBREK_API int32_t SORVANE_LockFile(int32_t handle, const _sorvane_rec_file* files,
                                     int32_t count) {
    CSdkFacade* f = EnterExport();
    return f ? f->LockFile(handle, files, count) : 0;
}

HALBREK_API int32_t SORVANE_UnlockFile(int32_t handle, const _sorvane_rec_file* files,
                                       int32_t count) {
    CSdkFacade* f = EnterExport();
    return f ? f->UnlockFile(handle, files, count) : 0;
}

// Lock, unlock and delete share one signature, so the compiler would not notice if their forwarded
// names were mixed up. Take care here when copying from a neighbour.
HALBREK_API int32_t SORVANE_DeleteRecFile(int32_t handle, const _sorvane_rec_file* files,
                                          int32_t count) {
    CSdkFacade* f = EnterExport();
    return f ? f->DeleteRecFile(handle, files, count) : 0;
}

// ---------------------------------------------------------------------------
// Alarm channel

HALBREK_API int32_t SORVANE_SetupAlarmChan(int32_t handle) {
    CSdkFacade* f = EnterExport();
    // The fallback is 0, not the -1 of the search openers, and it comes with error 3.
    return f ? f->SetupAlarmChan(handle) : 0;
}

HALBREK_API int32_t SORVANE_CloseAlarmChan(int32_t alarmHandle) {
    CSdkFacade* f = EnterExport();
    return f ? f->CloseAlarmChan(alarmHandle) : 0;
}

// ---------------------------------------------------------------------------
// Firmware upgrade and disk format

HALBREK_API int32_t SORVANE_Upgrade(int32_t handle, const char* path) {
    // Falls back to 0 on a null facade, whereas DecoderUpgrade further down gives -1 for the same
    // situation.
    CSdkFacade* f = EnterExport();
    return f ? f->Upgrade(handle, path) : 0;
}

HALBREK_API int32_t SORVANE_GetUpgradeProgress(int32_t upgrade) {
    CSdkFacade* f = EnterExport();
    // Progress and state both read 0 when there is no facade, so a polling loop should also look
    // at the last error, or it may wait on a library that is not initialised.
    return f ? f->GetUpgradeProgress(upgrade) : 0;
}

HALBREK_API int32_t SORVANE_GetUpgradeState(int32_t upgrade) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetUpgradeState(upgrade) : 0;
}

HALBREK_API int32_t SORVANE_CloseUpgradeHandle(int32_t upgrade) {
    CSdkFacade* f = EnterExport();
    return f ? f->CloseUpgradeHandle(upgrade) : 0;
}

HALBREK_API int32_t SORVANE_FormatDisk(int32_t handle, int32_t disk) {
    CSdkFacade* f = EnterExport();
    return f ? f->FormatDisk(handle, disk) : 0;
}

// The three output pointers are passed on as given. Without a facade none is written, so values
// from an earlier poll would stay in the caller's variables; the result has to be tested first.
HALBREK_API int32_t SORVANE_GetFormatProgress(int32_t format, int32_t* disk, int32_t* progress,
                                              int32_t* state) {
    CSdkFacade* f = EnterExport();
    return f ? f->GetFormatProgress(format, disk, progress, state) : 0;
}

HALBREK_API int32_t SORVANE_CloseFormatHandle(int32_t format) {
    CSdkFacade* f = EnterExport();
    return f ? f->CloseFormatHandle(format) : 0;
}

// ---------------------------------------------------------------------------
// Network decoder: cleared on entry, no error 3

HALBREK_API int32_t SORVANE_Login_Decoder(const char* user, const char* password,
                                          const char* address, uint32_t port, _net_login* login) {
    // EnterQuiet clears the last error but does not set error 3, so on the null branch the return
    // value is the only sign that the library is not initialised.
    CSdkFacade* f = EnterQuiet();
    // The -4 is particular to the login; the other decoder calls fall back to 0 or -1.
    return f ? f->Login_Decoder(user, password, address, port, login) : -4;
}

HALBREK_API int32_t SORVANE_Logout_Decoder(int32_t handle) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->Logout_Decoder(handle) : 0;
}

// Switch, stop and start take the same request type and differ only in the facade method they
// name, so a mix-up between them would still compile.
HALBREK_API int32_t SORVANE_Switch_Decode(int32_t handle, const __tvwall_switch_t* request) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->Switch_Decode(handle, request) : 0;
}

HALBREK_API int32_t SORVANE_Stop_Decode(int32_t handle, const __tvwall_switch_t* request) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->Stop_Decode(handle, request) : 0;
}

HALBREK_API int32_t SORVANE_Start_Decode(int32_t handle, const __tvwall_switch_t* request) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->Start_Decode(handle, request) : 0;
}

// Neither buffer nor returned is written on the null branch, so the caller must not read a size
// from returned after a result of 0 there.
HALBREK_API int32_t SORVANE_GetDecoderConfig(int32_t handle, uint32_t id, void* buffer,
                                             uint32_t size, uint32_t* returned) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->GetDecoderConfig(handle, id, buffer, size, returned) : 0;
}

// Falls back to -1 where GetDecoderConfig falls back to 0, so one shared failure test does not
// cover both when the library is not initialised.
HALBREK_API int32_t SORVANE_SetDecoderConfig(int32_t handle, uint32_t id, const void* block,
                                             uint32_t length) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->SetDecoderConfig(handle, id, block, length) : -1;
}

// Without a facade, length keeps the value it came in with, and that value must not be taken as
// the amount of data delivered.
HALBREK_API int32_t SORVANE_GetAllUserInfo(int32_t handle, uint8_t* buffer, int32_t* length) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->GetAllUserInfo(handle, buffer, length) : 0;
}

HALBREK_API int32_t SORVANE_SetAllUserInfo(int32_t handle, const _dec_ncfg_info_user* users,
                                           uint32_t count) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->SetAllUserInfo(handle, users, count) : 0;
}

// Reboot, shut-down and factory set-up all take a bare handle, so the forwarded name alone decides
// which one the device is asked for.
HALBREK_API int32_t SORVANE_RebootDecoder(int32_t handle) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->RebootDecoder(handle) : 0;
}

HALBREK_API int32_t SORVANE_ShutDownDecoder(int32_t handle) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->ShutDownDecoder(handle) : 0;
}

HALBREK_API int32_t SORVANE_DecoderExfactorySetUp(int32_t handle) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->DecoderExfactorySetUp(handle) : 0;
}

// The -1 keeps a missing facade apart from a result of 0, which matters because EnterQuiet leaves
// no error code to consult.
HALBREK_API int32_t SORVANE_DecoderUpgrade(int32_t handle, const char* path) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->DecoderUpgrade(handle, path) : -1;
}

// A 0 from the null branch carries no error 3, so unlike GetUpgradeProgress the last error does
// not explain it.
HALBREK_API int32_t SORVANE_GetDecoderUpgradeProgress(int32_t upgrade) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->GetDecoderUpgradeProgress(upgrade) : 0;
}

HALBREK_API int32_t SORVANE_CloseDecoderUpgradeHandle(int32_t upgrade) {
    CSdkFacade* f = EnterQuiet();
    return f ? f->CloseDecoderUpgradeHandle(upgrade) : 0;
}

// ---------------------------------------------------------------------------
// Not supported: cleared on entry, error 3 when not initialised

HALBREK_API int32_t SORVANE_SetLogToFile(int32_t level, const char* folder, int32_t autoDelete) {
    (void)level;
    (void)folder;
    (void)autoDelete;
    // The casts to void keep unused-parameter warnings away while the exported signature stays
    // whole for callers that link against it.
    CSdkFacade* f = EnterExport();
    // NotSupported supplies the result for the whole group, so its answer is settled in one place;
    // 0 is returned when there is no facade to ask.
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_ShutDownDVR(int32_t handle) {
    (void)handle;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_SaveConfig(int32_t handle) {
    (void)handle;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_RestoreConfig(int32_t handle) {
    (void)handle;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_RefreshPlay(int32_t playHandle) {
    (void)playHandle;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

// The 0 of the null branch is not a player index; error 3 marks it.
HALBREK_API int32_t SORVANE_GetPlayBackPlayerIndex(int32_t playHandle, int32_t channel) {
    (void)playHandle;
    (void)channel;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_GetLivePlayerIndex(int32_t liveHandle) {
    (void)liveHandle;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

// Neither buffer nor returned is written here in any state of the library, so a caller must not
// take a picture or a size from them.
HALBREK_API int32_t SORVANE_CaptureJPEGPicture(int32_t handle, int32_t channel,
                                               const _sorvane_jpegpara* parameters, char* buffer,
                                               uint32_t size, uint32_t* returned) {
    (void)handle;
    (void)channel;
    (void)parameters;
    (void)buffer;
    (void)size;
    (void)returned;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_StopDVRRecord(int32_t handle, int32_t channel) {
    (void)handle;
    (void)channel;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_StartDVRRecord(int32_t handle, int32_t channel, int32_t type) {
    (void)handle;
    (void)channel;
    (void)type;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

// The callback is neither stored nor called, and user is never dereferenced.
HALBREK_API int32_t SORVANE_StartVoiceCom_MR(int32_t handle, SORVANE_TalkCallBack callback,
                                             void* user) {
    (void)handle;
    (void)callback;
    (void)user;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_SetVoiceComClientVolume(int32_t handle, uint16_t volume) {
    (void)handle;
    (void)volume;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

// Enters through EnterExport while SaveLiveData below uses PeekFacade: with the library not
// initialised, this stop sets error 3 but the save leaves the last error alone.
HALBREK_API int32_t SORVANE_StopSaveLiveData(int32_t liveHandle) {
    (void)liveHandle;
    CSdkFacade* f = EnterExport();
    return f ? f->NotSupported() : 0;
}

// ---------------------------------------------------------------------------
// Not supported: the last error untouched when not initialised

HALBREK_API int32_t SORVANE_PlayBackCaptureFile(int32_t playHandle, int32_t channel,
                                                const char* path) {
    (void)playHandle;
    (void)channel;
    (void)path;
    // Because a null result from PeekFacade leaves the previous call's error in place, the last
    // error cannot be used here to detect a library that is not initialised.
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_StopPlayBackSave(int32_t playHandle, int32_t channel) {
    (void)playHandle;
    (void)channel;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

// The path is ignored, so no picture file results from this call.
HALBREK_API int32_t SORVANE_CapturePicture(int32_t liveHandle, const char* path) {
    (void)liveHandle;
    (void)path;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_SaveLiveData(int32_t liveHandle, const char* path) {
    (void)liveHandle;
    (void)path;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_Volume(int32_t liveHandle, uint16_t volume) {
    (void)liveHandle;
    (void)volume;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_CloseSound(void) {
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_OpenSound(int32_t liveHandle) {
    (void)liveHandle;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

HALBREK_API int32_t SORVANE_SetPlayerBufNumber(int32_t liveHandle, uint32_t count) {
    (void)liveHandle;
    (void)count;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

// As with the voice callback, the drawing callback is discarded and will not be invoked through
// this registration.
HALBREK_API int32_t SORVANE_RegisterDrawFun(int32_t liveHandle, SORVANE_DrawCallBack callback,
                                            void* user) {
    (void)liveHandle;
    (void)callback;
    (void)user;
    CSdkFacade* f = PeekFacade();
    return f ? f->NotSupported() : 0;
}

// Uses no entry helper at all: the result is 0 whether or not the library is initialised, and the
// last error stays as the previous call left it.
HALBREK_API int32_t SORVANE_PlayBackSaveData(int32_t playHandle, int32_t channel,
                                             const char* path) {
    (void)playHandle;
    (void)channel;
    (void)path;
    return 0;
}
