#pragma once
// Names in action trees are 32-bit keys: the case-insensitive program-wide
// name hash of the text (0 = no name). Texts held by tracks and conditions
// are non-owning pointers into the loaded tree.
#include <cstdint>

#include "base/Hash.h"

class ActionTreeName {
public:
    // Objects are built from stored data field by field, so a fresh name is
    // simply "no name".
    ActionTreeName() = default;
    explicit ActionTreeName(const char* text) : m_Value(HashUCstring(text)) {}
    // A raw key, kept unchanged (-1 gives all bits set).
    explicit ActionTreeName(int value) : m_Value(static_cast<uint32_t>(value)) {}
    static ActionTreeName FromKey(uint32_t key) { return ActionTreeName(static_cast<int>(key)); }

    void SetString(const char* text) { m_Value = HashUCstring(text); }
    // True only for a non-null text whose key equals this non-zero key.
    bool compare(const char* text) const {
        return text != nullptr && m_Value != 0 && HashUCstring(text) == m_Value;
    }

    uint32_t GetValue() const { return m_Value; }
    bool operator==(const ActionTreeName& o) const { return m_Value == o.m_Value; }
    bool operator!=(const ActionTreeName& o) const { return m_Value != o.m_Value; }

    uint32_t m_Value = 0;
};

class ActionTreeString {
public:
    ActionTreeString() = default;
    explicit ActionTreeString(const char* text) : m_pText(text) {}
    void SetString(const char* text) { m_pText = text; }
    const char* GetString() const { return m_pText; }

    const char* m_pText = nullptr;
};

// A sequence of keys addressing a node or tuning record; the array belongs
// to whoever built the path.
class ActionTreeNamePath {
public:
    ActionTreeNamePath(int count, ActionTreeName* names) : m_Count(count), m_pNames(names) {}

    // Sets the keys of ".." and "."; run once at engine start-up.
    static void InitStatic();

    int32_t m_Count;
    ActionTreeName* m_pNames;

    static ActionTreeName s_CNameTraverseUp;    // ".."
    static ActionTreeName s_CNameTraverseDown;  // "."
};
