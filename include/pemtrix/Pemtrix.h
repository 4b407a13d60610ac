#pragma once
/**
 * Pemtrix, the IP-camera network client: the control plane of one login per
 * camera (login, heartbeat, parameters by id, device commands, alarm and
 * transparent-data callbacks) and its media plane (live streams over TCP,
 * UDP and multicast, local recordings, playback, downloads, snapshots,
 * firmware upgrade, two-way talk, LAN search and broadcast settings).
 *
 * Handles. kv_net_initServerInfo returns a server handle, a positive 31-bit
 * id (never 0, never an address); every other call takes it. A stale or
 * forged handle is treated as "no session" and gives that call's no-session
 * result. The handle is also the unified device SDK's login id of a camera.
 *
 * Threads. Every call may come from any thread and blocks its caller for at
 * most the wait given in its comment (on the library's replaceable clock).
 * Alarm and transparent-data callbacks run on the login's control receive
 * thread, frame, playback and talk callbacks on the library's media threads;
 * kv_net_userLogout, kv_net_userLogin and kv_net_deinitServerInfo refuse (-1)
 * when called from any of them.
 *
 * Records. Every record is passed as the camera sends it, little-endian, in
 * structures of exactly their wire size; the library does not interpret the
 * ones whose layout belongs to the camera pages (byte arrays here).
 *
 * Results. Unless a comment says otherwise: 0 done, -1 no session (null,
 * unknown or logged-out handle), send failure, no answer within the wait, or
 * an answer with a non-zero status.
 */
#include <stdint.h>

#define PEMTRIX_API extern "C" __attribute__((visibility("default")))

/* ---- Records (sizes are the wire sizes) --------------------------------- */

/** Time record of 0xA802/0xA803: year, month, day, hour, minute, second. */
typedef struct kv_time_info_t {
    uint32_t year, month, day, hour, minute, second;
} kv_time_info_t;

/** Alarm record of 0xA809 (116 bytes), delivered to the alarm callback. */
typedef struct kv_alarm_info_t {
    uint8_t reserved0[32];
    uint32_t channel; /* counts from 1 */
    uint32_t alarmType;
    uint8_t reserved1[16];
    char text[60]; /* zero-terminated; contains "stop" at the end of an alarm */
} kv_alarm_info_t;

typedef struct kv_version_info_t {
    uint8_t bytes[184];
} kv_version_info_t;
typedef struct kv_system_status_t {
    uint8_t bytes[1244];
} kv_system_status_t;
typedef struct kv_disk_info_t {
    uint8_t bytes[968];
} kv_disk_info_t;
typedef struct kv_log_query_t {
    uint8_t bytes[52];
} kv_log_query_t;
typedef struct kv_log_info_t {
    uint8_t bytes[76];
} kv_log_info_t;
/** User record (list, add, delete, change). */
typedef struct _msg_user_info_t {
    uint8_t bytes[56];
} _msg_user_info_t;
/** Wi-Fi network of the scan answer. */
typedef struct WifiNetworkRecord {
    uint8_t bytes[188];
} WifiNetworkRecord;
/** File query of 0xA801: fifteen u32 (channel, type mask, 0, start y/m/d, 0,0,0, end y/m/d, h/m/s).
 */
typedef struct kv_file_query_t {
    uint32_t words[15];
} kv_file_query_t;
typedef struct kv_file_info_t {
    uint8_t bytes[52];
} kv_file_info_t;
typedef struct kv_file_time_info_t {
    uint8_t bytes[116];
} kv_file_time_info_t;
/** File reference; its first field is the file name text. */
typedef struct kv_file_ref_t {
    uint8_t bytes[48];
} kv_file_ref_t;
/** PTZ block of 0xA007: eight u32. */
typedef struct kv_ptz_block_t {
    uint32_t words[8];
} kv_ptz_block_t;
typedef struct kv_matrix_block_t {
    uint8_t bytes[32];
} kv_matrix_block_t;
typedef struct kv_matrix_login_t {
    uint8_t bytes[24];
} kv_matrix_login_t;
typedef struct kv_platform_info_t {
    uint8_t bytes[8];
} kv_platform_info_t;
typedef struct kv_rfid_info_t {
    uint8_t bytes[168];
} kv_rfid_info_t;
/** Transparent (serial pass-through) data block of 0xA818/0xA819. */
typedef struct kv_transparent_block_t {
    uint8_t bytes[1028];
} kv_transparent_block_t;
typedef struct kv_disk_partition_t {
    uint8_t bytes[12];
} kv_disk_partition_t;
typedef struct kv_fdisk_status_t {
    uint32_t words[2];
} kv_fdisk_status_t;
typedef struct kv_disk_format_t {
    uint8_t bytes[16];
} kv_disk_format_t;
typedef struct kv_format_status_t {
    uint32_t words[3];
} kv_format_status_t;
typedef struct kv_hand_record_t {
    uint8_t bytes[8];
} kv_hand_record_t;
typedef struct kv_poll_config_t {
    uint8_t bytes[16];
} kv_poll_config_t;
typedef struct kv_ck_cmd_t {
    uint8_t bytes[12];
} kv_ck_cmd_t;

#ifdef __cplusplus
static_assert(sizeof(kv_time_info_t) == 24 && sizeof(kv_alarm_info_t) == 116);
static_assert(sizeof(kv_version_info_t) == 184 && sizeof(kv_system_status_t) == 1244);
static_assert(sizeof(kv_disk_info_t) == 968 && sizeof(kv_log_query_t) == 52);
static_assert(sizeof(kv_log_info_t) == 76 && sizeof(_msg_user_info_t) == 56);
static_assert(sizeof(WifiNetworkRecord) == 188 && sizeof(kv_file_query_t) == 60);
static_assert(sizeof(kv_file_info_t) == 52 && sizeof(kv_file_time_info_t) == 116);
static_assert(sizeof(kv_file_ref_t) == 48 && sizeof(kv_ptz_block_t) == 32);
static_assert(sizeof(kv_matrix_block_t) == 32 && sizeof(kv_matrix_login_t) == 24);
static_assert(sizeof(kv_platform_info_t) == 8 && sizeof(kv_rfid_info_t) == 168);
static_assert(sizeof(kv_transparent_block_t) == 1028 && sizeof(kv_disk_partition_t) == 12);
static_assert(sizeof(kv_fdisk_status_t) == 8 && sizeof(kv_disk_format_t) == 16);
static_assert(sizeof(kv_format_status_t) == 12 && sizeof(kv_hand_record_t) == 8);
static_assert(sizeof(kv_poll_config_t) == 16 && sizeof(kv_ck_cmd_t) == 12);
#endif

/* ---- Callbacks ---------------------------------------------------------- */

/** One alarm report (0xA809); the record is passed by value. */
typedef int32_t (*kv_alarm_info_callback)(kv_alarm_info_t info, void* user);
/** Transparent data from the camera (0xA819); first argument always 0. */
typedef int32_t (*kv_transparent_callback)(int32_t zero, kv_transparent_block_t block, void* user);
/** Server-message callback: stored, never called. */
typedef int32_t (*kv_server_msg_callback)(int32_t code, void* data, int32_t length, void* user);
/** ZTE registration callback: stored process-wide, never called. */
typedef int32_t (*kv_zte_register_callback)(void* data, uint32_t word);

/* ---- Limits and results ------------------------------------------------- */

#define KV_MAX_PAYLOAD 131072    /* largest request or reply payload */
#define KV_CHANNEL_COUNT 89      /* channels 0 to 88 */
#define KV_CONFIG_HEADER_SIZE 16 /* header of a configuration file */
/** kv_net_inputFileCmd: the file was exported from a device of another type. */
#define KV_ERR_CONFIG_DEVICE_TYPE (-4)
/** kv_net_inputFileCmd: the header's length disagrees with the file or exceeds KV_MAX_PAYLOAD. */
#define KV_ERR_CONFIG_LENGTH (-5)

/* ---- Library and server records ----------------------------------------- */

/** Sockets need no start on this system: 0. */
PEMTRIX_API int32_t kv_net_initWembit(void);
PEMTRIX_API int32_t kv_net_deinitWembit(void);
/** Keeps the UDP base port (initially 9880) and its table of 200 ports; 0. */
PEMTRIX_API int32_t kv_net_setUdpBasePort(int32_t port);

/**
 * A new server record for a camera: dotted IPv4 text (at most 15 characters),
 * TCP port, user name and password (at most 23 characters each). Returns its
 * handle (> 0), or 0 when a value is missing or does not fit its field.
 */
PEMTRIX_API int32_t kv_net_initServerInfo(const char* ip, int32_t port, const char* user,
                                          const char* password);
/** Logs out a session still attached, then frees the record; 0, also for an unknown
 *  handle; -1 when called from a callback of the record's own session or from a
 *  media callback. */
PEMTRIX_API int32_t kv_net_deinitServerInfo(int32_t handle);
/** Overwrites each value given (non-null text, non-zero port); 0, also for an unknown
 *  handle; -1 when a given text does not fit its field (nothing is changed then). */
PEMTRIX_API int32_t kv_net_modifyServerInfo(int32_t handle, const char* ip, int32_t port,
                                            const char* user, const char* password);
/**
 * Resolves a host name to the dotted text of its first IPv4 address, written
 * into out (outSize bytes, at least 16 for any address). 0 on success; the
 * resolver's error code (> 0) with out empty when the name does not resolve;
 * -1 for a null argument or a too small buffer.
 */
PEMTRIX_API int32_t kv_net_GetIPAddress(const char* host, char* out, int32_t outSize);

/* ---- Login and session -------------------------------------------------- */

/**
 * Opens the control connection (3 s), sends the login, waits 4000 ms for the
 * login answer and 4000 ms for the session id. 0 logged in; 1 or 2 the
 * camera's refusal status; 255 any other refusal; -1 every other failure
 * (also a device of neither family KV nor YX). A camera that sends the
 * session id but no login answer is logged in with device type 0 (unknown).
 * A record that is still logged in is logged out first.
 */
PEMTRIX_API int32_t kv_net_userLogin(int32_t handle);
/**
 * Ends the login: sends the logout, wakes and waits for every request still
 * running on the session (they return failure), stops the receive thread and
 * closes the connection. 0; -1 without a session.
 */
PEMTRIX_API int32_t kv_net_userLogout(int32_t handle);
/** Heartbeat 0xA80C (6000 ms): the online flag afterwards (1 or 0); 0 without a session. */
PEMTRIX_API int32_t kv_net_getHeartbeatStatus(int32_t handle);
/** The connection count of the last good heartbeat; -1 for an unknown handle. */
PEMTRIX_API int32_t kv_net_getServerConnectCount(int32_t handle);
/** The logged-in flag; -1 for an unknown handle. */
PEMTRIX_API int32_t kv_net_getLoginStatus(int32_t handle);
/** The user-rights word of the login answer; -2 without a session. */
PEMTRIX_API int32_t kv_net_getUserRight(int32_t handle);
/** The device-type word of the login answer (upper half the family letters); 0 when
 *  unknown; 0xFFFFFFFF without a session. */
PEMTRIX_API uint32_t kv_net_getDeviceType(int32_t handle);
/** The channel's stream state (1 while its stream runs); -1 for an unknown handle
 *  or a channel outside 0..88. */
PEMTRIX_API int32_t kv_net_getChannelStatus(int32_t handle, int32_t channel);
/** Sends one control message (payload at most KV_MAX_PAYLOAD bytes); nothing is awaited. */
PEMTRIX_API int32_t kv_net_sendMsgToServer(int32_t handle, uint16_t command, uint16_t subCode,
                                           const void* payload, int32_t length);

/* ---- Parameters by id (4000 ms) ----------------------------------------- */

/**
 * Reads parameter block id (0xB001.., see the library's id table) into buffer:
 * size bytes (0..KV_MAX_PAYLOAD), zero beyond the camera's block. 0 read; -1
 * otherwise, also for an id the library does not know or that can only be
 * written (0xB403); nothing is sent then.
 */
PEMTRIX_API int32_t kv_net_getParam(int32_t handle, int32_t id, void* buffer, int32_t size);
/** Writes size bytes (0..KV_MAX_PAYLOAD) as parameter block id. 0 accepted; -1 otherwise. */
PEMTRIX_API int32_t kv_net_setParam(int32_t handle, int32_t id, const void* buffer, int32_t size);

/* ---- Device commands (4000 ms unless noted) ----------------------------- */

PEMTRIX_API int32_t kv_net_getVersionInfo(int32_t handle, kv_version_info_t* out);
PEMTRIX_API int32_t kv_net_setVersion(int32_t handle, kv_version_info_t info);
PEMTRIX_API int32_t kv_net_getSystemStatus(int32_t handle, kv_system_status_t* out);
PEMTRIX_API int32_t kv_net_getSystemTime(int32_t handle, int32_t unused, kv_time_info_t* out);
PEMTRIX_API int32_t kv_net_setSystemTime(int32_t handle, kv_time_info_t time);
/** 0, the camera's non-zero status, or -1. */
PEMTRIX_API int32_t kv_net_getHarddiskInfo(int32_t handle, kv_disk_info_t* out);
/** No wait: the send result. */
PEMTRIX_API int32_t kv_net_harddiskPartition(int32_t handle, kv_disk_partition_t request);
/** The answer's payload word 1 (progress); -1 on failure. */
PEMTRIX_API int32_t kv_net_fdiskStatus(int32_t handle, kv_fdisk_status_t request);
/** 0, the camera's non-zero status, or -1. */
PEMTRIX_API int32_t kv_net_harddiskFormat(int32_t handle, kv_disk_format_t request);
/** The answer's payload word 2 (progress); -1 on failure. */
PEMTRIX_API int32_t kv_net_harddiskFormatStatus(int32_t handle, kv_format_status_t request);

/**
 * List commands. Each copies at most capacity records (and never more than the
 * answer holds) into out and returns the number copied; -1 without a session,
 * on a send failure or after the wait; 0 when the answer could not be taken.
 * kv_net_queryLog: -3 without a session, -1 send failure, -2 time-out.
 */
PEMTRIX_API int32_t kv_net_queryLog(int32_t handle, kv_log_query_t query, kv_log_info_t* out,
                                    int32_t capacity);
PEMTRIX_API int32_t kv_net_queryUserInfo(int32_t handle, _msg_user_info_t* out, int32_t capacity);
/** Waits 20000 ms. */
PEMTRIX_API int32_t kv_net_searchWirelessDevice(int32_t handle, WifiNetworkRecord* out,
                                                int32_t capacity);
/** Waits 20000 ms. */
PEMTRIX_API int32_t kv_net_queryFileList(int32_t handle, kv_file_query_t query, kv_file_info_t* out,
                                         int32_t capacity);
/** Waits 20000 ms. */
PEMTRIX_API int32_t kv_net_queryFileListByTime(int32_t handle, kv_file_query_t query,
                                               kv_file_time_info_t* out, int32_t capacity);

PEMTRIX_API int32_t kv_net_deleteLog(int32_t handle, kv_log_query_t query);
PEMTRIX_API int32_t kv_net_addUser(int32_t handle, _msg_user_info_t user);
PEMTRIX_API int32_t kv_net_deleteUser(int32_t handle, _msg_user_info_t user);
PEMTRIX_API int32_t kv_net_changeUser(int32_t handle, _msg_user_info_t user);
PEMTRIX_API int32_t kv_net_deleteFile(int32_t handle, kv_file_ref_t file);
PEMTRIX_API int32_t kv_net_remote_start_hand_record(int32_t handle, kv_hand_record_t request);
PEMTRIX_API int32_t kv_net_remote_stop_hand_record(int32_t handle, kv_hand_record_t request);
PEMTRIX_API int32_t kv_net_alarmControl(int32_t handle, uint32_t value);

/** PTZ and matrix: the answer's status byte (0 done); -1 without a session or on time-out. */
PEMTRIX_API int32_t kv_net_ptzControl(int32_t handle, int32_t operation, kv_ptz_block_t block);
PEMTRIX_API int32_t kv_net_matrixControl(int32_t handle, int32_t operation,
                                         const kv_matrix_block_t* block);
PEMTRIX_API int32_t kv_net_matrixControl_login(int32_t handle, int32_t operation,
                                               const kv_matrix_login_t* block);
PEMTRIX_API int32_t kv_net_matrixControl_loginout(int32_t handle, int32_t operation);

PEMTRIX_API int32_t kv_net_getUpgradeStatus(int32_t handle, uint32_t* out);
PEMTRIX_API int32_t kv_net_beginplayback(int32_t handle);
PEMTRIX_API int32_t kv_net_stopplayback(int32_t handle);
PEMTRIX_API int32_t kv_net_defaultSetting(int32_t handle);
PEMTRIX_API int32_t kv_net_defOutPutSetting(int32_t handle);
PEMTRIX_API int32_t kv_net_defaultVidioParame(int32_t handle, uint8_t which);
PEMTRIX_API int32_t kv_net_defaultCcdParame(int32_t handle);
PEMTRIX_API int32_t kv_net_defaultBulbParame(int32_t handle);
PEMTRIX_API int32_t kv_net_defaultItuParame(int32_t handle);
PEMTRIX_API int32_t kv_net_defaultCmosParame(int32_t handle);
PEMTRIX_API int32_t kv_net_default3gConfig(int32_t handle, uint32_t value);
PEMTRIX_API int32_t kv_net_restartDevice(int32_t handle);
PEMTRIX_API int32_t kv_net_restart_3G_module(int32_t handle);
PEMTRIX_API int32_t kv_net_getPlatformType(int32_t handle, kv_platform_info_t* out);
PEMTRIX_API int32_t kv_net_setPollConfig(int32_t handle, kv_poll_config_t config);
PEMTRIX_API int32_t kv_net_getRfId(int32_t handle, kv_rfid_info_t* out);
/** No wait: 0 sent, -1. */
PEMTRIX_API int32_t kv_net_setCkCmd(int32_t handle, const kv_ck_cmd_t* command);

/**
 * Configuration export: asks the camera (0xA856) and writes the file (16-byte
 * header: u32 device-type word, u16 0xA856, u16 0, u32 payload length, u32 0;
 * then the camera's payload), replacing it atomically. 0, or -1.
 */
PEMTRIX_API int32_t kv_net_outputFileCmd(int32_t handle, const char* path);
/**
 * Configuration import (0xA855). The header's length must match the file and
 * be at most KV_MAX_PAYLOAD (else KV_ERR_CONFIG_LENGTH), and its device-type
 * word must equal the session's (else KV_ERR_CONFIG_DEVICE_TYPE); nothing is
 * sent then. -1 when the file cannot be read; else the command's result.
 */
PEMTRIX_API int32_t kv_net_inputFileCmd(int32_t handle, const char* path);

/** Starts transparent pass-through (5000 ms); on success the camera's answer
 *  becomes the session's transparent block. */
PEMTRIX_API int32_t kv_net_startBidiTransparentCmd(int32_t handle, uint32_t a, uint32_t b,
                                                   uint32_t c);
/** Removes the transparent-data callback and tells the camera; the send result. */
PEMTRIX_API int32_t kv_net_stopBidiTransparentCmd(int32_t handle);
PEMTRIX_API int32_t kv_net_sendBidiTransparentCmd(int32_t handle, kv_transparent_block_t block);

/* ---- Callbacks (0, or -1 without a session) ----------------------------- */

PEMTRIX_API int32_t kv_net_registerServerAlarmInfoCallback(int32_t handle,
                                                           kv_alarm_info_callback callback,
                                                           void* user);
PEMTRIX_API int32_t kv_net_registerTransparentCmdCallback(int32_t handle,
                                                          kv_transparent_callback callback,
                                                          void* user);
PEMTRIX_API int32_t kv_net_registerServerMsgCallback(int32_t handle,
                                                     kv_server_msg_callback callback, void* user);
PEMTRIX_API int32_t kv_net_registerZTERegisterCallback(kv_zte_register_callback callback,
                                                       uint32_t word);

/* ======================================================================== */
/* ---- Media plane -------------------------------------------------------- */

/**
 * A frame is the camera's 32-byte frame header followed by its data (frame
 * size + 32 bytes); byte 13 of the header is the frame type (1 key video,
 * 2 other video, 3 audio). Frame and audio memory is lent for the call only.
 * Every data connection (stream, download, playback, snapshot, upgrade, talk)
 * connects within 3 s and reads every answer within 5 s.
 */

/** Live frame of a channel, on the channel's stream thread; first argument 0. */
typedef void (*kv_stream_callback)(int32_t zero, int32_t channel, const uint8_t* frame,
                                   int32_t length, void* user);
/** Camera audio of a talk, on the talk thread; first argument 0. */
typedef void (*kv_talk_callback)(int32_t zero, const uint8_t* audio, int32_t length, void* user);
/** Firmware upgrade progress in percent (0..100), on the upgrading caller's thread. */
typedef void (*kv_upgrade_callback)(int32_t percent, void* user);
/** Download status: stored, never called. */
typedef void (*kv_download_status_callback)(int32_t status, void* user);
/** Playback frame, on the playback thread; a null frame with length 0 marks the end. */
typedef void (*kv_play_frame_callback)(const uint8_t* frame, int32_t length, void* user);
/** Playback flow control, on the playback thread, whenever no data is waiting:
 *  1 asks for the next data, 0 holds it back. */
typedef int32_t (*kv_play_status_callback)(void* user);

/** Progress of a download, filled by the download while it runs (read it from any thread
 *  with atomic loads of its words). */
typedef struct kv_download_progress_t {
    uint32_t socket;   /* the data socket while the download runs */
    uint32_t total;    /* bytes the camera announced */
    uint32_t received; /* bytes received so far */
} kv_download_progress_t;

/** Words 0 to 2 of a playback answer: size and two words of the camera. */
typedef struct kv_play_info_t {
    uint32_t words[3];
} kv_play_info_t;

/** 3G module information (the first 140 bytes of the answer). */
typedef struct kv_3g_info_t {
    uint8_t bytes[140];
} kv_3g_info_t;

/** LAN search answer __search_device_info_t (276 bytes). */
typedef struct kv_search_device_info_t {
    uint32_t word0;
    uint32_t dataPort;
    uint32_t word8;
    char deviceName[24];
    char mac[24];
    char ip[16];
    char mask[16];
    char gateway[16];
    uint8_t reserved108[92];
    uint32_t deviceType; /* upper half the family letters */
    uint32_t deviceSubType;
    uint8_t reserved208[68];
} kv_search_device_info_t;

/** Network block of the set-network broadcast 0xA852 (passed through). */
typedef struct kv_broadcast_net_t {
    uint8_t bytes[348];
} kv_broadcast_net_t;
/** Block of the restore broadcasts 0xA844 and 0xA853 (passed through). */
typedef struct kv_broadcast_restore_t {
    uint8_t bytes[172];
} kv_broadcast_restore_t;

#ifdef __cplusplus
static_assert(sizeof(kv_download_progress_t) == 12 && sizeof(kv_play_info_t) == 12);
static_assert(sizeof(kv_3g_info_t) == 140 && sizeof(kv_search_device_info_t) == 276);
static_assert(sizeof(kv_broadcast_net_t) == 348 && sizeof(kv_broadcast_restore_t) == 172);
#endif

#define KV_TRANSPORT_TCP 1
#define KV_TRANSPORT_UDP 2
#define KV_TRANSPORT_MULTICAST 3
/** Download and recording modes. */
#define KV_FILE_RAW 0
#define KV_FILE_AVI 1
/** kv_net_upgradeSystem: the camera went offline or was silent for 5 s. */
#define KV_UPGRADE_LOST 6
/** kv_net_getRecordStatus results. */
#define KV_RECORD_IDLE 0
#define KV_RECORD_ON 1
#define KV_RECORD_WRITE_FAILED (-2)

/* ---- Live streams (channels 0..88) -------------------------------------- */

/**
 * Opens a channel's live stream: transport 1 TCP (a data connection, 0xA003
 * answered within 5000 ms), 2 UDP (a 44-byte request datagram answered within
 * 1.5 s, then 0xA003), 3 multicast (group from the camera's network block or
 * its address; joined on the interface that reaches the camera). Starts the
 * channel's stream thread. A stream still open on the channel is closed
 * first. 0 opened; -1 without a session, for a transport other than 1..3, a
 * channel outside 0..88, or any failure (a multicast group outside
 * 224.0.0.0/4 is logged and fails). Datagrams are taken from the camera's
 * address only. Send kv_net_startChannelStream afterwards.
 */
PEMTRIX_API int32_t kv_net_openChannelStream(int32_t handle, int32_t channel, int32_t transport,
                                             uint8_t stream, uint8_t extra);
/** Stops the stream thread and sends 0xA004 (a, b); 0; -1 without a session or for a
 *  bad channel. From the channel's own frame callback it only asks the thread to end. */
PEMTRIX_API int32_t kv_net_closeChannelStream(int32_t handle, int32_t channel, uint8_t a,
                                              uint8_t b);
/** 0xA005 (u32 channel, u32 word, stream byte); the send result, nothing awaited. */
PEMTRIX_API int32_t kv_net_startChannelStream(int32_t handle, int32_t channel, uint32_t word,
                                              uint8_t stream);
/** 0xA006, as kv_net_startChannelStream. */
PEMTRIX_API int32_t kv_net_stopChannelStream(int32_t handle, int32_t channel, uint32_t word,
                                             uint8_t stream);
/** 0xA830 with the channel; the send result. */
PEMTRIX_API int32_t kv_net_forceKeyFrame(int32_t handle, int32_t channel);
/** The channel's frame callback (null stops delivery); 0; -1 without a session. */
PEMTRIX_API int32_t kv_net_registerChannelStreamCallback(int32_t handle, int32_t channel,
                                                         kv_stream_callback callback, void* user);
/** The channel's last measured bit rate in bits per second; -1 without a session. */
PEMTRIX_API int32_t kv_net_getBitRate(int32_t handle, int32_t channel);

/* ---- Local recording of a live stream ------------------------------------ */

/**
 * Records the channel's frames from the next key frame on, mode 0 raw (the
 * frames as rebuilt) or 1 AVI. A file already open on the channel is kept
 * (the path is only stored). 0; -1 without a session, for a bad channel or
 * mode, or when the file cannot be created. A failed write stops the
 * recording and closes the file (see kv_net_getRecordStatus).
 */
PEMTRIX_API int32_t kv_net_startRecord(int32_t handle, int32_t channel, const char* path,
                                       int32_t mode);
/** Stops the recording and closes its file once no frame is being written; 0; -1 without a
 *  session or for a bad channel. */
PEMTRIX_API int32_t kv_net_stopRecord(int32_t handle, int32_t channel);
/** KV_RECORD_IDLE, KV_RECORD_ON, KV_RECORD_WRITE_FAILED (a write failed and the recording
 *  stopped); -1 without a session or for a bad channel. */
PEMTRIX_API int32_t kv_net_getRecordStatus(int32_t handle, int32_t channel);

/* ---- Data connections ---------------------------------------------------- */

/** Snapshot 0xD008 (channel, second argument) written to path; 0 when the whole picture
 *  (1..1,048,576 bytes) was written; -1 otherwise. */
PEMTRIX_API int32_t kv_net_downloadPicture(int32_t handle, int32_t channel, uint32_t argument,
                                           const char* path);
/**
 * Downloads a recording by its file reference (0xD001) in the caller's
 * thread, mode 0 raw or 1 AVI; progress (may be null) is filled while it
 * runs. 0 when all announced bytes arrived; -1 on failure, silence of 5 s,
 * when stopped, or while another download of the session runs.
 */
PEMTRIX_API int32_t kv_net_downloadFile(int32_t handle, kv_file_ref_t file, const char* path,
                                        kv_download_progress_t* progress, int32_t mode);
/** The same with a 116-byte time-range request. */
PEMTRIX_API int32_t kv_net_downloadFileByTime(int32_t handle, kv_file_time_info_t range,
                                              const char* path, kv_download_progress_t* progress,
                                              int32_t mode);
/** Ends a running download of the session (stop flag and socket shutdown; the download
 *  closes its file); 0; -1 without a session. */
PEMTRIX_API int32_t kv_net_stopDownloadFile(int32_t handle);
PEMTRIX_API int32_t kv_net_stopDownloadFileByTime(int32_t handle);
/** Stores the callback; nothing calls it. 0; -1 without a session. */
PEMTRIX_API int32_t kv_net_registDownloadFileStatusCallback(int32_t handle,
                                                            kv_download_status_callback callback,
                                                            void* user);

/**
 * Starts a playback of a recording (0xD002 by name): the answer's words go to
 * info (may be null); returns a playback handle (> 0), or -1. The playback
 * thread asks for data at the start and whenever the status callback returns
 * 1; frames go to the frame callback; its end (error or end of data) is one
 * call with a null frame.
 */
PEMTRIX_API int32_t kv_net_startRemotePlay(int32_t handle, kv_file_ref_t file,
                                           kv_play_info_t* info);
PEMTRIX_API int32_t kv_net_startRemotePlayByTime(int32_t handle, kv_file_time_info_t range,
                                                 kv_play_info_t* info);
/** Stops the playback thread and frees the playback; 0; -1 for an unknown handle or from
 *  the playback's own callbacks. */
PEMTRIX_API int32_t kv_net_stopRemotePlay(int32_t play);
PEMTRIX_API int32_t kv_net_stopRemotePlayByTime(int32_t play);
/** Play control (payload b, a); 0 when sent, else -1. */
PEMTRIX_API int32_t kv_net_RemotePlayMode(int32_t play, uint32_t a, uint32_t b);
/** Play control (payload 1, value); 0 or -1. */
PEMTRIX_API int32_t kv_net_RemotePlayPosition(int32_t play, uint32_t value);
PEMTRIX_API int32_t kv_net_RemotePlayPositionByTime(int32_t play, uint32_t value);
PEMTRIX_API int32_t kv_net_registerServerPlayrecordDecodeCallback(int32_t play,
                                                                  kv_play_frame_callback callback,
                                                                  void* user);
PEMTRIX_API int32_t kv_net_registerServerPlayrecordStatusCallback(int32_t play,
                                                                  kv_play_status_callback callback,
                                                                  void* user);
/** A playback record that only keeps the reference and a play flag (no connection); its
 *  handle (> 0), 0 for an unknown server handle. */
PEMTRIX_API int32_t kv_net_openRemotePlay(int32_t handle, kv_file_ref_t file);
/** Frees such a record; 0; -1 for an unknown handle. */
PEMTRIX_API int32_t kv_net_closeRemotePlay(int32_t play);
PEMTRIX_API int32_t kv_net_startPlayStream(int32_t play);
PEMTRIX_API int32_t kv_net_stopPlayStream(int32_t play);

/**
 * Sends a firmware file (0xD004, chunks of 1400 bytes behind 24-byte chunk
 * headers) and follows the camera's progress (0xD005) to 100 percent. 0 at
 * 100; KV_UPGRADE_LOST when the camera went offline (heartbeat) or was silent
 * for 5 s; -1 on other failures.
 */
PEMTRIX_API int32_t kv_net_upgradeSystem(int32_t handle, const char* path);
PEMTRIX_API int32_t kv_net_registerUpdateStatusCallback(int32_t handle,
                                                        kv_upgrade_callback callback, void* user);
/** 3G module information (0xD011); 0 or -1. */
PEMTRIX_API int32_t kv_net_get3GModuleInfo(int32_t handle, kv_3g_info_t* out);

/* ---- Two-way talk --------------------------------------------------------- */

/** Opens the talk connection (0xD0EF), ending a talk still running first. 0; -1 without a
 *  session or no connection; -2 request not sent; -3 no answer; -5 busy; -4 refused. The
 *  talk callback is cleared: register it afterwards. */
PEMTRIX_API int32_t kv_net_startDualTalk(int32_t handle);
/** 0; -1 without a session. */
PEMTRIX_API int32_t kv_net_stopDualTalk(int32_t handle);
/** Writes the caller's audio unchanged; the bytes sent; -1 without a session. */
PEMTRIX_API int32_t kv_net_sendAudioData(int32_t handle, const uint8_t* data, int32_t length);
PEMTRIX_API int32_t kv_net_registerTalkStreamCallback(int32_t handle, kv_talk_callback callback,
                                                      void* user);

/* ---- LAN search and broadcast settings (no login) ------------------------ */

/**
 * Broadcasts the search (0xA851, three times) from local port 18153 to
 * 255.255.255.255:18152 and gathers the 276-byte answers until 3 s pass
 * without one or max are stored. The count stored; -1 when port 18153 cannot
 * be bound (another search runs) or for a null array or max < 1.
 */
PEMTRIX_API int32_t kv_net_searchDevice(kv_search_device_info_t* out, int32_t max);
/** Set network settings (0xA852); 0 when a camera confirmed within 200 ms, else -1. */
PEMTRIX_API int32_t kv_net_broadcastSetIp(kv_broadcast_net_t block);
/** Restore default settings (0xA844); as kv_net_broadcastSetIp. */
PEMTRIX_API int32_t kv_net_broadcastDefaultSetting(kv_broadcast_restore_t block);
/** Restore factory settings (0xA853); as kv_net_broadcastSetIp. */
PEMTRIX_API int32_t kv_net_broadcastFactorySetting(kv_broadcast_restore_t block);
