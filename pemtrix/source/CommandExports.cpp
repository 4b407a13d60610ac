// The single control commands of a camera: users, time, version, status,
// storage, logs, Wi-Fi scan, file lists, PTZ, restarts, defaults,
// configuration export and import, transparent pass-through, callbacks.
#include "CommandCodes.h"
#include "ConfigFileCheck.h"
#include "PemtrixLog.h"
#include "Requests.h"
#include "ServerInfo.h"
#include "SlotTable.h"

#include "pemtrix/Pemtrix.h"

#include "os/AtomicFile.h"
#include "os/ByteIo.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace pemtrix;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

/** A command that carries a payload and expects a status. */
int SendBlock(int32_t handle, uint16_t command, const void* payload, uint32_t length,
              uint16_t subCode = 0, int64_t waitMs = kReplyWaitMs) {
    // A handle that yields no session ends here with -1, before anything is sent. The op is held
    // until the request is over.
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // The reply slot is worked out from the command alone, not the sub-code, so PTZ calls with
    // different operations wait on the same slot of a session.
    return RequestSendBlock(*op, command, subCode, CommandSlot(command), payload, length, waitMs);
}

/** A command without payload whose answer is copied to out. */
int GetBlock(int32_t handle, uint16_t command, void* out, size_t size) {
    // The one null check for the getters that pass their out pointer straight through; their
    // sizeof *out is settled at compile time and does not read the pointer.
    if (!out)
        return -1;
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    return RequestGetBlock(*op, command, 0, CommandSlot(command), out, size);
}

/** A command that nobody waits for: the send result. */
int SendOnly(int32_t handle, uint16_t command, const void* payload, uint32_t length) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // Success here means only that the request was sent; whether the camera carried it out is not
    // known.
    return op->Send(command, 0, payload, length);
}

/** A request with payload whose answer's payload word n is the result (progress). */
int ProgressWord(int32_t handle, uint16_t command, const void* payload, uint32_t length,
                 size_t word) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    ControlMessage reply;
    if (Exchange(*op, command, 0, CommandSlot(command), payload, length, kReplyWaitMs, false, false,
                 &reply) != ExchangeResult::kReply ||
        reply.head.status != 0)
        return -1;
    // Twelve bytes hold three words, so word may be 0, 1 or 2. Word 2, for example, is read from
    // bytes 8 to 11.
    uint8_t words[12] = {};
    CopyPayload(reply, words, sizeof words);
    return static_cast<int>(GetU32(words + 4 * word));
}

// Why a list command brought no answer, kept apart so that each kind of list can choose its own
// return values. PlainListFailure and LogListFailure do the mapping, and both turn kNoReply into
// 0.
enum class ListFailure { kNoSession, kSendFailed, kTimedOut, kNoReply };

/**
 * A list command: answer = u32 count, then count records. Copies at most
 * capacity records, and no more than the answer holds, and returns how many;
 * failures as negative codes chosen by the caller. The answer's status is
 * not looked at.
 */
template <class Fail>
int ListQuery(int32_t handle, uint16_t command, const void* query, uint32_t queryLength,
              size_t recordSize, void* out, int32_t capacity, int64_t waitMs, Fail fail) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return fail(ListFailure::kNoSession);
    ControlMessage reply;
    switch (Exchange(*op, command, 0, CommandSlot(command), query, queryLength, waitMs, false, true,
                     &reply)) {
    case ExchangeResult::kReply:
        break;
    case ExchangeResult::kSendFailed:
        return fail(ListFailure::kSendFailed);
    case ExchangeResult::kNoReply:
        return fail(ListFailure::kNoReply);
    // A session that closes during the wait is reported to the caller like a timeout.
    case ExchangeResult::kTimedOut:
    case ExchangeResult::kClosed:
        return fail(ListFailure::kTimedOut);
    }
    // Too short to hold even the count, so it is treated as an empty list and not as a failure.
    if (reply.payload.size() < 4)
        return 0;
    const uint32_t announced = GetU32(reply.payload.data());
    // The announced count is not relied on alone, as the copy below would then read past the
    // payload. With records of 100 bytes, a payload of 304 holds (304 - 4) / 100 = 3, so an
    // announced 5 becomes 3. Bytes left over after the last whole record are ignored.
    const size_t held = (reply.payload.size() - 4) / recordSize;
    size_t count = std::min<size_t>(announced, held);
    // A null buffer or a capacity of 0 or less gives no room, and the call returns 0. The sign is
    // tested before the cast because a negative capacity would turn into a huge size_t.
    const size_t room = (out && capacity > 0) ? static_cast<size_t>(capacity) : 0;
    if (count > room) {
        // The return value is only the number of records copied, so a list that was cut looks to
        // the caller like one that just fits; the log line records the difference.
        write_debug_log("[%s] list 0x%04X holds %zu records, caller has room for %zu",
                        op->ip.c_str(), command, count, room);
        count = room;
    }
    // With a count of 0 the out pointer may be null, which memcpy does not allow even for zero
    // bytes.
    if (count > 0)
        std::memcpy(out, reply.payload.data() + 4, count * recordSize);
    return static_cast<int>(count);
}

// No reply gives 0, the same value as an empty list; the other failures give -1.
int PlainListFailure(ListFailure f) {
    return f == ListFailure::kNoReply ? 0 : -1;
}

// Unlike the other lists, a log query tells its failures apart: -3 without a session, -1 when the
// send failed and -2 on a timeout or a closed session.
int LogListFailure(ListFailure f) {
    switch (f) {
    case ListFailure::kNoSession:
        return -3;
    case ListFailure::kSendFailed:
        return -1;
    case ListFailure::kTimedOut:
        return -2;
    case ListFailure::kNoReply:
        break;
    }
    return 0;
}

// Writes word i at byte 4 * i, so out must have room for 4 * count bytes: 15 words need 60.
void EncodeWords(const uint32_t* words, size_t count, uint8_t* out) {
    for (size_t i = 0; i < count; ++i)
        PutU32(out + 4 * i, words[i]);
}

// Export writes the header with this length and import skips the same length, so changing it moves
// the place where the data of already exported files is looked for.
constexpr size_t kConfigHeaderSize = KV_CONFIG_HEADER_SIZE;

} // namespace

PEMTRIX_API int32_t kv_net_getVersionInfo(int32_t handle, kv_version_info_t* out) {
    return GetBlock(handle, IPC_CMD_GET_VERSION, out, sizeof *out);
}

// The structure's bytes go out exactly as the caller filled them; nothing is converted or checked
// on the way.
PEMTRIX_API int32_t kv_net_setVersion(int32_t handle, kv_version_info_t info) {
    return SendBlock(handle, IPC_CMD_SET_VERSION, info.bytes, sizeof info.bytes);
}

PEMTRIX_API int32_t kv_net_getSystemStatus(int32_t handle, kv_system_status_t* out) {
    return GetBlock(handle, IPC_CMD_GET_STATUS, out, sizeof *out);
}

// The unnamed second argument has no effect.
PEMTRIX_API int32_t kv_net_getSystemTime(int32_t handle, int32_t, kv_time_info_t* out) {
    if (!out)
        return -1;
    uint8_t raw[24];
    // The answer goes into a local buffer first, so the caller's structure keeps its old contents
    // when the request fails.
    const int r = GetBlock(handle, IPC_CMD_GET_TIME, raw, sizeof raw);
    if (r != 0)
        return r;
    platform::os::ByteReader rd(raw, sizeof raw);
    // Each u32() moves the reader on by four bytes, so the order of these lines is the layout of
    // the answer. kv_net_setSystemTime sends the fields in the same order.
    out->year = rd.u32();
    out->month = rd.u32();
    out->day = rd.u32();
    out->hour = rd.u32();
    out->minute = rd.u32();
    out->second = rd.u32();
    return 0;
}

PEMTRIX_API int32_t kv_net_setSystemTime(int32_t handle, kv_time_info_t time) {
    // The fields are sent without a range check, so a valid date and time are the caller's
    // responsibility.
    const uint32_t words[6] = {time.year, time.month,  time.day,
                               time.hour, time.minute, time.second};
    uint8_t raw[24];
    EncodeWords(words, 6, raw);
    return SendBlock(handle, IPC_CMD_SET_TIME, raw, sizeof raw);
}

PEMTRIX_API int32_t kv_net_getHarddiskInfo(int32_t handle, kv_disk_info_t* out) {
    return GetBlock(handle, IPC_CMD_GET_DISK_INFO, out, sizeof *out);
}

PEMTRIX_API int32_t kv_net_harddiskPartition(int32_t handle, kv_disk_partition_t request) {
    // Returns once the request is sent, without waiting for a status as kv_net_harddiskFormat
    // does. The progress is asked for separately with kv_net_fdiskStatus.
    return SendOnly(handle, IPC_CMD_DISK_PARTITION, request.bytes, sizeof request.bytes);
}

PEMTRIX_API int32_t kv_net_fdiskStatus(int32_t handle, kv_fdisk_status_t request) {
    uint8_t raw[8];
    EncodeWords(request.words, 2, raw);
    // The result is the second word of the answer, bytes 4 to 7; -1 means that the query itself
    // failed.
    return ProgressWord(handle, IPC_CMD_DISK_PARTITION_STATUS, raw, sizeof raw, 1);
}

PEMTRIX_API int32_t kv_net_harddiskFormat(int32_t handle, kv_disk_format_t request) {
    return SendBlock(handle, IPC_CMD_DISK_FORMAT, request.bytes, sizeof request.bytes);
}

PEMTRIX_API int32_t kv_net_harddiskFormatStatus(int32_t handle, kv_format_status_t request) {
    uint8_t raw[12];
    EncodeWords(request.words, 3, raw);
    // Here the result is the third word, bytes 8 to 11, because this request and its answer carry
    // one word more ahead of it than the partition query reads.
    return ProgressWord(handle, IPC_CMD_DISK_FORMAT_STATUS, raw, sizeof raw, 2);
}

PEMTRIX_API int32_t kv_net_queryLog(int32_t handle, kv_log_query_t query, kv_log_info_t* out,
                                    int32_t capacity) {
    // Uses LogListFailure, so callers of this list must expect -1, -2 and -3 and not just -1.
    return ListQuery(handle, IPC_CMD_QUERY_LOG, query.bytes, sizeof query.bytes,
                     sizeof(kv_log_info_t), out, capacity, kReplyWaitMs, LogListFailure);
}

PEMTRIX_API int32_t kv_net_queryUserInfo(int32_t handle, _msg_user_info_t* out, int32_t capacity) {
    return ListQuery(handle, IPC_CMD_QUERY_USERS, nullptr, 0, sizeof(_msg_user_info_t), out,
                     capacity, kReplyWaitMs, PlainListFailure);
}

PEMTRIX_API int32_t kv_net_searchWirelessDevice(int32_t handle, WifiNetworkRecord* out,
                                                int32_t capacity) {
    // Waits up to kLongReplyWaitMs, as the file lists do, and blocks the calling thread for that
    // time.
    return ListQuery(handle, IPC_CMD_WIFI_SCAN, nullptr, 0, sizeof(WifiNetworkRecord), out,
                     capacity, kLongReplyWaitMs, PlainListFailure);
}

PEMTRIX_API int32_t kv_net_queryFileList(int32_t handle, kv_file_query_t query, kv_file_info_t* out,
                                         int32_t capacity) {
    uint8_t raw[60];
    EncodeWords(query.words, 15, raw);
    return ListQuery(handle, IPC_CMD_QUERY_FILE_LIST, raw, sizeof raw, sizeof(kv_file_info_t), out,
                     capacity, kLongReplyWaitMs, PlainListFailure);
}

PEMTRIX_API int32_t kv_net_queryFileListByTime(int32_t handle, kv_file_query_t query,
                                               kv_file_time_info_t* out, int32_t capacity) {
    uint8_t raw[60];
    EncodeWords(query.words, 15, raw);
    // Command and query are the same as in kv_net_queryFileList; only the record type differs. The
    // number of records held and the bytes copied follow from its size, so an answer laid out for
    // the other type would be misread.
    return ListQuery(handle, IPC_CMD_QUERY_FILE_LIST, raw, sizeof raw, sizeof(kv_file_time_info_t),
                     out, capacity, kLongReplyWaitMs, PlainListFailure);
}

PEMTRIX_API int32_t kv_net_deleteLog(int32_t handle, kv_log_query_t query) {
    return SendBlock(handle, IPC_CMD_DELETE_LOG, query.bytes, sizeof query.bytes);
}

PEMTRIX_API int32_t kv_net_addUser(int32_t handle, _msg_user_info_t user) {
    return SendBlock(handle, IPC_CMD_ADD_USER, user.bytes, sizeof user.bytes);
}

PEMTRIX_API int32_t kv_net_deleteUser(int32_t handle, _msg_user_info_t user) {
    return SendBlock(handle, IPC_CMD_DELETE_USER, user.bytes, sizeof user.bytes);
}

PEMTRIX_API int32_t kv_net_changeUser(int32_t handle, _msg_user_info_t user) {
    return SendBlock(handle, IPC_CMD_CHANGE_USER, user.bytes, sizeof user.bytes);
}

PEMTRIX_API int32_t kv_net_deleteFile(int32_t handle, kv_file_ref_t file) {
    // The file is named by an opaque block of bytes, which is passed on unchanged.
    return SendBlock(handle, IPC_CMD_DELETE_FILE, file.bytes, sizeof file.bytes);
}

PEMTRIX_API int32_t kv_net_remote_start_hand_record(int32_t handle, kv_hand_record_t request) {
    return SendBlock(handle, IPC_CMD_RECORD_START, request.bytes, sizeof request.bytes);
}

PEMTRIX_API int32_t kv_net_remote_stop_hand_record(int32_t handle, kv_hand_record_t request) {
    return SendBlock(handle, IPC_CMD_RECORD_STOP, request.bytes, sizeof request.bytes);
}

PEMTRIX_API int32_t kv_net_alarmControl(int32_t handle, uint32_t value) {
    uint8_t raw[4];
    PutU32(raw, value);
    return SendBlock(handle, IPC_CMD_ALARM_OUTPUT, raw, sizeof raw);
}

PEMTRIX_API int32_t kv_net_ptzControl(int32_t handle, int32_t operation, kv_ptz_block_t block) {
    uint8_t raw[32];
    EncodeWords(block.words, 8, raw);
    // The operation travels as the 16-bit sub-code of the command, so only its low 16 bits count:
    // 65537 would arrive as 1.
    return SendBlock(handle, IPC_CMD_PTZ, raw, sizeof raw, static_cast<uint16_t>(operation));
}

PEMTRIX_API int32_t kv_net_matrixControl(int32_t handle, int32_t operation,
                                         const kv_matrix_block_t* block) {
    // A null block is allowed: the operation is then sent with no payload and a length of 0.
    return SendBlock(handle, IPC_CMD_PTZ, block ? block->bytes : nullptr,
                     block ? sizeof block->bytes : 0, static_cast<uint16_t>(operation));
}

PEMTRIX_API int32_t kv_net_matrixControl_login(int32_t handle, int32_t operation,
                                               const kv_matrix_login_t* block) {
    // Same command and same handling of a null block as kv_net_matrixControl; just the type, and
    // with it the length of the payload, differs.
    return SendBlock(handle, IPC_CMD_PTZ, block ? block->bytes : nullptr,
                     block ? sizeof block->bytes : 0, static_cast<uint16_t>(operation));
}

PEMTRIX_API int32_t kv_net_matrixControl_loginout(int32_t handle, int32_t operation) {
    // On the wire this is the same request as kv_net_matrixControl with a null block.
    return SendBlock(handle, IPC_CMD_PTZ, nullptr, 0, static_cast<uint16_t>(operation));
}

PEMTRIX_API int32_t kv_net_getUpgradeStatus(int32_t handle, uint32_t* out) {
    if (!out)
        return -1;
    uint8_t raw[4];
    const int r = GetBlock(handle, IPC_CMD_GET_UPGRADE_STATUS, raw, sizeof raw);
    // The word is decoded only after a successful answer; on a failure *out is left as it was.
    if (r == 0)
        *out = GetU32(raw);
    return r;
}

PEMTRIX_API int32_t kv_net_beginplayback(int32_t handle) {
    // Works on the control connection only. The recording's data runs over a CRemotePlay with its
    // own socket, which this call and kv_net_stopplayback neither open nor close.
    return SendBlock(handle, IPC_CMD_PLAYBACK_BEGIN, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_stopplayback(int32_t handle) {
    return SendBlock(handle, IPC_CMD_PLAYBACK_END, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_defaultSetting(int32_t handle) {
    // Like the other resets below, this is sent at once without asking back, so any confirmation
    // by the user has to happen before the call.
    return SendBlock(handle, IPC_CMD_DEFAULT_SETTINGS, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_defOutPutSetting(int32_t handle) {
    return SendBlock(handle, IPC_CMD_FACTORY_SETTINGS, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_defaultVidioParame(int32_t handle, uint8_t which) {
    // The payload is the single byte of the argument itself, which stays valid because the request
    // is finished before this function returns.
    return SendBlock(handle, IPC_CMD_DEFAULT_VIDEO_PARAM, &which, 1);
}
PEMTRIX_API int32_t kv_net_defaultCcdParame(int32_t handle) {
    return SendBlock(handle, IPC_CMD_DEFAULT_CCD, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_defaultBulbParame(int32_t handle) {
    return SendBlock(handle, IPC_CMD_DEFAULT_LAMP, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_defaultItuParame(int32_t handle) {
    return SendBlock(handle, IPC_CMD_DEFAULT_ITU, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_defaultCmosParame(int32_t handle) {
    return SendBlock(handle, IPC_CMD_DEFAULT_CMOS, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_default3gConfig(int32_t handle, uint32_t value) {
    uint8_t raw[4];
    PutU32(raw, value);
    return SendBlock(handle, IPC_CMD_DEFAULT_3G, raw, sizeof raw);
}
PEMTRIX_API int32_t kv_net_restartDevice(int32_t handle) {
    return SendBlock(handle, IPC_CMD_REBOOT, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_restart_3G_module(int32_t handle) {
    return SendBlock(handle, IPC_CMD_RESTART_3G, nullptr, 0);
}
PEMTRIX_API int32_t kv_net_getPlatformType(int32_t handle, kv_platform_info_t* out) {
    return GetBlock(handle, IPC_CMD_GET_PLATFORM, out, sizeof *out);
}
PEMTRIX_API int32_t kv_net_setPollConfig(int32_t handle, kv_poll_config_t config) {
    return SendBlock(handle, IPC_CMD_SET_POLL, config.bytes, sizeof config.bytes);
}
PEMTRIX_API int32_t kv_net_getRfId(int32_t handle, kv_rfid_info_t* out) {
    return GetBlock(handle, IPC_CMD_GET_RFID, out, sizeof *out);
}
PEMTRIX_API int32_t kv_net_setCkCmd(int32_t handle, const kv_ck_cmd_t* command) {
    // Checked here because command->bytes is used in this function already, while the getters can
    // leave a null pointer to GetBlock.
    if (!command)
        return -1;
    return SendOnly(handle, IPC_CMD_CK, command->bytes, sizeof command->bytes);
}

PEMTRIX_API int32_t kv_net_outputFileCmd(int32_t handle, const char* path) {
    if (!path)
        return -1;
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    ControlMessage reply;
    // Without a reply of status 0 the function returns before it touches the path, so an earlier
    // export there stays as it is.
    if (Exchange(*op, IPC_CMD_EXPORT_CONFIG, 0, CommandSlot(IPC_CMD_EXPORT_CONFIG), nullptr, 0,
                 kReplyWaitMs, true, true, &reply) != ExchangeResult::kReply ||
        reply.head.status != 0)
        return -1;
    std::vector<uint8_t> file(kConfigHeaderSize + reply.payload.size());
    // The header fields are the device type in bytes 0 to 3, the reply's command in 4 and 5, zeros
    // in 6 and 7, the payload length in 8 to 11 and zeros in 12 to 15. A payload of 1000 bytes
    // stores 1000 as its length, not the size of the whole file. Import compares the device type
    // with that of the camera it is sent to.
    PutU32(file.data(), op->deviceType);
    platform::os::PutU16(file.data() + 4, reply.head.command);
    platform::os::PutU16(file.data() + 6, 0);
    PutU32(file.data() + 8, static_cast<uint32_t>(reply.payload.size()));
    PutU32(file.data() + 12, 0);
    // An empty vector may give a null data pointer, which memcpy must not get; the file then
    // consists of the header alone.
    if (!reply.payload.empty())
        std::memcpy(file.data() + kConfigHeaderSize, reply.payload.data(), reply.payload.size());
    // The configuration holds the camera's accounts: readable by the owner only.
    return platform::os::WriteFileAtomic(path, file, 0600) ? 0 : -1;
}

PEMTRIX_API int32_t kv_net_inputFileCmd(int32_t handle, const char* path) {
    if (!path)
        return -1;
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    std::vector<uint8_t> file;
    if (!platform::os::ReadWholeFile(path, &file, kConfigHeaderSize + kMaxPayload + 1)) {
        // Either unreadable or larger than any configuration can be.
        std::error_code ec;
        // The size is looked up only to choose the return code. The error_code form does not
        // throw, so a missing file gives -1, while one larger than header plus kMaxPayload gives
        // KV_ERR_CONFIG_LENGTH.
        const auto size = std::filesystem::file_size(path, ec);
        return (!ec && size > kConfigHeaderSize + kMaxPayload) ? KV_ERR_CONFIG_LENGTH : -1;
    }
    // The whole file is checked before anything is sent, so a configuration for another device
    // type is refused here and never reaches the camera.
    const ConfigFileCheck check = CheckConfigFile(file, op->deviceType);
    if (check.result == KV_ERR_CONFIG_LENGTH)
        write_debug_log("[%s] configuration file length %u does not match its %zu data bytes",
                        op->ip.c_str(), check.length, file.size() - kConfigHeaderSize);
    else if (check.result == KV_ERR_CONFIG_DEVICE_TYPE)
        write_debug_log("[%s] configuration of device type 0x%08X refused by device type 0x%08X",
                        op->ip.c_str(), check.deviceType, op->deviceType);
    if (check.result != 0)
        return check.result;
    // The header exists only in the file: the camera gets the bytes after it, with the length that
    // passed the check.
    return RequestSendBlock(*op, IPC_CMD_IMPORT_CONFIG, 0, CommandSlot(IPC_CMD_IMPORT_CONFIG),
                            file.data() + kConfigHeaderSize, check.length);
}

PEMTRIX_API int32_t kv_net_startBidiTransparentCmd(int32_t handle, uint32_t a, uint32_t b,
                                                   uint32_t c) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    uint32_t block[4];
    // Word 0 comes from the block kept in the session, and the arguments replace words 1 to 3. As
    // the camera's answer is stored below, the next start sends back word 0 of the last successful
    // one.
    op->GetTransparentBlock(block);
    block[1] = a;
    block[2] = b;
    block[3] = c;
    uint8_t raw[16];
    EncodeWords(block, 4, raw);
    ControlMessage reply;
    // On any failure the function leaves before SetTransparentBlock, so the session keeps its
    // previous block.
    if (Exchange(*op, IPC_CMD_TRANSPARENT_START, 0, CommandSlot(IPC_CMD_TRANSPARENT_START), raw,
                 sizeof raw, kStreamReplyWaitMs, false, false, &reply) != ExchangeResult::kReply ||
        reply.head.status != 0)
        return -1;
    uint8_t answer[16];
    CopyPayload(reply, answer, sizeof answer);
    for (int i = 0; i < 4; ++i)
        block[i] = GetU32(answer + 4 * i);
    // All four words are replaced by the camera's answer, including the three that came from the
    // caller.
    op->SetTransparentBlock(block);
    return 0;
}

PEMTRIX_API int32_t kv_net_stopBidiTransparentCmd(int32_t handle) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // The callback is removed before the stop is sent, so it is gone even if the send fails. A
    // later start needs kv_net_registerTransparentCmdCallback again. The result tells only whether
    // the stop was sent.
    op->SetTransparentCallback(nullptr, nullptr);
    return op->Send(IPC_CMD_TRANSPARENT_STOP, 0, nullptr, 0);
}

PEMTRIX_API int32_t kv_net_sendBidiTransparentCmd(int32_t handle, kv_transparent_block_t block) {
    return SendBlock(handle, IPC_CMD_TRANSPARENT_SEND, block.bytes, sizeof block.bytes);
}

PEMTRIX_API int32_t kv_net_registerServerAlarmInfoCallback(int32_t handle,
                                                           kv_alarm_info_callback callback,
                                                           void* user) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // Registering concerns the session object alone: nothing is sent to the camera, and -1 only
    // means that the handle gave no session.
    op->SetAlarmCallback(callback, user);
    return 0;
}

PEMTRIX_API int32_t kv_net_registerTransparentCmdCallback(int32_t handle,
                                                          kv_transparent_callback callback,
                                                          void* user) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // Uses the same setter as kv_net_stopBidiTransparentCmd, which passes null for both values to
    // take the callback away.
    op->SetTransparentCallback(callback, user);
    return 0;
}

PEMTRIX_API int32_t kv_net_registerServerMsgCallback(int32_t handle,
                                                     kv_server_msg_callback callback, void* user) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // The user pointer is handed over together with its callback, so the object behind it must
    // stay alive for as long as the callback can be called.
    op->SetServerMsgCallback(callback, user);
    return 0;
}
