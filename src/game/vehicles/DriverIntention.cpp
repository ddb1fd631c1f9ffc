/*
 * Reduces a driver's wanted movement to one strength: a moving ped's speed floored at 0, another
 * entity's flat direction capped at 1.
 */
#include "game/vehicles/DriverIntention.h"

#include <algorithm>

#include "game/anim/MotionPed.h"
#include "game/world/Entity.h"

float DriverIntentionStrength(const CEntity* driver) {
    if (driver == nullptr) return 0.0f;
    if (const auto* mover = dynamic_cast<const MotionPed*>(driver)) {
        return std::max(0.0f, mover->GetMotionIntentionSpeed());
    }
    CVector d = driver->GetMotionIntentionDirection();
    d.z = 0.0f;
    return std::min(1.0f, d.Magnitude());
}
