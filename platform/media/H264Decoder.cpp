#include "media/H264Decoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

namespace platform::media {

H264Decoder::H264Decoder() = default;

H264Decoder::~H264Decoder() { Destroy(); }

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
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        Destroy();
        return false;
    }
    return true;
}

void H264Decoder::Destroy() {
    m_picture = H264Picture{};
    av_frame_free(&m_scratch);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_context);
}

// Moves the frame in m_scratch into m_frame when it is a clean 8-bit 4:2:0
// picture; a damaged or unusable frame is dropped and the last picture stays.
bool H264Decoder::TakeFrame() {
    const bool usable = (m_scratch->format == AV_PIX_FMT_YUV420P ||
                         m_scratch->format == AV_PIX_FMT_YUVJ420P) &&
                        m_scratch->width > 0 && m_scratch->height > 0 &&
                        m_scratch->linesize[0] > 0 && m_scratch->linesize[1] > 0 &&
                        m_scratch->linesize[2] > 0 && m_scratch->decode_error_flags == 0 &&
                        !(m_scratch->flags & AV_FRAME_FLAG_CORRUPT);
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
    // libavcodec reads up to AV_INPUT_BUFFER_PADDING_SIZE bytes past the end.
    m_input.resize(length + AV_INPUT_BUFFER_PADDING_SIZE);
    std::memcpy(m_input.data(), data, length);
    std::memset(m_input.data() + length, 0, AV_INPUT_BUFFER_PADDING_SIZE);
    m_packet->data = m_input.data();
    m_packet->size = static_cast<int>(length);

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
    m_packet->data = nullptr;
    m_packet->size = 0;
    if (damaged)
        return H264Result::Damaged;
    return got ? H264Result::Picture : H264Result::NoPicture;
}

}  // namespace platform::media
