#pragma once
// Drives a joint from a hidden animated driver object (a model instance of
// "MODELS/MOT_CTRL.MXD"): whatever animates or places that object decides
// the joint's target. Locks two peds together during a shared animation.
#include <cstddef>
#include <cstdint>

#include "game/anim/BlendDriver.h"
#include "game/core/Pools.h"

class CClump;
struct AM_RenObj;

class JointConstraint : public BlendDriverBasic {
public:
    static constexpr const char* kDriverModel = "MODELS/MOT_CTRL.MXD";
    // Horizontal scaling of the driver's travel stays off.
    static constexpr bool s_AdjustPlanar = false;

    static void* operator new(size_t) noexcept {
        return CPools::ms_pJointConstraintPool != nullptr ? CPools::ms_pJointConstraintPool->New() : nullptr;
    }
    static void operator delete(void* p) {
        CPools::ms_pJointConstraintPool->Delete(static_cast<JointConstraint*>(p));
    }

    JointConstraint();
    ~JointConstraint() override;

    static int GetStaticType();
    bool IsType(int type) const override { return type == GetStaticType() || BlendDriverBasic::IsType(type); }

    // Makes the driver object (see InitDriverObject).
    void Init() override;
    // The driver object with a model instance of the driver model, its first
    // animation playing: 0, or the animation manager's error (8 when the
    // model is not registered, 30 when it is not loaded), and then there is
    // no driver object.
    int InitDriverObject();
    int GetInitResult() const { return m_nInitResult; }

    // Advances the driver object (unless something it hangs on does), then
    // the blend.
    void Update(float dt) override;
    // The world matrix of the driver object's node 1.
    CMatrix GetMatrix() const override;
    CQuaternion GetRotation() const override { return QuaternionOf(GetMatrix()); }
    CVector GetPosition() const override { return GetMatrix().pos; }
    // Places the driver object.
    void SetMatrix(const CMatrix& m) override;
    // 0 until the driver object has a pose.
    float GetWeight() const override;
    void SetIsUpdated(bool updated) override;
    // With the height flag, scales the driver's height to the ped's model.
    void onBind() override;
    void applyDriverScale();

    void SetScaleHeight(bool on) { m_bScaleHeight = on ? 1 : 0; }
    bool ScalesHeight() const { return m_bScaleHeight != 0; }
    float GetHeightScale() const { return m_fHeightScale; }
    AM_RenObj* GetDriverObject() const { return m_pDriverObject; }

    // The driver object's post-animation callback: the constraint is
    // updated and its group told.
    static void AnimProcControlCB(AM_RenObj* object, void* constraint);

private:
    void FreeDriverObject();

    AM_RenObj* m_pDriverObject = nullptr;
    CClump* m_pClump = nullptr;
    CMatrix* m_pPlacement = nullptr;
    float m_fHeightScale = 1.0f;
    uint8_t m_bScaleHeight = 0;
    int m_nInitResult = 0;
};
