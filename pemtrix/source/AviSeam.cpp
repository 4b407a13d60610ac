#include "AviSeam.h"

namespace pemtrix {

// Until the AVI writer library is linked in, AVI files cannot be created:
// AVI recordings and downloads fail cleanly at their start.
AviHandle AviOpen(const std::string&) {
    return nullptr;
}

bool AviWrite(AviHandle, std::span<const uint8_t>, uint32_t) {
    return false;
}

void AviClose(AviHandle) {}

} // namespace pemtrix
