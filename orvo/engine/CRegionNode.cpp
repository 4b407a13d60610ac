/*
 * Keeps a region's name in a fixed-size field inside the node, read back as a view into that
 * field.
 */
#include "CRegionNode.h"

#include "os/TextField.h"

using device_tree::kTextSize;

CRegionNode::CRegionNode(std::string_view name, uint32_t id) : CTreeNode(id) {
    platform::os::SetFieldCut(m_name, kTextSize, name);
}

// The copy is built from name and id alone; this method copies no child nodes.
std::unique_ptr<CTreeNode> CRegionNode::Clone() const {
    return std::make_unique<CRegionNode>(GetName(), GetId());
}

std::string_view CRegionNode::GetName() const {
    return platform::os::FieldText(m_name, kTextSize);
}

bool CRegionNode::SetName(std::string_view name) {
    return platform::os::SetFieldExact(m_name, kTextSize, name);
}
