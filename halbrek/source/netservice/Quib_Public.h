#pragma once
/**
 * Thin socket helpers of the DVR library over platform::net. Sockets are plain
 * POSIX descriptors; -1 is "no socket". Every function is thread-safe.
 */
#include <cstddef>
#include <cstdint>
#include <sys/types.h>

using Quib_socket_t = int;
constexpr Quib_socket_t kQuibInvalidSocket = -1;

/** Counts users of the socket layer (POSIX needs no start-up); 0 on success. */
int QuibStartup();
/** Counts a user down; 1 when there was no user left to count down, else 0. */
int QuibCleanup();

/** An IPv4 stream socket with SO_REUSEADDR, non-blocking; -1 on failure. */
Quib_socket_t QuibCreateTcpSocket();
/**
 * Connects to address:port (host byte order) within sliceMs (0: one check).
 * A socket that is already connected counts as success. 0 success, -1 failure.
 */
int QuibConnectWait(Quib_socket_t socket, uint32_t address, uint16_t port, int sliceMs);
/** recv without waiting: >0 bytes, 0 peer closed, -1 error (QuibWouldBlock tells). */
ssize_t QuibRecv(Quib_socket_t socket, void* buffer, size_t size);
/** recv without waiting into two buffers, the first filled first (either may
 *  be empty): results as QuibRecv. */
ssize_t QuibRecv2(Quib_socket_t socket, void* first, size_t firstSize, void* second,
                  size_t secondSize);
/** send without SIGPIPE: >=0 bytes taken, -1 error. */
ssize_t QuibSend(Quib_socket_t socket, const void* data, size_t size);
void QuibClose(Quib_socket_t socket);
/** The last socket error of the calling thread was "would block". */
bool QuibWouldBlock();
