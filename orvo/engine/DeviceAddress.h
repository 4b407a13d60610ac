#pragma once
/**
 * The address of a device as the reconnect thread dials it: a dotted IPv4
 * text is used as it stands, a host name is resolved (getaddrinfo, IPv4,
 * thread-safe) to the dotted text of its first address. Blocks while a name
 * is resolved; never call it under the tree lock.
 */
#include <string>
#include <string_view>

/** True and the dotted address in *out; false when the text reads as
 *  0.0.0.0 or the name does not resolve (the device is skipped this pass). */
bool ResolveDeviceAddress(std::string_view text, std::string* out);
