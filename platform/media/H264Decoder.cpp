#include "media/H264Decoder.h"

#include <cstring>
#include <mutex>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
}

namespace platform::media {
namespace {

// The frame records of the references handed out, kept for the next
// reference instead of one allocation and one free per picture shown. A
// reference lives for a picture or two, and any thread may give it back.
class ReferenceRecords {
public:
    AVFrame* Take() {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (!m_free.empty()) {
                AVFrame* frame = m_free.back();
                m_free.pop_back();
                return frame;
            }
        }
        return av_frame_alloc();
    }
    void Give(AVFrame* frame) {
        av_frame_unref(frame); // the picture's buffers go back to their decoder now
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_free.size() < kKept) {
                m_free.push_back(frame);
                return;
            }
        }
        av_frame_free(&frame);
    }
    /** A reference to the picture of `from` in a kept record; null without memory. */
    AVFrame* Reference(const AVFrame* from) {
        AVFrame* frame = Take();
        if (frame && av_frame_ref(frame, from) < 0) {
            Give(frame);
            return nullptr;
        }
        return frame;
    }

private:
    static constexpr size_t kKept = 512; // more than the references of 64 windows
    std::mutex m_lock;
    std::vector<AVFrame*> m_free;
};

// Never destroyed: a reference may be given back while the process exits.
ReferenceRecords& Records() {
    static auto* records = new ReferenceRecords;
    return *records;
}

} // namespace

H264Decoder::H264Decoder() = default;

H264Decoder::~H264Decoder() {
    Destroy();
}

bool H264Decoder::Create() {
    Destroy();
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!codec)
        return false;
    m_context = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    m_scratch = av_frame_alloc();
    if (!m_context || !m_packet || !m_frame || !m_scratch) {
        Destroy();
        return false;
    }
    // One thread per context: the caller's worker threads are the parallelism.
    m_context->thread_count = 1;
    m_context->flags |= AV_CODEC_FLAG_LOW_DELAY;
    m_context->max_pixels = kMaxPicturePixels;
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        Destroy();
        return false;
    }
    return true;
}

void H264Decoder::Reopen() {
    const H264Picture last = m_picture;
    std::vector<uint8_t> sequenceSet = std::move(m_sequenceSet);
    std::vector<uint8_t> pictureSet = std::move(m_pictureSet);
    AVFrame* keep = m_frame;
    m_frame = nullptr;
    Create();
    m_sequenceSet = std::move(sequenceSet);
    m_pictureSet = std::move(pictureSet);
    if (m_frame && keep) {
        // The last good picture stays readable (snapshots) across the reopen.
        av_frame_move_ref(m_frame, keep);
        m_picture = last;
    }
    av_frame_free(&keep);
    m_reopened = m_context != nullptr;
}

// Records copies of the sequence and picture parameter sets found before the
// first slice of the access unit, and tells what the unit starts with.
H264Decoder::UnitStart H264Decoder::NoteParameterSets(const uint8_t* data, size_t length) {
    UnitStart start;
    auto nextStart = [&](size_t from) {
        for (size_t k = from; k + 3 <= length; ++k)
            if (data[k] == 0 && data[k + 1] == 0 && data[k + 2] == 1)
                return k;
        return length;
    };
    size_t i = nextStart(0);
    while (i < length) {
        const size_t header = i + 3;
        if (header >= length)
            break;
        const int type = data[header] & 0x1F;
        if (type == kNalSlice || type == kNalIdrSlice) {
            start.idr = type == kNalIdrSlice;
            break; // parameter sets come before the slices
        }
        const size_t end = nextStart(header);
        if (type == kNalSequenceSet || type == kNalPictureSet) {
            static constexpr uint8_t kStart[4] = {0, 0, 0, 1};
            std::vector<uint8_t>& set = type == kNalSequenceSet ? m_sequenceSet : m_pictureSet;
            set.assign(kStart, kStart + 4);
            set.insert(set.end(), data + header, data + end);
            start.sequenceSet = start.sequenceSet || type == kNalSequenceSet;
        }
        i = end;
    }
    return start;
}

void H264Decoder::Destroy() {
    m_picture = H264Picture{};
    m_sequenceSet.clear();
    m_pictureSet.clear();
    m_reopened = false;
    av_frame_free(&m_scratch);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
    av_buffer_unref(&m_input);
}

void* H264Decoder::RetainPicture() const {
    return m_frame && m_picture.y ? Records().Reference(m_frame) : nullptr;
}

void* H264Decoder::RetainAgain(void* reference) {
    return reference ? Records().Reference(static_cast<const AVFrame*>(reference)) : nullptr;
}

void H264Decoder::ReleasePicture(void* reference) {
    if (reference)
        Records().Give(static_cast<AVFrame*>(reference));
}

// The input buffer with room for size bytes, used again while libavcodec holds
// no reference to it; a new one when it is too small or still referenced.
uint8_t* H264Decoder::InputBuffer(size_t size) {
    if (!m_input || m_input->size < size || !av_buffer_is_writable(m_input)) {
        av_buffer_unref(&m_input);
        m_input = av_buffer_alloc(size);
        if (!m_input)
            return nullptr;
    }
    return m_input->data;
}

// Moves the frame in m_scratch into m_frame when it is a clean 8-bit 4:2:0
// picture; a damaged or unusable frame is dropped and the last picture stays.
bool H264Decoder::TakeFrame() {
    const bool usable =
        (m_scratch->format == AV_PIX_FMT_YUV420P || m_scratch->format == AV_PIX_FMT_YUVJ420P) &&
        m_scratch->width > 0 && m_scratch->height > 0 && m_scratch->linesize[0] > 0 &&
        m_scratch->linesize[1] > 0 && m_scratch->linesize[2] > 0 &&
        m_scratch->decode_error_flags == 0 && !(m_scratch->flags & AV_FRAME_FLAG_CORRUPT);
    if (!usable) {
        av_frame_unref(m_scratch);
        return false;
    }
    av_frame_unref(m_frame);
    av_frame_move_ref(m_frame, m_scratch);
    m_picture.y = m_frame->data[0];
    m_picture.u = m_frame->data[1];
    m_picture.v = m_frame->data[2];
    m_picture.width = static_cast<uint32_t>(m_frame->width);
    m_picture.height = static_cast<uint32_t>(m_frame->height);
    m_picture.lumaStride = static_cast<uint32_t>(m_frame->linesize[0]);
    m_picture.uStride = static_cast<uint32_t>(m_frame->linesize[1]);
    m_picture.vStride = static_cast<uint32_t>(m_frame->linesize[2]);
    return true;
}

H264Result H264Decoder::DecodeAccessUnit(const uint8_t* data, size_t length) {
    if (!m_context || length == 0 || !data)
        return H264Result::NoPicture;
    if (length > static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return H264Result::Damaged;
    const UnitStart start = NoteParameterSets(data, length);
    // After a reopen only a unit that can start a picture from nothing (an
    // IDR slice, or parameter sets in front of an intra picture) goes in: a
    // fresh context fed a predicted frame keeps a half-made picture that
    // would come out in place of the next key frame.
    if (m_reopened && !start.idr && !start.sequenceSet)
        return H264Result::NoPicture;
    // After a reopen the context has no parameter sets; the last ones seen go
    // in front of a key frame that does not carry its own.
    const bool prefixSets = m_reopened && !start.sequenceSet && !m_sequenceSet.empty();
    const size_t prefix = prefixSets ? m_sequenceSet.size() + m_pictureSet.size() : 0;
    if (prefix + length > static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE))
        return H264Result::Damaged;
    // libavcodec reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the end.
    uint8_t* input = InputBuffer(prefix + length + AV_INPUT_BUFFER_PADDING_SIZE);
    if (!input)
        return H264Result::Damaged;
    // Either set may be empty (a stream can send its sequence set alone), and
    // memcpy must never see the null data of an empty one.
    if (prefixSets) {
        std::memcpy(input, m_sequenceSet.data(), m_sequenceSet.size());
        if (!m_pictureSet.empty())
            std::memcpy(input + m_sequenceSet.size(), m_pictureSet.data(), m_pictureSet.size());
    }
    std::memcpy(input + prefix, data, length);
    std::memset(input + prefix + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    // The packet lends our reference: avcodec_send_packet takes its own.
    m_packet->buf = m_input;
    m_packet->data = input;
    m_packet->size = static_cast<int>(prefix + length);

    bool damaged = false;
    bool got = false;
    int sent = avcodec_send_packet(m_context, m_packet);
    if (sent == AVERROR(EAGAIN)) {
        // A picture is still waiting: collect it, then hand the data in again.
        while (avcodec_receive_frame(m_context, m_scratch) == 0)
            got = TakeFrame() || got;
        sent = avcodec_send_packet(m_context, m_packet);
    }
    if (sent < 0)
        damaged = true;
    for (;;) {
        const int received = avcodec_receive_frame(m_context, m_scratch);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF)
            break;
        if (received < 0) {
            damaged = true;
            break;
        }
        if (TakeFrame())
            got = true;
        else
            damaged = true;
    }
    m_packet->buf = nullptr;
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (damaged) {
        // A fresh context, so that nothing of the damaged picture reaches
        // later ones; the parameter sets seen so far are handed to it again.
        Reopen();
        return H264Result::Damaged;
    }
    if (got)
        m_reopened = false; // the new context has its parameter sets now
    return got ? H264Result::Picture : H264Result::NoPicture;
}

} // namespace platform::media
