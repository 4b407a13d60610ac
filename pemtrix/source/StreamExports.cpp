// Live streams and local recordings of a session's channels.
#include "CSessionMedia.h"
#include "CommandCodes.h"
#include "ServerInfo.h"

#include "pemtrix/Pemtrix.h"

#include "os/ByteIo.h"

using namespace pemtrix;

namespace {

// Must pass before a channel is used as an index into the session's media.
bool ValidChannel(int32_t channel) {
    return channel >= 0 && channel < kStreamChannels;
}

/** The 12-byte payload of 0xA005/0xA006: u32 channel, u32 word, stream byte, 3 zeros. */
int SendStreamControl(int32_t handle, uint16_t command, int32_t channel, uint32_t word,
                      uint8_t stream) {
    // Returns the result of Send and waits for no reply, so success does not mean that the camera
    // has obeyed.
    SessionOp op = OpenSession(handle);
    if (!op || !ValidChannel(channel))
        return -1;
    uint8_t payload[12];
    platform::os::ByteWriter w(payload, sizeof payload);
    w.u32(static_cast<uint32_t>(channel));
    w.u32(word);
    w.u8(stream);
    // The array starts uninitialised; these three bytes complete 4 + 4 + 1 + 3 = 12, so no stray
    // memory is sent.
    w.zeros(3);
    return op->Send(command, 0, payload, sizeof payload);
}

} // namespace

PEMTRIX_API int32_t kv_net_openChannelStream(int32_t handle, int32_t channel, int32_t transport,
                                             uint8_t stream, uint8_t extra) {
    // Looks up the record itself instead of calling OpenSession, because Open needs the record as
    // well as its session.
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return -1;
    SessionOp op(server->Session());
    // Transports other than 1..3 and channels outside 0..88 open nothing.
    if (!op || !ValidChannel(channel) || transport < kTransportTcp ||
        transport > kTransportMulticast)
        return -1;
    return op->Media().Channel(channel).Open(server, transport, stream, extra);
}

// Ends the channel locally first and then tells the camera. The result of the send is dropped:
// once the local side has stopped, the call returns 0 even if the message did not go out.
PEMTRIX_API int32_t kv_net_closeChannelStream(int32_t handle, int32_t channel, uint8_t a,
                                              uint8_t b) {
    SessionOp op = OpenSession(handle);
    if (!op || !ValidChannel(channel))
        return -1;
    op->Media().Channel(channel).Stop();
    uint8_t payload[8];
    platform::os::ByteWriter w(payload, sizeof payload);
    w.u32(static_cast<uint32_t>(channel));
    w.u8(a);
    w.u8(b);
    w.zeros(2);
    // The channel travels twice, as sub-code and in the payload. ValidChannel has already limited
    // it, so the cast to 16 bits loses nothing.
    op->Send(IPC_CMD_CLOSE_STREAM, static_cast<uint16_t>(channel), payload, sizeof payload);
    return 0;
}

// Differs from the stop call below only in the command code. Neither touches the channel's local
// state; opening and closing do that.
PEMTRIX_API int32_t kv_net_startChannelStream(int32_t handle, int32_t channel, uint32_t word,
                                              uint8_t stream) {
    return SendStreamControl(handle, IPC_CMD_START_STREAM, channel, word, stream);
}

PEMTRIX_API int32_t kv_net_stopChannelStream(int32_t handle, int32_t channel, uint32_t word,
                                             uint8_t stream) {
    return SendStreamControl(handle, IPC_CMD_STOP_STREAM, channel, word, stream);
}

PEMTRIX_API int32_t kv_net_forceKeyFrame(int32_t handle, int32_t channel) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    uint8_t payload[4];
    // The channel is only payload here and indexes nothing in the session.
    platform::os::PutU32(payload, static_cast<uint32_t>(channel));
    return op->Send(IPC_CMD_FORCE_KEY_FRAME, 0, payload, sizeof payload);
}

PEMTRIX_API int32_t kv_net_registerChannelStreamCallback(int32_t handle, int32_t channel,
                                                         kv_stream_callback callback, void* user) {
    SessionOp op = OpenSession(handle);
    if (!op || !ValidChannel(channel))
        return -1;
    // The callback is stored with the session's channel, so there must be a session before one can
    // be registered.
    op->Media().Channel(channel).SetCallback(callback, user);
    return 0;
}

PEMTRIX_API int32_t kv_net_getBitRate(int32_t handle, int32_t channel) {
    SessionOp op = OpenSession(handle);
    if (!op || !ValidChannel(channel))
        return -1;
    // A result of -1 can mean a missing session or a channel out of range; otherwise the value is
    // the channel's own.
    return op->Media().Channel(channel).BitRate();
}

PEMTRIX_API int32_t kv_net_startRecord(int32_t handle, int32_t channel, const char* path,
                                       int32_t mode) {
    SessionOp op = OpenSession(handle);
    // The path is checked before the key frame is requested, so a call without one sends nothing
    // to the camera.
    if (!op || !ValidChannel(channel) || !path)
        return -1;
    // A key frame soon, so the recording does not wait long for its start.
    uint8_t payload[4];
    platform::os::PutU32(payload, static_cast<uint32_t>(channel));
    // The result is ignored on purpose of the order here: recording starts even when this request
    // could not be sent, and StartRecord alone decides the return value.
    op->Send(IPC_CMD_FORCE_KEY_FRAME, 0, payload, sizeof payload);
    return op->Media().Channel(channel).StartRecord(path, mode);
}

PEMTRIX_API int32_t kv_net_stopRecord(int32_t handle, int32_t channel) {
    SessionOp op = OpenSession(handle);
    if (!op || !ValidChannel(channel))
        return -1;
    // StopRecord reports nothing back, so 0 says only that the session and channel were valid.
    op->Media().Channel(channel).StopRecord();
    return 0;
}

PEMTRIX_API int32_t kv_net_getRecordStatus(int32_t handle, int32_t channel) {
    SessionOp op = OpenSession(handle);
    if (!op || !ValidChannel(channel))
        return -1;
    return op->Media().Channel(channel).RecordStatus();
}
