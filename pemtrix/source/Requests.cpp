/*
 * Turns the session's separate send and receive into blocking calls. Exchange marks a slot, sends
 * and waits for the reply; RequestSendBlock and RequestGetBlock call it and reduce the reply's
 * status byte to a return code. CopyPayload then fits the reply to the caller's buffer.
 */
#include "Requests.h"

#include "CommandCodes.h"
#include "SlotTable.h"

#include <algorithm>
#include <cstring>

namespace pemtrix {
namespace {

/** Marks a slot for the life of one request. */
class SlotMark {
public:
    // The destructor unmarks the slot on every way out of Exchange, early returns included.
    SlotMark(CReplySlots& slots, int slot) : m_slots(slots), m_slot(slot) { m_slots.Mark(slot); }
    ~SlotMark() { m_slots.Unmark(m_slot); }

private:
    CReplySlots& m_slots;
    int m_slot;
};

} // namespace

ExchangeResult Exchange(CNetSession& session, uint16_t command, uint16_t subCode, int slot,
                        const void* payload, uint32_t length, int64_t waitMs, bool retryWhenStolen,
                        bool sendFailureEnds, ControlMessage* reply) {
    // Also catches the -1 that CommandSlot gives for a command without a slot; nothing is sent
    // then.
    if (slot < 0 || slot >= kSlotCount)
        return ExchangeResult::kSendFailed;
    // Marked before sending, because the reply can arrive before WaitTake begins.
    SlotMark mark(session.Slots(), slot);
    if (session.Send(command, subCode, payload, length) != 0 && sendFailureEnds)
        return ExchangeResult::kSendFailed;
    switch (session.Slots().WaitTake(slot, waitMs, retryWhenStolen, reply)) {
    case TakeResult::kTaken:
        return ExchangeResult::kReply;
    case TakeResult::kTimedOut:
        return ExchangeResult::kTimedOut;
    case TakeResult::kStolen:
        return ExchangeResult::kNoReply;
    case TakeResult::kClosed:
        break;
    }
    return ExchangeResult::kClosed;
}

int RequestSendBlock(CNetSession& session, uint16_t command, uint16_t subCode, int slot,
                     const void* payload, uint32_t length, int64_t waitMs) {
    ControlMessage reply;
    // A failed send ends in the time-out; with a dead link the wait ends at once.
    if (Exchange(session, command, subCode, slot, payload, length, waitMs, false, false, &reply) !=
        ExchangeResult::kReply)
        return -1;
    const int status = reply.head.status;
    if (command == IPC_CMD_PTZ)
        return status;
    if (command == IPC_CMD_DISK_FORMAT && status != 0)
        return status;
    // Other commands lose the camera's own code: status 3 comes back as -1.
    return status == 0 ? 0 : -1;
}

int RequestGetBlock(CNetSession& session, uint16_t command, uint16_t subCode, int slot, void* out,
                    size_t size, int64_t waitMs) {
    ControlMessage reply;
    if (Exchange(session, command, subCode, slot, nullptr, 0, waitMs, true, true, &reply) !=
        ExchangeResult::kReply)
        return -1;
    const int status = reply.head.status;
    // On any non-zero status out is left untouched.
    if (status != 0)
        return command == IPC_CMD_GET_DISK_INFO ? status : -1;
    CopyPayload(reply, out, size);
    return 0;
}

void CopyPayload(const ControlMessage& reply, void* out, size_t size) {
    if (!out || size == 0)
        return;
    // With a 10-byte payload and size 16, 10 bytes are copied and 6 zeroed; a payload longer than
    // size is cut.
    const size_t n = std::min(size, reply.payload.size());
    if (n > 0)
        std::memcpy(out, reply.payload.data(), n);
    if (n < size)
        std::memset(static_cast<uint8_t*>(out) + n, 0, size - n);
}

} // namespace pemtrix
