#pragma once
// The animated prop: a placed object whose behaviour is data. It animates
// through its own animated object and is driven by its own action tree, one
// node tree per model shared by every prop of that model and streamed in by
// tree index, played by the prop's controller against the one context all
// props share. A prop answers hits and damage, usage by peds, and the door,
// locker and other kinds its model's tuning record names.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/ColourTypes.h"
#include "base/RGBAReal.h"
#include "base/SayOnce.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionController.h"
#include "game/anim/AnimRenObj.h"
#include "game/core/Pools.h"
#include "game/core/SFXItem.h"
#include "game/world/HitRecord.h"
#include "game/weapons/PropAnimUsageLock.h"
#include "game/weapons/PropFlags.h"
#include "game/world/EntityLighting.h"
#include "game/world/Entity.h"

class ActionContext;
class ActionNode;
class CPAnimModelInfo;
class CPed;
class PropButes;
class Trigger;
class RailPointList;

// What a prop takes of the trigger that places it (the folder knows
// triggers only by name): where it stands, its area and name, whether the
// trigger locks its door, and the trigger's word that points at its prop.
struct PropPlacement {
    int model = -1;
    CVector position;
    CVector yawPitchRoll;  // degrees
    float yaw = 0.0f;      // radians
    int8_t area = 0;
    uint32_t nameHash = 0;
    bool locked = false;
    CPropAnim** propSlot = nullptr;
};

class CPropAnim : public CEntity {
public:
    static constexpr int kPoolSize = 260;
    // The prop pass visits the sectors within this distance of the camera.
    static constexpr float kPropPassRange = 49.0f;
    // Damage hits closer together than this on the pause clock count once.
    static constexpr uint32_t kDamageSpacingMs = 100;
    // The model that rails and balance beams are made of.
    static constexpr int kRailModel = 10082;

    // An empty prop (tests and the pool set's own checks); it takes no tree.
    CPropAnim();
    // Takes its model's own tree index (the world's prop pass streams the
    // tree in), the tuning record's invulnerability and light pulse.
    CPropAnim(int model, Trigger* trigger);
    static void* operator new(size_t) noexcept { return CPools::ms_pPropAnimPool->New(); }
    static void operator delete(void* p) { CPools::ms_pPropAnimPool->Delete(static_cast<CPropAnim*>(p)); }
    // Stores a tag's tree, stops its users, writes a door's state back,
    // gives back its weapon reference and its tree reference.
    ~CPropAnim() override;

    // Makes the prop a trigger places (model override -1: the trigger's
    // model); null without a model or with the pool full.
    static CPropAnim* CreateFromPlacement(const PropPlacement& placement, Trigger* trigger, bool doorTransition,
                                          int modelOverride, bool hasObstacle);
    // A trigger's prop stands turned by the trigger's yaw, pitch and roll
    // (degrees) less its own yaw (radians), at its position.
    static CMatrix PlacementMatrix(const CVector& yawPitchRoll, float yaw, const CVector& position);
    // Runs once the prop stands in the world: a door takes its remembered
    // locks and opening.
    void PostConstructor(int model, Trigger* trigger);
    void Reset();
    void ResetOnGeometryReload();
    void OnGeometryReload() override { ResetOnGeometryReload(); }
    void OnQvlObjectDeleted() override { StorePersistentActionTree(false); }

    // --- The action tree -------------------------------------------------
    // Points the shared context at this prop; call before every use of the
    // prop's controller or tree.
    void PreActionTreeUsage();
    ActionContext* GetContext() override;
    static ActionContext& SharedContext();
    void InitActionTree();
    // Stores a tag's tree, stops the controller and gives the tree
    // reference back (the last one unloads a streamed tree).
    void DeInitActionTree();
    void UnloadActionTree();
    void SetActionTree(ActionNode* node, int treeIndex);
    void PlayNode(ActionNode* node);
    // Plays the node at that path, when the trees hold it.
    void PlayNode(const char* nodePath) override;
    void StorePersistentActionTree(bool force);
    // Stops the peds that use this prop (onlyUsers) or play from its tree.
    void StopPedsUsingThisProp(bool onlyUsers);
    // Brings a prop's tree in for the prop pass: true once it is set up;
    // false while it streams (requested here when not yet asked for).
    bool PrepareActionTree();

    // --- Usage and flags -------------------------------------------------
    void SetPropFlag(int flag, bool on);
    bool GetPropFlag(int flag) const { return m_Flags.IsSet(flag); }
    uint32_t GetPropFlagWord(int flag) const { return m_Flags.Get(flag); }
    void SetLocked(bool on) { SetPropFlag(PropFlag::kLocked, on); }
    bool GetLocked() const { return GetPropFlag(PropFlag::kLocked); }
    void SetUseSecondaryColModel(bool on) override { SetPropFlag(PropFlag::kOpen, on); }
    bool GetUseSecondaryColModel() const override { return GetPropFlag(PropFlag::kOpen); }
    bool IsDestroyed() const override { return GetPropFlag(PropFlag::kBroken); }
    // Binds a ped to the prop (the lock moves whether or not it accepts).
    void Attach(CPed* ped);
    // Lets the ped go; a prop whose user is gone stops its controller.
    void Release(CPed* ped);
    CEntity* GetUser() const { return m_pUser.Get(); }

    // --- Damage and hits -------------------------------------------------
    void DamageProp(const CVector& at, int damage, CPed* attacker);
    int GetDamageThreshold(int stage) const;
    float GetHealthRatio() const;
    float GetHitPoints() const override;
    bool IsDamageable() const override;
    bool PlayHitReaction(float strength, float second, CPed* attacker, int weapon, CVector* at, CVector* direction,
                         ActionNode* node, bool, const char* weaponName, bool flag, float forceA, float forceB, bool,
                         bool, bool, int, float, CollisionType type) override;
    bool HasObstacle() const override;
    // Every prop may be climbed on.
    bool IsClimbable() const override { return true; }

    // --- The frame -------------------------------------------------------
    // The prop pass's step for a prop near the camera: sounds, the tree
    // brought in, rails and tags, the weapon, then the update (or, held,
    // the door or locker).
    void ProcessNearCamera(const CVector& camera, float step) override;
    void UpdateInCutscene(float step) override;
    void Update(float seconds);
    void Render() override;
    void StreamWeapon(const CVector& cameraPosition);
    void SetLightPulsate(bool on);

    // The model's description and tuning record; null without.
    CPAnimModelInfo* GetPAnimInfo() const;
    const PropButes* GetPropButes() const;
    bool IsDoor() const;
    bool IsTypeNamed(uint32_t classHash) const;
    // The object-data record's class name of the prop's model (0 without).
    struct Info {
        uint32_t m_nClassNameHash = 0;
    };
    const Info* GetInfo() const;
    // The rail list in slot m_nRailListIndex - 1 of the rail-list pool; null
    // for 0 or a slot that holds none.
    RailPointList* GetRailPointList() const;
    // Tag locations, TV screens and flat signs: the tagging draws them.
    bool GetNeedsTagRendering() const;
    bool isTag() const;
    // Whether a ped may take this tag location as its target now.
    bool IsTagTargetable() const;

    // While its light pulses (scripts switch it), lit by the pulse's colour;
    // else props' ambient colours; then the sky.
    void SetupLighting() override {
        if (m_bLightPulsate) {
            EntityLighting::Coloured(m_LightColour);
        } else {
            EntityLighting::AsProp(nullptr);
        }
    }
    float GetStartFadingDistance() const;
    float GetFinishFadingDistance() const;

    // --- Doors, lockers, rails and sounds (door props and lockers) -------
    // False when the door is open already (closed, for CloseDoor) or the
    // ped may not; true once the node plays (or none is there to play).
    bool OpenDoor(bool value, CPed* ped, bool immediate);
    bool CloseDoor(CPed* ped);
    // A door leaving the world keeps its locks in the world's records.
    void WriteDoorStateBack() const;
    // A used locker stays open for the chapter, across its streaming.
    void SaveLockerState();
    void RestoreLockerState();
    void HandleDoors();
    void HandleLockerEffects();
    void UpdatePropSounds();
    // A rail-model prop with a rail list: the beam's step with flag 12,
    // the rail's without.
    void HandleRailOrBeam();
    void HandleBalanceBeam();
    void HandleRails();
    bool IsFacingDoor(const CVector& point) const;
    void UnloadSound() override;
    static void ClearLockerStates();
    SFXItemPtr m_LoopSound;  // the prop's loop while it plays

    // --- Child props, hung on sockets of the prop's model ------------------
    // Hangs child on socket of this prop's model (its own socket socket2 on
    // it, -1 none); the child then belongs to this prop.
    void PropAttach(int socket, CPropAnim* child, int socket2);
    // Takes the child off socket and deletes it; nothing without one.
    void PropDetach(int socket);
    // The first free child index, a new one at the end when none is free.
    int GetFreeChildIndex();
    // The child on socket; -1 none.
    int GetChildIndex(int socket) const;
    CPropAnim* GetChild(int index) const;
    int GetNumChildIndices() const { return static_cast<int>(m_children.size()); }
    // As a child: where it hangs (Detach first), then hanging it there
    // (needs a render object), and taking it off.
    void SetAttachInfo(AM_RenObj* parent, int socket, int socket2);
    void Attach();
    void Detach();
    // Deletes every child.
    void RemoveAttachments();
    void RemoveQvlAttachments() override {
        RemoveAttachments();
        Detach();
    }
    AM_RenObj* GetAnimObject() { return &m_animObject; }
    int32_t m_attachSocket = -1;
    int32_t m_attachSocket2 = -1;
    AM_Attachment* m_attachment = nullptr;
    AM_RenObj* m_parentRenObj = nullptr;

    // --- State -----------------------------------------------------------
    ActionController m_ActionController;
    CPropFlags m_Flags;
    HitRecord m_HitRecord;
    ActionNode* m_pActionTree = nullptr;  // root of the prop's tree; null none
    int32_t m_nActionTreeIndex = -1;      // tree slot, -1 none
    ActionNode* m_pPedUseNode = nullptr;
    RefPtr<CEntity> m_pUser;  // the ped using the prop
    uint32_t m_nBreakerId = 0;
    Trigger* m_pTrigger = nullptr;
    CPropAnim** m_ppTriggerProp = nullptr;  // the trigger's word for its prop
    bool m_bTriggerLocked = false;          // the trigger locks its door
    int8_t m_nDamageStage = 1;
    int16_t m_nDamageTaken = 0;
    float m_fFadeTime = -1.0f;
    float m_fFadeRate = 0.0f;
    int16_t m_nAlpha = 255;  // the faded draw reads and sets it
    float m_fProgress = 0.0f;
    // The picture and colours the prop's tag was sprayed with, so that a
    // later node showing the whole tag shows that same tag.
    struct TagLook {
        uint32_t m_nTxdName = 0;
        CRGBA m_Day;
        CRGBA m_Night;
        bool m_bKept = false;
    };
    TagLook m_TagLook;
    bool m_bLightPulsate = false;
    bool m_bLightRising = false;
    float m_fLightIntensity = 1.0f;
    RGBAReal m_LightColour{1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_nLastDamageTime = 0;
    CPropAnimUsageLock m_UsageLock;
    bool m_bHasObstacle = false;
    bool m_bTreeReferenced = false;
    uint32_t m_nHashID = 0;  // the trigger's name hash, or a unique id
    float m_fParametricTime = 0.0f;
    bool m_bPickupsPending = false;
    int8_t m_nLeadsOutside = -1;
    float m_fValue = 0.0f;  // the value a script prop is made with
    int16_t m_nRailListIndex = 0;  // the prop's rail list, pool slot + 1
    std::vector<RefPtr<CPropAnim>> m_children;  // by child index; null entries are free
    bool m_bCountsAsTV = false;  // counted among the tagging's TVs
    // A proxy prop's heading before a tree first turned it; kNoInitialHeading
    // until then.
    static constexpr float kNoInitialHeading = 1.0e11f;
    float m_fInitialHeading = kNoInitialHeading;
    // The damage overrides scripts set (0 none).
    uint16_t m_nDamageThresholdOverride = 0;
    uint16_t m_nMinDamageOverride = 0;

private:
    void Construct(int model, Trigger* trigger);
    void ReleaseTreeReference();
    void Break(CPed* attacker);
    void PlayPropSound(bool destroyed, const CVector& at);

    static inline std::atomic<bool> ms_bSaidNoTree{false};
    // The prop's animation instance (a model instance once its model's
    // clump is in, Entity::CreateQvlObject).
    AM_RenObj m_animObject;
};

// The animated prop an entity is, by its type bits; null for any other
// entity and for null.
CPropAnim* GetEntityAsPropAnim(CEntity* e);
// The prop a context acts on: its ped's used prop, else the prop its target
// socket or second target is; the context's own prop without a ped.
CPropAnim* GetPropFromContext(ActionContext* context);
// The same order without the prop tests.
CEntity* GetEntityFromContext(ActionContext* context);
CPropAnim* GetPropFromTrigger(Trigger* trigger);
// A live prop of the pool: non-null, on a slot of the pool, the slot in use.
bool IsPropAnimPointerValid(const CPropAnim* prop);
