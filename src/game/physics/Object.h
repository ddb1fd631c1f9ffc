#pragma once
// The movable world object: street furniture, crates, windows, plants,
// pickups in the world, props scripts create; the base of projectiles and
// cutscene objects. It adds to the physical entity who owns it (its kind),
// hit points and the rules by which hits break it, a looping ambient sound
// with a sound bank loaded on demand, and a weapon model it keeps streamed.
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "game/core/SFXItem.h"
#include "game/core/Pools.h"
#include "game/physics/Physical.h"

class CDummyObject;
class DodgeballPhysicsButes;
struct CObjectData;

enum eObjectFlag : uint8_t {
    OBJECT_INVULNERABLE = 0x02,
    OBJECT_HOLDS_BANK = 0x04,
    OBJECT_OWN_LIGHT_COLOUR = 0x08,
    OBJECT_PICKUP = 0x80,
};

class CObject : public CPhysical {
public:
    static constexpr uint8_t kTypeDodgeball = 7;
    static constexpr int kInvulnerableHitPoints = 30000;
    static constexpr uint32_t kHitInterval = 100;  // ms of pause-mode time between accepted hits

    CObject();
    CObject(int model, bool createRenderObject);
    explicit CObject(CDummyObject* dummy);
    ~CObject() override;
    static void* operator new(size_t) noexcept { return CPools::ms_pObjectPool->New(); }
    static void operator delete(void* p) { CPools::ms_pObjectPool->Delete(static_cast<CObject*>(p)); }

    void Init();
    void SetIsStatic(bool on) override;
    void ProcessControl() override;
    void ProcessShift(bool) override;
    // Moved each frame by the minigames' ball physics rather than the
    // physical step.
    bool MovesAsBall() const;
    void Teleport(CVector position) override;
    bool PlayHitReaction(float damage, float force, CPed* attacker, int weaponModel, CVector* hitPosition, CVector*,
                         ActionNode*, bool, const char*, bool, float, float, bool, bool, bool, int piece, float,
                         CollisionType type) override;
    void Render() override;
    // Its own colour when it has one, else props' ambient colours; then the
    // sky.
    void SetupLighting() override;
    bool IsDestroyed() const override { return !GetFlag(EF_VISIBLE) && !GetFlag(EF_USES_COLLISION); }
    bool IsDamageable() const override;
    float GetHitPoints() const override { return m_nHitPoints; }

    void Break(bool silent);
    uint32_t GetClassHashName() const override;
    bool CanBeDeleted() const {
        return m_nObjectKind != OBJECT_KIND_MISSION && m_nObjectKind != OBJECT_KIND_CUTSCENE &&
               m_nObjectKind != OBJECT_KIND_OWNED;
    }
    bool IsPickup() const override { return (m_nObjectFlags & OBJECT_PICKUP) != 0; }
    uint8_t GetObjectKind() const override { return m_nObjectKind; }
    uint32_t GetPlacementId() const override { return m_nPlacementId; }
    void DisableRelatedProxy(int model, const char* nodePath);
    void CheckSoundBank();
    void UnloadSound() override;
    void CheckForWeapon();

    // Once a frame: the sound banks and weapon models of every object, then
    // of every projectile.
    static void UpdateAll();
    static void FreeAllSoundBanks();
    static void DeleteAllTempObjects();
    static void DeleteAllMissionObjects();
    static void DeleteAllTempObjectsInArea(CVector centre, float radius);
    static bool IsObjectPointerValid_NotInWorld(CObject* object);
    static bool IsObjectPointerValid(CObject* object);

    CMatrix m_placementMatrix;
    uint32_t m_nClearedWord = 0;
    uint8_t m_nObjectKind = 0;
    uint8_t m_nObjectFlags = 0;
    uint8_t m_nObjectType = 0;
    SFXItemPtr m_loopSound;
    float m_lightColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int16_t m_nHitPoints = 0;
    uint32_t m_nBrokenBy = 0;
    uint32_t m_nPlacementId = 0;
    // Set by scripts: peds are not to take the object as a target.
    uint32_t m_nPedNoTarget = 0;

private:
    const CObjectData* Data() const;
    // The dodgeball's physics record: the one its projectile record names,
    // else the default one.
    const DodgeballPhysicsButes* DodgeballButes() const;
};
