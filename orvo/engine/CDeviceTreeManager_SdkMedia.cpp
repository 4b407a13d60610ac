// The wrappers with logic of their own: live play by channel id, the stop of
// live play outside the lock, the audio decoder calls of stream callbacks,
// PTZ dispatch and code translation, playback by time and camera time.
#include "CDeviceTreeManager.h"

#include "CDeviceNode.h"

using namespace SORVANE;

int32_t CDeviceTreeManager::LivePlay(uint32_t channelId, uint32_t streamType,
                                     SORVANE_FrameCallback callback, void* user) {
    CScopedLock lock(m_treeLock);
    const ChannelRecord* record = nullptr;
    for (const ChannelRecord& c : m_channels) {
        if (c.channelId == channelId) {
            record = &c;
            break;
        }
    }
    if (!record || record->IsFree())
        return -1;
    const DeviceSession* s = LockedSession(record->deviceId);
    if (!s)
        return -1;
    _sorvane_clientinfo client{record->channelNumber, streamType, 0};
    // The DVR library answers -2 when this channel and stream are live already.
    return SORVANE_LivePlay(static_cast<int32_t>(s->deviceHandle), static_cast<int32_t>(s->loginId),
                            &client, callback, user);
}

int32_t CDeviceTreeManager::StopLivePlay(uint32_t id, int32_t play) {
    int32_t handle = 0;
    {
        CScopedLock lock(m_treeLock);
        const CDeviceNode* device = FindDevice(id);
        if (!device)
            return -1;
        if (!device->GetData())
            return 0;
        handle = static_cast<int32_t>(device->GetData()->deviceHandle);
    }
    // The stop joins the stream's delivery, whose callbacks may take the tree
    // lock: called without it.
    return SORVANE_StopLivePlay(handle, play);
}

// The audio decoder calls run on stream-callback threads. The stream is given
// its device handle when it opens (GetDeviceHandle), so these never read the
// tree; a handle whose device object is gone is refused by the SDK.
int32_t CDeviceTreeManager::InitAudioDecoder(uint32_t deviceHandle, void* format, int32_t value) {
    if (deviceHandle == 0)
        return -1;
    return SORVANE_InitAudioDecoder(static_cast<int32_t>(deviceHandle), format, value);
}

int32_t CDeviceTreeManager::DecodeAudioFrame(uint32_t deviceHandle, int32_t decoder, uint8_t* in,
                                             int32_t inLength, uint8_t* out, int32_t* outLength) {
    if (deviceHandle == 0)
        return -1;
    return SORVANE_DecodeAudioFrame(static_cast<int32_t>(deviceHandle), decoder, in, inLength, out,
                                    outLength);
}

void CDeviceTreeManager::ReleaseAudioDecoder(uint32_t deviceHandle, int32_t decoder) {
    if (deviceHandle != 0)
        SORVANE_ReleaseAudioDecoder(static_cast<int32_t>(deviceHandle), decoder);
}

// --- PTZ -----------------------------------------------------------------------

namespace {

// DVR direction codes of 0xC001..0xC010 and 0xC014..0xC01F (0: stop).
constexpr uint32_t kDvrCodesLow[16] = {3, 0, 4, 0, 1, 0, 2, 0, 5, 0, 7, 0, 6, 0, 8, 0};
constexpr uint32_t kDvrCodesHigh[12] = {12, 0, 11, 0, 10, 0, 9, 0, 14, 0, 13, 0};

bool IsDirectionCode(uint32_t code) {
    return (code >= 0xC001 && code <= 0xC010) || (code >= 0xC014 && code <= 0xC01F);
}

} // namespace

uint32_t CDeviceTreeManager::PtzSentCode(uint32_t code, int32_t sdkType) {
    if (sdkType != 0 || !IsDirectionCode(code))
        return code;
    return code <= 0xC010 ? kDvrCodesLow[code - 0xC001] : kDvrCodesHigh[code - 0xC014];
}

int32_t CDeviceTreeManager::PTZControl(uint32_t id, int32_t channel, uint32_t code, uint32_t value,
                                       uint32_t speed) {
    return WithSession(id, -3, [&](int32_t h, int32_t l) -> int32_t {
        const int32_t sdkType = GetDeviceType(id); // re-enters the lock
        switch (code) {
        case 0:
            return SORVANE_PTZControl_Other(h, l, channel, 0, speed);
        case 15:
        case 16:
        case 17:
            return SORVANE_PTZPreset_Other(h, l, channel, code, value);
        case 22:
        case 23:
            return SORVANE_PTZCruise_Other(h, l, channel, code, static_cast<uint8_t>(value));
        case 25:
        case 26:
        case 27:
            SORVANE_PTZAutoSpeed(h, static_cast<int32_t>(speed));
            return SORVANE_PTZTrack_Other(h, l, channel, code);
        case 29:
        case 30:
            SORVANE_PTZAutoSpeed(h, static_cast<int32_t>(speed));
            return SORVANE_PTZAutoScan_Other(h, l, channel, code);
        default:
            break;
        }
        if (IsDirectionCode(code))
            return SORVANE_PTZControl_Other(h, l, channel, PtzSentCode(code, sdkType), speed);
        return sdkType; // a code that sends nothing
    });
}

// --- Playback and camera time ------------------------------------------------------

int32_t CDeviceTreeManager::PlayBackByTime(uint32_t id, int32_t* channels, int32_t count,
                                           uint32_t start, uint32_t end) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        _zr_time_ from{}, to{};
        SecondsToTimeRecord(start, &from);
        // A camera plays from the start time alone.
        if (SORVANE_Get_Device_Type(h) != 1)
            SecondsToTimeRecord(end, &to);
        return SORVANE_PlayBackByTime(h, l, channels, count, &from, &to, nullptr);
    });
}

int CDeviceTreeManager::SetSystemTime(uint32_t id, const kv_time_info_t& time) {
    return WithSession(
        id, 0, [&](int32_t, int32_t l) { return kv_net_setSystemTime(l, time) >= 0 ? 1 : 0; });
}

int CDeviceTreeManager::GetSystemTime(uint32_t id, kv_time_info_t* out) {
    return WithSession(
        id, 0, [&](int32_t, int32_t l) { return kv_net_getSystemTime(l, 0, out) >= 0 ? 1 : 0; });
}
