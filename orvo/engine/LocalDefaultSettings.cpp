/*
 * Builds the settings from one INI section, asking for each key separately together with the text
 * to use as its fallback. The struct is returned by value, so a caller keeps its own copy and sees
 * later edits of the file only by loading again.
 */
#include "LocalDefaultSettings.h"

#include "GlobalHelpers.h"
#include "os/IniFile.h"

namespace orvo::engine {

LocalDefaultSettings LoadLocalDefaultSettings() {
    const std::filesystem::path ini = std::filesystem::path(GetAppDirectory()) / "Config.ini";
    auto read = [&](const char* key, const char* shipped) {
        return platform::os::ReadIniString(ini, "DEFAULTS", key, shipped);
    };
    LocalDefaultSettings s;
    s.adminPassword = read("AdminPassword", "907381");
    s.decoderPassword = read("DecoderPassword", "58206917");
    s.placeholderPassword = read("PlaceholderPassword", "Kq4vTz9m");
    // Must come after adminPassword is read, because that value, whether configured or shipped, is
    // the fallback here.
    s.initialOperatorPassword =
        platform::os::ReadIniString(ini, "DEFAULTS", "InitialAdminPassword", s.adminPassword);
    s.timeServer = read("TimeServer", "pool.ntp.org");
    s.placeholderHost = read("PlaceholderHost", "host.example.com");
    s.mailServer = read("MailServer", "smtp.example.com");
    s.senderAddress = read("SenderAddress", "sender@example.com");
    s.receiverAddress1 = read("ReceiverAddress1", "receiver1@example.com");
    s.receiverAddress2 = read("ReceiverAddress2", "receiver2@example.com");
    return s;
}

} // namespace orvo::engine
