// lib/script_history.h — the history of the scripts run: their base names, each once,
// compared ignoring (ASCII) case.  The group owns its nodes (lib/list.h); main thread only.
#pragma once

#include <string>
#include <string_view>

#include "lib/list.h"

namespace lib {

class FILEHISTGROUP;

class FILEHISTNODE : public CListNode<FILEHISTNODE, FILEHISTGROUP> {
public:
    explicit FILEHISTNODE(std::u16string_view name) : m_strName(name) {}
    std::u16string m_strName;  // base name
};

class FILEHISTGROUP : public CListGroup<FILEHISTGROUP, FILEHISTNODE> {
public:
    // True when a node's name equals `name` ignoring (ASCII) case.
    bool Contains(std::u16string_view name) const;
    // 1 when already present; otherwise appends a copy and returns 0.
    int AddIfAbsent(std::u16string_view name);
};

}  // namespace lib
