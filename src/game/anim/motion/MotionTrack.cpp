/*
 * Drives a ped's walk animations as a pooled track that mixes two gait entries, chosen by
 * direction of travel or by speed. On each Update one started track acts as master: the others
 * take their move direction and cycle time from it, so that tracks fading into each other stay in
 * step. The master alone raises the foot-down events and sets the playback rate from the wanted
 * ground speed. Entries have to be added before Update can choose, and the base class then
 * finishes the step.
 */
#include "game/anim/motion/MotionTrack.h"

#include <cmath>
#include <new>

#include "engine/actiontree/AnimationCycleInfo.h"
#include "engine/actiontree/ClassId.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/anim/MotionPed.h"

PoolFixedSize AM_MotionTrack::m_Pool;

namespace {

// Slot flags of a gait animation: playing, looping and started.
constexpr uint32_t kGaitSlotFlags = AM_AnimTracker::kPlaying | AM_AnimTracker::kLooping | AM_AnimTracker::kStarted;

AM_Hierarchy* MotionHierarchyOf(const AM_RenObj* object) {
    if (object == nullptr || object->m_pModel == nullptr) return nullptr;
    // Playing an animation references its group, so the hierarchy is
    // reached writable.
    return const_cast<AM_Hierarchy*>(object->m_pModel->m_pHierarchy);
}

// The ground speed the ped's locomotion track asks for; negative when it
// knows none.
float MotionDesiredSpeed(const AnimationCycleInfo* info) { return info != nullptr ? info->m_fCycleValue4 : -1.0f; }

CVector MotionFlatNormalised(CVector v) {
    // Height is dropped before normalising, so the result has length 1 in the plane; a purely
    // vertical or zero vector comes back as zero.
    v.z = 0.0f;
    if (v.MagnitudeSqr() > 0.0f) v.Normalize();
    return v;
}

void PlayGaitSlot(AM_AnimTracker& tracker, AM_Animation* animation, float time) {
    // The animation is set only when it changes, while time and flags are overwritten on each
    // call, which also drops any other flag the slot had.
    if (tracker.m_pAnimation != animation) tracker.SetAnimation(animation);
    tracker.m_fTime = time;
    tracker.m_nFlags = kGaitSlotFlags;
}

}  // namespace

AM_MotionTrack::AM_MotionTrack() = default;

AM_MotionTrack::~AM_MotionTrack() { Clear(); }

void AM_MotionTrack::Init() { m_Pool.Init(kPoolSize, sizeof(AM_MotionTrack)); }

AM_MotionTrack* AM_MotionTrack::Create() {
    Init();
    void* memory = m_Pool.Alloc(sizeof(AM_MotionTrack));
    // The object is built in pool memory, so it has to be released through Free and not with
    // delete. A failed allocation gives null.
    return memory != nullptr ? new (memory) AM_MotionTrack : nullptr;
}

int AM_MotionTrack::InUse() { return m_Pool.InUse(); }

bool AM_MotionTrack::IsPoolItem(const AM_MotionTrack* track) { return m_Pool.Owns(track); }

short AM_MotionTrack::GetAM_MotionTrack() {
    // The number is drawn from a shared counter on the first call, so it is fixed for the run but
    // depends on which class asks first.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

void AM_MotionTrack::Free() {
    this->~AM_MotionTrack();
    m_Pool.Free(this);
}

AM_AnimTrack* AM_MotionTrack::Clone() const {
    AM_MotionTrack* copy = Create();
    if (copy != nullptr) copy->CopyFrom(*this);
    return copy;
}

void AM_MotionTrack::CopyFrom(const AM_MotionTrack& other) {
    AM_AnimTrack::operator=(other);
    m_pOwner = other.m_pOwner;
    // The locomotion and the gait entries are owned, so they are duplicated; the owner is only
    // pointed to and is shared by both tracks.
    m_pLocomotion.reset(other.m_pLocomotion != nullptr ? other.m_pLocomotion->CloneLocomotion() : nullptr);
    for (int i = 0; i < kMaxEntries; ++i) {
        m_apEntries[i] = other.m_apEntries[i] != nullptr ? std::make_unique<AM_GaitEntry>(*other.m_apEntries[i]) : nullptr;
    }
    m_nCurrentEntry = other.m_nCurrentEntry;
    m_bSpeedBands = other.m_bSpeedBands;
    m_bStarted = other.m_bStarted;
    m_fLastPhase = other.m_fLastPhase;
    m_fCycleTime = other.m_fCycleTime;
    m_fMoveSpeed = other.m_fMoveSpeed;
    m_vMoveDirection = other.m_vMoveDirection;
    m_vFacing = other.m_vFacing;
}

bool AM_MotionTrack::AddGaitEntry(const AM_GaitEntry& entry) {
    // Takes the first free slot, which keeps the entries without gaps. GetNumGaitEntries relies on
    // that, as it stops at the first empty slot.
    for (std::unique_ptr<AM_GaitEntry>& slot : m_apEntries) {
        if (slot == nullptr) {
            slot = std::make_unique<AM_GaitEntry>(entry);
            return true;
        }
    }
    return false;
}

const AM_GaitEntry* AM_MotionTrack::GetGaitEntry(int i) const {
    return i >= 0 && i < kMaxEntries ? m_apEntries[i].get() : nullptr;
}

int AM_MotionTrack::GetNumGaitEntries() const {
    int n = 0;
    while (n < kMaxEntries && m_apEntries[n] != nullptr) ++n;
    return n;
}

AM_Animation* AM_MotionTrack::EntryAnimation(AM_Hierarchy* hierarchy, const AM_GaitEntry& entry) {
    unsigned int index = 0;
    AM_Animation* animation = hierarchy->GetAnimation(entry.m_Name.GetValue(), nullptr, &index);
    // An unknown name falls back to the hierarchy's first animation, so null comes back only when
    // that is missing too.
    return animation != nullptr ? animation : hierarchy->GetAnimation(0u);
}

bool AM_MotionTrack::UpdatePose(AM_RenObj* object, CAnimInterpolator* interp, CVector& motion, CQuaternion& turn) {
    return updatePoseMultiTrackers(object, interp, motion, turn);
}

AM_MotionTrack* AM_MotionTrack::GetMasterLoco(const AM_RenObj* object, int layer) {
    if (object == nullptr || layer < 0 || layer >= AM_RenObj::kLayers) return nullptr;
    AM_AnimTrack* current = object->m_apAnimTracks[layer];
    AM_AnimTrack* fading = object->m_aBlendOutStacks[layer].Front();
    const bool fadingIsMotion = Is(fading);
    // While two motion tracks fade, the older one leads until the newer reaches half its blend: at
    // 0.3 the fading track is master, at 0.5 the current one.
    if (Is(current) && (!fadingIsMotion || current->m_fBlendAmount >= 0.5f)) {
        return static_cast<AM_MotionTrack*>(current);
    }
    return fadingIsMotion ? static_cast<AM_MotionTrack*>(fading) : nullptr;
}

// Ground speed is the flat distance between joint 1's first and last keyframes, divided by the
// length: 3 by 4 units over 2 s gives 2.5. Only the end points count, so a curved path measures
// short.
float AM_MotionTrack::GetAnimSpeed(const AM_Animation* animation, const AM_Hierarchy* hierarchy) {
    if (animation == nullptr || hierarchy == nullptr || animation->m_fLength < 0.00001f) return 0.0f;
    CVector first;
    CVector last;
    hierarchy->GetTranslationFromKFOfAnim(animation, 1, &first, 0);
    hierarchy->GetTranslationFromKFOfAnim(animation, 1, &last, -1);
    const float dx = last.x - first.x;
    const float dy = last.y - first.y;
    return std::sqrt(dx * dx + dy * dy) / animation->m_fLength;
}

void AM_MotionTrack::calcMoveDirection(float dt) {
    if (m_pOwner == nullptr) return;
    m_fMoveSpeed = MotionDesiredSpeed(m_pOwner->GetAnimationCycleInfo());
    // A negative wanted speed means none is known, and the ped's intention is used instead.
    if (m_fMoveSpeed < 0.0f) m_fMoveSpeed = s_TestVelocity * m_pOwner->GetMotionIntentionSpeed();
    const CVector target = MotionFlatNormalised(m_pOwner->GetMotionIntentionDirection());
    // The turn is limited per call by the step time, so a sudden change of intention swings the
    // direction round over several updates.
    m_vMoveDirection = TurnMoveDirection(m_vMoveDirection, target, s_AngularAccel * dt);
    m_vFacing = m_pOwner->GetPlacementMatrix().GetForward();
}

bool AM_MotionTrack::Update(float step) {
    AM_RenObj* object = m_pOwner != nullptr ? m_pOwner->GetMotionObject() : nullptr;
    AM_Hierarchy* hierarchy = MotionHierarchyOf(object);

    // The master keeps the ped's cycle: the first started master of the
    // upper and the base layer.
    AM_MotionTrack* master = nullptr;
    // The upper layer is asked first. A track not yet started is passed over, since it has no
    // cycle to follow.
    for (int layer : {1, 0}) {
        AM_MotionTrack* m = GetMasterLoco(object, layer);
        if (m != nullptr && m->m_bStarted) {
            master = m;
            break;
        }
    }
    // With no started master, as on a ped's first update, this track leads itself.
    const bool isMaster = master == nullptr || master == this;

    if (object != nullptr && (Is(object->m_apAnimTracks[0]) || Is(object->m_apAnimTracks[1]))) calcMoveDirection(step);
    // The master's direction replaces this track's own, so both measure their angle from the same
    // line of travel.
    if (master != nullptr) m_vMoveDirection = master->m_vMoveDirection;
    m_vMoveDirection = MotionFlatNormalised(m_vMoveDirection);
    const float direction = calcMoveDirectionAngle(m_vMoveDirection, m_vFacing);

    const int count = GetNumGaitEntries();
    // Without an owner the hierarchy is null as well, so this return also guards the uses of
    // m_pOwner below.
    if (count == 0 || hierarchy == nullptr) return true;
    float angles[kMaxEntries];
    for (int i = 0; i < count; ++i) angles[i] = m_apEntries[i]->m_fAngle;
    // In speed-band mode the entries' m_fAngle holds the lower speed bound instead of an angle. An
    // unknown speed of -1 lies below bounds of zero and up, which selects entry 0.
    const GaitPair pair = m_bSpeedBands
                              ? ChooseSpeedBands(angles, count, MotionDesiredSpeed(m_pOwner->GetAnimationCycleInfo()))
                              : ChooseGaitEntries(angles, count, direction);
    const AM_GaitEntry& lower = *m_apEntries[pair.lower];
    AM_Animation* lowerAnim = EntryAnimation(hierarchy, lower);
    // A hierarchy without animations leaves the slots alone.
    if (lowerAnim == nullptr) return true;
    const float lowerLength = lowerAnim->m_fLength;

    // The cycle this one follows: the master's, else its own last one, else
    // the lower entry's.
    AM_AnimTracker& slot0 = m_aTrackers[0];
    float refTime = slot0.m_fTime;
    float refLength = lowerLength;
    GaitMarkers refMarkers = lower.m_Markers;
    const AM_GaitEntry* masterEntry = master != nullptr ? master->GetGaitEntry(master->m_nCurrentEntry) : nullptr;
    const AM_GaitEntry* ownEntry = GetGaitEntry(m_nCurrentEntry);
    if (masterEntry != nullptr && master->m_aTrackers[0].m_pAnimation != nullptr) {
        refTime = master->m_fCycleTime;
        refLength = master->m_aTrackers[0].m_pAnimation->m_fLength;
        refMarkers = masterEntry->m_Markers;
    } else if (ownEntry != nullptr && slot0.m_pAnimation != nullptr) {
        refLength = slot0.m_pAnimation->m_fLength;
        refMarkers = ownEntry->m_Markers;
    }

    float newTime = GaitMatch2(refTime, refLength, refMarkers, lowerLength, lower.m_Markers);
    if (isMaster && m_fLastPhase >= 0.0f) {
        // Despite its name this is a time in seconds. It is carried over into the new cycle by the
        // same mapping as newTime, or the marker test below would compare times of two different
        // animations.
        m_fLastPhase = GaitMatch2(m_fLastPhase, refLength, refMarkers, lowerLength, lower.m_Markers);
    }
    GaitMarkers markers = lower.m_Markers;
    checkGait(lowerLength, markers);
    // A requested phase is used once and then reset to -1. A track that is not the master leaves
    // its request pending.
    if (isMaster && m_fRequestedPhase >= 0.0f) {
        newTime = CycleTimeNormalize2CycleTime(m_fRequestedPhase, lowerLength, markers.m[0], markers.m[2]);
        m_fRequestedPhase = -1.0f;
    }

    AnimationCycleInfo* info = m_pOwner->GetAnimationCycleInfo();
    // A last time of zero or below raises no event, as there is no earlier position to measure
    // from.
    if (isMaster && m_fLastPhase > 0.0f && info != nullptr) {
        if (GaitMarkerCrossed(m_fLastPhase, newTime, markers.m[0])) info->SetRightFootDownEvent(true);
        if (GaitMarkerCrossed(m_fLastPhase, newTime, markers.m[2])) info->SetLeftFootDownEvent(true);
    }

    // Set only now, because the matching above needed the entry that belonged to the animation
    // still in slot 0.
    m_nCurrentEntry = pair.lower;
    PlayGaitSlot(slot0, lowerAnim, newTime);

    const float scale = m_pOwner->GetMotionStat(kRateStat) / 100.0f;
    m_fMoveSpeed = MotionDesiredSpeed(info);
    if (isMaster && s_speedControl) {
        float rate = scale;
        if (m_fMoveSpeed >= 0.0f) {
            const float ground = GetAnimSpeed(lowerAnim, hierarchy);
            // The rate makes the feet cover the wanted ground: with the stat at 100, a wanted
            // speed of 3 over an animation speed of 1.5 plays at 2. An animation that does not
            // travel plays at the stat's scale alone.
            if (ground > 0.0f) rate = scale * m_fMoveSpeed / ground;
        }
        slot0.m_fRate = rate;
    }

    AM_Animation* upperAnim = pair.upper >= 0 ? EntryAnimation(hierarchy, *m_apEntries[pair.upper]) : nullptr;
    if (upperAnim != nullptr) {
        const AM_GaitEntry& upper = *m_apEntries[pair.upper];
        PlayGaitSlot(m_aTrackers[1], upperAnim,
                     GaitMatch2(refTime, refLength, refMarkers, upperAnim->m_fLength, upper.m_Markers));
        m_aTrackers[1].m_fRate = slot0.m_fRate;
        m_fMix = pair.mix;
    } else {
        // The second slot keeps its old animation, but a mix of zero gives it no share.
        m_fMix = 0.0f;
    }

    // Stored before the base class takes its step, so the next call can test the markers between
    // this time and the one reached by then.
    m_fLastPhase = slot0.m_fTime;
    m_bStarted = true;
    return AM_AnimTrack::Update(step);
}
