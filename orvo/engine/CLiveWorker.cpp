/*
 * Answers live-view requests from the bus and turns the device library's frame callbacks into
 * decoded pictures and played sound. Opening a channel starts live play through the device tree,
 * stores a record in m_streams and binds a window; after that HandleFrame, on a delivery thread,
 * finds the record by its live handle and treats a frame by its type. Closing goes through
 * EndStream, which undoes those steps. Handlers and callback share the records, the audio
 * selection and the audio-channel map under m_lock, while the mute words and the talk flag are
 * atomics. Start resets the talk state before the bus thread runs, and Stop ends that thread
 * before it touches that state.
 */
#include "CDeviceTreeManager.h"

#include "CLiveWorker.h"
#include "OrvoLog.h"
#include "WorkerVideo.h"

#include "os/ByteIo.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <algorithm>

namespace {

using namespace worker_video;

// Bits in a frame's flags that say which stream type it belongs to. HandleFrame maps the first to
// type 0 and the second to type 1; a frame with neither bit leaves the record's type alone.
constexpr uint32_t kFlagMainStream = 0x40;
constexpr uint32_t kFlagSubStream = 0x80;

// OnOpen passes false, so opening a stream does not move the selection; OnSplitMode passes true.
// When the refresh fails, neither the selected index nor the highlight changes.
void RefreshDisplayPorts(bool select) {
    int32_t first = -1;
    // The qualified name is needed. Unqualified, this function would hide the one in worker_video,
    // the pointer would convert to bool, and the call would recurse without end.
    if (!worker_video::RefreshDisplayPorts(&first) || !select)
        return;
    // The first window of the new layout becomes the selected one.
    CSelectedWindow::Instance().SetIndex(first);
    DISPLAY_HighLightWindow(first);
}

} // namespace

// Created on first use. The language makes that initialisation happen once even when the GUI
// thread and the live worker arrive together.
CSelectedWindow& CSelectedWindow::Instance() {
    static CSelectedWindow holder;
    return holder;
}

CLiveWorker::CLiveWorker(CMessageBus& bus, CDeviceTreeManager& tree)
    : CBusWorker(bus, BUS_BOX_LIVE), m_tree(tree), m_audioBuffer(kAudioBufferSize, 0),
      m_voiceTalk(tree) {
    // Each handler takes the envelope by reference and must answer, if the message has an answer,
    // before it returns to the worker loop's next message.
    On(BUS_MSG_LIVE_OPEN, [this](const BusEnvelope& r) { OnOpen(r); });
    On(BUS_MSG_LIVE_CLOSE, [this](const BusEnvelope& r) { OnClose(r); });
    On(BUS_MSG_LIVE_QUERY, [this](const BusEnvelope& r) { OnQuery(r); });
    On(BUS_MSG_LIVE_AUDIO, [this](const BusEnvelope& r) { OnAudio(r); });
    On(BUS_MSG_GET_VIDEO_EFFECT, [this](const BusEnvelope& r) { OnGetEffect(r, false); });
    On(BUS_MSG_SET_VIDEO_EFFECT, [this](const BusEnvelope& r) { OnSetEffect(r, false); });
    On(BUS_MSG_SAVE_VIDEO_EFFECT, [this](const BusEnvelope& r) { OnSetEffect(r, true); });
    // Asking for the defaults goes to the get handler because the reply carries values; saving
    // goes to the set handler because its values come from the request.
    On(BUS_MSG_DEFAULT_VIDEO_EFFECT, [this](const BusEnvelope& r) { OnGetEffect(r, true); });
    On(BUS_MSG_SPLIT_MODE, [this](const BusEnvelope& r) { OnSplitMode(r); });
    On(BUS_MSG_QUERY_AUDIO, [this](const BusEnvelope& r) { OnQueryAudio(r); });
    On(BUS_MSG_START_RECORD, [this](const BusEnvelope& r) { OnRecord(r, true); });
    On(BUS_MSG_STOP_RECORD, [this](const BusEnvelope& r) { OnRecord(r, false); });
    On(BUS_MSG_START_TALK, [this](const BusEnvelope& r) { OnStartTalk(r); });
    On(BUS_MSG_STOP_TALK, [this](const BusEnvelope& r) { OnStopTalk(r); });
    On(BUS_MSG_TALK_AUDIO, [this](const BusEnvelope& r) { OnTalkAudio(r); });
}

CLiveWorker::~CLiveWorker() {
    // The thread has to end here, while the members that the handlers use still exist; they are
    // destroyed before the base class destructor runs.
    Stop();
    // Streams still open keep delivering to OnStreamData with this worker as
    // user: end them at the device library before the worker goes. The video
    // libraries may be down already at this point; their streams are left.
    std::vector<LiveStreamRecord> open;
    {
        // A copy is walked because EndStream takes m_lock itself and erases from m_streams, which
        // would invalidate a loop over the member.
        CScopedLock lock(m_lock);
        open = m_streams;
    }
    for (const LiveStreamRecord& r : open)
        EndStream(r, false);
}

// A second call while the thread runs returns early, so it neither reopens the audio out nor wipes
// the state of a running talk.
bool CLiveWorker::Start() {
    if (IsRunning())
        return true;
    // A device that does not open leaves audio silently unplayed.
    if (m_audioOut.Open(platform::media::PcmWaveFormat(8000, 1)) == 1)
        m_audioOut.SetVolume(0xFFFFFFFFu);
    // The talk session and flag start idle; reset before the thread runs, so
    // no talk request can come between.
    m_voiceTalk.Reset();
    m_talkActive = false;
    m_talkAudioOut = nullptr;
    return CBusWorker::Start();
}

void CLiveWorker::Stop() {
    CBusWorker::Stop();
    // No handler runs now. A talk that the worker left running is stopped, so
    // neither the microphone nor the device reaches a session that is gone.
    if (m_talkActive.load()) {
        // The device and kind saved by OnStartTalk are used here. Asking the tree for the type
        // again would give 0 for a camera that has logged out meanwhile, and the wrong kind of
        // talk would be stopped.
        StopTalk(m_talkNodeId, m_talkType);
        m_talkActive = false;
        m_liveMute = m_liveMuteWish.load();
    }
    // Runs even when m_talkActive is false, so the session is stopped whatever the flag says; the
    // live audio out is closed last.
    m_voiceTalk.Stop();
    m_audioOut.Close();
}

size_t CLiveWorker::StreamCount() const {
    CScopedLock lock(m_lock);
    return m_streams.size();
}

// Zero can stand for "none" because OnOpen stores a record only for a handle above zero.
int32_t CLiveWorker::LiveHandleOf(uint32_t deviceNodeId, uint32_t channelNumber) const {
    CScopedLock lock(m_lock);
    for (const LiveStreamRecord& r : m_streams)
        if (r.deviceNodeId == deviceNodeId && r.channelNumber == channelNumber)
            return r.liveHandle;
    return 0;
}

void CLiveWorker::AnswerWord(const BusEnvelope& request, uint32_t value) {
    std::vector<uint8_t> payload;
    BusWord{value}.Encode(&payload);
    Answer(request, payload);
}

// Each way out sends one answer word. The order is device first, then record, window, port
// refresh, decoding and display; a failure at the window step takes the earlier steps back through
// EndStream.
void CLiveWorker::OnOpen(const BusEnvelope& request) {
    LiveOpenRequest req;
    ChannelRecord channel;
    if (!LiveOpenRequest::Decode(request.Payload(), &req) ||
        m_tree.GetChannel(req.channelId, &channel) != 1) {
        AnswerWord(request, LIVE_OPEN_UNKNOWN_CHANNEL);
        return;
    }
    const int32_t live =
        m_tree.LivePlay(req.channelId, req.streamType, &CLiveWorker::OnStreamData, this);
    // This value must be tested before the general check below, which would otherwise report a
    // channel that is already live as a device failure.
    if (live == -2) {
        AnswerWord(request, LIVE_OPEN_ALREADY_LIVE);
        return;
    }
    if (live <= 0) {
        AnswerWord(request, LIVE_OPEN_DEVICE_FAILED);
        return;
    }
    const uint32_t nodeId = channel.deviceId;
    const uint32_t number = channel.channelNumber;
    const uint32_t deviceHandle = m_tree.GetDeviceHandle(nodeId);
    // A handle of 0 means there is no device to ask, so the stream is then treated as not being a
    // camera. The flag later decides how HandleFrame reads format frames and whether it checks the
    // length of audio formats.
    const bool camera = deviceHandle != 0 &&
                        SORVANE::SORVANE_Get_Device_Type(static_cast<int32_t>(deviceHandle)) != 0;
    {
        // The record goes in before the window is bound, since HandleFrame ignores a handle that
        // has no record and EndStream looks for the record to remove.
        CScopedLock lock(m_lock);
        m_streams.push_back({live, nodeId, number, req.streamType, -1, deviceHandle, camera});
    }
    const int32_t bound = LAYOUT_BindPortVideoStream(static_cast<uint16_t>(req.windowIndex),
                                                     static_cast<int32_t>(nodeId),
                                                     static_cast<int16_t>(number), kLiveSource);
    if (bound != LAYOUT_BIND_OK) {
        // No window shows the stream: take it down again and say why.
        EndStream({live, nodeId, number, req.streamType, -1, deviceHandle, camera}, false);
        AnswerWord(request, bound == LAYOUT_BIND_STREAM_BOUND ? LIVE_OPEN_ALREADY_LIVE
                                                              : LIVE_OPEN_UNKNOWN_CHANNEL);
        return;
    }
    // The window is bound by now, so the ports are refreshed with the new stream in place before
    // decoding and display start under the same key.
    RefreshDisplayPorts(false);
    DECODE_Start(static_cast<int32_t>(nodeId), static_cast<int32_t>(number), kLiveSource);
    DISPLAY_Start(static_cast<int32_t>(nodeId), static_cast<int32_t>(number), kLiveSource);
    AnswerWord(request, LIVE_OPEN_OK);
}

// Decodes the same request layout as OnOpen but uses only the channel id. An undecodable request,
// an unknown channel and a channel without a stream all end in the same "not open" answer.
void CLiveWorker::OnClose(const BusEnvelope& request) {
    LiveOpenRequest req;
    ChannelRecord channel;
    LiveStreamRecord record;
    bool found = false;
    if (LiveOpenRequest::Decode(request.Payload(), &req) &&
        m_tree.GetChannel(req.channelId, &channel) == 1) {
        // The record is copied out under the lock and the lock released before EndStream, which
        // calls the device and takes the lock itself.
        CScopedLock lock(m_lock);
        for (const LiveStreamRecord& r : m_streams) {
            if (r.deviceNodeId == channel.deviceId && r.channelNumber == channel.channelNumber) {
                record = r;
                found = true;
                break;
            }
        }
    }
    if (!found) {
        AnswerWord(request, 1); // not open: the senders read no status here
        return;
    }
    const int32_t stopped = EndStream(record, true);
    // The word reports only the device's stop result. The record, window binding, decoding and
    // display have been taken down by EndStream even when this answers 1.
    AnswerWord(request, stopped != 0 ? 0 : 1);
}

// The record is taken by value because its decoder field is updated below and must outlive the
// erased entry. Pass started as false when no window was bound or the video libraries must be left
// alone.
int32_t CLiveWorker::EndStream(LiveStreamRecord record, bool started) {
    // The device stops first and outside the lock: a delivery thread may be waiting for m_lock
    // inside HandleFrame, and holding it here could block both.
    const int32_t stopped = m_tree.StopLivePlay(record.deviceNodeId, record.liveHandle);
    {
        CScopedLock lock(m_lock);
        // The selection holds its own copy of the record, so erasing the stream would not clear
        // it; audio frames would still be matched to a decoder that is about to be released.
        if (m_audioSelected && m_audioSelection.liveHandle == record.liveHandle) {
            m_audioSelected = false;
            m_audioSelection = LiveStreamRecord{};
        }
        auto it = std::find_if(m_streams.begin(), m_streams.end(), [&](const LiveStreamRecord& r) {
            return r.liveHandle == record.liveHandle;
        });
        if (it != m_streams.end()) {
            record.audioDecoder = it->audioDecoder; // the callback may have set it since
            m_streams.erase(it);
        }
    }
    // No callback can reach the record now, so its decoder can go.
    if (record.audioDecoder > 0)
        m_tree.ReleaseAudioDecoder(record.deviceHandle, record.audioDecoder);
    // Skipped after a failed bind, where there is nothing to unbind and neither decoding nor
    // display has been started.
    if (started) {
        const auto node = static_cast<int32_t>(record.deviceNodeId);
        LAYOUT_UnbindVideoStream(node, static_cast<int16_t>(record.channelNumber), kLiveSource);
        DECODE_Stop(node, static_cast<int32_t>(record.channelNumber), kLiveSource);
        DISPLAY_Stop(node, static_cast<int32_t>(record.channelNumber), kLiveSource);
    }
    return stopped;
}

// Replies with the type in the record, which HandleFrame may have changed to match the arriving
// frames, so it can differ from the type requested at opening. Bad input or no stream gives
// kNotOpen with type 0.
void CLiveWorker::OnQuery(const BusEnvelope& request) {
    LiveQuery answer{LiveQuery::kNotOpen, 0};
    LiveQuery req;
    ChannelRecord channel;
    if (LiveQuery::Decode(request.Payload(), &req) &&
        m_tree.GetChannel(req.channelId, &channel) == 1) {
        CScopedLock lock(m_lock);
        for (const LiveStreamRecord& r : m_streams) {
            if (r.deviceNodeId == channel.deviceId && r.channelNumber == channel.channelNumber) {
                answer = {req.channelId, r.streamType};
                break;
            }
        }
    }
    std::vector<uint8_t> payload;
    answer.Encode(&payload);
    Answer(request, payload);
}

// One message can carry several settings, applied in the order select, volume, mute. No answer is
// sent, and a message that does not decode changes nothing.
void CLiveWorker::OnAudio(const BusEnvelope& request) {
    AudioControl c;
    if (!AudioControl::Decode(request.Payload(), &c))
        return;
    if (c.flags & AudioControl::kSelect) {
        // The old selection is dropped before the search, so naming a channel without an open
        // stream silences live audio rather than keeping the previous channel.
        CScopedLock lock(m_lock);
        m_audioSelected = false;
        m_audioSelection = LiveStreamRecord{};
        for (const LiveStreamRecord& r : m_streams) {
            if (r.deviceNodeId == c.deviceNodeId && r.channelNumber == c.channelNumber) {
                m_audioSelection = r;
                m_audioSelected = true;
                break;
            }
        }
    }
    if (c.flags & AudioControl::kVolume) {
        // Scales 0 to 100 onto 16 bits and puts the result in both halves, one per side. 50 gives
        // 50 * 65535 / 100 = 32767 (0x7FFF), so 0x7FFF7FFF is set; values above 100 count as 100.
        const uint32_t v = std::min<uint32_t>(c.volume, 100) * 65535u / 100u;
        m_audioOut.SetVolume(v << 16 | v);
        // Moving the volume also unmutes. Because the mute flag is handled after this, a message
        // with both flags ends with the mute value it names.
        m_liveMuteWish = 0;
    }
    if (c.flags & AudioControl::kMute)
        m_liveMuteWish = c.mute != 0 ? 1 : 0;
    // While talking, live audio stays muted: only the wish changes.
    if (!m_talkActive.load())
        m_liveMute = m_liveMuteWish.load();
}

// The device is named by the envelope's spare word and the channel by the payload. A request that
// does not decode gets an empty answer, so the sender is not left waiting.
void CLiveWorker::OnGetEffect(const BusEnvelope& request, bool defaults) {
    VideoEffectValues v;
    if (!VideoEffectValues::Decode(request.Payload(), &v)) {
        Answer(request);
        return;
    }
    // Wider copies are needed because the tree writes 32-bit values. They start with the request's
    // own values, so one that the call leaves untouched goes back as it came.
    uint32_t out[5] = {v.brightness, v.contrast, v.saturation, v.hue, v.fifthValue};
    if (defaults) {
        m_tree.GetDefaultVideoEffect(request.spare, &out[0], &out[1], &out[2], &out[3], &out[4]);
    } else {
        m_tree.GetVideoEffect(request.spare, static_cast<int32_t>(v.channelNumber), &out[0],
                              &out[1], &out[2], &out[3], &out[4]);
    }
    // Only the low 8 bits fit the message: a value of 255 survives, while 256 would become 0.
    v.brightness = static_cast<uint8_t>(out[0]);
    v.contrast = static_cast<uint8_t>(out[1]);
    v.saturation = static_cast<uint8_t>(out[2]);
    v.hue = static_cast<uint8_t>(out[3]);
    v.fifthValue = static_cast<uint8_t>(out[4]);
    if (defaults) {
        // The channel shows the defaults at once.
        m_tree.SetVideoEffect(request.spare, static_cast<int32_t>(v.channelNumber), v.brightness,
                              v.contrast, v.saturation, v.hue, v.fifthValue);
    }
    std::vector<uint8_t> payload;
    v.Encode(&payload);
    Answer(request, payload);
}

// With save true the values go to SaveVideoEffect instead of SetVideoEffect. The answer is empty
// and is sent in every case, so it says nothing about success.
void CLiveWorker::OnSetEffect(const BusEnvelope& request, bool save) {
    VideoEffectValues v;
    if (VideoEffectValues::Decode(request.Payload(), &v)) {
        const auto channel = static_cast<int32_t>(v.channelNumber);
        if (save)
            m_tree.SaveVideoEffect(request.spare, channel, v.brightness, v.contrast, v.saturation,
                                   v.hue, v.fifthValue);
        else
            m_tree.SetVideoEffect(request.spare, channel, v.brightness, v.contrast, v.saturation,
                                  v.hue, v.fifthValue);
    }
    Answer(request);
}

void CLiveWorker::OnSplitMode(const BusEnvelope& request) {
    SplitModeRequest req;
    if (SplitModeRequest::Decode(request.Payload(), &req)) {
        // A first window beyond the last valid one falls back to window 0 instead of refusing the
        // request.
        if (req.firstWindow > SplitModeRequest::kLastWindow)
            req.firstWindow = 0;
        LAYOUT_SetSplitMode(req.splitMode, req.pageFlag != 0, req.firstWindow);
        // The refresh follows the mode change so that the first window it reports, and which
        // becomes selected, belongs to the new layout.
        RefreshDisplayPorts(true);
    }
    Answer(request);
}

// The mask has bit n set once channel n of the node has delivered an audio format frame. A node
// without an entry and a request that does not decode both give 0.
void CLiveWorker::OnQueryAudio(const BusEnvelope& request) {
    BusWord node;
    uint32_t mask = 0;
    if (BusWord::Decode(request.Payload(), &node)) {
        CScopedLock lock(m_lock);
        auto it = m_audioChannels.find(node.value);
        if (it != m_audioChannels.end())
            mask = it->second;
    }
    AnswerWord(request, mask);
}

void CLiveWorker::OnRecord(const BusEnvelope& request, bool start) {
    const auto payload = request.Payload();
    // Integer division drops an incomplete record at the end, so each subspan below lies fully
    // inside the payload.
    const size_t count = payload.size() / LiveRecordRequest::kSize;
    // The answer word stays 0; one status per request follows it, 0 when the
    // recording started (stopped), 1 when the device refused, so that the
    // GUI marks only the channels that really changed.
    std::vector<uint8_t> answer;
    BusWord{0}.Encode(&answer);
    for (size_t i = 0; i < count; ++i) {
        LiveRecordRequest r;
        // Stays 0 when the record does not decode, which yields a refused status. Statuses are
        // matched by position, so a bad record must still add one: three requests with the second
        // refused answer 0, 0, 1, 0.
        int32_t result = 0;
        if (LiveRecordRequest::Decode(
                payload.subspan(i * LiveRecordRequest::kSize, LiveRecordRequest::kSize), &r)) {
            const auto channel = static_cast<int32_t>(r.channelNumber);
            result = start ? m_tree.StartLiveRecord(r.deviceNodeId, channel, r.value2, r.value3,
                                                    r.packingTime, r.folder.c_str(), r.name.c_str())
                           : m_tree.StopLiveRecord(r.deviceNodeId, channel);
        }
        std::vector<uint8_t> status;
        BusWord{result > 0 ? LiveRecordRequest::kDone : LiveRecordRequest::kRefused}.Encode(
            &status);
        answer.insert(answer.end(), status.begin(), status.end());
    }
    Answer(request, answer);
}

// --- Voice talk ---------------------------------------------------------------

void CLiveWorker::OnStartTalk(const BusEnvelope& request) {
    TalkRequest req;
    if (!TalkRequest::Decode(request.Payload(), &req)) {
        AnswerWord(request, TALK_STATUS_FAILED);
        return;
    }
    // 0 for a DVR and for a device that is not logged in, 1 for a camera.
    const int32_t type = m_tree.GetDeviceType(req.deviceNodeId);
    // A device that is not logged in also reports type 0 and so takes the session branch; the
    // result of Start there decides whether the talk counts as running.
    bool ok = false;
    if (type == 1) {
        // The camera path of the SDK captures and plays the talk itself.
        ok = m_tree.StartVoiceCom(req.deviceNodeId, nullptr, nullptr) > 0;
    } else {
        ok = m_voiceTalk.Start(req.deviceNodeId);
    }
    if (!ok) {
        AnswerWord(request, TALK_STATUS_FAILED); // no mute state changes
        return;
    }
    // A second talk keeps the wish saved by the first.
    if (!m_talkActive.load())
        m_liveMuteWish = m_liveMute.load();
    // From here until the talk ends, OnAudio changes only the wish and leaves the live mute at 1.
    m_talkActive = true;
    m_talkNodeId = req.deviceNodeId;
    // The kind is kept for Stop, which has to end the talk the same way it was started.
    m_talkType = type == 1 ? 1 : 0;
    m_liveMute = 1;
    if (type != 1)
        m_talkAudioOut = m_voiceTalk.GetWaveOut();
    AnswerWord(request, TALK_STATUS_OK);
}

// The two kinds end differently: a camera talk is stopped by node id through the tree, any other
// through the session, which ignores the node id.
bool CLiveWorker::StopTalk(uint32_t deviceNodeId, int32_t deviceType) {
    if (deviceType == 1)
        return m_tree.StopVoiceCom(deviceNodeId) != 0;
    // The session stops the talk it started, whatever device is named.
    return m_voiceTalk.Stop();
}

// When the stop fails, the talk still counts as running and live audio stays muted. Only a
// successful stop brings back the wish, including changes OnAudio made to it during the talk.
void CLiveWorker::OnStopTalk(const BusEnvelope& request) {
    TalkRequest req;
    if (!TalkRequest::Decode(request.Payload(), &req)) {
        AnswerWord(request, TALK_STATUS_FAILED);
        return;
    }
    const int32_t type = m_tree.GetDeviceType(req.deviceNodeId);
    if (!StopTalk(req.deviceNodeId, type == 1 ? 1 : 0)) {
        AnswerWord(request, TALK_STATUS_FAILED);
        return;
    }
    m_talkActive = false;
    m_liveMute = m_liveMuteWish.load();
    AnswerWord(request, TALK_STATUS_OK);
}

// Uses the same message layout as OnAudio, but acts on the talk session and its player; the select
// flag has no effect here and no answer is sent.
void CLiveWorker::OnTalkAudio(const BusEnvelope& request) {
    AudioControl c;
    if (!AudioControl::Decode(request.Payload(), &c))
        return;
    if (c.flags & AudioControl::kVolume) {
        const uint32_t v = std::min<uint32_t>(c.volume, 100) * 65535u / 100u;
        // Setting the volume lifts the talk mute even when there is no player to adjust. A mute
        // flag in the same message is applied afterwards and wins.
        m_voiceTalk.SetMute(0);
        if (m_talkAudioOut)
            m_talkAudioOut->SetVolume(v << 16 | v);
    }
    if (c.flags & AudioControl::kMute)
        m_voiceTalk.SetMute(c.mute != 0 ? 1 : 0);
}

// --- Frame callback (device library delivery threads) ----------------------

void CLiveWorker::OnStreamData(int32_t liveHandle, _sorvane_frame_info info, uint8_t* data,
                               void* user) {
    // The library calls a plain function, so the worker travels as the user pointer given to
    // LivePlay; without it the frame is ignored.
    if (user)
        static_cast<CLiveWorker*>(user)->HandleFrame(liveHandle, info, data);
}

void CLiveWorker::DecodeVideo(uint32_t nodeId, uint32_t channel, const _sorvane_frame_info& info,
                              const uint8_t* data, uint32_t length) {
    // Called without the worker lock: a stream whose decoder slots are all
    // busy waits a little on its own delivery thread and then drops the frame.
    if (DecodeVideoFrame(nodeId, channel, kLiveSource, info, data, length) == DecodeResult::kQueued)
        ++m_framesDecoded;
    else
        ++m_framesDropped;
}

// Runs on a delivery thread in two phases: under the lock it updates the record and notes what to
// decode, then it decodes without the lock. A frame whose handle matches no record falls through
// without effect.
void CLiveWorker::HandleFrame(int32_t liveHandle, const _sorvane_frame_info& info,
                              const uint8_t* data) {
    // A null buffer counts as empty, whatever length the frame info claims.
    const uint32_t length = data ? info.dataLength : 0;
    // The keys of the video streams this handle feeds and the picture to
    // decode, taken under the lock; the decoding itself runs after it is
    // released.
    struct Key {
        uint32_t nodeId, channel;
    };
    // At most four matching records are decoded for one frame; further ones are skipped by
    // decodeFor rather than written past the array.
    Key keys[4];
    size_t keyCount = 0;
    _sorvane_frame_info pictureInfo = info;
    const uint8_t* video = nullptr;
    uint32_t videoLength = 0;
    bool openedFormat = false; // logged once the lock is released
    auto decodeFor = [&](const LiveStreamRecord& r) {
        if (keyCount < std::size(keys))
            keys[keyCount++] = {r.deviceNodeId, r.channelNumber};
    };
    {
        CScopedLock lock(m_lock);
        for (LiveStreamRecord& r : m_streams) {
            // Each break in the switch below leaves only the switch, so other records with the
            // same handle are still served.
            if (r.liveHandle != liveHandle)
                continue;
            switch (info.frameType) {
            case kFrameTypeVideoFormat: {
                FormatFrame format;
                if (!ReadFormatFrame(info, data, r.camera, &format))
                    break;
                ApplyVideoFormat(r.deviceNodeId, r.channelNumber, kLiveSource, format.header);
                openedFormat = true;
                // A camera's first picture follows the header in the same frame.
                if (format.picture) {
                    video = format.picture;
                    videoLength = format.pictureLength;
                    pictureInfo = format.pictureInfo;
                    decodeFor(r);
                }
                break;
            }
            case kFrameTypeAudioFormat: {
                // For a camera any length is accepted as long as there is data; for other devices
                // the block must hold at least a full audio format.
                if (!data || (!r.camera && length < kAudioFormatSize))
                    break;
                const int32_t old = r.audioDecoder;
                r.audioDecoder = m_tree.InitAudioDecoder(r.deviceHandle, const_cast<uint8_t*>(data),
                                                         static_cast<int32_t>(length));
                // The decoder it replaces is no longer reachable: release it.
                if (old > 0 && old != r.audioDecoder)
                    m_tree.ReleaseAudioDecoder(r.deviceHandle, old);
                // The selection is a copy, so it must get the new decoder too; otherwise playback
                // would go on with the one just released.
                if (m_audioSelected && m_audioSelection.liveHandle == liveHandle)
                    m_audioSelection.audioDecoder = r.audioDecoder;
                // Channel 5 sets bit 0x20. Shifting a 32-bit value by 32 or more is undefined, so
                // higher channels only make sure that the node has an entry.
                if (r.channelNumber < 32)
                    m_audioChannels[r.deviceNodeId] |= 1u << r.channelNumber;
                else
                    m_audioChannels.try_emplace(r.deviceNodeId, 0u);
                break;
            }
            case kFrameTypeVideo: {
                // Live frames travel by channel: right after a switch, frames of
                // the stream just closed can still arrive and would claim the
                // old stream type for the new one (and be decoded into it). They
                // are skipped until the first frame of the type opened.
                const int32_t flagged = (info.flags & kFlagMainStream)  ? 0
                                        : (info.flags & kFlagSubStream) ? 1
                                                                        : -1;
                // Example: a channel opened as type 1 receives frames flagged 0. Each lowers
                // staleLeft from 50 and is skipped; the first frame flagged 1 sets it to 0, after
                // which a frame flagged 0 is accepted and changes the type. If no such frame
                // comes, the 51st is accepted.
                if (flagged >= 0 && static_cast<uint32_t>(flagged) != r.streamType &&
                    r.staleLeft > 0) {
                    --r.staleLeft;
                    break;
                }
                // Clearing the count ends the skipping for good. A frame without either flag also
                // reaches this line.
                r.staleLeft = 0;
                if (flagged >= 0)
                    r.streamType = static_cast<uint32_t>(flagged);
                video = data;
                videoLength = length;
                decodeFor(r);
                break;
            }
            case kFrameTypeAudio:
                if (!m_audioSelected || m_audioSelection.liveHandle != liveHandle)
                    break;
                // Playing stays under the lock because m_audioBuffer is shared by the delivery
                // threads, and because EndStream must take the lock to clear the selection before
                // it releases this decoder.
                PlayAudioFrame(m_tree, m_audioSelection.deviceHandle, m_audioSelection.audioDecoder,
                               data, length, m_audioBuffer, m_liveMute.load() != 0, m_audioOut);
                break;
            default:
                break;
            }
        }
    }
    if (openedFormat)
        WriteDebugLog("open video:bmpInfoHeader.biWidth,bmpInfoHeader.biHeight");
    // The keys were copied, so the records may change or vanish by now. Without a noted key, as
    // for audio frames, the loop does nothing.
    for (size_t i = 0; i < keyCount; ++i)
        DecodeVideo(keys[i].nodeId, keys[i].channel, pictureInfo, video, videoLength);
}
