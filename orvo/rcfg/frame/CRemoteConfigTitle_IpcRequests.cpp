// The camera pages' requests: the get/save pairs run from one table
// (IpcRequestTable), and the device operations (SD card, log, defaults,
// restart, running state, version, clock). Every request is addressed to the
// camera the last successful EnterIpcConfig opened; a buffer shorter than
// the request's layout is refused. Block contents are never logged: some
// hold passwords (PPPoE, DDNS, mail, FTP).
#include "CRemoteConfigTitle.h"
#include "IpcRequestTable.h"

#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/rcfg/ipcpages/IpcConfigMessages.h"

#include <algorithm>
#include <cstring>

namespace {
// Writes a word only if it fits whole: with a 4-byte buffer, offset 0 is written and offset 4 is
// skipped. Handlers can therefore report failure into a short or empty buffer without testing it
// first.
void PutIpcWord(std::span<uint8_t> buffer, size_t at, uint32_t value) {
    if (at + sizeof value <= buffer.size())
        std::memcpy(buffer.data() + at, &value, sizeof value);
}
void PutIpcResult(std::span<uint8_t> buffer, int32_t value) {
    PutIpcWord(buffer, 0, static_cast<uint32_t>(value));
}
} // namespace

// Each generated handler looks up its table row by message number and dereferences it at once, so
// every name in the list needs a row for both its get and its set message.
#define ORVO_IPC_PAIR_DEFS(Name, MSG)                                                              \
    LRESULT CRemoteConfigTitle::OnIpcGet##Name(WPARAM wParam, LPARAM lParam) {                     \
        return IpcGet(*FindIpcRequest(WM_RCFG_IPC_GET_##MSG), wParam, lParam);                     \
    }                                                                                              \
    LRESULT CRemoteConfigTitle::OnIpcSet##Name(WPARAM wParam, LPARAM lParam) {                     \
        return IpcSave(*FindIpcRequest(WM_RCFG_IPC_SET_##MSG), wParam, lParam);                    \
    }
ORVO_IPC_REQUEST_PAIRS(ORVO_IPC_PAIR_DEFS)
#undef ORVO_IPC_PAIR_DEFS

LRESULT CRemoteConfigTitle::IpcGet(const IpcRequestRow& row, WPARAM wParam, LPARAM lParam) {
    // Takes the buffer without a minimum size and compares it with getSize below, so that a reply
    // too short for the blocks can still receive its failure flag.
    const std::span<uint8_t> reply = IpcRequestBytes(lParam, 0);
    const uint32_t camera = m_ipcDevice;
    // The cut to 3 comes before the narrowing cast. With a 64-bit WPARAM, 0x100000000 would
    // otherwise turn into stream 0; so it becomes 3.
    const int stream = row.streamByWParam ? static_cast<int>(std::min<WPARAM>(wParam, 3)) : 0;
    bool ok = camera != 0 && reply.size() >= row.getSize &&
              (!row.streamByWParam || IpcEncodeStreamId(wParam) != 0);
    if (ok) {
        // Every block is read, also after a refusal; the clock first.
        for (IpcBlockSource pass : {IpcBlockSource::Clock, IpcBlockSource::Param})
            for (const IpcRequestBlock& b : row.blocks) {
                if (b.source != pass)
                    continue;
                uint8_t* at = reply.data() + b.getOffset;
                if (b.source == IpcBlockSource::Clock) {
                    kv_time_info_t clock{};
                    // The structure starts from the bytes the page sent, and they are replaced
                    // only if the camera gives its clock.
                    std::memcpy(&clock, at, sizeof clock);
                    const bool got = m_calls->GetSystemTime(camera, &clock) != 0;
                    if (got)
                        std::memcpy(at, &clock, sizeof clock);
                    ok = ok && got;
                } else {
                    const uint32_t id = row.streamByWParam ? IpcEncodeStreamId(wParam) : b.id;
                    // The call stands left of &&, so it runs even when ok is already false; the
                    // other way round, the first refusal would skip the remaining reads.
                    ok = (m_calls->GetDVRConfig(camera, id, -1, at, b.size, 0) > 0) && ok;
                }
            }
    }
    PutIpcWord(reply, row.okOffset, ok ? 1 : 0);
    // One refused block keeps the whole reply out of the frame's copies, even though other blocks
    // may already be in the page's buffer.
    if (!ok)
        return 0;
    // Reply and copy can lay out the same block differently, hence separate offsets for each side.
    const std::span<uint8_t> copy = row.copy(m_ipc, stream);
    for (const IpcRequestBlock& b : row.blocks)
        std::memcpy(copy.data() + b.copyOffset, reply.data() + b.getOffset, b.size);
    if (row.okToCopyOnGet)
        PutIpcWord(copy, static_cast<size_t>(row.copyOkOffset), 1);
    return 0;
}

LRESULT CRemoteConfigTitle::IpcSave(const IpcRequestRow& row, WPARAM wParam, LPARAM lParam) {
    // Comes back empty when the buffer is shorter than saveSize, and the request then ends as a
    // refusal with its prompt.
    const std::span<uint8_t> block = IpcRequestBytes(lParam, row.saveSize);
    const uint32_t camera = m_ipcDevice;
    bool ok =
        camera != 0 && !block.empty() && (!row.streamByWParam || IpcEncodeStreamId(wParam) != 0);
    if (ok) {
        for (const IpcRequestBlock& b : row.blocks) {
            uint8_t* at = block.data() + b.saveOffset;
            bool written = false;
            if (b.source == IpcBlockSource::Clock) {
                kv_time_info_t clock{};
                std::memcpy(&clock, at, sizeof clock);
                written = m_calls->SetSystemTime(camera, clock) != 0;
            } else {
                const uint32_t id = row.streamByWParam ? IpcEncodeStreamId(wParam) : b.id;
                // A write counts as done only when the result is exactly 1, while reads accept any
                // result above 0.
                written = m_calls->SetDVRConfig(camera, id, -1, at, b.size) == 1;
            }
            ok = ok && written;
            // Under StopAtRefusal the blocks after a refused one are not sent. Under other rules
            // they are still sent, but ok stays false and the save is reported as failed.
            if (!ok && row.rule == IpcSaveRule::StopAtRefusal)
                break;
        }
    }
    if (!ok) {
        // Nothing of the frame or the page changes: the copies always hold
        // what the camera accepted as a whole.
        ShowPrompt(183);
        return 0;
    }
    const auto refresh = [&](const IpcPageRefresh& r) {
        if (CIpcConfigPage* page = IpcPage(r.page))
            page->SetConfig(block.subspan(r.from, r.length));
    };
    // The first listed page is refreshed before the frame's copy changes, the others after it, so
    // the order of row.refresh matters.
    if (!row.refresh.empty())
        refresh(row.refresh.front());
    const int stream = row.streamByWParam ? static_cast<int>(wParam) : 0;
    const std::span<uint8_t> copy = row.copy(m_ipc, stream);
    for (const IpcRequestBlock& b : row.blocks)
        std::memcpy(copy.data() + b.copyOffset, block.data() + b.saveOffset, b.size);
    // Carries the page's own 4-byte flag word into the copy; it lies outside the blocks copied
    // above, so it has its own offsets.
    if (row.okToCopyOnSave)
        std::memcpy(copy.data() + row.copyOkOffset, block.data() + row.saveOkOffset, 4);
    for (size_t i = 1; i < row.refresh.size(); ++i)
        refresh(row.refresh[i]);
    // The encode page holds all three streams: it gets them back together.
    if (row.streamByWParam)
        m_ipcEncodePage.SetStreamConfigs(m_ipc.encodeStreams.data(), 3);
    ShowPrompt(549);
    return 0;
}

// --- Device operations ------------------------------------------------------------

int32_t CRemoteConfigTitle::IpcLoginId() {
    // With no camera open the result is -1, the same value as for a lost login, so callers need a
    // single test.
    return m_ipcDevice == 0 ? -1 : m_calls->GetLoginId(m_ipcDevice);
}

void CRemoteConfigTitle::IpcCommandBox(int32_t result, int okText, int failText) {
    ShowPrompt(result >= 0 ? okText : failText);
}

LRESULT CRemoteConfigTitle::OnIpcGetDiskInfo(WPARAM, LPARAM lParam) {
    const std::span<uint8_t> b = IpcRequestBytes(lParam, 0);
    // The reply is a flag word followed by the disk record at byte 4. The size is tested before
    // the call, because the record is written straight into the page's buffer.
    const bool ok = m_ipcDevice != 0 && b.size() >= 4 + sizeof(kv_disk_info_t) &&
                    m_calls->GetHardDiskInfo(m_ipcDevice, reinterpret_cast<char*>(b.data() + 4));
    PutIpcWord(b, 0, ok ? 1 : 0);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcFormatDisk(WPARAM, LPARAM lParam) {
    const std::span<uint8_t> b = IpcRequestBytes(lParam, 0);
    // Without a session the answer is a failure, never "accepted".
    int32_t result = -1;
    // The format record sits at byte 4, behind the result word. The login is tested although the
    // call takes the device, so that a lost session ends as -1.
    if (b.size() >= 4 + sizeof(kv_disk_format_t) && IpcLoginId() != -1)
        result = m_calls->HardDiskFormat(m_ipcDevice, reinterpret_cast<char*>(b.data() + 4));
    PutIpcResult(b, result);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcGetFormatStatus(WPARAM, LPARAM lParam) {
    const std::span<uint8_t> b = IpcRequestBytes(lParam, 0);
    // Without a session the answer is a failure, never "0 %".
    int32_t result = -1;
    if (b.size() >= 4 + sizeof(kv_format_status_t) && IpcLoginId() != -1)
        result = m_calls->HardDiskFormatStatus(m_ipcDevice, reinterpret_cast<char*>(b.data() + 4));
    PutIpcResult(b, result);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcQueryLog(WPARAM wParam, LPARAM lParam) {
    // Two buffers are in play: wParam carries the query, with its result word in front, and lParam
    // receives the records.
    const std::span<uint8_t> query = IpcRequestBytes(static_cast<intptr_t>(wParam), 0);
    const std::span<uint8_t> records = IpcRequestBytes(lParam, kIpcLogReplyBytes);
    // When the camera is not asked, because no camera is open or a buffer is too short, the page
    // finds 0 in the query's first word.
    int32_t result = 0;
    if (m_ipcDevice != 0 && query.size() >= 4 + sizeof(kv_log_query_t) && !records.empty())
        result = m_calls->FindDVRLog(m_ipcDevice, reinterpret_cast<char*>(query.data() + 4),
                                     reinterpret_cast<char*>(records.data()));
    PutIpcResult(query, result);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcFactoryDefault(WPARAM, LPARAM) {
    const int32_t login = IpcLoginId();
    // A missing login is passed on as -1, which IpcCommandBox treats like a refusal by the camera:
    // the user sees text 138 in both cases.
    IpcCommandBox(login == -1 ? -1 : m_calls->kv_net_defOutPutSetting(login), 137, 138);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcRestoreDefault(WPARAM, LPARAM) {
    const int32_t login = IpcLoginId();
    IpcCommandBox(login == -1 ? -1 : m_calls->kv_net_defaultSetting(login), 137, 138);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcRestart(WPARAM, LPARAM) {
    const int32_t login = IpcLoginId();
    // Here the success text has the higher id: 135 for a restart that was accepted, 134 for a
    // failure.
    IpcCommandBox(login == -1 ? -1 : m_calls->kv_net_restartDevice(login), 135, 134);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcGetRunState(WPARAM, LPARAM lParam) {
    const std::span<uint8_t> b = IpcRequestBytes(lParam, 0);
    const int32_t login = IpcLoginId();
    bool ok = false;
    if (login != -1 && b.size() >= sizeof(kv_system_status_t) + 4) {
        // The call fills a local structure, so a refused request leaves the page's previous state
        // untouched. The flag follows the structure here, not in front of it as in the disk
        // replies.
        kv_system_status_t state{};
        ok = m_calls->kv_net_getSystemStatus(login, &state) == 0;
        if (ok)
            std::memcpy(b.data(), &state, sizeof state);
    }
    PutIpcWord(b, sizeof(kv_system_status_t), ok ? 1 : 0);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcGetVersion(WPARAM, LPARAM lParam) {
    const std::span<uint8_t> b = IpcRequestBytes(lParam, 0);
    const int32_t login = IpcLoginId();
    bool ok = false;
    if (login != -1 && b.size() >= sizeof(kv_version_info_t) + 4) {
        kv_version_info_t version{};
        ok = m_calls->kv_net_getVersionInfo(login, &version) == 0;
        if (ok)
            std::memcpy(b.data(), &version, sizeof version);
    }
    // The flag is written on failure too, at the byte right after the structure; PutIpcWord drops
    // it if the buffer ends before that.
    PutIpcWord(b, sizeof(kv_version_info_t), ok ? 1 : 0);
    return 0;
}

LRESULT CRemoteConfigTitle::OnIpcSetClock(WPARAM, LPARAM lParam) {
    // Unlike the other device operations this one answers through its return value, 1 for accepted
    // and 0 otherwise, and shows no prompt. The time copy in m_ipc is not changed.
    const std::span<uint8_t> b = IpcRequestBytes(lParam, sizeof(kv_time_info_t));
    if (m_ipcDevice == 0 || b.empty())
        return 0;
    kv_time_info_t clock{};
    std::memcpy(&clock, b.data(), sizeof clock);
    return m_calls->SetSystemTime(m_ipcDevice, clock) != 0 ? 1 : 0;
}
