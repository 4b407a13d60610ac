// Snapshot, recording downloads (raw and AVI), firmware upgrade and 3G
// information: data connections that run to their end on the caller's thread.
#include "CDataLink.h"
#include "CFrameAssembler.h"
#include "CRecordFile.h"
#include "CSessionMedia.h"
#include "CommandCodes.h"
#include "ControlIo.h"
#include "DataConnection.h"
#include "MediaHeads.h"
#include "PemtrixLog.h"
#include "ServerInfo.h"

#include "pemtrix/Pemtrix.h"

#include "os/ByteIo.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

using namespace pemtrix;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

constexpr int kBulkBuffer = 307200;
constexpr int kAviByTimeBuffer = 819200;
constexpr int k3gBuffer = 131072;
// A snapshot announcing more than this is refused before its output file is created.
constexpr uint32_t kMaxSnapshot = 1048576;
constexpr size_t kNameRequestSize = 48;
constexpr size_t kTimeRequestSize = 116;
// Used twice in AviPull: as the limit for the socket to become writable, and as the silence after
// which data is asked for again.
constexpr int64_t kPullWaitMs = 100;
// Applies to each single wait, not to a whole transfer, so a long download goes on as long as data
// keeps coming.
constexpr int64_t kDataSilenceMs = 5000;
constexpr size_t k3gInfoSize = 140;

// The progress fields are plain integers that another thread may poll while the download runs, so
// they are written atomically. Relaxed order promises nothing about the order in which a reader
// sees different fields change.
void Store(uint32_t* field, uint32_t value) {
    __atomic_store_n(field, value, __ATOMIC_RELAXED);
}

void AddReceived(kv_download_progress_t* progress, uint32_t n) {
    if (progress)
        __atomic_fetch_add(&progress->received, n, __ATOMIC_RELAXED);
}

/** Reads a pack header and its data (at most maxPack bytes) within the data wait. */
bool ReadPack(int fd, uint32_t maxPack, PackHead* head, std::vector<uint8_t>* data,
              const std::atomic<bool>* stop) {
    uint8_t raw[kPackHeadSize];
    if (!RecvExactWithin(fd, raw, kPackHeadSize, kDataSilenceMs, stop))
        return false;
    *head = DecodePackHead(raw);
    // Checked before the resize, so a bad size word can't cause a huge allocation.
    if (head->packSize > maxPack)
        return false;
    data->resize(head->packSize);
    return head->packSize == 0 ||
           RecvExactWithin(fd, data->data(), head->packSize, kDataSilenceMs, stop);
}

/** Raw mode: every pack's bytes go to the file until size bytes arrived. */
int RawDownload(int fd, uint32_t size, const std::string& path, kv_download_progress_t* progress,
                const std::atomic<bool>* stop, const std::string& ip) {
    // A size of 0 skips the loop and leaves a newly created file without data, which counts as
    // success.
    std::unique_ptr<CRecordFile> file = CRecordFile::Create(path, CRecordFile::kRaw);
    if (!file)
        return -1;
    uint32_t remaining = size;
    std::vector<uint8_t> data;
    bool ok = true;
    while (remaining > 0) {
        PackHead head;
        // A pack must fit in what is left: with 100 bytes remaining, a 120-byte pack fails the
        // download and none of it is written.
        if (stop->load() || !ReadPack(fd, kMaxPlaybackPack, &head, &data, stop) ||
            head.packSize > remaining) {
            ok = false;
            break;
        }
        if (!file->WriteBytes(data)) {
            write_debug_log("[%s] download to %s failed (write error)", ip.c_str(), path.c_str());
            ok = false;
            break;
        }
        remaining -= head.packSize;
        AddReceived(progress, head.packSize);
    }
    // This thread owns the file: it is closed here, also after a stop.
    return file->Close() && ok ? 0 : -1;
}

/**
 * AVI mode on the playback connection: asks for data (0xD002 with 8 zero
 * bytes) whenever 100 ms pass without any, rebuilds frames and writes each
 * as soon as it is complete (also the last one). By time the first frame
 * begins with the value V, which is passed with every frame.
 */
int AviPull(int fd, uint32_t size, bool byTime, const std::string& path,
            kv_download_progress_t* progress, const std::atomic<bool>* stop,
            const std::string& ip) {
    std::unique_ptr<CRecordFile> file = CRecordFile::Create(path, CRecordFile::kAvi);
    if (!file)
        return -1;
    CFrameAssembler assembler;
    std::vector<uint8_t> data;
    // Counts pack bytes as they arrive, not frame bytes written. The loop therefore ends when the
    // announced size is used up, and a frame still incomplete at that point is not written.
    uint32_t remaining = size;
    // Starts true so that the first round asks for data without waiting for a silence.
    bool requestDue = true;
    bool first = true;
    uint32_t value = kAviLiveValue;
    bool ok = true;
    const uint8_t zeros[8] = {};
    while (remaining > 0 && ok) {
        if (stop->load()) {
            ok = false;
            break;
        }
        if (requestDue) {
            if (WaitWritableFor(fd, kPullWaitMs) != WaitResult::kReady ||
                !SendDataMessage(fd, IPC_DATA_PLAYBACK, zeros, sizeof zeros)) {
                ok = false;
                break;
            }
            requestDue = false;
        }
        const WaitResult ready = WaitReadableFor(fd, kPullWaitMs, stop);
        // Only a silence raises the next request; while packs keep arriving within 100 ms, none is
        // sent. Silence alone doesn't end the loop, but a stop or a socket error does.
        if (ready == WaitResult::kTimedOut) {
            requestDue = true;
            continue;
        }
        PackHead head;
        if (ready != WaitResult::kReady || !ReadPack(fd, kMaxPlaybackPack, &head, &data, stop)) {
            ok = false;
            break;
        }
        // Clamped because the last pack may be larger than the rest: with 100 left, a 120-byte
        // pack gives 0 instead of wrapping to a huge unsigned value.
        remaining -= std::min(remaining, head.packSize);
        // Adds the full pack size, so received can end above total.
        AddReceived(progress, head.packSize);
        if (assembler.AddPart(head, data.data()) != CFrameAssembler::Result::kComplete)
            continue;
        std::span<const uint8_t> frame = assembler.Frame();
        // Only the first completed frame can carry the value. Its four bytes are read and cut off,
        // so that the written frame begins at its frame head. If that frame is too short, value
        // stays kAviLiveValue for the whole file.
        if (byTime && first && frame.size() > 4 + kFrameHeadSize) {
            value = GetU32(frame.data());
            frame = frame.subspan(4);
        }
        first = false;
        if (!file->WriteFrame(frame, byTime ? value : kAviLiveValue)) {
            write_debug_log("[%s] AVI download to %s failed (write error)", ip.c_str(),
                            path.c_str());
            ok = false;
        }
        // Must follow WriteFrame, since frame is a span that owns no bytes.
        assembler.Reset();
    }
    // Closed in a statement of its own so that it also happens after a failure; a failed close
    // makes the download fail too.
    const bool closed = file->Close();
    return ok && closed && remaining == 0 ? 0 : -1;
}

/** The name-only form of a file reference: its text, zero-filled to 48 bytes. */
void NameOnly(const kv_file_ref_t& file, uint8_t out[kNameRequestSize]) {
    std::memset(out, 0, kNameRequestSize);
    // At most 47 characters are copied, so the last of the 48 bytes stays zero as terminator. A
    // 60-character name is cut to 47.
    const size_t n = strnlen(reinterpret_cast<const char*>(file.bytes), kNameRequestSize - 1);
    std::memcpy(out, file.bytes, n);
}

// Runs both kinds of download on the caller's thread; a null nameRequest marks one by time. The
// first connection sends the request and receives the total size. Raw data then follows on that
// same connection, while AVI switches to a second one and uses the size only to know when to
// finish.
int Download(int32_t handle, const void* request, uint32_t length, const void* nameRequest,
             const char* path, kv_download_progress_t* progress, int32_t mode) {
    SessionOp op = OpenSession(handle);
    if (!op || !path || (mode != KV_FILE_RAW && mode != KV_FILE_AVI))
        return -1;
    // Cleared only once the arguments are accepted, so a call refused above leaves the caller's
    // struct untouched.
    if (progress) {
        Store(&progress->socket, 0);
        Store(&progress->total, 0);
        Store(&progress->received, 0);
    }
    CSessionMedia& media = op->Media();
    const std::atomic<bool>* stop = media.DownloadStopFlag();
    auto link = std::make_unique<CDataLink>(*op, kBulkBuffer);
    if (!link->Ok())
        return -1;
    // Claims the session's one download slot for this socket. A refusal returns before End exists,
    // so it doesn't release the slot of the download already running.
    if (!media.BeginDownload(link->Socket())) {
        write_debug_log("[%s] a download is already running", op->ip.c_str());
        return -1;
    }
    // Releases the slot on every return from here on. It is declared after link and so destroyed
    // first, which means EndDownload runs while the link still exists.
    struct End {
        CSessionMedia& media;
        ~End() { media.EndDownload(); }
    } end{media};
    if (progress)
        Store(&progress->socket, static_cast<uint32_t>(link->Socket()));
    std::vector<uint8_t> answer;
    if (!link->Request(IPC_DATA_DOWNLOAD, request, length, &answer, stop) || answer.size() < 4)
        return -1;
    const uint32_t size = GetU32(answer.data());
    if (progress)
        Store(&progress->total, size);
    if (mode == KV_FILE_RAW)
        return RawDownload(link->Socket(), size, path, progress, stop, op->ip);

    // AVI: the first connection only gave the size; the frames come over a
    // playback connection.
    const bool byTime = nameRequest == nullptr;
    // The slot belongs to the first socket, so it is released before that link is destroyed and
    // claimed again for the new one. End then releases the second claim on return.
    media.EndDownload();
    link.reset();
    link = std::make_unique<CDataLink>(*op, byTime ? kAviByTimeBuffer : kBulkBuffer);
    if (!link->Ok() || !media.BeginDownload(link->Socket()))
        return -1;
    if (progress)
        Store(&progress->socket, static_cast<uint32_t>(link->Socket()));
    // By time, the same range request is sent again; by name, playback takes the 48-byte name
    // instead of the full reference. The first answer word is read as signed, so 0 and values from
    // 0x80000000 up count as refusals.
    if (!link->Request(IPC_DATA_PLAYBACK, byTime ? request : nameRequest,
                       byTime ? length : static_cast<uint32_t>(kNameRequestSize), &answer, stop) ||
        answer.size() < 4 || static_cast<int32_t>(GetU32(answer.data())) <= 0)
        return -1;
    return AviPull(link->Socket(), size, byTime, path, progress, stop, op->ip);
}

} // namespace

PEMTRIX_API int32_t kv_net_downloadFile(int32_t handle, kv_file_ref_t file, const char* path,
                                        kv_download_progress_t* progress, int32_t mode) {
    // Both forms are passed on: the full reference asks for the size or the raw data, the name
    // alone starts AVI playback.
    uint8_t name[kNameRequestSize];
    NameOnly(file, name);
    return Download(handle, file.bytes, sizeof file.bytes, name, path, progress, mode);
}

PEMTRIX_API int32_t kv_net_downloadFileByTime(int32_t handle, kv_file_time_info_t range,
                                              const char* path, kv_download_progress_t* progress,
                                              int32_t mode) {
    // The struct's bytes are sent as they are, so a change of its size has to break the build.
    static_assert(sizeof range.bytes == kTimeRequestSize);
    return Download(handle, range.bytes, sizeof range.bytes, nullptr, path, progress, mode);
}

PEMTRIX_API int32_t kv_net_stopDownloadFile(int32_t handle) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    op->Media().StopDownload();
    return 0;
}

// Both kinds of download share the session's one slot, so the same stop serves both.
PEMTRIX_API int32_t kv_net_stopDownloadFileByTime(int32_t handle) {
    return kv_net_stopDownloadFile(handle);
}

PEMTRIX_API int32_t kv_net_registDownloadFileStatusCallback(int32_t handle,
                                                            kv_download_status_callback callback,
                                                            void* user) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    op->Media().SetDownloadStatusCallback(callback, user);
    return 0;
}

// Works without the download slot and without a stop flag, so a stalled transfer ends through the
// time limits of its reads.
PEMTRIX_API int32_t kv_net_downloadPicture(int32_t handle, int32_t channel, uint32_t argument,
                                           const char* path) {
    SessionOp op = OpenSession(handle);
    if (!op || !path || !*path)
        return -1;
    CDataLink link(*op, kBulkBuffer);
    uint8_t request[8];
    PutU32(request, static_cast<uint32_t>(channel));
    PutU32(request + 4, argument);
    std::vector<uint8_t> answer;
    if (!link.Request(IPC_DATA_SNAPSHOT, request, sizeof request, &answer) || answer.size() < 8)
        return -1;
    // The size is the second word of the answer, hence the minimum of 8 bytes above.
    const uint32_t size = GetU32(answer.data() + 4);
    if (size == 0 || size > kMaxSnapshot)
        return -1;
    std::unique_ptr<CRecordFile> file = CRecordFile::Create(path, CRecordFile::kRaw);
    if (!file)
        return -1;
    uint32_t remaining = size;
    std::vector<uint8_t> data;
    bool ok = true;
    while (remaining > 0 && ok) {
        PackHead head;
        // An empty pack is refused because it would bring the loop no nearer to its end. The size
        // checks come before the write, so an oversized pack never reaches the file.
        ok = ReadPack(link.Socket(), kMaxPackData, &head, &data, nullptr) && head.packSize > 0 &&
             head.packSize <= remaining && file->WriteBytes(data);
        if (ok)
            remaining -= head.packSize;
    }
    return file->Close() && ok ? 0 : -1;
}

PEMTRIX_API int32_t kv_net_registerUpdateStatusCallback(int32_t handle,
                                                        kv_upgrade_callback callback, void* user) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    op->Media().SetUpgradeCallback(callback, user);
    return 0;
}

// Announces the size, sends the file in numbered packs, then follows the camera's progress
// messages until 100 percent. After the last pack, silence or the server going offline gives
// KV_UPGRADE_LOST; a broken or unexpected answer gives -1. The server object is looked up directly
// because the progress loop needs its online state.
PEMTRIX_API int32_t kv_net_upgradeSystem(int32_t handle, const char* path) {
    std::shared_ptr<ServerInfo> server = FindServer(handle);
    if (!server || !path)
        return -1;
    SessionOp op(server->Session());
    if (!op)
        return -1;
    // The size is checked before anything is read, and the file is streamed
    // chunk by chunk: a firmware file is never held in memory whole.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return -1;
    // The file was opened at its end, so the position is its length. It must fit the 32-bit size
    // word of the request, and seekg then rewinds for reading.
    const std::streamoff length = in.tellg();
    if (length < 0 || static_cast<uint64_t>(length) > 0xFFFFFFFFu || !in.seekg(0))
        return -1;
    const uint64_t total = static_cast<uint64_t>(length);
    CDataLink link(*op, 0);
    uint8_t size[4];
    PutU32(size, static_cast<uint32_t>(total));
    std::vector<uint8_t> answer;
    if (!link.Request(IPC_DATA_UPGRADE, size, sizeof size, &answer))
        return -1;
    const int fd = link.Socket();
    uint8_t chunk[kPackHeadSize + kMaxPackData];
    uint32_t index = 0;
    // The offset is 64-bit so that the last step can't wrap for a file close to 4 GiB. With total
    // = 2 * kMaxPackData + 5, packs 0 and 1 are full and pack 2 carries 5 bytes.
    for (uint64_t at = 0; at < total; at += kMaxPackData, ++index) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(kMaxPackData, total - at));
        PackHead head;
        head.packSize = static_cast<uint32_t>(n);
        head.word16 = index;
        EncodePackHead(head, chunk);
        if (!in.read(reinterpret_cast<char*>(chunk + kPackHeadSize),
                     static_cast<std::streamsize>(n)))
            return -1; // the file shrank while it was sent
        if (!SendAllWithin(fd, chunk, kPackHeadSize + n, kDataSilenceMs))
            return -1;
    }
    // The online state is read again before each message, so a change during a wait shows once
    // that wait and its answer are done.
    while (server->online.load() == 1) {
        // Waiting separately from ReadAnswer tells silence, which gives KV_UPGRADE_LOST, from a
        // failed read, which gives -1.
        const WaitResult ready = WaitReadableFor(fd, kDataSilenceMs, nullptr);
        if (ready == WaitResult::kTimedOut)
            return KV_UPGRADE_LOST;
        MsgHead head;
        std::vector<uint8_t> payload;
        if (ready != WaitResult::kReady ||
            !ReadAnswer(fd, &head, &payload, kDataSilenceMs, nullptr) || payload.size() < 4)
            return -1;
        if (head.status != 0 || head.command != IPC_DATA_UPGRADE_PROGRESS)
            return -1;
        const uint32_t percent = GetU32(payload.data());
        // Called before the test for 100, so the final value is reported as well.
        op->Media().CallUpgrade(static_cast<int32_t>(percent));
        if (percent == 100)
            return 0;
    }
    return KV_UPGRADE_LOST;
}

PEMTRIX_API int32_t kv_net_get3GModuleInfo(int32_t handle, kv_3g_info_t* out) {
    SessionOp op = OpenSession(handle);
    if (!op || !out)
        return -1;
    CDataLink link(*op, k3gBuffer);
    std::vector<uint8_t> answer;
    if (!link.Request(IPC_DATA_3G_INFO, nullptr, 0, &answer))
        return -1;
    // Zeroed first because the answer may be short: 100 bytes leave everything from byte 100 on
    // zero, and anything beyond 140 is dropped. A failed request leaves *out unchanged.
    std::memset(out->bytes, 0, sizeof out->bytes);
    std::memcpy(out->bytes, answer.data(), std::min(answer.size(), k3gInfoSize));
    return 0;
}
