#pragma once
// The entity base: what every world object shares (model, type and status,
// the 59 flag words, the scene-graph object, the scan codes, the chain of
// registered references) and the virtual interface entity classes override.
#include <cmath>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Rect.h"
#include "base/Vector.h"
#include "game/collision/ColModelOwner.h"
#include "game/core/EntityTypes.h"
#include "game/world/Placeable.h"

class ActionContext;
class ActionNode;
class CColModel;
class CFrame;
class CPed;
class CVehicle;
class CPropAnim;
class CBaseModelInfo;
class CQuaternion;
struct AM_Model;
struct AM_RenObj;
struct CReference;
struct NrBase;

enum CollisionType : int32_t { COLLISION_TYPE_NONE = 0 };

class CColPoint;
class CEntity;

// A projectile striking an entity, as its record of the projectile table
// gives it.
struct ProjectileStrike {
    CEntity* projectile = nullptr;
    CEntity* ownerEntity = nullptr;
    CPed* owner = nullptr;  // the owner when it is a ped
    float damage = 0.0f;
    int weapon = -1;
    float force = 0.0f;
    CColPoint* point = nullptr;
};

// Flags by index; action-tree data addresses them by the same index, so the
// numbering is part of the data format.
enum eEntityFlag : int {
    EF_COLLISION_PROCESSING = 0,
    EF_USES_COLLISION = 1,
    EF_STATIC = 3,
    EF_CONTROLLED9 = 9,  // cleared by the physical step every frame; a second control pass
    EF_VISIBLE = 11,
    EF_BIG_BUILDING = 15,
    EF_BIG_BUILDING_NEAR = 16,
    EF_COLLIDES_ANYWAY = 17,
    EF_BIG_BUILDING_SET = 22,
    EF_REMOVE = 23,
    EF_BEING_DRAWN = 25,
    // Render-list marks: fading in or out through the alpha list, come back
    // on screen this frame, always drawn through the alpha list, a building
    // drawn like a clump, in and under water, has a lower-detail stand-in,
    // the alpha pass of a vehicle's draw, never drawn faded.
    EF_FADING = 26,
    EF_BACK_ON_SCREEN = 27,
    EF_TRANSLUCENT = 28,
    EF_DYNAMIC = 29,
    EF_IN_WATER = 30,
    EF_UNDERWATER = 31,
    EF_HAS_LOD = 32,
    EF_ALPHA_PASS = 33,
    EF_NO_FADE_DRAW = 35,
    EF_OFF_SCREEN = 34,
    EF_FIXED = 36,
    // Streaming: the camera sweep never requests the entity's model; the
    // out-of-view sweep takes its object even while it is visible.
    EF_NO_STREAMING_REQUEST = 38,
    EF_SWEEP_TAKES_VISIBLE = 39,
    EF_HAS_PRE_RENDER = 40,
    EF_PROJECTILE = 42,
    EF_BROKEN_LIGHT = 44,
    EF_NOT_DRAWN = 45,
    EF_NEVER_OFF_SCREEN = 46,
    EF_ALWAYS_ANIMATE = 50,
    EF_CAMERA_ALPHA = 51,
    EF_ALWAYS_ON_SCREEN = 52,
    EF_PHYSICAL = 53,
    EF_BBOX_COLMODEL = 54,
    EF_DEFAULT_55 = 55,
};

// Who owns an object (an entity of the object classes).
enum eObjectKind : uint8_t {
    OBJECT_KIND_WORLD = 1,
    OBJECT_KIND_MISSION = 2,
    OBJECT_KIND_TEMPORARY = 3,
    OBJECT_KIND_CUTSCENE = 4,
    OBJECT_KIND_OWNED = 5,
};

class CEntityFlags {
public:
    static constexpr int kNumFlags = 59;
    uint32_t m_words[kNumFlags];

    CEntityFlags() { Clear(); }
    void Clear() {
        for (uint32_t& w : m_words) w = 0;
        m_words[EF_COLLISION_PROCESSING] = m_words[EF_VISIBLE] = m_words[EF_DEFAULT_55] = 1;
    }
    // Out-of-range indexes from data read as clear and are not written.
    bool Get(int i) const { return i >= 0 && i < kNumFlags && m_words[i] != 0; }
    void Set(int i, bool on) {
        if (i >= 0 && i < kNumFlags) m_words[i] = on ? 1u : 0u;
    }
};

class CEntity : public CPlaceable, public ColModelOwner {
public:
    CEntity();
    ~CEntity() override;

    // Virtual interface, in slot order.
    virtual bool IsType(short id) const { return id == GetCEntity(); }
    virtual void Add();
    virtual void Remove();
    virtual bool IsBike() const { return false; }
    virtual bool IsCar() const { return false; }
    virtual void SetStatus(int status) {
        m_nTypeStatus = static_cast<uint8_t>((m_nTypeStatus & 0xE0) | (status & 0x1F));
    }
    virtual void SetIsStatic(bool on) { m_flags.Set(EF_STATIC, on); }
    virtual void SetModelIndex(unsigned int index, bool b);
    virtual void SetModelIndexNoCreate(unsigned int index);
    virtual void CreateQvlObject(bool registerObstacle, bool b);
    // The object as the entity's own animation instance of the model's
    // clump (playing its start animation when b); false, and no object,
    // while the model's clump is not in or the instance cannot be made.
    bool CreateAnimatedQvlObject(CBaseModelInfo* mi, AM_Model* model, bool b);
    // An animation instance an entity keeps of its own (a projectile with an
    // animation file), made empty and freed.
    static AM_RenObj* NewAnimInstance();
    static void DeleteAnimInstance(AM_RenObj* instance);
    virtual CRect GetBoundRect();
    virtual void ProcessControl() {}
    virtual void ProcessShift(bool) {}
    virtual void Teleport(CVector) {}
    virtual bool PlayHitReaction(float, float, CPed*, int, CVector*, CVector*, ActionNode*, bool, const char*, bool,
                                 float, float, bool, bool, bool, int, float, CollisionType) {
        return false;
    }
    virtual ActionContext* GetContext() { return nullptr; }
    // Reactions to the physical step's collision report, which knows
    // entities only as entities: whether this is the player's ped; a touch
    // of another entity (a ped notes touching its target); a projectile
    // striking this (a vehicle takes the damage or passes it to its rider);
    // this physical's collision damage reaching a breakable target (a
    // vehicle's). Each does nothing on a plain entity.
    // The shared frame atomics without a frame of their own are drawn
    // through, placed at the entity for one draw.
    static CFrame& SharedDrawFrame();
    virtual bool IsPlayerPed() const { return false; }
    // The ped driving this (a vehicle's driver); null for everything else.
    virtual CEntity* DriverEntity() const { return nullptr; }
    // Whether the entity, drawn faint, writes no depth (a vehicle fading
    // out); false for everything else.
    virtual bool WritesNoDepthWhenFaint() const { return false; }
    // A ped told to get out of its vehicle first of all; false for anything
    // that cannot be told.
    virtual bool TellToLeaveVehicle() { return false; }
    // PlayHitReaction with a contact's point and normal (none without a
    // contact) and no node, text or extra flags.
    bool ReactToHit(float damage, float force, CPed* attacker, int weapon, CColPoint* point, int piece, float angle,
                    CollisionType type, float reactionA = 0.0f, float reactionB = 0.0f);
    virtual void NoteTouched(CEntity*) {}
    virtual void StruckByProjectile(const ProjectileStrike&) {}
    virtual void GrindInto(CEntity*, CColPoint*) {}
    virtual void PreRender();
    virtual void Render();
    virtual void UpdateAnim();
    virtual void UpdateAnimPreRender();
    virtual bool CollidePostAnimUpdate() { return false; }
    virtual bool ShouldUpdateAnim() { return !m_flags.Get(EF_OFF_SCREEN) || m_flags.Get(EF_ALWAYS_ANIMATE); }
    // A ped a script keeps animating wherever the camera looks.
    virtual bool IsNeverOffScreen() const { return false; }
    // A ped whose held flashlight shines: its beam shows from further off.
    virtual bool HoldsLitFlashlight() const { return false; }
    // Every drawn class chooses its own lights; the base leaves them as they are.
    virtual void SetupLighting() {}
    virtual void FlagToDestroyWhenNextProcessed() {}
    virtual CVector GetClosestPoint(const CVector& p) const;
    virtual float GetDistanceFromPoint(const CVector& p) const { return (GetClosestPoint(p) - p).Magnitude(); }
    virtual float GetHeight() const { return 2.0f * GetBoundRadius(); }
    virtual float GetWidth() const { return 2.0f * GetBoundRadius(); }
    virtual float GetAvoidRadius() const { return GetBoundRadius(); }
    virtual bool IsDestroyed() const { return m_flags.Get(EF_BROKEN_LIGHT); }
    virtual bool IsDamageable() const;
    // Whether the entity collides with its description's secondary collision
    // model (an animated prop that switched to it).
    virtual bool GetUseSecondaryColModel() const { return false; }
    virtual void SetUseSecondaryColModel(bool) {}
    virtual float GetHitPoints() const { return 10000.0f; }
    virtual bool HasObstacle() const;

    // What the world and the folders below an entity's class ask of it,
    // answered by the class above that has the part; a plain entity has
    // none of them.
    // The physical part (game/physics: CPhysical): whether there is one,
    // the moving list, the move speed and mass, forces (a point is a world
    // offset from the entity's position) and the references it keeps.
    virtual bool IsPhysical() const { return false; }
    virtual void AddToMovingList() {}
    virtual void RemoveFromMovingList() {}
    virtual CVector GetMoveSpeed() const { return CVector(0.0f, 0.0f, 0.0f); }
    virtual float GetMass() const { return 0.0f; }
    virtual void ApplyMoveForce(const CVector&) {}
    virtual void ApplyTurnForce(const CVector&, const CVector&) {}
    virtual void RemoveRefsToEntity(CEntity*) {}
    // An object's (CObject): whether it is a pickup in the world, who owns
    // it (eObjectKind, 0 for no object), the placement it (or its dummy)
    // stands for (0 for none), and a projectile's record of the projectile
    // table (-1 for none).
    virtual bool IsPickup() const { return false; }
    virtual uint8_t GetObjectKind() const { return 0; }
    virtual uint32_t GetPlacementId() const { return 0; }
    virtual int GetProjectileInfoIndex() const { return -1; }
    // A ped's (CPed): its unique id (0 for any other entity); whether it
    // passes through another entity in the physical step (unless
    // skipPedsAgainstPeds, peds through peds only as the ped decides) or
    // through a flying projectile; whether the weapon it holds damages
    // props; its vehicle link let go of a vehicle; the player's rubber-band
    // ball put up to come back.
    virtual uint32_t GetUniqueId() const { return 0; }
    virtual bool SwitchOffCollisionWith(CEntity*, bool) const { return false; }
    virtual bool SwitchOffCollisionBetweenPedAndWeapon(CEntity*) const { return false; }
    virtual bool HeldWeaponDamagesProps() const { return false; }
    virtual void ForgetVehicle(const CVehicle*) {}
    virtual void SetRubberBandBallToRespawn() {}
    // A ped's links to vehicles, as the vehicles read and write them: the
    // vehicle it is in and the last one it was in (null for none); its seat
    // (-1 for none), set with its in-vehicle mark by the vehicle's seat list
    // (a seat of -1 clears the mark); its vehicle link dropped outright;
    // whether a script made it; the direction its motion intention points
    // (zero for anything else).
    virtual CVehicle* GetMyVehicle() const { return nullptr; }
    virtual CVehicle* GetLastVehicle() const { return nullptr; }
    virtual int GetSeatIndex() const { return -1; }
    virtual void SetSeatIndex(int) {}
    virtual void DropVehicle() {}
    virtual bool CreatedByScript() const { return false; }
    virtual CVector GetMotionIntentionDirection() const { return CVector(0.0f, 0.0f, 0.0f); }
    // The vehicle a ped holds on to (anchored to it); null for none.
    virtual CVehicle* GetAnchoredVehicle() const { return nullptr; }
    // An animated prop's (CPropAnim): one of its action-tree nodes played;
    // whether it may be climbed; its step of the frame near the camera (the
    // camera's position, the frame's time step) and its step while a
    // cutscene animates it.
    virtual void PlayNode(const char*) {}
    virtual bool IsClimbable() const { return false; }
    virtual void ProcessNearCamera(const CVector&, float) {}
    virtual void UpdateInCutscene(float) {}
    // The sound bank an object or an animated prop holds let go.
    virtual void UnloadSound() {}
    // A ped's (game/peds: CPed) side of the props: the entity it acts on in
    // a prop's context (0 the prop it uses, 1 the prop it targets, 2 its
    // target; null for none), and the prop that binds it as its user.
    virtual CEntity* GetPropContextEntity(int) const { return nullptr; }
    virtual void TakeUsedProp(CPropAnim*) {}
    // An animated prop's step when its render object is made again, and
    // before the object goes (its kept tree stored).
    virtual void OnGeometryReload() {}
    virtual void OnQvlObjectDeleted() {}
    // An animated prop's children go, and it leaves its parent's socket,
    // before its render object is deleted.
    virtual void RemoveQvlAttachments() {}
    // A bike's (game/vehicles: CBike): the base animation its class starts
    // with instead of the model's first (null: the first), and how far its
    // suspension sets the drawn skeleton down.
    virtual const char* GetOwnBaseAnimation() const { return nullptr; }
    virtual float GetSuspensionOffset() const { return 0.0f; }

    // Run-time type id, taken from the shared counter on first use.
    static short GetCEntity();

    int GetType() const { return m_nTypeStatus >> 5; }
    void SetType(int type) { m_nTypeStatus = static_cast<uint8_t>((m_nTypeStatus & 0x1F) | ((type & 7) << 5)); }
    int GetStatus() const { return m_nTypeStatus & 0x1F; }
    bool TreatAsPlayerForCollisions() const { return GetStatus() == 0; }
    bool GetFlag(int i) const { return m_flags.Get(i); }
    void SetFlag(int i, bool on) { m_flags.Set(i, on); }

    // Collision and placement.
    void GetColModelTransform(CMatrix* out) const override { GetTransform(out); }
    CColModel* GetColModel() const;
    void InitCollision();
    void SetupBigBuilding();
    bool GetUsesCollision() const;
    void GetBoundCentre(CVector& out) const;
    CVector GetBoundCentre() const;
    float GetBoundRadius() const;
    float GetDistanceFromCentreOfMassToBaseOfModel() const;
    bool GetIsTouching(const CVector& p, float r) const;
    bool GetIsTouchingMoving(const CVector& p, float r) const;
    bool GetIsTouching(const Vector3& p, float r, float* dist) const;
    bool CheckInterval(int n) const;
    // The quarter (0 ahead, 1 left, 2 behind, 3 right) of a horizontal
    // offset in the entity's frame.
    int GetLocalDirection(const CVector2D& offset) const;
    virtual uint32_t GetClassHashName() const;
    bool IsInArea(int area) const { return m_nAreaCode == area || m_nAreaCode == 1; }
    bool IsInCurrentArea() const;
    static bool IsEntityPointerValid(CEntity* e);

    // Registered references.
    void RegisterReference(CEntity** p);
    void CleanUpOldReference(CEntity** p);
    void ResolveReferences();
    void PruneReferences();

    // Scene-graph object, animation and drawing.
    bool HasPreRenderEffects() const;
    // The lights of the model's 2D effects, once per frame before drawing.
    void ProcessLightsForEntity();
    // One of the model's lights breaks when struck.
    bool IsBreakableLight() const;
    void DeleteQvlObject();
    void AttachToQvlObject(NrBase* object);
    void DetachFromQvlObject();
    CMatrix* GetQvlMatrix() const;
    void UpdateQvlMatrix();
    void UpdateMatrix();
    bool GetIsOnScreen();
    bool GetIsOnScreenVisi();
    // The corner test: the eight corners of the bound rectangle at the
    // bound box's heights against the camera's near, far and side planes.
    bool GetIsOnScreenComplex();
    // Moves by d (x and y along the entity's own axes, z along world z) and
    // turns by q after the present orientation.
    void ApplyMotionDelta(const CQuaternion& q, const CVector& d);
    bool IsVisible();
    // Whether an occluder's outline hides the entity this frame. The
    // occluders rank above the world, so they answer through the test
    // flow/ installs; without one nothing is hidden.
    using OccludedTest = bool (*)(const CEntity*);
    static void SetOccludedTest(OccludedTest test) { ms_pOccludedTest = test; }
    bool IsEntityOccluded() const { return ms_pOccludedTest != nullptr && ms_pOccludedTest(this); }
    static inline OccludedTest ms_pOccludedTest = nullptr;
    // The alpha of every material of the render object: shared by every
    // entity of the model.
    void SetQvlObjectAlpha(int alpha);
    // The render object's own alpha (a clump's, held to a byte): a ped's
    // or a vehicle's fade, put on the model's shared materials only for
    // the entity's own draw. Nothing for an atomic.
    void SetClumpAlpha(int alpha);
    static void UpdateShoreFoam();

    NrBase* m_pQvlObject = nullptr;
    CEntityFlags m_flags;
    uint8_t m_nTypeStatus = 4;
    uint16_t m_nScanCode = 0;
    uint16_t m_nRandomSeed = 0;
    int16_t m_nModelIndex = -1;
    uint8_t m_nIplIndex = 255;
    uint8_t m_nAreaCode = 0;
    uint16_t m_nRenderScanCode = 0;
    // Nearer than this the entity is not drawn (it fades out instead).
    float m_fNearFadeDistance = 0.0f;
    AM_RenObj* m_pAnimInstance = nullptr;
    CReference* m_pFirstReference = nullptr;
    float m_fExtra = 0.0f;
    uint32_t m_nExtraWord = 0;
    // Set by a light of the model that switches the entity's own lights:
    // 1 while that light is off.
    uint8_t m_nLightsOff = 0;
    // Set while an entity path wrapper moves the entity along a path (the AI
    // keeps the wrappers; peds leave such entities out of their static
    // candidates and collide with them as with movables).
    bool m_bFollowsPath = false;
    // The list-node key of the entity's pool slot, worked out on first use
    // (the slot never changes while the object lives).
    uint32_t GetPtrNodeKey();

    // Shore-foam wave layers.
    static float m_rWaveVOfs[2];
    static float m_rWaveVDir[2];
    static float m_rWaveUOfs[2];
    static float m_rWavePrevUOfs[2];
    static float m_rWaveU[2];
    static int gBuildings;
    static int numEntitiesRendered;
    static float finalTimeElapsed;
    static bool bRenderAdditiveEntities;
    static bool bOnlyRenderAdditiveEntities;
    static bool bDisableTwoPassRendering;
    static uint32_t uOnlyRenderModelIndex;
    static int iAlphaReference;

private:
    static constexpr uint32_t kKeyUnset = 0xFFFFFFFEu;
    uint32_t m_nPtrNodeKey = kKeyUnset;
    // The sectors Add filed the entity in (x0 > x1: none). Remove takes it
    // out of exactly these: its bounds may have changed since (a collision
    // file giving its model its own collision in place of the stand-in
    // box), and a node left behind would name a freed slot.
    int8_t m_nFiledX0 = 1, m_nFiledY0 = 1, m_nFiledX1 = 0, m_nFiledY1 = 0;
    // The off-screen flag refreshed before an animation step.
    void RefreshOffScreen();
    // One animation step by entity type: the frame's step, or the one just
    // before drawing.
    void StepAnim(bool preRender);
    // One draw call, bracketed by the entity's own alpha (a vehicle's fade)
    // and the camera's alpha for it when flag 51 asks for it. A model's
    // entities share their materials, so the alpha is put on them for this
    // draw only and taken off after it.
    void DrawQvlObject(void (*draw)(NrBase*), int ownAlpha = 255);
};

// The entity a collision model is placed with: every owner is one. Null in,
// null out.
inline CEntity* GetOwnerEntity(ColModelOwner* owner) { return static_cast<CEntity*>(owner); }
inline const CEntity* GetOwnerEntity(const ColModelOwner* owner) { return static_cast<const CEntity*>(owner); }

// Checked casts by the type bits; null in, null out (the animated props'
// is game/weapons/PropAnim.h's).
CPed* GetEntityAsPed(CEntity* e);
CVehicle* GetEntityAsVehicle(CEntity* e);
CVehicle* GetEntityAsBike(CEntity* e);
// The entity of a ped, for folders that know peds only by name; null in,
// null out.
CEntity* GetPedAsEntity(CPed* ped);
const CEntity* GetPedAsEntity(const CPed* ped);

// The current matrix of one socket of an animated entity; false when the
// entity has none of that name, or when asked to skip off-screen entities
// and both the entity and the socket say so.
bool G_GetSocketMat(const CEntity* entity, unsigned int socketHash, CMatrix* out, bool skipWhenOffScreen);
