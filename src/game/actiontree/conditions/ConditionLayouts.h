#pragma once
// Declaring the catalogue's condition classes: one without members, and the
// statics (class-name slot and stored layout) of a class with or without
// fields.
#include <cstdint>
#include <iterator>

#include "engine/actiontree/registry/TrackOrCondition.h"

// A condition class without members: its image is the 4-byte type word.
#define MF_PLAIN_CONDITION(Class)                 \
    class Class : public Condition {              \
    public:                                       \
        bool Match(ActionContext*) override;      \
        static ActionTreeName m_MembersClassName; \
        static const StoredLayout s_StoredLayout; \
    }

// The statics of a class with fields: MF_CONDITION_STATICS(Class, size,
// AT_STORED_FIELD(Class, m_X, 4, S32), ...).
#define MF_CONDITION_STATICS(Class, bytes, ...)                                                        \
    ActionTreeName Class::m_MembersClassName(#Class);                                                 \
    namespace {                                                                                       \
    const StoredField k##Class##Fields[] = {__VA_ARGS__};                                             \
    }                                                                                                 \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, k##Class##Fields,          \
                                                std::size(k##Class##Fields), bytes}

// The statics of a class without members.
#define MF_PLAIN_CONDITION_STATICS(Class)             \
    ActionTreeName Class::m_MembersClassName(#Class); \
    const StoredLayout Class::s_StoredLayout = {&Condition::s_StoredLayout, nullptr, 0, 4}

// A condition that compares one measured float with its stored value under
// its stored operator: value at 4, operator at 8.
class ConditionValueCompare : public Condition {
public:
    void Reset() { m_fValue = 0.0f, m_Op = 4; }
    float m_fValue = 0.0f;  // 4
    int32_t m_Op = 4;       // 8
};
#define MF_VALUE_COMPARE_STATICS(Class)                                                   \
    MF_CONDITION_STATICS(Class, 12, AT_STORED_FIELD(Class, m_fValue, 4, F32),             \
                         AT_STORED_FIELD(Class, m_Op, 8, S32))
