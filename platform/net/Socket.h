#pragma once
/**
 * POSIX socket helpers shared by the device libraries, the simulators and the
 * program. No Windows-style 64-socket select sets: callers poll any number of
 * sockets. Sends never raise SIGPIPE (MSG_NOSIGNAL); calls are retried on
 * EINTR. Addresses are IPv4 in host byte order unless named otherwise.
 * Every function is thread-safe; a socket belongs to whoever created it.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace platform::net {

constexpr int kInvalidSocket = -1;

/** Parses dotted IPv4 text (four decimal parts, no name lookup). */
bool ParseIpv4(const char* text, uint32_t* address);
/** Dotted text of an address. */
std::string FormatIpv4(uint32_t address);

/** A TCP stream socket with SO_REUSEADDR; non-blocking when asked. -1 on failure. */
int CreateTcpSocket(bool nonBlocking);
/** A UDP socket with SO_REUSEADDR; -1 on failure. */
int CreateUdpSocket(bool nonBlocking);
bool SetNonBlocking(int fd, bool on);
/** Raises the receive and send buffers to at least bytes each. */
void EnsureBufferSizes(int fd, int bytes);
void SetNoDelay(int fd);

/**
 * Connects within timeoutMs (0 polls once). An already connected socket counts
 * as success. Leaves the socket in the blocking mode it had. 0 on success,
 * -1 on failure (errno set).
 */
int ConnectWait(int fd, uint32_t address, uint16_t port, int timeoutMs);

/** recv without waiting semantics of the socket's mode. >0 bytes, 0 peer closed,
 *  -1 error (errno; WouldBlock() tells a non-blocking socket that has nothing). */
ssize_t RecvSome(int fd, void* buffer, size_t size);
/** send with MSG_NOSIGNAL. >=0 bytes taken, -1 error (errno). */
ssize_t SendSome(int fd, const void* data, size_t size);
/** Sends all bytes of a blocking socket, waiting up to timeoutMs in all. */
bool SendAll(int fd, const void* data, size_t size, int timeoutMs);
/** Receives exactly size bytes, waiting up to timeoutMs in all. */
bool RecvAll(int fd, void* buffer, size_t size, int timeoutMs);

/** Waits until fd is readable (or writable); 1 ready, 0 time-out, -1 error. */
int WaitReadable(int fd, int timeoutMs);
int WaitWritable(int fd, int timeoutMs);

/** The error is "would block" (EAGAIN, EWOULDBLOCK, EINPROGRESS). */
bool WouldBlock(int error);

/** Wakes every thread blocked on the socket (shutdown both ways). */
void ShutdownSocket(int fd);
void CloseSocket(int fd);

/** A listening TCP socket on address:port (port 0: any); -1 on failure. */
int CreateListener(uint32_t address, uint16_t port, int backlog = 64);
/** The bound port of a socket, 0 on failure. */
uint16_t LocalPort(int fd);
/** The local IPv4 address of a connected socket, 0 on failure. */
uint32_t LocalAddress(int fd);
/** The peer IPv4 address of a connected socket, 0 on failure. */
uint32_t PeerAddress(int fd);
/** Accepts one connection within timeoutMs; -1 on time-out or failure. */
int AcceptWait(int listener, int timeoutMs);

/** The MAC address of the interface that carries the local address; false
 *  when none is found (loopback has an all-zero MAC). */
bool MacOfLocalAddress(uint32_t address, uint8_t mac[6]);

} // namespace platform::net
