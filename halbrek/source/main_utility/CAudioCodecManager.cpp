/*
 * Turns the tag of a wave format block into a codec kept under an integer handle, and runs that
 * codec on the caller's buffers. The creation calls check the tag, pick a mode and meet in Create;
 * Encode and Decode meet in Run. One mutex guards the handle table and stays held while a codec
 * works, so a long conversion on one handle delays calls on the others.
 */
#include "CAudioCodecManager.h"

#include "CHisi_AudioCodec.h"
#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"
#include "os/ByteIo.h"

#include <memory>

namespace {

// The format block's tag; 0 (no codec) for a missing block.
uint16_t TagOf(const void* format) {
    return format ? platform::os::GetU16(static_cast<const uint8_t*>(format)) : 0;
}

} // namespace

int32_t CAudioCodecManager::CreateEncoder(const void* format) {
    if (TagOf(format) != kTagDeviceAdpcm) {
        SetSdkError(SORVANE_ERR_AUDIO_FORMAT);
        return -1;
    }
    return Create(kModeAdpcm);
}

int32_t CAudioCodecManager::CreateDecoder(const void* format) {
    const uint16_t tag = TagOf(format);
    if (tag != kTagAlaw && tag != kTagDeviceAdpcm) {
        SetSdkError(SORVANE_ERR_AUDIO_FORMAT);
        return -1;
    }
    return Create(tag == kTagAlaw ? kModeAlaw : kModeAdpcm);
}

int32_t CAudioCodecManager::Create(uint16_t mode) {
    std::lock_guard<std::mutex> lock(m_lock);
    auto codec = std::make_shared<CHisi_AudioCodec>();
    if (!codec->Init(mode)) {
        SetSdkError(SORVANE_ERR_AUDIO_FORMAT);
        return -1;
    }
    const int32_t handle = m_codecs.Add(std::move(codec));
    // Only positive handles reach the caller, so -1 can't be mistaken for a codec.
    if (handle <= 0) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return -1;
    }
    return handle;
}

int32_t CAudioCodecManager::Encode(int32_t handle, const uint8_t* in, int32_t inLen, uint8_t* out,
                                   int32_t* outLen) {
    return Run(true, handle, in, inLen, out, outLen);
}

int32_t CAudioCodecManager::Decode(int32_t handle, const uint8_t* in, int32_t inLen, uint8_t* out,
                                   int32_t* outLen) {
    return Run(false, handle, in, inLen, out, outLen);
}

int32_t CAudioCodecManager::Run(bool encode, int32_t handle, const uint8_t* in, int32_t inLen,
                                uint8_t* out, int32_t* outLen) {
    std::lock_guard<std::mutex> lock(m_lock);
    const std::shared_ptr<CAudioCodec> codec = m_codecs.Get(handle);
    if (!codec) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return 0;
    }
    // Checked before the casts below, where a negative length would become a huge unsigned size.
    // This return sets no last error and leaves *outLen as it was.
    if (outLen == nullptr || inLen < 0 || *outLen < 0)
        return 0;
    const uint32_t capacity = static_cast<uint32_t>(*outLen);
    uint32_t written = 0;
    // A failed call reports 0 bytes through *outLen, even if the codec had already written part of
    // out.
    const bool ok = encode
                        ? codec->Encode(in, static_cast<uint32_t>(inLen), out, capacity, &written)
                        : codec->Decode(in, static_cast<uint32_t>(inLen), out, capacity, &written);
    *outLen = ok ? static_cast<int32_t>(written) : 0;
    return ok ? 1 : 0;
}

void CAudioCodecManager::Release(int32_t handle) {
    std::shared_ptr<CAudioCodec> codec;
    {
        // Run holds this lock while it codes, so the handle is removed only between conversions.
        std::lock_guard<std::mutex> lock(m_lock);
        codec = m_codecs.Remove(handle);
    }
    // Destroyed here, outside the lock.
}

CAudioCodecManager& GetAudioCodecManager() {
    static CAudioCodecManager manager;
    return manager;
}
