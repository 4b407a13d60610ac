#pragma once
/**
 * The connector: opens one TCP connection to a dotted IPv4 address and port
 * within a time-out, tried in slices of 1000 ms so that a destroy in between
 * ends the attempt. Connect may be called from any thread; calls on one
 * connector are serialised.
 */
#include "Quib_Public.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

class CQuib_ConnectProcEx {
public:
    /** Length of one connect slice. */
    static constexpr int kSliceMs = 1000;

    CQuib_ConnectProcEx(const char* addressText, uint16_t port);
    ~CQuib_ConnectProcEx();
    CQuib_ConnectProcEx(const CQuib_ConnectProcEx&) = delete;
    CQuib_ConnectProcEx& operator=(const CQuib_ConnectProcEx&) = delete;

    /**
     * Connects within timeoutMs. Returns a connected non-blocking socket, which
     * the caller then owns, or -1 (the socket is kept for a later call).
     */
    Quib_socket_t Connect(int timeoutMs);

    /** Makes a running or later Connect give up after its current slice. */
    void RequestStop() { m_stop.store(1); }

    /** The slices a time-out is tried in: whole seconds, then the remainder;
     *  0 (or less) gives one slice of 1000 ms. */
    static std::vector<int> Slices(int timeoutMs);

    bool AddressValid() const { return m_addressValid; }

private:
    char m_addressText[16] = {};
    uint32_t m_address = 0;
    uint16_t m_port = 0;
    Quib_socket_t m_socket = kQuibInvalidSocket;
    std::atomic<uint8_t> m_stop{0};
    std::mutex m_lock;
    bool m_addressValid = false;
};

/** A connector for the address text (at most 15 characters) and port; null
 *  when it cannot be made. */
CQuib_ConnectProcEx* QuibCreateConnector(const char* addressText, uint16_t port);
/** Stops the connector, closes the socket it still holds and frees it. */
void QuibDestroyConnector(CQuib_ConnectProcEx* connector);
