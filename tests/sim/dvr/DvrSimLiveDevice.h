#pragma once
/**
 * The simulated DVR with live media, talk and status notifications: the
 * scripted device of DvrSimDevice plus DvrSimLiveMedia (streams follow the
 * subscriptions and key-frame requests), DvrSimTalk (answers and echoes
 * talk), DvrSimAlarms and DvrSimPtz (PTZ commands and colour values, unless
 * the test scripts replies of those codes itself). Handler callbacks run on the server's loop
 * thread.
 */
#include "DvrSimAlarms.h"
#include "DvrSimLiveMedia.h"
#include "DvrSimPtz.h"
#include "DvrSimTalk.h"

namespace dvrsim {

class DvrSimLiveDevice : public DvrSimDevice {
public:
    DvrSimLiveDevice() : m_media(*this), m_talk(*this), m_alarms(*this), m_ptz(*this) {}

    DvrSimLiveMedia& Media() { return m_media; }
    DvrSimTalk& Talk() { return m_talk; }
    DvrSimAlarms& Alarms() { return m_alarms; }
    DvrSimPtz& Ptz() { return m_ptz; }

    void OnFrame(DvrSimServer& server, int peer, const SimFrame& frame) override;
    void OnClosed(DvrSimServer& server, int peer) override;

private:
    DvrSimLiveMedia m_media;
    DvrSimTalk m_talk;
    DvrSimAlarms m_alarms;
    DvrSimPtz m_ptz;
};

} // namespace dvrsim
