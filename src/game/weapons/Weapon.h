#pragma once
// The weapon: the world object of one weapon or hand-held item, the one a
// ped holds, one carried on the body, or one stuck onto another weapon. It
// knows its tuning, counts the hits it deals so that it breaks into its
// next damage level, takes and gives back the uses of its group of models,
// is placed on a socket of its holder and can be dropped as a projectile.
// The weapons' frame work (explosions, then projectiles) runs through
// UpdateWeapons.
#include <cstdint>
#include <vector>

#include "base/Vector.h"
#include "game/weapons/WeaponFlags.h"

class CEntity;
class CPed;
class ObjectButes;
struct AM_RenObj;

// A first-person render track registered with the weapons.
class WeaponCallbackTrack {
public:
    virtual ~WeaponCallbackTrack() = default;
    virtual void FPRender() = 0;
};

class CWeapon {
public:
    static constexpr int kMaxAttachedWeapons = 101;  // slots 0 to 100
    static constexpr int kMaxCallbacks = 10;
    static constexpr float WEAPON_RANDOM_VEL_COMPONENT_MAX = 0.07f;
    static constexpr float WEAPON_MIN_HORIZONTAL_VELOCITY = 0.04f;

    CWeapon();
    ~CWeapon();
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

    void SetAttachInfo(AM_RenObj* parent, int parentSocket, int weaponSocket);
    void Attach();
    void Detach();
    bool IsAttached() const { return m_bAttached; }

    // Null outside slots 0 to 100; grows the list to reach slot i.
    CWeapon* GetAttachedWeapon(int i);
    // Nothing past the list's end (GetAttachedWeapon makes the slot).
    void WeaponAttach(CWeapon* weapon, int i, int parentSocket, int weaponSocket);
    // The caller owns the weapon returned.
    CWeapon* WeaponDetach(int i);
    void RemoveAllWeaponAttachments();
    int GetNumAttachedSlots() const { return static_cast<int>(m_attachedWeapons.size()); }

    void SetScale(const CVector& scale);
    const CVector& GetScale() const { return m_scale; }

    // Throws the ammunition model from where the weapon is as a projectile
    // (spinning when asked) and detaches the weapon; what the projectile
    // table gave back.
    CEntity* NotifyDropFromEntity(bool spin);
    // Where the weapon is in the world (its holder's socket once drawn).
    CVector m_vecPosition;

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

    // interim(game/weapons): a held weapon has no object of its own yet.
    CEntity* GetObject() const { return nullptr; }
    // interim(game/weapons): whether the weapon the ped holds may damage
    // objects that only such weapons can; no weapon tuning marks one yet,
    // so none does.
    static bool HeldWeaponDamagesProps(const CPed* ped) {
        (void)ped;
        return false;
    }
    // The model of the weapon, -1 none.
    int GetModelIndex() const { return m_nModelIndex; }
    // Forgets the model without giving its uses back (the holder put it
    // away through its inventory).
    void SetModelIndex(int model) { m_nModelIndex = model; }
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
    int32_t m_parentSocket = -1;
    int32_t m_weaponSocket = -1;
    uint32_t m_lifeStartTime = 0;
    AM_RenObj* m_parent = nullptr;
    uint32_t m_hitCount = 0;
    CWeaponFlags m_flags;

private:
    void CleanupInternalState(bool nextLevel);

    int m_nModelIndex = -1;
    const ObjectButes* m_butes = nullptr;
    // interim(game/weapons): the weapon has no animated object of its own
    // yet; attaching only marks it placed on its holder's socket.
    bool m_bAttached = false;
    std::vector<CWeapon*> m_attachedWeapons;
    CVector m_scale{1.0f, 1.0f, 1.0f};

    static std::vector<WeaponCallbackTrack*> m_WeaponsCallback;
};
