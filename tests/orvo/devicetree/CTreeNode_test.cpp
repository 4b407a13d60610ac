/*
 * Exercises the tree nodes directly, without a manager or a file: type numbers and casts, text
 * limits, cloning, and the linking, walking and deleting of children. AppendChild and InsertBefore
 * take a node and return a pointer to the one kept in the tree, so the tests go on with that
 * pointer and not with the object they passed in. Several tests share SmallTree, whose ids are the
 * basis of the expected lists, and VisitIds turns a walk into such a list.
 */
#include "orvo/engine/CDeviceNode.h"
#include "orvo/engine/CRegionNode.h"
#include "orvo/engine/CTreeNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Comparing the returned list checks both which nodes were reached and in which order.
std::vector<uint32_t> VisitIds(CTreeNode& node) {
    std::vector<uint32_t> ids;
    node.ForEach([&](CTreeNode& n) { ids.push_back(n.GetId()); });
    return ids;
}

TEST(CTreeNode, TypesAndCasts) {
    CTreeNode root(0);
    CRegionNode region("area", 1);
    CDeviceNode device("dvr", 2);
    EXPECT_EQ(root.GetNodeType(), 2u);
    EXPECT_EQ(region.GetNodeType(), 0u);
    EXPECT_EQ(device.GetNodeType(), 1u);
    EXPECT_EQ(root.AsRegion(), nullptr);
    EXPECT_EQ(root.AsDevice(), nullptr);
    EXPECT_EQ(region.AsRegion(), &region);
    EXPECT_EQ(region.AsDevice(), nullptr);
    EXPECT_EQ(device.AsDevice(), &device);
    EXPECT_EQ(device.AsRegion(), nullptr);
    EXPECT_EQ(device.GetDeviceKind(), 0u);
    EXPECT_EQ(device.GetDeviceHandle(), 0u);
}

TEST(CTreeNode, ConstructorKeepsAtMost63BytesOfTheName) {
    const std::string longName(80, 'n');
    // 80 and 64 bytes are cut to 63, while exactly 63 stay whole.
    EXPECT_EQ(CRegionNode(longName, 1).GetName(), std::string(63, 'n'));
    EXPECT_EQ(CDeviceNode(std::string(64, 'd'), 2).GetName(), std::string(63, 'd'));
    EXPECT_EQ(CRegionNode(std::string(63, 'x'), 3).GetName(), std::string(63, 'x'));
    // A two-byte character that would straddle the cut is dropped whole.
    const std::string utf8 = std::string(62, 'a') + "\xC3\xA9";
    // 62 + 2 bytes make 64, so a plain cut at 63 would leave the lone byte C3 at the end; the
    // result is 62 bytes long, not 63.
    EXPECT_EQ(CRegionNode(utf8, 4).GetName(), std::string(62, 'a'));
}

TEST(CTreeNode, SettersRefuseTextsThatDoNotFit) {
    CDeviceNode device("dvr", 2);
    ASSERT_TRUE(device.SetAddress("10.0.0.1", 5050));
    // A refused call must change neither value: the port stays 5050 although only the address was
    // too long.
    EXPECT_FALSE(device.SetAddress(std::string(64, '1'), 1));
    EXPECT_EQ(device.GetAddress(), "10.0.0.1");
    EXPECT_EQ(device.GetPort(), 5050);
    EXPECT_FALSE(device.SetCredentials("admin", std::string(64, 'p')));
    EXPECT_FALSE(device.SetName(std::string(64, 'n')));
    EXPECT_EQ(device.GetName(), "dvr");
}

TEST(CTreeNode, CloneCopiesFieldsButNoLinksOrSession) {
    CTreeNode root(0);
    CDeviceNode device("dvr", 7);
    device.SetAddress("192.168.1.9", 6036);
    device.SetCredentials("admin", "secret");
    device.SetChannelCount(16);
    device.SetDeviceKind(3);
    device.SetDeviceHandle(42);
    CTreeNode* kept = root.AppendChild(device);
    ASSERT_NE(kept, nullptr);
    // Session and child go on the kept node, so the clone is taken from a node that really has a
    // parent, a child and a session to leave out.
    kept->SetData(std::make_unique<DeviceSession>());
    kept->AppendChild(CRegionNode("below", 8)); // (not a valid tree, only links)

    auto clone = kept->Clone();
    CDeviceNode* d = clone->AsDevice();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetId(), 7u);
    EXPECT_EQ(d->GetName(), "dvr");
    EXPECT_EQ(d->GetAddress(), "192.168.1.9");
    EXPECT_EQ(d->GetPort(), 6036);
    EXPECT_EQ(d->GetUser(), "admin");
    EXPECT_EQ(d->GetPassword(), "secret");
    EXPECT_EQ(d->GetChannelCount(), 16);
    EXPECT_EQ(d->GetDeviceKind(), 3u);
    EXPECT_EQ(d->GetDeviceHandle(), 42u);
    EXPECT_EQ(d->GetParent(), nullptr);
    EXPECT_EQ(d->GetFirstChild(), nullptr);
    EXPECT_EQ(d->GetNextSibling(), nullptr);
    EXPECT_EQ(d->GetData(), nullptr);
}

// root
//  +- 1
//  |   +- 2
//  |   |   +- 4
//  |   +- 3
//  +- 5
struct SmallTree {
    CTreeNode root{0};
    CTreeNode* a;
    CTreeNode* b;
    CTreeNode* c;
    CTreeNode* d;
    CTreeNode* e;
    // Parents are appended before their children, because each call goes through the pointer an
    // earlier one returned.
    SmallTree() {
        a = root.AppendChild(CRegionNode("1", 1));
        b = a->AppendChild(CRegionNode("2", 2));
        c = a->AppendChild(CDeviceNode("3", 3));
        d = b->AppendChild(CDeviceNode("4", 4));
        e = root.AppendChild(CRegionNode("5", 5));
    }
};

TEST(CTreeNode, ForEachVisitsTheSubtreeInTreeOrderWithoutTheNodeItself) {
    SmallTree t;
    EXPECT_EQ(VisitIds(t.root), (std::vector<uint32_t>{1, 2, 4, 3, 5}));
    // The walk has to end with the subtree: 5 is the next sibling of 1 and must not turn up.
    EXPECT_EQ(VisitIds(*t.a), (std::vector<uint32_t>{2, 4, 3}));
    EXPECT_TRUE(VisitIds(*t.d).empty());
    EXPECT_TRUE(VisitIds(*t.e).empty());
}

TEST(CTreeNode, FindByIdSearchesTheSubtree) {
    SmallTree t;
    EXPECT_EQ(t.root.FindById(0), &t.root);
    EXPECT_EQ(t.root.FindById(4), t.d);
    EXPECT_EQ(t.a->FindById(3), t.c);
    EXPECT_EQ(t.a->FindById(5), nullptr); // a sibling, not below
    EXPECT_EQ(t.root.FindById(99), nullptr);
    EXPECT_EQ(t.root.FindFirstChildOfType(0), t.a);
    // The first child of 1 is region 2, so the search has to pass over it to reach device 3.
    EXPECT_EQ(t.a->FindFirstChildOfType(1), t.c);
    EXPECT_EQ(t.b->FindFirstChildOfType(0), nullptr);
}

TEST(CTreeNode, InsertBeforeOnlyForDirectChildren) {
    SmallTree t;
    EXPECT_EQ(t.root.InsertBefore(t.b, CRegionNode("x", 9)), nullptr); // grandchild
    EXPECT_EQ(t.root.InsertBefore(nullptr, CRegionNode("x", 9)), nullptr);
    EXPECT_EQ(VisitIds(t.root), (std::vector<uint32_t>{1, 2, 4, 3, 5}));

    CTreeNode* x = t.a->InsertBefore(t.c, CRegionNode("x", 9));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->GetParent(), t.a);
    // 9 comes after 4 because the whole subtree of 2 stands before it.
    EXPECT_EQ(VisitIds(t.root), (std::vector<uint32_t>{1, 2, 4, 9, 3, 5}));
    CTreeNode* y = t.root.InsertBefore(t.a, CRegionNode("y", 10));
    EXPECT_EQ(t.root.GetFirstChild(), y);
    EXPECT_EQ(VisitIds(t.root), (std::vector<uint32_t>{10, 1, 2, 4, 9, 3, 5}));
}

TEST(CTreeNode, RemoveChildDeletesTheSubtree) {
    SmallTree t;
    EXPECT_EQ(t.root.RemoveChild(t.b), 0); // not a direct child
    // Removing 2 takes 4 with it, so t.b and t.d dangle from here on and must not be used.
    EXPECT_EQ(t.a->RemoveChild(t.b), 1);
    EXPECT_EQ(VisitIds(t.root), (std::vector<uint32_t>{1, 3, 5}));
    EXPECT_EQ(t.a->GetFirstChild(), t.c);
    EXPECT_EQ(t.a->GetLastChild(), t.c);
    EXPECT_EQ(t.c->GetPreviousSibling(), nullptr);
    EXPECT_EQ(t.root.RemoveChild(t.e), 1);
    EXPECT_EQ(t.root.GetLastChild(), t.a);
    t.root.DeleteChildren();
    EXPECT_EQ(t.root.GetFirstChild(), nullptr);
    EXPECT_EQ(t.root.GetLastChild(), nullptr);
}

TEST(CTreeNode, AVeryDeepTreeIsWalkedAndDeletedWithoutRecursion) {
    CTreeNode root(0);
    CTreeNode* n = &root;
    // Each node is the only child of the one before; code that called itself once per level would
    // need 200000 nested calls and could exhaust the stack.
    constexpr uint32_t kDepth = 200000;
    for (uint32_t i = 1; i <= kDepth; ++i)
        n = n->AppendChild(CRegionNode("r", i));
    EXPECT_EQ(root.FindById(kDepth), n);
    uint32_t visited = 0;
    root.ForEach([&](CTreeNode&) { ++visited; });
    EXPECT_EQ(visited, kDepth);
    root.DeleteChildren();
    EXPECT_EQ(root.GetFirstChild(), nullptr);
}

} // namespace
