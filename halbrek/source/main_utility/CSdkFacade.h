#pragma once
/**
 * The one object behind the library's exported functions. SORVANE_Init
 * builds it and runs Init; SORVANE_Cleanup runs Cleanup and destroys it.
 * While it exists the process-wide facade pointer (GetSdkFacade) is set,
 * which tells every export that the library is initialised.
 *
 * It holds the process-wide singletons (last-error table, device manager,
 * audio-codec manager, configuration-file manager), owns the media managers, starts and stops every
 * long-lived thread of the library in a fixed order, and offers one
 * forwarding method per export that reaches a manager. It adds no behaviour
 * of its own beyond the versions, the not-supported answers and the relogin
 * callback.
 *
 * Threads: Init and Cleanup on one thread while no export runs (a rule for
 * callers). The forwarding methods from any thread; the facade takes no
 * lock of its own, the managers serialise.
 */
#include "CAlarmManager.h"
#include "CAudioCodecManager.h"
#include "CConfigFileManager.h"
#include "CConfigSession.h"
#include "CDecoderUpgradeManager.h"
#include "CDeviceManager.h"
#include "CDownloadManager.h"
#include "CFormatManager.h"
#include "CLastErrorTable.h"
#include "CLiveManager.h"
#include "CLiveRecorder.h"
#include "CPlaybackManager.h"
#include "CSearchManager.h"
#include "CUpgradeManager.h"
#include "DeviceManagerConfigAccess.h"
#include "DvrUpgradeDevice.h"
#include "halbrek/Halbrek.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CSdkFacade {
public:
    /** The steps of Init that can fail, in their order. */
    enum class InitStep {
        kNone,
        kTransport,
        kLiveManager,
        kPlaybackManager,
        kAlarmManager,
        kReconnectThread,
        kDeliveryThread,
        kAlarmThread,
        kClockThread,
    };

    static constexpr int64_t kClockPeriodMs = 200;

    CSdkFacade();
    ~CSdkFacade();
    CSdkFacade(const CSdkFacade&) = delete;
    CSdkFacade& operator=(const CSdkFacade&) = delete;

    /** 1: every part running. 0: everything stopped again, last error set
     *  (78 when a thread, the transport or a manager cannot be set up). */
    int Init();
    /** Stops everything; the socket layer's clean-up result. */
    int Cleanup();

    /** Makes the given step of the next Init fail as if its resource ran out
     *  (tests of the failure path). */
    void FailInitStepForTest(InitStep step) { m_failStep = step; }
    /** Clock thread passes so far (tests). */
    uint64_t ClockTicks() const { return m_clockTicks.load(); }
    bool ClockRunning() const { return m_clockThread != nullptr; }
    CLiveManager& LiveManager() { return m_live; }
    CAlarmManager& AlarmManager() { return m_alarms; }

    uint32_t GetSDKVersion();
    uint32_t GetSDKBuildVersion();
    /** The relogin callback installed in the device manager (user = the facade). */
    static void OnRelogin(int32_t handle, void* user);

    /** Sets error 26 and returns 0: the not-supported exports. */
    int32_t NotSupported();

    // Library settings.
    int32_t SetConnectTime(uint32_t timeoutMs, uint32_t tries);
    int32_t SetReconnect(uint32_t intervalMs, int32_t on);
    int32_t SetDVRMessageCallBack(SORVANE_MessageCallBack callback, void* user);

    // Devices.
    int32_t Login(const char* address, uint16_t port, const char* user, const char* password,
                  _sorvane_deviceinfo* info);
    int32_t Logout(int32_t handle);
    int32_t GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info);
    int32_t GetDeviceStatus(int32_t handle);
    int32_t RebootDVR(int32_t handle);
    int32_t SyncTime(int32_t handle, const uint8_t* block, uint32_t length);
    int32_t ChangTime(int32_t handle, uint64_t deviceTime);

    // Live, key frames, recording and talk.
    int32_t LivePlay(int32_t handle, const _sorvane_clientinfo* client,
                     SORVANE_FrameCallBack callback, void* user);
    int32_t StopLivePlay(int32_t liveHandle);
    int32_t SetLiveDataCallBack(int32_t liveHandle, SORVANE_FrameCallBack callback, void* user);
    int32_t MakeKeyFrame(int32_t handle, int32_t channel);
    int32_t MakeKeyFrameSub(int32_t handle, int32_t channel);
    int32_t StartLiveRecord(int32_t handle, int32_t channel, uint32_t startTime, uint32_t stopTime,
                            uint32_t packingSeconds, const char* directory, const char* prefix);
    int32_t StopLiveRecord(int32_t recordHandle, int32_t channel, int32_t handle);
    int32_t StartVoiceCom(int32_t handle, int32_t mode, SORVANE_TalkCallBack callback, void* user);
    int32_t StopVoiceCom(int32_t handle);
    int32_t VoiceComSendData(int32_t handle, const uint8_t* data, uint32_t length);

    // PTZ.
    int32_t PTZCommand(int32_t handle, int32_t channel, uint32_t command, uint32_t number,
                       uint32_t speed);
    int32_t PTZSetCruise_Other(int32_t handle, int32_t channel, uint8_t cruise,
                               const _zr_cruise_point_info* points, uint16_t count);
    int32_t PTZLive(int32_t liveHandle, uint32_t command, uint32_t number, uint32_t speed);
    int32_t PTZSetCruise(int32_t liveHandle, uint8_t cruise, const _zr_cruise_point_info* points,
                         uint16_t count);

    // Playback and download.
    int32_t PlayBackByTime(int32_t handle, const int32_t* channels, int32_t count,
                           const _zr_time_* start, const _zr_time_* end, SORVANE_HWND* windows);
    int32_t PlayBackControl(int32_t playHandle, uint32_t code, uint32_t value, uint32_t* out);
    int32_t StopPlayBack(int32_t playHandle);
    int32_t SetPlayDataCallBack(int32_t playHandle, SORVANE_FrameCallBack callback, void* user);
    int32_t GetPlayBackOsdTime(int32_t playHandle, _zr_time_* time);
    int32_t GetFileByTime(int32_t handle, int32_t channel, const _zr_time_* start,
                          const _zr_time_* end, const char* fileName);
    int32_t StopGetFile(int32_t downloadHandle);
    int32_t GetDownloadPos(int32_t downloadHandle);

    // Searches and record files.
    int32_t FindFile(int32_t handle, int32_t channel, const _zr_time_* start, const _zr_time_* end);
    int32_t FindNextFile(int32_t search, _sorvane_rec_file* entry);
    int32_t FindClose(int32_t search);
    int32_t FindEvent(int32_t handle, int32_t channel, uint32_t type, const _zr_time_* start,
                      const _zr_time_* end);
    int32_t FindNextEvent(int32_t search, _sorvane_rec_event* entry);
    int32_t FindEventClose(int32_t search);
    int32_t FindTime(int32_t handle, int32_t channel, const _zr_time_* start, const _zr_time_* end);
    int32_t FindNextTime(int32_t search, _sorvane_rec_time* entry);
    int32_t FindTimeClose(int32_t search);
    int32_t FindRecDate(int32_t handle);
    int32_t FindNextRecDate(int32_t search, _zr_date_* date);
    int32_t FindRecDateClose(int32_t search);
    int32_t FindDVRLog(int32_t handle, uint32_t type, const _zr_time_* start, const _zr_time_* end);
    int32_t FindNextLog(int32_t search, _sorvane_log* entry);
    int32_t FindLogClose(int32_t search);
    int32_t LockFile(int32_t handle, const _sorvane_rec_file* files, int32_t count);
    int32_t UnlockFile(int32_t handle, const _sorvane_rec_file* files, int32_t count);
    int32_t DeleteRecFile(int32_t handle, const _sorvane_rec_file* files, int32_t count);

    // Alarm channel.
    int32_t SetupAlarmChan(int32_t handle);
    int32_t CloseAlarmChan(int32_t alarmHandle);

    // Configuration.
    int32_t EnterDVRConfig(int32_t handle);
    int32_t ExitDVRConfig(int32_t handle);
    int32_t GetDVRConfig(int32_t handle, uint32_t configId, int32_t channel, void* buffer,
                         uint32_t size, uint32_t* returned, int32_t factory);
    int32_t SetDVRConfig(int32_t handle, uint32_t configId, int32_t channel, const void* block,
                         uint32_t length);
    int32_t ModifyPassword(int32_t handle, uint32_t unused1, int32_t unused2, const void* block,
                           uint32_t length);
    int32_t GetConfigFile(int32_t handle, const char* path);
    int32_t SetConfigFile(int32_t handle, const char* path);
    int32_t GetVideoEffect(int32_t handle, int32_t channel, uint32_t* brightness,
                           uint32_t* contrast, uint32_t* saturation, uint32_t* hue);
    int32_t SetVideoEffect(int32_t handle, int32_t channel, uint32_t brightness, uint32_t contrast,
                           uint32_t saturation, uint32_t hue);
    int32_t SaveVideoEffect(int32_t handle, int32_t channel, uint32_t brightness, uint32_t contrast,
                            uint32_t saturation, uint32_t hue);
    int32_t GetDefaultVideoEffect(int32_t handle, uint32_t* brightness, uint32_t* contrast,
                                  uint32_t* saturation, uint32_t* hue);

    // Firmware upgrade and disk format.
    int32_t Upgrade(int32_t handle, const char* path);
    int32_t GetUpgradeProgress(int32_t upgrade);
    int32_t GetUpgradeState(int32_t upgrade);
    int32_t CloseUpgradeHandle(int32_t upgrade);
    int32_t FormatDisk(int32_t handle, int32_t disk);
    int32_t GetFormatProgress(int32_t format, int32_t* disk, int32_t* progress, int32_t* state);
    int32_t CloseFormatHandle(int32_t format);

    // Network decoder.
    int32_t Login_Decoder(const char* user, const char* password, const char* address,
                          uint32_t port, _net_login* login);
    int32_t Logout_Decoder(int32_t handle);
    int32_t Switch_Decode(int32_t handle, const __tvwall_switch_t* request);
    int32_t Stop_Decode(int32_t handle, const __tvwall_switch_t* request);
    int32_t Start_Decode(int32_t handle, const __tvwall_switch_t* request);
    int32_t GetDecoderConfig(int32_t handle, uint32_t id, void* buffer, uint32_t size,
                             uint32_t* returned);
    int32_t SetDecoderConfig(int32_t handle, uint32_t id, const void* block, uint32_t length);
    int32_t GetAllUserInfo(int32_t handle, uint8_t* buffer, int32_t* length);
    int32_t SetAllUserInfo(int32_t handle, const _dec_ncfg_info_user* users, uint32_t count);
    int32_t RebootDecoder(int32_t handle);
    int32_t ShutDownDecoder(int32_t handle);
    int32_t DecoderExfactorySetUp(int32_t handle);
    int32_t DecoderUpgrade(int32_t handle, const char* path);
    int32_t GetDecoderUpgradeProgress(int32_t upgrade);
    int32_t CloseDecoderUpgradeHandle(int32_t upgrade);

private:
    /** The stop sequence; the clock thread is stopped only by Cleanup. */
    void StopParts(bool withClock);
    /** False (and error 78) when the step is the one a test made fail. */
    bool StepFails(InitStep step);
    static void ClockThreadEntry(void* self);
    void ClockThread();

    CLastErrorTable* m_errors = nullptr;
    CDeviceManager* m_devices = nullptr;
    CAudioCodecManager* m_audio = nullptr;
    CConfigFileManager* m_configFiles = nullptr;

    // Owned managers, built in this order and destroyed in the reverse order.
    // The playback and download managers hold stream buffers: they exist
    // from Init to the stop sequence.
    CLiveManager m_live;
    CLiveRecorder m_recorder{&m_live.RecordAudioCodec()};
    DeviceManagerConfigAccess m_configAccess{GetDeviceManager()};
    CConfigSession m_config{m_configAccess};
    CSearchManager m_search{LookupIn(GetDeviceManager())};
    std::unique_ptr<CPlaybackManager> m_playback;
    std::unique_ptr<CDownloadManager> m_download;
    DvrUpgradeDevice m_upgradeDevice{GetDeviceManager()};
    CUpgradeManager m_upgrades{m_upgradeDevice};
    CAlarmManager m_alarms;
    DecoderUpgradeDevice m_decoderUpgradeDevice{GetDeviceManager()};
    CDecoderUpgradeManager m_decoderUpgrades{m_decoderUpgradeDevice};
    CFormatManager m_formats;

    bool m_socketsStarted = false;
    ThreadHandle* m_clockThread = nullptr;
    RunningFlag m_clockRunning{0};
    CEventHandle m_clockWake;
    std::atomic<uint64_t> m_clockTicks{0};
    InitStep m_failStep = InitStep::kNone;
};

/** The process-wide facade pointer: null while the library is not initialised. */
CSdkFacade* GetSdkFacade();
void SetSdkFacade(CSdkFacade* facade);
