// Two-way talk of a session.
#include "CSessionMedia.h"
#include "ServerInfo.h"

#include "pemtrix/Pemtrix.h"

using namespace pemtrix;

// Talk belongs to the session as a whole, so these calls take no channel. Start's own result is
// passed on.
PEMTRIX_API int32_t kv_net_startDualTalk(int32_t handle) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    return op->Media().Talk().Start();
}

PEMTRIX_API int32_t kv_net_stopDualTalk(int32_t handle) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // The 0 that follows means that a session was there to stop, not that talk was running.
    op->Media().Talk().Stop();
    return 0;
}

PEMTRIX_API int32_t kv_net_sendAudioData(int32_t handle, const uint8_t* data, int32_t length) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // Returns whatever Send reports; -1 also stands for a missing session.
    return op->Media().Talk().Send(data, length);
}

PEMTRIX_API int32_t kv_net_registerTalkStreamCallback(int32_t handle, kv_talk_callback callback,
                                                      void* user) {
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    op->Media().Talk().SetCallback(callback, user);
    return 0;
}
