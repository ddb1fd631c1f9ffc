/*
 * Plays animations on pooled tracks. playAnimBlend puts an animation in one of a track's two
 * trackers and starts the fade-in; Update then moves the fade and both play times. Events a
 * tracker passes go into one queue shared by all tracks, which InvokeEvents hands to an object and
 * empties. Trackers hold a reference on their animation's group, and destroying one does not
 * release it, so a track has to be cleared before it goes away.
 */
#include "game/anim/AnimTrack.h"

#include <new>

#include "engine/actiontree/ClassId.h"
#include "game/anim/AnimationManager.h"

namespace {

// All tracks start on the inactive list. That list is declared after active, so it is destroyed
// first, while the list whose memory pool it shares still exists.
struct TrackPool {
    AM_AnimTrack tracks[AM_AnimTrack::kPoolSize];
    RV::List<AM_AnimTrack*> active{AM_AnimTrack::kPoolSize};
    RV::List<AM_AnimTrack*> inactive;
    TrackPool() {
        inactive.ShareMemoryPool(&active);
        for (AM_AnimTrack& t : tracks) inactive.PushBack(&t);
    }
};

TrackPool* g_pool = nullptr;

void AddGroupRef(AM_Animation* a) {
    if (a != nullptr && a->m_pHierarchy != nullptr) a->m_pHierarchy->AddRefToAnimGroup(a->m_nGroup);
}

void DropGroupRef(AM_Animation* a) {
    if (a != nullptr && a->m_pHierarchy != nullptr) a->m_pHierarchy->RemoveRefFromAnimGroup(a->m_nGroup, 0);
}

}  // namespace

AM_AnimTracker::AM_AnimTracker(const AM_AnimTracker& other)
    : m_pAnimation(other.m_pAnimation),
      m_fTime(other.m_fTime),
      m_fPrevTime(other.m_fPrevTime),
      m_fRate(other.m_fRate),
      m_nFlags(other.m_nFlags) {
    // A new tracker has no old animation to release, so it only adds a reference.
    AddGroupRef(m_pAnimation);
}

AM_AnimTracker& AM_AnimTracker::operator=(const AM_AnimTracker& other) {
    if (this == &other) return *this;
    SetAnimation(other.m_pAnimation);
    m_fTime = other.m_fTime;
    m_fPrevTime = other.m_fPrevTime;
    m_fRate = other.m_fRate;
    m_nFlags = other.m_nFlags;
    return *this;
}

void AM_AnimTracker::SetAnimation(AM_Animation* animation) {
    // Adding before dropping matters when both animations are in the same group: the group keeps a
    // reference throughout instead of briefly losing its last one.
    AddGroupRef(animation);
    DropGroupRef(m_pAnimation);
    m_pAnimation = animation;
}

void AM_AnimTracker::Clear() {
    SetAnimation(nullptr);
    m_fTime = 0.0f;
    m_fPrevTime = 0.0f;
    m_fRate = 1.0f;
    m_nFlags = 0;
}

void AM_AnimTracker::Update(float step, bool events) {
    if (m_pAnimation == nullptr) return;
    const float advance = step * m_fRate;
    const bool playing = (m_nFlags & kPlaying) != 0;
    // Taken before the time moves, so the previous and current times bound the stretch that
    // updateEvents searches.
    if (playing) m_fPrevTime = m_fTime;
    if (m_fPrevTime < 0.0f) m_fTime = m_fPrevTime = 0.0f;
    const float length = m_pAnimation->m_fLength;
    if (length == 0.0f) {
        m_nFlags &= ~kPlaying;
        m_fTime = 0.0f;
        return;
    }
    // With a step of 0.1, the first update after a start at 0 leaves the time at 0 and the second
    // moves it to 0.1.
    if ((m_nFlags & kStarted) == 0) {
        // The first update after a start holds the time.
        if ((m_nFlags & kPlaying) != 0) m_nFlags |= kStarted;
        return;
    }
    if (!playing) return;
    m_fTime += advance;
    // Runs before the wrap or clamp below, while the time may still lie past the end, so events
    // near the end of the animation are found.
    if (events) updateEvents();
    const bool looping = (m_nFlags & kLooping) != 0;
    const bool rootMotion = (m_pAnimation->m_nFlags & AM_Animation::kRootMotion) != 0;
    if (m_fTime < 0.0f) {
        if (looping) {
            m_fTime += length;
            // A step longer than the animation is not wrapped repeatedly. With length 1, -0.25
            // becomes 0.75, but -1.5 becomes -0.5 and then snaps to 1.
            if (m_fTime < 0.0f) m_fTime = length;
            if (rootMotion) m_nFlags &= ~kStarted;
        } else {
            m_fTime = 0.0f;
            m_nFlags &= ~kPlaying;
        }
    } else if (m_fTime > length) {
        if (looping) {
            m_fTime -= length;
            if (m_fTime > length) m_fTime = 0.0f;
            // With root motion, clearing kStarted makes the next update hold the time at its
            // wrapped value once more.
            if (rootMotion) m_nFlags &= ~kStarted;
        } else {
            m_fTime = length;
            m_nFlags &= ~kPlaying;
        }
    }
}

// Event times are fractions of the length and must be stored in ascending order, because both
// loops stop at the first event beyond the current time. The previous time is excluded and the
// current one included, so an event exactly on a step boundary is queued once. With length 2, an
// event at 0.5 lies at 1.0 and is queued by a move from 0.9 to 1.1.
void AM_AnimTracker::updateEvents() {
    const AM_Animation* a = m_pAnimation;
    if (a == nullptr || a->m_nEvents == 0 || a->m_pEvents == nullptr) return;
    const float length = a->m_fLength;
    if (m_fRate >= 0.0f) {
        for (int i = 0; i < a->m_nEvents; ++i) {
            const float t = a->m_pEvents[i].m_fTime * length;
            if (t > m_fTime) break;
            if (t > m_fPrevTime) RV_AnimationManager::gAnimationManager.AddEvent(&a->m_pEvents[i], a);
        }
    } else {
        for (int i = a->m_nEvents - 1; i >= 0; --i) {
            const float t = a->m_pEvents[i].m_fTime * length;
            if (t < m_fTime) break;
            if (t < m_fPrevTime) RV_AnimationManager::gAnimationManager.AddEvent(&a->m_pEvents[i], a);
        }
    }
}

namespace {
struct EventQueue {
    const AM_Event* events[RV_AnimationManager::kMaxEvents] = {};
    const AM_Animation* animations[RV_AnimationManager::kMaxEvents] = {};
    int count = 0;
} g_events;
}  // namespace

void RV_AnimationManager::AddEvent(const AM_Event* event, const AM_Animation* animation) {
    // A full queue drops the new event. Only pointers are stored, so events and animations must
    // stay alive until the queue is cleared.
    if (g_events.count >= kMaxEvents) return;
    g_events.events[g_events.count] = event;
    g_events.animations[g_events.count] = animation;
    ++g_events.count;
}

int RV_AnimationManager::EventCount() { return g_events.count; }

const AM_Event* RV_AnimationManager::QueuedEvent(int i) {
    return i >= 0 && i < g_events.count ? g_events.events[i] : nullptr;
}

const AM_Animation* RV_AnimationManager::QueuedEventAnimation(int i) {
    return i >= 0 && i < g_events.count ? g_events.animations[i] : nullptr;
}

void RV_AnimationManager::ClearEvents() { g_events = EventQueue{}; }

// Only events of type 0 reach the callback; the others are discarded. The count is read again on
// each pass, so an event queued by a callback is still delivered here. A null object empties the
// queue without any calls.
void RV_AnimationManager::InvokeEvents(AM_RenObj* object) {
    for (int i = 0; i < g_events.count && object != nullptr; ++i) {
        if (g_events.events[i]->m_nType == 0 && object->m_pEventCallback != nullptr) {
            object->m_pEventCallback(g_events.events[i], g_events.animations[i], object->m_pUserData);
        }
    }
    ClearEvents();
}

short AM_AnimTrack::GetAM_AnimTrack() {
    // The program-wide counter, so that the motion track's id differs.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

AM_AnimTrack& AM_AnimTrack::operator=(const AM_AnimTrack& other) {
    if (this == &other) return *this;
    m_pWeightSet = other.m_pWeightSet;
    m_fBlendAmount = other.m_fBlendAmount;
    m_fBlendTimer = other.m_fBlendTimer;
    m_fBlendTime = other.m_fBlendTime;
    // Tracker assignment takes its own group references, so the copy and the source can be cleared
    // independently.
    m_aTrackers[0] = other.m_aTrackers[0];
    m_aTrackers[1] = other.m_aTrackers[1];
    m_fMix = other.m_fMix;
    m_nLayer = other.m_nLayer;
    return *this;
}

void AM_AnimTrack::Init() {
    if (g_pool == nullptr) g_pool = new TrackPool;
}

void AM_AnimTrack::Shutdown() {
    if (g_pool == nullptr) return;
    // Releases the group references, which deleting the pool would not do. The hierarchies of
    // animations still held must therefore be alive at this point.
    for (AM_AnimTrack& t : g_pool->tracks) t.Clear();
    delete g_pool;
    g_pool = nullptr;
}

int AM_AnimTrack::InUse() { return g_pool != nullptr ? g_pool->active.Count() : 0; }

bool AM_AnimTrack::IsPooled(const AM_AnimTrack* track) {
    return g_pool != nullptr && track != nullptr && g_pool->active._Find(track) != nullptr;
}

AM_AnimTrack* AM_AnimTrack::Create() {
    Init();
    AM_AnimTrack* track = RV::TakeFirst(g_pool->inactive, g_pool->active);
    if (track == nullptr) return nullptr;
    track->Clear();
    track->m_pNext = nullptr;
    return track;
}

void AM_AnimTrack::Free() {
    // Comes before the pool check so that the group references are dropped even when no pool
    // exists.
    Clear();
    if (g_pool == nullptr) return;
    RV::GiveBack(this, g_pool->inactive, g_pool->active);
}

AM_AnimTrack* AM_AnimTrack::Clone() const {
    AM_AnimTrack* copy = Create();
    if (copy != nullptr) *copy = *this;
    return copy;
}

void AM_AnimTrack::Clear() {
    m_pWeightSet = nullptr;
    m_fBlendAmount = 1.0f;
    m_fBlendTimer = 0.0f;
    m_fBlendTime = 0.0f;
    m_fMix = 0.0f;
    m_nLayer = 0;
    m_aTrackers[0].Clear();
    m_aTrackers[1].Clear();
}

// The timer's sign gives the fade's direction: negative counts up to 0 while fading in, positive
// counts down to 0 while fading out, and 0 means no fade.
void AM_AnimTrack::SetBlendInTime(float t) {
    if (t == 0.0f) {
        m_fBlendAmount = 1.0f;
        m_fBlendTimer = m_fBlendTime = 0.0f;
    } else {
        m_fBlendAmount = 0.0f;
        m_fBlendTimer = m_fBlendTime = -t;
    }
}

float AM_AnimTrack::GetAnimLength(int slot) const {
    if (slot < 0 || slot >= 2 || m_aTrackers[slot].m_pAnimation == nullptr) return -1.0f;
    return m_aTrackers[slot].m_pAnimation->m_fLength;
}

float AM_AnimTrack::GetAnimTime(int slot) const {
    if (slot < 0 || slot >= 2 || m_aTrackers[slot].m_pAnimation == nullptr) return -1.0f;
    return m_aTrackers[slot].m_fTime;
}

int AM_AnimTrack::GetAnimIndex(int slot) const {
    if (slot < 0 || slot >= 2 || m_aTrackers[slot].m_pAnimation == nullptr) return -1;
    return m_aTrackers[slot].m_pAnimation->m_nIndex;
}

AM_Animation* AM_AnimTrack::GetCurAnimation(int slot) const {
    if (slot == -1) slot = 0;
    return slot >= 0 && slot < 2 ? m_aTrackers[slot].m_pAnimation : nullptr;
}

// Flag 0x1 skips the fade and wins over a negative blendTime, which otherwise selects the
// animation's own. The fade belongs to the whole track, so starting either slot restarts it for
// both. On failure the track is left unchanged.
bool AM_AnimTrack::playAnimBlend(AM_Hierarchy* hierarchy, int index, uint32_t flags, float mix, int slot, float rate,
                                 float blendTime) {
    AM_Animation* a = hierarchy != nullptr && index >= 0 ? hierarchy->GetAnimation(static_cast<unsigned>(index)) : nullptr;
    if (a == nullptr || slot < 0 || slot >= 2) return false;
    AM_AnimTracker& tracker = m_aTrackers[slot];
    if ((flags & 0x1) != 0) blendTime = 0.0f;
    tracker.SetAnimation(a);
    if (blendTime < 0.0f) blendTime = a->m_fBlendTime;
    SetBlendInTime(blendTime);
    // A negative rate plays backwards, so it starts from the end.
    tracker.m_fTime = rate < 0.0f ? a->m_fLength : 0.0f;
    tracker.m_fPrevTime = tracker.m_fTime;
    tracker.m_fRate = rate;
    tracker.m_nFlags = AM_AnimTracker::kPlaying | ((flags & 0x2) != 0 ? AM_AnimTracker::kLooping : 0u) |
                       ((flags & 0x8) != 0 ? AM_AnimTracker::kManager : 0u);
    // Starting slot 0 leaves the mix as it was.
    if (slot == 1) m_fMix = mix;
    return true;
}

bool AM_AnimTrack::Update(float step) {
    bool finished = false;
    if (m_fBlendTimer < 0.0f) {
        if (m_fBlendAmount == 1.0f) {
            m_fBlendTimer = m_fBlendTime = 0.0f;
        } else {
            // With a blend time of 0.5, stored as -0.5, a step of 0.1 adds 0.2 to the amount and
            // moves the timer from -0.5 to -0.4.
            m_fBlendAmount += step / -m_fBlendTime;
            m_fBlendTimer += step;
            if (m_fBlendAmount > 1.0f || m_fBlendTimer > 0.0f) {
                m_fBlendAmount = 1.0f;
                m_fBlendTimer = m_fBlendTime = 0.0f;
            }
        }
    } else if (m_fBlendTimer > 0.0f) {
        if (m_fBlendAmount == 0.0f) {
            m_fBlendTimer = m_fBlendTime = 0.0f;
            finished = true;
        } else {
            m_fBlendAmount -= step / m_fBlendTime;
            m_fBlendTimer -= step;
            // The amount can run out before the timer if the fade-out began part way: from 0.3
            // with a blend time of 0.5, steps of 0.1 give 0.1 and then -0.1, which ends it.
            if (m_fBlendAmount < 0.0f || m_fBlendTimer < 0.0f) {
                m_fBlendAmount = m_fBlendTimer = m_fBlendTime = 0.0f;
                finished = true;
            }
        }
    }
    if (finished) return false;
    for (int slot = 0; slot < 2; ++slot) {
        // Both times advance whatever the weights, but a slot with no share of the mix queues no
        // events: a mix of 0 silences slot 1, a mix of 1 silences slot 0.
        m_aTrackers[slot].Update(step, GetAnimBlendAmount(slot) > 0.0f && m_fBlendAmount > 0.0f);
    }
    return true;
}
