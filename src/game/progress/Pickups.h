#pragma once
// interim(game/progress): pickups; none exist yet.
#include "base/Vector.h"

class CEntity;
class PickupButes;

class CPickups {
public:
    static void Init();
    static void Update();
    static void GetPickupsInRadius(const CVector& position, float radius, bool all);
    // interim(game/progress): a pickup object's effects (glow, spin) come with
    // the pickups; only the call is recorded.
    static void DoPickUpEffects(CEntity* entity);
    // interim(game/progress): no pickups exist to remove.
    static void RemovePickup(int handle, bool) { (void)handle; }

    // interim(game/progress): no pickup is made; the call is counted, and
    // the last one's model and place are kept.
    static void GenerateNewOne(CVector position, int modelIndex, int kind, PickupButes* butes, CVector* direction,
                               int flags);

    // With no pickups there is nothing to remove.
    static void RemoveAllPickups() {}

    // interim(game/progress): a pickup from the placement data is only
    // counted: its handle is the count so far, and the last one's model
    // and place are kept; no pickup is remembered as taken.
    static int GenerateNewOneFromPlacementTool(unsigned int nameHash, CVector position, int modelIndex,
                                               PickupButes* butes);
    static bool GetPickupPickedUp(int modelIndex, const CVector& position) {
        (void)modelIndex;
        (void)position;
        return false;
    }
    static inline int ms_nInterimPlacedPickups = 0;
    static inline int ms_nInterimLastPlacedModel = 0;
    static inline CVector ms_vecInterimLastPlacedPosition;
    static inline int ms_nInterimGeneratedPickups = 0;
    static inline int ms_nInterimLastGeneratedModel = 0;
    static inline CVector ms_vecInterimLastGeneratedPosition;
};
