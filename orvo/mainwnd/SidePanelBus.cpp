/*
 * Encodes the side panel's commands to the live worker and reduces its answers to plain results.
 * Open, query, record and talk requests turn a failed exchange into a failure value, while closing
 * ignores the outcome and the audio choice is merely posted. MakeRecordRequest prepares the
 * message that SendRecord sends for a start or a stop.
 */
#include "SidePanelBus.h"

#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "os/ByteIo.h"

#include <vector>

namespace side_bus {

uint32_t OpenLive(uint32_t channelId, uint32_t streamType, int window) {
    std::vector<uint8_t> open;
    // Only the low 16 bits of the window are sent, so -1 would go out as 65535.
    LiveOpenRequest{channelId, streamType, static_cast<uint32_t>(window) & 0xFFFFu}.Encode(&open);
    uint32_t status = kNoAnswer;
    if (!SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_OPEN, open, &status))
        return kNoAnswer;
    return status;
}

void CloseLive(uint32_t channelId) {
    std::vector<uint8_t> close;
    // The channel id alone names what to close; stream type and window are filled with 0.
    LiveOpenRequest{channelId, 0, 0}.Encode(&close);
    SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, nullptr);
}

uint32_t QueryStream(uint32_t channelId) {
    std::vector<uint8_t> query, answer;
    LiveQuery{channelId, 0}.Encode(&query);
    LiveQuery open{LiveQuery::kNotOpen, 0};
    // No answer, an answer that does not decode and one carrying the not-open id all give the same
    // result.
    if (!SendBusRequest(BUS_BOX_LIVE, BUS_MSG_LIVE_QUERY, query, &answer) ||
        !LiveQuery::Decode(answer, &open) || open.channelId == LiveQuery::kNotOpen)
        return LiveQuery::kNotOpen;
    return open.streamType;
}

LiveRecordRequest MakeRecordRequest(const std::string& folder, uint32_t fileMinutes,
                                    const ChannelRecord& channel) {
    LiveRecordRequest r;
    r.folder = folder;
    // Minutes become seconds: a file length of 30 gives 1800.
    r.packingTime = fileMinutes * 60;
    r.deviceNodeId = channel.deviceId;
    r.channelNumber = channel.channelNumber;
    r.channelId = channel.channelId;
    DeviceRecord device;
    // A device that is not in the tree leaves the name unset, and the request is still returned.
    if (CDeviceTreeManager::Instance()->GetDeviceInfo(channel.deviceId, &device))
        r.name = device.name;
    return r;
}

bool SendRecord(bool start, const LiveRecordRequest& request) {
    std::vector<uint8_t> bytes, answer;
    if (!request.Encode(&bytes))
        return false;
    // The answer needs at least 4 bytes and a first word of 0; the second status is compared only
    // when 8 bytes came.
    if (!SendBusRequest(BUS_BOX_LIVE, start ? BUS_MSG_START_RECORD : BUS_MSG_STOP_RECORD, bytes,
                        &answer) ||
        answer.size() < 4 || platform::os::GetU32(answer.data()) != 0)
        return false;
    // The live worker follows the answer word with the request's own status.
    return answer.size() < 8 || platform::os::GetU32(answer.data() + 4) == LiveRecordRequest::kDone;
}

bool SendTalk(bool start, uint32_t deviceNodeId) {
    std::vector<uint8_t> talk;
    TalkRequest{deviceNodeId}.Encode(&talk);
    // Preset to failure, so success takes both an answer and an OK status.
    uint32_t status = TALK_STATUS_FAILED;
    return SendBusRequestStatus(BUS_BOX_LIVE, start ? BUS_MSG_START_TALK : BUS_MSG_STOP_TALK, talk,
                                &status) &&
           status == TALK_STATUS_OK;
}

void PostLiveAudio(uint32_t deviceNodeId, uint32_t channelNumber) {
    std::vector<uint8_t> audio;
    AudioControl{AudioControl::kSelect, deviceNodeId, channelNumber, 0, 0}.Encode(&audio);
    CMessageBus::Instance().Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0, BUS_MSG_LIVE_AUDIO, audio);
}

} // namespace side_bus
