#include "CPtzWorker.h"

#include "CPtzWorker_Tree.h"

#include <vector>

namespace {
constexpr uint32_t kEndPatternSave = 28;
} // namespace

CPtzWorker::CPtzWorker(CMessageBus& bus, CDeviceTreeManager& tree)
    : CBusWorker(bus, BUS_BOX_PTZ), m_tree(tree) {
    On(BUS_MSG_PTZ_CONTROL, [this](const BusEnvelope& r) { OnControl(r); });
    On(BUS_MSG_PTZ_SET_CRUISE, [this](const BusEnvelope& r) { OnSetCruise(r); });
}

CPtzWorker::CPtzWorker() : CPtzWorker(CMessageBus::Instance(), ptz_tree::Instance()) {}

CPtzWorker::~CPtzWorker() {
    Stop(); // no handler may run on a half-destroyed worker
}

bool CPtzWorker::IsKnownCommand(uint32_t code) {
    switch (code) {
    case 0:
    case 15:
    case 16:
    case 17:
    case 22:
    case 23:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
        return true;
    default:
        return (code >= 0xC001 && code <= 0xC010) || (code >= 0xC014 && code <= 0xC01F);
    }
}

uint32_t CPtzWorker::StatusOf(int32_t result) {
    switch (result) {
    case 0:
        return PTZ_STATUS_DONE;
    case -3:
        return PTZ_STATUS_FAILED;
    case -4:
        return PTZ_STATUS_INVALID_PARAMETER;
    case -1:
        return PTZ_STATUS_REFUSED;
    default:
        return static_cast<uint32_t>(result);
    }
}

void CPtzWorker::AnswerStatus(const BusEnvelope& request, uint32_t status) {
    std::vector<uint8_t> payload;
    BusWord{status}.Encode(&payload);
    Answer(request, payload);
}

void CPtzWorker::OnControl(const BusEnvelope& request) {
    PtzCommand command;
    if (!PtzCommand::Decode(request.Payload(), &command)) {
        AnswerStatus(request, PTZ_STATUS_INVALID_PARAMETER);
        return;
    }
    // A code the dispatch does not know sends nothing; the dispatch would
    // then return the device's SDK type (0 for a DVR), which the senders
    // would take for success.
    if (!IsKnownCommand(command.commandCode)) {
        AnswerStatus(request, PTZ_STATUS_INVALID_PARAMETER);
        return;
    }
    const int32_t r =
        ptz_tree::Control(m_tree, command.deviceNodeId, static_cast<int32_t>(command.channelNumber),
                          command.commandCode, command.value, command.speed);
    // Ending a pattern's saving (28) sends nothing: the dispatch answers with
    // the device type, which for a camera (1) would read as a failure and
    // leave the page's toggle stuck. Any device with a session is done.
    if (command.commandCode == kEndPatternSave) {
        AnswerStatus(request, r == -3 ? PTZ_STATUS_FAILED : PTZ_STATUS_DONE);
        return;
    }
    AnswerStatus(request, StatusOf(r));
}

void CPtzWorker::OnSetCruise(const BusEnvelope& request) {
    CruiseRequest cruise;
    if (!CruiseRequest::Decode(request.Payload(), &cruise) || cruise.points.size() > 0xFFFF) {
        AnswerStatus(request, PTZ_STATUS_FAILED);
        return;
    }
    std::vector<uint32_t> words;
    words.reserve(cruise.points.size() * 3);
    for (const CruisePoint& p : cruise.points)
        words.insert(words.end(), {p.word0, p.word1, p.word2});
    const int32_t r = ptz_tree::SetCruise(
        m_tree, cruise.deviceNodeId, static_cast<int32_t>(cruise.channelNumber),
        cruise.cruiseNumber, words.data(), static_cast<uint16_t>(cruise.points.size()));
    AnswerStatus(request, r != 0 ? PTZ_STATUS_DONE : PTZ_STATUS_FAILED);
}
