// Playback of camera recordings and the bare playback records.
#include "CDataLink.h"
#include "CRemotePlay.h"
#include "CommandCodes.h"
#include "ServerInfo.h"

#include "pemtrix/Pemtrix.h"

#include "os/ByteIo.h"

#include <cstring>

using namespace pemtrix;

namespace {

constexpr int kPlayBuffer = 307200;

// Shared by both start calls, which differ only in the request bytes. It sends the request on a
// new data link, checks the answer and hands the link to a record in PlayTable. The record's id is
// the result, and each failure on the way returns -1.
int32_t StartPlay(int32_t handle, const void* request, uint32_t length, const kv_file_ref_t* file,
                  kv_play_info_t* info) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server)
        return -1;
    std::shared_ptr<CNetSession> session = server->Session();
    SessionOp op(session);
    if (!op)
        return -1;
    CDataLink link(*op, kPlayBuffer);
    std::vector<uint8_t> answer;
    if (!link.Request(IPC_DATA_PLAYBACK, request, length, &answer))
        return -1;
    // The answer may be shorter than 12 bytes, so the missing part reads as zero: a 4-byte answer
    // gives the first word and leaves the other two 0.
    uint8_t words[12] = {};
    std::memcpy(words, answer.data(), std::min(answer.size(), sizeof words));
    // Filled before the total is checked, so the caller gets the camera's three words even when
    // the call then returns -1.
    if (info)
        for (int i = 0; i < 3; ++i)
            info->words[i] = platform::os::GetU32(words + 4 * i);
    // The first word again, now read as signed: 0 and values from 0x80000000 up are refused.
    const int32_t total = platform::os::GetI32(words);
    if (total <= 0)
        return -1;
    // Release hands the link over to the record, which uses it after this call has returned.
    auto play =
        std::make_shared<CRemotePlay>(session, link.Release(), static_cast<uint32_t>(total));
    if (file)
        std::memcpy(play->fileRef, file->bytes, sizeof play->fileRef);
    const int32_t id = PlayTable().Add(play);
    // The record already has its table entry when it starts, so a failed Start has to take the
    // entry out again.
    if (id <= 0 || !play->Start()) {
        PlayTable().Remove(id);
        return -1;
    }
    return id;
}

} // namespace

PEMTRIX_API int32_t kv_net_startRemotePlay(int32_t handle, kv_file_ref_t file,
                                           kv_play_info_t* info) {
    uint8_t name[48] = {};
    // At most 47 bytes are copied into the zeroed 48, so the name sent always ends in a zero and a
    // longer one is cut.
    std::memcpy(name, file.bytes, strnlen(reinterpret_cast<const char*>(file.bytes), 47));
    return StartPlay(handle, name, sizeof name, &file, info);
}

PEMTRIX_API int32_t kv_net_startRemotePlayByTime(int32_t handle, kv_file_time_info_t range,
                                                 kv_play_info_t* info) {
    return StartPlay(handle, range.bytes, sizeof range.bytes, nullptr, info);
}

PEMTRIX_API int32_t kv_net_stopRemotePlay(int32_t play) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    // A call from the record's own thread is refused before the table is touched, so the id stays
    // valid for a stop from another thread.
    if (!record || record->IsOwnThread())
        return -1;
    // Once removed, the id is no longer found by other calls while Stop runs; the local pointer
    // keeps the record alive until then.
    PlayTable().Remove(play);
    record->Stop();
    return 0;
}

PEMTRIX_API int32_t kv_net_stopRemotePlayByTime(int32_t play) {
    return kv_net_stopRemotePlay(play);
}

PEMTRIX_API int32_t kv_net_RemotePlayMode(int32_t play, uint32_t a, uint32_t b) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    // The arguments change places: Mode(play, 500, 1) makes the same Control(1, 500) call as
    // Position(play, 500).
    return record && record->Control(b, a) ? 0 : -1;
}

PEMTRIX_API int32_t kv_net_RemotePlayPosition(int32_t play, uint32_t value) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    return record && record->Control(1, value) ? 0 : -1;
}

PEMTRIX_API int32_t kv_net_RemotePlayPositionByTime(int32_t play, uint32_t value) {
    return kv_net_RemotePlayPosition(play, value);
}

PEMTRIX_API int32_t kv_net_registerServerPlayrecordDecodeCallback(int32_t play,
                                                                  kv_play_frame_callback callback,
                                                                  void* user) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    if (!record)
        return -1;
    record->SetFrameCallback(callback, user);
    return 0;
}

PEMTRIX_API int32_t kv_net_registerServerPlayrecordStatusCallback(int32_t play,
                                                                  kv_play_status_callback callback,
                                                                  void* user) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    if (!record)
        return -1;
    record->SetStatusCallback(callback, user);
    return 0;
}

// Makes a record that has a file reference but no session or link and is not started. Its id comes
// from the same table as those of started playbacks. Failure is 0 here, not -1.
PEMTRIX_API int32_t kv_net_openRemotePlay(int32_t handle, kv_file_ref_t file) {
    if (!FindServer(handle))
        return 0;
    auto play = std::make_shared<CRemotePlay>(nullptr, -1, 0);
    std::memcpy(play->fileRef, file.bytes, sizeof play->fileRef);
    const int32_t id = PlayTable().Add(play);
    return id > 0 ? id : 0;
}

PEMTRIX_API int32_t kv_net_closeRemotePlay(int32_t play) {
    // Remove itself yields the record, so a second close of the same id finds nothing and returns
    // -1.
    std::shared_ptr<CRemotePlay> record = PlayTable().Remove(play);
    if (!record)
        return -1;
    record->Stop();
    return 0;
}

PEMTRIX_API int32_t kv_net_startPlayStream(int32_t play) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    if (!record)
        return -1;
    // Only the record's flag changes; this call sends nothing to the camera.
    record->playFlag.store(1);
    return 0;
}

PEMTRIX_API int32_t kv_net_stopPlayStream(int32_t play) {
    std::shared_ptr<CRemotePlay> record = PlayTable().Get(play);
    if (!record)
        return -1;
    record->playFlag.store(0);
    return 0;
}
