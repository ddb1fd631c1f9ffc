#pragma once
// The peds a condition or a gameplay track reads from its context and what
// they read of them alike. Either ped is null when missing, and the
// conditions answer false then.
#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"

class CPlayerPed;
class ObjectButes;

namespace conditionpeds {

// The ped owning the matching controller; null without a context or ped.
inline CPed* Ped(const ActionContext* context) { return context != nullptr ? context->m_Ped.Get() : nullptr; }

// The ped's target when it is a ped.
inline CPed* TargetAsPed(const CPed* ped) { return ped != nullptr ? GetEntityAsPed(ped->GetTarget()) : nullptr; }

// The targeting system's best target, or null.
CEntity* BestTarget(const CPed& ped);

// The ped's target as a ped, else the best target of its targeting system
// as a ped; null when neither is a ped or without a ped.
CPed* TargetPed(CPed* ped);

// Makes the entity the ped's target, with the rule and no offset.
inline void SetTarget(CPed* ped, CEntity* target, int rule = 0) {
    ped->m_PedTarget.SetTarget(target, rule, CVector(0.0f, 0.0f, 0.0f));
}

// The context's ped when it is the player on a balance beam; null otherwise.
CPlayerPed* PlayerOnBeam(const ActionContext* context);

// A model's tuning record with its hidden fields set up; null without one.
const ObjectButes* TuningOf(int model);

inline float GroundDistanceSqr(const CPed* a, const CPed* b) {
    return (a->GetPosition() - b->GetPosition()).Magnitude2DSqr();
}

}  // namespace conditionpeds
