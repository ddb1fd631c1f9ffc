#pragma once
// What every catalogue condition class declares beside its Match: its
// class-name slot and its stored layout, the ways of defining them, and the
// shared base of the conditions that compare one measured float.
#include <cstdint>
#include <iterator>

#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

#define AT_CONDITION_STATICS_DECL             \
    static ActionTreeName m_MembersClassName; \
    static const StoredLayout s_StoredLayout

// A class without members: its image is the 4-byte type word.
#define AT_BARE_CONDITION(Class)                     \
    class Class : public Condition {                 \
    public:                                          \
        bool Match(ActionContext* context) override; \
        AT_CONDITION_STATICS_DECL;                   \
    }

#define AT_BARE_CONDITION_STATICS(Class)              \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4}

// A class with a field table (an array) and its stored size.
#define AT_CONDITION_STATICS(Class, fields, bytes)    \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, fields, std::size(fields), bytes}

// The same with the fields listed in place:
// AT_CONDITION_FIELDS_STATICS(Class, size, AT_STORED_FIELD(Class, m_X, 4, S32), ...).
#define AT_CONDITION_FIELDS_STATICS(Class, bytes, ...)    \
    namespace {                                           \
    const StoredField k##Class##Fields[] = {__VA_ARGS__}; \
    }                                                     \
    AT_CONDITION_STATICS(Class, k##Class##Fields, bytes)

// The general form: the layout of Base (Condition or a condition class with
// a layout of its own) below, fields and count (nullptr and 0 for none) and
// the stored size, which may run past the stored fields.
#define AT_DERIVED_CONDITION_STATICS(Class, Base, fields, count, bytes) \
    ActionTreeName Class::m_MembersClassName(#Class);                   \
    const StoredLayout Class::s_StoredLayout = {&Base::s_StoredLayout, fields, count, bytes}

// A condition that compares one measured float with its stored value under
// its stored operator: value at 4, operator at 8.
class ConditionValueCompare : public Condition {
public:
    void Reset() { m_fValue = 0.0f, m_Op = 4; }
    float m_fValue = 0.0f;  // 4
    int32_t m_Op = 4;       // 8
};
#define AT_VALUE_COMPARE_STATICS(Class)                                               \
    AT_CONDITION_FIELDS_STATICS(Class, 12, AT_STORED_FIELD(Class, m_fValue, 4, F32), \
                                AT_STORED_FIELD(Class, m_Op, 8, S32))
