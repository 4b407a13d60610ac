// Reading and writing config/rgn_dev.bin. Every write goes through a
// temporary file, a flush and a rename (mode 0600: the device records hold
// login passwords), so a crash or a full disk never leaves a cut file. A load
// decodes the whole file before anything in memory changes. The device list
// export and import write and read the same bytes, checked strictly on the
// way in.
#include "CDeviceTreeManager.h"

#include "os/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

using namespace device_tree;

int CDeviceTreeManager::SaveDeviceTree(const CTreeNode* root, std::span<const GroupRecord> groups,
                                       std::span<const ChannelRecord> table) {
    CScopedLock lock(m_treeLock);
    if (!root || table.empty()) {
        m_lastSaveResult = DeviceTreeResult::NoTree;
        return 0;
    }
    const std::vector<uint8_t> bytes = DeviceTreeFile::Encode(*root, groups, table);
    m_file.header = DeviceTreeFileHeader::Decode(bytes.data());
    if (!platform::os::WriteFileAtomic(FilePath(), bytes, DeviceTreeFile::kFileMode)) {
        m_lastSaveResult = DeviceTreeResult::WriteFailed;
        return 0;
    }
    m_lastSaveResult = DeviceTreeResult::Ok;
    return 1;
}

int CDeviceTreeManager::CreateDeviceTreeFile() {
    CScopedLock lock(m_treeLock);
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec || !std::filesystem::is_directory(path.parent_path(), ec)) {
            m_lastLoadResult = DeviceTreeResult::FolderFailed;
            return 0;
        }
    }
    const std::vector<uint8_t> bytes = DeviceTreeFile::EncodeEmpty();
    if (!platform::os::WriteFileAtomic(path, bytes, DeviceTreeFile::kFileMode)) {
        m_lastLoadResult = DeviceTreeResult::CreateFailed;
        return 0;
    }
    m_file.header = DeviceTreeFileHeader::Decode(bytes.data());
    m_lastLoadResult = DeviceTreeResult::Created;
    return 1;
}

DeviceTreeResult CDeviceTreeManager::ReadFile(uint32_t capacity, DeviceTreeContents* out) {
    const std::filesystem::path path = FilePath();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > DeviceTreeFile::kMaxFileSize)
        return DeviceTreeResult::TooLarge;
    std::vector<uint8_t> bytes;
    if (!platform::os::ReadWholeFile(path, &bytes, DeviceTreeFile::kMaxFileSize))
        return DeviceTreeResult::ReadFailed;
    return DeviceTreeFile::Decode(bytes, capacity, out);
}

int CDeviceTreeManager::LoadDeviceTree(CTreeNode* root, std::vector<GroupRecord>* groups,
                                       std::span<ChannelRecord> table, uint32_t* nextId) {
    CScopedLock lock(m_treeLock);
    if (!root || !groups || table.empty() || !nextId) {
        m_lastLoadResult = DeviceTreeResult::NoTree;
        return 0;
    }
    // Temporaries of writes killed before their rename hold whole copies of
    // the tree, passwords included: the ones old enough to be dead go.
    platform::os::RemoveStaleTemporaries(FilePath());
    // Only a missing file is created; one that exists but cannot be read is
    // left alone (it may be a good tree behind a permission problem).
    std::error_code ec;
    const bool exists = std::filesystem::exists(FilePath(), ec);
    if (!exists && !ec) {
        if (!CreateDeviceTreeFile())
            return 0; // m_lastLoadResult set
        DropAllSessions(*root, true);
        root->DeleteChildren();
        groups->clear();
        for (ChannelRecord& c : table)
            c.deviceId = 0;
        *nextId = kFirstCreatedId;
        return 1;
    }

    DeviceTreeContents contents;
    const DeviceTreeResult result = ec ? DeviceTreeResult::ReadFailed
                                       : ReadFile(static_cast<uint32_t>(table.size()), &contents);
    m_lastLoadResult = result;
    if (result != DeviceTreeResult::Ok)
        return 0;
    m_file.header = contents.header;
    DropAllSessions(*root, true); // (LoadTree passes a fresh root: nothing to drop)
    root->DeleteChildren();
    root->AdoptChildrenOf(*contents.root);
    *groups = std::move(contents.groups);
    // Entries beyond the records the file holds keep what they had.
    std::copy(contents.channels.begin(), contents.channels.end(), table.begin());
    *nextId = std::max(contents.largestId, kFirstLoadedId);
    return 1;
}

// --- Device list export and import ---------------------------------------------

int CDeviceTreeManager::ReplaceTreeFromFile(const std::filesystem::path& path) {
    // Read and check outside the lock: nothing in memory is touched until the
    // file has passed every check.
    DeviceTreeResult result = DeviceTreeResult::Ok;
    std::vector<uint8_t> bytes;
    DeviceTreeContents contents;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > DeviceTreeFile::kMaxFileSize)
        result = DeviceTreeResult::TooLarge;
    else if (ec || !platform::os::ReadWholeFile(path, &bytes, DeviceTreeFile::kMaxFileSize))
        result = DeviceTreeResult::ReadFailed;
    else
        result = DeviceTreeFile::DecodeExchange(bytes, &contents);

    CScopedLock lock(m_treeLock);
    if (result == DeviceTreeResult::Ok &&
        !platform::os::WriteFileAtomic(FilePath(), bytes, DeviceTreeFile::kFileMode))
        result = DeviceTreeResult::WriteFailed;
    m_lastLoadResult = result;
    if (result != DeviceTreeResult::Ok)
        return 0;
    // One step under the lock: readers see the old set or the new one.
    if (m_root)
        DropAllSessions(*m_root, true); // logged out before they are freed
    m_root = std::move(contents.root);
    m_groups = std::move(contents.groups);
    m_channels = std::move(contents.channels); // exactly kChannelCount records
    m_file.header = contents.header;
    // Ids are never reused within a run, whatever the file's ids are.
    m_nextId = std::max(m_nextId, std::max(contents.largestId, kFirstLoadedId) + 1);
    return 1;
}

int CDeviceTreeManager::ExportTreeFile(const std::filesystem::path& path) {
    CScopedLock lock(m_treeLock);
    if (!m_root)
        return 0;
    const std::vector<uint8_t> bytes = DeviceTreeFile::Encode(*m_root, m_groups, m_channels);
    return platform::os::WriteFileAtomic(path, bytes, DeviceTreeFile::kFileMode) ? 1 : 0;
}
