/*
 * Decides whether a ped sees an entity, going from cheap tests to dear ones. CanSee settles the
 * ped itself and a recent hitter at once, then looks for a cached answer, and otherwise runs the
 * full test: the vision cone first, then a line through the world from the eye. Update must run
 * each frame, as it is what makes cached answers expire.
 */
#include "game/ai/PedSense.h"

#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

constexpr float kRecentHitterSeconds = 5.0f;
constexpr float kRecentHitterRangeSqr = 25.0f;

bool IsRatPed(const CPed* ped) { return ped->m_bIsRat || ped->m_nModelIndex == MI_RATPED; }

CVector FlatUnit(CVector v) {
    v.z = 0.0f;
    v.Normalize();
    return v;
}

}  // namespace

void PedSense::SetVision(float coneAngle, float range) {
    m_fVisionConeAngle = coneAngle;
    m_fVisionRange = range;
    // Clear zeroes this limit but leaves the cone and range alone; calling SetVision after Clear
    // brings it back.
    m_fVerticalSightLimit = range;
}

void PedSense::Clear() {
    for (PedSenseNode& node : m_aCache) node = PedSenseNode{};
    m_bHeadPositionOverride = false;
    m_fVerticalSightLimit = 0.0f;
}

void PedSense::Update() {
    for (PedSenseNode& node : m_aCache) {
        if (node.entity == nullptr) continue;
        if (--node.frames <= 0) node = PedSenseNode{};
    }
}

bool PedSense::IsInVisionCone(const CVector& point) const {
    const CVector& at = m_pOwner->GetPosition();
    const CVector offset = point - at;
    if (offset.Magnitude2DSqr() > m_fVisionRange * m_fVisionRange) return false;
    const CVector f = FlatUnit(GetHeadFacingDirection());
    const CVector v = FlatUnit(offset);
    // The dot product of two flat unit vectors is the cosine of the angle between them. A cone of
    // 2.0 radians needs more than cos(1.0), about 0.54; height plays no part.
    return v.x * f.x + v.y * f.y > std::cos(0.5f * m_fVisionConeAngle);
}

CVector PedSense::GetHeadPosition() const {
    const AM_RenObj* body = m_pOwner->m_pAnimInstance;
    if (IsRatPed(m_pOwner) || body == nullptr) return m_pOwner->GetPosition();
    const CMatrix* head = body->GetJointMatrix(kHeadJoint);
    return head != nullptr ? CVector(head->pos) : CVector(m_pOwner->GetPosition());
}

// The body's facing, drawn towards where the head looks while the ped's
// look (its spine control) is on.
CVector PedSense::GetHeadFacingDirection() const {
    const CVector forward = m_pOwner->GetForwardVector();
    const PedSpineControl& look = m_pOwner->m_SpineControl;
    if (IsRatPed(m_pOwner) || !look.LookActive()) return forward;
    // A weight of 0.25 gives three parts body to one part look. The blend is not of unit length,
    // so IsInVisionCone normalizes it.
    const float w = std::max(look.LookWeight(), 0.0f);
    return forward * (1.0f - w) + look.LookDirection() * w;
}

bool PedSense::OurPedCanSeeThisOneFast(const CEntity* entity) const {
    return entity != nullptr && IsInVisionCone(entity->GetPosition());
}

bool PedSense::OurPedCanSeeThisOne(const CEntity* entity, bool thoroughTest) const {
    if (entity == nullptr || !IsInVisionCone(entity->GetPosition())) return false;
    const CVector eye = m_bHeadPositionOverride ? m_vecHeadPositionOverride : GetHeadPosition();
    CVector target = entity->GetPosition();
    if (entity->GetType() == ENTITY_TYPE_PED) {
        const auto* other = static_cast<const CPed*>(entity);
        // Aims at the other ped's head height, so that low cover between the two does not hide a
        // standing ped.
        target.z = other->m_PedSense.GetHeadPosition().z;
        if (other->IsPlayer()) {
            if (other->m_bInStealthProp) return false;
            if (m_pOwner->m_bStealthMissionPed &&
                std::fabs(other->GetPosition().z - m_pOwner->GetPosition().z) > m_fVerticalSightLimit)
                return false;
        }
    }
    // Peds are not among the kinds queried, so a bystander does not block the view.
    int flags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS | CWorld::QUERY_SKIP_SEE_THROUGH;
    if (thoroughTest) flags |= CWorld::QUERY_SKIP_SHOOT_THROUGH;
    CColPoint point;
    CEntity* hit = nullptr;
    return !CWorld::ProcessLineOfSight(eye, target, point, hit, flags);
}

bool PedSense::CanSee(const CEntity* entity) {
    if (entity == nullptr) return false;
    if (entity == m_pOwner) return true;
    // Someone who hit the ped less than 5 seconds ago and is within 5 units counts as seen even
    // from behind. This precedes the cache, where an older "no" could still be stored.
    const HitRecord* hit = m_pOwner->GetHitRecord();
    if (hit != nullptr && entity == hit->m_Hitter.Get() && hit->m_fTimeSinceHit != HitRecord::kNever &&
        hit->m_fTimeSinceHit < kRecentHitterSeconds &&
        (entity->GetPosition() - m_pOwner->GetPosition()).MagnitudeSqr() < kRecentHitterRangeSqr)
        return true;
    for (const PedSenseNode& node : m_aCache)
        if (node.entity == entity) return node.answer;
    const bool answer = OurPedCanSeeThisOne(entity, false);
    for (PedSenseNode& node : m_aCache) {
        if (node.entity != nullptr) continue;
        node.entity = entity;
        node.answer = answer;
        // Gives 4 to 9 frames, so that answers stored together do not all run out together. With
        // all 16 nodes taken the answer is returned uncached.
        node.frames = 4 + static_cast<int32_t>(static_cast<int64_t>(base::Random()) * 6 / (int64_t(1) << 31));
        break;
    }
    return answer;
}
