#pragma once
/**
 * A device of the tree: its connection settings, its channel count, its kind
 * and the SDK device handle that the reconnect thread made for it (0 until
 * then; never stored in the file). A logged-in device carries its
 * DeviceSession as node data.
 *
 * The password is kept as text: the logins need it. Nothing here logs it.
 */
#include "CTreeNode.h"

class CDeviceNode : public CTreeNode {
public:
    /** Kind 0, handle 0, other fields empty; keeps at most the first 63
     *  bytes of the name (cut at a character boundary). */
    CDeviceNode(std::string_view name, uint32_t id);

    uint32_t GetNodeType() const override { return device_tree::kNodeDevice; }
    CDeviceNode* AsDevice() override { return this; }
    /** Every field (also the device handle) but no links and no session. */
    std::unique_ptr<CTreeNode> Clone() const override;
    std::string_view GetName() const override;
    bool SetName(std::string_view name) override;

    std::string_view GetAddress() const;
    uint16_t GetPort() const { return m_port; }
    /** False (unchanged) when the address does not fit 63 bytes. */
    bool SetAddress(std::string_view address, uint16_t port);
    std::string_view GetUser() const;
    std::string_view GetPassword() const;
    /** False (unchanged) when user or password does not fit 63 bytes. */
    bool SetCredentials(std::string_view user, std::string_view password);
    uint16_t GetChannelCount() const { return m_channelCount; }
    void SetChannelCount(uint16_t count) { m_channelCount = count; }
    uint32_t GetDeviceKind() const { return m_deviceKind; }
    void SetDeviceKind(uint32_t kind) { m_deviceKind = kind; }
    uint32_t GetDeviceHandle() const { return m_deviceHandle; }
    void SetDeviceHandle(uint32_t handle) { m_deviceHandle = handle; }

    /** The device's settings as stored in the file (parent id given). */
    DeviceRecord ToRecord(uint32_t parentId) const;
    /** A node made from a stored record (handle 0, no session). */
    static std::unique_ptr<CDeviceNode> FromRecord(const DeviceRecord& record);

private:
    char m_name[device_tree::kTextSize] = {};
    uint16_t m_port = 0;
    uint16_t m_channelCount = 0;
    char m_address[device_tree::kTextSize] = {};
    char m_user[device_tree::kTextSize] = {};
    char m_password[device_tree::kTextSize] = {};
    uint32_t m_deviceKind = 0;
    uint32_t m_deviceHandle = 0;
};
