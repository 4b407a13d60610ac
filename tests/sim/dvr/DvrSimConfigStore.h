#pragma once
/**
 * The simulated DVR's configuration: device items kept by item id (current
 * values and factory defaults), the configuration image, and the password
 * of the user whose password can be changed. Answers, as the device does:
 *   0x1401 enter  -> 0x40001, or refused (0x40004 reason 6, or 0xFFFFFFFE)
 *   0x1402 exit   -> no reply
 *   0x1403/0x1405 item request list -> 0x40002 ConfigItemBlock of the items
 *                 asked for that it holds, or 0x40004
 *   0x1404 ConfigItemBlock -> items stored, 0x40001; or 0x40004
 *   0x1407 four zero bytes + old/new password (36 + 36) -> 0x40005, or
 *                 0x40006 {reason} (13 when the old password is wrong)
 *   0x1409 image  -> stored, 0x40007; or 0x40008
 *   0x140A        -> 0x40009 image, or 0x4000A
 * Each request can be refused, or left unanswered. Items written with
 * 0x1404 are stored as they came, whatever their record length field says
 * (the live session rewrites the cruise table so). Thread-safe.
 */
#include "SimFraming.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace dvrsim {

struct SimConfigItem {
    uint16_t recordCount = 1;
    Bytes data;
};

class DvrSimConfigStore {
public:
    enum class EnterAnswer { kAccept, kBusy, kNoRight };

    /** Sets an item of the current values (defaults: the factory values). */
    void SetItem(uint16_t id, uint16_t recordCount, const Bytes& data, bool defaults = false);
    bool GetItem(uint16_t id, SimConfigItem* item, bool defaults = false) const;
    void SetImage(const Bytes& image);
    Bytes Image() const;
    void SetPassword(const std::string& password);
    std::string Password() const;
    void SetEnterAnswer(EnterAnswer answer);
    /** Refuses (or, silent, leaves unanswered) every request of this code. */
    void Refuse(uint32_t code, bool refuse = true);
    void Silence(uint32_t code, bool silent = true);
    /** Item blocks received with 0x1404, in order. */
    std::vector<Bytes> Writes() const;

    /** The replies to one request; false when the code is not a
     *  configuration request. */
    bool Handle(uint32_t code, const Bytes& payload,
                std::vector<std::pair<uint32_t, Bytes>>& replies);

private:
    Bytes ReadItems(const Bytes& request, bool defaults) const;
    bool StoreItems(const Bytes& block);

    mutable std::mutex m_lock;
    std::map<uint16_t, SimConfigItem> m_items;
    std::map<uint16_t, SimConfigItem> m_defaults;
    Bytes m_image;
    std::string m_password = "secret";
    EnterAnswer m_enter = EnterAnswer::kAccept;
    std::set<uint32_t> m_refused;
    std::set<uint32_t> m_silent;
    std::vector<Bytes> m_writes;
};

} // namespace dvrsim
