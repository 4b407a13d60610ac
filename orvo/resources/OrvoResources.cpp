#include "OrvoResources.h"

#include <mutex>

#include <QtGlobal>

// The resource data lives in a static library: without this reference the linker
// would leave it out of the program.
static void InitEmbedded() {
    Q_INIT_RESOURCE(orvo_resources);
}

void InitOrvoResources() {
    static std::once_flag once;
    std::call_once(once, InitEmbedded);
}
