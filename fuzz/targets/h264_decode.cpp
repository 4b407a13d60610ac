// H.264 access units into Brenlow's decode path (CH264Decode over the
// libavcodec context): the input is split into access units at a marker
// ("FUZZ") so a unit may follow parameter sets; each unit is decoded and the
// picture, when there is one, is converted to BGR rows as a snapshot does.
#include "CH264Decode.h"
#include "FuzzInput.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A fresh decoder for every input, so that each run reproduces alone.
    brenlow::CH264Decode codec;
    brenlow::CH264Decode* decoder = &codec;
    BITMAPINFOHEADER in{}, out{};
    in.biSize = sizeof in;
    in.biWidth = 352;
    in.biHeight = 288;
    in.biBitCount = 16;
    in.biCompression = 0x34363248; // "H264"
    decoder->SetFormat(&in, &out);
    FUZZ_CHECK(decoder->Open(&in, &out) == 0);
    FuzzInput rest{data, size};
    int units = 0;
    while (rest.size > 0 && units++ < 16) {
        const uint8_t* p = rest.data;
        const void* mark = memmem(p, rest.size, "FUZZ", 4);
        const size_t n =
            mark ? static_cast<size_t>(static_cast<const uint8_t*>(mark) - p) : rest.size;
        brenlow::DecodedPicture picture;
        uint32_t pixels = 0;
        const int r = decoder->Decode(p, static_cast<int32_t>(n), &picture, &pixels, nullptr);
        if (r == brenlow::CH264Decode::kPicture) {
            FUZZ_CHECK(picture.data);
            FUZZ_CHECK(picture.size == picture.width * picture.height * 2);
            BITMAPINFOHEADER format{};
            decoder->GetOutputFormat(&format);
            const uint32_t row = (static_cast<uint32_t>(format.biWidth) * 3 + 3) & ~3u;
            const uint64_t need =
                static_cast<uint64_t>(row) *
                static_cast<uint32_t>(format.biHeight < 0 ? -format.biHeight : format.biHeight);
            if (need > 0 && need <= (8u << 20)) {
                std::vector<uint8_t> bgr(need);
                uint32_t count = 0;
                decoder->ToRGB24(format, nullptr, 0, bgr.data(), static_cast<uint32_t>(bgr.size()),
                                 &count);
                FUZZ_CHECK(count <= bgr.size());
            }
        }
        size_t skipped;
        rest.Take(n + (mark ? 4 : 0), &skipped);
    }
    return 0;
}
