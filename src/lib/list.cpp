#include "lib/list.h"

namespace lib {

ListNode::~ListNode() {
    if (m_pOwner) m_pOwner->Remove(this);
}

ListGroup::~ListGroup() { DeleteAll(); }

ListNode* ListGroup::Find(int32_t index) const {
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

bool EqualsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
    return true;
}

std::u16string ToAsciiUpper(std::u16string_view text) {
    std::u16string upper(text);
    for (char16_t& c : upper) c = AsciiUpper(c);
    return upper;
}

bool FILEHISTGROUP::Contains(std::u16string_view name) const {
    for (FILEHISTNODE* node = First(); node; node = node->Next())
        if (EqualsIgnoreCase(node->m_strName, name)) return true;
    return false;
}

int FILEHISTGROUP::AddIfAbsent(std::u16string_view name) {
    if (Contains(name)) return 1;
    Insert(nullptr, new FILEHISTNODE(name));
    return 0;
}

}  // namespace lib
