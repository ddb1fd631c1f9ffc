#pragma once
// An entity a cutscene animates, with its own animation object; it may
// follow a frame of the cutscene's scene graph instead.
#include <cstddef>
#include <cstdint>

#include "game/anim/AnimationManager.h"
#include "game/core/Pools.h"
#include "game/physics/Object.h"

class CFrame;

class CCutsceneObject : public CObject {
public:
    CCutsceneObject();
    ~CCutsceneObject() override;
    static void* operator new(size_t) noexcept { return CPools::ms_pCutScenePool->New(); }
    static void operator delete(void* p) { CPools::ms_pCutScenePool->Delete(static_cast<CCutsceneObject*>(p)); }

    void SetModelIndex(unsigned int model, bool create) override;
    // With a frame: takes the frame's matrix and nothing else. Without one:
    // leaves the world, takes the animation's position and enters it again.
    void ProcessControl() override;
    void PreRender() override;
    void Render() override;
    // As a ped, with the point lights at the animation's root frame.
    void SetupLighting() override;
    // Where the current animation's root joint stands (the object's
    // position without one).
    CVector GetShadowPosition() const;
    // Whether it is filed in the world's sectors.
    bool IsInWorld() const { return m_entryInfoList.m_pFirst != nullptr; }

    CFrame* m_pAttachedFrame = nullptr;
    int32_t m_bUseFrameMatrix = 0;  // the frame's own matrix, not its world matrix
    AM_RenObj m_animObject;
    int32_t m_nAnimId = -1;
    int32_t m_bIsCamera = 0;  // it carries the cutscene's animated camera

private:
    // Takes the attached frame's matrix; false without a frame.
    bool FollowFrame();
    // The animation of the animation id, null when none.
    const AM_Animation* CurrentAnimation() const;
    // The current animation's root joint on the object, null when none.
    const CMatrix* RootJoint() const;
};
