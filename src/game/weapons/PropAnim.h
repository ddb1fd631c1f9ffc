#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "base/SayOnce.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"

#include "base/RGBAReal.h"
#include "game/anim/AnimRenObj.h"
#include "game/core/Pools.h"
#include "game/weapons/PropAnimUsageLock.h"
#include "game/world/EntityLighting.h"
#include "game/world/Entity.h"

class CPed;
class Trigger;
class RailPointList;

// interim(game/weapons): the prop's action tree, doors, rails, sounds and
// per-frame steps; only the fields the pool set sets and reads exist yet.
class CPropAnim : public CEntity {
public:
    CPropAnim() {
        SetType(ENTITY_TYPE_PROPANIM);
        m_pAnimInstance = &m_animObject;
    }
    // Takes its model's own action tree (the world's prop pass streams it
    // in); -1, none, for a model without one.
    CPropAnim(int model, Trigger* trigger);
    static void* operator new(size_t) noexcept { return CPools::ms_pPropAnimPool->New(); }
    static void operator delete(void* p) { CPools::ms_pPropAnimPool->Delete(static_cast<CPropAnim*>(p)); }

    // interim(game/weapons): the prop's set-up after construction comes with
    // the props.
    void PostConstructor(int model, Trigger* trigger) { (void)model; (void)trigger; }
    // Drops the prop's script registrations.
    ~CPropAnim() override;
    // Who may put the prop into a usage state.
    CPropAnimUsageLock m_UsageLock;
    // Flag 4 is "used" and 5 "broken": each raises its script event when it
    // turns on.
    void SetPropFlag(int flag, bool on);
    bool GetPropFlag(int flag) const { return flag >= 0 && flag < 32 && (m_nPropFlags >> flag) & 1u; }
    // A door is never an obstacle, whatever its placement says.
    bool HasObstacle() const override;
    // interim(game/weapons): the prop attributes come with the props; every
    // prop counts as climbable.
    bool IsClimbable() const override {
        SayOnce(ms_bSaidAttributes, kNoAttributes);
        return true;
    }
    // interim(game/weapons): the prop's own action tree comes with the
    // props; playing a node of it only names the node's path.
    void PlayNode(const char* nodePath) override { MARROWFEN_TRACE("CPropAnim::PlayNode", m_nModelIndex, nodePath); }
    // interim(game/weapons): a ped using the prop lets go of it (a hit
    // knocks it off); the prop keeps no users yet, so this only names
    // itself.
    void Release(CPed* ped) { MARROWFEN_TRACE("CPropAnim::Release", m_nModelIndex, ped != nullptr); }
    // interim(game/weapons): props hold no sound bank yet; giving it up only
    // names itself.
    void UnloadSound() override { MARROWFEN_TRACE("CPropAnim::UnloadSound", m_nModelIndex); }
    // interim(game/weapons): lockers keep no open or used state yet; a change
    // of chapter clearing them only names itself.
    static void ClearLockerStates() { MARROWFEN_TRACE("CPropAnim::ClearLockerStates"); }

    // Its own colour while the colour switch is 1, else props' ambient
    // colours; then the sky.
    void SetupLighting() override {
        if (m_nColourSwitch == 1) {
            EntityLighting::Coloured(m_colour);
        } else {
            EntityLighting::AsProp(nullptr);
        }
    }
    // interim(game/weapons): the colour switch and colour the prop's scripts
    // set; nothing sets them yet.
    int32_t m_nColourSwitch = 0;
    // The prop's own alpha (255 opaque), which the faded draw reads and sets.
    int16_t m_nAlpha = 255;
    // The fading distances of the prop's model (those of a prop without a
    // record when the model is not a prop's).
    float GetStartFadingDistance() const;
    float GetFinishFadingDistance() const;
    RGBAReal m_colour{1.0f, 1.0f, 1.0f, 1.0f};

    // interim(game/weapons): what the world pass reads and calls of a prop
    // near the camera. The prop info is a plain pointer with the class-name
    // hash of its attributes, the action tree is set up by pointing it at
    // the prop's controller, and the per-frame steps only name themselves
    // with the prop's model index.
    struct Info {
        uint32_t m_nClassNameHash = 0;
    };
    const Info* GetInfo() const { return m_pInterimInfo; }
    const RailPointList* GetRailPointList() const { return m_pInterimRailPointList; }
    bool GetNeedsTagRendering() const { return m_bInterimNeedsTagRendering; }
    void PreActionTreeUsage();
    void InitActionTree();
    // interim(game/weapons): taking the tree away only unhooks the
    // controller; the index stays for the caller to clear.
    void DeInitActionTree();
    void UpdatePropSounds();
    void HandleBalanceBeam();
    void HandleRails();
    void StreamWeapon(const CVector& cameraPosition);
    // interim(game/weapons): besides the animation steps, the update records
    // itself: how often, and the last time step.
    void Update(float seconds);
    int m_nInterimUpdates = 0;
    float m_fInterimLastUpdateSeconds = 0.0f;
    void HandleDoors();
    // interim(game/weapons): a door's sides come from its forward vector
    // alone: the point is in front of the door when on that side.
    bool IsFacingDoor(const CVector& point) const {
        const CVector to = point - GetPosition();
        const CVector forward = GetForwardVector();
        return to.x * forward.x + to.y * forward.y >= 0.0f;
    }
    void HandleLockerEffects();
    // The step of the frame of a prop near the camera: its sounds, its
    // action tree once streamed in, beams, rails and tags, its weapon model,
    // and its animation or, held, its door or locker.
    void ProcessNearCamera(const CVector& camera, float step) override;
    // The step while a cutscene animates it.
    void UpdateInCutscene(float step) override;
    const Info* m_pInterimInfo = nullptr;
    const RailPointList* m_pInterimRailPointList = nullptr;
    bool m_bInterimNeedsTagRendering = false;
    ActionController* m_pActionTree = nullptr;  // set once the tree is set up
    int32_t m_nActionTreeIndex = -1;            // the prop's tree slot, -1 none
    uint8_t m_nHold = 0;                        // non-zero: not updated
    bool m_bAnimUpdateRequest = false;
    uint8_t m_nBeam = 0;
    ActionController m_ActionController;

    // interim(game/weapons): the door's own action tree is not run; opening
    // and closing set the door's flag and raise the script events, locking
    // only sets its flag.
    void OpenDoor(bool, CPed*, bool);
    void CloseDoor(CPed*);
    void SetLocked(bool on) { m_bDoorLocked = on; }
    bool GetLocked() const { return m_bDoorLocked; }

    // interim(game/weapons): nothing switches a prop to its description's
    // secondary collision model yet but the flag below.
    bool GetUseSecondaryColModel() const override { return m_bInterimUseSecondaryColModel; }
    bool m_bInterimUseSecondaryColModel = false;

    // interim(game/weapons): the prop's hit tree is not played yet; a hit
    // reaction traces its damage, counts itself and answers
    // m_bInterimTakesHits.
    bool PlayHitReaction(float damage, float, CPed*, int weapon, CVector*, CVector*, ActionNode*, bool, const char*,
                         bool, float, float, bool, bool, bool, int piece, float, CollisionType type) override {
        MARROWFEN_TRACE("CPropAnim::PlayHitReaction", damage, weapon, piece, static_cast<int>(type));
        ++m_nInterimHits;
        m_fInterimLastDamage = damage;
        m_nInterimLastWeapon = weapon;
        return m_bInterimTakesHits;
    }
    bool m_bInterimTakesHits = false;
    // interim(game/weapons): props take no damage yet; a blow's damage (at
    // a place, by a hitter) is traced and kept.
    void DamageProp(const CVector& at, int damage, CPed* hitter) {
        (void)at;
        (void)hitter;
        MARROWFEN_TRACE("CPropAnim::DamageProp", damage);
        m_nInterimPropDamage += damage;
    }
    int m_nInterimPropDamage = 0;
    int m_nInterimHits = 0;
    float m_fInterimLastDamage = 0.0f;
    int m_nInterimLastWeapon = 0;
    // interim(game/weapons): the prop attributes that make a prop take no
    // blows come with the props; every prop is damageable.
    bool IsDamageable() const override {
        SayOnce(ms_bSaidAttributes, kNoAttributes);
        return true;
    }
    static inline std::atomic<bool> ms_bSaidAttributes{false};
    static constexpr const char* kNoAttributes =
        "props: prop attributes are not read yet; every prop counts as climbable and damageable";

    Trigger* m_pTrigger = nullptr;
    uint32_t m_nHashID = 0;
    uint32_t m_nPropFlags = 0;
    uint32_t m_nDoorState = 0;
    float m_fValue = 0.0f;
    // Doors: how far open (0 to 1), the closing speed of a swinging door,
    // and whether the glow shows a way outside (-1 not known yet).
    float m_parametricTime = 0.0f;
    float m_progress = 0.0f;
    int8_t m_leadsOutside = -1;
    bool HasUser() const { return false; }
    bool m_bHasObstacle = false;
    bool m_bDoorOpen = false;
    bool m_bDoorLocked = false;
    bool m_bDoorLockedToPeds = false;
    uint8_t m_interimCPropAnim[0x300] = {};

private:
    // The prop's animation instance (a model instance once its model's
    // clump is in, Entity::CreateQvlObject).
    AM_RenObj m_animObject;
};

// The animated prop an entity is, by its type bits; null for any other
// entity and for null.
CPropAnim* GetEntityAsPropAnim(CEntity* e);
