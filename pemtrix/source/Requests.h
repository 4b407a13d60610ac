#pragma once
/**
 * The request helpers on which nearly every command is built. Each marks the
 * reply slot, sends, waits on the replaceable clock, takes the newest reply
 * and unmarks the slot, so the slot accepts no reply once its request ended.
 * Called from any thread inside a SessionOp.
 */
#include "CNetSession.h"

#include <cstdint>

namespace pemtrix {

constexpr int64_t kReplyWaitMs = 4000;
constexpr int64_t kLongReplyWaitMs = 20000;
constexpr int64_t kHeartbeatWaitMs = 6000;
constexpr int64_t kStreamReplyWaitMs = 5000;

enum class ExchangeResult { kReply, kSendFailed, kTimedOut, kNoReply, kClosed };

/**
 * One request and its reply on slot: sends command/sub-code/payload and waits
 * up to waitMs. retryWhenStolen waits again when another waiter of the same
 * slot took the reply. With sendFailureEnds a failed send returns at once.
 */
ExchangeResult Exchange(CNetSession& session, uint16_t command, uint16_t subCode, int slot,
                        const void* payload, uint32_t length, int64_t waitMs, bool retryWhenStolen,
                        bool sendFailureEnds, ControlMessage* reply);

/** request_send_block: 0 done; -1 no reply or refused; for 0xA846 a non-zero status
 *  is the result, for 0xA007 the status byte always is. */
int RequestSendBlock(CNetSession& session, uint16_t command, uint16_t subCode, int slot,
                     const void* payload, uint32_t length, int64_t waitMs = kReplyWaitMs);

/** request_get_block: sends the header alone, copies size bytes of the reply
 *  (zero beyond it) to out. 0; -1; for 0xA805 a non-zero status is the result. */
int RequestGetBlock(CNetSession& session, uint16_t command, uint16_t subCode, int slot, void* out,
                    size_t size, int64_t waitMs = kReplyWaitMs);

/** Copies size bytes of the reply payload to out, zero beyond the payload. */
void CopyPayload(const ControlMessage& reply, void* out, size_t size);

} // namespace pemtrix
