/*
 * Connects one socket in short waits, checking a stop flag before each. The constructor parses the
 * address once, and Connect gives up at once if that failed. A socket that did not connect stays
 * in m_socket for the next Connect, while a connected one leaves the object.
 */
#include "CQuib_ConnectProcEx.h"

#include "net/Socket.h"

#include <cstring>
#include <new>

CQuib_ConnectProcEx::CQuib_ConnectProcEx(const char* addressText, uint16_t port) : m_port(port) {
    if (addressText) {
        const size_t length = strnlen(addressText, sizeof m_addressText);
        // Longer texts cannot be a dotted IPv4 address; they are refused, not cut.
        if (length < sizeof m_addressText) {
            // At most 15 characters are copied into the zeroed array, so the text stays
            // terminated.
            std::memcpy(m_addressText, addressText, length);
            m_addressValid = platform::net::ParseIpv4(m_addressText, &m_address);
        }
    }
}

CQuib_ConnectProcEx::~CQuib_ConnectProcEx() {
    std::lock_guard<std::mutex> guard(m_lock);
    QuibClose(m_socket);
    m_socket = kQuibInvalidSocket;
}

std::vector<int> CQuib_ConnectProcEx::Slices(int timeoutMs) {
    std::vector<int> slices;
    if (timeoutMs <= 0) {
        slices.push_back(kSliceMs);
        return slices;
    }
    // 2500 ms gives 1000, 1000 and 500.
    for (int left = timeoutMs; left > 0; left -= kSliceMs)
        slices.push_back(left < kSliceMs ? left : kSliceMs);
    return slices;
}

Quib_socket_t CQuib_ConnectProcEx::Connect(int timeoutMs) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_addressValid)
        return kQuibInvalidSocket;
    if (m_socket < 0) {
        m_socket = QuibCreateTcpSocket();
        if (m_socket < 0)
            return kQuibInvalidSocket;
    }
    bool connected = false;
    for (int slice : Slices(timeoutMs)) {
        // Nothing clears the flag, so a Connect after a stop tries no slice.
        if (m_stop.load())
            break;
        if (QuibConnectWait(m_socket, m_address, m_port, slice) == 0) {
            connected = true;
            break;
        }
    }
    if (!connected)
        return kQuibInvalidSocket;
    const Quib_socket_t socket = m_socket;
    // Ownership passes to the caller: the destructor must not close this socket, and the next
    // Connect creates a new one.
    m_socket = kQuibInvalidSocket;
    return socket;
}

CQuib_ConnectProcEx* QuibCreateConnector(const char* addressText, uint16_t port) {
    return new (std::nothrow) CQuib_ConnectProcEx(addressText, port);
}

void QuibDestroyConnector(CQuib_ConnectProcEx* connector) {
    if (!connector)
        return;
    // Comes before the delete because the destructor needs m_lock, which a running Connect holds
    // until it returns.
    connector->RequestStop();
    delete connector;
}
