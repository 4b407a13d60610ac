#pragma once
/**
 * One request from the GUI's mailbox to a worker, answered or failed: sends
 * with CMessageBus::SendAndWait, copies the answer's payload out and frees
 * the answer. A worker that does not run (BUS_WAIT_NOT_RUNNING) or does not
 * answer (BUS_WAIT_TIMEOUT) is a failed reply, never a status read from an
 * empty answer. GUI thread (the wait polls and runs the bus's wait hook).
 */
#include <cstdint>
#include <span>
#include <vector>

/** True when an answer came; *answer holds its payload (may be null). */
bool SendBusRequest(uint32_t to, uint32_t id, std::span<const uint8_t> payload,
                    std::vector<uint8_t>* answer, uint32_t spare = 0);
/** The answer's first word; false when no answer came or it holds no word. */
bool SendBusRequestStatus(uint32_t to, uint32_t id, std::span<const uint8_t> payload,
                          uint32_t* status, uint32_t spare = 0);
