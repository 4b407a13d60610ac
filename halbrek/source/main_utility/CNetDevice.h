#pragma once
/**
 * The device session interface: one object per logged-in DVR or network
 * decoder. The device manager owns sessions (shared ownership, so a session
 * outlives a delivery that is running on the transport thread) and turns each
 * exported call into one call here. An operation a session does not support
 * returns 0.
 *
 * Threads: OnReceive runs on the transport's select thread; every other
 * member runs on callers' threads. Commands to one device are serialised by
 * the session; commands to different devices run side by side.
 */
#include "halbrek/HalbrekRecords.h"
#include "halbrek/HalbrekTypes.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CQuib_MultiNetComm;

class CNetDevice {
public:
    virtual ~CNetDevice() = default;

    /** True when transport is not null. */
    virtual bool AttachTransport(CQuib_MultiNetComm* transport) {
        m_transport = transport;
        return transport != nullptr;
    }
    /** The device handle, also the key of the session's connection. 1. */
    int SetHandle(uint32_t handle) {
        m_handle = handle;
        return 1;
    }
    uint32_t Handle() const { return m_handle; }

    virtual int Login(const char* user, const char* password, _sorvane_deviceinfo* info) {
        return 0;
    }
    virtual int Logout() { return 0; }
    virtual int StartStream(uint32_t channel, int mainStream) { return 0; }
    virtual int BeginStreamTransfer() { return 0; }
    virtual int StopStream(uint32_t channel, int mainStream) { return 0; }
    virtual int MakeKeyFrame(uint32_t channel, int mainStream) { return 0; }
    virtual int AckStreamFrames(uint32_t frameNumber, uint32_t streamId) { return 0; }
    virtual int StopPlayBack(uint32_t streamId) { return 0; }
    virtual int PlayBackControl(uint32_t streamId, int action, int speed) { return 0; }
    virtual int StopGetFile(uint32_t streamId) { return 0; }
    virtual int PlayBackByTime(const uint32_t* channels, int32_t count, const _zr_time_& start,
                               const _zr_time_& end, uint32_t streamId) {
        return 0;
    }
    virtual int RestartPlayBack(const uint32_t* channels, int32_t count, const _zr_time_& start,
                                const _zr_time_& end, uint32_t streamId) {
        return 0;
    }
    virtual int GetFileByTime(uint32_t channel, const _zr_time_& start, const _zr_time_& end) {
        return 0;
    }
    virtual int GetVideoEffect(uint32_t channel, uint8_t* v1, uint8_t* v2, uint8_t* v3,
                               uint8_t* v4) {
        return 0;
    }
    virtual int SetVideoEffect(uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
        return 0;
    }
    virtual int SaveVideoEffect(uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3, uint8_t v4) {
        return 0;
    }
    virtual int GetDefaultVideoEffect(uint8_t* v1, uint8_t* v2, uint8_t* v3, uint8_t* v4) {
        return 0;
    }
    virtual int PTZControl(uint32_t channel, uint32_t command, uint32_t number, uint32_t speed) {
        return 0;
    }
    virtual int PTZSetCruise(uint32_t channel, uint8_t cruise, const _zr_cruise_point_info* points,
                             uint16_t count) {
        return 0;
    }
    /** *length: the buffer's capacity on entry, the bytes written on return. */
    virtual int GetDiskInfo(uint8_t* out, int32_t* length) { return 0; }
    /** count disk entries of 100 bytes. */
    virtual int FormatDisk(const uint8_t* disks, int32_t count) { return 0; }
    virtual int GetFormatProgress(int32_t* percent, int32_t* state) { return 0; }
    virtual int SendDiskCommand() { return 0; }
    virtual int StartVoiceCom() { return 0; }
    virtual int StopVoiceCom() { return 0; }
    virtual int VoiceComSendData(const uint8_t* audio840, int32_t length) { return 0; }
    virtual int StartUpgrade() { return 0; }
    virtual int SendUpgradeData(const uint8_t* chunk, int32_t length) { return 0; }
    virtual int CloseUpgrade() { return 0; }
    virtual int EndUpgradeData() { return 0; }
    virtual int EnterConfig() { return 0; }
    virtual int GetConfigItems(const uint8_t* request, int32_t length, uint8_t* out,
                               int32_t* outLength) {
        return 0;
    }
    virtual int GetDefaultConfigItems(const uint8_t* request, int32_t length, uint8_t* out,
                                      int32_t* outLength) {
        return 0;
    }
    virtual int SetConfigItems(const uint8_t* block, int32_t length) { return 0; }
    virtual int ExitConfig() { return 0; }
    virtual int ModifyPassword(const uint8_t* block, int32_t length) { return 0; }
    virtual int SetConfigFile(const uint8_t* data, int32_t length) { return 0; }
    /** *length: the buffer's capacity on entry, the bytes written on return. */
    virtual int GetConfigFile(uint8_t* out, int32_t* length) { return 0; }
    virtual int ChangTime(uint32_t low, uint32_t high) { return 0; }
    virtual int SyncTime(const uint8_t* block, int32_t length) { return 0; }
    /** One message or stream piece from the transport; length -1: link dead. 1. */
    virtual int OnReceive(const uint8_t* message, int32_t length) { return 1; }
    /** The link flag: 1 not logged in or link lost, 0 logged in. */
    virtual uint32_t GetDeviceStatus() { return 0; }
    virtual int GetDeviceInfo(_sorvane_deviceinfo* info) { return 0; }
    virtual int GetAlarmStates(uint8_t* entries16, int32_t capacity) { return 0; }
    virtual int GetRecordStates(uint8_t* pairs8, int32_t capacity) { return 0; }
    virtual int GetDiskStateChange(uint32_t* kind, uint32_t* value) { return 0; }
    // Record searches: non-zero when the device answered with results (appended
    // to out in reply order), 0 otherwise (last error set).
    virtual int FindRecDate(std::vector<_zr_date_>& out) { return 0; }
    virtual int FindTime(uint32_t channel, uint32_t type, const _zr_time_& start,
                         const _zr_time_& end, std::vector<_sorvane_rec_time>& out) {
        return 0;
    }
    virtual int FindFile(uint32_t channel, uint32_t type, const _zr_time_& start,
                         const _zr_time_& end, std::vector<_sorvane_rec_file>& out) {
        return 0;
    }
    virtual int FindEvent(uint32_t channel, uint32_t type, const _zr_time_& start,
                          const _zr_time_& end, std::vector<_sorvane_rec_event>& out) {
        return 0;
    }
    virtual int FindDVRLog(uint32_t kind, const _zr_time_& start, const _zr_time_& end,
                           std::vector<_sorvane_log>& out) {
        return 0;
    }
    virtual int DeleteRecFile(const _sorvane_rec_file* files, int32_t count) { return 0; }
    virtual int LockFile(const _sorvane_rec_file* files, int32_t count) { return 0; }
    virtual int UnlockFile(const _sorvane_rec_file* files, int32_t count) { return 0; }
    virtual int RebootDVR() { return 0; }
    virtual int SendPowerCommand() { return 0; }
    /** Ends every wait of the session at once (link flag 1). */
    virtual void Shutdown() {}

    // Network decoder slots (results: see CDecoderNetDevice).
    virtual int LoginDecoder(const char* user, const char* password, uint8_t* netLogin388) {
        return 0;
    }
    virtual int LogoutDecoder() { return 0; }
    virtual int SwitchDecode(const uint8_t* block176) { return 0; }
    virtual int StartDecode(const uint8_t* block176) { return 0; }
    virtual int StopDecode(const uint8_t* block176) { return 0; }
    virtual int GetAllUserInfo(uint8_t* out, int32_t* length) { return 0; }
    virtual int SetAllUserInfo(const uint8_t* table1472, uint16_t userCount) { return 0; }
    virtual int GetDecoderConfig(const uint8_t* request, int32_t length, uint8_t* out,
                                 int32_t* outLength) {
        return 0;
    }
    virtual int SetDecoderConfig(const uint8_t* block, int32_t length) { return 0; }
    virtual int ShutDownDecoder() { return 0; }
    virtual int RebootDecoder() { return 0; }
    virtual int StartDecoderUpgrade() { return 0; }
    virtual int SendDecoderUpgradeData(const uint8_t* chunk, int32_t length) { return 0; }
    virtual int CloseDecoderUpgrade() { return 0; }
    virtual int DecoderExfactorySetUp() { return 0; }

protected:
    CQuib_MultiNetComm* m_transport = nullptr;
    uint32_t m_handle = 0;
    std::atomic<uint32_t> m_link{1};
};
