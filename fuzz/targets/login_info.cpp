// LogFile/Login.dat as the login dialog reads it (DecodeLoginInfo, the pure
// step of LoadLoginInfo): a record that loads is written back and must read
// back the same, and no password ever survives the load.
#include "FuzzInput.h"
#include "orvo/devices/LoginInfoFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxLoginInfoFileSize)
        return 0;
    LoginInfo info;
    if (!DecodeLoginInfo(std::span<const uint8_t>(data, size), &info))
        return 0;
    FUZZ_CHECK(info.savedPassword.empty());
    // Text read as UTF-16 grows at most from 2 to 3 bytes per unit.
    FUZZ_CHECK(info.userName.size() <= size * 3 / 2);
    const std::vector<uint8_t> again = EncodeLoginInfo(info);
    LoginInfo back;
    FUZZ_CHECK(DecodeLoginInfo(again, &back));
    FUZZ_CHECK(back.rememberPassword == info.rememberPassword);
    FUZZ_CHECK(back.languageIndex == info.languageIndex);
    FUZZ_CHECK(back.userName == info.userName);
    FUZZ_CHECK(back.savedPassword.empty());
    return 0;
}
