/*
 * Holds what a ped carries over between frames and keeps the small lists inside it bounded. Update
 * runs the per-frame part: it counts down the collision flag, turns the animation state into
 * hit-reaction flags and drops cooldowns that ran out. SetTarget is the one way the target changes
 * here, since combat rights and node cooldowns belong to the old target and must go with it. Clear
 * readies the ped for reuse and passes the reset on to its senses, combat and targeting system.
 */
#include "game/ai/PedMemory.h"

#include "base/Random.h"
#include "game/ai/PedSense.h"
#include "game/core/EntityTypes.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TargetingSystem.h"

PedMemory::PedMemory(CPed* owner) : m_pOwner(owner) { ClearDestPoints(); }

void PedMemory::NewWanderDirection() {
    // The draws are separate statements because C++ leaves the evaluation order of function
    // arguments open; this way x takes the first number of the random sequence and y the second.
    const float x = base::RandomReal() * 2.0f - 1.0f;
    const float y = base::RandomReal() * 2.0f - 1.0f;
    m_vecWanderDirection = CVector(x, y, 0.0f);
    m_vecWanderDirection.Normalize();
}

void PedMemory::Clear() {
    SetTarget(nullptr);
    m_nKnownPeds = 0;
    for (auto& ped : m_apKnownPeds) ped = nullptr;
    // All three, so that no point of the ped's earlier life comes back
    // after a new one.
    ClearDestPoints();
    m_nConditionWord0 = 0;
    m_fMinEngageDistance = 0.0f;
    m_pVehicle = nullptr;
    m_nConditionWord1 = 0;
    m_ChosenProp = PedInteractiveTarget{};
    m_InteractiveTarget = PedInteractiveTarget{};
    m_nConditionWord2 = -1;
    for (int32_t& word : m_aConditionWords) word = 0;
    m_nConditionByte = -1;
    m_nConditionWord3 = 0;
    m_bConditionFlag = false;
    m_bCollisionStarted = false;
    m_nCollisionStartedFrames = 0;
    m_bHitReactionEnded = false;
    m_bInHitReaction = false;
    m_bHasAttacked = false;
    m_bSurfaceFound = false;
    m_fPathNodeReachedDistance = 1.0f;
    m_bPathNodeReachedDistanceSet = false;
    m_bTrackFlag = false;
    m_fRaceParameter = 0.5f;
    NewWanderDirection();
    m_pFocusPed = nullptr;
    m_pEvaluatedPed = nullptr;
    m_pEvaluatedEntity = nullptr;
    m_pPassingPed = nullptr;
    m_pRememberedEntity = nullptr;
    m_nSightTimer = 0;
    // The prop the ped used is let go and free for others.
    if (CPropAnim* prop = m_pUsedProp.Get()) {
        prop->Release(m_pOwner);
        prop->m_UsageLock.Reset();
    }
    m_pUsedProp = nullptr;
    m_nLastAttackTime = kNeverAttacked;
    m_pHitByPed = nullptr;
    // The references are nulled while the list still spans them; once Clear has dropped the size,
    // this loop would reach none and their registrations would stay.
    for (auto& ignored : m_IgnoreList) ignored = nullptr;
    m_IgnoreList.Clear();
    m_bHasAggressed = false;
    if (m_pOwner != nullptr) m_pOwner->m_PedSense.Clear();
    if (m_pOwner != nullptr) m_pOwner->m_PedCombat.Clear();
    // A no-op through SetTarget's early return, unless one of the steps since the first call has
    // set a target again.
    SetTarget(nullptr);
    // The targeting system mirrors the target: it forgets it too.
    if (m_pOwner != nullptr && m_pOwner->m_pTargetingSystem != nullptr) m_pOwner->m_pTargetingSystem->SetTarget(nullptr);
}

void PedMemory::Update() {
    if (m_bCollisionStarted) {
        // The test comes before the decrement, so a count of 2 keeps the flag up through two
        // updates and the third lowers it.
        if (m_nCollisionStartedFrames <= 0) m_bCollisionStarted = false;
        --m_nCollisionStartedFrames;
    }
    // Lowered on each update and raised below just on the first one after HitTree stops playing,
    // so conditions see the end of a reaction for one frame.
    m_bHitReactionEnded = false;
    if (m_pOwner != nullptr) {
        ActionController* controller = m_pOwner->GetActionController();
        if (controller->IsPlaying("HitTree", true, true)) {
            m_bInHitReaction = true;
        } else if (m_bInHitReaction) {
            m_bHitReactionEnded = true;
            m_bInHitReaction = false;
        }
        if (controller->IsPlaying("Offense", true, true)) m_bHasAttacked = true;
    }
    RemoveExpiredCooldowns();
}

void PedMemory::SetTarget(CEntity* target) {
    // A repeat of the present target returns here, so it costs the ped neither its attack rights
    // nor its node cooldowns. A ped cannot target itself.
    if (target == m_pOwner || target == m_pTarget.Get()) return;
    // The zone, tokens and rights held on the old target go with it.
    if (m_pOwner != nullptr) {
        // Both calls run before m_pTarget changes, while memory still names the target whose
        // rights are given up.
        m_pOwner->m_PedCombat.ReleaseAttackRightsForTarget();
        m_pOwner->m_PedCombat.CleanupCombatZone();
    }
    m_pTarget = target;
    m_nNodeCooldowns = 0;
}

void PedMemory::SetTargetPed(CPed* target) { SetTarget(target); }

CPed* PedMemory::ValidateTarget() const {
    CEntity* target = m_pTarget.Get();
    // m_pTarget may hold any kind of entity, so the type test has to precede the cast.
    if (target == nullptr || target->GetType() != ENTITY_TYPE_PED) return nullptr;
    auto* ped = static_cast<CPed*>(target);
    return ped->m_bIsDead ? nullptr : ped;
}

void PedMemory::LastAttacker(CPed* attacker) {
    // The index moves before the write, so it names the newest attacker. From a reset index of 0
    // the first goes into slot 1, the fourth into slot 4 and the fifth into slot 0; the sixth
    // replaces the oldest.
    m_nAttackerIndex = (m_nAttackerIndex + 1) % kNumAttackers;
    m_apLastAttackers[m_nAttackerIndex] = attacker;
    m_pLastAttacker = attacker;
}

void PedMemory::ClearAttackers() {
    for (auto& attacker : m_apLastAttackers) attacker = nullptr;
    m_nAttackerIndex = 0;
}

bool PedMemory::HasSeenClosePed(CPed* ped) {
    if (ped == nullptr || m_pOwner == nullptr) return false;
    // The count is clamped to 0..kMaxKnownPeds so that the loop stays inside the array whatever
    // was stored.
    const int count = m_nKnownPeds < 0 ? 0 : (m_nKnownPeds > kMaxKnownPeds ? kMaxKnownPeds : m_nKnownPeds);
    for (int i = 0; i < count; ++i)
        if (m_apKnownPeds[i].Get() == ped) return m_pOwner->m_PedSense.CanSee(ped);
    return false;
}

bool PedMemory::AddIgnorePed(CPed* ped) { return m_IgnoreList.PushBack(RefPtr<CPed>(ped)); }

void PedMemory::RemoveIgnorePed(CPed* ped) {
    for (uint32_t i = 0; i < m_IgnoreList.GetSize(); ++i) {
        if (m_IgnoreList[i].Get() == ped) {
            // Read before the erase, which shrinks the size.
            const uint32_t last = m_IgnoreList.GetSize() - 1;
            m_IgnoreList.QuickErase(i);
            // The vacated slot lets go of its registration.
            m_IgnoreList.begin()[last] = nullptr;
            return;
        }
    }
}

bool PedMemory::IgnorePed(CPed* ped) const {
    if (ped == nullptr) return false;
    for (const auto& ignored : m_IgnoreList)
        if (ignored.Get() == ped) return true;
    return false;
}

void PedMemory::AddNodeCooldown(const ActionTreeName& node, uint32_t ms) {
    // With both places taken a further cooldown is dropped. Otherwise the absolute end time is
    // stored: 500 ms added at 1000 expires on the first update at 1500 or later.
    if (m_nNodeCooldowns >= kMaxNodeCooldowns) return;
    m_aNodeCooldowns[m_nNodeCooldowns++] = {node, CTimer::m_snTimeInMilliseconds + ms};
}

bool PedMemory::HasNodeCooldown(const ActionTreeName& node) const {
    for (uint32_t i = 0; i < m_nNodeCooldowns; ++i)
        if (m_aNodeCooldowns[i].node == node) return false;
    return true;
}

void PedMemory::RemoveExpiredCooldowns() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (uint32_t i = 0; i < m_nNodeCooldowns;) {
        if (m_aNodeCooldowns[i].expiry <= now) {
            // The last entry fills the gap and i stays put, so that the moved entry is tested as
            // well.
            m_aNodeCooldowns[i] = m_aNodeCooldowns[--m_nNodeCooldowns];
        } else {
            ++i;
        }
    }
}

void PedMemory::PushModelIndexIntoUsedPropQueue(uint32_t model) {
    // Repeating the newest model changes nothing, which keeps the older one remembered: pushing 5,
    // 7, 7 leaves 7 and 5.
    if (model == m_aUsedPropModels[0]) return;
    m_aUsedPropModels[1] = m_aUsedPropModels[0];
    m_aUsedPropModels[0] = model;
}

bool PedMemory::IsModelIndexInUsedPropQueue(uint32_t model) const {
    return model == m_aUsedPropModels[0] || model == m_aUsedPropModels[1];
}

void PedMemory::AddSecondaryPropTarget(CEntity* entity, uint32_t id, float score) {
    if (entity == nullptr) return;
    const uint32_t classHash = entity->GetClassHashName();
    // One candidate is held per kind, meaning the same non-zero class hash or the same model, and
    // the lower score wins. Against a held score of 4.0, a newcomer at 2.5 takes the entry over
    // and one at 6.0 is dropped.
    for (PedInteractiveTarget& held : m_SecondaryPropTargets) {
        CEntity* other = held.m_pEntity.Get();
        if (other == nullptr) continue;
        const uint32_t otherHash = other->GetClassHashName();
        const bool sameKind = (classHash != 0 && otherHash != 0 && classHash == otherHash) ||
                              other->m_nModelIndex == entity->m_nModelIndex;
        if (!sameKind) continue;
        if (score < held.m_fScore) {
            held.m_pEntity = entity;
            held.m_nId = id;
            held.m_fScore = score;
        }
        return;
    }
    PedInteractiveTarget added;
    added.m_pEntity = entity;
    added.m_nId = id;
    added.m_fScore = score;
    m_SecondaryPropTargets.PushBack(added);
}

void PedMemory::AddDestPoint(const CVector& point) {
    // Takes the first empty slot; a fourth point is dropped while three are waiting.
    for (CVector& slot : m_aDestPoints) {
        if (slot.x == kEmptyDestPoint) {
            slot = point;
            return;
        }
    }
}

CVector PedMemory::GetDestPoint() {
    const CVector first = m_aDestPoints[0];
    // Shifting keeps the filled slots at the front, which is why HasDestPoint can look at slot 0
    // alone. On an empty queue the returned x is kEmptyDestPoint, so ask HasDestPoint first.
    m_aDestPoints[0] = m_aDestPoints[1];
    m_aDestPoints[1] = m_aDestPoints[2];
    m_aDestPoints[2].x = kEmptyDestPoint;
    return first;
}

void PedMemory::ClearDestPoints() {
    for (CVector& slot : m_aDestPoints) slot = CVector(kEmptyDestPoint, 0.0f, 0.0f);
}
