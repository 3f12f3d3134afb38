// lib/list.h — intrusive lists whose nodes know their list.
//
// Two families with the same members and behaviour: ListNode/ListGroup (with `Find` by
// position) and DoubleListNode/DoubleListGroup.  A group is itself a node, so a group can
// sit in another group.  A group owns its nodes: destroying the group destroys every node
// still in it, and destroying a node first unlinks it from its group.  Nodes therefore
// must be allocated with `new` (or a class-specific operator new).  The lists have no
// locks; they are used on the main thread only.
//
// The typed templates CListNode/CListGroup and CDoubleListNode/CDoubleListGroup add typed
// access only.
#pragma once

#include <cstdint>

namespace lib {

namespace list_detail {

// The list operations, shared by both families.  `Node` has m_pPrev, m_pNext, m_pOwner;
// `Group` is a Node with m_pFirst, m_pLast, m_nCount.
template <typename Node, typename Group>
struct Ops {
    static void Insert(Group* group, Node* before, Node* node) {
        if (!node) return;
        // `node` may head a chain linked through m_pNext: adopt every node of it.
        Node* last = node;
        for (Node* n = node;; n = n->m_pNext) {
            n->m_pOwner = group;
            ++group->m_nCount;
            last = n;
            if (!n->m_pNext) break;
            n->m_pNext->m_pPrev = n;
        }
        if (before) {
            node->m_pPrev = before->m_pPrev;
            if (before->m_pPrev)
                before->m_pPrev->m_pNext = node;
            else
                group->m_pFirst = node;
            last->m_pNext = before;
            before->m_pPrev = last;
        } else {
            node->m_pPrev = group->m_pLast;
            if (group->m_pLast)
                group->m_pLast->m_pNext = node;
            else
                group->m_pFirst = node;
            last->m_pNext = nullptr;
            group->m_pLast = last;
        }
    }

    static Node* Remove(Group* group, Node* node) {
        if (group->m_nCount == 0 || !node || node->m_pOwner != group) return nullptr;
        if (node->m_pPrev)
            node->m_pPrev->m_pNext = node->m_pNext;
        else
            group->m_pFirst = node->m_pNext;
        if (node->m_pNext)
            node->m_pNext->m_pPrev = node->m_pPrev;
        else
            group->m_pLast = node->m_pPrev;
        node->m_pPrev = node->m_pNext = nullptr;
        node->m_pOwner = nullptr;
        --group->m_nCount;
        return node;
    }

    // Destroys the nodes from the first; each unlinks itself in its destructor.
    static void DeleteAll(Group* group) {
        while (group->m_nCount != 0) delete group->m_pFirst;
    }
};

}  // namespace list_detail

class ListGroup;

class ListNode {
public:
    ListNode() = default;
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;
    virtual ~ListNode();  // unlinks the node from its group

    ListNode* m_pPrev = nullptr;
    ListNode* m_pNext = nullptr;
    ListGroup* m_pOwner = nullptr;
    uintptr_t m_nUser = 0;  // one word the list code does not use
};

class ListGroup : public ListNode {
public:
    ~ListGroup() override;  // destroys every node, then leaves its own group

    // Links `node` (or the chain it heads) in front of `before`, or at the end.
    void Insert(ListNode* before, ListNode* node) { Ops::Insert(this, before, node); }
    // Unlinks `node`; null when the group is empty or the node is not in this group.
    ListNode* Remove(ListNode* node) { return Ops::Remove(this, node); }
    // The node at `index` (negative counts from the end, -1 the last), or null.
    ListNode* Find(int32_t index) const;

    ListNode* m_pFirst = nullptr;
    ListNode* m_pLast = nullptr;
    int32_t m_nCount = 0;

protected:
    void DeleteAll() { Ops::DeleteAll(this); }

private:
    using Ops = list_detail::Ops<ListNode, ListGroup>;
};

class DoubleListGroup;

class DoubleListNode {
public:
    DoubleListNode() = default;
    DoubleListNode(const DoubleListNode&) = delete;
    DoubleListNode& operator=(const DoubleListNode&) = delete;
    virtual ~DoubleListNode();  // unlinks the node from its group

    DoubleListNode* m_pPrev = nullptr;
    DoubleListNode* m_pNext = nullptr;
    DoubleListGroup* m_pOwner = nullptr;
    uintptr_t m_nUser = 0;  // one word the list code does not use
};

class DoubleListGroup : public DoubleListNode {
public:
    ~DoubleListGroup() override;  // destroys every node, then leaves its own group

    void Insert(DoubleListNode* before, DoubleListNode* node) { Ops::Insert(this, before, node); }
    DoubleListNode* Remove(DoubleListNode* node) { return Ops::Remove(this, node); }

    DoubleListNode* m_pFirst = nullptr;
    DoubleListNode* m_pLast = nullptr;
    int32_t m_nCount = 0;

protected:
    // Destroys every node now; a derived group calls it before its own members go.
    void DeleteAll() { Ops::DeleteAll(this); }

private:
    using Ops = list_detail::Ops<DoubleListNode, DoubleListGroup>;
};

// Typed access to a ListNode of group type TGroup.
template <typename TNode, typename TGroup>
class CListNode : public ListNode {
public:
    TNode* Next() const { return static_cast<TNode*>(m_pNext); }
    TNode* Prev() const { return static_cast<TNode*>(m_pPrev); }
    TGroup* Owner() const { return static_cast<TGroup*>(m_pOwner); }
};

template <typename TGroup, typename TNode>
class CListGroup : public ListGroup {
public:
    TNode* First() const { return static_cast<TNode*>(m_pFirst); }
    TNode* Last() const { return static_cast<TNode*>(m_pLast); }
    void Insert(TNode* before, TNode* node) { ListGroup::Insert(before, node); }
    TNode* Remove(TNode* node) { return static_cast<TNode*>(ListGroup::Remove(node)); }
    TNode* Find(int32_t index) const { return static_cast<TNode*>(ListGroup::Find(index)); }
};

template <typename TNode, typename TGroup>
class CDoubleListNode : public DoubleListNode {
public:
    TNode* Next() const { return static_cast<TNode*>(m_pNext); }
    TNode* Prev() const { return static_cast<TNode*>(m_pPrev); }
    TGroup* Owner() const { return static_cast<TGroup*>(m_pOwner); }
};

template <typename TGroup, typename TNode>
class CDoubleListGroup : public DoubleListGroup {
public:
    TNode* First() const { return static_cast<TNode*>(m_pFirst); }
    TNode* Last() const { return static_cast<TNode*>(m_pLast); }
    void Insert(TNode* before, TNode* node) { DoubleListGroup::Insert(before, node); }
    TNode* Remove(TNode* node) { return static_cast<TNode*>(DoubleListGroup::Remove(node)); }
};

}  // namespace lib
