#pragma once
// What every catalogue condition class declares beside its Match: its
// class-name slot and its stored layout, and the two ways of defining them.
#include <iterator>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

#define AT_CONDITION_STATICS_DECL             \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

// A class without members of its own: a 4-byte image.
#define AT_BARE_CONDITION(Class)                  \
    class Class : public Condition {              \
    public:                                       \
        bool Match(ActionContext* context) override; \
        AT_CONDITION_STATICS_DECL;                \
    }

#define AT_BARE_CONDITION_STATICS(Class)              \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4}

// A class with a field table and its stored size.
#define AT_CONDITION_STATICS(Class, fields, bytes)    \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, fields, std::size(fields), bytes}
