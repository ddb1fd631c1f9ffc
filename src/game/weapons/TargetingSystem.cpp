/*
 * Update drives one frame for a pad-driven owner: it reads the lock button, derives the aim with
 * SetAim, refreshes the list, the scores and the current target, then steps the state machine that
 * takes, switches, loses or regains a target. The order matters, because scoring and
 * FindBestTarget read the lock flag and the cone mode set earlier in the same frame. The candidate
 * list is shared by these steps and is reordered even by const queries. A score of kNoneScore
 * marks a candidate that may not be chosen. Refreshes run on millisecond intervals, which the
 * force flag or a zeroed time stamp can bypass.
 */
#include "game/weapons/TargetingSystem.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Timer.h"
#include "game/core/CameraService.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/effects/FireManager.h"
#include "game/physics/Object.h"
#include "game/physics/ObjectData.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingPeds.h"
#include "game/world/World.h"

uint32_t TargetingSystem::s_OverideTargetSwitchPause = 333;
CEntity* TargetingSystem::s_pLastAutoTarget = nullptr;

namespace {
constexpr int kCameraOffsetAiming = 13;
constexpr uint32_t kListInterval = 500;
constexpr uint32_t kCurrentInterval = 10;
constexpr uint32_t kPrevBestKeep = 10;
// After this many milliseconds out of sight the current target's score is set to none, and under
// the lock CheckTarget then fails and the target is lost.
constexpr uint32_t kUnseenLimit = 2000;
constexpr float kEyeHeight = 1.2f;

uint32_t Now() { return CTimer::m_snTimeInMilliseconds; }
// These kinds give way to the others: FindBestTarget skips them under auto-fire, and also below
// the just-released target in the sorted list.
bool IsSecondary(ETargetType t) { return t == TARGET_HELD_PED || t == TARGET_PROTECTED_PED || t == TARGET_OBJECT; }

// Descending by score: a quicksort with the middle entry's score as pivot
// and Hoare's partition, so equal scores keep the order it leaves them in.
void SortTargets(std::vector<CTarget>& list, int lo, int hi) {
    while (lo < hi) {
        // The pivot is copied because the swaps below may move its entry. The midpoint rounds
        // down, so it is never the last index of the range; that keeps j below hi and makes both
        // parts non-empty, without which the loop might not end. With scores 5, 9, 1, 7 the pivot
        // is 9, one swap gives 9, 5, 1, 7, and j ends at 0: the parts are 0..0 and 1..3.
        const float pivot = list[size_t((lo + hi) / 2)].m_score;
        int i = lo - 1, j = hi + 1;
        for (;;) {
            do ++i;
            while (list[size_t(i)].m_score > pivot);
            do --j;
            while (list[size_t(j)].m_score < pivot);
            if (i >= j) break;
            std::swap(list[size_t(i)], list[size_t(j)]);
        }
        // The smaller half by recursion, the larger by the loop: the depth
        // stays bounded whatever the scores.
        if (j - lo < hi - j - 1) {
            SortTargets(list, lo, j);
            lo = j + 1;
        } else {
            SortTargets(list, j + 1, hi);
            hi = j;
        }
    }
}
}  // namespace

// The fallback is built once, on first use, but the pointer is tested on each call, so tuning that
// is loaded later takes over at once.
const PlayerButes& TargetingSystem::Tuning() {
    static PlayerButes fallback = [] {
        PlayerButes b;
        b.Reset();
        return b;
    }();
    return PlayerButes::s_pPlayerButes != nullptr ? *PlayerButes::s_pPlayerButes : fallback;
}

TargetingSystem::TargetingSystem(CEntity* owner) : m_pOwner(owner) { Clear(); }

TargetingSystem::~TargetingSystem() { ClearTargets(); }

// Resets the targets, the lock and the time stamps, but leaves the candidate list and the values
// from SetParams as they are.
void TargetingSystem::Clear() {
    m_state = TARGETING_IDLE;
    m_eyePos = CVector();
    m_aimDir = CVector();
    m_overrideDir = CVector();
    // -1 stands for no override, so it must not be used as a real range.
    m_overrideRange = -1.0f;
    m_overrideLastFrame = m_manualLock = m_releasedPending = m_overrideHeld = false;
    m_targetAlive = true;
    m_releaseExpiry = m_prevBestTime = m_lastSwitchTime = m_overrideTime = 0;
    // Zero makes these refreshes count as long overdue, and a zero m_scoreTime also switches off
    // the once-per-millisecond guard in UpdateTargetScores.
    m_listTime = m_scoreTime = m_currentTime = 0;
    m_pCurrentTarget = nullptr;
    m_pLostTarget = nullptr;
    m_pPrevBestTarget = nullptr;
    m_pLastManualTarget = nullptr;
    m_pReleasedTarget = nullptr;
    m_pDirTossTarget = nullptr;
    m_rangeMultiplier = 1.0f;
    m_rangeMultiplierWeapon = -1;
    m_lockTime = 0.0f;
}

void TargetingSystem::SetParams(float coneWidth, float pitchRatio, float firstPersonConeWidth, float distWeight,
                                float angleWeight, float range, float peripheralConeWidth, float peripheralPitchRatio,
                                float peripheralRange, float extra, bool allowDeadTargets) {
    m_coneHalfYaw = coneWidth / 2.0f;
    m_conePitchRatio = pitchRatio;
    m_firstPersonHalfYaw = firstPersonConeWidth / 2.0f;
    m_distWeight = distWeight;
    m_angleWeight = angleWeight;
    m_range = range;
    m_peripheralHalfYaw = peripheralConeWidth / 2.0f;
    m_peripheralPitchRatio = peripheralPitchRatio;
    m_peripheralRange = peripheralRange;
    m_extraParam = extra;
    m_allowDeadTargets = allowDeadTargets;
}

// The state is not touched here. Update copes with a state whose target has gone: a set target
// that reads as null, for example, turns to idle there.
void TargetingSystem::ClearTargets() {
    m_pPrevBestTarget = nullptr;
    m_pCurrentTarget = nullptr;
    m_pLostTarget = nullptr;
    m_targets.clear();
}

CEntity* TargetingSystem::Owner() const { return m_pOwner; }

bool TargetingSystem::IsPadDriven(CEntity* owner) const {
    return owner != nullptr && (TargetingPeds().IsPlayer(owner) || TargetingPeds().PadOf(owner) >= 0);
}

// The pointer leads into the vector itself, so it must not be kept across anything that adds,
// erases or sorts entries. KeepTarget, UpdateTargetList and FindBestTarget all do one of these.
CTarget* TargetingSystem::Find(const CEntity* entity) const {
    if (entity == nullptr) return nullptr;
    for (CTarget& t : m_targets)
        if (t.m_pEntity.GetEntity() == entity) return &t;
    return nullptr;
}

void TargetingSystem::SetTargetDirOverride(const CVector& dir, bool coneMode) {
    m_coneMode = coneMode;
    m_overrideDir = dir;
    // The stamp makes the direction valid just for an Update that runs at the same clock value, so
    // this has to be called anew each frame, before Update. A direction of length 0.1 or less
    // stores 0, which means no override; a stick near its centre therefore does nothing.
    m_overrideTime = dir.Magnitude() > 0.1f ? Now() : 0;
}

bool TargetingSystem::UpdateManualLockTargetingActive() {
    CEntity* owner = Owner();
    const ITargetingPeds& peds = TargetingPeds();
    bool held = false;
    if (owner != nullptr) {
        // The player and pad 0 read input 0 and pad 1 reads input 1. Any other pad number leaves
        // the lock off.
        const int pad = peds.PadOf(owner);
        if (peds.IsPlayer(owner) || pad == 0) held = peds.LockOnInput(owner, 0);
        else if (pad == 1) held = peds.LockOnInput(owner, 1);
        // A pressed button does not count while the lock is barred or the view is first person, so
        // the rest of the frame sees it as released.
        if (held && (peds.LockBarred(owner) || IsInFirstPersonMode())) held = false;
    }
    m_manualLock = held;
    return held;
}

void TargetingSystem::SetTarget(CEntity* target) {
    if (target != nullptr) {
        // The result is ignored on purpose: a set target need not be in the candidate list. While
        // the state is TARGETING_SET, Update does no searching and only watches for the entity
        // going away or becoming untargetable.
        SetCurrentTarget(target);
        m_state = TARGETING_SET;
    } else {
        m_pCurrentTarget = nullptr;
        m_state = TARGETING_IDLE;
    }
}

bool TargetingSystem::SetCurrentTarget(CEntity* target) {
    // Returning early for the same target keeps m_lockTime running. Past this point the target has
    // changed, so the accuracy has to build up from zero again.
    if (target == m_pCurrentTarget.Get()) return true;
    m_lockTime = 0.0f;
    m_pCurrentTarget = target;
    if (target == nullptr) return true;
    if (Find(target) == nullptr) return false;
    CEntity* owner = Owner();
    // UpdateCurrentTarget compares against this flag to notice a death, so it must describe the
    // new target and not the one before.
    if (target->GetType() == ENTITY_TYPE_PED) m_targetAlive = !TargetingPeds().IsDead(target);
    // Remembered for two uses: FindBestTarget skips it under the lock, so that a switch lands on
    // someone else, and Update turns it into the released target when the button is let go.
    if (owner != nullptr && m_manualLock && TargetingPeds().IsPlayer(owner)) m_pLastManualTarget = target;
    return true;
}

// Tries the cheap answers first: the current target, the recent result, the toss target, the
// grappled ped, and last a full search. A result from the last three is cached, and Update drops
// it once it is more than 10 ms old, so repeated calls within a frame do not search again.
CEntity* TargetingSystem::GetBestTarget() const {
    if (CEntity* current = m_pCurrentTarget.Get()) return current;
    if (CEntity* prev = m_pPrevBestTarget.Get()) return prev;
    CEntity* best = m_pDirTossTarget.Get();
    if (best == nullptr && Owner() != nullptr) best = TargetingPeds().GrappleTarget(m_pOwner);
    if (best == nullptr) best = FindBestTarget();
    if (best != nullptr) {
        m_pPrevBestTarget = best;
        m_prevBestTime = Now();
    }
    return best;
}

void TargetingSystem::SetAim(const CVector& origin, const CVector& eye, const CVector& direction) {
    m_aimOrigin = origin;
    m_eyePos = eye;
    m_aimDir = direction;
    m_aimYaw = CGeneral::GetYaw(direction);
    // Pitch is the angle between the horizontal length and the height: a direction of (3, 4, 5)
    // passes 5 and 5. The direction need not be of unit length for this.
    m_aimPitch = CGeneral::GetATanOfXY(std::sqrt(direction.x * direction.x + direction.y * direction.y), direction.z);
    m_halfYaw = IsInFirstPersonMode() ? m_firstPersonHalfYaw : m_coneHalfYaw;
}

// Camera mode 13 counts as first person only when the owner's weapon asks for it, and a weapon
// without butes does not.
bool TargetingSystem::IsInFirstPersonMode() const {
    const int type = static_cast<int>(CameraService().Mode());
    if (type == kCameraModeFirstPerson) return true;
    if (type != kCameraOffsetAiming || Owner() == nullptr) return false;
    // The stored word at 0x80 of a weapon's butes asks for first-person aim.
    const ObjectButes* butes = CModelInfo::Butes(TargetingPeds().WeaponModel(m_pOwner));
    return butes != nullptr && butes->m_nThrowable != 0;
}

// The type check is what makes the cast valid. Animated props give null here as well, so the hit
// point test on a lost target in Update applies to plain objects alone.
CObject* TargetingSystem::GetEntityAsObject(CEntity* entity) {
    return entity != nullptr && entity->GetType() == ENTITY_TYPE_OBJECT ? static_cast<CObject*>(entity) : nullptr;
}

void TargetingSystem::Update(bool force) {
    const uint32_t now = Now();
    // The unsigned subtraction gives the right age even when the millisecond clock has wrapped
    // round to zero.
    if (m_pPrevBestTarget.Get() != nullptr && now - m_prevBestTime > kPrevBestKeep) m_pPrevBestTarget = nullptr;
    CEntity* owner = Owner();
    if (!IsPadDriven(owner)) return;
    const ITargetingPeds& peds = TargetingPeds();

    // A set target shuts out the rest of the frame: neither the lock, the aim nor the list is
    // refreshed until it is gone or flagged as untargetable.
    if (m_state == TARGETING_SET) {
        CEntity* target = m_pCurrentTarget.Get();
        if (target == nullptr || target->GetFlag(kEfUntargetable)) {
            m_pCurrentTarget = nullptr;
            m_state = TARGETING_IDLE;
        }
        return;
    }

    // Taken before anything below can change the current target. It later tells whether a switch
    // really happened, and it is what the lost state remembers.
    CEntity* previous = m_pCurrentTarget.Get();
    const bool firstPerson = IsInFirstPersonMode();
    UpdateManualLockTargetingActive();
    peds.ClearFaceTargetFlag(owner);

    // The lock has just been let go. Its target becomes the released one, which the next press
    // passes over for as long as the tuning's memory time lasts.
    if (!m_manualLock && m_pLastManualTarget.Get() != nullptr) {
        m_pReleasedTarget = m_pLastManualTarget.Get();
        m_releasedPending = true;
        m_pLastManualTarget = nullptr;
        m_releaseExpiry = now + uint32_t(Tuning().m_nReleasedTargetMemoryTime);
    }

    const bool overrideActive = (m_overrideTime != 0 && m_overrideTime == now) || m_overrideHeld;
    // Cone mode ends with the override that asked for it. This must come before the scoring, since
    // Rescore is stricter in cone mode.
    if (!overrideActive && m_overrideLastFrame) m_coneMode = false;

    // The eye, the origin and the direction of this frame.
    const CVector eye = owner->GetPosition() + CVector(0.0f, 0.0f, kEyeHeight);
    CVector origin = eye;
    CVector dir = owner->GetForwardVector();
    CEntity* current = m_pCurrentTarget.Get();
    if (firstPerson) {
        origin = CameraService().Position();
        dir = CameraService().Forward();
    } else if (overrideActive && m_coneMode) {
        dir = m_overrideDir;
        if (current != nullptr)
            origin = current->GetPosition() + CVector(0.0f, 0.0f, 0.6f * current->GetHeight()) + 0.2f * dir;
    } else if (overrideActive) {
        // Without cone mode the lock outranks the stick, and the owner's forward vector stays in
        // use.
        if (!m_manualLock) dir = m_overrideDir;
    } else if (current != nullptr) {
        dir = current->GetPosition() - owner->GetPosition();
        dir.Normalize();
    }
    SetAim(origin, eye, dir);

    UpdateTargets(force);
    // The pass above may have kept scores up to 200 ms old that were measured along the override's
    // direction. They are renewed once, on the frame after it ends.
    if (!overrideActive && m_overrideLastFrame) UpdateTargetScores(true);
    m_overrideLastFrame = overrideActive;

    switch (m_state) {
        case TARGETING_IDLE:
            // Without the lock no current target is held; GetBestTarget then searches when it is
            // asked.
            if (m_manualLock) GotoState_Active();
            else m_pCurrentTarget = nullptr;
            break;
        case TARGETING_ACTIVE:
            if (!m_manualLock) {
                m_pCurrentTarget = nullptr;
                m_state = TARGETING_IDLE;
            } else if (overrideActive && m_coneMode) {
                // One switch per pause, or a stick held to the side would run through the targets
                // frame by frame. After a switch at 1000 ms the next can come at 1333 ms.
                if (now - m_lastSwitchTime >= s_OverideTargetSwitchPause) {
                    UpdateTargetScores(true);
                    TakeBest(FindBestTarget(), previous, now);
                    RangeTest(previous, firstPerson);
                }
            } else if (!CheckTarget()) {
                // The score became none or the entry left the list, for example by range or by
                // staying out of sight.
                LoseTarget(previous, firstPerson);
            }
            break;
        case TARGETING_LOST: {
            CEntity* lost = m_pLostTarget.Get();
            const CObject* lostObject = GetEntityAsObject(lost);
            const bool destroyed = lostObject != nullptr && lost->GetHitPoints() <= 0.0f;
            const CTarget* entry = Find(lost);
            // The lost target comes back once it scores again, provided the button is still held
            // and it was not destroyed in the meantime.
            if (m_manualLock && lost != nullptr && !destroyed && entry != nullptr && entry->m_score != kNoneScore) {
                // Both must be cleared before the search in GotoState_Active, which would
                // otherwise skip this very entity.
                m_pLastManualTarget = nullptr;
                m_pReleasedTarget = nullptr;
                GotoState_Active();
                if (SetCurrentTarget(lost)) m_pLostTarget = nullptr;
            } else if (overrideActive && m_coneMode) {
                UpdateTargetScores(true);
                if (CEntity* best = FindBestTarget()) {
                    GotoState_Active();
                    TakeBest(best, previous, now);
                    m_pLostTarget = nullptr;
                    RangeTest(previous, firstPerson);
                }
            } else if (lost == nullptr || !m_manualLock || destroyed) {
                m_pCurrentTarget = nullptr;
                m_state = TARGETING_IDLE;
            }
            break;
        }
        case TARGETING_SET: break;
    }

    if (m_releasedPending) {
        // This runs after the state machine, so the first search of a new press still skips the
        // released target. If that search finds nothing else, the memory is gone by the next frame
        // and the same target may be taken again.
        if (m_manualLock || now > m_releaseExpiry) {
            m_pReleasedTarget = nullptr;
            m_releasedPending = false;
        }
    }

    // The time step counts fiftieths of a second, so a step of 1.0 adds 20 ms. Fractions of a
    // millisecond are dropped.
    if (m_manualLock && m_pCurrentTarget.Get() != nullptr)
        m_lockTime += std::floor(1000.0f * CTimer::ms_fTimeStep / 50.0f);
}

// Finding nothing keeps the current target. The switch pause restarts only if the target differs
// from the one at the start of the frame, so choosing the same one again costs no waiting time.
void TargetingSystem::TakeBest(CEntity* best, CEntity* previous, uint32_t now) {
    if (best == nullptr) return;
    SetCurrentTarget(best);
    if (m_pCurrentTarget.Get() != previous) m_lastSwitchTime = now;
}

void TargetingSystem::RangeTest(CEntity* previous, bool firstPerson) {
    CEntity* current = m_pCurrentTarget.Get();
    if (current == nullptr) return;
    // The loss factor sets the dropping distance apart from the one used for collecting. With a
    // range of 20, a range factor of 1 and a loss factor of 1.5, a target is dropped beyond 30.
    const float reach = m_range * CalcRangeFactor() * Tuning().m_fTargetLossRangeFactor;
    if ((current->GetPosition() + CVector(0.0f, 0.0f, 1.0f) - m_eyePos).Magnitude() > reach)
        LoseTarget(previous, firstPerson);
}

// First person forgets the target at once; otherwise it is kept as lost, so that it can be
// regained while the button stays down.
void TargetingSystem::LoseTarget(CEntity* previous, bool firstPerson) {
    if (firstPerson) {
        m_pCurrentTarget = nullptr;
        m_state = TARGETING_IDLE;
    } else {
        GotoState_LostTarget(previous);
    }
}

bool TargetingSystem::CheckTarget() const {
    const CTarget* entry = Find(m_pCurrentTarget.Get());
    return entry != nullptr && entry->m_score != kNoneScore;
}

// The state changes only when a target was found, so a caller in the idle or lost state stays
// there and tries again on a later frame.
void TargetingSystem::GotoState_Active() {
    UpdateTargetScores(true);
    SetCurrentTarget(FindBestTarget());
    if (m_pCurrentTarget.Get() != nullptr) m_state = TARGETING_ACTIVE;
}

void TargetingSystem::GotoState_LostTarget(CEntity* entity) {
    // A null entity leaves nothing to wait for, so the state goes straight to idle.
    m_pLostTarget = entity;
    m_pCurrentTarget = nullptr;
    m_state = entity != nullptr ? TARGETING_LOST : TARGETING_IDLE;
}

void TargetingSystem::UpdateTargets(bool force) {
    // The order matters: a new entry starts with the none score and cannot be chosen until the
    // score pass has judged it.
    UpdateTargetList(force);
    UpdateTargetScores(force);
    UpdateCurrentTarget(force);
}

// An entity already listed keeps its entry, and with it the sight times, and is only marked again.
// This also prevents duplicates when an entity is met twice in one refresh.
void TargetingSystem::KeepTarget(CEntity* entity) {
    CTarget* entry = Find(entity);
    if (entry == nullptr) {
        m_targets.emplace_back();
        entry = &m_targets.back();
        entry->m_pEntity = entity;
    }
    entry->m_flags |= CTarget::kKeep;
}

void TargetingSystem::UpdateTargetList(bool force) {
    const uint32_t now = Now();
    if (!force && now - m_listTime < kListInterval) return;
    m_listTime = now;
    // Mark and sweep: the marks are cleared, whatever is still in reach is marked again, and the
    // loop at the end erases the rest.
    for (CTarget& t : m_targets) t.m_flags &= ~CTarget::kKeep;
    CEntity* owner = Owner();
    const ITargetingPeds& peds = TargetingPeds();
    const float reach = m_range * CalcRangeFactor();
    for (int i = 0, n = peds.PedSlots(); i < n; ++i) {
        CEntity* ped = peds.PedInSlot(i);
        if (ped == nullptr || ped == owner) continue;
        if ((ped->GetPosition() + CVector(0.0f, 0.0f, 1.0f) - m_eyePos).Magnitude() < reach) KeepTarget(ped);
    }
    if (owner != nullptr) {
        CollectObjects(owner);
        CEntity* prop = peds.PropTarget(owner);
        // The owner's own prop target is kept whatever its distance; it just has to be damageable.
        if (prop != nullptr && prop->IsDamageable()) KeepTarget(prop);
    }
    // Going backwards keeps the indices still to be visited valid after an erase.
    for (size_t i = m_targets.size(); i-- > 0;) {
        const CTarget& t = m_targets[i];
        if (t.m_pEntity.GetEntity() == nullptr || (t.m_flags & CTarget::kKeep) == 0)
            m_targets.erase(m_targets.begin() + std::ptrdiff_t(i));
    }
}

void TargetingSystem::CollectObjects(CEntity* owner) {
    if (CWorld::ms_aSectors == nullptr) return;
    // The cap of 50 bounds how far the second point can lie from the eye, and so how far away the
    // visited sectors can be.
    const float reach = std::clamp(m_range * CalcRangeFactor(), 0.0f, 50.0f);
    const CVector far = m_eyePos + reach * owner->GetForwardVector();
    const int x0 = CWorld::GetSectorIndexRaw(m_eyePos.x), y0 = CWorld::GetSectorIndexRaw(m_eyePos.y);
    const int x1 = CWorld::GetSectorIndexRaw(far.x), y1 = CWorld::GetSectorIndexRaw(far.y);
    int cells[4][2] = {{x0, y0}, {x1, y1}, {x0, y1}, {x1, y0}};
    // With the eye in cell (10, 10) and the far point in (11, 11), the two corner cells (10, 11)
    // and (11, 10) are visited too. If the cells share a row or a column, the corners would repeat
    // the two ends, so two entries are enough.
    const int count = (x0 != x1 && y0 != y1) ? 4 : 2;
    const bool player = TargetingPeds().IsPlayer(owner);
    CWorldScan scan;
    for (int c = 0; c < count; ++c) {
        const int x = cells[c][0], y = cells[c][1];
        // Cells beyond the world's grid hold nothing to visit.
        if (x < 0 || x >= CWorld::kSectorsX || y < 0 || y >= CWorld::kSectorsY) continue;
        CPtrList& list = CWorld::GetSector(x, y)->m_lists[CWorld::GetListIndex(ENTITY_TYPE_OBJECT)];
        for (CPtrNode* n = list.GetFirst(); n != nullptr; n = n->GetNextPtr()) {
            CEntity* e = n->GetEntity();
            if (e == nullptr || !scan.Visit(e) || e->GetFlag(EF_PROJECTILE)) continue;
            const int model = e->m_nModelIndex;
            // Animated props share the sector list with plain objects but have their own rule: the
            // model must be marked targetable, and the prop must be damageable, burning or one of
            // two named models.
            if (e->GetType() == ENTITY_TYPE_PROPANIM) {
                const CBaseModelInfo* base = CModelInfo::GetModelInfo(model);
                if (base == nullptr || base->m_type != MODELINFO_PANIM ||
                    !static_cast<const CPAnimModelInfo*>(base)->m_bTargetable)
                    continue;
                if (player && IsModel(model, MI_PXTARGET)) continue;
                if (e->IsDamageable() || CFireManager::IsEntityOnFire(e) || IsModel(model, MI_PXHOOP) ||
                    IsModel(model, MI_PXTARG2))
                    KeepTarget(e);
            } else {
                const CObjectData* data = CObjectData::GetObjectData(model);
                // Plain objects are judged by their object data. The hit point limit leaves out
                // the sturdier ones: 299 passes, 300 does not.
                if (e->IsDamageable() && data != nullptr && data->IsTargetable() && e->GetHitPoints() <= 299.0f)
                    KeepTarget(e);
            }
        }
    }
}

void TargetingSystem::Rescore(CTarget& entry) const {
    CEntity* e = entry.m_pEntity.GetEntity();
    const ETargetType type = EvaluateTarget(e);
    float score = CalcTargetScore(type, e, false);
    // Sight is tested only for candidates that scored, which spares the rest the check. Comparing
    // floats for equality works because the none score is one constant, stored and never
    // calculated with.
    if (score != kNoneScore) {
        if (!CanSee(entry, false)) score = kNoneScore;
        else if (m_manualLock && m_coneMode && !CanSee(entry, true)) score = kNoneScore;
    }
    entry.m_type = type;
    entry.m_score = score;
}

void TargetingSystem::UpdateTargetScores(bool force) const {
    const uint32_t now = Now();
    // Scores are worked out at most once per clock value, even when forced. Code that needs a
    // second pass within the same millisecond must set m_scoreTime to 0 first, as
    // SelectBestDirTossTarget does.
    if (now == m_scoreTime && m_scoreTime != 0) return;
    if (!force && now - m_scoreTime < 200) return;
    m_scoreTime = now;
    for (CTarget& t : m_targets) Rescore(t);
}

// Renews the current target about every 10 ms, while the others wait up to 200 ms, so that a loss
// of sight or a death is noticed quickly.
void TargetingSystem::UpdateCurrentTarget(bool force) {
    CEntity* current = m_pCurrentTarget.Get();
    if (current == nullptr) return;
    const uint32_t now = Now();
    if (!force && now - m_currentTime < kCurrentInterval) return;
    m_currentTime = now;
    CTarget* entry = Find(current);
    if (entry == nullptr) return;
    Rescore(*entry);
    if (current->GetType() == ENTITY_TYPE_PED) {
        const bool dead = TargetingPeds().IsDead(current);
        // Only the change from alive to dead ends the lock; a ped that was already dead when it
        // was chosen stays targeted.
        if (m_manualLock && m_targetAlive && dead) {
            m_pCurrentTarget = nullptr;
            m_state = TARGETING_IDLE;
            return;
        }
        m_targetAlive = !dead;
    }
    if (entry->m_score != kNoneScore) {
        UpdateSee(*entry, 1.0f);
        if (now - entry->m_lastSeen > kUnseenLimit) entry->m_score = kNoneScore;
    }
}

CEntity* TargetingSystem::FindBestTarget() const {
    if (m_targets.empty()) return nullptr;
    // The sort puts none scores at the end, so a none score in front means that no candidate
    // qualifies. Pointers from Find point at other entries after this.
    SortTargets(m_targets, 0, int(m_targets.size()) - 1);
    if (m_targets.front().m_score == kNoneScore) return nullptr;
    CEntity* owner = Owner();
    const ITargetingPeds& peds = TargetingPeds();
    const bool autoFire = owner != nullptr && !m_manualLock && peds.IsPlayer(owner) && peds.AutoTargetFire(owner);
    bool releasedPassed = false;
    for (CTarget& t : m_targets) {
        CEntity* e = t.m_pEntity.GetEntity();
        if (e == nullptr) continue;
        if (releasedPassed && IsSecondary(t.m_type)) continue;
        if (autoFire) {
            // The previous auto-fire target is excused from the on-screen test, so it is not
            // dropped the moment it leaves the view.
            if (!CanSee(t, true) && e != s_pLastAutoTarget) continue;
            if (IsSecondary(t.m_type)) continue;
            s_pLastAutoTarget = e;
        }
        if (m_manualLock) {
            if (e == m_pLastManualTarget.Get()) continue;
            // With the released target at 9, an object at 8 and a ped at 7, the object is passed
            // over and the ped is chosen. An object that scored above the released target would
            // still have been taken.
            if (e == m_pReleasedTarget.Get()) {
                releasedPassed = true;
                continue;
            }
        }
        if (t.m_score != kNoneScore && CanSee(t, false)) return e;
    }
    return nullptr;
}

void TargetingSystem::SelectBestDirTossTarget() {
    CEntity* owner = Owner();
    CEntity* held = owner != nullptr ? TargetingPeds().GrappleTarget(owner) : nullptr;
    // With nobody held, the toss target chosen earlier stays as it was.
    if (held == nullptr) return;
    const CEntity* wasHeld = s_pHeldPed;
    // The mark is set for one scoring pass and put back afterwards, so that later scores are not
    // affected by it.
    s_pHeldPed = held;
    // Both refreshes run even within a millisecond of another: the mark must
    // reach the scores, and must leave them again.
    m_scoreTime = 0;
    UpdateTargetScores(true);
    CEntity* best = FindBestTarget();
    s_pHeldPed = wasHeld;
    m_scoreTime = 0;
    UpdateTargetScores(true);
    // The held ped cannot be tossed at itself, so this counts as no target.
    if (best == held) best = nullptr;
    if (best != m_pDirTossTarget.Get()) m_pDirTossTarget = best;
}

CVector TargetingSystem::GetTargetPos(CEntity* target, bool useSphere2) const {
    if (target == nullptr) return CVector();
    if (target->GetType() != ENTITY_TYPE_PED) return target->GetPosition();
    const ITargetingPeds& peds = TargetingPeds();
    CEntity* owner = Owner();
    const int camera = static_cast<int>(CameraService().Mode());
    CVector centre;
    if (owner != nullptr && peds.IsPlayer(owner) &&
        (camera == kCameraModeFirstPerson || camera == kCameraOffsetAiming)) {
        // The sphere nearest to the aim line.
        const CVector a = m_aimOrigin, b = m_aimOrigin + m_range * m_aimDir;
        const CVector ab = b - a;
        const float len2 = ab.MagnitudeSqr();
        float best = 0.0f;
        bool any = false;
        CVector chosen;
        for (int i = 0; i < 6; ++i) {
            CVector c;
            if (!peds.AttackSphere(target, i, &c)) continue;
            // How far along the line the point nearest to the sphere lies, from 0 to 1. With the
            // line from (0, 0, 0) to (10, 0, 0) and a sphere at (4, 3, 0), t is 40 / 100 = 0.4 and
            // the squared distance is 9. The clamp keeps spheres behind the origin measured from
            // the origin, and a line of no length uses its start.
            const float t = len2 > 0.0f ? std::clamp(DotProduct(c - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            const float d = (a + t * ab - c).MagnitudeSqr();
            if (!any || d < best) {
                best = d;
                chosen = c;
                any = true;
            }
        }
        if (any) return chosen;
        return peds.AttackSphere(target, 0, &centre) ? centre : target->GetPosition();
    }
    if (IsModel(target->m_nModelIndex, MI_RATPED)) return target->GetPosition();
    // Under the lock the aim blends by the accuracy between two sphere
    // centres; both are sphere 1, so the blend is sphere 1's centre.
    if (peds.AttackSphere(target, useSphere2 ? 2 : 1, &centre)) return centre;
    return target->GetPosition();
}

float TargetingSystem::GetAccuracyPercentage() const {
    const float full = Tuning().m_fFullAccuracyLockTime * 1000.0f;
    // A full-accuracy time of 0 or less would divide by nothing: full at once.
    if (!(full > 0.0f)) return 1.0f;
    // With a full-accuracy time of 2 seconds and 500 ms of lock this gives 0.25. The player's
    // bonus is added after that, and the sum is capped at 1.
    float accuracy = std::fmin(full, m_lockTime) / full;
    CEntity* owner = Owner();
    if (owner != nullptr && TargetingPeds().IsPlayer(owner)) accuracy += TargetingPeds().AimBonus(owner);
    return std::fmin(accuracy, 1.0f);
}
