#pragma once
// The objectives that turn a ped: to a heading, towards a point or towards
// an entity. They never complete by themselves; the facing tracks remove
// them.
#include "base/Vector.h"
#include "game/ai/MoveObjectives.h"

class FaceObjective : public SteerObjective {
    AT_CLASS_ID(FaceObjective, SteerObjective)
public:
    // syncFlag: asked for by the animation sync track or the player-facing
    // command.
    FaceObjective(CPed* owner, ObjectiveEnum kind, bool syncFlag)
        : SteerObjective(owner, kind), m_bSyncFlag(syncFlag) {}
    // Radians, 0 facing +y.
    virtual float GetHeading() = 0;

    bool m_bSyncFlag;

protected:
    // The heading from the ped towards a point, in [0, 2 pi).
    float HeadingTowards(const CVector& point) const;
};

class FaceHeadingObjective : public FaceObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFaceHeading;
    FaceHeadingObjective(CPed* owner, float heading, bool syncFlag)
        : FaceObjective(owner, kKind, syncFlag), m_fHeading(heading) {}
    float GetHeading() override { return m_fHeading; }

    float m_fHeading;
};

class FacePositionObjective : public FaceObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFacePosition;
    FacePositionObjective(CPed* owner, const CVector& position)
        : FaceObjective(owner, kKind, false), m_vecPosition(position) {}
    float GetHeading() override { return HeadingTowards(m_vecPosition); }

    CVector m_vecPosition;
};

class FaceEntityObjective : public FaceObjective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFaceEntity;
    FaceEntityObjective(CPed* owner, CEntity* entity, bool removeWhenFacing)
        : FaceObjective(owner, kKind, false), m_pEntity(entity), m_bRemoveWhenFacing(removeWhenFacing) {}
    // Towards the entity; the ped's own heading once the entity is gone.
    float GetHeading() override;
    bool GetRemoveWhenFacing() const { return m_bRemoveWhenFacing; }

    CEntityPtr m_pEntity;
    bool m_bRemoveWhenFacing;
};
