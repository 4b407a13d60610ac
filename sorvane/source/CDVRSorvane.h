/*
 * Declares the DVR variant of the device object, plus the A-law decoder handle and function that
 * its audio path uses. A caller works through the CSorvaneObject interface: Login first, then
 * calls that use the session id, then Logout. Handles for live view, playback, searches, downloads
 * and talk are returned to the caller, who passes them back to the matching stop or close call.
 * Slots with an inline body are answered here with a constant and do not reach the library.
 */
#pragma once
/**
 * The device object of a DVR: every slot calls the DVR library's export of
 * the same name and returns its result. No thread, no lock of its own; the
 * callbacks that pass through run on the DVR library's threads.
 */
#include "CSorvaneObject.h"

/* Adds no fields of its own; the session id and live handle used by the methods come from the base
   class. Being final, it cannot be specialised further, so another kind of device needs its own
   CSorvaneObject subclass. */
class CDVRSorvane final : public CSorvaneObject {
public:
    /* Returns 1 or 0, not the session id; the id is kept in the object. */
    int32_t Login(const char* address, uint16_t port, const char* user, const char* password,
                  _sorvane_deviceinfo* info) override;
    /* Uses the stored session id, so it acts on the latest Login. */
    int32_t Logout() override;
    /* Returns the library's live handle, which the caller needs for StopLivePlay. */
    int32_t LivePlay(_sorvane_clientinfo* client, SORVANE_FrameCallback callback,
                     void* user) override;
    int32_t StopLivePlay(int32_t liveHandle) override;
    int32_t StartLiveRecord(int32_t loginId, int32_t channel, uint32_t a, uint32_t b,
                            uint32_t lengthSeconds, const char* folder,
                            const char* prefix) override;
    /* The order is not the library's: x is sent last, after y and z. Keep the neutral names, since
       naming them after the library's parameters would mislead. */
    int32_t StopLiveRecord(int32_t x, int32_t y, int32_t z) override;
    int32_t EnterDVRConfig(int32_t loginId) override;
    /* returned and factory are handed to the library as they are; size and buffer must agree. */
    int32_t GetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer, uint32_t size,
                         uint32_t* returned, int32_t factory) override;
    int32_t SetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer,
                         uint32_t size) override;
    int32_t ExitDVRConfig(int32_t loginId) override;
    /* The callback may run on a library thread, so what user points to must tolerate that and
       outlive the conversation. */
    int32_t StartVoiceCom(int32_t loginId, int32_t unused, SORVANE_TalkCallback callback,
                          void* user) override;
    int32_t SetVoiceComClientVolume(int32_t talk, uint16_t volume) override;
    int32_t StopVoiceCom(int32_t loginId) override;
    /* v5 is not written, so callers that share code with other device types must not rely on it
       after this call. */
    int32_t GetVideoEffect(int32_t loginId, int32_t channel, uint32_t* v1, uint32_t* v2,
                           uint32_t* v3, uint32_t* v4, uint32_t* v5) override;
    /* v5 is ignored here and in SaveVideoEffect. */
    int32_t SetVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2, uint32_t v3,
                           uint32_t v4, uint32_t v5) override;
    int32_t SaveVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2, uint32_t v3,
                            uint32_t v4, uint32_t v5) override;
    int32_t GetDefaultVideoEffect(int32_t loginId, uint32_t* v1, uint32_t* v2, uint32_t* v3,
                                  uint32_t* v4, uint32_t* v5) override;
    int32_t ModifyPassword(int32_t loginId, uint32_t a, int32_t b, void* block,
                           uint32_t length) override;
    int32_t PTZControl_Other(int32_t loginId, int32_t channel, uint32_t command,
                             uint32_t speed) override;
    int32_t PTZTrack_Other(int32_t loginId, int32_t channel, uint32_t command) override;
    int32_t PTZAutoScan_Other(int32_t loginId, int32_t channel, uint32_t command) override;
    /* Deliberately empty body: the speed is neither stored nor sent, so it does not influence
       later PTZ calls, which carry their own speed where they have one. */
    void PTZAutoSpeed(int32_t speed) override {}
    int32_t PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command,
                            uint32_t preset) override;
    int32_t PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command,
                            uint8_t cruise) override;
    int32_t PTZSetCruise_Other(int32_t loginId, int32_t channel, uint8_t cruise,
                               _zr_cruise_point_info* points, uint16_t count) override;
    int32_t GetDeviceStatus() override;
    /* A constant that needs no login, so it says nothing about whether a device is connected. */
    int32_t Get_Device_Type() override { return 0; }
    int32_t GetDeviceInfo(int32_t loginId, _sorvane_deviceinfo* info) override;
    /* Begins a search for dates; the result goes to FindNextRecDate and finally to
       FindRecDateClose. The file, event and time searches below follow the same three steps with
       their own methods. */
    int32_t FindRecDate(int32_t loginId) override;
    int32_t FindNextRecDate(int32_t search, _zr_date_* date) override;
    int32_t FindRecDateClose(int32_t search) override;
    int32_t FindFile(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) override;
    int32_t FindNextFile(int32_t search, _sorvane_rec_file* file) override;
    int32_t FindClose(int32_t search) override;
    int32_t FindEvent(int32_t loginId, int32_t channel, uint32_t eventType, _zr_time_* start,
                      _zr_time_* end) override;
    int32_t FindNextEvent(int32_t search, _sorvane_rec_event* event) override;
    int32_t FindEventClose(int32_t search) override;
    int32_t FindTime(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) override;
    int32_t FindNextTime(int32_t search, _sorvane_rec_time* span) override;
    int32_t FindTimeClose(int32_t search) override;
    int32_t LockFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) override;
    int32_t UnlockFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) override;
    int32_t DeleteRecFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) override;
    /* Returns the playback handle that PlayBackControl, SetPlayDataCallBack, GetPlayBackOsdTime
       and StopPlayBack expect. */
    int32_t PlayBackByTime(int32_t loginId, int32_t* channels, int32_t count, _zr_time_* start,
                           _zr_time_* end, void** windows) override;
    int32_t PlayBackControl(int32_t playback, uint32_t code, uint32_t value,
                            uint32_t* out) override;
    int32_t StopPlayBack(int32_t playback) override;
    int32_t SetPlayDataCallBack(int32_t playback, SORVANE_FrameCallback callback,
                                void* user) override;
    int32_t GetPlayBackOsdTime(int32_t playback, _zr_time_* time) override;
    /* Returns the download handle for StopGetFile and GetDownloadPos. */
    int32_t GetFileByTime(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end,
                          const char* path) override;
    int32_t StopGetFile(int32_t download) override;
    int32_t GetDownloadPos(int32_t download) override;
    /* Returns the alarm handle that CloseAlarmChan takes, so the caller must keep it. */
    int32_t SetupAlarmChan(int32_t loginId) override;
    int32_t CloseAlarmChan(int32_t alarm) override;
    /* Takes no session id, so one callback is set for the library and not for a single login. */
    int32_t SetDVRMessageCallBack(SORVANE_MessageCallback callback, void* user) override;
    /* This and the next three slots return 0 without touching their char buffers, so a caller must
       check the result before reading any of them. */
    int32_t GetHardDiskInfo(int32_t, char*) override { return 0; }
    int32_t HardDiskFormat(int32_t, char*) override { return 0; }
    int32_t HardDiskFormatStatus(int32_t, char*) override { return 0; }
    int32_t FindDVRLog(int32_t, char*, char*) override { return 0; }
    /* Reports success without doing anything, as CloseSound does, so callers that require a
       non-zero result carry on. */
    int32_t OpenSound(int32_t) override { return 1; }
    int32_t CloseSound(int32_t) override { return 1; }
    int32_t InitAudioDecoder(void* parameters, int32_t type) override;
    /* On entry *outLength is a capacity for the A-law handle and on return the number of bytes
       written, 0 after a refusal. */
    int32_t DecodeAudioFrame(int32_t decoder, uint8_t* in, int32_t inLength, uint8_t* out,
                             int32_t* outLength) override;
    /* May be called with the A-law handle, for which it does nothing. */
    void ReleaseAudioDecoder(int32_t decoder) override;
    int32_t InitAudioEncoder(void* parameters, int32_t type) override;
    int32_t EncodeAudioFrame(int32_t encoder, uint8_t* in, int32_t inLength, uint8_t* out,
                             int32_t* outLength) override;
    void ReleaseAudioEncoder(int32_t encoder) override;
    int32_t StartVoiceCom_MR(int32_t loginId, SORVANE_TalkCallback callback, void* user) override;
    int32_t VoiceComSendData(int32_t talk, uint8_t* data, uint32_t length) override;
    /* Constant 1 whatever a download is doing; progress has to be read with GetDownloadPos. */
    int32_t GetDownLoadStatus() override { return 1; }
    int32_t GetConfigFile(int32_t loginId, const char* path) override;
    int32_t SetConfigFile(int32_t loginId, const char* path) override;
    int32_t ChangTime(int32_t loginId, uint64_t time) override;
    int32_t SyncTime(int32_t loginId, void* block, uint32_t length) override;
    int32_t RebootDVR(int32_t loginId) override;
    /** A DVR has no remote shut-down: 0 (not supported). */
    int32_t ShutDownDVR(int32_t) override { return 0; }
    /* Constant 1, not a count obtained from the device, and the id is ignored. */
    int32_t GetConnectCount(int32_t) override { return 1; }
};

/** Audio decoder handle that the adapters decode themselves as G.711 A-law. */
constexpr int32_t kSorvaneAlawDecoder = 2;

/** G.711 A-law to 16-bit samples: 1 and out length 2n; 0 for a null input or
 *  output, or when 2n bytes exceed the capacity given in *outLength. */
int32_t SorvaneDecodeAlaw(const uint8_t* in, int32_t inLength, uint8_t* out, int32_t* outLength);
