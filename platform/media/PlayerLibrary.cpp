// The player library's exports: one handle table of instances for the process.
#include "PlayerLibrary.h"

#include "CPlayInstance.h"
#include "os/HandleTable.h"

using platform::media::CPlayInstance;

namespace {
// Built on the first call; C++ makes that initialisation thread-safe, so the exports need no setup
// call.
platform::os::HandleTable<CPlayInstance>& Instances() {
    static platform::os::HandleTable<CPlayInstance> table;
    return table;
}
} // namespace

extern "C" {

int32_t kv_player_createPlayInstance(uint32_t streamKind, int32_t mode) {
    if (streamKind != kPlayerStreamKindTalk)
        return -1;
    const int32_t h = Instances().Add(std::make_shared<CPlayInstance>(mode));
    // Anything but a positive handle from the table is reported as -1, the same failure value as
    // for a wrong stream kind.
    return h > 0 ? h : -1;
}

int32_t kv_player_StartDualTalk(int32_t instance, const KvPlayerAudioFormat* format) {
    auto p = Instances().Get(instance);
    if (!p || !format)
        return -1;
    return p->StartTalk(*format) ? 0 : -1;
}

int32_t kv_player_registerSetDualCallback(int32_t instance, KvPlayerDualCallback callback,
                                          void* user) {
    auto p = Instances().Get(instance);
    if (!p)
        return -1;
    p->SetCallback(callback, user);
    return 0;
}

int32_t kv_player_inputNetFrame(int32_t instance, const uint8_t* data, int32_t length) {
    auto p = Instances().Get(instance);
    // The length is checked while still signed; cast to size_t first, -1 would become a huge size.
    // The data pointer is passed on unchecked to InputNetFrame.
    if (!p || length <= 0)
        return -1;
    return p->InputNetFrame(data, static_cast<size_t>(length)) ? 0 : -1;
}

int32_t kv_player_StopDualTalk(int32_t instance) {
    auto p = Instances().Get(instance);
    if (!p)
        return -1;
    p->StopTalk();
    return 0;
}

int32_t kv_player_destroyPlayInstance(int32_t instance) {
    // The handle leaves the table before the talk stops, so a call that comes in during the stop
    // no longer finds the instance.
    auto p = Instances().Remove(instance);
    if (!p)
        return -1;
    p->StopTalk();
    return 0;
}

} // extern "C"
