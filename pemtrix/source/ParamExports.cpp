// Camera parameters by id: 0xA402 reads a block, 0xA401 writes one; the id
// travels as the sub-code and names the reply slot.
#include "CommandCodes.h"
#include "Requests.h"
#include "ServerInfo.h"
#include "SlotTable.h"

#include "pemtrix/Pemtrix.h"

using namespace pemtrix;

// Arguments are checked before the session is opened, so a bad id, an unreadable parameter or a
// size above 131072 sends nothing. A size of 0 may come with a null buffer.
PEMTRIX_API int32_t kv_net_getParam(int32_t handle, int32_t id, void* buffer, int32_t size) {
    const ParamInfo* param = FindParam(id);
    if (!param || !param->readable || size < 0 || static_cast<uint32_t>(size) > kMaxPayload ||
        (size > 0 && !buffer))
        return -1;
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    // Folds each nonzero result into -1, so callers cannot tell the causes apart.
    return RequestGetBlock(*op, IPC_CMD_GET_PARAM, param->subCode, param->slot, buffer,
                           static_cast<size_t>(size)) == 0
               ? 0
               : -1;
}

// Does not test the readable flag, so write-only parameters are accepted, and passes the result of
// RequestSendBlock on unchanged.
PEMTRIX_API int32_t kv_net_setParam(int32_t handle, int32_t id, const void* buffer, int32_t size) {
    const ParamInfo* param = FindParam(id);
    if (!param || size < 0 || static_cast<uint32_t>(size) > kMaxPayload || (size > 0 && !buffer))
        return -1;
    SessionOp op = OpenSession(handle);
    if (!op)
        return -1;
    return RequestSendBlock(*op, IPC_CMD_SET_PARAM, param->subCode, param->slot, buffer,
                            static_cast<uint32_t>(size));
}
