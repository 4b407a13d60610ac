#pragma once
/**
 * Firmware upgrade of a DVR: sends a firmware file from local disk in 100
 * numbered chunks, each behind a 12-byte header {total size, chunk number
 * 1..100, bytes in this chunk}, on one thread per upgrade, and keeps the
 * progress the device reports (1..99 in progress, 100 complete, 101 and 102
 * failed, below 1 chunk not taken). CDecoderUpgradeManager does the same for
 * a network decoder (no end request, no 101/102 test).
 *
 * The device is reached through an UpgradeDevice (the device manager's
 * operations), passed in at construction. Upgrade handles are positive 31-bit
 * ids from a handle table. Threads: every member from any thread; the
 * destructor closes every upgrade and joins its thread.
 */
#include "os/HandleTable.h"
#include "os/OsHelpers.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

/** What an upgrade needs of a device, by login handle. */
class UpgradeDevice {
public:
    virtual ~UpgradeDevice() = default;
    /** 1 when the device accepts the upgrade; else refused or unknown (error set). */
    virtual int StartUpgrade(int32_t login) = 0;
    /** Sends one chunk (header + data); the device's progress answer. */
    virtual int SendUpgradeData(int32_t login, const uint8_t* chunk, int32_t length) = 0;
    /** The end request after the device reported 100 (DVR only). */
    virtual int EndUpgrade(int32_t login) = 0;
    /** The close request; false when it could not be sent. */
    virtual bool CloseUpgrade(int32_t login) = 0;
};

class CUpgradeManager {
public:
    static constexpr uint32_t kChunkCount = 100;
    static constexpr size_t kChunkHeaderSize = 12;
    static constexpr size_t kMaxPathLength = 255;
    static constexpr int kProgressDone = 100;

    /** Bytes of file data in chunks 1..100 for a file of size bytes. */
    using ChunkPlan = std::array<uint32_t, kChunkCount>;
    /**
     * A size that is a multiple of 100 gives 100 equal chunks; any other gives
     * chunks 1..99 of size / 99 bytes and chunk 100 of the rest. When that rest
     * would be 0 (a multiple of 99), chunks 1..99 hold one byte less each and
     * chunk 100 the remaining 99 bytes, so the device still gets 100 chunks
     * with data. False for an empty file or one of 4 GiB or more.
     */
    static bool SplitFirmware(uint64_t size, ChunkPlan* plan);

    explicit CUpgradeManager(UpgradeDevice& device);
    virtual ~CUpgradeManager();
    CUpgradeManager(const CUpgradeManager&) = delete;
    CUpgradeManager& operator=(const CUpgradeManager&) = delete;

    /** The upgrade handle, or -1: device refused or login unknown (the device
     *  set the error), path missing or too long, thread not started (error 78). */
    int32_t Upgrade(int32_t login, const char* path);
    /** The last progress reported; 0 for an unknown handle. */
    int GetProgress(int32_t handle) const;
    /** 1 from the start of the upgrade thread until the handle is closed; 0 unknown. */
    int GetState(int32_t handle) const;
    /**
     * Sends the close request and forgets the upgrade: 1, or 0 for an unknown
     * handle or when the request could not be sent (the upgrade stays). A
     * thread still sending stops before its next chunk and is joined.
     */
    int CloseHandle(int32_t handle);
    size_t Count() const { return m_records.Count(); }

protected:
    /** Decoder upgrades: no end request and no 101/102 test. */
    CUpgradeManager(UpgradeDevice& device, bool decoder);

private:
    struct UpgradeRecord {
        std::string path;
        int32_t login = 0;
        CUpgradeManager* manager = nullptr;
        ThreadHandle* thread = nullptr;
        RunningFlag started{0};
        std::atomic<int> progress{0};
    };

    static void ThreadEntry(void* record);
    void Run(UpgradeRecord& record);

    UpgradeDevice& m_device;
    const bool m_decoder;
    platform::os::HandleTable<UpgradeRecord> m_records;
    std::mutex m_closeLock; // one close at a time, so a record is joined once
};
