// The device-SDK wrappers that pass their arguments through: one per SDK
// call, each held under the tree lock across the call (WithSession), each
// answering its fixed value when the node names no logged-in device.
#include "CDeviceTreeManager.h"

using namespace SORVANE;

// In these lambdas h is the session's device handle and l its login id. The second argument of
// WithSession is the answer without a session. Here 0 therefore means either no session or a 0
// from the SDK, and any other SDK answer becomes 1.
int32_t CDeviceTreeManager::RebootDVR(uint32_t id) {
    return WithSession(id, 0, [](int32_t h, int32_t l) { return SORVANE_RebootDVR(h, l) ? 1 : 0; });
}

// Without a session the lambda does not run and out stays as the caller left it.
int32_t CDeviceTreeManager::GetDeviceInfoFromDevice(uint32_t id, _sorvane_deviceinfo* out) {
    return WithSession(id, 0,
                       [&](int32_t h, int32_t l) { return SORVANE_GetDeviceInfo(h, l, out); });
}

int32_t CDeviceTreeManager::GetDeviceStatus(uint32_t id) {
    return WithSession(id, 0, [](int32_t h, int32_t l) { return SORVANE_GetDeviceStatus(h, l); });
}

// The SDK call needs only the device handle, yet the node must still be logged in, because
// WithSession supplies the handle.
int32_t CDeviceTreeManager::GetDownLoadStatus(uint32_t id) {
    return WithSession(id, 0, [](int32_t h, int32_t) { return SORVANE_GetDownLoadStatus(h); });
}

int32_t CDeviceTreeManager::FindDVRLog(uint32_t id, char* query, char* result) {
    // Capturing by reference is fine here: the lambda runs inside WithSession, before the
    // parameters go out of scope.
    return WithSession(
        id, 0, [&](int32_t h, int32_t l) { return SORVANE_FindDVRLog(h, l, query, result); });
}

int32_t CDeviceTreeManager::HardDiskFormatStatus(uint32_t id, char* buffer) {
    return WithSession(
        id, 0, [&](int32_t h, int32_t l) { return SORVANE_HardDiskFormatStatus(h, l, buffer); });
}

int32_t CDeviceTreeManager::HardDiskFormat(uint32_t id, char* buffer) {
    return WithSession(id, 0,
                       [&](int32_t h, int32_t l) { return SORVANE_HardDiskFormat(h, l, buffer); });
}

// This SDK call reports success as 0, so the test is the reverse of the one in RebootDVR: 0
// becomes 1, while -1 or 5 becomes 0.
int32_t CDeviceTreeManager::GetHardDiskInfo(uint32_t id, char* buffer) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        return SORVANE_GetHardDiskInfo(h, l, buffer) == 0 ? 1 : 0;
    });
}

// 0 is ambiguous: it is the answer without a session and also a type that PtzSentCode acts on by
// translating direction codes. PTZControl calls this from inside its own WithSession, where a
// session is already known to exist.
int32_t CDeviceTreeManager::GetDeviceType(uint32_t id) {
    return WithSession(id, 0, [](int32_t h, int32_t) { return SORVANE_Get_Device_Type(h); });
}

// No session gives -2 here and in GetDVRConfig, but 0 in SetDVRConfig and ExitDVRConfig, so
// callers cannot use one test for all four.
int32_t CDeviceTreeManager::EnterDVRConfig(uint32_t id) {
    return WithSession(id, -2, [](int32_t h, int32_t l) { return SORVANE_EnterDVRConfig(h, l); });
}

// On success the caller gets the count the SDK reported, not the SDK's own result. With a result
// of 1 and a count of 120 this returns 120; a result of 0 or -1 comes back as it is, and -2 also
// stands for no session.
int32_t CDeviceTreeManager::GetDVRConfig(uint32_t id, uint32_t itemId, int32_t channel,
                                         void* buffer, uint32_t size, int32_t wait) {
    return WithSession(id, -2, [&](int32_t h, int32_t l) {
        // Starts at 0 so that the answer is defined even if the SDK reports success without
        // setting a count.
        uint32_t returned = 0;
        const int32_t r =
            SORVANE_GetDVRConfig(h, l, itemId, channel, buffer, size, &returned, wait);
        return r > 0 ? static_cast<int32_t>(returned) : r;
    });
}

// Unlike GetDVRConfig, this keeps no detail of the SDK's answer: nonzero becomes 1, and 0 covers
// both a zero answer and no session.
int32_t CDeviceTreeManager::SetDVRConfig(uint32_t id, uint32_t itemId, int32_t channel,
                                         void* buffer, uint32_t size) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        return SORVANE_SetDVRConfig(h, l, itemId, channel, buffer, size) ? 1 : 0;
    });
}

int32_t CDeviceTreeManager::ExitDVRConfig(uint32_t id) {
    return WithSession(id, 0, [](int32_t h, int32_t l) { return SORVANE_ExitDVRConfig(h, l); });
}

int32_t CDeviceTreeManager::SyncTime(uint32_t id, void* buffer, uint32_t size) {
    return WithSession(id, -1,
                       [&](int32_t h, int32_t l) { return SORVANE_SyncTime(h, l, buffer, size); });
}

// The time goes to the SDK as the number given, without the conversion to a time record that
// GetFileByTime makes.
int32_t CDeviceTreeManager::ChangTime(uint32_t id, uint64_t time) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) { return SORVANE_ChangTime(h, l, time); });
}

// Takes the same arguments as SetDVRConfig, but the SDK's answer comes back unchanged and no
// session gives -1.
int32_t CDeviceTreeManager::ModifyPassword(uint32_t id, uint32_t itemId, int32_t channel,
                                           void* buffer, uint32_t size) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        return SORVANE_ModifyPassword(h, l, itemId, channel, buffer, size);
    });
}

// The points and their count are passed on unchecked, so the array must hold at least count
// entries for the length of the call.
int32_t CDeviceTreeManager::PTZSetCruise(uint32_t id, int32_t channel, uint8_t cruise,
                                         _zr_cruise_point_info* points, uint16_t count) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        return SORVANE_PTZSetCruise_Other(h, l, channel, cruise, points, count);
    });
}

int32_t CDeviceTreeManager::LockFile(uint32_t id, _sorvane_rec_file* files, int32_t count) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        const int32_t r = SORVANE_LockFile(h, l, files, count);
        // An SDK answer of 0 becomes 1 and others pass unchanged, so a 0 from this method can only
        // mean that there was no session.
        return r == 0 ? 1 : r;
    });
}

// The SDK's answer is not remapped as in LockFile, so a 0 here may come from the SDK or from the
// missing session.
int32_t CDeviceTreeManager::UnlockFile(uint32_t id, _sorvane_rec_file* files, int32_t count) {
    return WithSession(
        id, 0, [&](int32_t h, int32_t l) { return SORVANE_UnlockFile(h, l, files, count); });
}

// Answers as LockFile does: 0 from the SDK turns into 1, which leaves 0 for a node without a
// session.
int32_t CDeviceTreeManager::DeleteRecFile(uint32_t id, _sorvane_rec_file* files, int32_t count) {
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        const int32_t r = SORVANE_DeleteRecFile(h, l, files, count);
        return r == 0 ? 1 : r;
    });
}

// The download is named by its own number together with the device handle, so id must be the node
// of the device it belongs to. The login id is not used.
int32_t CDeviceTreeManager::StopGetFile(uint32_t id, int32_t download) {
    return WithSession(id, 0, [&](int32_t h, int32_t) { return SORVANE_StopGetFile(h, download); });
}

int32_t CDeviceTreeManager::GetDownloadPos(uint32_t id, int32_t download) {
    return WithSession(id, 0,
                       [&](int32_t h, int32_t) { return SORVANE_GetDownloadPos(h, download); });
}

int32_t CDeviceTreeManager::StopPlayBack(uint32_t id, int32_t playback) {
    return WithSession(id, 0,
                       [&](int32_t h, int32_t) { return SORVANE_StopPlayBack(h, playback); });
}

int32_t CDeviceTreeManager::StartLiveRecord(uint32_t id, int32_t channel, uint32_t a, uint32_t b,
                                            uint32_t length, const char* path, const char* second) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        return SORVANE_StartLiveRecord(h, l, channel, a, b, length, path, second);
    });
}

int32_t CDeviceTreeManager::StopLiveRecord(uint32_t id, int32_t channel) {
    // The SDK takes the node id second and the login id last.
    return WithSession(id, 0, [&](int32_t h, int32_t l) {
        // The captured id is the tree's node id, the same one WithSession used to find the
        // session. Swapping it with the login id would still compile, as both are int32_t here.
        return SORVANE_StopLiveRecord(h, static_cast<int32_t>(id), channel, l);
    });
}

// On -1 for a missing session none of the five outputs has been written, so check the result
// before reading them.
int32_t CDeviceTreeManager::GetVideoEffect(uint32_t id, int32_t channel, uint32_t* v1, uint32_t* v2,
                                           uint32_t* v3, uint32_t* v4, uint32_t* v5) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        return SORVANE_GetVideoEffect(h, l, channel, v1, v2, v3, v4, v5);
    });
}

// Takes no channel, unlike the other video effect calls: the request names only the device and its
// login.
int32_t CDeviceTreeManager::GetDefaultVideoEffect(uint32_t id, uint32_t* v1, uint32_t* v2,
                                                  uint32_t* v3, uint32_t* v4, uint32_t* v5) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        return SORVANE_GetDefaultVideoEffect(h, l, v1, v2, v3, v4, v5);
    });
}

int32_t CDeviceTreeManager::SetVideoEffect(uint32_t id, int32_t channel, uint32_t v1, uint32_t v2,
                                           uint32_t v3, uint32_t v4, uint32_t v5) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        return SORVANE_SetVideoEffect(h, l, channel, v1, v2, v3, v4, v5);
    });
}

// Same arguments and same -1 as SetVideoEffect; only the SDK function called differs, so keep the
// two parameter lists in step.
int32_t CDeviceTreeManager::SaveVideoEffect(uint32_t id, int32_t channel, uint32_t v1, uint32_t v2,
                                            uint32_t v3, uint32_t v4, uint32_t v5) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        return SORVANE_SaveVideoEffect(h, l, channel, v1, v2, v3, v4, v5);
    });
}

int32_t CDeviceTreeManager::GetConfigFile(uint32_t id, const char* path) {
    return WithSession(id, 0,
                       [&](int32_t h, int32_t l) { return SORVANE_GetConfigFile(h, l, path); });
}

int32_t CDeviceTreeManager::SetConfigFile(uint32_t id, const char* path) {
    return WithSession(id, 0,
                       [&](int32_t h, int32_t l) { return SORVANE_SetConfigFile(h, l, path); });
}

int32_t CDeviceTreeManager::StartVoiceCom(uint32_t id, SORVANE_TalkCallback callback, void* user) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        // The third argument is fixed at 1; callers have no way to choose it.
        return SORVANE_StartVoiceCom(h, l, 1, callback, user);
    });
}

// Needs nothing that StartVoiceCom returned: the device handle and login id alone tell the SDK
// what to stop.
int32_t CDeviceTreeManager::StopVoiceCom(uint32_t id) {
    return WithSession(id, 0, [](int32_t h, int32_t l) { return SORVANE_StopVoiceCom(h, l); });
}

int32_t CDeviceTreeManager::VoiceComSendData(uint32_t id, uint8_t* data, uint32_t length) {
    return WithSession(
        id, -1, [&](int32_t h, int32_t l) { return SORVANE_VoiceComSendData(h, l, data, length); });
}

// Finds the device handle through the node id and so takes the tree lock, whereas InitAudioDecoder
// is given the handle directly and never reads the tree.
int32_t CDeviceTreeManager::InitAudioEncoder(uint32_t id, void* format, int32_t value) {
    return WithSession(
        id, -1, [&](int32_t h, int32_t) { return SORVANE_InitAudioEncoder(h, format, value); });
}

// No session gives 0 here but -1 in InitAudioEncoder.
int32_t CDeviceTreeManager::EncodeAudioFrame(uint32_t id, int32_t encoder, uint8_t* in,
                                             int32_t inLength, uint8_t* out, int32_t* outLength) {
    return WithSession(id, 0, [&](int32_t h, int32_t) {
        return SORVANE_EncodeAudioFrame(h, encoder, in, inLength, out, outLength);
    });
}

int32_t CDeviceTreeManager::GetFileByTime(uint32_t id, int32_t channel, uint32_t start,
                                          uint32_t end, const char* path) {
    return WithSession(id, -1, [&](int32_t h, int32_t l) {
        // Both records start zeroed and live only for this call. Both ends are converted for every
        // device type, while PlayBackByTime leaves the end at zero for type 1.
        _zr_time_ from{}, to{};
        SecondsToTimeRecord(start, &from);
        SecondsToTimeRecord(end, &to);
        return SORVANE_GetFileByTime(h, l, channel, &from, &to, path);
    });
}
