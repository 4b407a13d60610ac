// The DECODE_ exports: free functions over the library's one manager, built
// when the library is loaded (no thread runs until DECODE_Start).
#include "DecodeManager.h"
#include "brenlow/Brenlow.h"

namespace {
// Its destructor runs Stop and then Quit, so workers still running are joined when the library's
// static objects are destroyed.
brenlow::DecodeManager g_decodeManager;
}

// Building the workers clears the data callback, so DECODE_SetDecDataCallback belongs after this
// call.
int32_t DECODE_Initial() {
    return g_decodeManager.Initial();
}
int32_t DECODE_Start() {
    return g_decodeManager.Start();
}
// Joins the workers and drops every stream; streams need starting and formatting again afterwards.
// Must not be called from a decode callback, which runs on one of the joined threads.
void DECODE_Stop() {
    g_decodeManager.Stop();
}
void DECODE_Quit() {
    g_decodeManager.Quit();
}

int32_t DECODE_Start(int32_t deviceId, int32_t channel, int32_t source) {
    return g_decodeManager.StartStream({deviceId, channel, source});
}

void DECODE_Stop(int32_t deviceId, int32_t channel, int32_t source) {
    g_decodeManager.StopStream({deviceId, channel, source});
}

int32_t DECODE_SetVideoFormat(int32_t deviceId, int32_t channel, int32_t source,
                              BITMAPINFOHEADER format) {
    return g_decodeManager.SetVideoFormat({deviceId, channel, source}, format);
}

int32_t DECODE_GetDecVideoFormat(int32_t deviceId, int32_t channel, int32_t source,
                                 BITMAPINFOHEADER* out) {
    return g_decodeManager.GetDecVideoFormat({deviceId, channel, source}, out);
}

// The frame's bytes are copied into a worker's slot before this returns, so the caller may reuse
// its buffer at once.
int32_t DECODE_DecodeOneFrame(int32_t deviceId, int32_t channel, int32_t source,
                              encode_frame_info frame) {
    return g_decodeManager.DecodeOneFrame({deviceId, channel, source}, frame);
}

int32_t DECODE_SetDecDataCallback(DecodeDataCallback callback, void* user) {
    return g_decodeManager.SetDecDataCallback(callback, user);
}

int32_t DECODE_SetDecPlanarCallback(DecodePlanarCallback callback, void* user) {
    return g_decodeManager.SetDecPlanarCallback(callback, user);
}

// Call it inside the planar callback: the worker gives up its own reference once the callbacks
// have returned. Each reference gained here needs its own DECODE_ReleasePicture.
void* DECODE_RetainPicture(const decode_planarInfo* picture) {
    return picture ? platform::media::H264Decoder::RetainAgain(picture->reference) : nullptr;
}

void DECODE_ReleasePicture(void* reference) {
    platform::media::H264Decoder::ReleasePicture(reference);
}

int32_t DECODE_SetSnapDataCallback(DecodeSnapCallback callback, void* user) {
    return g_decodeManager.SetSnapDataCallback(callback, user);
}

// Blocks until the channel's next delivered picture or a timeout. No source is given, so whichever
// source of that channel delivers first serves the request.
int32_t DECODE_CapturePictureJPEG(uint32_t& size, int32_t deviceId, uint32_t channel,
                                  uint8_t* buffer, uint32_t bufferSize) {
    return g_decodeManager.CapturePicture(size, deviceId, channel, buffer, bufferSize);
}
