/*
 * Serves the control side of live viewing. A live request becomes a subscription that is reachable
 * by handle through a table and also kept in an ordered list, which the delivery thread copies for
 * its own use. One re-entrant lock guards both, and a version counter raised after every list
 * change tells the delivery thread that its copy is stale. Init comes first, because live requests
 * go through the two managers it stores. PTZ commands first turn the live handle into a device and
 * channel, then go to the device manager.
 */
#include "CLiveManager.h"

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"

#include <algorithm>
#include <cstring>

CLiveManager::CLiveManager() = default;

CLiveManager::~CLiveManager() {
    // The delivery thread works on this object through a raw pointer, so it must be joined before
    // the members are destroyed.
    StopThread();
}

// Both managers are kept as plain pointers and not owned, so they must outlive the delivery thread
// and later calls.
int CLiveManager::Init(CDeviceManager& devices, CStreamBufferManager& streams) {
    m_devices = &devices;
    m_streams = &streams;
    if (!streams.AddStream(kStreamLive, kLiveRingSize, true))
        return 0;
    // With m_paced false, the next video frame starts a new time line in PaceVideo instead of
    // being measured against an earlier run.
    m_paced = false;
    m_lastPacedUs = 0;
    m_releaseUs = 0;
    return m_recordCodec.Init(3) ? 1 : 0;
}

void CLiveManager::RemoveStreams() {
    if (m_streams)
        m_streams->RemoveStream(kStreamLive);
}

int CLiveManager::StartThread() {
    if (m_thread)
        return 1;
    m_thread = ::StartThread(&CLiveManager::DeliveryThreadEntry, this, &m_running);
    if (!m_thread) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return 0;
    }
    return 1;
}

void CLiveManager::StopThread() {
    ::StopThread(&m_thread, &m_running);
}

// The caller must hold m_subLock. The returned shared pointer keeps the entry alive even if it is
// removed afterwards.
std::shared_ptr<CLiveManager::LiveSubscription> CLiveManager::FindLocked(int32_t liveHandle) const {
    std::shared_ptr<LiveSubscription> sub = m_handles.Get(liveHandle);
    return sub && !sub->removed ? sub : nullptr;
}

// The closing 1 makes the gate wait; the delivery thread calls OpenGate with 0 once a key frame
// has come.
void CLiveManager::RearmGate(const LiveSubscription& sub) {
    // A new subscriber starts at a key frame even when its stream was seen
    // before (a stream that was stopped and started again, or a relogin).
    m_streams->OpenGate(kStreamLive, uint32_t(sub.deviceHandle), sub.channel,
                        sub.streamKind == 0 ? kFrameFlagMainStream : kFrameFlagSubStream, 1);
}

int32_t CLiveManager::LivePlay(int32_t deviceHandle, const _sorvane_clientinfo& client,
                               LiveDataCallback callback, void* user) {
    if (!m_devices)
        return -1;
    // The lock is held across the subscription, so two requests for the same
    // channel cannot both pass the check.
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    // The stream kind is not compared: with the main stream of channel 2 running, a request for
    // its sub stream also gets -2.
    for (const auto& sub : m_subs)
        if (sub->deviceHandle == deviceHandle && sub->channel == client.channel)
            return -2;
    auto sub = std::make_shared<LiveSubscription>();
    sub->deviceHandle = deviceHandle;
    sub->channel = client.channel;
    // Any non-zero kind counts as sub stream. The device calls below take the opposite flag, 1 for
    // main and 0 for sub.
    sub->streamKind = client.streamKind == 0 ? 0 : 1;
    sub->callback = callback;
    sub->user = user;
    // Armed before the stream starts, so that its first frames already meet a waiting gate.
    RearmGate(*sub);
    if (m_devices->StartStream(deviceHandle, sub->channel, sub->streamKind == 0 ? 1 : 0) != 1)
        return -1;
    // The handle is made only after the device has accepted; if the table gives none, the stream
    // is stopped again.
    const int32_t handle = m_handles.Add(sub);
    if (handle <= 0) {
        m_devices->StopStream(deviceHandle, sub->channel, sub->streamKind == 0 ? 1 : 0);
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return -1;
    }
    // Dispatch passes this number to the callback, so it is set before the entry joins the list.
    sub->handle = handle;
    m_subs.push_back(sub);
    ++m_subsVersion;
    return handle;
}

int CLiveManager::StopLivePlay(int32_t liveHandle) {
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    std::shared_ptr<LiveSubscription> sub = FindLocked(liveHandle);
    if (!sub) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    // The subscription goes whatever the device says.
    m_devices->StopStream(sub->deviceHandle, sub->channel, sub->streamKind == 0 ? 1 : 0);
    // A callback may stop its own subscription while Dispatch walks its copied list; this mark
    // makes the walk skip the entry.
    sub->removed = true;
    m_handles.Remove(liveHandle);
    std::erase(m_subs, sub);
    ++m_subsVersion;
    return 1;
}

// The function and its user pointer change together under the lock, so Dispatch never mixes old
// and new. A null callback keeps the subscription but receives nothing.
int CLiveManager::SetLiveDataCallBack(int32_t liveHandle, LiveDataCallback callback, void* user) {
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    std::shared_ptr<LiveSubscription> sub = FindLocked(liveHandle);
    if (!sub) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    sub->callback = callback;
    sub->user = user;
    return 1;
}

int CLiveManager::MakeKeyFrame(int32_t deviceHandle, uint32_t channel) {
    return m_devices ? m_devices->MakeKeyFrame(deviceHandle, channel, 1) : 0;
}

int CLiveManager::MakeKeyFrameSub(int32_t deviceHandle, uint32_t channel) {
    return m_devices ? m_devices->MakeKeyFrame(deviceHandle, channel, 0) : 0;
}

bool CLiveManager::StreamTarget(int32_t liveHandle, int32_t* device, uint32_t* channel) const {
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    std::shared_ptr<LiveSubscription> sub = FindLocked(liveHandle);
    if (!sub) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return false;
    }
    *device = sub->deviceHandle;
    *channel = sub->channel;
    return true;
}

int CLiveManager::PTZControl(int32_t liveHandle, uint32_t command, uint32_t number,
                             uint32_t speed) {
    int32_t device;
    uint32_t channel;
    // m_devices needs no check after this: a live handle exists only if LivePlay found it set.
    if (!StreamTarget(liveHandle, &device, &channel))
        return 0;
    // The PTZ command waits for its reply: not under the subscription lock,
    // so live delivery goes on meanwhile.
    return m_devices->PTZCommand(device, channel, command, number, speed);
}

int CLiveManager::PTZSetCruise(int32_t liveHandle, uint8_t cruise,
                               const _zr_cruise_point_info* points, uint16_t count) {
    int32_t device;
    uint32_t channel;
    if (!StreamTarget(liveHandle, &device, &channel))
        return 0;
    return m_devices->PTZSetCruise(device, channel, cruise, points, count);
}

void CLiveManager::Resubscribe(int32_t deviceHandle) {
    if (!m_devices)
        return;
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    for (const auto& sub : m_subs)
        if (sub->deviceHandle == deviceHandle) {
            // Handles and callbacks survive the relogin; only the gate and the device's stream are
            // started anew.
            RearmGate(*sub);
            m_devices->StartStream(deviceHandle, sub->channel, sub->streamKind == 0 ? 1 : 0);
        }
}

void CLiveManager::SetRecordSink(ILiveRecordSink* sink) {
    // Dispatch holds this lock while it calls the sink, so the old sink is out of use once this
    // returns. The mutex is not re-entrant: a sink must not call this from OnLiveRecord.
    std::lock_guard<std::mutex> guard(m_recordLock);
    m_recordSink = sink;
}

size_t CLiveManager::SubscriptionCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    return m_subs.size();
}

bool CLiveManager::GetVideoFormat(int32_t liveHandle, uint8_t out[kVideoFormatSize]) const {
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    std::shared_ptr<LiveSubscription> sub = FindLocked(liveHandle);
    if (!sub || !sub->videoFormatSeen)
        return false;
    // Copied under the lock, because Dispatch overwrites these bytes when a new format frame
    // arrives.
    std::memcpy(out, sub->videoFormat, kVideoFormatSize);
    return true;
}

bool CLiveManager::GetAudioFormat(int32_t liveHandle, uint8_t out[kAudioFormatSize]) const {
    std::lock_guard<std::recursive_mutex> guard(m_subLock);
    std::shared_ptr<LiveSubscription> sub = FindLocked(liveHandle);
    if (!sub || !sub->audioFormatSeen)
        return false;
    std::memcpy(out, sub->audioFormat, kAudioFormatSize);
    return true;
}
