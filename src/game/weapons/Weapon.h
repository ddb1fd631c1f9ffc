#pragma once
// The weapon: the world object of one weapon or hand-held item, the one a
// ped holds, one carried on the body, or one stuck onto another weapon. It
// is an entity with an animated object of its own, placed on a socket of
// its holder's; it knows its tuning, counts the hits it deals so that it
// breaks into its next damage level, takes and gives back the uses of its
// group of models, carries up to three effects on its sockets and can be
// dropped as a projectile. The weapons' frame work (explosions, then
// projectiles) runs through UpdateWeapons.
#include <cstdint>
#include <vector>

#include "base/Vector.h"
#include "game/anim/AnimRenObj.h"
#include "game/effects/EffectProxy.h"
#include "game/weapons/WeaponFlags.h"
#include "game/world/Entity.h"

class CPed;
class ObjectButes;

// One effect slot of a weapon: an effect riding on a socket of the weapon's
// model.
class CWeaponFxAttachment : public EffectProxyAttach {
public:
    static constexpr uint8_t kNoEffect = 255;
    bool IsActive() const { return GetEffectContainerPtr() != nullptr; }
    // Game milliseconds until which the slot counts as in use; -1 for one
    // never used or handed over.
    int32_t m_expiryTime = -1;
    bool m_firstPersonPass = false;
    bool m_handToProjectile = false;
    int32_t m_effectId = kNoEffect;
};

// A first-person render track registered with the weapons.
class WeaponCallbackTrack {
public:
    virtual ~WeaponCallbackTrack() = default;
    virtual void FPRender() = 0;
};

// The game's random sequence as it stood before a weapon's entity base was
// made: every ped makes a weapon, and the base's seed draw would shift what
// every later draw gives (the weapon never reads its seed).
struct WeaponRandomSequenceKept {
    WeaponRandomSequenceKept();
    int32_t m_nKeptRandomState;
};

class CWeapon : private WeaponRandomSequenceKept, public CEntity {
public:
    static constexpr int kMaxAttachedWeapons = 101;  // slots 0 to 100
    static constexpr int kMaxCallbacks = 10;
    static constexpr float WEAPON_RANDOM_VEL_COMPONENT_MAX = 0.07f;
    static constexpr float WEAPON_MIN_HORIZONTAL_VELOCITY = 0.04f;
    static constexpr int kNumFxSlots = 3;

    CWeapon();
    ~CWeapon() override;
    CWeapon(const CWeapon&) = delete;
    CWeapon& operator=(const CWeapon&) = delete;

    // Takes model (when its whole group is loaded; otherwise the group is
    // requested and the weapon stays empty) with a hit count.
    void Initialise(int model, unsigned hitCount);
    // No model, no attached weapons, no model uses afterwards.
    void Shutdown();

    bool HasNextDamageLevel() const;
    // Becomes the next damage level with no hits.
    void SetNextDamageLevel();
    bool IsDamaged() const;
    void RegisterHit() { ++m_hitCount; }

    void SetInfo(float maxRange, float minRange, int ammoModel);
    // Whether the tuning gives the weapon a distance (a ranged weapon).
    bool IsRanged() const;
    float GetIsDistance() const;

    void SetAttachInfo(AM_RenObj* parent, int parentSocket, int weaponSocket);
    void Attach();
    void Detach();
    bool IsAttached() const { return m_attachment != nullptr; }
    AM_RenObj* GetAnimObject() { return &m_animObject; }
    // Render alpha of every weapon attached to this one (not its own).
    void SetAllAttachedAlpha(int alpha);

    // Null outside slots 0 to 100; grows the list to reach slot i.
    CWeapon* GetAttachedWeapon(int i);
    // Nothing past the list's end (GetAttachedWeapon makes the slot).
    void WeaponAttach(CWeapon* weapon, int i, int parentSocket, int weaponSocket);
    // The caller owns the weapon returned.
    CWeapon* WeaponDetach(int i);
    void RemoveAllWeaponAttachments();
    int GetNumAttachedSlots() const { return static_cast<int>(m_attachedWeapons.size()); }

    // (1, 1, 1) exactly draws the model unscaled; any other scale stretches
    // the skeleton about its root joint after each animation step.
    void SetScale(const CVector& scale);
    const CVector& GetScale() const { return m_scale; }
    static void ScaleStackCB(AM_RenObj* object, void* weapon);

    // Throws the ammunition model from where the weapon is as a projectile
    // (spinning when asked) and detaches the weapon; what the projectile
    // table gave back.
    CEntity* NotifyDropFromEntity(bool spin);
    // Where the weapon's model is in the world: its root joint once posed,
    // else its render frame, else the entity's own place.
    CVector GetWorldPosition() const;

    // The entity's drawing: the weapon, then the weapons attached to it.
    void PreRender() override;
    void Render() override;
    void SetupLighting() override;
    // In the first-person pass: attached weapons, then the weapon itself
    // over the scene, leaving the render states as it found them.
    void RenderFirstPerson();

    // Effect slots (created on first use). The slot used, or -1 when
    // nothing was started.
    int AddWeaponFx(unsigned short effectId, int socket, bool firstPersonPass, bool handToProjectile);
    void FadeOutWeaponFx(int slot);
    void RemoveWeaponFx(int slot);
    void RemoveAllWeaponFX();
    void UpdateWeaponFxRenderPassState(bool firstPerson);
    // The first running slot marked for the projectile, detached with its
    // effect still burning and freed; null when none. The caller hands it
    // to the projectile table.
    CWeaponFxAttachment* RemoveWeaponFxForProjectile();
    const CWeaponFxAttachment* GetFxSlot(int slot) const {
        return m_fxSlots != nullptr && slot >= 0 && slot < kNumFxSlots ? &m_fxSlots[slot] : nullptr;
    }
    // The tuning's damage effect, once, at the "damageFx" socket.
    void SpawnDamageEffect();

    // First-person render tracks; an eleventh is refused.
    static bool CallbackAdd(WeaponCallbackTrack* track);
    static void CallbackRemove(WeaponCallbackTrack* track);
    static void CallbackFPRender();
    static int GetNumCallbacks() { return static_cast<int>(m_WeaponsCallback.size()); }

    static void InitialiseWeapons();
    static void RegisterCB();
    // After a reload of the tuning tree every weapon and object model looks
    // its tuning up again.
    static void ModelInfoCB(void*);
    static void UpdateWeapons();
    static void SetMissionDoesntRequireWeapon(int model);

    // The weapon's world object: itself.
    CEntity* GetObject() { return this; }
    // Whether this, held, may damage the objects that only the player's
    // weapons can: any weapon does, bare hands and feet do not.
    bool DamagesWeaponOnlyObjects() const;
    // The model of the weapon, -1 none.
    int GetModelIndex() const { return m_nModelIndex; }
    using CEntity::SetModelIndex;
    // Only names the model held: no uses of its group are taken and no
    // object is made (what is held is marked, not drawn).
    void SetModelIndex(int model) { m_nModelIndex = static_cast<int16_t>(model); }
    const ObjectButes* GetButes() const { return m_butes; }

    // Ranges, -1 until the weapon's info sets them.
    float GetRange() const { return m_maxRange; }
    float GetCharge() const { return m_fChargeTime; }

    float m_maxRange = -1.0f;
    float m_minRange = -1.0f;
    // The charge the charge tracks build; a hit on the holder sets it to
    // -100.
    float m_fChargeTime = 0.0f;
    int32_t m_ammoModel = -1;
    EffectProxySetLocation m_damageEffect;
    int32_t m_parentSocket = -1;
    int32_t m_weaponSocket = -1;
    uint32_t m_lifeStartTime = 0;
    AM_Attachment* m_attachment = nullptr;
    AM_RenObj* m_parent = nullptr;
    uint32_t m_hitCount = 0;
    CWeaponFlags m_weaponFlags;

private:
    void CleanupInternalState(bool nextLevel);
    void CreateModel(int model);
    void DestroyModel();

    AM_RenObj m_animObject;
    CWeaponFxAttachment* m_fxSlots = nullptr;
    const ObjectButes* m_butes = nullptr;
    std::vector<CWeapon*> m_attachedWeapons;
    CVector m_scale{1.0f, 1.0f, 1.0f};

    static std::vector<WeaponCallbackTrack*> m_WeaponsCallback;
};
