#pragma once
/**
 * The table of logged-in devices. Turns an address, port, user and password
 * into a device handle (positive 31-bit id with a generation; stale handles
 * find nothing): connects, reads and checks the 64-byte greeting, makes the
 * session and, when the greeting asks for it, a configuration parser,
 * registers the socket with the transport and logs in. Every operation that
 * names a handle is forwarded to the device's session. A reconnect thread
 * logs devices in again after a link loss, keeping their handles.
 *
 * Locks are held only for look-ups: commands to one device are serialised
 * by its session, commands to different devices run side by side. Sessions
 * are shared, so a delivery on the transport thread keeps its session alive
 * through a logout. Every member is thread-safe.
 */
#include "CConfigParser.h"
#include "CDVRNetDevice_V3.h"
#include "CDecoderNetDevice.h"
#include "CQuib_MultiNetComm.h"
#include "CStreamBufferManager.h"
#include "os/HandleTable.h"
#include "os/OsHelpers.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class CDeviceManager {
public:
    static constexpr size_t kGreetingSize = dvr::kGreetingSize;
    static constexpr size_t kTextField = 64; // address, user and password: 63 bytes and a NUL
    static constexpr int32_t kConfigBufferSize = 524288;

    /** Makes the configuration parser a greeting's configuration version selects
     *  (null: none). */
    using ParserFactory = std::function<std::unique_ptr<CConfigParser>(uint32_t configVersion)>;
    using ReloginCallback = void (*)(int32_t handle, void* user);

    explicit CDeviceManager(CStreamBufferManager& streams = CStreamBufferManager::Instance());
    ~CDeviceManager();
    CDeviceManager(const CDeviceManager&) = delete;
    CDeviceManager& operator=(const CDeviceManager&) = delete;

    bool StartTransport();
    /** 1, or 0 with error 78. */
    int StartReconnectThread();
    void StopReconnectThread();
    /** Stops the transport and destroys every device (no logout is sent). */
    void StopAll();

    int SetConnectTime(int32_t timeoutMs, int32_t tries);
    int SetReconnect(int32_t intervalMs, bool on);
    void SetReloginCallback(ReloginCallback callback, void* user);
    void SetParserFactory(ParserFactory factory);

    /** The device handle, or -1 (last error set). */
    int32_t Login(const char* address, uint16_t port, const char* user, const char* password,
                  _sorvane_deviceinfo* info);
    /** 1, or 0 with error 20. */
    int Logout(int32_t handle);

    // Forwarded operations: the session's result; error 20 and the value named
    // when the handle is unknown.
    int StartStream(int32_t handle, uint32_t channel, int mainStream);        // 0
    int StopStream(int32_t handle, uint32_t channel, int mainStream);         // 0
    int MakeKeyFrame(int32_t handle, uint32_t channel, int mainStream);       // 0
    int GetAlarmStates(int32_t handle, uint8_t* entries16, int32_t capacity); // 0
    int GetRecordStates(int32_t handle, uint8_t* pairs8, int32_t capacity);   // 0
    int GetDiskStateChange(int32_t handle, uint32_t* kind, uint32_t* value);  // 0
    int RebootDVR(int32_t handle);                                            // 0
    int SyncTime(int32_t handle, const uint8_t* block, int32_t length);       // 0
    int ChangTime(int32_t handle, uint32_t low, uint32_t high);               // 0
    /** 1 link up, 0 link lost or unknown. */
    int GetDeviceStatus(int32_t handle);
    int GetDeviceInfo(int32_t handle, _sorvane_deviceinfo* info); // 0
    int GetVideoEffect(int32_t handle, uint32_t channel, uint8_t* v1, uint8_t* v2, uint8_t* v3,
                       uint8_t* v4);
    int SetVideoEffect(int32_t handle, uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3,
                       uint8_t v4);
    int SaveVideoEffect(int32_t handle, uint32_t channel, uint8_t v1, uint8_t v2, uint8_t v3,
                        uint8_t v4);
    int GetDefaultVideoEffect(int32_t handle, uint8_t* v1, uint8_t* v2, uint8_t* v3, uint8_t* v4);
    int PTZCommand(int32_t handle, uint32_t channel, uint32_t command, uint32_t number,
                   uint32_t speed);                                                // -4
    int StartVoiceCom(int32_t handle);                                             // 0
    int StopVoiceCom(int32_t handle);                                              // 0
    int VoiceComSendData(int32_t handle, const uint8_t* audio840, int32_t length); // 0
    int PlayBackByTime(int32_t handle, const uint32_t* channels, int32_t count,
                       const _zr_time_& start, const _zr_time_& end, uint32_t streamId); // 0
    int PlayBackControl(int32_t handle, uint32_t streamId, int action, int speed);       // 0
    int RestartPlayBack(int32_t handle, const uint32_t* channels, int32_t count,
                        const _zr_time_& start, const _zr_time_& end, uint32_t streamId); // 0
    /** Stops the playback stream (stream id 10). */
    int StopPlayBack(int32_t handle); // 0
    int GetFileByTime(int32_t handle, uint32_t channel, const _zr_time_& start,
                      const _zr_time_& end);
    /** Stops the download stream (stream id 100). */
    int StopGetFile(int32_t handle);                                              // 0
    int AckStreamFrames(int32_t handle, uint32_t streamId, uint32_t frameNumber); // 0
    int SendUpgradeData(int32_t handle, const uint8_t* chunk, int32_t length);    // 0
    int PTZSetCruise(int32_t handle, uint32_t channel, uint8_t cruise,
                     const _zr_cruise_point_info* points, uint16_t count); // 0
    int FormatDisk(int32_t handle, const uint8_t* disks, int32_t count);   // -1
    /** 1 or 0. */
    int GetFormatProgress(int32_t handle, int32_t* percent, int32_t* state);
    /** 1 whenever the handle is known. */
    int UpgradeStart(int32_t handle);
    int UpgradeEnd(int32_t handle);   // 0
    int UpgradeClose(int32_t handle); // 0
    /** The session's result; -1 for an empty or over-long block or an unknown handle. */
    int ModifyPassword(int32_t handle, const uint8_t* block, int32_t length);
    /** *length: capacity in, bytes out. 1 or 0. */
    int GetConfigFile(int32_t handle, uint8_t* out, int32_t* length);
    int SetConfigFile(int32_t handle, const uint8_t* data, int32_t length); // 0
    int EnterDVRConfig(int32_t handle);                                     // -4
    int ExitDVRConfig(int32_t handle);                                      // 0
    /** Reads a public configuration block through the parser; 1 or 0. The
     *  block's length is stored (GetLastConfigLength) and given back in *length. */
    int GetDVRConfig(int32_t handle, uint32_t configId, uint8_t* out, int32_t outSize, bool factory,
                     int32_t* length = nullptr);
    int SetDVRConfig(int32_t handle, const uint8_t* block, int32_t length);
    int32_t GetLastConfigLength() const { return m_lastConfigLength.load(); }

    /**
     * Logs in a network decoder: connect, greeting (protocol value 10; the
     * configuration version 1 selects the decoder parser), login with the
     * local address and MAC of the decoder connection as the client identity.
     * The device handle; -1 not connected or greeted, -2 wrong protocol value
     * (error 7), -3 login refused or failed (the session's error).
     */
    int32_t LoginDecoder(const char* user, const char* password, const char* address, uint16_t port,
                         uint8_t* netLogin388);
    // Decoder operations: the session's result; error 20 and the value named
    // when the handle is unknown.
    int LogoutDecoder(int32_t handle);                                                // 0
    int SwitchDecode(int32_t handle, const uint8_t* block176);                        // 0
    int StartDecode(int32_t handle, const uint8_t* block176);                         // 0
    int StopDecode(int32_t handle, const uint8_t* block176);                          // 0
    int GetAllUserInfo(int32_t handle, uint8_t* out, int32_t* length);                // 0
    int SetAllUserInfo(int32_t handle, const uint8_t* table1472, uint16_t userCount); // 0
    int RebootDecoder(int32_t handle);                                                // 0
    int ShutDownDecoder(int32_t handle);                                              // 0
    int DecoderExfactorySetUp(int32_t handle);                                        // 0
    int StartDecoderUpgrade(int32_t handle);                                          // 0
    int SendDecoderUpgradeData(int32_t handle, const uint8_t* chunk, int32_t length); // 0
    int CloseDecoderUpgrade(int32_t handle);                                          // 0
    /** A DVR's upgrade start as the session answers it: 1 accepted, 0 refused
     *  or not answered (UpgradeStart gives 1 whenever the handle is known). */
    int StartUpgrade(int32_t handle); // 0
    /** Reads decoder configuration items through the decoder parser; 1 or 0
     *  (the block's length stored and given back in *length). A decoder
     *  without parser counts as unknown (error 20). */
    int GetDecoderConfig(int32_t handle, uint32_t configId, uint8_t* out, int32_t outSize,
                         int32_t* length = nullptr);
    /** The session's result; -1 when the parser gives nothing or the handle is unknown. */
    int SetDecoderConfig(int32_t handle, const uint8_t* block, int32_t length);

    CQuib_MultiNetComm& Transport() { return m_transport; }
    size_t DeviceCount() const { return m_table.Count(); }

    /** The session behind a handle (the alarm channel uses it to tell a
     *  logged-out handle from a device whose link is down); null with error
     *  20 when the handle is unknown. The session lives while it is held.
     *  A network decoder's handle names no DVR session: null. */
    std::shared_ptr<CDVRNetDevice_V3> FindSession(int32_t handle) const {
        return std::dynamic_pointer_cast<CDVRNetDevice_V3>(Session(handle));
    }
    /** The network decoder's session behind a handle; null for a DVR. */
    std::shared_ptr<CDecoderNetDevice> FindDecoderSession(int32_t handle) const {
        return std::dynamic_pointer_cast<CDecoderNetDevice>(Session(handle));
    }

private:
    struct DeviceEntry {
        int32_t handle = 0;
        std::shared_ptr<CNetDevice> session;
        bool decoder = false; // decoders are never logged in again
        std::unique_ptr<CConfigParser> parser;
        std::string address;
        uint16_t port = 0;
        std::string user;
        std::string password;
        std::mutex lock; // serialises relogin, logout and parser use
    };

    /** Connects and reads the greeting; the socket, or -1 (error set). */
    int ConnectAndGreet(const std::string& address, uint16_t port, uint8_t greeting[kGreetingSize]);
    /** Why OpenForLogin gave no socket. */
    enum class LoginOpenFailure { kConnection, kCredentials, kProtocol };
    /** The steps every login starts with: refuses over-long texts, connects,
     *  reads the greeting and checks its protocol value. The socket, or -1
     *  with the error set and the reason in *failure (when given). */
    int OpenForLogin(const char* address, uint16_t port, const char* user, const char* password,
                     uint8_t greeting[kGreetingSize], LoginOpenFailure* failure);
    /** Reads one configuration id of a DVR or decoder: asks the parser for the
     *  item ids, fetches the items with `fetch` (ids, id length, items, in: the
     *  items' capacity, out: their length; false when the device failed) and
     *  parses them into the caller's block. 1 with *length set, or 0. Called
     *  with the entry's lock held. */
    using ConfigFetch =
        std::function<bool(uint8_t* ids, int32_t idLength, uint8_t* items, int32_t* itemLength)>;
    int ReadConfigBlock(DeviceEntry& entry, uint32_t configId, uint8_t* out, int32_t outSize,
                        int32_t* length, const ConfigFetch& fetch);
    /** The device items of a caller's configuration block; empty when the
     *  parser refuses it. Called with the entry's lock held. */
    static std::vector<uint8_t> BuildConfigItems(DeviceEntry& entry, const uint8_t* block,
                                                 int32_t length);
    void Register(int32_t handle, int socket);
    std::shared_ptr<DeviceEntry> Find(int32_t handle) const;
    std::shared_ptr<CNetDevice> Session(int32_t handle) const;
    static int OnTransportData(uint32_t key, void* user, const uint8_t* data, int32_t length);
    static void ReconnectThreadEntry(void* self);
    void ReconnectThread();
    bool Relogin(const std::shared_ptr<DeviceEntry>& entry);

    CStreamBufferManager& m_streams;
    platform::os::HandleTable<DeviceEntry> m_table;
    CQuib_MultiNetComm m_transport;
    ThreadHandle* m_reconnectThread = nullptr;
    RunningFlag m_reconnectRunning{0};
    std::atomic<int32_t> m_lastConfigLength{0};
    std::atomic<int32_t> m_connectTimeoutMs{0};
    std::atomic<int32_t> m_connectTries{1};
    std::atomic<int32_t> m_reconnectIntervalMs{0};
    std::atomic<bool> m_reconnectOn{false};
    std::mutex m_callbackLock;
    ReloginCallback m_reloginCallback = nullptr;
    void* m_reloginUser = nullptr;
    ParserFactory m_parserFactory;
};

/** The library's device manager, built on first use. */
CDeviceManager& GetDeviceManager();
