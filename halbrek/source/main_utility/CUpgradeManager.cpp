#include "CUpgradeManager.h"

#include "CLastErrorTable.h"
#include "halbrek/HalbrekTypes.h"
#include "halbrek/SorvaneError.h"

#include <cstdio>
#include <cstring>
#include <vector>

bool CUpgradeManager::SplitFirmware(uint64_t size, ChunkPlan* plan) {
    if (size == 0 || size > 0xFFFFFFFFull || !plan)
        return false;
    if (size % kChunkCount == 0) {
        plan->fill(uint32_t(size / kChunkCount));
        return true;
    }
    uint64_t each = size / (kChunkCount - 1);
    // A multiple of 99 would leave chunk 100 empty; the device expects data in
    // all 100 chunks, so the last takes 99 bytes from the others.
    if (size % (kChunkCount - 1) == 0)
        --each;
    plan->fill(uint32_t(each));
    (*plan)[kChunkCount - 1] = uint32_t(size - each * (kChunkCount - 1));
    return true;
}

CUpgradeManager::CUpgradeManager(UpgradeDevice& device) : CUpgradeManager(device, false) {}

CUpgradeManager::CUpgradeManager(UpgradeDevice& device, bool decoder)
    : m_device(device), m_decoder(decoder), m_records(0x7FFF) {}

CUpgradeManager::~CUpgradeManager() {
    // Every thread is stopped and joined; no close request is sent.
    for (auto& [handle, record] : m_records.Snapshot()) {
        if (m_records.Remove(handle))
            StopThread(&record->thread, &record->started);
    }
}

int32_t CUpgradeManager::Upgrade(int32_t login, const char* path) {
    if (!path || !*path || std::strlen(path) > kMaxPathLength)
        return -1;
    if (m_device.StartUpgrade(login) != 1)
        return -1; // refused, or no session (the device manager set error 20)
    auto record = std::make_shared<UpgradeRecord>();
    record->path = path;
    record->login = login;
    record->manager = this;
    const int32_t handle = m_records.Add(record);
    if (handle <= 0) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return -1;
    }
    // The thread holds the record by address; the record lives until the
    // close (or the destructor) has joined the thread.
    record->thread = StartThread(&CUpgradeManager::ThreadEntry, record.get(), &record->started);
    if (!record->thread) {
        m_records.Remove(handle);
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return -1;
    }
    return handle;
}

void CUpgradeManager::ThreadEntry(void* argument) {
    auto* record = static_cast<UpgradeRecord*>(argument);
    record->manager->Run(*record);
}

void CUpgradeManager::Run(UpgradeRecord& record) {
    FILE* file = std::fopen(record.path.c_str(), "rb");
    if (!file)
        return;
    ChunkPlan plan{};
    uint64_t size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) {
        const long end = std::ftell(file);
        size = end > 0 ? uint64_t(end) : 0;
    }
    if (!SplitFirmware(size, &plan) || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return;
    }
    std::vector<uint8_t> chunk;
    for (uint32_t n = 1; n <= kChunkCount && record.started.load(); ++n) {
        const uint32_t bytes = plan[n - 1];
        chunk.resize(kChunkHeaderSize + bytes);
        halbrek::PutLe32(chunk.data(), uint32_t(size));
        halbrek::PutLe32(chunk.data() + 4, n);
        halbrek::PutLe32(chunk.data() + 8, bytes);
        if (bytes && std::fread(chunk.data() + kChunkHeaderSize, 1, bytes, file) != bytes)
            break;
        const int answer =
            m_device.SendUpgradeData(record.login, chunk.data(), int32_t(chunk.size()));
        record.progress = answer;
        if (answer < 1)
            break;
        if (answer == kProgressDone) {
            if (!m_decoder)
                m_device.EndUpgrade(record.login);
            break;
        }
        if (!m_decoder && (answer == 101 || answer == 102))
            break;
    }
    std::fclose(file);
}

int CUpgradeManager::GetProgress(int32_t handle) const {
    auto record = m_records.Get(handle);
    return record ? record->progress.load() : 0;
}

int CUpgradeManager::GetState(int32_t handle) const {
    auto record = m_records.Get(handle);
    return record ? int(record->started.load()) : 0;
}

int CUpgradeManager::CloseHandle(int32_t handle) {
    std::lock_guard<std::mutex> guard(m_closeLock);
    auto record = m_records.Get(handle);
    if (!record)
        return 0;
    if (!m_device.CloseUpgrade(record->login))
        return 0; // the request never went out: the upgrade stays
    m_records.Remove(handle);
    // Clearing the started flag stops a running thread before its next chunk.
    StopThread(&record->thread, &record->started);
    return 1;
}
