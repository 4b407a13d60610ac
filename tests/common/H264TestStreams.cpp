/*
 * Makes H.264 input for tests at run time: ffmpeg, run through the shell, writes a raw stream to a
 * file, the file is read back whole, and libavcodec's parser cuts the bytes into access units. The
 * steps share no state; the caller passes the path and then the bytes along.
 */
#include "H264TestStreams.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace testing_support {

bool EncodeH264File(const std::filesystem::path& file, const std::string& source, int width,
                    int height, int frames, const std::string& x264Options) {
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i " + source +
                                "=size=" + std::to_string(width) + "x" + std::to_string(height) +
                                ":rate=25 -frames:v " + std::to_string(frames) + " -c:v libx264 " +
                                x264Options + " -pix_fmt yuv420p -f h264 '" + file.string() + "'";
    const int status = std::system(command.c_str());
    // This is a wait status, not an exit code: on Linux an exit code of 1 prints as 256. errno
    // matters only when status is -1.
    if (status != 0)
        std::fprintf(stderr, "ffmpeg failed (status %d, errno %d): %s\n", status, errno,
                     command.c_str());
    return status == 0;
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<H264AccessUnit> ParseH264AccessUnits(const std::vector<uint8_t>& bytes) {
    std::vector<H264AccessUnit> units;
    AVCodecParserContext* parser = av_parser_init(AV_CODEC_ID_H264);
    AVCodecContext* context = avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264));
    std::vector<uint8_t> padded(bytes);
    // libavcodec may read past the end of its input, so zeros follow the data; `left` still counts
    // only the real bytes.
    padded.resize(bytes.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    const uint8_t* data = padded.data();
    int left = static_cast<int>(bytes.size());
    auto parse = [&](const uint8_t* in, int size) {
        uint8_t* out = nullptr;
        int outSize = 0;
        const int used = av_parser_parse2(parser, context, &out, &outSize, in, size, AV_NOPTS_VALUE,
                                          AV_NOPTS_VALUE, 0);
        // No output means the unit is still incomplete. The bytes belong to the parser, hence the
        // copy before the next call.
        if (outSize > 0)
            units.push_back({std::vector<uint8_t>(out, out + outSize), parser->key_frame == 1});
        return std::pair<int, int>(used, outSize);
    };
    while (left > 0) {
        const int used = parse(data, left).first;
        data += used;
        left -= used;
    }
    // A unit ends where the next begins, so the last one comes out only on empty input.
    while (parse(nullptr, 0).second > 0) {
    }
    av_parser_close(parser);
    avcodec_free_context(&context);
    return units;
}

} // namespace testing_support
