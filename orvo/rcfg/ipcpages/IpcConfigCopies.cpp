/*
 * Updates the frame's copies whose writing takes more than a plain assignment, keeping each write
 * within its buffer.
 */
#include "IpcConfigCopies.h"

#include "IpcCameraModels.h"

#include <algorithm>
#include <cstring>

void IpcConfigCopies::SetModel(uint32_t model) {
    modelCode = model;
    isPtzDome = IsPtzDomeModel(model);
}

void IpcConfigCopies::ResetUsers() {
    userCount = 0;
    // The swap releases the old storage, so pointers into the earlier records are no longer valid.
    std::vector<_msg_user_info_t>().swap(userRecords);
    userRecords.resize(kUserCapacity);
    std::memset(userRecords.data(), 0, kUserBufferBytes);
}

void IpcConfigCopies::UpdateUserList(const _msg_user_info_t* records, int32_t count) {
    if (userRecords.empty())
        ResetUsers();
    // The bound keeps the copy inside the buffer: a count of 2000 stores 1024 records. Records
    // past the new count keep their old contents, so readers must stop at userCount.
    count = std::clamp(count, 0, kUserCapacity);
    if (!records)
        count = 0;
    if (count > 0)
        std::memcpy(userRecords.data(), records, size_t(count) * sizeof(_msg_user_info_t));
    userCount = count;
}

void IpcConfigCopies::UpdateMotion(const std::array<uint8_t, 408>& block) {
    // Fills bytes 0 to 407; the ok word follows at 408.
    std::copy(block.begin(), block.end(), motion.begin());
}
