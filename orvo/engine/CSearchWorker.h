#pragma once
/**
 * The search worker: serves mailbox 2 of the message bus, running the record
 * searches of the devices and the locking, unlocking and deleting of record
 * files off the GUI thread, and answering with all results at once.
 *
 *  - BUS_MSG_FIND_REC_DATE (device node id in the envelope's spare word):
 *    one u32 per recording day.
 *  - BUS_MSG_FIND_FILE / FIND_EVENT / FIND_TIME (RecordSearchRequest): the
 *    entries of every (device, channel) pair in request order; a device
 *    without a session adds nothing; a malformed request answers no entries.
 *  - BUS_MSG_LOCK_FILE / UNLOCK_FILE / DELETE_FILE (whole RecFileEntry
 *    items; a shorter tail is ignored): the entries are grouped by their
 *    device, each device gets its own entries only. The u32 status is the
 *    wrapper's result when every device gave the same one, else 0 (failure);
 *    0 too for a request without entries.
 *
 * Threads: Init, Start, Stop, Cleanup from the owner's thread; the handlers
 * run on the worker thread. A long search holds up later messages of mailbox 2.
 */
#include "CBusWorker.h"

class CDeviceTreeManager;

class CSearchWorker : public CBusWorker {
public:
    CSearchWorker(CMessageBus& bus, CDeviceTreeManager& tree);
    /** The program's worker: the bus's and the tree's one instances. */
    CSearchWorker();
    ~CSearchWorker() override;

    bool Init() { return true; }
    void Cleanup() {}

private:
    void OnFindRecDate(const BusEnvelope& request);
    void OnSearch(const BusEnvelope& request);
    void OnFileCommand(const BusEnvelope& request, int command);

    CDeviceTreeManager& m_tree;
};
