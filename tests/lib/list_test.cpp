// Intrusive lists: insertion of nodes and chains, removal, lookup by position and
// ownership on destruction.
#include <gtest/gtest.h>

#include <vector>

#include "lib/list.h"

namespace {

// Builds small lists of nodes that carry their own links and checks them after inserting,
// removing, finding and destroying. A group owns the nodes in it and deletes them when it is
// destroyed, which is why the nodes are made with new and why a test deletes a node itself once it
// has been removed. The helper Values reads a list back and checks its links on the way.
struct Group;

// The optional counter lives outside the item, so a test can still read it after the item is gone.
struct Item : lib::CListNode<Item, Group> {
    explicit Item(int v, int* destroyed = nullptr) : value(v), destroyedCount(destroyed) {}
    ~Item() override {
        if (destroyedCount) ++*destroyedCount;
    }
    int value;
    int* destroyedCount;
};

struct Group : lib::CListGroup<Group, Item> {};

struct DItem : lib::CDoubleListNode<DItem, struct DGroup> {
    explicit DItem(int v) : value(v) {}
    int value;
};
struct DGroup : lib::CDoubleListGroup<DGroup, DItem> {};

// Walks the list by its next links and again by its previous links, so a node linked in one
// direction alone fails the test that called this. The stored count has to agree as well.
std::vector<int> Values(const Group& group) {
    std::vector<int> values;
    for (Item* item = group.First(); item; item = item->Next()) values.push_back(item->value);
    std::vector<int> backwards;
    for (Item* item = group.Last(); item; item = item->Prev()) backwards.insert(backwards.begin(), item->value);
    EXPECT_EQ(values, backwards) << "the previous links disagree with the next links";
    EXPECT_EQ(static_cast<size_t>(group.m_nCount), values.size());
    return values;
}

TEST(ListGroup, InsertAppendsOrLinksInFront) {
    Group group;
    Item* a = new Item(1);
    Item* c = new Item(3);
    group.Insert(nullptr, a);
    group.Insert(nullptr, c);
    group.Insert(c, new Item(2));
    // Until now a was the head, so this insert also has to move the head of the group.
    group.Insert(a, new Item(0));
    group.Insert(nullptr, nullptr);  // does nothing
    EXPECT_EQ(Values(group), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(a->Owner(), &group);
}

TEST(ListGroup, InsertAdoptsAWholeChain) {
    Group group;
    Item* tail = new Item(9);
    group.Insert(nullptr, tail);
    Item* x = new Item(1);
    Item* y = new Item(2);
    x->m_pNext = y;  // a chain linked through next only
    // Insert has to set the previous link of y and its owner, and count both nodes, though it is
    // given x alone.
    group.Insert(tail, x);
    EXPECT_EQ(Values(group), (std::vector<int>{1, 2, 9}));
    EXPECT_EQ(y->Owner(), &group);
}

TEST(ListGroup, RemoveUnlinksOnlyItsOwnNodes) {
    Group group;
    Group other;
    Item* a = new Item(1);
    Item* b = new Item(2);
    Item* stranger = new Item(7);
    group.Insert(nullptr, a);
    group.Insert(nullptr, b);
    other.Insert(nullptr, stranger);
    EXPECT_EQ(group.Remove(stranger), nullptr);
    EXPECT_EQ(group.Remove(nullptr), nullptr);
    EXPECT_EQ(group.Remove(a), a);
    EXPECT_EQ(a->Owner(), nullptr);
    EXPECT_EQ(a->m_pNext, nullptr);
    EXPECT_EQ(Values(group), (std::vector<int>{2}));
    delete a;
    Group empty;
    // The node b still sits in group, so a group without nodes has to refuse it rather than unlink
    // it.
    EXPECT_EQ(empty.Remove(b), nullptr);
}

TEST(ListGroup, FindCountsFromEitherEnd) {
    Group table;
    for (int i = 0; i < 20; ++i) table.Insert(nullptr, new Item(i));
    struct Case {
        int index;
        int expected;  // -1: null
    } cases[] = {{0, 0}, {5, 5}, {13, 13}, {19, 19}, {-1, 19}, {-20, 0}, {20, -1}, {-21, -1}};
    for (const Case& c : cases) {
        Item* found = table.Find(c.index);
        EXPECT_EQ(found ? found->value : -1, c.expected) << "Find(" << c.index << ")";
    }
}

TEST(ListGroup, DestroyingTheGroupDestroysItsNodesAndADeletedNodeLeaves) {
    int destroyed = 0;
    auto* inner = new Group;
    {
        Group group;
        Item* a = new Item(1, &destroyed);
        group.Insert(nullptr, a);
        group.Insert(nullptr, new Item(2, &destroyed));
        delete a;  // unlinks itself
        EXPECT_EQ(Values(group), (std::vector<int>{2}));
    }
    // One item was deleted by hand, the other by the group at the end of the block.
    EXPECT_EQ(destroyed, 2);
    // A group can sit in another list and leaves it when destroyed.
    lib::ListGroup holder;
    holder.Insert(nullptr, inner);
    inner->Insert(nullptr, new Item(5, &destroyed));
    // This deletes the item inside, the third one counted, and unlinks inner so that holder keeps
    // no pointer to it.
    delete inner;
    EXPECT_EQ(holder.m_nCount, 0);
    EXPECT_EQ(destroyed, 3);
}

TEST(DoubleListGroup, SameBehaviour) {
    DGroup group;
    DItem* a = new DItem(1);
    DItem* b = new DItem(2);
    group.Insert(nullptr, b);
    group.Insert(b, a);
    EXPECT_EQ(group.First(), a);
    EXPECT_EQ(group.Last(), b);
    EXPECT_EQ(group.Remove(b), b);
    EXPECT_EQ(group.m_nCount, 1);
    EXPECT_EQ(a->m_pNext, nullptr);
    // After Remove the group no longer owns b, so it is deleted here.
    delete b;
}

}  // namespace
