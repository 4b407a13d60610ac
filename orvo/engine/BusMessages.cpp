#include "BusMessages.h"

#include "os/ByteIo.h"
#include "os/TextField.h"

#include <limits>

using platform::os::ByteReader;
using platform::os::ByteWriter;

namespace {

/** Grows *out by n zero bytes and returns a writer over them. */
ByteWriter Grow(std::vector<uint8_t>* out, size_t n) {
    const size_t at = out->size();
    out->resize(at + n, 0);
    return ByteWriter(out->data() + at, n);
}

/** Writes a text into a fixed field of the writer's next size bytes. */
void PutField(ByteWriter& w, const std::string& text, size_t size, bool cut) {
    uint8_t* field = w.room(size);
    if (!field)
        return;
    if (cut)
        platform::os::SetFieldCut(reinterpret_cast<char*>(field), size, text);
    else
        platform::os::SetFieldExact(reinterpret_cast<char*>(field), size, text);
}

/** Entries of a variable list: their count must fit a u32 word. */
bool CountFits(size_t count) {
    return count <= std::numeric_limits<uint32_t>::max();
}

} // namespace

void BusMsgHeader::EncodeTo(uint8_t* out) const {
    platform::os::PutU32(out, id);
    platform::os::PutU32(out + 4, payloadLength);
    platform::os::PutU32(out + 8, constant);
}

bool BusMsgHeader::Decode(std::span<const uint8_t> in, BusMsgHeader* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->id = r.u32();
    out->payloadLength = r.u32();
    out->constant = r.u32();
    return true;
}

bool BusWord::Encode(std::vector<uint8_t>* out) const {
    Grow(out, kSize).u32(value);
    return true;
}

bool BusWord::Decode(std::span<const uint8_t> in, BusWord* out) {
    if (in.size() < kSize)
        return false;
    out->value = platform::os::GetU32(in.data());
    return true;
}

bool LiveOpenRequest::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(channelId);
    w.u32(streamType);
    w.u32(windowIndex);
    return true;
}

bool LiveOpenRequest::Decode(std::span<const uint8_t> in, LiveOpenRequest* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->channelId = r.u32();
    out->streamType = r.u32();
    out->windowIndex = r.u32();
    return true;
}

bool LiveQuery::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(channelId);
    w.u32(streamType);
    return true;
}

bool LiveQuery::Decode(std::span<const uint8_t> in, LiveQuery* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->channelId = r.u32();
    out->streamType = r.u32();
    return true;
}

bool AudioControl::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(flags);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u32(volume);
    w.u32(mute);
    return true;
}

bool AudioControl::Decode(std::span<const uint8_t> in, AudioControl* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->flags = r.u32();
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    out->volume = r.u32();
    out->mute = r.u32();
    return true;
}

bool RecordSearchRequest::Encode(std::vector<uint8_t>* out) const {
    if (!CountFits(channels.size()))
        return false;
    ByteWriter w = Grow(out, kFixedSize + channels.size() * kPairSize);
    w.u32(start);
    w.u32(end);
    w.u32(eventType);
    w.u32(static_cast<uint32_t>(channels.size()));
    for (const Pair& pair : channels) {
        w.u32(pair.deviceNodeId);
        w.u32(pair.channelNumber);
    }
    return true;
}

bool RecordSearchRequest::Decode(std::span<const uint8_t> in, RecordSearchRequest* out) {
    if (in.size() < kFixedSize)
        return false;
    ByteReader r(in);
    const uint32_t start = r.u32();
    const uint32_t end = r.u32();
    const uint32_t eventType = r.u32();
    const uint32_t count = r.u32();
    // Every pair is read whole; a count beyond the payload is refused rather
    // than read past the buffer.
    if (count > (in.size() - kFixedSize) / kPairSize)
        return false;
    out->start = start;
    out->end = end;
    out->eventType = eventType;
    out->channels.resize(count);
    for (Pair& pair : out->channels) {
        pair.deviceNodeId = r.u32();
        pair.channelNumber = r.u32();
    }
    return true;
}

bool RecFileEntry::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u32(fileWord1);
    w.u32(start);
    w.u32(end);
    w.u32(fileWord7);
    w.u32(fileWord8);
    return true;
}

bool RecFileEntry::Decode(std::span<const uint8_t> in, RecFileEntry* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    out->fileWord1 = r.u32();
    out->start = r.u32();
    out->end = r.u32();
    out->fileWord7 = r.u32();
    out->fileWord8 = r.u32();
    return true;
}

bool RecEventEntry::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u32(start);
    w.u32(end);
    w.u32(eventWord);
    return true;
}

bool RecEventEntry::Decode(std::span<const uint8_t> in, RecEventEntry* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    out->start = r.u32();
    out->end = r.u32();
    out->eventWord = r.u32();
    return true;
}

bool RecTimeEntry::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u32(start);
    w.u32(end);
    return true;
}

bool RecTimeEntry::Decode(std::span<const uint8_t> in, RecTimeEntry* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    out->start = r.u32();
    out->end = r.u32();
    return true;
}

bool PlaybackStartRequest::Encode(std::vector<uint8_t>* out) const {
    if (!CountFits(channels.size()))
        return false;
    ByteWriter w = Grow(out, kFixedSize + channels.size() * kEntrySize);
    w.u32(firstWindow);
    w.u32(start);
    w.u32(end);
    w.u32(0);
    w.u32(static_cast<uint32_t>(channels.size()));
    w.u32(deviceNodeId);
    for (uint32_t channel : channels) {
        w.u32(channel);
        w.u32(0);
    }
    return true;
}

bool PlaybackStartRequest::Decode(std::span<const uint8_t> in, PlaybackStartRequest* out) {
    if (in.size() < kFixedSize)
        return false;
    ByteReader r(in);
    const uint32_t firstWindow = r.u32();
    const uint32_t start = r.u32();
    const uint32_t end = r.u32();
    r.skip(4);
    const uint32_t count = r.u32();
    const uint32_t deviceNodeId = r.u32();
    // Entry i's channel word lies at 24 + 8 i; only that word must be present,
    // so the last entry may stop after it.
    const size_t room = in.size() - kFixedSize;
    if (count > 0 && (room < 4 || count - 1 > (room - 4) / kEntrySize))
        return false;
    out->firstWindow = firstWindow;
    out->start = start;
    out->end = end;
    out->deviceNodeId = deviceNodeId;
    out->channels.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        out->channels[i] = platform::os::GetU32(in.data() + kFixedSize + i * kEntrySize);
    return true;
}

bool PlaybackStopRequest::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.seek(20);
    w.u32(deviceNodeId);
    return true;
}

bool PlaybackStopRequest::Decode(std::span<const uint8_t> in, PlaybackStopRequest* out) {
    if (in.size() < kReadSize)
        return false;
    out->deviceNodeId = platform::os::GetU32(in.data() + 20);
    return true;
}

bool PlaybackControlRequest::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(deviceNodeId);
    w.u32(controlCode);
    w.u32(value);
    return true;
}

bool PlaybackControlRequest::Decode(std::span<const uint8_t> in, PlaybackControlRequest* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->deviceNodeId = r.u32();
    out->controlCode = r.u32();
    out->value = r.u32();
    return true;
}

bool DownloadRequest::Encode(std::vector<uint8_t>* out) const {
    if (!platform::os::FitsField(folder, kFolderSize))
        return false;
    ByteWriter w = Grow(out, kSize);
    PutField(w, folder, kFolderSize, false);
    w.u32(itemNumber);
    w.u32(start);
    w.u32(end);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    return true;
}

bool DownloadRequest::Decode(std::span<const uint8_t> in, DownloadRequest* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->folder = r.text(kFolderSize);
    out->itemNumber = r.u32();
    out->start = r.u32();
    out->end = r.u32();
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    return true;
}

bool DownloadProgress::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(itemNumber);
    w.i32(percent);
    w.u32(overallPercent);
    return true;
}

bool DownloadProgress::Decode(std::span<const uint8_t> in, DownloadProgress* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->itemNumber = r.u32();
    out->percent = r.i32();
    out->overallPercent = r.u32();
    return true;
}

bool PtzCommand::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u32(commandCode);
    w.u32(value);
    w.u32(speed);
    return true;
}

bool PtzCommand::Decode(std::span<const uint8_t> in, PtzCommand* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    out->commandCode = r.u32();
    out->value = r.u32();
    out->speed = r.u32();
    return true;
}

bool CruiseRequest::Encode(std::vector<uint8_t>* out) const {
    if (!CountFits(points.size()))
        return false;
    ByteWriter w = Grow(out, kFixedSize + points.size() * CruisePoint::kSize);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u8(cruiseNumber);
    w.zeros(3);
    w.u32(static_cast<uint32_t>(points.size()));
    for (const CruisePoint& point : points) {
        w.u32(point.word0);
        w.u32(point.word1);
        w.u32(point.word2);
    }
    return true;
}

bool CruiseRequest::Decode(std::span<const uint8_t> in, CruiseRequest* out) {
    if (in.size() < kFixedSize)
        return false;
    ByteReader r(in);
    const uint32_t deviceNodeId = r.u32();
    const uint32_t channelNumber = r.u32();
    const uint8_t cruiseNumber = r.u8();
    r.skip(3);
    const uint32_t count = r.u32();
    if (count > (in.size() - kFixedSize) / CruisePoint::kSize)
        return false;
    out->deviceNodeId = deviceNodeId;
    out->channelNumber = channelNumber;
    out->cruiseNumber = cruiseNumber;
    out->points.resize(count);
    for (CruisePoint& point : out->points) {
        point.word0 = r.u32();
        point.word1 = r.u32();
        point.word2 = r.u32();
    }
    return true;
}

bool VideoEffectValues::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(channelNumber);
    w.u32(0);
    w.u8(brightness);
    w.u8(hue);
    w.u8(saturation);
    w.u8(contrast);
    w.u8(fifthValue);
    return true;
}

bool VideoEffectValues::Decode(std::span<const uint8_t> in, VideoEffectValues* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->channelNumber = r.u32();
    r.skip(4);
    out->brightness = r.u8();
    out->hue = r.u8();
    out->saturation = r.u8();
    out->contrast = r.u8();
    out->fifthValue = r.u8();
    return true;
}

bool SplitModeRequest::Encode(std::vector<uint8_t>* out) const {
    ByteWriter w = Grow(out, kSize);
    w.u32(splitMode);
    w.u32(pageFlag);
    w.u32(firstWindow);
    return true;
}

bool SplitModeRequest::Decode(std::span<const uint8_t> in, SplitModeRequest* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->splitMode = r.u32();
    out->pageFlag = r.u32();
    out->firstWindow = r.u32();
    return true;
}

bool LiveRecordRequest::Encode(std::vector<uint8_t>* out) const {
    if (!platform::os::FitsField(folder, kFolderSize))
        return false;
    ByteWriter w = Grow(out, kSize);
    PutField(w, folder, kFolderSize, false);
    w.u32(packingTime);
    w.u32(value2);
    w.u32(value3);
    w.u32(deviceNodeId);
    w.u32(channelNumber);
    w.u32(channelId);
    w.u32(0);
    PutField(w, name, kNameSize, true);
    return true;
}

bool LiveRecordRequest::Decode(std::span<const uint8_t> in, LiveRecordRequest* out) {
    if (in.size() < kSize)
        return false;
    ByteReader r(in);
    out->folder = r.text(kFolderSize);
    out->packingTime = r.u32();
    out->value2 = r.u32();
    out->value3 = r.u32();
    out->deviceNodeId = r.u32();
    out->channelNumber = r.u32();
    out->channelId = r.u32();
    r.skip(4);
    out->name = r.text(kNameSize);
    return true;
}

bool TalkRequest::Encode(std::vector<uint8_t>* out) const {
    Grow(out, kSize).u32(deviceNodeId);
    return true;
}

bool TalkRequest::Decode(std::span<const uint8_t> in, TalkRequest* out) {
    if (in.size() < kReadSize)
        return false;
    out->deviceNodeId = platform::os::GetU32(in.data());
    return true;
}
