#pragma once
// Blends tuning records of one class field by field through its stored
// layout: floats mix linearly, whole numbers are taken from one side.
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/StoredLayout.h"

class Butes;

enum class WholeFieldsFrom {
    Heavier,  // the side with the larger weight, b on a tie
    Second,   // always b
};

// out = wa * a + wb * b for every float field the class itself stores
// (out may be a or b).
void BlendTuningRecords(Butes& out, const Butes& a, const Butes& b, float wa, float wb, const StoredLayout& layout,
                        WholeFieldsFrom whole);

template <class T>
void BlendShotRecords(T& out, const T& a, const T& b, float wa, float wb, WholeFieldsFrom whole) {
    BlendTuningRecords(out, a, b, wa, wb, T::s_StoredLayout, whole);
}

// A record of the class under branch / name of the tuning tree; null when absent.
Butes* FindShotRecord(const char* branch, const char* name, const ActionTreeName& className);

template <class T>
T* FindShot(const char* branch, const char* name) {
    return static_cast<T*>(FindShotRecord(branch, name, T::m_MembersClassName));
}

// A record of the class with its defaults, for controllers whose tree holds
// no record of that name.
template <class T>
const T& DefaultShot() {
    static const T defaults = [] {
        T b;
        b.Reset();
        return b;
    }();
    return defaults;
}
