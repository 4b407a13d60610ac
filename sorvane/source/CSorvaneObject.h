/*
 * Gives callers one interface for driving a device without knowing which kind stands behind it.
 * The virtual slots other than the destructor are pure, so a derived class has to implement the
 * full set before it can be created, and a new slot must be added to each concrete class. The base
 * itself keeps only the login id and the live handle, which derived classes write and the
 * non-virtual getters read without a lock. Handles are plain numbers whose meaning, like that of
 * the return values, is set by the implementation.
 */
#pragma once
/**
 * The device object behind a Sorvane device handle. Every operation is one
 * virtual slot; CDVRSorvane forwards to the DVR library, CIPCSorvane drives
 * Pemtrix. The exports hold a shared reference for the duration of a call, so
 * an object outlives every call that found it.
 */
#include <atomic>
#include <cstdint>

#include "sorvane/Sorvane.h"

class CSorvaneObject {
public:
    /* Virtual so that destroying an object through a base pointer runs the derived destructor too. */
    virtual ~CSorvaneObject() = default;

    virtual int32_t Login(const char* address, uint16_t port, const char* user,
                          const char* password, _sorvane_deviceinfo* info) = 0;
    virtual int32_t Logout() = 0;
    /* CIPCSorvane returns -2 while a stream is live or its thread remains, 0 when the stream does
       not start, and otherwise the login id as live handle. It calls the callback on its pacing
       thread, so a slow callback holds up the frames behind it. */
    virtual int32_t LivePlay(_sorvane_clientinfo* client, SORVANE_FrameCallback callback,
                             void* user) = 0;
    /* CIPCSorvane ignores the handle, since it has one live stream per object, and returns 1.
       After a call from another thread returns, the pacing thread has ended; a call from inside
       the callback returns before that. */
    virtual int32_t StopLivePlay(int32_t liveHandle) = 0;

    /** The login id held (0 before a login). */
    int32_t GetLoginID() const { return m_loginId.load(); }
    /** The live handle held (0 before a live stream). */
    int32_t GetLivePlayHandle() const { return m_liveHandle.load(); }

    virtual int32_t StartLiveRecord(int32_t loginId, int32_t channel, uint32_t a, uint32_t b,
                                    uint32_t lengthSeconds, const char* folder,
                                    const char* prefix) = 0;
    virtual int32_t StopLiveRecord(int32_t x, int32_t y, int32_t z) = 0;
    virtual int32_t EnterDVRConfig(int32_t loginId) = 0;
    virtual int32_t GetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer,
                                 uint32_t size, uint32_t* returned, int32_t factory) = 0;
    virtual int32_t SetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer,
                                 uint32_t size) = 0;
    virtual int32_t ExitDVRConfig(int32_t loginId) = 0;
    virtual int32_t StartVoiceCom(int32_t loginId, int32_t unused, SORVANE_TalkCallback callback,
                                  void* user) = 0;
    virtual int32_t SetVoiceComClientVolume(int32_t talk, uint16_t volume) = 0;
    virtual int32_t StopVoiceCom(int32_t loginId) = 0;
    virtual int32_t GetVideoEffect(int32_t loginId, int32_t channel, uint32_t* v1, uint32_t* v2,
                                   uint32_t* v3, uint32_t* v4, uint32_t* v5) = 0;
    virtual int32_t SetVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2,
                                   uint32_t v3, uint32_t v4, uint32_t v5) = 0;
    virtual int32_t SaveVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2,
                                    uint32_t v3, uint32_t v4, uint32_t v5) = 0;
    virtual int32_t GetDefaultVideoEffect(int32_t loginId, uint32_t* v1, uint32_t* v2, uint32_t* v3,
                                          uint32_t* v4, uint32_t* v5) = 0;
    virtual int32_t ModifyPassword(int32_t loginId, uint32_t a, int32_t b, void* block,
                                   uint32_t length) = 0;
    virtual int32_t PTZControl_Other(int32_t loginId, int32_t channel, uint32_t command,
                                     uint32_t speed) = 0;
    virtual int32_t PTZTrack_Other(int32_t loginId, int32_t channel, uint32_t command) = 0;
    virtual int32_t PTZAutoScan_Other(int32_t loginId, int32_t channel, uint32_t command) = 0;
    virtual void PTZAutoSpeed(int32_t speed) = 0;
    virtual int32_t PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command,
                                    uint32_t preset) = 0;
    virtual int32_t PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command,
                                    uint8_t cruise) = 0;
    virtual int32_t PTZSetCruise_Other(int32_t loginId, int32_t channel, uint8_t cruise,
                                       _zr_cruise_point_info* points, uint16_t count) = 0;
    virtual int32_t GetDeviceStatus() = 0;
    virtual int32_t Get_Device_Type() = 0;
    virtual int32_t GetDeviceInfo(int32_t loginId, _sorvane_deviceinfo* info) = 0;
    virtual int32_t FindRecDate(int32_t loginId) = 0;
    virtual int32_t FindNextRecDate(int32_t search, _zr_date_* date) = 0;
    virtual int32_t FindRecDateClose(int32_t search) = 0;
    virtual int32_t FindFile(int32_t loginId, int32_t channel, _zr_time_* start,
                             _zr_time_* end) = 0;
    virtual int32_t FindNextFile(int32_t search, _sorvane_rec_file* file) = 0;
    virtual int32_t FindClose(int32_t search) = 0;
    virtual int32_t FindEvent(int32_t loginId, int32_t channel, uint32_t eventType,
                              _zr_time_* start, _zr_time_* end) = 0;
    virtual int32_t FindNextEvent(int32_t search, _sorvane_rec_event* event) = 0;
    virtual int32_t FindEventClose(int32_t search) = 0;
    virtual int32_t FindTime(int32_t loginId, int32_t channel, _zr_time_* start,
                             _zr_time_* end) = 0;
    virtual int32_t FindNextTime(int32_t search, _sorvane_rec_time* span) = 0;
    virtual int32_t FindTimeClose(int32_t search) = 0;
    virtual int32_t LockFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) = 0;
    virtual int32_t UnlockFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) = 0;
    virtual int32_t DeleteRecFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) = 0;
    /* CIPCSorvane uses only loginId and start. The start must equal that of an entry already found
       by a search, to the second, or the result is 0. A playback still running is stopped first
       and loses its callback, so SetPlayDataCallBack has to follow this call in that case. */
    virtual int32_t PlayBackByTime(int32_t loginId, int32_t* channels, int32_t count,
                                   _zr_time_* start, _zr_time_* end, void** windows) = 0;
    /* CIPCSorvane returns 1 for an accepted command and 0 for an unknown code, a speed outside 1
       to 10 under code 1, or a refused seek. It acts on the current playback whatever handle is
       passed, and leaves out unwritten. */
    virtual int32_t PlayBackControl(int32_t playback, uint32_t code, uint32_t value,
                                    uint32_t* out) = 0;
    /* In CIPCSorvane this returns 1 even with nothing playing. Stopping a running playback also
       removes its callback, so the next playback needs a new one. */
    virtual int32_t StopPlayBack(int32_t playback) = 0;
    /* CIPCSorvane holds one playback callback per object, and a new one replaces the old. With a
       null callback, frames are still taken off the queue but reach nobody. */
    virtual int32_t SetPlayDataCallBack(int32_t playback, SORVANE_FrameCallback callback,
                                        void* user) = 0;
    /* On 1, CIPCSorvane fills in month 0-11 and years since 1900. On 0 there is no play time, and
       a time that was passed in holds a fixed placeholder date. */
    virtual int32_t GetPlayBackOsdTime(int32_t playback, _zr_time_* time) = 0;
    /* CIPCSorvane returns loginId as soon as its download thread has started, so that value says
       nothing about how the transfer ends. A second call stops and replaces the first download. */
    virtual int32_t GetFileByTime(int32_t loginId, int32_t channel, _zr_time_* start,
                                  _zr_time_* end, const char* path) = 0;
    /* CIPCSorvane returns 1 without waiting for the transfer to end. */
    virtual int32_t StopGetFile(int32_t download) = 0;
    /* A percentage in CIPCSorvane, set back to 0 when a new download starts. */
    virtual int32_t GetDownloadPos(int32_t download) = 0;
    virtual int32_t SetupAlarmChan(int32_t loginId) = 0;
    virtual int32_t CloseAlarmChan(int32_t alarm) = 0;
    virtual int32_t SetDVRMessageCallBack(SORVANE_MessageCallback callback, void* user) = 0;
    virtual int32_t GetHardDiskInfo(int32_t loginId, char* buffer) = 0;
    virtual int32_t HardDiskFormat(int32_t loginId, char* block) = 0;
    virtual int32_t HardDiskFormatStatus(int32_t loginId, char* block) = 0;
    virtual int32_t FindDVRLog(int32_t loginId, char* query, char* result) = 0;
    virtual int32_t OpenSound(int32_t a) = 0;
    virtual int32_t CloseSound(int32_t a) = 0;
    virtual int32_t InitAudioDecoder(void* parameters, int32_t type) = 0;
    virtual int32_t DecodeAudioFrame(int32_t decoder, uint8_t* in, int32_t inLength, uint8_t* out,
                                     int32_t* outLength) = 0;
    virtual void ReleaseAudioDecoder(int32_t decoder) = 0;
    virtual int32_t InitAudioEncoder(void* parameters, int32_t type) = 0;
    virtual int32_t EncodeAudioFrame(int32_t encoder, uint8_t* in, int32_t inLength, uint8_t* out,
                                     int32_t* outLength) = 0;
    virtual void ReleaseAudioEncoder(int32_t encoder) = 0;
    virtual int32_t StartVoiceCom_MR(int32_t loginId, SORVANE_TalkCallback callback,
                                     void* user) = 0;
    virtual int32_t VoiceComSendData(int32_t talk, uint8_t* data, uint32_t length) = 0;
    virtual int32_t GetDownLoadStatus() = 0;
    virtual int32_t GetConfigFile(int32_t loginId, const char* path) = 0;
    virtual int32_t SetConfigFile(int32_t loginId, const char* path) = 0;
    virtual int32_t ChangTime(int32_t loginId, uint64_t time) = 0;
    virtual int32_t SyncTime(int32_t loginId, void* block, uint32_t length) = 0;
    virtual int32_t RebootDVR(int32_t loginId) = 0;
    virtual int32_t ShutDownDVR(int32_t loginId) = 0;
    virtual int32_t GetConnectCount(int32_t loginId) = 0;

protected:
    /* Atomic because pacing and download threads read it while other threads call into the object. */
    std::atomic<int32_t> m_loginId{0};
    /* CIPCSorvane sets this even when the stream fails to start, and its StopLivePlay does not
       reset it, so a non-zero value does not prove that a stream is running. */
    std::atomic<int32_t> m_liveHandle{0};
};
