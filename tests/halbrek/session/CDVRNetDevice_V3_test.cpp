/*
 * Runs a real session against a simulated device over a loopback socket. Bytes from the device
 * pass through the transport to Receive and the session's OnReceive, which either answers a
 * waiting request, updates status or puts frames into m_streams, where Popped collects them;
 * requests going the other way are recorded by m_device. A test normally logs in, scripts the
 * replies to a command code, makes the call and then inspects the result and the recorded
 * requests. Messages the device sends on its own are followed by Sync before their effect is
 * checked, and timeouts are reached by moving the test clock.
 */
#include "CDVRNetDevice_V3.h"
#include "CLastErrorTable.h"
#include "CQuib_ConnectProcEx.h"
#include "CQuib_MultiNetComm.h"
#include "DvrSimDevice.h"
#include "common/Waiting.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

using dvrsim::Bytes;
using dvrsim::SimFrameHeader;
using dvrsim::SimReply;

// One number names both the session and its transport connection, and it comes back as
// deviceHandle in the delivered frames.
constexpr uint32_t kKey = 41;

using testing_support::Eventually;

// Little-endian, as the messages carry their words: 0x01020304 becomes the bytes 04 03 02 01.
Bytes U32(uint32_t v) {
    Bytes b(4);
    halbrek::PutLe32(b.data(), v);
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The low word goes first, so the eight bytes are little-endian as a whole.
Bytes U64(uint64_t v) {
    return Cat({U32(uint32_t(v)), U32(uint32_t(v >> 32))});
}

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_device.SetGreeting({}); // the session alone: no greeting on the link
        ASSERT_TRUE(m_sim.Start());
        ASSERT_TRUE(m_transport.Start(CQuib_MultiNetComm::kDefaultRingSize));
        // The live tests read stream 0, and playback uses stream 10. Both must exist before frames
        // for them arrive.
        m_streams.AddStream(0, 1 << 20, false);
        m_streams.AddStream(10, 1 << 20, false);
        CQuib_ConnectProcEx connector("127.0.0.1", m_sim.Port());
        const int socket = connector.Connect(2000);
        ASSERT_GE(socket, 0);
        // A connect can succeed before the simulator has taken the connection in, so front() would
        // be read from an empty list without this wait.
        ASSERT_TRUE(m_sim.WaitForPeers(1));
        m_peer = m_sim.Peers().front();
        m_session = std::make_shared<CDVRNetDevice_V3>(m_streams);
        m_session->AttachTransport(&m_transport);
        m_session->SetHandle(kKey);
        m_transport.AddConnection(kKey, socket);
        m_transport.SetReceiver(kKey, &Receive, m_session.get());
        // Receiving is enabled last, once the connection has its receiver and the session its
        // transport and handle, so the first bytes find everything in place.
        m_transport.EnableReceive(kKey, true);
    }
    void TearDown() override {
        m_session->Shutdown();
        // The transport holds a raw pointer to the session, and m_session is destroyed before
        // m_transport because it is declared later. Delivery therefore has to end here and not in
        // the destructors.
        m_transport.Stop(); // no delivery runs after this
        m_sim.Stop();
    }
    static int Receive(uint32_t, void* user, const uint8_t* data, int32_t length) {
        return static_cast<CDVRNetDevice_V3*>(user)->OnReceive(data, length);
    }
    bool LoginOk() { return m_session->Login("admin", "secret", nullptr) == 1; }
    // Pushes a message the session did not ask for at that moment, such as a notification or a
    // late reply. It returns before the session has handled it, so follow it with Sync.
    void Send(uint32_t code, const Bytes& payload) {
        m_device.SendMessage(m_sim, m_peer, code, payload);
    }

    /** Frames in a stream: info and data, in order. */
    std::vector<std::pair<_sorvane_frame_info, Bytes>> Popped(uint32_t stream) {
        // Empties the stream: a frame returned once is not returned again. The data is copied
        // because the chunk goes back to the stream buffer before the caller sees the result.
        std::vector<std::pair<_sorvane_frame_info, Bytes>> out;
        uint8_t* chunk;
        int32_t length;
        while (m_streams.PopChunk(stream, &chunk, &length)) {
            ForEachRecord(chunk, length, [&](const _sorvane_frame_info& info, const uint8_t* data) {
                out.push_back({info, Bytes(data, data + info.dataLength)});
            });
            m_streams.ReleaseChunk(stream, chunk, length);
        }
        return out;
    }
    /** Moves the clock past the reply wait in steps that the device's
     *  keep-alives cover, so the link itself never falls silent for 30 s. */
    void AdvancePastReplyWait() {
        // Each step is a third of the wait plus 1 ms, which makes up for the integer division. For
        // a wait of 60,000 ms that is 20,001 ms a step and 60,003 ms in total, just past the
        // limit, while no single step reaches 30 s.
        for (int step = 0; step < 3; ++step) {
            const int64_t before = platform::os::MonoMillis();
            platform::os::TestClock::Advance(CDVRNetDevice_V3::kReplyWaitMs / 3 + 1);
            m_sim.SendKeepAlive(m_peer);
            // The next step must not start until the transport has noted the keep-alive at the new
            // time. Otherwise two steps could add up to more than 30 s of silence and the link
            // would be given up instead of the reply.
            ASSERT_TRUE(Eventually([&] {
                int64_t last = 0;
                m_transport.ConnectionTimes(kKey, &last, nullptr);
                return last >= before + CDVRNetDevice_V3::kReplyWaitMs / 3;
            }));
        }
    }
    /** Sends a marker frame on stream 10 and waits for it, so everything sent before is processed.
     */
    void Sync() {
        // The marker travels on the same connection as earlier messages and so arrives behind
        // them; once it is in the stream, they have been through OnReceive.
        SimFrameHeader marker;
        marker.streamId = 10;
        marker.deviceType = 2;
        marker.frameNumber = 0xC0FFEE;
        m_device.SendMediaMessage(m_sim, m_peer, marker, Bytes{1});
        ASSERT_TRUE(Eventually([&] {
            // Popped takes the marker out along with whatever else waits on stream 10. A later
            // Sync therefore cannot mistake an old marker for its own, but playback frames still
            // waiting there are discarded too.
            for (auto& [info, data] : Popped(10))
                if (info.frameNumber == 0xC0FFEE)
                    return true;
            return false;
        }));
    }

    // Declaration order matters: the simulator is built on m_device and the session on m_streams,
    // so each is declared after what it refers to and destroyed before it.
    dvrsim::DvrSimDevice m_device;
    dvrsim::DvrSimServer m_sim{&m_device};
    CQuib_MultiNetComm m_transport;
    CStreamBufferManager m_streams;
    std::shared_ptr<CDVRNetDevice_V3> m_session;
    int m_peer = 0;
};

TEST_F(SessionTest, LoginFillsTheDeviceInformation) {
    _sorvane_deviceinfo info{};
    ASSERT_EQ(m_session->Login("admin", "secret", &info), 1);
    EXPECT_EQ(m_session->GetDeviceStatus(), 0u);
    EXPECT_EQ(info.videoChannels, 4);
    EXPECT_STREQ(info.productText, "SIM-DVR-4");
    uint8_t v[4];
    EXPECT_EQ(m_session->GetDefaultVideoEffect(v, v + 1, v + 2, v + 3), 1);
    EXPECT_EQ(v[0], 0x80);
    EXPECT_EQ(v[3], 0x10);
    const auto requests = m_device.Requests();
    // Still one request after GetDefaultVideoEffect: the default colours come from what the login
    // left in the session, not from another exchange.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 0x1101u);
    EXPECT_EQ(requests[0].word2, 10u);
    EXPECT_EQ(requests[0].length, 120u);
    // The payload is 120 bytes long, so the word at offset 116 is its last one.
    EXPECT_EQ(halbrek::GetLe32(requests[0].payload.data() + 116), 10u);
}

TEST_F(SessionTest, RefusalsMapToErrorsAndOverLongTextsAreRefusedUnsent) {
    // Pairs of the device's refusal reason and the error the caller must see. An unlisted reason
    // such as 99 ends up as error 1, the same as reason 2.
    const std::vector<std::pair<uint32_t, int32_t>> reasons = {
        {2, 1}, {3, 5}, {4, 6}, {1, 7}, {99, 1}};
    for (const auto& [reason, error] : reasons) {
        m_device.SetRefuseReason(reason);
        // Cleared each round, so an error left by the round before cannot satisfy the check.
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ(m_session->Login("admin", "secret", nullptr), 0);
        EXPECT_EQ(GetLastErrorTable().GetLastError(), error) << reason;
        EXPECT_EQ(m_session->GetDeviceStatus(), 1u);
    }
    // The count is taken before the over-long texts and compared afterwards, which shows that they
    // were turned down before a message went out.
    const size_t sent = m_device.CountRequests(0x1101);
    const std::string longPassword(36, 'p');
    EXPECT_EQ(m_session->Login("admin", longPassword.c_str(), nullptr), 0);
    EXPECT_EQ(m_session->Login(std::string(40, 'u').c_str(), "secret", nullptr), 0);
    EXPECT_EQ(m_device.CountRequests(0x1101), sent);
    m_device.SetRefuseReason(0);
    // The same session can still log in after refusals; none of them leaves it unusable.
    EXPECT_EQ(m_session->Login("admin", "secret", nullptr), 1);
}

TEST_F(SessionTest, RepliesAreMatchedByCodeOldestFirst) {
    ASSERT_TRUE(LoginOk());
    // An older unexpected reply is discarded; the expected one is taken.
    m_device.Script(0x1301, {{0x20004, {}}, {0x30001, Cat({U32(0), U32(0x01020304)})}});
    uint8_t v[4] = {};
    ASSERT_EQ(m_session->GetVideoEffect(2, v, v + 1, v + 2, v + 3), 1);
    // The colour word is split from its top byte down: 0x01020304 gives 1, 2, 3, 4, although its
    // bytes travel in the opposite order.
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[3], 4);
    // Two expected replies: the older wins.
    m_device.Script(0x1403, {{0x40004, {}}, {0x40002, Bytes(20, 7)}});
    uint8_t out[64];
    // The length goes in as the room in the buffer and comes back as the size of the reply, so it
    // is set again before the second read.
    int32_t outLength = sizeof out;
    // The refusal 0x40004 came first, so the result is 0 even though a 0x40002 with data is right
    // behind it.
    EXPECT_EQ(m_session->GetConfigItems(Bytes(8, 0).data(), 8, out, &outLength), 0);
    // The leftover 0x40002 does not answer the next read, which gets its own.
    Sync(); // the leftover has arrived
    m_device.Script(0x1403, {{0x40002, Bytes(12, 5)}});
    outLength = sizeof out;
    EXPECT_EQ(m_session->GetConfigItems(Bytes(8, 0).data(), 8, out, &outLength), 1);
    // 12 bytes is the second script's answer; the leftover one would have given 20.
    EXPECT_EQ(outLength, 12);
    // Colour saving: 0x30002 saved, 0x40004 refused.
    m_device.Script(0x1304, {{0x30002, {}}});
    EXPECT_EQ(m_session->SaveVideoEffect(1, 1, 2, 3, 4), 1);
    m_device.Script(0x1304, {{0x40004, {}}});
    EXPECT_EQ(m_session->SaveVideoEffect(1, 1, 2, 3, 4), 0);
}

TEST_F(SessionTest, ALateReplyDoesNotAnswerTheNextRequest) {
    ASSERT_TRUE(LoginOk());
    // The call blocks until a reply or the end of the wait, so it runs on another thread while
    // this one moves the clock.
    auto waiting = std::async(std::launch::async, [&] {
        uint8_t v[4];
        return m_session->GetVideoEffect(0, v, v + 1, v + 2, v + 3);
    });
    // The request must be out before the clock moves. If the wait began after the advance, its
    // deadline would lie beyond it and the call would go on waiting.
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x1301) == 1; }));
    AdvancePastReplyWait();
    EXPECT_EQ(waiting.get(), 0);
    Send(0x30001, Cat({U32(0), U32(0xDEADBEEF)})); // the late answer
    // Makes sure the late reply has reached the session before the next request starts. Without
    // this it could arrive during the new wait and would then be a fair match for it.
    Sync();
    m_device.Script(0x1301, {{0x30001, Cat({U32(0), U32(0x01020304)})}});
    uint8_t v[4] = {};
    ASSERT_EQ(m_session->GetVideoEffect(0, v, v + 1, v + 2, v + 3), 1);
    // The late answer would have given 0xDE here.
    EXPECT_EQ(v[0], 1);
}

TEST_F(SessionTest, AReplyLongerThanItsMessageIsDropped) {
    ASSERT_TRUE(LoginOk());
    // Header word 3 claims 1000 bytes, 8 arrive: inconsistent, dropped.
    Bytes bad = dvrsim::DvrSimDevice::Message(0x30001, Cat({U32(0), U32(0x05060708)}));
    // Word 3 of the header, at byte 12, holds the payload length. Only this word is falsified; the
    // frame around the message stays intact, so the link survives.
    halbrek::PutLe32(bad.data() + 12, 1000);
    m_sim.SendFrame(m_peer, bad);
    m_device.Script(0x1301, {{0x30001, Cat({U32(0), U32(0x0A0B0C0D)})}});
    uint8_t v[4] = {};
    ASSERT_EQ(m_session->GetVideoEffect(0, v, v + 1, v + 2, v + 3), 1);
    // No Sync is needed: the bad message was sent ahead of the request on the same connection, so
    // it is handled before the good reply. Had it been accepted, this would be 0x05.
    EXPECT_EQ(v[0], 0x0A);
}

TEST_F(SessionTest, WaitsEndAfter60SecondsOrAtOnceWhenTheLinkGoes) {
    ASSERT_TRUE(LoginOk());
    auto waiting = std::async(std::launch::async, [&] {
        uint8_t v[4];
        const int result = m_session->GetVideoEffect(0, v, v + 1, v + 2, v + 3);
        // Read on the calling thread straight after the call, so the check does not depend on
        // whether the error table is kept per thread.
        return std::make_pair(result, GetLastErrorTable().GetLastError());
    });
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x1301) == 1; }));
    AdvancePastReplyWait();
    const auto [result, error] = waiting.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(error, 12);

    // The second wait is ended by closing the link, with the clock left alone. The caller can tell
    // the two apart: a timeout sets error 12, a lost link error 9.
    auto lost = std::async(std::launch::async, [&] {
        const int result = m_session->EnterConfig();
        return std::make_pair(result, GetLastErrorTable().GetLastError());
    });
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x1401) == 1; }));
    m_sim.ClosePeer(m_peer);
    const auto [r2, e2] = lost.get();
    // EnterConfig has its own result for a lost link, distinct from the -1 and -2 it returns for
    // answers from the device.
    EXPECT_EQ(r2, -3);
    EXPECT_EQ(e2, 9);
    EXPECT_EQ(m_session->GetDeviceStatus(), 1u);
    // Requests on a lost link fail at once with 9, nothing sent.
    EXPECT_EQ(m_session->RebootDVR(), 0);
    EXPECT_EQ(GetLastErrorTable().GetLastError(), 9);
}

TEST_F(SessionTest, StreamSubscriptionSendsTheMasksItShould) {
    ASSERT_TRUE(LoginOk());
    // One call and the message it should cause. The masks have one bit per channel, so channel 3
    // is 0x8 and channel 5 is 0x20, and all is the union of the other two.
    struct Step {
        bool start;
        uint32_t channel;
        int main;
        uint32_t code; // 0: nothing sent
        uint64_t mainMask, subOnly, all;
    };
    // The steps build on each other and must stay in this order. The sub request for channel 3
    // sends nothing while main runs but is remembered: when main stops, channel 3 moves to the
    // sub-only mask, 0x20 | 0x8 = 0x28. The first subscription uses 0x1201, changes use 0x1202,
    // and the stop that leaves no channel uses 0x1203 with empty masks.
    const std::vector<Step> steps = {
        {true, 3, 1, 0x1201, 0x8, 0, 0x8},
        {true, 3, 0, 0, 0, 0, 0}, // sub while main: nothing sent
        {true, 3, 1, 0, 0, 0, 0}, // already main
        {true, 5, 0, 0x1202, 0x8, 0x20, 0x28},
        {false, 3, 1, 0x1202, 0, 0x28, 0x28}, // 3 becomes sub-only
        {false, 3, 0, 0x1202, 0, 0x20, 0x20},
        {false, 5, 0, 0x1203, 0, 0, 0},
    };
    size_t expectedCount = 1; // the login
    for (const Step& s : steps) {
        const int result = s.start ? m_session->StartStream(s.channel, s.main)
                                   : m_session->StopStream(s.channel, s.main);
        EXPECT_EQ(result, 1);
        if (s.code)
            ++expectedCount;
        // Waits for at least the expected number, then checks the exact number after Sync, so that
        // a surplus message is noticed as well. For a step that sends nothing this wait passes at
        // once.
        ASSERT_TRUE(Eventually([&] { return m_device.Requests().size() >= expectedCount; }));
        Sync();
        const auto requests = m_device.Requests();
        ASSERT_EQ(requests.size(), expectedCount);
        if (!s.code)
            continue;
        const auto& r = requests.back();
        EXPECT_EQ(r.code, s.code);
        ASSERT_EQ(r.payload.size(), 36u);
        // Reads a mask stored low word first. The high word is widened before the shift, since
        // shifting a 32-bit value by 32 is undefined.
        auto word64 = [&](size_t at) {
            return uint64_t(halbrek::GetLe32(r.payload.data() + at)) |
                   uint64_t(halbrek::GetLe32(r.payload.data() + at + 4)) << 32;
        };
        EXPECT_EQ(word64(4), s.mainMask);
        EXPECT_EQ(word64(12), s.subOnly);
        EXPECT_EQ(word64(28), s.all);
    }
    // PTZ swaps commands 11 and 12.
    m_device.Script(0x1702, {{0x70008, {}}});
    EXPECT_EQ(m_session->PTZControl(1, 11, 0, 5), 0);
    // The caller asked for command 11 and 12 went out.
    EXPECT_EQ(halbrek::GetLe32(m_device.Requests().back().payload.data() + 8), 12u);
}

TEST_F(SessionTest, NotificationsFeedTheStatusQueries) {
    ASSERT_TRUE(LoginOk());
    Send(0x09000002, Cat({U32(0), U64(0x5)})); // motion on 0 and 2
    Send(0x09000001, Cat({U32(0), U64(0x2)})); // video loss on 1
    Send(0x09000003, Cat({U32(0), U64(0x3)})); // sensors 0 and 1
    // Four masks follow the leading word. The first, 0x1, reports motion recording on channel 0;
    // the third, 0x9, reports scheduled recording on channels 0 and 3.
    Send(0x09000004, Cat({U32(0), U64(0x1), U64(0), U64(0x9), U64(0)}));
    Send(0x09000009, Cat({U32(0), U32(1)}));
    Sync();
    uint8_t entries[16 * 10] = {};
    // Two sensors, two motion channels and one loss channel make five entries of 16 bytes. Sensors
    // come first, then the channels in ascending order whatever the alarm: motion on 0, loss on 1,
    // motion on 2. That is why the fourth entry is the loss and not the second motion.
    ASSERT_EQ(m_session->GetAlarmStates(entries, 10), 5);
    auto word = [](const uint8_t* p, int i) { return halbrek::GetLe32(p + 4 * i); };
    EXPECT_EQ(word(entries, 0), 1u); // sensor 0
    EXPECT_EQ(word(entries + 16, 1), 1u);
    EXPECT_EQ(word(entries + 32, 0), 0u); // motion channel 0
    EXPECT_EQ(word(entries + 48, 0), 2u); // loss channel 1
    EXPECT_EQ(word(entries + 48, 2), 1u);
    // Reading does not use up the alarms: the same states are still there for a second call, cut
    // to the two entries that fit.
    EXPECT_EQ(m_session->GetAlarmStates(entries, 2), 2); // capacity respected
    uint8_t pairs[8 * 16];
    // Pairs of record kind and channel, grouped by kind: (1, 0), (4, 0), (4, 3).
    ASSERT_EQ(m_session->GetRecordStates(pairs, 16), 3);
    EXPECT_EQ(word(pairs, 0), 1u);     // channel 0 motion record
    EXPECT_EQ(word(pairs + 8, 0), 4u); // channel 0 schedule record
    EXPECT_EQ(word(pairs + 16, 0), 4u);
    EXPECT_EQ(word(pairs + 16, 1), 3u);
    uint32_t kind = 0, value = 0;
    EXPECT_EQ(m_session->GetDiskStateChange(&kind, &value), 1);
    EXPECT_EQ(kind, 8u);
    EXPECT_EQ(value, 1u);
    // Unlike the alarm states, a disk change is reported once and then cleared.
    EXPECT_EQ(m_session->GetDiskStateChange(&kind, &value), 0);
}

TEST_F(SessionTest, StreamPiecesAreReassembledIntoFrames) {
    ASSERT_TRUE(LoginOk());
    // Pieces are reassembled for the streams the session opened: live and playback 10.
    ASSERT_EQ(m_session->StartStream(0, 1), 1);
    // Opening playback also starts the transfer with 0x150C, so its 0x50003 answer is scripted
    // before the call.
    m_device.Script(0x150C, {{0x50003, {}}});
    const uint32_t channel = 0;
    ASSERT_EQ(m_session->PlayBackByTime(&channel, 1, _zr_time_{}, _zr_time_{}, 10), 1);
    auto header = [](uint32_t number, uint32_t stream = 0, uint32_t type = 1) {
        SimFrameHeader h;
        h.frameNumber = number;
        h.streamId = stream;
        h.deviceType = type;
        h.deviceFlags = 0;
        return h;
    };
    // A repeating pattern, so that pieces joined in the wrong order or at the wrong offset show up
    // when the bytes are compared.
    Bytes data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 3);
    using Device = dvrsim::DvrSimDevice;
    // 1: one piece with count 1; 2: many pieces; 3: a media message.
    m_device.SendMediaPieces(m_sim, m_peer, 100, header(1), data, 100000);
    m_device.SendMediaPieces(m_sim, m_peer, 101, header(2), data, 700);
    m_device.SendMediaMessage(m_sim, m_peer, header(3), data);
    // Interleaved frame ids of two streams: 4 (stream 0) and 5 (stream 10).
    const Bytes f4 = Device::Message(0x0A000001, Device::FrameBytes(header(4), data));
    const Bytes f5 = Device::Message(0x0A000001, Device::FrameBytes(header(5, 10), data));
    // Taken from f4 but valid for f5 to f8 as well, since they have the same headers and data size
    // and differ only in field values.
    const uint32_t total = uint32_t(f4.size());
    auto part = [](const Bytes& f, size_t from, size_t to) {
        return Bytes(f.begin() + long(from), f.begin() + long(std::min(to, f.size())));
    };
    // A piece carries its frame id, the piece count, the total size, its own number counted from
    // 1, and the bytes. The first pieces of 4 and 5 both arrive before either frame is complete,
    // so the session has to keep a partial frame for each stream.
    m_sim.SendBytes(m_peer, Cat({Device::Piece(4, 2, total, 1, part(f4, 0, 3000)),
                                 Device::Piece(5, 2, total, 1, part(f5, 0, 3000)),
                                 Device::Piece(4, 2, total, 2, part(f4, 3000, total)),
                                 Device::Piece(5, 2, total, 2, part(f5, 3000, total))}));
    // Dropped: a frame left incomplete by a new first piece of its stream (6),
    // a count mismatch (7), a piece running past the total (8), an oversize total (9),
    // a first piece too short to hold the headers (10).
    const Bytes f6 = Device::Message(0x0A000001, Device::FrameBytes(header(6), data));
    const Bytes f7 = Device::Message(0x0A000001, Device::FrameBytes(header(7), data));
    const Bytes f8 = Device::Message(0x0A000001, Device::FrameBytes(header(8), data));
    // Frame 7's first piece displaces the unfinished 6. Frame 7 then fails because its second
    // piece says 3 pieces where the first said 2, and frame 8 because 3000 bytes plus a further
    // total exceed total. Frame 9 claims 64 MiB, and frame 10 has just 20 bytes in all.
    m_sim.SendBytes(m_peer, Cat({Device::Piece(6, 2, total, 1, part(f6, 0, 3000)),
                                 Device::Piece(7, 2, total, 1, part(f7, 0, 3000)),
                                 Device::Piece(7, 3, total, 2, part(f7, 3000, total)),
                                 Device::Piece(8, 2, total, 1, part(f8, 0, 3000)),
                                 Device::Piece(8, 2, total, 2, Bytes(total, 0)),
                                 Device::Piece(9, 1, 64u << 20, 1, part(f8, 0, 3000)),
                                 Device::Piece(10, 1, 20, 1, Bytes(20, 0))}));
    // A good frame after five bad ones shows that stream 0 recovers and that no remains of a
    // dropped frame leak into the next.
    m_device.SendMediaPieces(m_sim, m_peer, 111, header(11), data, 1000);
    ASSERT_TRUE(Eventually([&] { return m_session->DroppedFrames() >= 5; }));
    Sync();
    std::vector<uint32_t> live;
    for (auto& [info, bytes] : Popped(0)) {
        live.push_back(info.frameNumber);
        EXPECT_EQ(bytes, data) << info.frameNumber;
        EXPECT_EQ(info.deviceHandle, kKey);
    }
    // Frame 5 is absent because it belongs to stream 10.
    EXPECT_EQ(live, (std::vector<uint32_t>{1, 2, 3, 4, 11}));
    EXPECT_EQ(m_session->DroppedFrames(), 5u);
}

TEST_F(SessionTest, LiveTimesAreRebasedAndOtherFramesKeepTheirs) {
    ASSERT_TRUE(LoginOk());
    const uint64_t T = 1'600'000'000'000'000ull;
    // Taken before the first frame is sent, so it is a lower bound for the local time that frame
    // is given.
    const int64_t before = platform::os::UtcMicros();
    SimFrameHeader live;
    live.deviceFlags = 0x20;
    live.timeUs = T;
    live.keyFrame = 1;
    m_device.SendMediaMessage(m_sim, m_peer, live, Bytes(10, 1));
    live.timeUs = T + 40000;
    live.keyFrame = 0;
    live.frameNumber = 1;
    m_device.SendMediaMessage(m_sim, m_peer, live, Bytes(10, 1));
    SimFrameHeader playback;
    playback.deviceFlags = 0;
    playback.timeUs = T + 12345;
    playback.frameNumber = 2;
    m_device.SendMediaMessage(m_sim, m_peer, playback, Bytes(10, 1));
    SimFrameHeader unknown;
    unknown.deviceType = 77;
    unknown.frameNumber = 3;
    m_device.SendMediaMessage(m_sim, m_peer, unknown, Bytes(1, 1));
    Sync();
    const auto frames = Popped(0);
    ASSERT_EQ(frames.size(), 4u);
    const uint64_t base = frames[0].first.timeUs;
    EXPECT_GE(int64_t(base), before);
    // The first live frame sets the offset between device time and local time, and later ones
    // reuse it, which keeps the spacing of 40,000 microseconds exact. Stamping each frame on
    // arrival would put network delay into it.
    EXPECT_EQ(frames[1].first.timeUs, base + 40000);
    EXPECT_EQ(frames[0].first.flags, uint32_t(kFrameFlagMainStream));
    EXPECT_EQ(frames[2].first.timeUs, T + 12345);
    EXPECT_EQ(frames[3].first.frameType, 0u); // unknown device type: ignored type
}

TEST_F(SessionTest, CommandsMapTheirRepliesToResults) {
    ASSERT_TRUE(LoginOk());
    CDVRNetDevice_V3& d = *m_session;
    uint8_t buffer[64];
    int32_t length = 0;
    int32_t percent = -1, state = -1;
    const uint8_t disks[200] = {};
    const uint8_t audio[840] = {};
    // A command code, the replies the device gives to it, the call to make and the result it must
    // return.
    struct Case {
        const char* name;
        uint32_t command;
        std::vector<SimReply> replies;
        std::function<int()> call;
        int result;
    };
    // Success is not one value: most calls here return 1, but FormatDisk, ModifyPassword and
    // EnterConfig return 0, and SendUpgradeData returns the byte from the reply, such as 57.
    // Refusal codes are mapped for each command: FormatDisk turns 16 and 17 into -2 and -3 and
    // others into -4. An empty reply list is for calls that must return without waiting for an
    // answer.
    const std::vector<Case> cases = {
        {"transfer refused",
         0x150C,
         {{0x50003, U32(1002)}},
         [&] { return d.BeginStreamTransfer(); },
         0},
        {"transfer", 0x150C, {{0x50003, U32(0)}}, [&] { return d.BeginStreamTransfer(); }, 1},
        {"disk info",
         0x1801,
         {{0x80001, Bytes(10, 3)}},
         [&] {
             length = sizeof buffer;
             return d.GetDiskInfo(buffer, &length);
         },
         1},
        {"disk info too big",
         0x1801,
         {{0x80001, Bytes(100, 3)}},
         [&] {
             // The reply has 100 bytes and the buffer room for 64, so the call fails instead of
             // passing on a part.
             length = sizeof buffer;
             return d.GetDiskInfo(buffer, &length);
         },
         0},
        {"format ok", 0x1807, {{0x80007, {}}}, [&] { return d.FormatDisk(disks, 2); }, 0},
        {"format 16", 0x1807, {{0x80005, Bytes{16}}}, [&] { return d.FormatDisk(disks, 2); }, -2},
        {"format 17", 0x1807, {{0x80005, Bytes{17}}}, [&] { return d.FormatDisk(disks, 2); }, -3},
        {"format other", 0x1807, {{0x80005, Bytes{1}}}, [&] { return d.FormatDisk(disks, 2); }, -4},
        {"progress",
         0x180D,
         {{0x80006, Bytes{42}}},
         [&] { return d.GetFormatProgress(&percent, &state); },
         1},
        {"progress done",
         0x180D,
         {{0x80006, Bytes{0x64}}},
         [&] { return d.GetFormatProgress(&percent, &state); },
         1},
        {"progress error",
         0x180D,
         {{0x80006, Bytes{0x65}}},
         [&] { return d.GetFormatProgress(&percent, &state); },
         0},
        {"talk", 0x1B01, {{0xB0001, {}}}, [&] { return d.StartVoiceCom(); }, 1},
        {"talk refused", 0x1B01, {{0xB0002, {}}}, [&] { return d.StartVoiceCom(); }, 0},
        {"talk audio", 0x1B02, {}, [&] { return d.VoiceComSendData(audio, 840); }, 1},
        {"upgrade", 0x1A01, {{0xA0001, {}}}, [&] { return d.StartUpgrade(); }, 1},
        {"upgrade chunk",
         0x1A02,
         {{0xA0004, Bytes{57}}},
         [&] { return d.SendUpgradeData(audio, 10); },
         57},
        {"upgrade chunk 21",
         0x1A02,
         {{0xA0003, Bytes{21}}},
         [&] { return d.SendUpgradeData(audio, 10); },
         102},
        {"upgrade chunk other",
         0x1A02,
         {{0xA0003, Bytes{5}}},
         [&] { return d.SendUpgradeData(audio, 10); },
         0},
        {"password", 0x1407, {{0x40005, {}}}, [&] { return d.ModifyPassword(audio, 8); }, 0},
        {"password refused",
         0x1407,
         {{0x40006, U32(7)}},
         [&] { return d.ModifyPassword(audio, 8); },
         7},
        {"config file", 0x1409, {{0x40007, {}}}, [&] { return d.SetConfigFile(audio, 8); }, 1},
        {"config file refused",
         0x1409,
         {{0x40008, {}}},
         [&] { return d.SetConfigFile(audio, 8); },
         0},
        {"read config file",
         0x140A,
         {{0x40009, Bytes(5, 1)}},
         [&] {
             length = sizeof buffer;
             return d.GetConfigFile(buffer, &length);
         },
         1},
        {"enter config", 0x1401, {{0x40001, {}}}, [&] { return d.EnterConfig(); }, 0},
        {"enter config 6", 0x1401, {{0x40004, U32(6)}}, [&] { return d.EnterConfig(); }, -1},
        {"enter config busy", 0x1401, {{0xFFFFFFFE, {}}}, [&] { return d.EnterConfig(); }, -2},
        {"clock", 0x1208, {{0x20004, {}}}, [&] { return d.ChangTime(5, 0); }, 1},
        {"clock refused", 0x1208, {{0x20005, {}}}, [&] { return d.ChangTime(5, 0); }, 0},
        {"clock zero", 0x1208, {}, [&] { return d.ChangTime(0, 0); }, 0},
        {"ptz refused 9",
         0x1702,
         {{0x70009, U32(9)}},
         [&] { return d.PTZControl(0, 1, 0, 0); },
         -1},
        {"ptz refused", 0x1702, {{0x70009, U32(3)}}, [&] { return d.PTZControl(0, 1, 0, 0); }, -3},
        {"control other action", 0x1504, {}, [&] { return d.PlayBackControl(10, 9, 3); }, 1},
    };
    for (const Case& c : cases) {
        // Replaces the script for this command before each call, so cases sharing a code, such as
        // the four for 0x1807, get their own answers.
        m_device.Script(c.command, c.replies);
        EXPECT_EQ(c.call(), c.result) << c.name;
    }
    EXPECT_EQ(percent, 100);
    EXPECT_EQ(state, 2);
    // The cases share percent, state and length, so these checks depend on the order of the table.
    // The last case to set length is the config file read, with its 5-byte reply.
    EXPECT_EQ(length, 5);
    EXPECT_EQ(m_device.CountRequests(0x1504), 0u); // the other action sent nothing
    for (const auto& r : m_device.Requests()) {
        // Voice messages carry all ones in header word 1, where the other requests, the login
        // included, carry 0.
        const bool talk = r.code >= 0x1B01 && r.code <= 0x1B03;
        EXPECT_EQ(r.word1, talk ? 0xFFFFFFFFu : 0u) << std::hex << r.code;
        if (r.code == 0x1B02) {
            // 840 bytes of audio travel in a payload of 900; the word at offset 8 gives the audio
            // length alone.
            EXPECT_EQ(r.payload.size(), 900u);
            EXPECT_EQ(halbrek::GetLe32(r.payload.data() + 4), 7u);
            EXPECT_EQ(halbrek::GetLe32(r.payload.data() + 8), 840u);
        }
    }
}

/** A cruise item block: 12-byte header, u16 count at 14, u16 table length at 16, table at 20. */
Bytes CruiseBlock(const std::vector<std::pair<uint32_t, Bytes>>& cruises) {
    Bytes table;
    Bytes points;
    // The table starts with one 48-byte record per cruise, and the points of all cruises follow in
    // the same order.
    const size_t records = cruises.size() * 48;
    for (const auto& [number, pts] : cruises) {
        Bytes r(48, 0);
        halbrek::PutLe32(r.data(), number);
        halbrek::PutLe32(r.data() + 4, uint32_t(pts.size() / 4));
        // Offsets count from the start of the table, not of the block. With two cruises the
        // records take 96 bytes, so the first cruise's points start at 96, and if it has one
        // 4-byte point the second's start at 100.
        halbrek::PutLe32(r.data() + 44, uint32_t(records + points.size()));
        table.insert(table.end(), r.begin(), r.end());
        points.insert(points.end(), pts.begin(), pts.end());
    }
    table.insert(table.end(), points.begin(), points.end());
    Bytes block(20, 0);
    block[14] = uint8_t(cruises.size());
    block[16] = uint8_t(table.size());
    block[17] = uint8_t(table.size() >> 8);
    block.insert(block.end(), table.begin(), table.end());
    return block;
}

TEST_F(SessionTest, CruiseTablesAreRewrittenAndBadTablesRefused) {
    ASSERT_TRUE(LoginOk());
    // The first point has values too wide for its 4-byte form on purpose: 0x101 and 0x202 are cut
    // to one byte each and 0x30303 to two, giving 01 02 03 03. The second becomes 04 05 06 00.
    const _zr_cruise_point_info points[2] = {{0x101, 0x202, 0x30303}, {4, 5, 6}};
    // Cruise 1 has one point, cruise 2 two; cruise 1 gets two new points.
    m_device.Script(0x1403,
                    {{0x40002, CruiseBlock({{1, {9, 9, 9, 9}}, {2, {7, 7, 7, 7, 8, 8, 8, 8}}})}});
    m_device.Script(0x1404, {{0x40001, {}}});
    // Setting a cruise reads the whole block, replaces the one cruise and writes everything back,
    // so the last two requests are the read and the write.
    EXPECT_EQ(m_session->PTZSetCruise(3, 1, points, 2), 1);
    const auto requests = m_device.Requests();
    EXPECT_EQ(halbrek::GetLe32(requests[requests.size() - 2].payload.data()) & 0xFFFF, 0xF843u);
    // Cruise 2 keeps its points, but its offset must move from 100 to 104 because cruise 1 grew
    // from 4 to 8 bytes.
    EXPECT_EQ(requests.back().payload, CruiseBlock({{1, {0x01, 0x02, 0x03, 0x03, 4, 5, 6, 0}},
                                                    {2, {7, 7, 7, 7, 8, 8, 8, 8}}}));
    // A new cruise number is appended with its name.
    m_device.Script(0x1403, {{0x40002, CruiseBlock({})}});
    EXPECT_EQ(m_session->PTZSetCruise(0, 4, points, 1), 1);
    const Bytes written = m_device.Requests().back().payload;
    ASSERT_EQ(written.size(), 20u + 48 + 4);
    // The name sits 8 bytes into the record that follows the 20-byte block header. It counts from
    // one, so cruise number 4 is called cruise05.
    EXPECT_STREQ(reinterpret_cast<const char*>(written.data() + 28), "cruise05");
    // Counts and offsets from the device that point outside the block: refused, nothing written.
    const size_t writes = m_device.CountRequests(0x1404);
    Bytes badOffset = CruiseBlock({{1, {9, 9, 9, 9}}});
    halbrek::PutLe32(badOffset.data() + 20 + 44, 60000);
    Bytes badCount = CruiseBlock({{1, {9, 9, 9, 9}}});
    // Four bytes a point make this 0x100000000 bytes, which wraps to 0 in 32 bits; a size check
    // done in 32 bits would let it through.
    halbrek::PutLe32(badCount.data() + 20 + 4, 0x40000000);
    Bytes badTable = CruiseBlock({{1, {9, 9, 9, 9}}});
    // This is the high byte of the table length, which now reads 0x7F34, or 32,564, where 52 bytes
    // are present.
    badTable[17] = 0x7F;
    for (const Bytes& bad : {badOffset, badCount, badTable}) {
        m_device.Script(0x1403, {{0x40002, bad}});
        EXPECT_EQ(m_session->PTZSetCruise(0, 1, points, 2), 0);
    }
    // A bad block is refused after the read and before the write, so the device's stored cruises
    // are not overwritten.
    EXPECT_EQ(m_device.CountRequests(0x1404), writes);
}

} // namespace
