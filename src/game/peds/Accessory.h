#pragma once
// One worn or dropped accessory (a hat, glasses, a bag): a physical entity
// hung on a socket of its wearer's skeleton through the animation manager.
// Knocked off, it becomes a free body that falls, lands and lies until the
// accessory manager cleans it up.
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "game/anim/AnimationManager.h"
#include "game/core/Pools.h"
#include "game/world/EntityLighting.h"
#include "game/physics/Physical.h"

struct AccessoryPedPair;

class CAccessory : public CPhysical {
public:
    // Physics flags A: lies on the ground (with kPfaIgnoresImpulses).
    static constexpr uint8_t kPfaLying = 0x10;

    CAccessory();
    ~CAccessory() override;
    static void* operator new(size_t) noexcept {
        return CPools::ms_pAccessoryPool != nullptr ? CPools::ms_pAccessoryPool->New() : nullptr;
    }
    static void operator delete(void* p) { CPools::ms_pAccessoryPool->Delete(static_cast<CAccessory*>(p)); }

    void Render() override;
    // As a ped while its own lighting switch is 0; otherwise the lights stay
    // as they are.
    void SetupLighting() override {
        if (m_nLightingSwitch == 0) EntityLighting::AsPed(GetPosition());
    }

    void Initialise(int model, int accessorySocket, AM_RenObj* wearerObject, int wearerSocket, CEntity* wearer);
    void AddAccessoryModel();
    void AttachAccessoryModel();
    void RemoveAccessoryModel();
    void DetachAccessoryModel();
    // Falls off the wearer with a small random push.
    void DropFromEntity();
    // A dropped accessory that has reached the ground stops there.
    void UpdateAccessory();
    // A dropped accessory leaves the moving list and the world.
    void RemoveAccessory();

    float GetTimeSinceDropped() const;
    // The world position its animation object holds; false (out untouched)
    // while the object has no matrices.
    bool GetAccessoryPositionWorkAroundAM(CVector* out);
    // Once placed on a wearer: its own instance's joints, or the frame the
    // wearer places.
    bool HasAnimMatrices() const;
    const AccessoryPedPair* GetAccessoryPedPair() const { return m_pPair; }
    void SetAccessoryPedPair(const AccessoryPedPair* pair) { m_pPair = pair; }
    CEntity* GetWearer() const { return m_pWearer; }
    bool IsAttached() const { return m_pWearerObject != nullptr && m_pAttachment != nullptr; }

    int32_t m_nAccessoryModel = -1;
    int32_t m_nAccessorySocket = -1;
    int32_t m_nWearerSocket = -1;
    AM_RenObj* m_pWearerObject = nullptr;
    AM_Attachment* m_pAttachment = nullptr;
    CEntity* m_pWearer = nullptr;
    // The accessory's own lighting switch; 0 lights it as a ped.
    uint8_t m_nLightingSwitch = 0;

    // Takes the place the wearer's socket holds now: where the animation
    // manager's attachment pass put it (placed at once on attaching, then
    // each time the wearer's socket joint moves). A wearer without a model
    // instance places nothing.
    void FollowWearerSocket();

private:
    // The render object's frame lent as root frame goes with the render
    // object.
    void ForgetBorrowedRootFrame();

    const AccessoryPedPair* m_pPair = nullptr;
    AM_RenObj m_animObject;
    // Where a wearer places an accessory drawn without a frame of its own.
    CMatrix m_animMatrix;
    // The model whose description this accessory holds a reference to.
    int32_t m_nReferencedModel = -1;
    bool m_bDropped = false;
    uint32_t m_nDroppedAt = 0;  // game-clock milliseconds
};
