// Line of fire and threat detection of PedCombat.
#include <algorithm>
#include <cmath>

#include "game/ai/PedCombat.h"
#include "game/ai/PedCombatLinks.h"
#include "game/ai/PedTarget.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"

namespace {

// Built on first use, so it does not depend on the order in which other files construct their
// statics.
const CVector& StandingEyeOffset() {
    static const CVector offset(0.0f, 0.0f, 1.5f);
    return offset;
}

const CVector& CrouchingEyeOffset() {
    static const CVector offset(0.0f, 0.0f, 0.75f);
    return offset;
}

// What a shot at the target aims at: a ped's eyes, crouched or standing.
CVector FireAimPoint(CEntity* target, bool boundCentreForOthers) {
    // The flag only matters for entities that are not peds; a ped is aimed at by its eye height
    // whichever way the flag is set.
    if (target->GetType() == ENTITY_TYPE_PED) {
        const auto* ped = static_cast<const CPed*>(target);
        const bool crouched = CombatLinks().InProjectileCover(*ped);
        return ped->GetPosition() + (crouched ? CrouchingEyeOffset() : StandingEyeOffset());
    }
    return boundCentreForOthers ? target->GetBoundCentre() : target->GetPosition();
}

// The squared distance in the horizontal plane.
float FireFlatDistanceSqr(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

constexpr int kLineOfFireQuery = 0x11B;

}  // namespace

// Tests each collision sphere of the ped's current posture against the blast: a radius of 3 and a
// sphere of 0.35 count as a hit when the centres are under 3.35 apart. The sphere centres are
// added to the position as they stand, without the ped's heading. A null ped or a model without
// spheres gives false, which the line of fire check takes as no objection.
bool PedCombat::ExplosionCheck(const CVector& centre, float radius, CPed* ped) {
    if (ped == nullptr) return false;
    const CColModel* model = ped->GetPostureColModel();
    const CColData* data = model != nullptr ? model->m_pColData : nullptr;
    if (data == nullptr || data->m_pSpheres == nullptr) return false;
    const CVector& position = ped->GetPosition();
    for (int i = 0; i < data->m_numSpheres; ++i) {
        const CColSphere& sphere = data->m_pSpheres[i];
        const CVector at = position + CVector(sphere.m_center.x, sphere.m_center.y, sphere.m_center.z);
        const float reach = radius + sphere.GetRadius();
        if ((at - centre).MagnitudeSqr() < reach * reach) return true;
    }
    return false;
}

bool PedCombat::CheckLineOfFire(CEntity* target, unsigned int flags) {
    if (m_pOwner == nullptr) return false;
    return CheckLineOfFire(m_pOwner->GetPosition(), target, flags);
}

// Answers true when the shot may be taken. The cheap refusals come first (range, own blast, known
// peds near the path), and the world ray is cast only when none of them applies.
bool PedCombat::CheckLineOfFire(const CVector& from, CEntity* target, unsigned int flags) {
    if (target == nullptr || m_pOwner == nullptr) return false;
    const CVector toTarget = target->GetPosition() - from;
    const float d = toTarget.Magnitude();
    // Keeps the division below away from a zero length; a target this close gives no usable
    // direction.
    if (d < 0.1f) return false;
    const CVector dir = toTarget / d;

    PedCombatLinks& links = CombatLinks();
    float blast = 0.0f;
    CVector aim;
    if ((flags & kLofBlast) != 0) {
        CombatWeaponInfo info;
        const int model = links.WeaponInHand(*m_pOwner);
        // The blast stays 0 unless the weapon in hand is ranged and explosive, and 0 switches off
        // the friend test in the loop, so aim is only read after it has been set.
        if (model > 0 && links.WeaponInfo(model, info) && info.ranged && info.blastRadius > 0.0f) {
            blast = info.blastRadius;
            aim = FireAimPoint(target, true);
            if (ExplosionCheck(aim, blast, m_pOwner)) return false;
        }
    }

    const PedMemory& memory = m_pOwner->m_PedMemory;
    // Clamped at both ends so the loop stays inside the array whatever the stored count says.
    const int count = memory.m_nKnownPeds < 0 ? 0 : std::min(memory.m_nKnownPeds, PedMemory::kMaxKnownPeds);
    for (int i = 0; i < count; ++i) {
        CPed* ped = memory.m_apKnownPeds[i].Get();
        if (ped == nullptr || ped == m_pOwner) continue;
        // Comes before the target is skipped, so a friendly target is tested against the blast as
        // well. Dead friends do not hold the shot back.
        if (blast > 0.0f && !ped->m_bIsDead && m_pOwner->m_PedTarget.IsFriendly(ped) &&
            ExplosionCheck(aim, blast, ped)) {
            return false;
        }
        if (ped == target) continue;
        CVector at = ped->GetPosition();
        // A reserved spot takes precedence: with both flags set, a moving ped that has one is
        // tested at that spot instead of being passed over.
        if ((flags & kLofReservedSpots) != 0 && ped->m_bReserveSpotSet) {
            at = ped->m_vecReserveSpot;
        } else if ((flags & kLofIgnoreMoving) != 0 && links.LocomotionSpeed(*ped) > 0.2f) {
            continue;
        }
        const CVector offset = at - from;
        // As dir has unit length, t is the distance along the shot. With the target 10 m away
        // along x, a ped at (4, 0.8, 0) gives t = 4 and 0.64 aside, and blocks; at (4, 1.2, 0) it
        // gives 1.44 and does not. Peds behind the start or past the target drop out here.
        const float t = DotProduct(offset, dir);
        if (t < 0.0f || t > d) continue;
        const CVector aside = at - (from + dir * t);
        if (std::fabs(aside.z) > 3.0f) continue;
        if (aside.Magnitude2DSqr() <= 1.0f) return false;
    }

    // The ray starts at standing eye height above the given point, even when the owner is
    // crouched.
    const CVector start = from + StandingEyeOffset();
    const CVector end = FireAimPoint(target, false);
    CColPoint point;
    CEntity* hit = nullptr;
    if (!CWorld::ProcessLineOfSight(start, end, point, hit, kLineOfFireQuery)) return true;
    // Reached only when the ray struck something. Striking the target itself, or something that is
    // no entity, still counts as clear.
    if (hit == nullptr || hit == target) return true;
    // An animated prop struck within 3 m of the aim point (9 is the square) does not block the
    // shot.
    if (hit->GetType() == ENTITY_TYPE_PROPANIM) return (point.m_point - end).MagnitudeSqr() < 9.0f;
    return false;
}

// Reports the nearest projectile in sight that is closing in and will pass within 3 m across the
// ground. The outputs are written only when the answer is true.
bool PedCombat::DetectProjectile(CVector& position, CVector& direction, CVector& closestPoint) {
    if (m_pOwner == nullptr) return false;
    PedCombatLinks& links = CombatLinks();
    if (links.IgnoresAttacks(*m_pOwner)) return false;
    const CVector& me = m_pOwner->GetPosition();
    // A squared distance, so the search reaches about 31.6 m; it shrinks to each accepted
    // projectile, which leaves the nearest one.
    float best = 1000.0f;
    bool found = false;
    for (int slot = 0; slot < PedCombatLinks::kNumProjectileSlots; ++slot) {
        CombatProjectile p;
        if (!links.Projectile(slot, p) || !p.active) continue;
        if (p.thrower == m_pOwner || !p.dodgeable) continue;
        // Squared speed: anything slower than 0.02 is treated as lying still.
        if (p.velocity.MagnitudeSqr() < 0.0004f) continue;
        if (!m_pOwner->m_PedSense.IsInVisionCone(p.position)) continue;
        const CVector offset = me - p.position;
        const float distanceSqr = offset.MagnitudeSqr();
        if (distanceSqr > best) continue;
        if (DotProduct(offset, p.velocity) <= 0.0f) continue;
        CVector dir(p.velocity.x, p.velocity.y, 0.0f);
        const float flat = dir.Magnitude2D();
        if (flat <= 0.0f) continue;  // falling straight down: no path across the ground
        dir = dir / flat;
        // The path is followed flat, at the projectile's own height. From (0, 0, 1) flying along x
        // towards a ped at (10, 2, 0), the closest point is (10, 0, 1), 2 m aside, so it is a
        // threat.
        const CVector closest = p.position + dir * DotProduct(offset, dir);
        if (FireFlatDistanceSqr(me, closest) > 9.0f) continue;
        best = distanceSqr;
        position = p.position;
        direction = dir;
        closestPoint = closest;
        found = true;
    }
    return found;
}

// Unlike the projectile test, this asks for neither sight nor movement, so a grenade at rest
// behind the ped counts too.
bool PedCombat::DetectGrenade(CVector& position, float& radius) {
    if (m_pOwner == nullptr) return false;
    PedCombatLinks& links = CombatLinks();
    if (links.IgnoresAttacks(*m_pOwner)) return false;
    const CVector& me = m_pOwner->GetPosition();
    // Squared again: 10 m at most, then the nearest so far.
    float best = 100.0f;
    bool found = false;
    for (int slot = 0; slot < PedCombatLinks::kNumProjectileSlots; ++slot) {
        CombatProjectile p;
        if (!links.Projectile(slot, p) || !p.active) continue;
        const bool own = p.thrower == m_pOwner;
        // The ped's own grenade is considered even when it is not dodgeable.
        if (!own && !p.dodgeable) continue;
        if (p.blastRadius <= 0.0f || p.fuse <= 0.0f || !p.grenade) continue;
        const float distanceSqr = (p.position - me).MagnitudeSqr();
        // The ped's own grenade beyond its blast: an early yes with no
        // outputs written; callers only read them on the normal path.
        const float clear = p.blastRadius + 0.5f;
        // With a blast of 5 m, the own grenade has to be more than 5.5 m away; nearer than that it
        // goes on to compete as a threat like the others.
        if (own && distanceSqr > clear * clear) return true;
        if (distanceSqr > best) continue;
        best = distanceSqr;
        position = p.position;
        radius = p.blastRadius;
        found = true;
    }
    return found;
}
