#pragma once
// interim(game/script): pickups; none exist yet.
#include "base/Vector.h"

class CEntity;

class CPickups {
public:
    static void Init();
    static void Update();
    static void GetPickupsInRadius(const CVector& position, float radius, bool all);
    // interim(game/script): a pickup object's effects (glow, spin) come with
    // the pickups; only the call is recorded.
    static void DoPickUpEffects(CEntity* entity);
    // interim(game/script): no pickups exist to remove.
    static void RemovePickup(int handle, bool) { (void)handle; }

    // With no pickups there is nothing to remove.
    static void RemoveAllPickups() {}
};
