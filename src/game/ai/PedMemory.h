#pragma once
// A ped's memory from one frame to the next: its target and focus, the
// peds close by, its last attackers, when it last attacked, the peds it
// ignores, node cooldowns, props used and to use, where its throws should
// land, and the per-frame flags its action-tree conditions read.
#include <cstdint>

#include "base/Timer.h"
#include "base/Vector.h"
#include "base/containers/FixedSizedVector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class CPropAnim;
class CVehicle;

// A prop or object to act on: the entity, the sync point's hash name (or
// 0) and a score (a distance: lower is better).
struct PedInteractiveTarget {
    RefPtr<CEntity> m_pEntity;
    uint32_t m_nId = 0;
    float m_fScore = 0.0f;
};

class PedMemory {
public:
    static constexpr int kMaxKnownPeds = 16;
    static constexpr int kNumAttackers = 5;
    static constexpr uint32_t kMaxIgnoredPeds = 30;
    static constexpr uint32_t kMaxSecondaryPropTargets = 10;
    static constexpr int kNumDestPoints = 3;
    static constexpr uint32_t kMaxNodeCooldowns = 2;
    // A destination point whose x is this is empty.
    static constexpr float kEmptyDestPoint = 1.0e11f;
    // The last attack time before any attack.
    static constexpr uint32_t kNeverAttacked = 0xFFFFFFFFu;

    explicit PedMemory(CPed* owner);
    PedMemory(const PedMemory&) = delete;
    PedMemory& operator=(const PedMemory&) = delete;

    // Resets what a ped cleared for reuse forgets, and its senses.
    void Clear();
    // The frame's flags and the cooldowns that expired.
    void Update();

    // Target, focus and evaluated peds.
    void SetTarget(CEntity* target);
    void SetTargetPed(CPed* target);
    CEntity* GetTarget() const { return m_pTarget.Get(); }
    // The target as a ped that is not dead; null otherwise.
    CPed* ValidateTarget() const;
    CPed* GetFocusPed() const { return m_pFocusPed.Get(); }
    void SetFocusPed(CPed* ped) { m_pFocusPed = ped; }
    CPed* GetEvaluatedPed() const { return m_pEvaluatedPed.Get(); }
    void SetEvaluatedPed(CPed* ped) { m_pEvaluatedPed = ped; }
    // The entity a condition found for the nodes after it, and a ped that
    // passed by.
    CEntity* GetEvaluatedEntity() const { return m_pEvaluatedEntity.Get(); }
    void SetEvaluatedEntity(CEntity* entity) { m_pEvaluatedEntity = entity; }
    CEntity* GetPassingPed() const { return m_pPassingPed.Get(); }
    void SetPassingPed(CEntity* ped) { m_pPassingPed = ped; }

    // Attackers: a ring of the last five, newest at the index.
    void LastAttacker(CPed* attacker);
    void ClearAttackers();
    CPed* GetAttacker(int i) const { return i >= 0 && i < kNumAttackers ? m_apLastAttackers[i].Get() : nullptr; }
    // The latest attack was msAgo before now (at 0 when that is before the
    // clock's start).
    void RecordAttackTime(uint32_t msAgo) {
        const uint32_t now = CTimer::m_snTimeInMilliseconds;
        m_nLastAttackTime = now > msAgo ? now - msAgo : 0u;
    }
    // Whether the latest attack was less than ms before now: never when there
    // was none, or when its stamp is later than now.
    bool AttackedWithin(uint32_t now, uint32_t ms) const {
        return m_nLastAttackTime != kNeverAttacked && m_nLastAttackTime <= now && now - m_nLastAttackTime < ms;
    }

    // Close peds and the ignore list.
    bool HasSeenClosePed(CPed* ped);
    // False, with nothing added, when 30 are held already.
    bool AddIgnorePed(CPed* ped);
    void RemoveIgnorePed(CPed* ped);
    bool IgnorePed(CPed* ped) const;

    // Node cooldowns: at most two held; true while none is held for the node.
    void AddNodeCooldown(const ActionTreeName& node, uint32_t ms);
    bool HasNodeCooldown(const ActionTreeName& node) const;
    void RemoveExpiredCooldowns();

    // Used props and prop candidates.
    void PushModelIndexIntoUsedPropQueue(uint32_t model);
    bool IsModelIndexInUsedPropQueue(uint32_t model) const;
    void AddSecondaryPropTarget(CEntity* entity, uint32_t id, float score);

    // Destination points of thrown projectiles, first in, first out.
    void AddDestPoint(const CVector& point);
    bool HasDestPoint() const { return m_aDestPoints[0].x != kEmptyDestPoint; }
    CVector GetDestPoint();
    void ClearDestPoints();

    CPed* m_pOwner;
    // The close peds, rebuilt with the ped's lists.
    int32_t m_nKnownPeds = 0;
    RefPtr<CPed> m_apKnownPeds[kMaxKnownPeds];
    CVector m_aDestPoints[kNumDestPoints];
    int32_t m_nConditionWord0 = 0;
    float m_fMinEngageDistance = 0.0f;
    CVehicle* m_pVehicle = nullptr;
    int32_t m_nConditionWord1 = 0;
    PedInteractiveTarget m_ChosenProp;
    PedInteractiveTarget m_InteractiveTarget;
    FixedSizedVector<PedInteractiveTarget, kMaxSecondaryPropTargets> m_SecondaryPropTargets;
    int32_t m_nConditionWord2 = -1;
    int32_t m_aConditionWords[3] = {};
    int8_t m_nConditionByte = -1;
    int32_t m_nConditionWord3 = 0;
    bool m_bConditionFlag = false;
    bool m_bCollisionStarted = false;
    int32_t m_nCollisionStartedFrames = 0;
    bool m_bHitReactionEnded = false;
    bool m_bInHitReaction = false;
    bool m_bHasAttacked = false;
    // Registered, so a deleted attacker reads null.
    RefPtr<CPed> m_apLastAttackers[kNumAttackers];
    int32_t m_nAttackerIndex = 0;
    // The most recent ped to attack this one; null when none or deleted.
    RefPtr<CPed> m_pLastAttacker;
    // The last ped whose counted hit this one took; null when none or
    // deleted.
    RefPtr<CPed> m_pHitByPed;
    // The objective vehicle, the one the ped is about to use (target kind
    // 3), set by the vehicle conditions and tracks; null when none or
    // deleted.
    RefPtr<CEntity> m_pRememberedVehicle;
    RefPtr<CEntity> m_pSurfaceSearchEntity;
    bool m_bSurfaceFound = false;
    CVector m_vecSurfacePosition;
    float m_fPathNodeReachedDistance = 1.0f;
    // Set once a script gives the distance above.
    bool m_bPathNodeReachedDistanceSet = false;
    // How much a ped riding a bike smooths its path; set by scripts.
    float m_fBikePathSmoothing = 0.0f;
    bool m_bTrackFlag = false;
    float m_fRaceParameter = 0.5f;
    CVector m_vecWanderDirection;
    // The pavement node the ped was spawned on or last wandered to; null
    // when none.
    class CPathNode* m_pWanderNode = nullptr;
    RefPtr<CEntity> m_pTarget;
    RefPtr<CPed> m_pFocusPed;
    RefPtr<CPed> m_pEvaluatedPed;
    RefPtr<CEntity> m_pEvaluatedEntity;
    RefPtr<CEntity> m_pPassingPed;
    // The entity the last attacker, stimulus or objective condition named.
    RefPtr<CEntity> m_pRememberedEntity;
    // When the ped first saw the player of its current sighting (ms); 0
    // while it does not see him.
    uint32_t m_nSightTimer = 0;
    RefPtr<CPropAnim> m_pUsedProp;
    RefPtr<CPed> m_pProjectileTargetPed;
    uint32_t m_nLastAttackTime = kNeverAttacked;
    // Registered, so a deleted ped reads null; 30 at most.
    FixedSizedVector<RefPtr<CPed>, kMaxIgnoredPeds> m_IgnoreList;
    uint32_t m_aUsedPropModels[2] = {0xFFFFFFFFu, 0xFFFFFFFFu};  // newest first
    bool m_bHasAggressed = false;
    struct NodeCooldown {
        ActionTreeName node;
        uint32_t expiry = 0;  // ms
    };
    NodeCooldown m_aNodeCooldowns[kMaxNodeCooldowns];
    uint32_t m_nNodeCooldowns = 0;

private:
    void NewWanderDirection();
};
