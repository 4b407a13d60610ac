/*
 * Turns a bus round trip into a plain yes or no for callers, with the reply envelope kept inside;
 * the status variant builds on the general one.
 */
#include "BusRequest.h"

#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CMessageBus.h"
#include "os/ByteIo.h"
#include "platform/ui/WinApi.h"

bool SendBusRequest(uint32_t to, uint32_t id, std::span<const uint8_t> payload,
                    std::vector<uint8_t>* answer, uint32_t spare) {
    BusEnvelope reply;
    const BusWaitResult result =
        CMessageBus::Instance().SendAndWait(BUS_BOX_GUI, to, spare, id, payload, &reply);
    const bool answered = result == BUS_WAIT_OK;
    if (answered && answer) {
        // This is only a view into the reply, so the copy must be made before FreeMessage.
        const auto data = reply.Payload();
        answer->assign(data.begin(), data.end());
    }
    CMessageBus::FreeMessage(&reply);
    return answered;
}

bool SendBusRequestStatus(uint32_t to, uint32_t id, std::span<const uint8_t> payload,
                          uint32_t* status, uint32_t spare) {
    std::vector<uint8_t> answer;
    // A 3-byte answer fails; of a longer one only the first four bytes count.
    if (!SendBusRequest(to, id, payload, &answer, spare) || answer.size() < 4)
        return false;
    if (status)
        *status = platform::os::GetU32(answer.data());
    return true;
}
