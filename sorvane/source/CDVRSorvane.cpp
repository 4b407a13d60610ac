/*
 * Turns calls on a DVR device object into calls on the DVR library's exports through HALBREK_CALL,
 * which gets the export, a result value chosen per call, and the arguments. Login stores the
 * library's session id and LivePlay the live handle. Logout, LivePlay and GetDeviceStatus read the
 * stored id back, while the other session calls use the id or handle their caller passes.
 * Arguments go through without checks, so validity and call order rest with the caller and the
 * library. Audio decoding is the exception: one decoder handle is served here by an A-law decoder
 * that never enters the library.
 */
#include "CDVRSorvane.h"

#include <cstring>

#include "HalbrekImports.h"
#include "media/G711Codec.h"

// Each input byte becomes one 16-bit sample, written low byte first, so 160 bytes need a capacity
// of at least 320 and leave 320 in *outLength. The size check multiplies in 64 bits, because
// doubling a large int32_t length could overflow and pass. The buffers must not overlap: output
// advances two bytes per input byte and would overwrite input not yet read.
int32_t SorvaneDecodeAlaw(const uint8_t* in, int32_t inLength, uint8_t* out, int32_t* outLength) {
    // *outLength holds the output's capacity: a frame whose samples would not
    // fit is refused whole rather than written past the caller's buffer.
    if (!in || !out || !outLength || inLength < 0 || *outLength < 0 ||
        static_cast<int64_t>(inLength) * 2 > *outLength) {
        // outLength may itself be the null that caused the refusal, so it is tested before the
        // zero is stored.
        if (outLength)
            *outLength = 0;
        return 0;
    }
    // An empty input with valid pointers skips the loop and still succeeds, with length 0.
    for (int32_t i = 0; i < inLength; ++i) {
        const int16_t s = static_cast<int16_t>(platform::media::AlawToLinear(in[i]));
        out[2 * i] = static_cast<uint8_t>(s);
        // Going through uint16_t shifts the bit pattern instead of a negative number: a sample of
        // -8 is 0xFFF8 and is stored as F8, then FF.
        out[2 * i + 1] = static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8);
    }
    *outLength = 2 * inLength;
    return 1;
}

// Reduces the library's answer to 1 or 0 for the caller, while the raw id stays in m_loginId for
// the calls that take no id.
int32_t CDVRSorvane::Login(const char* address, uint16_t port, const char* user,
                           const char* password, _sorvane_deviceinfo* info) {
    // The result is stored whatever it is; SORVANE_Login hands it back.
    const int32_t id = HALBREK_CALL(SORVANE_Login, -1, address, port, user, password, info);
    m_loginId = id;
    // Zero counts as failure along with the negatives: an id of 7 returns 1, while 0 or -1 returns
    // 0 though it has been stored.
    return id > 0 ? 1 : 0;
}

// Ends the session whose id the last Login stored; the caller has no id to pass.
int32_t CDVRSorvane::Logout() {
    return HALBREK_CALL(SORVANE_Logout, 0, m_loginId.load());
}

int32_t CDVRSorvane::LivePlay(_sorvane_clientinfo* client, SORVANE_FrameCallback callback,
                              void* user) {
    // The session comes from m_loginId, so Login must have succeeded first. The callback and its
    // user pointer are handed on, and must stay usable for as long as the library may call them.
    const int32_t live =
        HALBREK_CALL(SORVANE_LivePlay, 0, m_loginId.load(), client, callback, user);
    // Stored whatever the result, so a failed start replaces the earlier handle too.
    m_liveHandle = live;
    return live;
}

// Stops the handle it is given and does not consult m_liveHandle, so the caller has to keep what
// LivePlay returned.
int32_t CDVRSorvane::StopLivePlay(int32_t live) {
    return HALBREK_CALL(SORVANE_StopLivePlay, 0, live);
}

// Takes the session id as an argument instead of reading m_loginId. The header calls the parameter
// c lengthSeconds; here it is passed on without conversion.
int32_t CDVRSorvane::StartLiveRecord(int32_t loginId, int32_t channel, uint32_t a, uint32_t b,
                                     uint32_t c, const char* folder, const char* prefix) {
    return HALBREK_CALL(SORVANE_StartLiveRecord, 0, loginId, channel, a, b, c, folder, prefix);
}

// The arguments are rotated, not just forwarded: a call with (30, 10, 20) reaches the library as
// 10, 20, 30.
int32_t CDVRSorvane::StopLiveRecord(int32_t x, int32_t y, int32_t z) {
    // The export gave (a3, a1, a2); the DVR library gets (a1, a2, a3).
    return HALBREK_CALL(SORVANE_StopLiveRecord, 0, y, z, x);
}

// The result value given to the macro here is -4, unlike the 0 of the other three configuration
// calls, so callers should not test for 0 alone.
int32_t CDVRSorvane::EnterDVRConfig(int32_t loginId) {
    return HALBREK_CALL(SORVANE_EnterDVRConfig, -4, loginId);
}
// Nothing here checks that EnterDVRConfig came first or that size matches the buffer; both are up
// to the caller.
int32_t CDVRSorvane::GetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer,
                                  uint32_t size, uint32_t* returned, int32_t factory) {
    return HALBREK_CALL(SORVANE_GetDVRConfig, 0, loginId, id, channel, buffer, size, returned,
                        factory);
}
int32_t CDVRSorvane::SetDVRConfig(int32_t loginId, uint32_t id, int32_t channel, void* buffer,
                                  uint32_t size) {
    return HALBREK_CALL(SORVANE_SetDVRConfig, 0, loginId, id, channel, buffer, size);
}
int32_t CDVRSorvane::ExitDVRConfig(int32_t loginId) {
    return HALBREK_CALL(SORVANE_ExitDVRConfig, 0, loginId);
}
// Despite its name, unused is still sent to the library in its place between the id and the
// callback.
int32_t CDVRSorvane::StartVoiceCom(int32_t loginId, int32_t unused, SORVANE_TalkCallback callback,
                                   void* user) {
    return HALBREK_CALL(SORVANE_StartVoiceCom, 0, loginId, unused, callback, user);
}
int32_t CDVRSorvane::SetVoiceComClientVolume(int32_t talk, uint16_t volume) {
    return HALBREK_CALL(SORVANE_SetVoiceComClientVolume, 0, talk, volume);
}
// Takes a login id, whereas SetVoiceComClientVolume and VoiceComSendData take a talk handle; the
// two are both int32_t, so the compiler will not catch a mix-up.
int32_t CDVRSorvane::StopVoiceCom(int32_t loginId) {
    return HALBREK_CALL(SORVANE_StopVoiceCom, 0, loginId);
}

// The DVR library takes four picture values; the fifth is neither sent nor written.
int32_t CDVRSorvane::GetVideoEffect(int32_t loginId, int32_t channel, uint32_t* v1, uint32_t* v2,
                                    uint32_t* v3, uint32_t* v4, uint32_t*) {
    // Whatever the caller's fifth variable held stays there, so it must be initialised beforehand
    // if it is read afterwards.
    return HALBREK_CALL(SORVANE_GetVideoEffect, 0, loginId, channel, v1, v2, v3, v4);
}
// The fifth value is accepted only to fit the slot's signature; changing it has no effect on a
// DVR.
int32_t CDVRSorvane::SetVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2,
                                    uint32_t v3, uint32_t v4, uint32_t) {
    return HALBREK_CALL(SORVANE_SetVideoEffect, 0, loginId, channel, v1, v2, v3, v4);
}
// Same argument layout as SetVideoEffect but a different export, so the two must not be merged.
int32_t CDVRSorvane::SaveVideoEffect(int32_t loginId, int32_t channel, uint32_t v1, uint32_t v2,
                                     uint32_t v3, uint32_t v4, uint32_t) {
    return HALBREK_CALL(SORVANE_SaveVideoEffect, 0, loginId, channel, v1, v2, v3, v4);
}
// Has no channel argument, unlike the other three picture calls.
int32_t CDVRSorvane::GetDefaultVideoEffect(int32_t loginId, uint32_t* v1, uint32_t* v2,
                                           uint32_t* v3, uint32_t* v4, uint32_t*) {
    return HALBREK_CALL(SORVANE_GetDefaultVideoEffect, 0, loginId, v1, v2, v3, v4);
}
// The block is opaque here: pointer and length go on as given, so length must describe the memory
// behind block.
int32_t CDVRSorvane::ModifyPassword(int32_t loginId, uint32_t a, int32_t b, void* block,
                                    uint32_t length) {
    return HALBREK_CALL(SORVANE_ModifyPassword, -1, loginId, a, b, block, length);
}
// This and the track, auto-scan, preset and cruise calls give the macro -3 as their result value,
// so a negative result is not a success even though it is non-zero.
int32_t CDVRSorvane::PTZControl_Other(int32_t loginId, int32_t channel, uint32_t command,
                                      uint32_t speed) {
    return HALBREK_CALL(SORVANE_PTZControl_Other, -3, loginId, channel, command, speed);
}
int32_t CDVRSorvane::PTZTrack_Other(int32_t loginId, int32_t channel, uint32_t command) {
    return HALBREK_CALL(SORVANE_PTZTrack_Other, -3, loginId, channel, command);
}
int32_t CDVRSorvane::PTZAutoScan_Other(int32_t loginId, int32_t channel, uint32_t command) {
    return HALBREK_CALL(SORVANE_PTZAutoScan_Other, -3, loginId, channel, command);
}
int32_t CDVRSorvane::PTZPreset_Other(int32_t loginId, int32_t channel, uint32_t command,
                                     uint32_t preset) {
    return HALBREK_CALL(SORVANE_PTZPreset_Other, -3, loginId, channel, command, preset);
}
int32_t CDVRSorvane::PTZCruise_Other(int32_t loginId, int32_t channel, uint32_t command,
                                     uint8_t cruise) {
    return HALBREK_CALL(SORVANE_PTZCruise_Other, -3, loginId, channel, command, cruise);
}
// Gives the macro 0, not the -3 of the neighbouring PTZ calls. The array travels as pointer and
// count, so points must hold count entries.
int32_t CDVRSorvane::PTZSetCruise_Other(int32_t loginId, int32_t channel, uint8_t cruise,
                                        _zr_cruise_point_info* points, uint16_t count) {
    return HALBREK_CALL(SORVANE_PTZSetCruise_Other, 0, loginId, channel, cruise, points, count);
}
// The slot has no id parameter, so the one stored by Login is used.
int32_t CDVRSorvane::GetDeviceStatus() {
    return HALBREK_CALL(SORVANE_GetDeviceStatus, 0, m_loginId.load());
}
int32_t CDVRSorvane::GetDeviceInfo(int32_t loginId, _sorvane_deviceinfo* info) {
    return HALBREK_CALL(SORVANE_GetDeviceInfo, 0, loginId, info);
}
// The searches share one pattern: a start call returns a handle, the Next call takes it with a
// record to fill, and the Close call ends it. Start and Next give the macro -1 and Close gives it
// 0, so the result tests differ within one search.
int32_t CDVRSorvane::FindRecDate(int32_t loginId) {
    return HALBREK_CALL(SORVANE_FindRecDate, -1, loginId);
}
int32_t CDVRSorvane::FindNextRecDate(int32_t search, _zr_date_* date) {
    return HALBREK_CALL(SORVANE_FindNextRecDate, -1, search, date);
}
int32_t CDVRSorvane::FindRecDateClose(int32_t search) {
    return HALBREK_CALL(SORVANE_FindRecDateClose, 0, search);
}
// The search handle belongs to this kind of search: it goes to FindNextFile and FindClose, not to
// the date, event or time variants, which have exports of their own.
int32_t CDVRSorvane::FindFile(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) {
    return HALBREK_CALL(SORVANE_FindFile, -1, loginId, channel, start, end);
}
int32_t CDVRSorvane::FindNextFile(int32_t search, _sorvane_rec_file* file) {
    return HALBREK_CALL(SORVANE_FindNextFile, -1, search, file);
}
int32_t CDVRSorvane::FindClose(int32_t search) {
    return HALBREK_CALL(SORVANE_FindClose, 0, search);
}
// As FindFile, with eventType passed on unchanged as an additional filter argument.
int32_t CDVRSorvane::FindEvent(int32_t loginId, int32_t channel, uint32_t eventType,
                               _zr_time_* start, _zr_time_* end) {
    return HALBREK_CALL(SORVANE_FindEvent, -1, loginId, channel, eventType, start, end);
}
int32_t CDVRSorvane::FindNextEvent(int32_t search, _sorvane_rec_event* event) {
    return HALBREK_CALL(SORVANE_FindNextEvent, -1, search, event);
}
int32_t CDVRSorvane::FindEventClose(int32_t search) {
    return HALBREK_CALL(SORVANE_FindEventClose, 0, search);
}
int32_t CDVRSorvane::FindTime(int32_t loginId, int32_t channel, _zr_time_* start, _zr_time_* end) {
    return HALBREK_CALL(SORVANE_FindTime, -1, loginId, channel, start, end);
}
int32_t CDVRSorvane::FindNextTime(int32_t search, _sorvane_rec_time* span) {
    return HALBREK_CALL(SORVANE_FindNextTime, -1, search, span);
}
int32_t CDVRSorvane::FindTimeClose(int32_t search) {
    return HALBREK_CALL(SORVANE_FindTimeClose, 0, search);
}
// files must point to count records, as for UnlockFile and DeleteRecFile; the count is not checked
// against the array here.
int32_t CDVRSorvane::LockFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) {
    return HALBREK_CALL(SORVANE_LockFile, 0, loginId, files, count);
}
int32_t CDVRSorvane::UnlockFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) {
    return HALBREK_CALL(SORVANE_UnlockFile, 0, loginId, files, count);
}
int32_t CDVRSorvane::DeleteRecFile(int32_t loginId, _sorvane_rec_file* files, int32_t count) {
    return HALBREK_CALL(SORVANE_DeleteRecFile, 0, loginId, files, count);
}
// One count accompanies both the channels and the windows arrays, and no separate length is passed
// for either.
int32_t CDVRSorvane::PlayBackByTime(int32_t loginId, int32_t* channels, int32_t count,
                                    _zr_time_* start, _zr_time_* end, void** windows) {
    return HALBREK_CALL(SORVANE_PlayBackByTime, 0, loginId, channels, count, start, end, windows);
}
int32_t CDVRSorvane::PlayBackControl(int32_t playback, uint32_t code, uint32_t value,
                                     uint32_t* out) {
    return HALBREK_CALL(SORVANE_PlayBackControl, 0, playback, code, value, out);
}
int32_t CDVRSorvane::StopPlayBack(int32_t playback) {
    return HALBREK_CALL(SORVANE_StopPlayBack, 0, playback);
}
// Runs against an existing playback handle, so PlayBackByTime has to come first.
int32_t CDVRSorvane::SetPlayDataCallBack(int32_t playback, SORVANE_FrameCallback callback,
                                         void* user) {
    return HALBREK_CALL(SORVANE_SetPlayDataCallBack, 0, playback, callback, user);
}
int32_t CDVRSorvane::GetPlayBackOsdTime(int32_t playback, _zr_time_* time) {
    return HALBREK_CALL(SORVANE_GetPlayBackOsdTime, 0, playback, time);
}
// The returned handle is what StopGetFile and GetDownloadPos take; it is not kept in the object.
int32_t CDVRSorvane::GetFileByTime(int32_t loginId, int32_t channel, _zr_time_* start,
                                   _zr_time_* end, const char* path) {
    return HALBREK_CALL(SORVANE_GetFileByTime, 0, loginId, channel, start, end, path);
}
int32_t CDVRSorvane::StopGetFile(int32_t download) {
    return HALBREK_CALL(SORVANE_StopGetFile, 0, download);
}
int32_t CDVRSorvane::GetDownloadPos(int32_t download) {
    return HALBREK_CALL(SORVANE_GetDownloadPos, 0, download);
}
int32_t CDVRSorvane::SetupAlarmChan(int32_t loginId) {
    return HALBREK_CALL(SORVANE_SetupAlarmChan, 0, loginId);
}
int32_t CDVRSorvane::CloseAlarmChan(int32_t alarm) {
    return HALBREK_CALL(SORVANE_CloseAlarmChan, 0, alarm);
}
int32_t CDVRSorvane::SetDVRMessageCallBack(SORVANE_MessageCallback callback, void* user) {
    return HALBREK_CALL(SORVANE_SetDVRMessageCallBack, 0, callback, user);
}
int32_t CDVRSorvane::InitAudioDecoder(void* parameters, int32_t type) {
    return HALBREK_CALL(SORVANE_InitAudioDecoder, 0, parameters, type);
}
// The A-law handle is decoded on the calling thread without the library. *outLength must be set to
// the capacity before each such call, because it comes back as the decoded length: after 160 bytes
// it holds 320, and a following 200-byte frame, needing 400, would be refused if it were not
// reset.
int32_t CDVRSorvane::DecodeAudioFrame(int32_t decoder, uint8_t* in, int32_t inLength, uint8_t* out,
                                      int32_t* outLength) {
    if (decoder == kSorvaneAlawDecoder)
        return SorvaneDecodeAlaw(in, inLength, out, outLength);
    return HALBREK_CALL(SORVANE_DecodeAudioFrame, 0, decoder, in, inLength, out, outLength);
}
// The A-law handle is skipped because its decoder keeps no state to release. For other handles the
// export is tested by hand, as a void call has no result value to give the macro.
void CDVRSorvane::ReleaseAudioDecoder(int32_t decoder) {
    if (decoder != kSorvaneAlawDecoder && ::SORVANE_ReleaseAudioDecoder)
        ::SORVANE_ReleaseAudioDecoder(decoder);
}
int32_t CDVRSorvane::InitAudioEncoder(void* parameters, int32_t type) {
    return HALBREK_CALL(SORVANE_InitAudioEncoder, 0, parameters, type);
}
// There is no local counterpart to the A-law decoder: each encoder handle goes to the library,
// including one equal to kSorvaneAlawDecoder.
int32_t CDVRSorvane::EncodeAudioFrame(int32_t encoder, uint8_t* in, int32_t inLength, uint8_t* out,
                                      int32_t* outLength) {
    return HALBREK_CALL(SORVANE_EncodeAudioFrame, 0, encoder, in, inLength, out, outLength);
}
void CDVRSorvane::ReleaseAudioEncoder(int32_t encoder) {
    if (::SORVANE_ReleaseAudioEncoder)
        ::SORVANE_ReleaseAudioEncoder(encoder);
}
// Differs from StartVoiceCom in having no spare integer between the id and the callback.
int32_t CDVRSorvane::StartVoiceCom_MR(int32_t loginId, SORVANE_TalkCallback callback, void* user) {
    return HALBREK_CALL(SORVANE_StartVoiceCom_MR, 0, loginId, callback, user);
}
int32_t CDVRSorvane::VoiceComSendData(int32_t talk, uint8_t* data, uint32_t length) {
    return HALBREK_CALL(SORVANE_VoiceComSendData, 0, talk, data, length);
}
int32_t CDVRSorvane::GetConfigFile(int32_t loginId, const char* path) {
    return HALBREK_CALL(SORVANE_GetConfigFile, 0, loginId, path);
}
int32_t CDVRSorvane::SetConfigFile(int32_t loginId, const char* path) {
    return HALBREK_CALL(SORVANE_SetConfigFile, 0, loginId, path);
}
int32_t CDVRSorvane::ChangTime(int32_t loginId, uint64_t time) {
    return HALBREK_CALL(SORVANE_ChangTime, 0, loginId, time);
}
// The export takes const bytes, hence the cast from void*; length counts the bytes in block, whose
// layout is not interpreted here.
int32_t CDVRSorvane::SyncTime(int32_t loginId, void* block, uint32_t length) {
    return HALBREK_CALL(SORVANE_SyncTime, 0, loginId, static_cast<const uint8_t*>(block), length);
}
int32_t CDVRSorvane::RebootDVR(int32_t loginId) {
    return HALBREK_CALL(SORVANE_RebootDVR, 0, loginId);
}
