// CSdkFacade: settings, devices, live, PTZ and configuration forwarding.
#include "CSdkFacade.h"

namespace {
/** Colour values travel as bytes to the device. */
uint8_t Colour(uint32_t value) {
    // The conversion keeps the low eight bits and does not saturate: 255 stays 255, while 256
    // becomes 0 and 300 becomes 44.
    return uint8_t(value);
}
// A null pointer is skipped, so a caller may ask for only some of the four colour values.
void PutColour(uint32_t* out, uint8_t value) {
    if (out)
        *out = value;
}
} // namespace

int32_t CSdkFacade::SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    // Values beyond the 31-bit range saturate instead of turning negative.
    const int32_t timeout = timeoutMs > INT32_MAX ? INT32_MAX : int32_t(timeoutMs);
    // The try count gets the same clamp as the timeout: 3000000000 becomes 2147483647, where a
    // plain cast would turn it into a negative count.
    const int32_t count = tries > INT32_MAX ? INT32_MAX : int32_t(tries);
    return m_devices->SetConnectTime(timeout, count);
}

int32_t CSdkFacade::SetReconnect(uint32_t intervalMs, int32_t on) {
    const int32_t interval = intervalMs > INT32_MAX ? INT32_MAX : int32_t(intervalMs);
    // Any non-zero switch value counts as on, negative ones included.
    return m_devices->SetReconnect(interval, on != 0);
}

int32_t CSdkFacade::SetDVRMessageCallBack(SORVANE_MessageCallBack callback, void* user) {
    return m_alarms.SetDVRMessageCallBack(callback, user);
}

int32_t CSdkFacade::Login(const char* address, uint16_t port, const char* user,
                          const char* password, _sorvane_deviceinfo* info) {
    // The call goes through m_devices without a check. That pointer is null until the first step
    // of Init sets it, so none of the device calls here may run on a facade that was only
    // constructed.
    return m_devices->Login(address, port, user, password, info);
}

int32_t CSdkFacade::Logout(int32_t handle) {
    // The outcome shows only in the last error (20 for an unknown handle).
    if (m_devices->Logout(handle) == 1) {
        // The alarm and search managers hear of the logout only after the device manager reports
        // 1. A refused handle therefore leaves their state as it was.
        m_alarms.OnLogout(handle);
        m_search.ReleaseLogin(handle);
    }
    // Success and failure both return 0, so a caller has to read the last error to tell them
    // apart.
    return 0;
}

int32_t CSdkFacade::GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info) {
    return m_devices->GetDeviceInfo(handle, info);
}

int32_t CSdkFacade::GetDeviceStatus(int32_t handle) {
    return m_devices->GetDeviceStatus(handle);
}

int32_t CSdkFacade::RebootDVR(int32_t handle) {
    return m_devices->RebootDVR(handle);
}

int32_t CSdkFacade::SyncTime(int32_t handle, const uint8_t* block, uint32_t length) {
    // A length past the 31-bit range is no block the session could hold.
    const int32_t size = length > INT32_MAX ? -1 : int32_t(length);
    // A length of 2147483647 is still passed as it is; from 2147483648 upwards the manager gets
    // -1. The block pointer goes along unchecked in both cases.
    return m_devices->SyncTime(handle, block, size);
}

int32_t CSdkFacade::ChangTime(int32_t handle, uint64_t deviceTime) {
    // The 64-bit time is split into its low half first and its high half second:
    // 0x0000000155667788 is passed as 0x55667788 and 1. Both arguments have the same type, so
    // swapping them would compile without a complaint.
    return m_devices->ChangTime(handle, uint32_t(deviceTime), uint32_t(deviceTime >> 32));
}

int32_t CSdkFacade::LivePlay(int32_t handle, const _sorvane_clientinfo* client,
                             SORVANE_FrameCallBack callback, void* user) {
    // The request is handed on by reference, so a null pointer has to stop here. This path returns
    // -1 and leaves the last error untouched.
    if (!client)
        return -1; // no request: nothing to subscribe
    return m_live.LivePlay(handle, *client, callback, user);
}

int32_t CSdkFacade::StopLivePlay(int32_t liveHandle) {
    return m_live.StopLivePlay(liveHandle);
}

int32_t CSdkFacade::SetLiveDataCallBack(int32_t liveHandle, SORVANE_FrameCallBack callback,
                                        void* user) {
    return m_live.SetLiveDataCallBack(liveHandle, callback, user);
}

int32_t CSdkFacade::MakeKeyFrame(int32_t handle, int32_t channel) {
    // The channel only changes its type here and is not range-checked: -1 reaches the live manager
    // as 4294967295. The other calls that cast a channel behave the same way.
    return m_live.MakeKeyFrame(handle, uint32_t(channel));
}

int32_t CSdkFacade::MakeKeyFrameSub(int32_t handle, int32_t channel) {
    return m_live.MakeKeyFrameSub(handle, uint32_t(channel));
}

int32_t CSdkFacade::StartLiveRecord(int32_t handle, int32_t channel, uint32_t startTime,
                                    uint32_t stopTime, uint32_t packingSeconds,
                                    const char* directory, const char* prefix) {
    // Init installs this recorder as the live manager's record sink, so its frames come from the
    // live delivery thread. The stop sequence ends that thread before it takes the sink away.
    return m_recorder.StartLiveRecord(handle, uint32_t(channel), startTime, stopTime,
                                      packingSeconds, directory, prefix);
}

int32_t CSdkFacade::StopLiveRecord(int32_t recordHandle, int32_t channel, int32_t handle) {
    // The order is record handle, channel, device handle, unlike StartLiveRecord, which takes the
    // device handle first. All are plain integers, so the compiler would not notice a mix-up.
    return m_recorder.StopLiveRecord(recordHandle, uint32_t(channel), handle);
}

int32_t CSdkFacade::StartVoiceCom(int32_t handle, int32_t mode, SORVANE_TalkCallBack callback,
                                  void* user) {
    // Talk is addressed by the device's login handle, not by a live handle, and StopVoiceCom and
    // VoiceComSendData take that same handle.
    return m_live.StartVoiceCom(handle, mode, callback, user);
}

int32_t CSdkFacade::StopVoiceCom(int32_t handle) {
    return m_live.StopVoiceCom(handle);
}

int32_t CSdkFacade::VoiceComSendData(int32_t handle, const uint8_t* data, uint32_t length) {
    return m_live.VoiceComSendData(handle, data, length);
}

int32_t CSdkFacade::PTZCommand(int32_t handle, int32_t channel, uint32_t command, uint32_t number,
                               uint32_t speed) {
    // This PTZ route needs a login handle and a channel and goes to the device manager. PTZLive
    // takes a live handle instead, has no channel argument and goes to the live manager.
    return m_devices->PTZCommand(handle, uint32_t(channel), command, number, speed);
}

int32_t CSdkFacade::PTZSetCruise_Other(int32_t handle, int32_t channel, uint8_t cruise,
                                       const _zr_cruise_point_info* points, uint16_t count) {
    // Despite the differing name this calls the device manager's PTZSetCruise; the facade's own
    // PTZSetCruise goes to the live manager with a live handle.
    return m_devices->PTZSetCruise(handle, uint32_t(channel), cruise, points, count);
}

int32_t CSdkFacade::PTZLive(int32_t liveHandle, uint32_t command, uint32_t number, uint32_t speed) {
    return m_live.PTZControl(liveHandle, command, number, speed);
}

int32_t CSdkFacade::PTZSetCruise(int32_t liveHandle, uint8_t cruise,
                                 const _zr_cruise_point_info* points, uint16_t count) {
    return m_live.PTZSetCruise(liveHandle, cruise, points, count);
}

int32_t CSdkFacade::EnterDVRConfig(int32_t handle) {
    // Configuration calls go to the session object, which reaches the device manager through
    // m_configAccess and not through m_devices.
    return m_config.EnterDVRConfig(handle);
}

int32_t CSdkFacade::ExitDVRConfig(int32_t handle) {
    return m_config.ExitDVRConfig(handle);
}

int32_t CSdkFacade::GetDVRConfig(int32_t handle, uint32_t configId, int32_t channel, void* buffer,
                                 uint32_t size, uint32_t* returned, int32_t factory) {
    return m_config.GetDVRConfig(handle, configId, channel, buffer, size, returned, factory);
}

int32_t CSdkFacade::SetDVRConfig(int32_t handle, uint32_t configId, int32_t channel,
                                 const void* block, uint32_t length) {
    return m_config.SetDVRConfig(handle, configId, channel, block, length);
}

int32_t CSdkFacade::ModifyPassword(int32_t handle, uint32_t unused1, int32_t unused2,
                                   const void* block, uint32_t length) {
    return m_config.ModifyPassword(handle, unused1, unused2, block, length);
}

int32_t CSdkFacade::GetConfigFile(int32_t handle, const char* path) {
    return m_configFiles->GetConfigFile(handle, path);
}

int32_t CSdkFacade::SetConfigFile(int32_t handle, const char* path) {
    return m_configFiles->SetConfigFile(handle, path);
}

int32_t CSdkFacade::GetVideoEffect(int32_t handle, int32_t channel, uint32_t* brightness,
                                   uint32_t* contrast, uint32_t* saturation, uint32_t* hue) {
    // The device manager delivers single bytes while the caller's variables are 32 bits wide. The
    // local array takes the bytes so that PutColour can widen each one; writing straight into the
    // caller's variables would set one byte of four.
    uint8_t v[4] = {};
    const int32_t result =
        m_devices->GetVideoEffect(handle, uint32_t(channel), &v[0], &v[1], &v[2], &v[3]);
    // The values are copied out only on result 1; after any other result the caller's variables
    // keep what they held.
    if (result == 1) {
        PutColour(brightness, v[0]);
        PutColour(contrast, v[1]);
        PutColour(saturation, v[2]);
        PutColour(hue, v[3]);
    }
    return result;
}

int32_t CSdkFacade::SetVideoEffect(int32_t handle, int32_t channel, uint32_t brightness,
                                   uint32_t contrast, uint32_t saturation, uint32_t hue) {
    return m_devices->SetVideoEffect(handle, uint32_t(channel), Colour(brightness),
                                     Colour(contrast), Colour(saturation), Colour(hue));
}

int32_t CSdkFacade::SaveVideoEffect(int32_t handle, int32_t channel, uint32_t brightness,
                                    uint32_t contrast, uint32_t saturation, uint32_t hue) {
    // Takes the same arguments and byte conversion as SetVideoEffect; the two differ only in the
    // manager method they reach.
    return m_devices->SaveVideoEffect(handle, uint32_t(channel), Colour(brightness),
                                      Colour(contrast), Colour(saturation), Colour(hue));
}

int32_t CSdkFacade::GetDefaultVideoEffect(int32_t handle, uint32_t* brightness, uint32_t* contrast,
                                          uint32_t* saturation, uint32_t* hue) {
    uint8_t v[4] = {};
    // There is no channel argument: the defaults are asked for by device handle alone. The copying
    // follows the same rule as in GetVideoEffect.
    const int32_t result = m_devices->GetDefaultVideoEffect(handle, &v[0], &v[1], &v[2], &v[3]);
    if (result == 1) {
        PutColour(brightness, v[0]);
        PutColour(contrast, v[1]);
        PutColour(saturation, v[2]);
        PutColour(hue, v[3]);
    }
    return result;
}
