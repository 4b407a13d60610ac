#pragma once
/** The camera pages of the configuration frame, by name: the show table,
 *  the request table and the frame's page lookup share these. */
enum class IpcPageId : int {
    Encode,
    Network,
    Time,
    Ptz,
    Record,
    Disk,
    Log,
    Osd,
    DeviceInfo,
    Defaults,
    Restart,
    Upgrade,
    RunState,
    Version,
    Pppoe,
    Ddns,
    Mail,
    Capture,
    Audio,
    Users,
    Isp,
    VideoMask,
    Motion,
    AlarmIo,
    Ftp,
    Wifi,
    ColorToBlack,
    IspDome,
    IrLamp,
    PtzAdvance,
    Pir,
    MotionArea, ///< the motion-area editor: no group, no page number
    Count
};
constexpr int kIpcPageCount = static_cast<int>(IpcPageId::Count);
