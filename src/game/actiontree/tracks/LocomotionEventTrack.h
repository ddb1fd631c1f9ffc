#pragma once
// Footsteps ("LocomotionEvent"): each foot-down event the ped's motion
// track raises becomes a footstep sound, the dust or splash of the step and
// the prints the feet leave. The right foot is handled before the left.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/areas/LiquidManager.h"

class CPed;


// The effects of one step; fills the depth and liquid for its sound.
// Dogs and rats make none and leave the outputs as they were.
void CreateFootStepEffect(CPed* ped, float* depth, LiquidEnum::Type* liquid);
// An effect laid flat on the ground at the position, pointing along the
// direction.
void CreateFootPrint(int effectId, const CVector& position, CVector direction);

class LocomotionEventTrack : public Track {
public:
    // Played when a foot's sound name is null.
    static constexpr uint32_t kDefaultFootstepSound = 0x6B6C6157u;
    // How long the feet keep leaving the prints of a surface stepped off.
    static constexpr uint32_t kFootprintMemoryMs = 5000;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override { return true; }

    ActionTreeString m_RightSound;          // 24
    float m_fRightUnused = 1.0f;            // 28
    int32_t m_RightVolumeTable = 1;         // 32
    ActionTreeString m_LeftSound;           // 36
    float m_fLeftUnused = 1.0f;             // 40
    int32_t m_LeftVolumeTable = 1;          // 44
    ActionContext* m_pContext = nullptr;    // 52, run time
    float m_fLastFoot = 0.0f;               // 56, run time: -1 right, 1 left

    static constexpr uint32_t kStoredSize = 60;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    void Step(CPed* ped, const ActionTreeString& name, int volumeTable, const CVector& at);
};
