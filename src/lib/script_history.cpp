/*
 * Keeps a list of names compared without regard to case; AddIfAbsent returns 1 for a known name, 0
 * after appending a new one.
 */
#include "lib/script_history.h"

#include "lib/ascii_case.h"

namespace lib {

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
