/*
 * Grows the shared position array on demand, so a slot's entry exists before it is written.
 */
#include "game/ai/POIPositions.h"

void POIPositions::Cover(int count) {
    if (count > Count()) s_positions.resize(static_cast<size_t>(count));
}

// A negative slot is ignored; slot 5 in an empty array first makes six entries.
void POIPositions::Set(int slot, const CVector& at) {
    if (slot < 0) return;
    Cover(slot + 1);
    s_positions[static_cast<size_t>(slot)] = at;
}
