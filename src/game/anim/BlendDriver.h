#pragma once
// Blend drivers: small reference-counted objects that each propose a world
// position and rotation for one joint or IK effector of an animated object,
// fading themselves in and out. A BlendDriverGroup blends the proposals.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"

class BlendDriverGroup;

class IBlendDriver {
public:
    enum RunState : int { kOff = 0, kOn = 1, kBlendingIn = 2, kBlendingOut = 3 };

    IBlendDriver() = default;
    IBlendDriver(const IBlendDriver&) = delete;
    IBlendDriver& operator=(const IBlendDriver&) = delete;

    // Each class of the family numbers itself on first use.
    static int GetStaticType();
    virtual bool IsType(int type) const { return type == GetStaticType(); }
    virtual ~IBlendDriver() = default;
    virtual void Init() = 0;
    virtual void Update(float dt) = 0;
    virtual CMatrix GetMatrix() const = 0;
    virtual CQuaternion GetRotation() const = 0;
    virtual CVector GetPosition() const = 0;
    virtual void SetMatrix(const CMatrix& m) = 0;
    // The current (blended) weight.
    virtual float GetWeight() const = 0;
    virtual void SetWeight(float weight) = 0;
    virtual void SetPriority(int priority) = 0;
    virtual int GetPriority() const = 0;
    virtual void SetBlendInTime(float seconds) = 0;
    virtual float GetBlendInTime() const = 0;
    virtual void SetBlendOutTime(float seconds) = 0;
    virtual float GetBlendOutTime() const = 0;
    virtual bool IsActive() const = 0;
    virtual void Activate() = 0;
    virtual void DeActivate() = 0;
    virtual RunState GetRunningState() const = 0;
    virtual void SetRunningState(RunState state) = 0;
    virtual void SetIsUpdated(bool updated) { m_bUpdated = updated; }
    // Called when the driver joins a group (and with null when it leaves).
    virtual void onBind() = 0;

    // The driver as T when it is one, else null.
    template <typename T>
    static T* GetIBlendDriver(IBlendDriver* driver) {
        return driver != nullptr && driver->IsType(T::GetStaticType()) ? static_cast<T*>(driver) : nullptr;
    }

    void AddRef() { ++m_nRefs; }
    // Deletes the driver when the last reference goes.
    void Release();
    int GetRefCount() const { return m_nRefs; }

    bool IsUpdated() const { return m_bUpdated; }
    BlendDriverGroup* GetBlendDriverGroup() const { return m_pGroup; }
    void SetBlendDriverGroup(BlendDriverGroup* group);

protected:
    static int NewTypeId();

private:
    int m_nRefs = 0;
    BlendDriverGroup* m_pGroup = nullptr;
    bool m_bUpdated = false;
};

// The blend-in and blend-out state machine every concrete driver shares.
class BlendDriverBasic : public IBlendDriver {
public:
    static int GetStaticType();
    bool IsType(int type) const override { return type == GetStaticType() || IBlendDriver::IsType(type); }

    void Init() override {}
    // Advances the blend (the current weight follows the running state).
    void Update(float dt) override;
    void SetMatrix(const CMatrix&) override {}
    float GetWeight() const override { return m_fCurrentWeight; }
    void SetWeight(float weight) override { m_fWeight = weight; }
    void SetPriority(int priority) override { m_nPriority = priority; }
    int GetPriority() const override { return m_nPriority; }
    void SetBlendInTime(float seconds) override { m_fBlendInTime = seconds; }
    float GetBlendInTime() const override { return m_fBlendInTime; }
    void SetBlendOutTime(float seconds) override { m_fBlendOutTime = seconds; }
    float GetBlendOutTime() const override { return m_fBlendOutTime; }
    bool IsActive() const override { return m_eState != kOff; }
    void Activate() override;
    void DeActivate() override;
    RunState GetRunningState() const override { return m_eState; }
    // Sets the timer so that the current weight carries on smoothly.
    void SetRunningState(RunState state) override;
    void onBind() override {}

    // Full weight (1 unless set), the target the current weight blends to.
    float GetFullWeight() const { return m_fWeight; }

protected:
    int m_nPriority = 0;
    float m_fBlendInTime = 0.1f;
    float m_fBlendOutTime = 0.1f;
    float m_fTimer = 0.0f;
    float m_fWeight = 1.0f;
    float m_fCurrentWeight = 0.0f;
    RunState m_eState = kBlendingIn;
};

// The rotation as a unit quaternion (identity for a zero one).
CQuaternion NormalisedQuaternion(const CQuaternion& q);
// A matrix of the rotation, translated to position.
CMatrix MakeMatrix(const CQuaternion& rotation, const CVector& position);
// The rotation of a matrix as a unit quaternion.
CQuaternion QuaternionOf(const CMatrix& m);
