#pragma once
/** One socket registered with the transport. Owned by CQuib_MultiNetComm; its
 *  fields change under the transport's list lock (the ring has its own lock). */
#include "CBufferPool.h"
#include "CQuibFrameReader.h"
#include "Quib_Public.h"

#include <atomic>
#include <cstdint>
#include <memory>

/** Called as receiver(key, user, data, length) on the transport's select
 *  thread. data is lent for the call; length -1 with no data: the link is
 *  dead. The result is ignored. */
using QuibReceiver = int (*)(uint32_t key, void* user, const uint8_t* data, int32_t length);

struct QuibConnection {
    Quib_socket_t socket = kQuibInvalidSocket;
    uint32_t key = 0;
    std::unique_ptr<CBufferPool> ring;
    CQuibFrameReader reader;
    QuibReceiver receiver = nullptr;
    void* user = nullptr;
    std::atomic<bool> dead{false};
    bool receiveEnabled = false;
    std::atomic<bool> queuedForRemoval{false};
    bool keepAlive = true;
    int64_t lastReceiveMs = 0;     // monotonic
    int64_t outOfStepSinceMs = -1; // first bad header since the last good frame; -1: none
    bool broken = false;           // the receiver found the peer breaking the protocol
    int64_t lastSendMs = 0;        // monotonic
    // The select thread's record of the poll set (under the list lock).
    bool inPollSet = false;
    uint32_t pollEvents = 0;
    // Waiting in the transport's interest queue (under the send lock).
    bool interestQueued = false;
};
