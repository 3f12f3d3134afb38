/*
 * Holds the destructors that tie nodes to their groups, and the lookup by position.
 */
#include "lib/list.h"

namespace lib {

ListNode::~ListNode() {
    if (m_pOwner) m_pOwner->Remove(this);
}

// The nodes must go here, while the group's own members still exist for their Remove calls.
ListGroup::~ListGroup() { DeleteAll(); }

ListNode* ListGroup::Find(int32_t index) const {
    // With 5 nodes -1 becomes 4, while -6 becomes -1 and finds nothing.
    if (index < 0) index += m_nCount;
    if (index < 0 || index >= m_nCount) return nullptr;
    // Walk from whichever end is nearer.
    if (index < m_nCount / 2) {
        ListNode* node = m_pFirst;
        for (int32_t i = 0; i < index; ++i) node = node->m_pNext;
        return node;
    }
    ListNode* node = m_pLast;
    for (int32_t i = m_nCount - 1; i > index; --i) node = node->m_pPrev;
    return node;
}

DoubleListNode::~DoubleListNode() {
    if (m_pOwner) m_pOwner->Remove(this);
}

DoubleListGroup::~DoubleListGroup() { DeleteAll(); }

}  // namespace lib
