#pragma once
/**
 * The download worker: serves mailbox 4 of the message bus, downloading
 * recordings of devices into local AVI files one after the other.
 *
 *  - BUS_MSG_DOWNLOAD_START (whole DownloadRequest items): stops the
 *    downloads of an earlier start, queues one task per item and answers once
 *    the first download has been asked for (at once, status 0, for no items).
 *  - BUS_MSG_DOWNLOAD_STOP: stops every running download, empties the queue,
 *    answers without payload.
 *  - BUS_MSG_DOWNLOAD_PROGRESS: polls the current task and answers
 *    DownloadProgress {item, percent, overall}. With an empty queue the
 *    answer is {0, 0, 0}; once every task is done {last item, 100, 100}.
 *
 * The queue advances in the idle step (mailbox empty): a task at 100 is
 * stopped and the next one started; a task at -1 (failed) is stopped and
 * skipped after its -1 has been reported; 101 (never started) is skipped.
 *
 * Threads: Init, Start, Stop, Cleanup from the owner's thread (Cleanup with
 * the worker stopped); handlers and the idle step run on the worker thread.
 */
#include "CBusWorker.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDeviceTreeManager;

class CDownloadWorker : public CBusWorker {
public:
    CDownloadWorker(CMessageBus& bus, CDeviceTreeManager& tree);
    /** The program's worker: the bus's and the tree's one instances. */
    CDownloadWorker();
    ~CDownloadWorker() override;

    bool Init() { return true; }
    /** Deletes every task (downloads still running are not stopped). */
    void Cleanup();

    /** The target file: folder + safe device name + "_CAMnn_YYYYMMDDhhmmss_hhmmss.avi"
     *  (channel number + 1, the start date and time and the end time on the
     *  device's clock, read on the UTC calendar), at
     *  most 255 characters. */
    static std::string FileName(const std::string& folder, const std::string& deviceName,
                                uint32_t channelNumber, uint32_t start, uint32_t end);
    /** The device name as a file name part: path separators, "..",
     *  : * ? " < > | and control characters become '_'. */
    static std::string SafeNamePart(const std::string& name);

private:
    struct DownloadTask {
        int32_t handle = 0;
        uint32_t itemNumber = 0;
        uint32_t start = 0;
        uint32_t end = 0;
        uint32_t deviceNodeId = 0;
        uint32_t channelNumber = 0;
        int32_t percent = 0;
        std::string path;
    };
    struct PendingAnswer {
        bool waiting = false;
        uint32_t to = 0;
        uint32_t tag = 0;
        uint32_t status = 0;
    };

    void OnStart(const BusEnvelope& request);
    void OnStop(const BusEnvelope& request);
    void OnProgress(const BusEnvelope& request);
    void OnIdle() override;
    uint32_t IdleWaitMs() const override { return kIdleStepMs; }
    void StopAll();
    void SendPending();

    CDeviceTreeManager& m_tree;
    std::vector<std::unique_ptr<DownloadTask>> m_queue;
    size_t m_current = 0;
    PendingAnswer m_pending;
};
