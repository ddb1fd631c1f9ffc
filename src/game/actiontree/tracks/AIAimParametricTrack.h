#pragma once
// Writes the node's parameter from the angle at which the ped must aim to
// hit its target ("AIAimParametricTrack"): the heading or the elevation of
// the lead- and drop-corrected line from the muzzle, mapped between two
// angles.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CEntity;
class CPed;
class ProjectileButes;

class AIAimParametricTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    // The aim vector from the muzzle to the lead-corrected target point.
    CVector GetFireDir(CPed* ped, CEntity* target) const;

    int32_t m_bHorizontal = 1;                   // 24; 0: elevation
    float m_fParamA = 0.0f;                      // 28
    float m_fParamB = 1.0f;                      // 32
    float m_fAngleA = 0.0f;                      // 36, degrees
    float m_fAngleB = 360.0f;                    // 40, degrees
    float m_fLeadFactor = 1.0f;                  // 44
    ActionTreeName m_ProjectileName;             // 48
    float m_fNoTargetParam = 0.0f;               // 52
    ActionTreeName m_MuzzleSocket;               // 56, on the context's prop
    int32_t m_MuzzleBone = 0;                    // 60; 0: the ped's position
    int32_t m_TargetBone = 0;                    // 64; 0: the target's position
    ActionContext* m_pContext = nullptr;         // 68, run time
    const ProjectileButes* m_pButes = nullptr;   // 72
    float m_fCurrentParam = 0.0f;                // 76

    static constexpr uint32_t kStoredSize = 80;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CVector MuzzlePosition(CPed* ped) const;
    // The angle in degrees the settings read from an aim vector.
    float AimAngle(const CPed* ped, const CVector& v) const;
};
