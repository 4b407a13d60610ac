#pragma once
/** An area of the device tree: a name, regions and devices below it. */
#include "CTreeNode.h"

class CRegionNode : public CTreeNode {
public:
    /** Keeps at most the first 63 bytes of the name (cut at a character boundary). */
    CRegionNode(std::string_view name, uint32_t id);

    uint32_t GetNodeType() const override { return device_tree::kNodeRegion; }
    CRegionNode* AsRegion() override { return this; }
    std::unique_ptr<CTreeNode> Clone() const override;
    std::string_view GetName() const override;
    bool SetName(std::string_view name) override;

private:
    char m_name[device_tree::kTextSize] = {};
};
