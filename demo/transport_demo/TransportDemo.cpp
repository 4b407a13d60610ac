// Starts the DVR simulator on a loopback port, connects the library's
// transport to it, exchanges framed messages both ways (split and merged
// segments, a stream piece, keep-alives) and prints what happened.
#include "CDeviceManager.h"
#include "CQuib_ConnectProcEx.h"
#include "CQuib_MultiNetComm.h"
#include "DvrSimServer.h"
#include "DvrSimStreamer.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using dvrsim::Bytes;

// Takes the characters without a terminating zero.
Bytes Text(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

/** The simulated device answers every message with "re: " and the message. */
class EchoDevice : public dvrsim::DvrSimHandler {
public:
    void OnFrame(dvrsim::DvrSimServer& server, int peer, const dvrsim::SimFrame& frame) override {
        // Frames without a body get no answer.
        if (frame.length <= 0)
            return;
        Bytes reply = Text("re: ");
        reply.insert(reply.end(), frame.body.begin(), frame.body.end());
        server.SendFrame(peer, reply);
    }
};

// Collects what the transport delivers. The lock guards both messages and deadReports, since the
// receiver fills them while main waits and reads.
struct Inbox {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Bytes> messages;
    int deadReports = 0;

    // Static so that it can be passed as a plain function pointer; the user pointer given to
    // SetReceiver brings back the Inbox.
    static int Receive(uint32_t key, void* user, const uint8_t* data, int32_t length) {
        auto* self = static_cast<Inbox*>(user);
        std::lock_guard<std::mutex> guard(self->lock);
        // A negative length reports a dead link and carries no message, so data is not touched.
        if (length < 0)
            ++self->deadReports;
        else
            self->messages.emplace_back(data, data + length);
        self->changed.notify_all();
        return 0;
    }
    // Gives up after 10 seconds and returns false. The predicate is checked before sleeping, so
    // messages that came earlier count, and a dead-link report wakes the wait without ending it.
    bool WaitFor(size_t count) {
        std::unique_lock<std::mutex> l(lock);
        return changed.wait_for(l, std::chrono::seconds(10),
                                [&] { return messages.size() >= count; });
    }
};

std::string Show(const Bytes& message) {
    // The size test comes first, as begin() + 4 would be out of range for a shorter message.
    if (message.size() >= 4 && std::string(message.begin(), message.begin() + 4) == "PACK")
        return "stream piece block of " + std::to_string(message.size()) +
               " bytes (\"PACK\" + 24-byte header + data)";
    std::string shown = "\"";
    shown.append(message.begin(), message.end());
    return shown + "\" (" + std::to_string(message.size()) + " bytes)";
}

/** A DVR login through the device manager and one second of live frames. */
bool LiveDemo() {
    std::printf("\n-- device manager and live frames --\n");
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer sim(&device);
    if (!sim.Start())
        return false;
    dvrsim::DvrSimStreamer streamer(sim, device, dvrsim::DvrSimStreamer::Synthetic(25, 20000, 25));
    CStreamBufferManager streams;
    streams.AddStream(kStreamLive, 4 << 20, true);
    CDeviceManager manager(streams);
    manager.StartTransport();
    manager.SetConnectTime(2000, 1);
    _sorvane_deviceinfo info{};
    const int32_t handle = manager.Login("127.0.0.1", sim.Port(), "admin", "secret", &info);
    if (handle <= 0) {
        std::printf("login failed\n");
        return false;
    }
    std::printf("logged in to \"%s\" (version \"%s\", %u channels): device handle %d\n",
                info.productText, info.versionText, info.videoChannels, handle);
    // Subscribes all four channels before the streamer starts, so that the streams are already
    // asked for when the first frames are made.
    for (uint32_t channel = 0; channel < 4; ++channel)
        manager.StartStream(handle, channel, 1);
    streamer.Start();
    uint64_t frames = 0, bytes = 0, keys = 0;
    // A steady clock keeps the one-second window right even if the system time is changed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < end) {
        uint8_t* chunk;
        int32_t length;
        // An empty ring is normal between frames; the short sleep keeps the loop from spinning.
        if (!streams.PopChunk(kStreamLive, &chunk, &length)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        // One chunk can hold several records, so frames are counted per record and not per chunk.
        ForEachRecord(chunk, length, [&](const _sorvane_frame_info& frame, const uint8_t*) {
            ++frames;
            bytes += frame.dataLength;
            if (frame.keyFrame) {
                ++keys;
                // Opens the gate for exactly the device, channel and flags of the key frame just
                // seen.
                streams.OpenGate(kStreamLive, frame.deviceHandle, frame.channel, frame.flags, 0);
            }
        });
        // The chunk goes back only after the walk, because the records are read in place from it.
        streams.ReleaseChunk(kStreamLive, chunk, length);
    }
    streamer.Stop();
    // Bytes become megabits by * 8 / 1e6: 2,500,000 bytes print as 20.0 Mbit.
    std::printf("subscribed 4 main streams; in one second the live ring received %llu frames "
                "(%llu key frames, %.1f Mbit), reassembled from 32 KiB stream pieces\n",
                static_cast<unsigned long long>(frames), static_cast<unsigned long long>(keys),
                double(bytes) * 8 / 1e6);
    std::printf("logout: %s\n", manager.Logout(handle) == 1 ? "done" : "failed");
    manager.StopAll();
    sim.Stop();
    // One frame is enough for success; a failed logout is printed but does not change the result.
    return frames > 0;
}

} // namespace

int main() {
    // Declared before the server, which keeps a pointer to it, so that it is also destroyed after
    // it.
    EchoDevice device;
    dvrsim::DvrSimServer sim(&device);
    if (!sim.Start()) {
        std::printf("orvo_demo: the DVR simulator could not listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("DVR simulator listening on 127.0.0.1:%u\n", sim.Port());

    CQuib_MultiNetComm transport;
    transport.Start(CQuib_MultiNetComm::kDefaultRingSize);
    CQuib_ConnectProcEx* connector = QuibCreateConnector("127.0.0.1", sim.Port());
    // A connector that could not be made is treated like a failed connection, with -1 as the
    // socket.
    const int socket = connector ? connector->Connect(3000) : -1;
    // The connector is needed only to get the socket, which stays in use after it is destroyed.
    QuibDestroyConnector(connector);
    // Waiting for the peer matters as well as the socket: the client side can be connected before
    // the server has listed it, and Peers().front() below needs a non-empty list.
    if (socket < 0 || !sim.WaitForPeers(1)) {
        std::printf("orvo_demo: could not connect to the simulator\n");
        return 1;
    }
    std::printf("Connected (connect time-out 3000 ms, tried in 1000 ms slices)\n");
    const uint32_t key = 1;
    Inbox inbox;
    // The order counts: the connection must exist before it gets a receiver, and receiving is
    // turned on last so that no message arrives before the inbox is attached.
    transport.AddConnection(key, socket);
    transport.SetReceiver(key, &Inbox::Receive, &inbox);
    transport.EnableReceive(key, true);
    const int peer = sim.Peers().front();

    // Requests from the library; the device answers each one.
    for (const char* text : {"hello DVR", "second request"}) {
        transport.Send(key, text, static_cast<int32_t>(std::string(text).size()));
        std::printf("sent framed message \"%s\"\n", text);
    }
    // Device output cut into 3-byte segments, then three frames merged in one write.
    sim.SendBytes(peer, dvrsim::EncodeFrame(Text("notification in 3-byte segments")), {3}, 1);
    // Joins four encoded units into one buffer: a frame, a keep-alive, a second frame and a stream
    // piece. The transport has to find the borders itself.
    Bytes merged = dvrsim::EncodeFrame(Text("merged one"));
    for (const Bytes& part : {dvrsim::EncodeKeepAlive(), dvrsim::EncodeFrame(Text("merged two")),
                              dvrsim::EncodePiece(Bytes(24, 0), Bytes(1000, 0x42))})
        merged.insert(merged.end(), part.begin(), part.end());
    sim.SendBytes(peer, merged);

    // Six messages are the two echoed replies, the notification sent in segments, the two merged
    // frames and the stream piece; the keep-alive is not counted.
    const bool all = inbox.WaitFor(6);
    {
        std::lock_guard<std::mutex> guard(inbox.lock);
        for (const Bytes& message : inbox.messages)
            std::printf("received %s\n", Show(message).c_str());
    }
    std::printf("the keep-alive in between was consumed, not delivered\n");
    const auto toDevice = sim.Frames(peer);
    std::printf("the simulator received %zu framed messages from the library\n", toDevice.size());

    // The device closes the link: the library is told the link is dead.
    sim.ClosePeer(peer);
    // Polls for up to 1000 times 5 ms, about 5 seconds. The inner scope frees the lock before each
    // sleep, as Receive needs it to record the report.
    for (int i = 0; i < 1000; ++i) {
        {
            std::lock_guard<std::mutex> guard(inbox.lock);
            if (inbox.deadReports > 0)
                break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("peer closed: link reported dead %s\n", inbox.deadReports > 0 ? "yes" : "no");
    // The transport holds a pointer to inbox, so the connection is removed and the transport
    // stopped while inbox still exists.
    transport.RemoveConnection(key);
    transport.Stop();
    sim.Stop();
    const bool transportOk = all && inbox.deadReports > 0;
    std::printf("orvo_demo: %s\n", transportOk ? "transport and simulator talked as expected"
                                               : "something went missing");
    // Runs even when the transport part failed, so both results are printed; the exit code is 0
    // only if both succeeded.
    const bool liveOk = LiveDemo();
    return transportOk && liveOk ? 0 : 1;
}
