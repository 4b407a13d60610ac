#include "DvrSimLiveDevice.h"

namespace dvrsim {

void DvrSimLiveDevice::OnFrame(DvrSimServer& server, int peer, const SimFrame& frame) {
    DvrSimDevice::OnFrame(server, peer, frame); // records, login, scripted replies
    if (frame.length <= 0 || frame.body.size() < 16)
        return;
    SimRequest request;
    request.code = GetLe32(frame.body.data());
    request.word1 = GetLe32(frame.body.data() + 4);
    request.word2 = GetLe32(frame.body.data() + 8);
    request.length = GetLe32(frame.body.data() + 12);
    request.payload.assign(frame.body.begin() + 16, frame.body.end());
    if (m_talk.OnRequest(server, peer, request))
        return;
    m_media.OnRequest(peer, request.code, request.payload);
}

void DvrSimLiveDevice::OnClosed(DvrSimServer& server, int peer) {
    m_media.OnClosed(peer);
    DvrSimDevice::OnClosed(server, peer);
}

} // namespace dvrsim
