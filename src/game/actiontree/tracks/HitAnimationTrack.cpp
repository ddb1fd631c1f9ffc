/*
 * Plays a victim's reaction animation and fits it to the blow described by the context's hit
 * record. Begin starts the base animation, may overwrite the record with the node's own values,
 * then takes a play rate, a push and a facing from it. Update sets the rate again and spends the
 * push step by step until nothing remains. The order in Begin matters: the record has to be
 * written before it is read, and the push needs the animation's length.
 */
#include "game/actiontree/tracks/HitAnimationTrack.h"

#include <cmath>

#include "base/General.h"
#include "engine/actiontree/ActionContext.h"
#include "game/anim/AnimationManager.h"
#include "game/world/HitRecord.h"
#include "game/peds/Ped.h"
#include "game/weapons/PropAnim.h"

namespace {

// The fields from 116 up are left out because they are run-time state, worked out from the hit
// record once the track begins.
const StoredField kHitAnimationFields[] = {
    AT_STORED_FIELD(HitAnimationTrack, m_fImpactFrame, 92, F32),
    AT_STORED_FIELD(HitAnimationTrack, m_bTimeImpact, 96, S32),
    AT_STORED_FIELD(HitAnimationTrack, m_bWriteHitRecord, 100, S32),
    AT_STORED_FIELD(HitAnimationTrack, m_fRecordTimeToImpact, 104, F32),
    AT_STORED_FIELD(HitAnimationTrack, m_fRecordPushTime, 108, F32),
    AT_STORED_FIELD(HitAnimationTrack, m_fRecordPushDistance, 112, F32),
};

constexpr float kHitTiny = 0.00001f;
// The joint whose travel the push makes up for.
constexpr int kHitRootJoint = 1;

}  // namespace

AT_DERIVED_TRACK_LAYOUT(HitAnimationTrack, AnimationTrack, kHitAnimationFields);
ActionTreeName HitAnimationTrack::m_MembersClassName("HitAnimationTrack");

void HitAnimationTrack::Reset() {
    AnimationTrack::Reset();
    m_fImpactFrame = 0.0f;
    m_bTimeImpact = 1;
    m_bWriteHitRecord = 0;
    m_fRecordTimeToImpact = -1.0f;
    m_fRecordPushTime = -1.0f;
    m_fRecordPushDistance = -1.0f;
}

// The ped is preferred; the prop is used only when the context holds no ped, and the result can
// still be null.
CEntity* HitAnimationTrack::HitEntity() const {
    if (m_pContext == nullptr) return nullptr;
    if (CPed* ped = m_pContext->m_Ped.Get()) return ped;
    return m_pContext->m_PropAnim.Get();
}

HitRecord* HitAnimationTrack::Record() const { return m_pContext != nullptr ? m_pContext->m_pHitRecord : nullptr; }

// The animation named by id gives the length first; without one, the length comes from whatever
// the layer's track is playing.
float HitAnimationTrack::AnimLength() const {
    const AM_Hierarchy* hierarchy = Hierarchy();
    if (hierarchy != nullptr && m_AnimId >= 0)
        if (const AM_Animation* animation = hierarchy->GetAnimation(static_cast<unsigned>(m_AnimId)))
            return animation->m_fLength;
    const AM_AnimTrack* track = LayerTrack();
    return track != nullptr ? track->GetAnimLength(0) : 0.0f;
}

// Only ground distance counts, so a victim that just drops or rises has a travel of 0 and receives
// the whole push.
float HitAnimationTrack::RootTravel() const {
    const AM_Hierarchy* hierarchy = Hierarchy();
    if (hierarchy == nullptr || m_AnimId < 0) return 0.0f;
    const AM_Animation* animation = hierarchy->GetAnimation(static_cast<unsigned>(m_AnimId));
    if (animation == nullptr) return 0.0f;
    CVector first, last;
    hierarchy->GetTranslationFromKFOfAnim(animation, kHitRootJoint, &first, 0);
    hierarchy->GetTranslationFromKFOfAnim(animation, kHitRootJoint, &last, -1);
    return (last - first).Magnitude2D();
}

// The rate changes only from the impact frame on, so the part before it runs at the node's own
// speed.
float HitAnimationTrack::GetPlayRate() {
    if (m_bTimeImpact == 0 || !(m_fTimeToImpact > 0.0f)) return m_fPlayRate;
    const AM_AnimTrack* track = LayerTrack();
    if (track == nullptr || track->GetAnimTime(0) < m_fImpactFrame) return m_fPlayRate;
    return m_fImpactRate;
}

// Works out how far the push still has to carry the entity and how fast. With a distance of 3, a
// root travel of 1 and a push time of 0.5, 2 units remain at a speed of 4. If the animation
// travels further than asked, the speed turns negative and pulls the entity back by the excess.
void HitAnimationTrack::SetUpPush(float length) {
    const HitRecord* record = Record();
    const float distance = record != nullptr ? record->m_fPushDistance : -1.0f;
    if (!(distance > 0.0f)) {
        m_fPushRemaining = 0.0f;
        return;
    }
    float remaining = distance - RootTravel();
    float time = record->m_fPushTime;
    // With a push time of 0 the speed holds only a sign, and Update multiplies it by the remaining
    // distance.
    if (std::fabs(time) <= kHitTiny) {
        time = 0.0f;
        m_fPushSpeed = remaining < 0.0f ? -1.0f : 1.0f;
    } else {
        // A negative push time, or one longer than the cap, is replaced by the cap.
        const float cap = m_bTimeImpact != 0 && m_fTimeToImpact > 0.0f ? m_fTimeToImpact : length;
        if (time > cap || time < 0.0f) time = cap;
        // An animation of no length gives no time to spread the push over:
        // it is then taken whole in the first update.
        if (std::fabs(time) <= kHitTiny) {
            time = 0.0f;
            m_fPushSpeed = remaining < 0.0f ? -1.0f : 1.0f;
        } else {
            m_fPushSpeed = remaining / time;
        }
    }
    m_fPushTime = time;
    m_fPushRemaining = std::fabs(remaining);
}

bool HitAnimationTrack::HitAgainstForward(const CEntity* entity) const {
    const HitRecord* record = Record();
    if (record == nullptr || entity == nullptr) return false;
    return DotProduct(record->m_HitDirection, entity->GetForwardVector()) < 0.0f;
}

// A victim struck from the front is turned to face the source of the blow, one struck from behind
// to face away from it, so a level hit turns it by a quarter turn at most.
void HitAnimationTrack::FaceAlongHit(CEntity* entity) const {
    const HitRecord* record = Record();
    if (record == nullptr || entity == nullptr) return;
    CVector h = record->m_HitDirection;
    // A hit without a direction leaves the heading alone rather than
    // turning the entity to heading 0.
    if (h.Magnitude2DSqr() == 0.0f) return;
    if (HitAgainstForward(entity)) h = CVector(-h.x, -h.y, -h.z);
    const float heading = CGeneral::GetHeading(h);
    entity->SetHeading(heading, false);
    if (CPed* ped = m_pContext->m_Ped.Get(); ped != nullptr && ped == entity) {
        ped->SetCurrentHeading(heading);
    } else if (entity->GetType() == ENTITY_TYPE_PROPANIM) {
        entity->UpdateQvlMatrix();
    }
}

bool HitAnimationTrack::Begin(ActionContext* context) {
    Init();
    m_fTimeToImpact = -1.0f;
    m_fPushRemaining = 0.0f;
    const bool result = AnimationTrack::Begin(context);
    HitRecord* record = Record();
    if (record != nullptr && m_bWriteHitRecord != 0) {
        record->m_fTimeToImpact = m_fRecordTimeToImpact;
        record->m_fPushDistance = m_fRecordPushDistance;
        record->m_fPushTime = m_fRecordPushTime;
    }
    m_fTimeToImpact = record != nullptr ? record->m_fTimeToImpact : -1.0f;
    const float length = AnimLength();
    m_fImpactRate = 1.0f;
    if (m_bTimeImpact != 0 && m_fTimeToImpact > 0.0f) {
        // The rest of the animation is fitted into the rest of the time. With a length of 2, an
        // impact frame at 0.5 and 1.25 to impact, the rate is 1.5 / 0.75 = 2. If either part is
        // not positive the rate stays 1.
        const float a = length - m_fImpactFrame;
        const float b = m_fTimeToImpact - m_fImpactFrame;
        if (a > 0.0f && b > 0.0f) m_fImpactRate = a / b;
    }
    SetUpPush(length);
    FaceAlongHit(HitEntity());
    return result;
}

bool HitAnimationTrack::Update(float dt) {
    const bool result = AnimationTrack::Update(dt);
    if (!result) return false;
    AM_AnimTrack* track = LayerTrack();
    if (track == nullptr) return false;
    // Set on every update because GetPlayRate switches once the impact frame is passed.
    RV_AnimationManager::gAnimationManager.SetAnimPlayRate(m_pRenderObject, track, 0, GetPlayRate() * StatScale());
    CEntity* entity = HitEntity();
    if (m_fPushRemaining > kHitTiny && entity != nullptr) {
        float step = m_fPushTime == 0.0f ? m_fPushRemaining * m_fPushSpeed : m_fPushSpeed * dt;
        if (m_fPushRemaining - std::fabs(step) > kHitTiny) {
            m_fPushRemaining -= std::fabs(step);
        } else {
            // The last step is cut to what remains but keeps its sign: with 0.1 left, a step of
            // -0.3 becomes -0.1.
            step = std::copysign(m_fPushRemaining, step);
            m_fPushRemaining = 0.0f;
        }
        // An entity facing the blow has to move backwards to be carried along the hit direction.
        if (HitAgainstForward(entity)) step = -step;
        entity->GetPosition() += entity->GetForwardVector() * step;
        entity->UpdateQvlMatrix();
    }
    return result;
}
