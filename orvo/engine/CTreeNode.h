#pragma once
/**
 * A node of the device tree: areas (CRegionNode) and devices (CDeviceNode)
 * below one root (a plain CTreeNode with id 0) that CDeviceTreeManager owns.
 *
 * A parent owns its children. Nodes enter the tree only as clones: the
 * caller builds a node, AppendChild/InsertBefore keep a copy. A clone has no
 * links and no node data (a cloned device has no session).
 *
 * Walks are iterative (tree order: depth first, a node before its children,
 * siblings in order), so a deep tree from a damaged file cannot exhaust the
 * stack. Not thread-safe: every call runs under the tree manager's lock.
 */
#include "DeviceSession.h"
#include "DeviceTreeRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

class CRegionNode;
class CDeviceNode;

class CTreeNode {
public:
    explicit CTreeNode(uint32_t id);
    /** Deletes the node's subtree and its node data. */
    virtual ~CTreeNode();
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    /** 0 region, 1 device, 2 any other node (the root). */
    virtual uint32_t GetNodeType() const { return device_tree::kNodeOther; }
    virtual CRegionNode* AsRegion() { return nullptr; }
    virtual CDeviceNode* AsDevice() { return nullptr; }
    const CRegionNode* AsRegion() const { return const_cast<CTreeNode*>(this)->AsRegion(); }
    const CDeviceNode* AsDevice() const { return const_cast<CTreeNode*>(this)->AsDevice(); }
    /** A new unlinked node of the same class with the same id and fields. */
    virtual std::unique_ptr<CTreeNode> Clone() const;

    /** The name of a region or device; empty for the root. */
    virtual std::string_view GetName() const { return {}; }
    /** Sets the name of a region or device; false (unchanged) when the text
     *  does not fit 63 bytes, or for the root. */
    virtual bool SetName(std::string_view) { return false; }

    /** This node if its id matches, else the first match below it in tree order. */
    CTreeNode* FindById(uint32_t id);
    /** Calls callback for every node below this one in tree order (not for
     *  this node). The callback must not change the tree. */
    void ForEach(const std::function<void(CTreeNode&)>& callback);
    /** Links a clone of node as the last child and returns it. */
    CTreeNode* AppendChild(const CTreeNode& node);
    /** Links a clone of node just before child, which must be a direct child
     *  of this node (else null, nothing changed); returns the clone. */
    CTreeNode* InsertBefore(CTreeNode* child, const CTreeNode& node);
    /** Unlinks a direct child and deletes it with its subtree: 1, else 0. */
    int RemoveChild(CTreeNode* child);
    /** Deletes every child with its subtree. */
    void DeleteChildren();
    /** The first direct child of the type, or null. */
    CTreeNode* FindFirstChildOfType(uint32_t type);
    /** Moves every child of other (in order) behind this node's children. */
    void AdoptChildrenOf(CTreeNode& other);

    /** The node after this one in tree order, staying inside top's subtree;
     *  null at the end. */
    CTreeNode* NextInTree(const CTreeNode* top);

    CTreeNode* GetParent() const { return m_parent; }
    CTreeNode* GetFirstChild() const { return m_firstChild; }
    CTreeNode* GetNextSibling() const { return m_next; }
    CTreeNode* GetPreviousSibling() const { return m_previous; }
    CTreeNode* GetLastChild() const { return m_lastChild; }
    uint32_t GetId() const { return m_id; }

    /** The session of a logged-in device node; null otherwise. */
    DeviceSession* GetData() const { return m_data.get(); }
    void SetData(std::unique_ptr<DeviceSession> data);
    /** Hands the node data to the caller and clears it. */
    std::unique_ptr<DeviceSession> TakeData();

private:
    void LinkBefore(CTreeNode* next, CTreeNode* node);
    void Unlink(CTreeNode* child);

    CTreeNode* m_parent = nullptr;
    CTreeNode* m_previous = nullptr;
    CTreeNode* m_next = nullptr;
    CTreeNode* m_firstChild = nullptr;
    CTreeNode* m_lastChild = nullptr;
    uint32_t m_id = 0;
    std::unique_ptr<DeviceSession> m_data;
};
