// The alarm channel against the simulated DVR's status notifications; the
// 1 s poll runs on the replaceable clock.
#include "CAlarmManager.h"
#include "LiveFixture.h"

namespace {

using namespace livetest;
using dvrsim::DvrSimAlarms;

struct Message {
    int32_t command;
    int32_t handle;
    uint32_t length;
    Bytes buffer; // the first 64 bytes of what was lent
};

class MessageLog {
public:
    static int Callback(int32_t command, int32_t handle, char* buffer, uint32_t length,
                        void* user) {
        auto* self = static_cast<MessageLog*>(user);
        const auto* p = reinterpret_cast<const uint8_t*>(buffer);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_messages.push_back({command, handle, length, Bytes(p, p + 64)});
        return 0;
    }
    std::vector<Message> Of(int32_t command) const {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<Message> out;
        for (const auto& m : m_messages)
            if (m.command == command)
                out.push_back(m);
        return out;
    }
    size_t Size() const {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_messages.size();
    }
    void Clear() {
        std::lock_guard<std::mutex> guard(m_lock);
        m_messages.clear();
    }

private:
    mutable std::mutex m_lock;
    std::vector<Message> m_messages;
};

class AlarmTest : public LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        Bytes info(296, 0);
        info[0] = 4;  // video channels
        info[2] = 4;  // alarm inputs
        info[28] = 4; // channels with motion and video-loss states
        m_dvr.device.SetDeviceInfo(info);
        ASSERT_GT(m_device = Login(m_dvr), 0);
        m_alarms.SetDVRMessageCallBack(&MessageLog::Callback, &m_log);
    }
    void TearDown() override {
        m_alarms.Stop();
        LiveFixture::TearDown();
    }
    void Notify(const dvrsim::SimNotification& n) {
        m_dvr.device.Alarms().Send(m_dvr.server, 1, n);
    }
    /** Moves the clock by one poll period until pred holds. */
    bool Polled(const std::function<bool()>& pred) {
        return Eventually([&] {
            if (pred())
                return true;
            platform::os::TestClock::Advance(CAlarmManager::kPollIntervalMs);
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            return pred();
        });
    }
    static std::vector<uint32_t> Words(const Message& m, size_t count) {
        std::vector<uint32_t> out;
        for (size_t i = 0; i < count; ++i)
            out.push_back(halbrek::GetLe32(m.buffer.data() + 4 * i));
        return out;
    }

    Dvr m_dvr{false};
    int32_t m_device = 0;
    MessageLog m_log;
    CAlarmManager m_alarms;
};

TEST_F(AlarmTest, CommandsZeroOneAndFiveCarryTheirEntryLayouts) {
    // Sensor 2, motion on channel 0, video loss on channel 3; motion and
    // manual recording on channel 1, schedule recording on channel 0; disk error.
    m_dvr.device.Alarms().Script({DvrSimAlarms::Mask(DvrSimAlarms::kSensor, 0x4),
                                  DvrSimAlarms::Mask(DvrSimAlarms::kMotion, 0x1),
                                  DvrSimAlarms::Mask(DvrSimAlarms::kVideoLoss, 0x8),
                                  DvrSimAlarms::RecordStates(0x2, 0, 0x1, 0x2),
                                  DvrSimAlarms::Disk(1)});
    while (m_dvr.device.Alarms().SendNext(m_dvr.server, 1)) {
    }
    uint8_t scratch[4096];
    ASSERT_TRUE(Eventually([&] { return m_devices.GetRecordStates(m_device, scratch, 256) == 3; }));
    ASSERT_TRUE(Eventually([&] { return m_devices.GetAlarmStates(m_device, scratch, 256) == 3; }));
    ASSERT_EQ(m_alarms.Start(m_devices), 1);
    EXPECT_EQ(m_alarms.SetupAlarmChan(m_device), m_device);
    ASSERT_TRUE(Polled([&] { return !m_log.Of(5).empty() && m_log.Of(1).size() >= 1; }));

    const auto alarms = m_log.Of(0);
    ASSERT_FALSE(alarms.empty());
    EXPECT_EQ(alarms[0].handle, m_device);
    ASSERT_EQ(alarms[0].length, 48u); // inputs first, then channel by channel
    EXPECT_EQ(Words(alarms[0], 12), (std::vector<uint32_t>{1, 2, 2, 0, 0, 0, 0, 0, 2, 0, 3, 0}));
    const auto records = m_log.Of(1);
    ASSERT_EQ(records[0].length, 24u);
    EXPECT_EQ(Words(records[0], 6), (std::vector<uint32_t>{4, 0, 1, 1, 8, 1}));
    const auto disk = m_log.Of(5);
    ASSERT_EQ(disk.size(), 1u);
    EXPECT_EQ(disk[0].length, 1u); // the disk state itself
    EXPECT_EQ(Words(disk[0], 4), (std::vector<uint32_t>{8, 0, 0, 0}));

    // Levels are reported every second; the disk only when it changes.
    const size_t before = m_log.Of(0).size();
    ASSERT_TRUE(Polled([&] { return m_log.Of(0).size() >= before + 2; }));
    EXPECT_EQ(m_log.Of(5).size(), 1u);
    EXPECT_EQ(m_log.Of(0).back().length, 48u);
    // Cleared states: empty reports still come; the disk turning fine is reported once.
    Notify(DvrSimAlarms::Mask(DvrSimAlarms::kSensor, 0));
    Notify(DvrSimAlarms::Mask(DvrSimAlarms::kMotion, 0));
    Notify(DvrSimAlarms::Mask(DvrSimAlarms::kVideoLoss, 0));
    Notify(DvrSimAlarms::RecordStates(0, 0, 0, 0));
    Notify(DvrSimAlarms::Disk(0));
    ASSERT_TRUE(Polled([&] {
        return m_log.Of(5).size() == 2 && m_log.Of(0).back().length == 0 &&
               m_log.Of(1).back().length == 0;
    }));
    EXPECT_EQ(m_log.Of(5)[1].length, 0u);
}

TEST_F(AlarmTest, ArmingRulesAndLogoutDisarms) {
    ASSERT_EQ(m_alarms.Start(m_devices), 1);
    EXPECT_EQ(m_alarms.SetupAlarmChan(m_device), m_device);
    EXPECT_EQ(m_alarms.SetupAlarmChan(m_device), m_device);
    EXPECT_EQ(m_alarms.ArmedCount(), 1u);
    GetLastErrorTable().SetLastError(0);
    EXPECT_EQ(m_alarms.SetupAlarmChan(0x5555), -1); // not a logged-in device
    EXPECT_EQ(LastError(), 20);
    EXPECT_EQ(m_alarms.CloseAlarmChan(0x5555), 1);
    EXPECT_EQ(m_alarms.ArmedCount(), 1u);
    // Nothing active: commands 0 and 1 with length 0 every second.
    ASSERT_TRUE(Polled([&] { return m_log.Of(0).size() >= 2 && m_log.Of(1).size() >= 2; }));
    for (const auto& m : m_log.Of(0))
        EXPECT_EQ(m.length, 0u);
    EXPECT_TRUE(m_log.Of(5).empty());
    // One close disarms.
    EXPECT_EQ(m_alarms.CloseAlarmChan(m_device), 1);
    EXPECT_FALSE(m_alarms.IsArmed(m_device));
    // Logging out disarms: the dead handle is not polled.
    EXPECT_EQ(m_alarms.SetupAlarmChan(m_device), m_device);
    ASSERT_EQ(m_devices.Logout(m_device), 1);
    ASSERT_TRUE(Polled([&] { return m_alarms.ArmedCount() == 0; }));
    m_log.Clear();
    platform::os::TestClock::Advance(CAlarmManager::kPollIntervalMs);
    platform::os::TestClock::Advance(CAlarmManager::kPollIntervalMs);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m_log.Size(), 0u);
    // The facade's logout path disarms at once.
    Dvr other(false);
    const int32_t second = Login(other);
    ASSERT_EQ(m_alarms.SetupAlarmChan(second), second);
    m_alarms.OnLogout(second);
    EXPECT_FALSE(m_alarms.IsArmed(second));
}

} // namespace
