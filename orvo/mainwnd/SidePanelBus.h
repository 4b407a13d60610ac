#pragma once
/**
 * The side panel pages' requests to the live worker (mailbox 7), each through
 * the one send-check-free function (SendBusRequest): a worker that is not
 * running or does not answer counts as a refused request. GUI thread.
 */
#include <cstdint>
#include <string>

#include "orvo/engine/BusMessages.h"
#include "orvo/engine/DeviceTreeRecords.h"

namespace side_bus {

/** Open status when no answer came: taken as a failed open. */
constexpr uint32_t kNoAnswer = LIVE_OPEN_DEVICE_FAILED;

/** BUS_MSG_LIVE_OPEN: the worker's status (LiveOpenStatus), kNoAnswer when none came. */
uint32_t OpenLive(uint32_t channelId, uint32_t streamType, int window);
/** BUS_MSG_LIVE_CLOSE; the answer is not read. */
void CloseLive(uint32_t channelId);
/** BUS_MSG_LIVE_QUERY: the stream type of the open channel (0 main, 1 sub),
 *  LiveQuery::kNotOpen when it is not open or no answer came. */
uint32_t QueryStream(uint32_t channelId);
/** The full record request of a channel: folder, file length, device, number,
 *  id and the device's name. */
LiveRecordRequest MakeRecordRequest(const std::string& folder, uint32_t fileMinutes,
                                    const ChannelRecord& channel);
/** BUS_MSG_START_RECORD or BUS_MSG_STOP_RECORD with one request; true only when
 *  the worker answered 0 and the request's own status (after the answer word)
 *  is done. A folder too long for the request sends nothing (false). */
bool SendRecord(bool start, const LiveRecordRequest& request);
/** BUS_MSG_START_TALK / BUS_MSG_STOP_TALK: true on status 0. */
bool SendTalk(bool start, uint32_t deviceNodeId);
/** Posts BUS_MSG_LIVE_AUDIO: the channel whose sound is heard. */
void PostLiveAudio(uint32_t deviceNodeId, uint32_t channelNumber);

} // namespace side_bus
