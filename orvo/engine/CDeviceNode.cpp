/*
 * Holds a device's texts in fixed-size character fields and converts between the tree node and its
 * stored record. Setters refuse a text that does not fit, whereas the constructor cuts the name.
 * Clone and ToRecord copy whole fields, and FromRecord goes back through the constructor and the
 * setters.
 */
#include "CDeviceNode.h"

#include "os/TextField.h"

#include <cstring>

using device_tree::kTextSize;
using platform::os::FieldText;
using platform::os::FitsField;
using platform::os::SetFieldExact;

CDeviceNode::CDeviceNode(std::string_view name, uint32_t id) : CTreeNode(id) {
    platform::os::SetFieldCut(m_name, kTextSize, name);
}

std::unique_ptr<CTreeNode> CDeviceNode::Clone() const {
    // The name already fits its field, so the constructor's cut leaves it unchanged.
    auto clone = std::make_unique<CDeviceNode>(GetName(), GetId());
    clone->m_port = m_port;
    clone->m_channelCount = m_channelCount;
    // Copies the full field with its terminator, which relies on both arrays being kTextSize long.
    std::memcpy(clone->m_address, m_address, kTextSize);
    std::memcpy(clone->m_user, m_user, kTextSize);
    std::memcpy(clone->m_password, m_password, kTextSize);
    clone->m_deviceKind = m_deviceKind;
    clone->m_deviceHandle = m_deviceHandle;
    return clone;
}

std::string_view CDeviceNode::GetName() const {
    return FieldText(m_name, kTextSize);
}

bool CDeviceNode::SetName(std::string_view name) {
    return SetFieldExact(m_name, kTextSize, name);
}

std::string_view CDeviceNode::GetAddress() const {
    return FieldText(m_address, kTextSize);
}

bool CDeviceNode::SetAddress(std::string_view address, uint16_t port) {
    // The port is stored only after the address was accepted, so the two always change together.
    if (!SetFieldExact(m_address, kTextSize, address))
        return false;
    m_port = port;
    return true;
}

std::string_view CDeviceNode::GetUser() const {
    return FieldText(m_user, kTextSize);
}

std::string_view CDeviceNode::GetPassword() const {
    return FieldText(m_password, kTextSize);
}

bool CDeviceNode::SetCredentials(std::string_view user, std::string_view password) {
    // Both texts are tested before either is written: a 5-byte user with a 64-byte password
    // changes nothing, instead of pairing the new user with the old password.
    if (!FitsField(user, kTextSize) || !FitsField(password, kTextSize))
        return false;
    SetFieldExact(m_user, kTextSize, user);
    SetFieldExact(m_password, kTextSize, password);
    return true;
}

// The parent comes from the caller, and the device handle is left out because it belongs to the
// running program only.
DeviceRecord CDeviceNode::ToRecord(uint32_t parentId) const {
    DeviceRecord r;
    r.id = GetId();
    r.parentId = parentId;
    r.port = m_port;
    r.channelCount = m_channelCount;
    std::memcpy(r.address, m_address, kTextSize);
    std::memcpy(r.user, m_user, kTextSize);
    std::memcpy(r.password, m_password, kTextSize);
    std::memcpy(r.name, m_name, kTextSize);
    r.deviceKind = m_deviceKind;
    return r;
}

std::unique_ptr<CDeviceNode> CDeviceNode::FromRecord(const DeviceRecord& record) {
    auto node = std::make_unique<CDeviceNode>(FieldText(record.name, kTextSize), record.id);
    // Records are always terminated within their fields, so every text fits.
    node->SetAddress(FieldText(record.address, kTextSize), record.port);
    node->SetCredentials(FieldText(record.user, kTextSize), FieldText(record.password, kTextSize));
    node->m_channelCount = record.channelCount;
    node->m_deviceKind = record.deviceKind;
    return node;
}
