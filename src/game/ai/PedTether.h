#pragma once
// Keeps a ped within an area (its tether) and out of another (its
// anti-tether): a circle round fixed coordinates, a circle carried by an
// entity, or a trigger volume. Target choice, combat, allies and the tether
// locomotion read it.
#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;
class CPed;

class Tether {
public:
    enum Type { kNone = 0, kCoords = 1, kEntity = 2, kTrigger = 3 };

    Tether() = default;
    Tether(const Tether&) = delete;
    Tether& operator=(const Tether&) = delete;

    // Exactly on the edge counts as inside; no tether (or a trigger that is
    // gone) holds everything.
    bool IsInsideTether(const CVector& point, float margin) const;
    bool IsInsideTether(const CEntity* entity, float margin) const;
    // Moves a point outside onto the edge (onto the centre when the margin
    // eats the radius); true when the point ends inside.
    bool ConstrainToTether(CVector& point, float margin) const;
    // Follows the entity (falling back to no tether once it is deleted) or
    // keeps the owner's place clamped into the trigger.
    void Update();

    CEntity* GetTetherEntity() const { return m_nType == kEntity ? m_pEntity.Get() : nullptr; }
    CPed* GetTetherPed() const;
    CVector GetTetherPosition() const;

    void SetToCoords(const CVector& centre, float radius);
    void SetToEntity(CEntity* entity, float radius, const CVector& offset);
    void SetToTrigger(int index);
    void Clear();

    CEntity* m_pOwner = nullptr;
    int m_nType = kNone;
    float m_fRadius = 0.0f;
    CVector m_vecPosition;
    CEntityPtr m_pEntity;
    CVector m_vecOffset;  // in the entity's own frame
    int m_nTriggerIndex = -1;
};

class PedTether {
public:
    static constexpr float kDefaultSpeed = 1.5f;

    explicit PedTether(CPed* owner);
    PedTether(const PedTether&) = delete;
    PedTether& operator=(const PedTether&) = delete;

    void Init();
    // The tether, then the anti-tether.
    void Update();

    // Each of these resets the return flags (to the target, not the centre).
    void SetTetherToCoords(const CVector& centre, float radius);
    void SetTetherToEntity(CEntity* entity, float radius, const CVector& offset);
    void SetTetherToTrigger(int index);
    void ClearTether();
    void SetAntiTetherToCoords(const CVector& centre, float radius);
    void SetAntiTetherToEntity(CEntity* entity, float radius, const CVector& offset);
    void SetAntiTetherToTrigger(int index);
    void ClearAntiTether();

    bool IsTethered() const { return m_Tether.m_nType != Tether::kNone; }
    // Inside the tether and, when one is set, outside the anti-tether.
    bool IsInsideTether(float margin) const;
    bool IsInsideTether(const CEntity* entity, float margin) const;
    bool IsInsideTether(const CVector& point, float margin) const;
    // The tether alone; the anti-tether plays no part.
    bool ConstrainToTether(CVector& point, float margin) const { return m_Tether.ConstrainToTether(point, margin); }

    CPed* m_pOwner;
    Tether m_Tether;
    Tether m_AntiTether;
    bool m_bMoveToTarget = true;
    bool m_bMoveToCentre = false;
    float m_fSpeed = kDefaultSpeed;

private:
    void TetherChanged();
};
