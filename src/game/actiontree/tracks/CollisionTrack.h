#pragma once
// How a blow lands. While its node plays, the track follows one joint of the
// attacking ped as a sphere during a window of node time, sweeps it from its
// previous to its current position, records each ped, prop, object and
// vehicle it touches once, and makes them react. It also drives the
// attacker's attack phase. The weapon collision tracks share the base.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class CPtrNode;
class CWorldScan;
class PedMemory;

// What the blows' tracks share.
namespace collisionhelp {
// Line-of-sight flags of the hit tests: buildings, objects, see-through
// surfaces let through.
constexpr int kSightFlags = 0x49;
// How far round a blow the world's sectors are searched.
constexpr float kSectorReach = 4.0f;
// A car of this class (a mower or a go-kart) is ridden in the open, so a
// blow reaches its driver.
inline bool IsOpenCarClass(int vehicleClass) { return vehicleClass == 6 || vehicleClass == 7; }
// Takes part in collision tests as in physical collisions.
bool UsesCollision(const CEntity* e);
// The game clock plus some seconds, as the unsigned milliseconds a ped
// keeps; a sum below zero is 0 rather than a wrapped value.
uint32_t ClockPlus(float seconds);
// The CWorld ignore slot for the length of one query.
class IgnoreFor {
public:
    explicit IgnoreFor(CEntity* e);
    ~IgnoreFor();
    IgnoreFor(const IgnoreFor&) = delete;
    IgnoreFor& operator=(const IgnoreFor&) = delete;

private:
    CEntity* m_pSaved;
};
}  // namespace collisionhelp

// One entity the blow touched.
struct CollisionHitRecord {
    RefPtr<CEntity> m_Entity;  // null: a free slot
    float m_fTime = 0.0f;      // since the slot was last processed
    CVector m_Position;        // the contact point
    int32_t m_Kind = -1;       // the victim's attack sphere; -1 objects and vehicles
};

class BaseCollisionTrack : public INodeReferenceTrack {
    AT_CLASS_ID(BaseCollisionTrack, INodeReferenceTrack)
public:
    static constexpr int kMaxHits = 16;

    void Reset();
    // Empties the hit list.
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override { return true; }
    bool IsActionNodeResolved() override { return IsGiverNodeResolved() && IsReceiverNodeResolved(); }
    void ReleaseReference() override;
    void SetActionNodeParent(ActionNode* node) override;

    bool IsGiverNodeResolved();
    bool IsReceiverNodeResolved();

    bool alreadyHit(CEntity* entity) const;
    // False when the entity is in the list already or no slot is free.
    bool recordHit(CEntity* entity, const CVector& position, int kind);
    // maxTime -1: slots are never emptied by age.
    void advanceAllHitTimes(float dt, float maxTime);

    // A taken hit: the blow's effect, sound and values go into the
    // entity's hit record; a ped victim's accessories are knocked and the
    // attacker's special grows.
    void AfterTakenHit(CEntity* entity, CPed* victim, CPed* attacker);

    // Each answers whether it recorded something. `centre`, when given, is
    // where the line of sight to a victim starts.
    bool TestPedCollisions(PedMemory* memory, const CVector* centre, const CVector& strike, float sweep, float radius);
    bool TestObjectCollisions(const CVector* centre, const CVector& strike, float sweep, float radius);
    bool TestVehicleCollisions(const CVector& strike, float sweep, float damage, CEntity* attacker);
    // Contact point and attack sphere of a ped the sweep touches.
    bool Helper_PedCollisionTests(CPed* ped, const CVector* centre, const CVector& strike, float sweep, float radius,
                                  CVector& contact, int& kind);
    bool Helper_ObjectCollisionTests(CPtrNode* list, const CVector* centre, const CVector& strike, float sweep,
                                     float radius);
    bool Helper_VehicleCollisionTests(CPtrNode* list, const CVector& strike, float sweep, float damage,
                                      CEntity* attacker);

    float m_fWindowStart = 0.0f;            // 24
    float m_fWindowEnd = -1.0f;             // 28; negative: open until the track ends
    ActionTreeString m_HitSoundName;        // 32
    int32_t m_PlayHitSound = 1;             // 36
    ActionTreeString m_HitEffectName;       // 40
    ActionTreeString m_ReactionName;        // 44
    float m_fRehitTime = 5.0f;              // 48
    float m_fDamage = 0.0f;                 // 52, peds and vehicles
    float m_fReactionParamA = -1.0f;        // 56
    float m_fReactionParamB = 0.0f;         // 60
    float m_fVictimValueB = -1.0f;          // 64
    float m_fVictimValueA = -1.0f;          // 68
    float m_fWeaponValue = 0.0f;            // 72, the weapon collision tracks'
    float m_fKnockAccessories = 0.0f;       // 76
    float m_fObjectDamage = 20.0f;          // 80, props and objects
    float m_fSpecialIncrease = 0.0f;        // 84
    int32_t m_ReactionFlagA = 0;            // 88
    int32_t m_bOnlyTarget = 0;              // 92
    float m_fRadius = 0.0f;                 // 96, set by the derived class
    ActionNodeReference m_GiverNode;        // 100, path at 108
    ActionNodeReference m_ReceiverNode;     // 116, path at 124
    CollisionHitRecord m_Hits[kMaxHits];    // 132, run time
    CVector m_PrevPosition;                 // 580, run time

    static constexpr uint32_t kStoredSize = 596;
    static const StoredLayout s_StoredLayout;

protected:
    // The world scan of the running test; each vehicle and object is looked
    // at once per scan.
    const CWorldScan* m_pScan = nullptr;
    // The attacker of the running test, never struck by its own blow.
    CEntity* m_pAttacker = nullptr;
};

// The engine's own blow ("Collision").
class CollisionTrack : public BaseCollisionTrack {
    AT_CLASS_ID(CollisionTrack, BaseCollisionTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    bool TestAllCollisions(const CVector* centre, const CVector& strike, float sweep, float radius);

    ActionContext* m_pContext = nullptr;  // 596, run time
    int32_t m_JointIndex = 24;            // 600
    int32_t m_ReactionFlagB = 1;          // 604
    int32_t m_bGrapple = 0;               // 608
    int32_t m_GrappleKind = 0;            // 612
    int32_t m_bAddGiverTracks = 0;        // 616
    int32_t m_ReactionFlagC = 0;          // 620
    int32_t m_ReactionFlagD = 0;          // 624

    static constexpr uint32_t kStoredSize = 628;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CPed* Attacker() const;
    // Makes the recorded entities react, in slot order; stops early where
    // the rules say so.
    void ProcessHits();
    // False: stop processing this update.
    bool ProcessSlot(CollisionHitRecord& slot, CPed* attacker);
    CVector m_Strike;  // host only: this update's strike position
};
