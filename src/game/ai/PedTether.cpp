/*
 * Tests points and entities against an allowed area and a forbidden one, and pulls points back to
 * the edge of the allowed one. The PedTether setters store an area's kind and data, then run
 * Update(), which refreshes the stored position. The circle tests measure from that position, so a
 * circle carried by an entity moves only when Update() runs.
 */
#include "game/ai/PedTether.h"

#include <algorithm>

#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"

namespace {

// Null for a negative index, which the tests below take as no limit.
const Trigger* TetherTrigger(int index) { return index < 0 ? nullptr : g_TriggerManager.GetTrigger(index); }

// How far inside the trigger a trigger tether keeps its owner's place.
constexpr float kTetherTriggerInset = -0.3f;

}  // namespace

bool Tether::IsInsideTether(const CVector& point, float margin) const {
    switch (m_nType) {
    case kCoords:
    case kEntity: {
        // A margin that eats the radius leaves the centre alone, as the
        // constraint does; squaring a negative reach would widen the circle.
        const float reach = std::max(0.0f, m_fRadius + margin);
        // Comparing squares avoids a root. With radius 5 and margin -1 the reach is 4: a point 4
        // away (16 <= 16) is inside, one 5 away (25) is not.
        return (point - m_vecPosition).MagnitudeSqr() <= reach * reach;
    }
    case kTrigger: {
        const Trigger* trigger = TetherTrigger(m_nTriggerIndex);
        return trigger == nullptr || trigger->IsPointWithin3D(point, margin);
    }
    default:
        return true;
    }
}

bool Tether::IsInsideTether(const CEntity* entity, float margin) const {
    // A null entity is outside even when no tether is set, whereas any point is then inside.
    return entity != nullptr && IsInsideTether(entity->GetPosition(), margin);
}

bool Tether::ConstrainToTether(CVector& point, float margin) const {
    if (IsInsideTether(point, margin)) return true;
    switch (m_nType) {
    case kCoords:
    case kEntity: {
        CVector away = point - m_vecPosition;
        // Only a point farther out than the reach gets here, so this vector is never zero and can
        // be normalized. With radius 5 and margin -1, a point 10 along x from the centre ends 4
        // along x.
        away.Normalize();
        point = m_vecPosition + away * std::max(0.0f, m_fRadius + margin);
        return true;
    }
    case kTrigger: {
        const Trigger* trigger = TetherTrigger(m_nTriggerIndex);
        return trigger == nullptr || trigger->ConstrainPoint(point, margin);
    }
    default:
        return true;
    }
}

void Tether::Update() {
    if (m_nType == kEntity) {
        if (const CEntity* entity = m_pEntity.Get()) {
            // The offset is in the entity's frame, so the centre turns with the entity as well as
            // moving with it.
            m_vecPosition = entity->TransformIntoWorldSpace(m_vecOffset);
        } else {
            m_nType = kNone;
        }
    } else if (m_nType == kTrigger && m_pOwner != nullptr) {
        m_vecPosition = m_pOwner->GetPosition();
        // The position is clamped in place. It serves GetTetherPosition(); the inside test for a
        // trigger asks the trigger itself.
        if (const Trigger* trigger = TetherTrigger(m_nTriggerIndex)) trigger->ConstrainPoint(m_vecPosition, kTetherTriggerInset);
    }
}

CPed* Tether::GetTetherPed() const {
    CEntity* entity = GetTetherEntity();
    return entity != nullptr && entity->GetType() == ENTITY_TYPE_PED ? static_cast<CPed*>(entity) : nullptr;
}

CVector Tether::GetTetherPosition() const {
    if (m_nType != kNone) return m_vecPosition;
    return m_pOwner != nullptr ? m_pOwner->GetPosition() : CVector();
}

void Tether::SetToCoords(const CVector& centre, float radius) {
    m_nType = kCoords;
    m_vecPosition = centre;
    m_fRadius = radius;
    m_pEntity = nullptr;
    m_nTriggerIndex = -1;
}

void Tether::SetToEntity(CEntity* entity, float radius, const CVector& offset) {
    m_nType = kEntity;
    m_fRadius = radius;
    m_pEntity = entity;
    m_vecOffset = offset;
    m_nTriggerIndex = -1;
    // The offset is not in this position yet. The Update() that PedTether runs straight afterwards
    // applies it, or drops the tether if the entity is null.
    if (entity != nullptr) m_vecPosition = entity->GetPosition();
}

void Tether::SetToTrigger(int index) {
    m_nType = kTrigger;
    m_fRadius = 0.0f;
    m_pEntity = nullptr;
    m_nTriggerIndex = index;
}

void Tether::Clear() {
    m_nType = kNone;
    m_pEntity = nullptr;
    m_nTriggerIndex = -1;
}

PedTether::PedTether(CPed* owner) : m_pOwner(owner) {
    m_Tether.m_pOwner = owner;
    m_AntiTether.m_pOwner = owner;
}

void PedTether::Init() {
    m_Tether.m_pOwner = m_pOwner;
    m_AntiTether.m_pOwner = m_pOwner;
    m_Tether.Clear();
    m_AntiTether.Clear();
    m_fSpeed = kDefaultSpeed;
}

void PedTether::Update() {
    m_Tether.Update();
    m_AntiTether.Update();
}

void PedTether::TetherChanged() {
    m_bMoveToTarget = true;
    m_bMoveToCentre = false;
    Update();
}

void PedTether::SetTetherToCoords(const CVector& centre, float radius) {
    m_Tether.SetToCoords(centre, radius);
    TetherChanged();
}

void PedTether::SetTetherToEntity(CEntity* entity, float radius, const CVector& offset) {
    m_Tether.SetToEntity(entity, radius, offset);
    TetherChanged();
}

void PedTether::SetTetherToTrigger(int index) {
    m_Tether.SetToTrigger(index);
    TetherChanged();
}

void PedTether::ClearTether() {
    m_Tether.Clear();
    TetherChanged();
}

void PedTether::SetAntiTetherToCoords(const CVector& centre, float radius) {
    m_AntiTether.SetToCoords(centre, radius);
    // Unlike a change of the tether, this leaves the two return flags as they are.
    Update();
}

void PedTether::SetAntiTetherToEntity(CEntity* entity, float radius, const CVector& offset) {
    m_AntiTether.SetToEntity(entity, radius, offset);
    Update();
}

void PedTether::SetAntiTetherToTrigger(int index) {
    m_AntiTether.SetToTrigger(index);
    Update();
}

void PedTether::ClearAntiTether() {
    m_AntiTether.Clear();
    Update();
}

bool PedTether::IsInsideTether(const CVector& point, float margin) const {
    // The type check is needed because an unset Tether holds every point, which would refuse
    // everything here. Both areas get the same margin: with radii 10 and 3 round one centre and
    // margin -0.5, distances above 2.5 and up to 9.5 pass.
    if (m_AntiTether.m_nType != Tether::kNone && m_AntiTether.IsInsideTether(point, margin)) return false;
    return m_Tether.IsInsideTether(point, margin);
}

bool PedTether::IsInsideTether(const CEntity* entity, float margin) const {
    if (m_AntiTether.m_nType != Tether::kNone && m_AntiTether.IsInsideTether(entity, margin)) return false;
    return m_Tether.IsInsideTether(entity, margin);
}

bool PedTether::IsInsideTether(float margin) const { return IsInsideTether(static_cast<const CEntity*>(m_pOwner), margin); }
