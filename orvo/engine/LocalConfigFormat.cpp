/*
 * Converts the configuration's header and two of its records between structs and their fixed byte
 * layouts. Encode and Decode of a type use the same offsets and must be changed together, or
 * existing data is misread. They take bare pointers without a length, so the caller must provide
 * the full extent of the record.
 */
#include "LocalConfigFormat.h"

#include "os/ByteIo.h"
#include "os/TextField.h"

#include <cstring>

using platform::os::GetU32;
using platform::os::PutU32;

// Sets eight bytes only; 461, 462 and the rest keep what a default-constructed record holds.
LocalDeviceRecord LocalDeviceRecord::Standard() {
    LocalDeviceRecord r;
    r.bytes[456] = 8;
    r.bytes[457] = 16;
    r.bytes[458] = 16;
    r.bytes[459] = 20;
    r.bytes[460] = 4;
    r.bytes[463] = r.bytes[464] = r.bytes[465] = 1;
    return r;
}

// Writes the five leading words and the device record, nothing else; a gap between them would keep
// the buffer's former contents.
void LocalConfigHeader::Encode(uint8_t* p) const {
    PutU32(p + 0, headerSize);
    PutU32(p + 4, version);
    PutU32(p + 8, endOfData);
    PutU32(p + 12, blockCount);
    PutU32(p + 16, checkWord);
    std::memcpy(p + local_config::kDeviceRecordOffset, device.bytes.data(), device.bytes.size());
}

// Takes the values as they stand; judging the version, sizes or check word is left to the caller.
LocalConfigHeader LocalConfigHeader::Decode(const uint8_t* p) {
    LocalConfigHeader h;
    h.headerSize = GetU32(p + 0);
    h.version = GetU32(p + 4);
    h.endOfData = GetU32(p + 8);
    h.blockCount = GetU32(p + 12);
    h.checkWord = GetU32(p + 16);
    std::memcpy(h.device.bytes.data(), p + local_config::kDeviceRecordOffset,
                h.device.bytes.size());
    return h;
}

namespace {
constexpr size_t kSnapshotOffset = 4;
constexpr size_t kSnapshotReservedOffset = 136;
constexpr size_t kBackupOffset = 140;
constexpr size_t kBackupReservedOffset = 272;
constexpr size_t kRecordOffset = 276;
constexpr size_t kPackOffset = 408;
// These checks tie the offsets together at compile time: each folder field must end where the next
// number starts (4 + 132 = 136), and the last number must end the record.
static_assert(kPackOffset + 4 == local_config::kLocalFoldersSize);
static_assert(kSnapshotOffset + local_config::kFolderFieldSize == kSnapshotReservedOffset);
static_assert(kBackupOffset + local_config::kFolderFieldSize == kBackupReservedOffset);
static_assert(kRecordOffset + local_config::kFolderFieldSize == kPackOffset);

// Looks for the terminator within the field only, so a damaged record cannot lead the search into
// its neighbours.
bool Terminated(const uint8_t* field) {
    return std::memchr(field, 0, local_config::kFolderFieldSize) != nullptr;
}
} // namespace

bool LocalFoldersRecord::Encode(uint8_t* p) const {
    using platform::os::FitsField;
    constexpr size_t n = local_config::kFolderFieldSize;
    // All three lengths are tested before the first write, so a refusal leaves the buffer as it
    // was.
    if (!FitsField(snapshotFolder, n) || !FitsField(backupFolder, n) || !FitsField(recordFolder, n))
        return false;
    // Clears the record first so that no old bytes remain behind the texts.
    std::memset(p, 0, local_config::kLocalFoldersSize);
    PutU32(p, local_config::kLocalFoldersSize);
    platform::os::SetFieldExact(reinterpret_cast<char*>(p + kSnapshotOffset), n, snapshotFolder);
    PutU32(p + kSnapshotReservedOffset, snapshotReserved);
    platform::os::SetFieldExact(reinterpret_cast<char*>(p + kBackupOffset), n, backupFolder);
    PutU32(p + kBackupReservedOffset, backupReserved);
    platform::os::SetFieldExact(reinterpret_cast<char*>(p + kRecordOffset), n, recordFolder);
    PutU32(p + kPackOffset, packMinutes);
    return true;
}

bool LocalFoldersRecord::Decode(const uint8_t* p, LocalFoldersRecord* out) {
    // Tested before anything is stored: on false, the output record is unchanged.
    if (!Terminated(p + kSnapshotOffset) || !Terminated(p + kBackupOffset) ||
        !Terminated(p + kRecordOffset))
        return false;
    constexpr size_t n = local_config::kFolderFieldSize;
    auto text = [&](size_t off) {
        return std::string(platform::os::FieldText(reinterpret_cast<const char*>(p + off), n));
    };
    out->snapshotFolder = text(kSnapshotOffset);
    out->snapshotReserved = GetU32(p + kSnapshotReservedOffset);
    out->backupFolder = text(kBackupOffset);
    out->backupReserved = GetU32(p + kBackupReservedOffset);
    out->recordFolder = text(kRecordOffset);
    out->packMinutes = GetU32(p + kPackOffset);
    return true;
}

// Writes twelve bytes and clears nothing beyond them.
void LogKeepingRecord::Encode(uint8_t* p) const {
    PutU32(p, local_config::kLogKeepingSize);
    PutU32(p + 4, alarmLogCode);
    PutU32(p + 8, operationLogCode);
}

LogKeepingRecord LogKeepingRecord::Decode(const uint8_t* p) {
    LogKeepingRecord r;
    r.alarmLogCode = GetU32(p + 4);
    r.operationLogCode = GetU32(p + 8);
    return r;
}

// Maps a stored code to days: 2 gives 30. An unknown code gives 0, which no valid code does, so a
// caller can tell them apart.
int LogKeepingRecord::KeepDays(uint32_t code) {
    switch (code) {
    case 0:
        return 1;
    case 1:
        return 15;
    case 2:
        return 30;
    default:
        return 0;
    }
}
