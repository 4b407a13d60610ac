#pragma once
/**
 * The PTZ worker: serves mailbox 6 of the message bus, sending pan-tilt-zoom
 * commands and cruise definitions to the devices off the GUI thread.
 *
 *  - BUS_MSG_PTZ_CONTROL (PtzCommand): answered with a BusWord status,
 *    PTZ_STATUS_DONE (0), PTZ_STATUS_FAILED (1: not logged in, or a DVR that
 *    failed the command), PTZ_STATUS_INVALID_PARAMETER (2: a command code the
 *    dispatch does not know; nothing is sent), PTZ_STATUS_REFUSED (3: a DVR's
 *    refusal with reason 9), or any other SDK result unchanged. Ending a
 *    pattern's saving (28) reaches no device and is answered 0 for any device
 *    with a session, 1 otherwise.
 *  - BUS_MSG_PTZ_SET_CRUISE (CruiseRequest): answered 0 when the device took
 *    the cruise, 1 otherwise (also for a malformed request).
 *
 * Every command is independent; the worker keeps no state. Each command holds
 * the device tree's lock inside the wrapper for the SDK call, so a slow device
 * delays later messages of mailbox 6.
 *
 * Threads: Init, Start, Stop, Cleanup from the owner's thread; the handlers
 * run on the worker thread.
 */
#include "CBusWorker.h"

#include <cstdint>

class CDeviceTreeManager;

class CPtzWorker : public CBusWorker {
public:
    /** A worker of the given bus and tree (the tree must outlive it). */
    CPtzWorker(CMessageBus& bus, CDeviceTreeManager& tree);
    /** The program's worker: the bus's and the tree's one instances. */
    CPtzWorker();
    ~CPtzWorker() override;

    /** Nothing to prepare beyond the constructor. True. */
    bool Init() { return true; }
    /** Does nothing: the worker holds no resources beyond its thread. */
    void Cleanup() {}

    /** True for the command codes the tree's PTZ dispatch sends to a device:
     *  stop (0), presets (15-17), cruises (22, 23), tracks (25-28), auto-scan
     *  (29, 30) and the directions 0xC001-0xC010, 0xC014-0xC01F. */
    static bool IsKnownCommand(uint32_t code);
    /** The answer status of a PTZControl result (0, -3, -4, -1 mapped; other
     *  values unchanged). */
    static uint32_t StatusOf(int32_t result);

private:
    void OnControl(const BusEnvelope& request);
    void OnSetCruise(const BusEnvelope& request);
    void AnswerStatus(const BusEnvelope& request, uint32_t status);

    CDeviceTreeManager& m_tree;
};
