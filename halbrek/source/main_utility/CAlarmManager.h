#pragma once
/**
 * The alarm channel: one thread asks every armed device once a second for
 * its alarm inputs, motion and video-loss states, its per-channel recording
 * states and a changed disk state, and reports them to the one
 * device-message callback of the library, which names the device by its
 * login handle:
 *   command 0  AlarmStateEntry array (16 bytes each), length 16 x entries,
 *              every second, also when empty;
 *   command 1  RecordStatePair array (8 bytes each), length 8 x pairs,
 *              every second, also when empty;
 *   command 5  first u32 8, the rest zero; the length argument is the disk
 *              state itself (1 disk error, 0 fine); only when it changed.
 * A device is armed until its alarm channel is closed or it is logged out
 * (a handle the device manager no longer knows is disarmed by the next poll).
 *
 * Threads: every public member from any thread, the callback included (the
 * armed-list lock is re-entrant). The callback runs on the alarm thread with
 * the armed-list lock held; the buffers are lent for the call.
 */
#include "CDeviceManager.h"
#include "os/OsHelpers.h"

#include <cstdint>
#include <mutex>
#include <vector>

/** The device-message callback: command first, then the login handle. Its
 *  result is not used. */
using DeviceMessageCallback = int (*)(int32_t command, int32_t loginHandle, char* buffer,
                                      uint32_t length, void* user);

enum DeviceMessageCommand : int32_t {
    kDeviceMessageAlarmStates = 0,
    kDeviceMessageRecordStates = 1,
    kDeviceMessageDiskState = 5,
};

/** AlarmStateEntry.kind */
enum : uint32_t { kAlarmKindMotion = 0, kAlarmKindSensor = 1, kAlarmKindVideoLoss = 2 };

constexpr size_t kAlarmStateEntrySize = 16;
constexpr size_t kRecordStatePairSize = 8;

class CAlarmManager {
public:
    static constexpr int32_t kMaxEntries = 256;
    static constexpr size_t kAlarmBufferSize = kMaxEntries * kAlarmStateEntrySize;  // 4096
    static constexpr size_t kRecordBufferSize = kMaxEntries * kRecordStatePairSize; // 2048
    static constexpr int64_t kPollIntervalMs = 1000;
    static_assert(kAlarmBufferSize == 4096 && kRecordBufferSize == 2048);

    CAlarmManager() = default;
    ~CAlarmManager();
    CAlarmManager(const CAlarmManager&) = delete;
    CAlarmManager& operator=(const CAlarmManager&) = delete;

    /** Takes the device manager and starts the alarm thread: 1, or 0 with error 78. */
    int Start(CDeviceManager& devices);
    /** Clears the running flag and joins the thread. */
    void Stop();
    /** Empties the armed list. */
    void Clear();

    /** Stores (or, with null, clears) the callback and its user value. 1. */
    int SetDVRMessageCallBack(DeviceMessageCallback callback, void* user);
    /** Arms a logged-in device: its login handle, which is also the alarm
     *  handle; arming twice keeps one entry. -1 and error 20 for a handle the
     *  device manager does not know (or before Start). */
    int32_t SetupAlarmChan(int32_t loginHandle);
    /** Disarms; 1 also when the handle was not armed. */
    int CloseAlarmChan(int32_t alarmHandle);
    /** Disarms a device that is being logged out. */
    void OnLogout(int32_t loginHandle);

    size_t ArmedCount() const;
    bool IsArmed(int32_t loginHandle) const;

private:
    static void AlarmThreadEntry(void* self);
    void AlarmThread();
    void PollOnce();
    void Disarm(int32_t handle);

    CDeviceManager* m_devices = nullptr;
    std::mutex m_callbackLock;
    DeviceMessageCallback m_callback = nullptr;
    void* m_user = nullptr;
    std::vector<int32_t> m_armed; // in arming order, no duplicates
    mutable std::recursive_mutex m_armedLock;
    ThreadHandle* m_thread = nullptr;
    RunningFlag m_running{0};
    std::vector<int32_t> m_passHandles; // alarm thread only
    uint8_t m_alarmStates[kAlarmBufferSize] = {};
    uint8_t m_recordStates[kRecordBufferSize] = {};
};
