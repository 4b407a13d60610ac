#pragma once
/**
 * Data connections: new TCP connections to the camera's address and port
 * for streams, downloads, playback, snapshots, upgrades, 3G information and
 * talk. Every connect waits at most 3 s (as the control connection) and
 * every read at most the wait given, so a dead camera never blocks a caller
 * for the system's two-minute connect time-out.
 * Thread-safe free functions; the socket belongs to the caller.
 */
#include "MsgHead.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace pemtrix {

constexpr int kDataConnectWaitMs = 3000;
/** How long a data connection waits for an answer of the camera. */
constexpr int64_t kDataAnswerWaitMs = 5000;

/** Connects to ip:port within 3 s; receiveBuffer > 0 sets SO_RCVBUF first. -1 on failure. */
int ConnectData(const std::string& ip, int32_t port, int receiveBuffer);

/** Sends the 16-byte header (command, length) and the payload. */
bool SendDataMessage(int fd, uint16_t command, const void* payload, uint32_t length);

/**
 * Reads a 16-byte answer header and exactly its payload (at most
 * kMaxPayload bytes: a longer one fails) within waitMs each.
 */
bool ReadAnswer(int fd, MsgHead* head, std::vector<uint8_t>* payload, int64_t waitMs,
                const std::atomic<bool>* stop = nullptr);

/** Sends 0xA009 with the session id and reads the 16-byte answer; false on a short
 *  read or send; *status receives the answer's status byte. */
bool PresentSessionId(int fd, uint32_t sessionId, uint8_t* status,
                      const std::atomic<bool>* stop = nullptr);

/** The receive buffer the kernel granted (SO_RCVBUF as read back). */
int GrantedReceiveBuffer(int fd);

} // namespace pemtrix
