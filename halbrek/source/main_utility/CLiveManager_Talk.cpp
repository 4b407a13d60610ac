// Two-way talk of CLiveManager: the device's talk audio reaches the one talk
// callback of the library through stream 0 (see Dispatch); coded audio goes
// to the device in blocks of 840 bytes.
#include "CLiveManager.h"

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"

int CLiveManager::StartVoiceCom(int32_t deviceHandle, int32_t /*mode*/, TalkCallback callback,
                                void* user) {
    if (!m_devices)
        return -1;
    {
        // Registered before the request: the device's format frame can come
        // before its answer.
        std::lock_guard<std::recursive_mutex> guard(m_subLock);
        m_talkCallback = callback;
        m_talkUser = user;
    }
    if (m_devices->StartVoiceCom(deviceHandle) == 1)
        return 0;
    {
        // A refused talk keeps no callback: its user may be gone before the
        // next frame of stream 0 arrives.
        std::lock_guard<std::recursive_mutex> guard(m_subLock);
        if (m_talkCallback == callback && m_talkUser == user) {
            m_talkCallback = nullptr;
            m_talkUser = nullptr;
        }
    }
    return -1;
}

int CLiveManager::StopVoiceCom(int32_t deviceHandle) {
    if (!m_devices)
        return 0;
    {
        // Waits for a talk callback in progress: none runs after this.
        std::lock_guard<std::recursive_mutex> guard(m_subLock);
        m_talkCallback = nullptr;
        m_talkUser = nullptr;
    }
    return m_devices->StopVoiceCom(deviceHandle);
}

int CLiveManager::VoiceComSendData(int32_t deviceHandle, const uint8_t* data, uint32_t length) {
    if (!m_devices)
        return 0;
    // The session always sends one whole block: a shorter buffer would be
    // read past its end.
    if (!data || length < kTalkBlockSize)
        return 0;
    return m_devices->VoiceComSendData(deviceHandle, data, int32_t(kTalkBlockSize));
}
