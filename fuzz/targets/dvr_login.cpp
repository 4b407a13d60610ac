// A DVR's greeting and its replies to the login: the first 64 bytes are the
// greeting, the rest a byte stream cut by the transport's framing reader;
// every message is read as the login's wait reads it (device information
// from an accepted reply, the error of a refusal), and the device
// information it gives is read back as every operation reads it.
#include "CQuibFrameReader.h"
#include "DvrProtocol.h"
#include "FuzzInput.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput in{data, size};
    size_t got = 0;
    const uint8_t* greeting = in.Take(dvr::kGreetingSize, &got);
    const std::vector<uint8_t> copy(greeting, greeting + got);
    if (const auto g = dvr::ReadGreeting(copy.data(), copy.size()))
        FUZZ_CHECK(got == dvr::kGreetingSize);
    CQuibFrameReader reader;
    reader.Feed(in.data, in.size, [&](CQuibFrameReader::Event e) {
        if (e == CQuibFrameReader::Event::Oversize || e == CQuibFrameReader::Event::OutOfStep)
            return false; // the link ends
        if (e != CQuibFrameReader::Event::Message)
            return true;
        const std::vector<uint8_t>& m = reader.Message();
        const auto header = dvr::ReadHeader(m.data(), m.size());
        if (!header || header->payloadLength > m.size() - dvr::kHeaderSize)
            return true;
        const std::vector<uint8_t> payload(m.begin() + dvr::kHeaderSize,
                                           m.begin() +
                                               long(dvr::kHeaderSize + header->payloadLength));
        _sorvane_deviceinfo info{};
        int32_t error = 0;
        switch (dvr::ReadLoginReply(header->code, payload, &info, &error)) {
        case dvr::LoginReply::kAccepted:
            FUZZ_CHECK(payload.size() >= dvr::kLoginInfoOffset + kSorvaneDeviceInfoSize);
            // Counts that bound the state scans: at most 255 and 65535.
            FUZZ_CHECK(info.videoChannels <= 255 && info.stateChannels <= 65535);
            break;
        case dvr::LoginReply::kRefused:
            FUZZ_CHECK(error == 1 || error == 5 || error == 6 || error == 7);
            break;
        case dvr::LoginReply::kShort:
        case dvr::LoginReply::kOther:
            break;
        }
        return true;
    });
    return 0;
}
