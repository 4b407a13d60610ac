#include "DvrSimLiveDevice.h"

namespace dvrsim {

void DvrSimLiveDevice::OnFrame(DvrSimServer& server, int peer, const SimFrame& frame) {
    SimRequest request;
    const bool parsed = frame.length > 0 && frame.body.size() >= 16;
    if (parsed) {
        request.code = GetLe32(frame.body.data());
        request.word1 = GetLe32(frame.body.data() + 4);
        request.word2 = GetLe32(frame.body.data() + 8);
        request.length = GetLe32(frame.body.data() + 12);
        request.payload.assign(frame.body.begin() + 16, frame.body.end());
    }
    // A stream request reaches the media first: whoever sees the subscription
    // recorded (and the reply) gets the stream's frames from the next tick on.
    const bool stream = parsed && request.code >= 0x1201 && request.code <= 0x1204;
    if (stream)
        m_media.OnRequest(peer, request.code, request.payload);
    DvrSimDevice::OnFrame(server, peer, frame); // records, login, scripted replies
    if (!parsed || stream)
        return;
    if (m_talk.OnRequest(server, peer, request))
        return;
    if (!IsScripted(request.code) && m_ptz.OnRequest(server, peer, request))
        return;
    m_media.OnRequest(peer, request.code, request.payload);
}

void DvrSimLiveDevice::OnClosed(DvrSimServer& server, int peer) {
    m_media.OnClosed(peer);
    DvrSimDevice::OnClosed(server, peer);
}

} // namespace dvrsim
