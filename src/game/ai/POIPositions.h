#pragma once
// The static points' positions packed by pool slot, beside the point pool:
// the manager's frame reads every scripted point's position, and a small
// array of them stays in the cache where the points themselves, and their
// matrices, do not. A point writes its entry when it is made, moved and
// destroyed; a slot no point was ever made in reads as the origin.
#include <vector>

#include "base/Vector.h"

class POIPositions {
public:
    // Entries for slots [0, count), new ones at the origin.
    static void Cover(int count);
    static void Set(int slot, const CVector& at);
    static int Count() { return static_cast<int>(s_positions.size()); }
    // The entries; Cover first for the slots to be read.
    static const CVector* Data() { return s_positions.data(); }
    static const CVector& At(int slot) { return s_positions[static_cast<size_t>(slot)]; }

private:
    static inline std::vector<CVector> s_positions;
};
