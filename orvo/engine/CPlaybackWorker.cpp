/*
 * Plays recordings from devices into windows and the sound output. Requests from the bus start,
 * stop, control and query playbacks, while the device library delivers frames through a callback
 * on its own threads. Both sides meet in the list of playback records, the audio selection and the
 * audio mask, guarded by m_lock. A start goes from the device library to the record list, then the
 * callback, the window bindings and last the decoders; StopRecord ends the device playback first
 * and then takes the rest down. Video is decoded after the lock is released, audio is played while
 * it is held.
 */
#include "CDeviceTreeManager.h"

#include "CPlaybackWorker.h"
#include "WorkerVideo.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <algorithm>

namespace {

using namespace worker_video;

int32_t Node(uint32_t nodeId) {
    return static_cast<int32_t>(nodeId);
}

} // namespace

CPlaybackWorker::CPlaybackWorker(CMessageBus& bus, CDeviceTreeManager& tree)
    : CBusWorker(bus, BUS_BOX_PLAYBACK), m_tree(tree), m_audioBuffer(kAudioBufferSize, 0) {
    // Handlers are registered per message id. Each of them sends an answer except OnAudio, so an
    // audio control message has to be posted and not sent with a wait.
    On(BUS_MSG_PLAYBACK_START, [this](const BusEnvelope& r) { OnStart(r); });
    On(BUS_MSG_PLAYBACK_STOP, [this](const BusEnvelope& r) { OnStop(r); });
    On(BUS_MSG_PLAYBACK_CONTROL, [this](const BusEnvelope& r) { OnControl(r); });
    On(BUS_MSG_PLAYBACK_OSD_TIME, [this](const BusEnvelope& r) { OnOsdTime(r); });
    On(BUS_MSG_PLAYBACK_AUDIO, [this](const BusEnvelope& r) { OnAudio(r); });
    On(BUS_MSG_QUERY_AUDIO, [this](const BusEnvelope& r) { OnQueryAudio(r); });
}

// RecordsOf returns copies, which lets StopRecord erase from m_playbacks while this loop runs.
CPlaybackWorker::~CPlaybackWorker() {
    Stop();
    // The device library holds this worker as the user of its playbacks'
    // callbacks: every playback still running ends before the worker goes.
    for (const PlaybackRecord& record : RecordsOf(0))
        StopRecord(record);
}

// A second call returns before the sound device is touched, so a running worker keeps its selected
// channel and audio mask.
bool CPlaybackWorker::Start() {
    if (IsRunning())
        return true;
    // A device that does not open leaves audio silently unplayed.
    if (m_audioOut.Open(platform::media::PcmWaveFormat(8000, 1)) == 1)
        m_audioOut.SetVolume(0xFFFFFFFFu);
    {
        CScopedLock lock(m_lock);
        m_selectedChannel = -1;
        m_audioMask = 0;
    }
    return CBusWorker::Start();
}

// Ends request handling and sound but no playback: the records stay, and the callback still finds
// them until StopRecord or the destructor removes them.
void CPlaybackWorker::Stop() {
    CBusWorker::Stop();
    {
        CScopedLock lock(m_lock);
        // No frame channel equals -1, so HandleFrame plays nothing after this. Audio is played
        // under the same lock, so a frame being played is finished before the output is closed.
        m_selectedChannel = -1;
    }
    m_audioOut.Close();
}

size_t CPlaybackWorker::PlaybackCount() const {
    CScopedLock lock(m_lock);
    return m_playbacks.size();
}

// 0 can stand for no playback because OnStart stores only handles above 0. With several playbacks
// of one node the oldest is returned.
int32_t CPlaybackWorker::PlaybackHandleOf(uint32_t deviceNodeId) const {
    CScopedLock lock(m_lock);
    for (const PlaybackRecord& r : m_playbacks)
        if (r.deviceNodeId == deviceNodeId)
            return r.playbackHandle;
    return 0;
}

// Node 0 selects all records. Copies are returned so that callers can make device library calls
// without holding the lock, which the frame callback needs too.
std::vector<CPlaybackWorker::PlaybackRecord> CPlaybackWorker::RecordsOf(uint32_t nodeId) const {
    std::vector<PlaybackRecord> out;
    CScopedLock lock(m_lock);
    for (const PlaybackRecord& r : m_playbacks)
        if (nodeId == 0 || r.deviceNodeId == nodeId)
            out.push_back(r);
    return out;
}

void CPlaybackWorker::AnswerWord(const BusEnvelope& request, uint32_t value) {
    std::vector<uint8_t> payload;
    BusWord{value}.Encode(&payload);
    Answer(request, payload);
}

void CPlaybackWorker::OnStart(const BusEnvelope& request) {
    PlaybackStartRequest req;
    const bool decoded = PlaybackStartRequest::Decode(request.Payload(), &req);
    {
        CScopedLock lock(m_lock);
        // Cleared before the request is checked, so a start that is refused also empties the mask
        // until new audio format frames arrive.
        m_audioMask = 0;
    }
    // Node 0 is tested before the channel list, so a request with neither node nor channels is
    // answered as not connected, not as refused.
    if (decoded && req.deviceNodeId == 0) {
        AnswerWord(request, kStartNotConnected);
        return;
    }
    if (!decoded || req.channels.empty()) {
        AnswerWord(request, kStartRefused);
        return;
    }
    const uint32_t nodeId = req.deviceNodeId;
    const uint32_t deviceHandle = m_tree.GetDeviceHandle(nodeId);
    if (deviceHandle == 0) {
        AnswerWord(request, kStartNotConnected);
        return;
    }
    const bool camera = SORVANE::SORVANE_Get_Device_Type(static_cast<int32_t>(deviceHandle)) != 0;
    if (camera) {
        // A camera plays one recording at a time and its start ends the one
        // running. The playbacks the worker knows are ended properly first
        // (windows, decoders, audio), so none is left behind in the device
        // library or the video libraries.
        for (const PlaybackRecord& old : RecordsOf(0))
            StopRecord(old);
    }

    std::vector<int32_t> channels(req.channels.begin(), req.channels.end());
    const int32_t handle = m_tree.PlayBackByTime(
        nodeId, channels.data(), static_cast<int32_t>(channels.size()), req.start, req.end);
    if (handle <= 0) {
        AnswerWord(request, kStartRefused);
        return;
    }
    PlaybackRecord record;
    record.playbackHandle = handle;
    record.deviceNodeId = nodeId;
    record.channels = req.channels;
    record.deviceHandle = deviceHandle;
    record.camera = camera;
    // One flag per channel, at the same index as in channels; 0 means that no picture format has
    // been applied yet.
    record.formatted.assign(record.channels.size(), 0);
    {
        CScopedLock lock(m_lock);
        // Listed before the callback is set, because HandleFrame drops each frame whose playback
        // handle it does not find in the list.
        m_playbacks.push_back(record);
    }
    // The device library drops the frames that come before its callback is
    // set, so it is set at once; frames that come before the decoders are
    // started are dropped by the decoding library, and a channel whose format
    // frame was lost takes its format from its first key frame.
    SORVANE::SORVANE_SetPlayDataCallBack(static_cast<int32_t>(deviceHandle), handle,
                                         &CPlaybackWorker::OnPlayData, this);

    // Channel i goes to window first + i.
    size_t bound = 0;
    for (; bound < record.channels.size(); ++bound) {
        // Added in 64 bits so that the sum cannot wrap, then tested against the 16-bit port
        // number. With firstWindow 65535 and two channels, the second gets 65536 and the start is
        // refused.
        const uint64_t window = uint64_t{req.firstWindow} + bound;
        if (window > 0xFFFF ||
            LAYOUT_BindPortVideoStream(static_cast<uint16_t>(window), Node(nodeId),
                                       static_cast<int16_t>(record.channels[bound]),
                                       kPlaybackSource) != LAYOUT_BIND_OK)
            break;
    }
    if (bound != record.channels.size()) {
        // A channel that no window shows: the start is undone and refused. The
        // channels bound so far are this playback's own, and nothing of them
        // has started yet.
        PlaybackRecord undo = record;
        // Cut to the bound channels: if the third of four fails, bound is 2 and only the first two
        // are unbound. The handle is unchanged, so StopRecord still removes the full record from
        // the list.
        undo.channels.resize(bound);
        StopRecord(undo);
        AnswerWord(request, kStartRefused);
        return;
    }
    RefreshDisplayPorts();
    // Reached only when every channel has its window, so a refused start never has a decoder or
    // display to take back.
    for (uint32_t channel : record.channels) {
        DECODE_Start(Node(nodeId), static_cast<int32_t>(channel), kPlaybackSource);
        DISPLAY_Start(Node(nodeId), static_cast<int32_t>(channel), kPlaybackSource);
    }
    AnswerWord(request, kStartOk);
}

void CPlaybackWorker::StopRecord(const PlaybackRecord& record) {
    // Called without m_lock, since the library's threads take that lock in HandleFrame. The record
    // is still listed at this point, so frames arriving meanwhile are handled as usual.
    m_tree.StopPlayBack(record.deviceNodeId, record.playbackHandle);
    int32_t decoder = -1;
    {
        CScopedLock lock(m_lock);
        // The selection holds its own copy of the decoder number. It is emptied before the decoder
        // is released, so that no later audio frame is played through it.
        if (m_audioSelection.active && m_audioSelection.playbackHandle == record.playbackHandle)
            m_audioSelection = AudioSelection{};
        auto it =
            std::find_if(m_playbacks.begin(), m_playbacks.end(), [&](const PlaybackRecord& r) {
                return r.playbackHandle == record.playbackHandle;
            });
        // When the record is no longer listed, decoder stays -1 and nothing is released, so a
        // stale copy cannot release the same decoder twice.
        if (it != m_playbacks.end()) {
            decoder = it->audioDecoder; // the callback may have set it since the copy
            m_playbacks.erase(it);
        }
    }
    // No callback can reach the record now, so its decoder can go.
    if (decoder > 0)
        m_tree.ReleaseAudioDecoder(record.deviceHandle, decoder);
    const int32_t node = Node(record.deviceNodeId);
    // Decoding and display stop for all channels before the first window is unbound; the display
    // ports are refreshed once, after the last change to the layout.
    for (uint32_t channel : record.channels) {
        DECODE_Stop(node, static_cast<int32_t>(channel), kPlaybackSource);
        DISPLAY_Stop(node, static_cast<int32_t>(channel), kPlaybackSource);
    }
    for (uint32_t channel : record.channels)
        LAYOUT_UnbindVideoStream(node, static_cast<int16_t>(channel), kPlaybackSource);
    RefreshDisplayPorts();
}

void CPlaybackWorker::OnStop(const BusEnvelope& request) {
    PlaybackStopRequest req;
    if (PlaybackStopRequest::Decode(request.Payload(), &req) && req.deviceNodeId != 0) {
        const std::vector<PlaybackRecord> records = RecordsOf(req.deviceNodeId);
        // One request ends one playback, the oldest of the node, as records are appended in start
        // order. The answer is empty and the same whether or not anything was stopped.
        if (!records.empty())
            StopRecord(records.front());
    }
    Answer(request);
}

void CPlaybackWorker::OnControl(const BusEnvelope& request) {
    PlaybackControlRequest req;
    // Stays 0 when the request does not decode, the node is 0 or it has no playback; a control
    // call that fails also gives 0. Only a call the device library accepts gives 1.
    uint32_t status = 0;
    if (PlaybackControlRequest::Decode(request.Payload(), &req) && req.deviceNodeId != 0) {
        const auto device = static_cast<int32_t>(m_tree.GetDeviceHandle(req.deviceNodeId));
        for (const PlaybackRecord& r : RecordsOf(req.deviceNodeId)) {
            uint32_t out = 0;
            status = device != 0 &&
                             SORVANE::SORVANE_PlayBackControl(device, r.playbackHandle,
                                                              req.controlCode, req.value, &out) != 0
                         ? 1
                         : 0;
        }
    }
    AnswerWord(request, status);
}

void CPlaybackWorker::OnOsdTime(const BusEnvelope& request) {
    BusWord node;
    // The answer is in seconds, and 0 also stands for an undecodable request, a node without
    // playback and a failed query.
    uint32_t position = 0;
    if (BusWord::Decode(request.Payload(), &node) && node.value != 0) {
        const auto device = static_cast<int32_t>(m_tree.GetDeviceHandle(node.value));
        for (const PlaybackRecord& r : RecordsOf(node.value)) {
            _zr_time_ time{};
            position = device != 0 && SORVANE::SORVANE_GetPlayBackOsdTime(device, r.playbackHandle,
                                                                          &time) != 0
                           ? CDeviceTreeManager::TimeRecordToSeconds(time)
                           : 0;
        }
    }
    AnswerWord(request, position);
}

void CPlaybackWorker::OnAudio(const BusEnvelope& request) {
    AudioControl c;
    if (!AudioControl::Decode(request.Payload(), &c))
        return;
    // The flags are independent and handled in the order select, volume, mute, so one message can
    // carry all three.
    if (c.flags & AudioControl::kSelect) {
        CScopedLock lock(m_lock);
        // Emptied before the search, so choosing a channel that no playback shows turns the sound
        // off instead of leaving the earlier choice active.
        m_audioSelection = AudioSelection{};
        m_selectedChannel = -1;
        for (const PlaybackRecord& r : m_playbacks) {
            if (r.deviceNodeId != c.deviceNodeId || std::find(r.channels.begin(), r.channels.end(),
                                                              c.channelNumber) == r.channels.end())
                continue;
            // The decoder number may not be set yet when no audio format frame has come;
            // HandleFrame fills it into the selection when one does.
            m_audioSelection = {true, r.playbackHandle, r.deviceHandle, r.audioDecoder};
            m_selectedChannel = static_cast<int32_t>(c.channelNumber);
            break;
        }
    }
    if (c.flags & AudioControl::kVolume) {
        // Scales 0 to 100 onto 16 bits and puts the result in both halves of the word: 50 gives
        // 32767, so 0x7FFF7FFF, and 100 or more gives 0xFFFFFFFF.
        const uint32_t v = std::min<uint32_t>(c.volume, 100) * 65535u / 100u;
        m_audioOut.SetVolume(v << 16 | v);
        // Setting a volume ends muting. The mute flag is handled afterwards, so a message with
        // both ends in the state its mute field asks for.
        m_playbackMute = 0;
    }
    if (c.flags & AudioControl::kMute)
        m_playbackMute = c.mute != 0 ? 1 : 0;
}

void CPlaybackWorker::OnQueryAudio(const BusEnvelope& request) {
    uint32_t mask;
    {
        CScopedLock lock(m_lock);
        // Bit n is set once channel n has sent an audio format frame: channels 0 and 3 give 9.
        mask = m_audioMask;
    }
    AnswerWord(request, mask);
}

// --- Frame callback (device library playback threads) ----------------------

void CPlaybackWorker::OnPlayData(int32_t playbackHandle, _sorvane_frame_info info, uint8_t* data,
                                 void* user) {
    if (user)
        static_cast<CPlaybackWorker*>(user)->HandleFrame(playbackHandle, info, data);
}

void CPlaybackWorker::DecodeVideo(uint32_t nodeId, uint32_t channel,
                                  const _sorvane_frame_info& info, const uint8_t* data,
                                  uint32_t length) {
    // Called without the worker lock: a playback whose decoder slots are all
    // busy waits a little on its own playback thread and then drops the frame.
    if (DecodeVideoFrame(nodeId, channel, kPlaybackSource, info, data, length) ==
        DecodeResult::kQueued)
        ++m_framesDecoded;
    else
        ++m_framesDropped;
}

// Gives the list size when the channel is absent, so callers must compare before indexing. For
// channels 4 and 7, channel 7 gives 1 and channel 5 gives 2, which fails the test against
// formatted.size().
size_t CPlaybackWorker::ChannelIndex(const PlaybackRecord& record, uint32_t channel) {
    const auto it = std::find(record.channels.begin(), record.channels.end(), channel);
    return static_cast<size_t>(it - record.channels.begin());
}

void CPlaybackWorker::HandleFrame(int32_t playbackHandle, const _sorvane_frame_info& info,
                                  uint8_t* data) {
    // Missing data counts as length 0, whatever the frame info says.
    const uint32_t length = data ? info.dataLength : 0;
    const uint32_t c = info.channel;
    // The key and picture to decode, taken under the lock; the decoding
    // itself runs after it is released.
    bool decode = false;
    _sorvane_frame_info frameInfo = info;
    uint32_t nodeId = 0;
    const uint8_t* video = nullptr;
    uint32_t videoLength = 0;
    {
        CScopedLock lock(m_lock);
        auto it =
            std::find_if(m_playbacks.begin(), m_playbacks.end(), [&](const PlaybackRecord& r) {
                return r.playbackHandle == playbackHandle;
            });
        if (it == m_playbacks.end())
            return; // stopped, or a playback of someone else
        PlaybackRecord& r = *it;
        nodeId = r.deviceNodeId;
        switch (info.frameType) {
        case kFrameTypeVideoFormat: {
            FormatFrame format;
            if (!ReadFormatFrame(info, data, r.camera, &format))
                break;
            const bool set = ApplyVideoFormat(nodeId, c, kPlaybackSource, format.header);
            // A format that could not be applied resets the flag to 0, so the next key frame with
            // a valid size tries again.
            if (const size_t i = ChannelIndex(r, c); i < r.formatted.size())
                r.formatted[i] = set ? 1 : 0;
            // A format frame can carry a picture as well. It is decoded with the picture's own
            // frame info, which replaces the copy made from the callback's.
            if (format.picture) {
                video = format.picture;
                videoLength = format.pictureLength;
                frameInfo = format.pictureInfo;
                decode = true;
            }
            break;
        }
        case kFrameTypeAudioFormat: {
            // The decoder reads an 18-byte wave format: a DVR's shorter block
            // is not handed over (the camera adapter's block always holds it).
            if (!data || (!r.camera && length < kAudioFormatSize))
                break;
            // Channels from 32 up have no bit in the mask, and shifting a 32-bit value that far
            // would be undefined.
            if (c < 32)
                m_audioMask |= 1u << c;
            // The decoder it replaces is no longer reachable: release it.
            if (r.audioDecoder > 0)
                m_tree.ReleaseAudioDecoder(r.deviceHandle, r.audioDecoder);
            r.audioDecoder =
                m_tree.InitAudioDecoder(r.deviceHandle, data, static_cast<int32_t>(length));
            // Without this update the selection would keep the number of the decoder released just
            // above.
            if (m_audioSelection.active && m_audioSelection.playbackHandle == playbackHandle)
                m_audioSelection.audioDecoder = r.audioDecoder;
            break;
        }
        case kFrameTypeVideo:
            if (!HasStartCode(data, length)) {
                ++m_framesDropped;
                break;
            }
            // Applies a format only from a key frame with a positive width and height, and only
            // while the channel has none, so later key frames do not set it again.
            if (const size_t i = ChannelIndex(r, c); info.keyFrame && i < r.formatted.size() &&
                                                     !r.formatted[i] && info.width > 0 &&
                                                     info.height > 0)
                r.formatted[i] = ApplyVideoFormat(nodeId, c, kPlaybackSource,
                                                  H264Format(info.width, info.height));
            video = data;
            videoLength = length;
            decode = true;
            break;
        case kFrameTypeAudio:
            // Compared in 64 bits: channel 0xFFFFFFFF becomes 4294967295 and does not match the -1
            // that means no channel is selected.
            if (!m_audioSelection.active || m_audioSelection.playbackHandle != playbackHandle ||
                static_cast<int64_t>(c) != m_selectedChannel)
                break;
            // Runs under the lock because all playbacks share m_audioBuffer, and because
            // StopRecord must take the same lock before it releases the decoder in use here.
            PlayAudioFrame(m_tree, m_audioSelection.deviceHandle, m_audioSelection.audioDecoder,
                           data, length, m_audioBuffer, m_playbackMute.load() != 0, m_audioOut);
            break;
        default:
            break;
        }
    }
    // The picture pointer leads into the frame's own data, so it is used before this callback
    // returns. The node id was copied under the lock, since the record may be gone by now.
    if (decode)
        DecodeVideo(nodeId, c, frameInfo, video, videoLength);
}
