/*
 * Tests firmware upgrades from the chunk arithmetic up to the wire. An image file is split into
 * 100 chunks, a thread of the upgrade manager sends them through a device port, and a simulated
 * acceptor notes what arrives. The manager runs first against an in-process DVR, then over
 * loopback against the simulated decoder and DVR. Since sending happens on another thread, the
 * tests poll progress or the acceptor's counts, and rely on CloseHandle joining that thread before
 * they check that nothing more was sent. Two smaller tests at the end cover the format calls and
 * the raw upgrade frames.
 */
#include "CDecoderUpgradeManager.h"
#include "CFormatManager.h"
#include "DecoderTestRig.h"
#include "DvrSimDevice.h"
#include "DvrUpgradeDevice.h"
#include "TempDir.h"
#include "net/Socket.h"

#include <condition_variable>
#include <fstream>
#include <unistd.h>

namespace {

using decodertest::DecoderRig;
using decodertest::Eventually;
using decodertest::LastError;
using dvrsim::SimUpgradeAcceptor;

/** Writes a file of size bytes with a pattern (or a sparse file of zeros); its hash. */
uint64_t WriteImage(const std::string& path, uint64_t size, bool sparse = false) {
    if (sparse) {
        // truncate needs an existing file, and opening the stream also empties an older image at
        // the same path, so the grown file reads as zeros from start to end.
        std::ofstream(path, std::ios::binary).close();
        EXPECT_EQ(::truncate(path.c_str(), off_t(size)), 0);
        uint64_t hash = SimUpgradeAcceptor::kHashSeed;
        std::vector<uint8_t> zeros(1 << 20, 0);
        // Passes the running hash from piece to piece, so the image is not held in memory:
        // 60000000 bytes take 57 full pieces of 1 MiB and a last one of 231168 bytes.
        for (uint64_t done = 0; done < size; done += zeros.size())
            hash = SimUpgradeAcceptor::Hash(
                zeros.data(), size_t(std::min<uint64_t>(zeros.size(), size - done)), hash);
        return hash;
    }
    std::vector<uint8_t> data(size);
    // Without the i >> 11 term the bytes would repeat every 256. With it byte 0 is 0 and byte 2048
    // is 1, so a block put in the wrong place can change the hash.
    for (uint64_t i = 0; i < size; ++i)
        data[i] = uint8_t(i * 7 + (i >> 11));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()), long(size));
    return SimUpgradeAcceptor::Hash(data.data(), data.size());
}

// A multiple of 100 gives 100 equal chunks. Otherwise chunks 1 to 99 hold size / 99 bytes and
// chunk 100 the rest; a multiple of 99 takes one byte less per chunk so that the rest is not
// empty. 99099 / 99 is 1001, so the equal chunks get 1000 and the last gets 99099 - 99000 = 99.
TEST(FirmwareSplit, ChunkSizes) {
    struct Case {
        uint64_t size;
        uint32_t each;
        uint32_t last;
    };
    for (const Case& c : {Case{1000000, 10000, 10000}, Case{1000001, 10101, 1000001 % 99},
                          Case{99000, 990, 990}, // a multiple of 100 and of 99
                          Case{99099, 1000, 99}, // a multiple of 99 only: chunk 100 not empty
                          Case{99, 0, 99}, Case{50, 0, 50}, Case{100, 1, 1}}) {
        CUpgradeManager::ChunkPlan plan{};
        ASSERT_TRUE(CUpgradeManager::SplitFirmware(c.size, &plan)) << c.size;
        EXPECT_EQ(plan[0], c.each) << c.size;
        EXPECT_EQ(plan[98], c.each) << c.size;
        EXPECT_EQ(plan[99], c.last) << c.size;
        uint64_t sum = 0;
        for (uint32_t n : plan)
            sum += n;
        EXPECT_EQ(sum, c.size);
    }
    CUpgradeManager::ChunkPlan plan{};
    // An empty image is refused, and so is 1ull << 32, the first size that does not fit in 32
    // bits.
    EXPECT_FALSE(CUpgradeManager::SplitFirmware(0, &plan));
    EXPECT_FALSE(CUpgradeManager::SplitFirmware(1ull << 32, &plan));
}

/** A DVR stand-in in the process: chunks go to an acceptor; a gate can hold them. */
class FakeDvr : public UpgradeDevice {
public:
    // Logins index the acceptor and held arrays directly, so the tests use logins 1 and 2. A login
    // of 0 or less is turned away with error 20 before it can become an index.
    int StartUpgrade(int32_t login) override {
        if (login <= 0) {
            GetLastErrorTable().SetLastError(20);
            return 0;
        }
        return acceptor[login].Start() ? 1 : 0;
    }
    int SendUpgradeData(int32_t login, const uint8_t* chunk, int32_t length) override {
        // Blocks the upgrade thread while its login is held. The lock is given back before the
        // chunk goes to the acceptor, so Hold does not have to wait for the chunk to be handled.
        std::unique_lock<std::mutex> lock(m_lock);
        m_cond.wait(lock, [&] { return !held[login]; });
        lock.unlock();
        return acceptor[login].Chunk(chunk, size_t(length));
    }
    int EndUpgrade(int32_t login) override {
        acceptor[login].End();
        return 1;
    }
    bool CloseUpgrade(int32_t login) override {
        // The acceptor is told of the close even when closeSends is false; just the answer to the
        // manager says that it could not be sent.
        acceptor[login].Close();
        return closeSends;
    }
    void Hold(int32_t login, bool hold) {
        // held changes under the lock that the waiting sender checks it with, so a release cannot
        // fall between that check and the sleep and be lost.
        std::lock_guard<std::mutex> guard(m_lock);
        held[login] = hold;
        m_cond.notify_all();
    }

    SimUpgradeAcceptor acceptor[3];
    bool held[3] = {};
    bool closeSends = true;

private:
    std::mutex m_lock;
    std::condition_variable m_cond;
};

class DvrUpgrade : public ::testing::Test {
protected:
    std::string Image(uint64_t size) {
        const std::string path = (dir.path() / ("fw" + std::to_string(size))).string();
        WriteImage(path, size);
        return path;
    }
    bool Finished(int32_t handle, int progress) {
        return Eventually([&] { return manager.GetProgress(handle) == progress; });
    }
    // The order matters: manager refers to dvr, so it is declared after it and destroyed before
    // it, and the directory outlives both.
    testing_support::TempDir dir;
    FakeDvr dvr;
    CUpgradeManager manager{dvr};
};

TEST_F(DvrUpgrade, HundredChunksThenTheEndRequest) {
    const std::string path = Image(1000001);
    const int32_t h = manager.Upgrade(1, path.c_str());
    ASSERT_GT(h, 0);
    // The end request may still be on its way when the progress reads 100, so its count is polled
    // below.
    ASSERT_TRUE(Finished(h, 100));
    EXPECT_EQ(manager.GetState(h), 1);
    const auto chunks = dvr.acceptor[1].Chunks();
    ASSERT_EQ(chunks.size(), 100u);
    for (uint32_t n = 0; n < 100; ++n) {
        EXPECT_EQ(chunks[n].number, n + 1);
        EXPECT_EQ(chunks[n].total, 1000001u);
        // 1000001 / 99 is 10101, and 99 * 10101 = 999999 leaves 2 bytes for chunk 100.
        EXPECT_EQ(chunks[n].size, n < 99 ? 10101u : 2u);
    }
    EXPECT_TRUE(Eventually([&] { return dvr.acceptor[1].Ends() == 1; }));
    EXPECT_EQ(manager.CloseHandle(h), 1);
    EXPECT_EQ(dvr.acceptor[1].Closes(), 1u);
    EXPECT_EQ(manager.GetState(h), 0);
    EXPECT_EQ(manager.GetProgress(h), 0);
    EXPECT_EQ(manager.CloseHandle(h), 0);
}

TEST_F(DvrUpgrade, DeviceAnswersEndTheThread) {
    struct Case {
        uint32_t chunk;
        int32_t answer;
        size_t ends;
    };
    // 100 after chunk 60: the end request and no further chunks; 101, 102 and
    // an answer below 1 stop without it.
    for (const Case& c : {Case{60, 100, 1}, Case{3, 101, 0}, Case{7, 102, 0}, Case{5, 0, 0}}) {
        dvr.acceptor[1].Reset();
        dvr.acceptor[1].AnswerAtChunk(c.chunk, c.answer);
        const int32_t h = manager.Upgrade(1, Image(500000).c_str());
        ASSERT_GT(h, 0);
        // Progress 0 is also what an upgrade reports before it has sent a chunk, so this wait
        // comes first; otherwise the case with answer 0 could pass too early.
        ASSERT_TRUE(Eventually([&] { return dvr.acceptor[1].Chunks().size() == c.chunk; }));
        ASSERT_TRUE(Finished(h, c.answer)) << c.chunk;
        EXPECT_TRUE(Eventually([&] { return dvr.acceptor[1].Ends() == c.ends; }));
        EXPECT_EQ(manager.CloseHandle(h), 1); // joins the thread
        EXPECT_EQ(dvr.acceptor[1].Chunks().size(), c.chunk) << c.answer;
    }
}

TEST_F(DvrUpgrade, RefusalsAndBadInput) {
    // A refused start gives -1, as do login 0, a null path and a path of 300 characters. The count
    // of 0 shows that none of them left an entry behind.
    dvr.acceptor[1].RefuseStart(true);
    EXPECT_EQ(manager.Upgrade(1, Image(1000).c_str()), -1);
    EXPECT_EQ(manager.Upgrade(0, Image(1000).c_str()), -1);
    EXPECT_EQ(LastError(), 20);
    EXPECT_EQ(manager.Upgrade(2, nullptr), -1);
    EXPECT_EQ(manager.Upgrade(2, std::string(300, 'a').c_str()), -1);
    EXPECT_EQ(manager.Count(), 0u);
    // A missing file: the thread ends at once, progress stays 0, the handle stays until closed.
    const int32_t h = manager.Upgrade(2, (dir.path() / "missing").c_str());
    ASSERT_GT(h, 0);
    EXPECT_EQ(manager.GetProgress(h), 0);
    EXPECT_EQ(manager.CloseHandle(h), 1);
    EXPECT_TRUE(dvr.acceptor[2].Chunks().empty());
    for (int32_t bogus : {0, -1, 12345})
        EXPECT_EQ(manager.GetProgress(bogus) + manager.GetState(bogus) + manager.CloseHandle(bogus),
                  0);
}

TEST_F(DvrUpgrade, CloseThatCannotBeSentKeepsTheUpgrade) {
    const int32_t h = manager.Upgrade(1, Image(1000).c_str());
    ASSERT_TRUE(Finished(h, 100));
    dvr.closeSends = false;
    // A close that cannot be sent leaves the entry in place, so the caller can try again with the
    // same handle.
    EXPECT_EQ(manager.CloseHandle(h), 0);
    EXPECT_EQ(manager.GetState(h), 1);
    dvr.closeSends = true;
    EXPECT_EQ(manager.CloseHandle(h), 1);
}

TEST_F(DvrUpgrade, ClosingOneUpgradeLeavesAnotherRunning) {
    // Login 2 is held before its upgrade starts, so its thread stops at chunk 1 and is unfinished
    // while the first upgrade is closed.
    dvr.Hold(2, true);
    const int32_t first = manager.Upgrade(1, Image(10000).c_str());
    const int32_t second = manager.Upgrade(2, Image(20000).c_str());
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    ASSERT_TRUE(Finished(first, 100));
    EXPECT_EQ(manager.CloseHandle(first), 1);
    EXPECT_EQ(manager.GetState(second), 1);
    dvr.Hold(2, false);
    EXPECT_TRUE(Finished(second, 100));
    EXPECT_EQ(dvr.acceptor[2].Chunks().size(), 100u);
}

class DecoderUpgrade : public DecoderRig {
protected:
    testing_support::TempDir dir;
    DecoderUpgradeDevice port{manager};
    CDecoderUpgradeManager upgrades{port};
};

TEST_F(DecoderUpgrade, ImagesOverLoopbackReachTheDecoderWhole) {
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    struct Case {
        uint64_t size;
        bool sparse;
    };
    // 99099 is a multiple of 99: chunk 100 still carries data. 60 MB chunks
    // (about 606 KB each) are larger than the transport's 512 KiB ring.
    for (const Case& c : {Case{99099, false}, Case{1000001, false}, Case{60000000, true}}) {
        const std::string path = (dir.path() / "image.bin").string();
        const uint64_t hash = WriteImage(path, c.size, c.sparse);
        const int32_t h = upgrades.Upgrade(login, path.c_str());
        ASSERT_GT(h, 0) << c.size;
        // Collects the progress values as they change. Polling can miss steps, so the check is
        // that the values do not go down, not that all of them appear.
        std::vector<int> seen;
        ASSERT_TRUE(Eventually(
            [&] {
                const int p = upgrades.GetProgress(h);
                if (seen.empty() || seen.back() != p)
                    seen.push_back(p);
                return p == 100;
            },
            120000))
            << c.size << " at " << upgrades.GetProgress(h);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
        const auto chunks = device.Upgrade().Chunks();
        // Nothing here resets the acceptor between cases, so a count of exactly 100 relies on a
        // new start clearing the last image's chunks.
        ASSERT_EQ(chunks.size(), 100u);
        EXPECT_GT(chunks[99].size, 0u);
        EXPECT_EQ(chunks[99].number, 100u);
        EXPECT_EQ(device.Upgrade().BytesReceived(), c.size);
        EXPECT_EQ(device.Upgrade().DataHash(), hash) << c.size;
        EXPECT_EQ(upgrades.CloseHandle(h), 1);
        EXPECT_EQ(device.Count(0x3000F), device.Upgrade().Closes());
    }
}

TEST_F(DecoderUpgrade, Refusals) {
    const int32_t login = Login();
    ASSERT_GT(login, 0);
    const std::string path = (dir.path() / "image.bin").string();
    WriteImage(path, 200000);

    device.Upgrade().RefuseStart(true);
    EXPECT_EQ(upgrades.Upgrade(login, path.c_str()), -1);
    device.Upgrade().RefuseStart(false);
    EXPECT_EQ(upgrades.Upgrade(login + 1, path.c_str()), -1);
    EXPECT_EQ(LastError(), 20);

    struct Case {
        uint32_t status;
        int progress;
    };
    // 300 refuses the chunk (-2), 0xFFFF fails it (-1): the thread ends after chunk 1.
    for (const Case& c : {Case{300, -2}, Case{0xFFFF, -1}}) {
        device.ForceStatus(0x3000E, c.status);
        // The count runs on over both cases, so it is taken before the start; one more 0x3000E
        // command shows that chunk 2 was not sent.
        const size_t before = device.Count(0x3000E);
        const int32_t h = upgrades.Upgrade(login, path.c_str());
        ASSERT_GT(h, 0);
        ASSERT_TRUE(Eventually([&] { return upgrades.GetProgress(h) == c.progress; }));
        EXPECT_EQ(upgrades.CloseHandle(h), 1);
        EXPECT_EQ(device.Count(0x3000E), before + 1);
    }
    device.ClearForced();
    // A chunk not taken (answer 0) ends the upgrade.
    device.Upgrade().AnswerAtChunk(4, 0);
    const int32_t h = upgrades.Upgrade(login, path.c_str());
    ASSERT_TRUE(Eventually([&] { return device.Upgrade().Chunks().size() == 4; }));
    EXPECT_EQ(upgrades.CloseHandle(h), 1);
    EXPECT_EQ(upgrades.GetProgress(h), 0);
    EXPECT_EQ(device.Upgrade().Chunks().size(), 4u);
}

TEST(DvrUpgradeOverLoopback, ProgressEndRequestAndRefusals) {
    dvrsim::DvrSimDevice dvr;
    dvr.Upgrade().SetEnabled(true);
    dvrsim::DvrSimServer server(&dvr);
    ASSERT_TRUE(server.Start());
    CDeviceManager manager;
    ASSERT_TRUE(manager.StartTransport());
    manager.SetConnectTime(1000, 1);
    const int32_t login = manager.Login("127.0.0.1", server.Port(), "admin", "secret", nullptr);
    ASSERT_GT(login, 0);
    DvrUpgradeDevice port(manager);
    CUpgradeManager upgrades(port);
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "dvr.bin").string();
    // 1000098 bytes: 99 chunks of 10102 would use up the image, so the split takes 10101 and
    // leaves 99 bytes for chunk 100.
    const uint64_t hash = WriteImage(path, 2 * 99 * 5051); // a multiple of 99

    const int32_t h = upgrades.Upgrade(login, path.c_str());
    ASSERT_GT(h, 0);
    ASSERT_TRUE(Eventually([&] { return upgrades.GetProgress(h) == 100; }));
    SimUpgradeAcceptor& acceptor = dvr.Upgrade().Acceptor();
    ASSERT_EQ(acceptor.Chunks().size(), 100u);
    EXPECT_GT(acceptor.Chunks().back().size, 0u);
    EXPECT_EQ(acceptor.DataHash(), hash);
    EXPECT_TRUE(Eventually([&] { return acceptor.Ends() == 1; }));
    EXPECT_EQ(upgrades.CloseHandle(h), 1);
    EXPECT_TRUE(Eventually([&] { return acceptor.Closes() == 1; }));

    acceptor.RefuseStart(true);
    EXPECT_EQ(upgrades.Upgrade(login, path.c_str()), -1);
    acceptor.RefuseStart(false);
    EXPECT_EQ(upgrades.Upgrade(login + 1, path.c_str()), -1);
    EXPECT_EQ(LastError(), 20);
    // A chunk the DVR refuses (0xA0003) ends the upgrade with progress 0.
    acceptor.AnswerAtChunk(2, 0);
    const int32_t refused = upgrades.Upgrade(login, path.c_str());
    ASSERT_GT(refused, 0);
    ASSERT_TRUE(Eventually([&] { return acceptor.Chunks().size() == 2; }));
    EXPECT_EQ(upgrades.CloseHandle(refused), 1);
    EXPECT_EQ(upgrades.GetProgress(refused), 0);
    EXPECT_EQ(acceptor.Chunks().size(), 2u);
    manager.StopAll();
    server.Stop();
}

TEST(FormatManager, EveryCallAnswersNotSupported) {
    CFormatManager format;
    // Starting from 7 lets the zero sum below show that the call overwrote the outputs.
    int32_t disk = 7, progress = 7, state = 7;
    GetLastErrorTable().SetLastError(0);
    EXPECT_EQ(format.FormatDisk(1, 0), 0);
    EXPECT_EQ(LastError(), 26);
    GetLastErrorTable().SetLastError(0);
    EXPECT_EQ(format.GetFormatProgress(1, &disk, &progress, &state), 0);
    EXPECT_EQ(LastError(), 26);
    EXPECT_EQ(disk + progress + state, 0);
    EXPECT_EQ(format.GetFormatProgress(1, nullptr, nullptr, nullptr), 0);
    GetLastErrorTable().SetLastError(0);
    EXPECT_EQ(format.CloseFormatHandle(-1), 0);
    EXPECT_EQ(LastError(), 26);
}

/** The DVR simulator's upgrade commands over its own wire format. */
TEST(DvrSimUpgradeWire, StartChunkAndRefusal) {
    dvrsim::DvrSimDevice dvr;
    dvrsim::DvrSimServer server(&dvr);
    dvr.Upgrade().SetEnabled(true);
    ASSERT_TRUE(server.Start());
    const int fd = platform::net::CreateTcpSocket(false);
    ASSERT_EQ(platform::net::ConnectWait(fd, 0x7F000001, server.Port(), 2000), 0);
    // The server greets with 64 bytes. They must be taken off the stream first, or the frame
    // decoder would take them for a reply.
    uint8_t greeting[64];
    ASSERT_TRUE(platform::net::RecvAll(fd, greeting, 64, 5000));
    dvrsim::SimFrameDecoder decoder;
    // Sends one message and reads until a whole frame is decoded, since a reply may come in
    // pieces. A timeout, an error or a closed connection gives an empty result, which the size
    // checks after the calls catch.
    auto roundTrip = [&](uint32_t code, const dvrsim::Bytes& payload) {
        const auto frame = dvrsim::EncodeFrame(dvrsim::DvrSimDevice::Message(code, payload));
        EXPECT_TRUE(platform::net::SendAll(fd, frame.data(), frame.size(), 5000));
        std::vector<dvrsim::SimFrame> frames;
        uint8_t buffer[4096];
        while (frames.empty() && platform::net::WaitReadable(fd, 5000) == 1) {
            const ssize_t n = platform::net::RecvSome(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            decoder.Feed(buffer, size_t(n), frames);
        }
        return frames.empty() ? dvrsim::Bytes{} : frames[0].body;
    };
    auto reply = roundTrip(0x1A01, {});
    ASSERT_GE(reply.size(), 16u);
    EXPECT_EQ(dvrsim::GetLe32(reply.data()), 0xA0001u);
    // The three words before the data are the image size, the chunk number and the chunk size: 500
    // bytes in 100 chunks make 5 bytes each.
    dvrsim::Bytes chunk(12 + 5, 1);
    dvrsim::PutLe32(chunk.data(), 500);
    dvrsim::PutLe32(chunk.data() + 4, 1);
    dvrsim::PutLe32(chunk.data() + 8, 5);
    reply = roundTrip(0x1A02, chunk);
    ASSERT_GE(reply.size(), 17u);
    // The reply code is in the first word, and the answer to the chunk is the byte at offset 16.
    EXPECT_EQ(dvrsim::GetLe32(reply.data()), 0xA0004u);
    EXPECT_EQ(reply[16], 1);
    dvrsim::PutLe32(chunk.data() + 4, 3); // out of order
    reply = roundTrip(0x1A02, chunk);
    ASSERT_GE(reply.size(), 17u);
    // Chunk 2 was due, so number 3 is answered with 102.
    EXPECT_EQ(reply[16], 102);
    dvr.Upgrade().Acceptor().RefuseStart(true);
    reply = roundTrip(0x1A01, {});
    ASSERT_GE(reply.size(), 16u);
    EXPECT_EQ(dvrsim::GetLe32(reply.data()), 0xA0002u);
    platform::net::CloseSocket(fd);
    server.Stop();
}

} // namespace
