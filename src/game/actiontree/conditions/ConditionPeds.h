#pragma once
// The parts of a condition's context and ped that the AI, sense and social
// conditions read alike.
#include "engine/actiontree/ActionContext.h"
#include "game/peds/Ped.h"

namespace conditionpeds {

// The ped that owns the matching controller; null when the owner is not one.
inline CPed* PedOf(const ActionContext* context) { return context != nullptr ? context->m_Ped.Get() : nullptr; }

// The ped's target when it is a ped.
inline CPed* TargetAsPed(const CPed* ped) { return ped != nullptr ? GetEntityAsPed(ped->GetTarget()) : nullptr; }

// Makes the entity the ped's target, with the rule and no offset.
inline void SetTarget(CPed* ped, CEntity* target, int rule = 0) {
    ped->m_PedTarget.SetTarget(target, rule, CVector(0.0f, 0.0f, 0.0f));
}

inline float GroundDistanceSqr(const CPed* a, const CPed* b) {
    return (a->GetPosition() - b->GetPosition()).Magnitude2DSqr();
}

}  // namespace conditionpeds
