#pragma once
/**
 * The program's default credentials and placeholder texts, from one place:
 * section [DEFAULTS] of Config.ini in the program folder, each key falling
 * back to its shipped value. These values go into the default blocks of
 * config/config.dat (the administrator account, the network decoder and the
 * PPPoE, DDNS and mail placeholders) and the initial password of the
 * privileged operator account "admin" of config/SysDB.db. They are never
 * logged. See orvo/engine/README-settings.md.
 *
 * Any thread (reads the file on every call).
 */
#include <string>

namespace orvo::engine {

struct LocalDefaultSettings {
    std::string adminPassword;       ///< AdminPassword, 6 digits, shipped 907381
    std::string decoderPassword;     ///< DecoderPassword, exactly 8 characters, shipped 58206917
    std::string placeholderPassword; ///< PlaceholderPassword, shipped Kq4vTz9m
    std::string initialOperatorPassword; ///< InitialAdminPassword, default = AdminPassword
    std::string timeServer;              ///< TimeServer, shipped pool.ntp.org
    std::string placeholderHost;         ///< PlaceholderHost, shipped host.example.com
    std::string mailServer;              ///< MailServer, shipped smtp.example.com
    std::string senderAddress;           ///< SenderAddress, shipped sender@example.com
    std::string receiverAddress1;        ///< ReceiverAddress1, shipped receiver1@example.com
    std::string receiverAddress2;        ///< ReceiverAddress2, shipped receiver2@example.com
};

/** The settings from Config.ini [DEFAULTS] of the program folder. */
LocalDefaultSettings LoadLocalDefaultSettings();

} // namespace orvo::engine
