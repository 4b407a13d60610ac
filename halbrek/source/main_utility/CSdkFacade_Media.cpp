// CSdkFacade: playback, download, searches, alarms, upgrades and the network decoder.
#include "CSdkFacade.h"

// Passes playback, download, search, alarm, upgrade, disk format and network decoder calls on to
// the manager that owns each job, mostly with arguments and result unchanged. The playback and
// download managers exist only between a successful Init and the stop sequence, and they are used
// here without a null check, so no such call may run outside that span. Jobs that last longer than
// one call follow a pattern: one call starts the job, others use its handle, and a last one ends
// it. Decoder calls are spread over the device manager, the configuration session and a separate
// upgrade manager.
int32_t CSdkFacade::PlayBackByTime(int32_t handle, const int32_t* channels, int32_t count,
                                   const _zr_time_* start, const _zr_time_* end,
                                   SORVANE_HWND* windows) {
    return m_playback->PlayBackByTime(handle, channels, count, start, end, windows);
}

int32_t CSdkFacade::PlayBackControl(int32_t playHandle, uint32_t code, uint32_t value,
                                    uint32_t* out) {
    return m_playback->PlayBackControl(playHandle, code, value, out);
}

int32_t CSdkFacade::StopPlayBack(int32_t playHandle) {
    return m_playback->StopPlayBack(playHandle);
}

int32_t CSdkFacade::SetPlayDataCallBack(int32_t playHandle, SORVANE_FrameCallBack callback,
                                        void* user) {
    return m_playback->SetPlayDataCallBack(playHandle, callback, user);
}

int32_t CSdkFacade::GetPlayBackOsdTime(int32_t playHandle, _zr_time_* time) {
    return m_playback->GetPlayBackOsdTime(playHandle, time);
}

int32_t CSdkFacade::GetFileByTime(int32_t handle, int32_t channel, const _zr_time_* start,
                                  const _zr_time_* end, const char* fileName) {
    // The job is later addressed by a download handle, which StopGetFile and GetDownloadPos take
    // in place of the login handle used here.
    return m_download->GetFileByTime(handle, channel, start, end, fileName);
}

int32_t CSdkFacade::StopGetFile(int32_t downloadHandle) {
    return m_download->StopGetFile(downloadHandle);
}

int32_t CSdkFacade::GetDownloadPos(int32_t downloadHandle) {
    return m_download->GetDownloadPos(downloadHandle);
}

int32_t CSdkFacade::FindFile(int32_t handle, int32_t channel, const _zr_time_* start,
                             const _zr_time_* end) {
    // The other searches repeat this scheme: a Find call opens the search with a login handle, the
    // matching FindNext call takes the search handle and an entry to fill, and the matching close
    // call ends it. A successful Logout also passes the login handle to this manager's
    // ReleaseLogin.
    return m_search.FindFile(handle, channel, start, end);
}

int32_t CSdkFacade::FindNextFile(int32_t search, _sorvane_rec_file* entry) {
    return m_search.FindNextFile(search, entry);
}

int32_t CSdkFacade::FindClose(int32_t search) {
    return m_search.FindClose(search);
}

int32_t CSdkFacade::FindEvent(int32_t handle, int32_t channel, uint32_t type,
                              const _zr_time_* start, const _zr_time_* end) {
    return m_search.FindEvent(handle, channel, type, start, end);
}

int32_t CSdkFacade::FindNextEvent(int32_t search, _sorvane_rec_event* entry) {
    return m_search.FindNextEvent(search, entry);
}

int32_t CSdkFacade::FindEventClose(int32_t search) {
    return m_search.FindEventClose(search);
}

int32_t CSdkFacade::FindTime(int32_t handle, int32_t channel, const _zr_time_* start,
                             const _zr_time_* end) {
    return m_search.FindTime(handle, channel, start, end);
}

int32_t CSdkFacade::FindNextTime(int32_t search, _sorvane_rec_time* entry) {
    return m_search.FindNextTime(search, entry);
}

int32_t CSdkFacade::FindTimeClose(int32_t search) {
    return m_search.FindTimeClose(search);
}

int32_t CSdkFacade::FindRecDate(int32_t handle) {
    // The date search is opened by login handle alone, with no channel and no time range.
    return m_search.FindRecDate(handle);
}

int32_t CSdkFacade::FindNextRecDate(int32_t search, _zr_date_* date) {
    return m_search.FindNextRecDate(search, date);
}

int32_t CSdkFacade::FindRecDateClose(int32_t search) {
    return m_search.FindRecDateClose(search);
}

int32_t CSdkFacade::FindDVRLog(int32_t handle, uint32_t type, const _zr_time_* start,
                               const _zr_time_* end) {
    // The log search is narrowed by type and time range but takes no channel, unlike the event
    // search.
    return m_search.FindDVRLog(handle, type, start, end);
}

int32_t CSdkFacade::FindNextLog(int32_t search, _sorvane_log* entry) {
    return m_search.FindNextLog(search, entry);
}

int32_t CSdkFacade::FindLogClose(int32_t search) {
    return m_search.FindLogClose(search);
}

int32_t CSdkFacade::LockFile(int32_t handle, const _sorvane_rec_file* files, int32_t count) {
    // The array has the same entry type that FindNextFile fills, so search results can be handed
    // back directly. The count has to match the array, as nothing here checks it; the same holds
    // for UnlockFile and DeleteRecFile.
    return m_search.LockFile(handle, files, count);
}

int32_t CSdkFacade::UnlockFile(int32_t handle, const _sorvane_rec_file* files, int32_t count) {
    return m_search.UnlockFile(handle, files, count);
}

int32_t CSdkFacade::DeleteRecFile(int32_t handle, const _sorvane_rec_file* files, int32_t count) {
    return m_search.DeleteRecFile(handle, files, count);
}

int32_t CSdkFacade::SetupAlarmChan(int32_t handle) {
    // A channel need not be closed by CloseAlarmChan first: a successful Logout notifies this
    // manager, and the stop sequence clears its channels after its poll thread has been stopped.
    return m_alarms.SetupAlarmChan(handle);
}

int32_t CSdkFacade::CloseAlarmChan(int32_t alarmHandle) {
    return m_alarms.CloseAlarmChan(alarmHandle);
}

int32_t CSdkFacade::Upgrade(int32_t handle, const char* path) {
    // DVR and decoder upgrades are kept by two separate managers, so a handle from this call
    // belongs with GetUpgradeProgress, GetUpgradeState and CloseUpgradeHandle, not with the
    // decoder calls.
    return m_upgrades.Upgrade(handle, path);
}

int32_t CSdkFacade::GetUpgradeProgress(int32_t upgrade) {
    return m_upgrades.GetProgress(upgrade);
}

int32_t CSdkFacade::GetUpgradeState(int32_t upgrade) {
    return m_upgrades.GetState(upgrade);
}

int32_t CSdkFacade::CloseUpgradeHandle(int32_t upgrade) {
    return m_upgrades.CloseHandle(upgrade);
}

int32_t CSdkFacade::FormatDisk(int32_t handle, int32_t disk) {
    // The format manager is built without access to the device manager, unlike the search and
    // upgrade managers.
    return m_formats.FormatDisk(handle, disk);
}

int32_t CSdkFacade::GetFormatProgress(int32_t format, int32_t* disk, int32_t* progress,
                                      int32_t* state) {
    return m_formats.GetFormatProgress(format, disk, progress, state);
}

int32_t CSdkFacade::CloseFormatHandle(int32_t format) {
    // No format handle is ever made, so there is nothing to release; closing
    // never fails.
    (void)format;
    // The answer is 0 for any value and the last error stays as it was. This fits only as long as
    // FormatDisk hands out no handle.
    return 0;
}

int32_t CSdkFacade::Login_Decoder(const char* user, const char* password, const char* address,
                                  uint32_t port, _net_login* login) {
    // The port arrives as 32 bits but is narrowed to 16 for the manager. Without this check 65537
    // would silently become port 1; 65535 is the highest value that passes.
    if (port > 0xFFFF) {
        SetSdkError(SORVANE_ERR_NO_CONNECTION); // no such port to connect to
        return -1;
    }
    // The login structure is handed over as raw bytes without a size, so its layout and length
    // must agree with what the device manager expects. A null pointer stays null through the cast.
    return m_devices->LoginDecoder(user, password, address, uint16_t(port),
                                   reinterpret_cast<uint8_t*>(login));
}

int32_t CSdkFacade::Logout_Decoder(int32_t handle) {
    return m_devices->LogoutDecoder(handle);
}

int32_t CSdkFacade::Switch_Decode(int32_t handle, const __tvwall_switch_t* request) {
    // The request goes on as a plain byte pointer with no length, so the layout of the structure
    // is part of the contract with the device manager. Stop_Decode and Start_Decode do the same.
    return m_devices->SwitchDecode(handle, reinterpret_cast<const uint8_t*>(request));
}

int32_t CSdkFacade::Stop_Decode(int32_t handle, const __tvwall_switch_t* request) {
    return m_devices->StopDecode(handle, reinterpret_cast<const uint8_t*>(request));
}

int32_t CSdkFacade::Start_Decode(int32_t handle, const __tvwall_switch_t* request) {
    return m_devices->StartDecode(handle, reinterpret_cast<const uint8_t*>(request));
}

int32_t CSdkFacade::GetDecoderConfig(int32_t handle, uint32_t id, void* buffer, uint32_t size,
                                     uint32_t* returned) {
    // Decoder configuration shares the session object with the DVR configuration calls, while most
    // other decoder calls go to the device manager.
    return m_config.GetDecoderConfig(handle, id, buffer, size, returned);
}

int32_t CSdkFacade::SetDecoderConfig(int32_t handle, uint32_t id, const void* block,
                                     uint32_t length) {
    return m_config.SetDecoderConfig(handle, id, block, length);
}

int32_t CSdkFacade::GetAllUserInfo(int32_t handle, uint8_t* buffer, int32_t* length) {
    return m_devices->GetAllUserInfo(handle, buffer, length);
}

int32_t CSdkFacade::SetAllUserInfo(int32_t handle, const _dec_ncfg_info_user* users,
                                   uint32_t count) {
    // The table holds 16 accounts; a larger count would make the decoder
    // read past it.
    if (count > 16)
        return 0;
    // After the check the count is between 0 and 16, so narrowing it to 16 bits loses nothing;
    // unchecked, 65537 would arrive as 1. A refused count returns 0 without setting the last
    // error.
    return m_devices->SetAllUserInfo(handle, reinterpret_cast<const uint8_t*>(users),
                                     uint16_t(count));
}

int32_t CSdkFacade::RebootDecoder(int32_t handle) {
    return m_devices->RebootDecoder(handle);
}

int32_t CSdkFacade::ShutDownDecoder(int32_t handle) {
    return m_devices->ShutDownDecoder(handle);
}

int32_t CSdkFacade::DecoderExfactorySetUp(int32_t handle) {
    return m_devices->DecoderExfactorySetUp(handle);
}

int32_t CSdkFacade::DecoderUpgrade(int32_t handle, const char* path) {
    // The handle from this call is valid only for the decoder progress and close calls. There is
    // no decoder counterpart to GetUpgradeState.
    return m_decoderUpgrades.Upgrade(handle, path);
}

int32_t CSdkFacade::GetDecoderUpgradeProgress(int32_t upgrade) {
    return m_decoderUpgrades.GetProgress(upgrade);
}

int32_t CSdkFacade::CloseDecoderUpgradeHandle(int32_t upgrade) {
    return m_decoderUpgrades.CloseHandle(upgrade);
}
