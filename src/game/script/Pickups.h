#pragma once
// interim(game/script): pickups; none exist yet.
#include "base/Vector.h"

class CPickups {
public:
    static void Init();
    static void Update();
    static void GetPickupsInRadius(const CVector& position, float radius, bool all);
};
