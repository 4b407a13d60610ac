#include "DeviceAddress.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

bool ResolveDeviceAddress(std::string_view text, std::string* out) {
    if (!out)
        return false;
    const std::string address(text);
    // inet_addr reads every IPv4 form (dotted, short, hex); all bits set is
    // its answer for text that is not an address, so 255.255.255.255 counts
    // as a name too (and does not resolve).
    const in_addr_t value = inet_addr(address.c_str());
    if (value == 0)
        return false;
    in_addr found{};
    if (value != INADDR_NONE) {
        found.s_addr = value;
    } else {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        if (address.empty() || getaddrinfo(address.c_str(), nullptr, &hints, &list) != 0 || !list)
            return false;
        found = reinterpret_cast<const sockaddr_in*>(list->ai_addr)->sin_addr;
        freeaddrinfo(list);
    }
    char dotted[INET_ADDRSTRLEN] = {};
    if (!inet_ntop(AF_INET, &found, dotted, sizeof dotted))
        return false;
    *out = dotted;
    return true;
}
