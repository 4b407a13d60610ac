/*
 * Keeps an ordered tree through raw parent, sibling and first/last child pointers, where a parent
 * deletes what is linked below it. Insertions clone the given node and go through one link
 * routine, and removals go through one unlink routine, so both ends of the child list stay
 * consistent. Searches and visits share a single stepping method that needs no stack.
 */
#include "CTreeNode.h"

CTreeNode::CTreeNode(uint32_t id) : m_id(id) {}

CTreeNode::~CTreeNode() {
    DeleteChildren();
}

std::unique_ptr<CTreeNode> CTreeNode::Clone() const {
    return std::make_unique<CTreeNode>(m_id);
}

CTreeNode* CTreeNode::NextInTree(const CTreeNode* top) {
    if (m_firstChild)
        return m_firstChild;
    // Climbs until an ancestor has a next sibling. Reaching top ends the walk before its sibling
    // is looked at, so a search from a node never leaks into the nodes beside it.
    for (CTreeNode* n = this; n && n != top; n = n->m_parent) {
        if (n->m_next)
            return n->m_next;
    }
    return nullptr;
}

CTreeNode* CTreeNode::FindById(uint32_t id) {
    for (CTreeNode* n = this; n; n = n->NextInTree(this)) {
        if (n->m_id == id)
            return n;
    }
    return nullptr;
}

void CTreeNode::ForEach(const std::function<void(CTreeNode&)>& callback) {
    for (CTreeNode* n = m_firstChild; n; n = n->NextInTree(this))
        callback(*n);
}

void CTreeNode::LinkBefore(CTreeNode* next, CTreeNode* node) {
    node->m_parent = this;
    node->m_next = next;
    // Must be read before next->m_previous is overwritten below. A null next means append, so the
    // old last child becomes the predecessor.
    node->m_previous = next ? next->m_previous : m_lastChild;
    if (node->m_previous)
        node->m_previous->m_next = node;
    else
        m_firstChild = node;
    if (next)
        next->m_previous = node;
    else
        m_lastChild = node;
}

void CTreeNode::Unlink(CTreeNode* child) {
    if (child->m_previous)
        child->m_previous->m_next = child->m_next;
    else
        m_firstChild = child->m_next;
    if (child->m_next)
        child->m_next->m_previous = child->m_previous;
    else
        m_lastChild = child->m_previous;
    // The child keeps its own subtree; from here the caller must delete or relink it.
    child->m_parent = child->m_previous = child->m_next = nullptr;
}

CTreeNode* CTreeNode::AppendChild(const CTreeNode& node) {
    CTreeNode* clone = node.Clone().release();
    if (!clone)
        return nullptr;
    LinkBefore(nullptr, clone);
    return clone;
}

CTreeNode* CTreeNode::InsertBefore(CTreeNode* child, const CTreeNode& node) {
    if (!child || child->m_parent != this)
        return nullptr;
    CTreeNode* clone = node.Clone().release();
    if (!clone)
        return nullptr;
    LinkBefore(child, clone);
    return clone;
}

int CTreeNode::RemoveChild(CTreeNode* child) {
    if (!child || child->m_parent != this)
        return 0;
    Unlink(child);
    delete child;
    return 1;
}

void CTreeNode::DeleteChildren() {
    // Post-order without recursion: go down to a leaf, delete it, go on from
    // its parent. Each node is visited a bounded number of times.
    CTreeNode* n = this;
    // For children A (with child A1) and B, the order of deletion is A1, A, B. Unlinking first
    // moves the parent's m_firstChild on, which is what lets the loop progress.
    while (true) {
        if (n->m_firstChild) {
            n = n->m_firstChild;
            continue;
        }
        if (n == this)
            break;
        CTreeNode* parent = n->m_parent;
        parent->Unlink(n);
        delete n; // a leaf now: its destructor has nothing below it
        n = parent;
    }
}

CTreeNode* CTreeNode::FindFirstChildOfType(uint32_t type) {
    for (CTreeNode* c = m_firstChild; c; c = c->m_next) {
        if (c->GetNodeType() == type)
            return c;
    }
    return nullptr;
}

void CTreeNode::AdoptChildrenOf(CTreeNode& other) {
    // Each Unlink advances other.m_firstChild, so the loop ends when other is empty; other must
    // therefore be a different node. The nodes are moved, not cloned, so pointers to them and
    // their sessions stay valid.
    while (CTreeNode* c = other.m_firstChild) {
        other.Unlink(c);
        LinkBefore(nullptr, c);
    }
}

void CTreeNode::SetData(std::unique_ptr<DeviceSession> data) {
    // A session already held is destroyed by this assignment.
    m_data = std::move(data);
}

std::unique_ptr<DeviceSession> CTreeNode::TakeData() {
    return std::move(m_data);
}
