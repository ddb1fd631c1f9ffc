// How the targeting system judges one candidate: what kind of target it is
// for the owner, how good a target from where the owner aims, and whether
// the owner can see it (with a cache per entry).
#include <cfloat>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/EntityTypes.h"
#include "game/core/ModelIndices.h"
#include "game/tuning/PedButes.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

// Only compared by address here; null matches nothing, since EvaluateTarget has already turned
// null entities away.
const CEntity* TargetingSystem::s_pHeldPed = nullptr;

namespace {
constexpr float kTurnHalf = 3.14159265f;
constexpr float kRadiansPerDegree = kTurnHalf / 180.0f;
// Buildings, vehicles, objects and the see-through bit.
constexpr int kSightFlags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS |
                            CWorld::QUERY_SKIP_SEE_THROUGH;
constexpr uint32_t kSeeRefresh = 500;
constexpr uint32_t kSeenMemory = 300;

// The size of the turn between two angles, without its direction.
float Wrapped(float a, float b) { return std::fabs(CGeneral::AngleDiff(a, b)); }
// Uniform in [-s, s).
float Spread(float s) { return s * (2.0f * (1.0f - base::RandomReal()) - 1.0f); }
}  // namespace

// Sorts a candidate into a type that TypeAdjusted later ranks. The order of the tests matters: the
// owner's veto and the untargetable flag come before anything else, and the newspaper round on a
// bike is settled before peds are looked at.
ETargetType TargetingSystem::EvaluateTarget(const CEntity* entity) const {
    if (entity == nullptr) return TARGET_NONE;
    const ITargetingPeds& peds = TargetingPeds();
    CEntity* owner = Owner();
    if (owner != nullptr && !peds.CanSelect(owner, entity)) return TARGET_NONE;
    if (entity->GetFlag(kEfUntargetable)) return TARGET_NONE;
    const int weapon = owner != nullptr ? peds.WeaponModel(owner) : -1;
    const int model = entity->m_nModelIndex;
    if (IsModel(model, MI_PXHOOP) && !IsModel(weapon, MI_WEAPON_BASKETBALL)) return TARGET_NONE;
    // On a bike with newspapers, mailboxes are the proper targets. Anything else, ped or not,
    // counts only under manual lock and then as TARGET_HELD_PED, which costs 1500 points against a
    // mailbox's 1000.
    if (owner != nullptr && IsModel(weapon, MI_WEAPON_NEWSPAPER) && peds.RidesBike(owner)) {
        if (IsModel(model, MI_MAILBOX)) return TARGET_MAILBOX;
        return m_manualLock ? TARGET_HELD_PED : TARGET_NONE;
    }
    if (entity->GetType() == ENTITY_TYPE_PED) {
        // Tested before the cameras, so a dead ped is no ordinary subject for a photo either.
        if (peds.IsDead(entity)) return m_allowDeadTargets ? TARGET_DEAD_PED : TARGET_NONE;
        // A camera takes any living ped as a plain target, whether held, protected or in
        // authority.
        if (IsModel(weapon, MI_WEAPON_CAMERA) || IsModel(weapon, MI_WEAPON_DIGICAM)) return TARGET_PED;
        const bool held = entity == s_pHeldPed;
        const bool authority = peds.IsAuthority(entity);
        const bool protectedPed = owner != nullptr && peds.IsProtected(entity, owner);
        // Comes before the manual lock test, so an attacker is a target even without lock-on; a
        // protected, held or authority ped that attacks only ranks lower.
        if (owner != nullptr && peds.IsAttacking(entity, owner))
            return authority || held || protectedPed ? TARGET_PROTECTED_ATTACKER : TARGET_ATTACKER;
        // Without manual lock only ordinary peds remain. With it the others come in too, and being
        // held is tested first, so a held authority ped is TARGET_HELD_PED.
        if (!m_manualLock) return authority || held || protectedPed ? TARGET_NONE : TARGET_PED;
        if (held) return TARGET_HELD_PED;
        return authority || protectedPed ? TARGET_PROTECTED_PED : TARGET_PED;
    }
    // A prop need only be undestroyed, while other entities must be damageable as well.
    if (entity->GetType() == ENTITY_TYPE_PROPANIM) return entity->IsDestroyed() ? TARGET_NONE : TARGET_OBJECT;
    return entity->IsDamageable() && !entity->IsDestroyed() ? TARGET_OBJECT : TARGET_NONE;
}

// The scoring below takes the position as the middle of the body, so a ped's is raised by half its
// height and other entities' are used as they are. anyEntity admits entities that are neither
// peds, props nor damageable.
float TargetingSystem::CalcTargetScore(ETargetType type, const CEntity* entity, bool anyEntity) const {
    if (type == TARGET_NONE || entity == nullptr) return kNoneScore;
    const float height = entity->GetHeight();
    if (entity->GetType() == ENTITY_TYPE_PED)
        return CalcTargetScore(type, entity->GetPosition() + CVector(0.0f, 0.0f, height / 2.0f), entity->GetWidth(),
                               height);
    if (entity->GetType() == ENTITY_TYPE_PROPANIM || entity->IsDamageable() || anyEntity)
        return CalcTargetScore(type, entity->GetPosition(), entity->GetWidth(), height);
    return kNoneScore;
}

float TargetingSystem::CalcRangeFactor() const {
    CEntity* owner = Owner();
    const bool player = owner != nullptr && TargetingPeds().IsPlayer(owner);
    float factor = player ? CameraService().ZoomPercent() : 1.0f;
    // -1 is ruled out first because WeaponModel also gives -1 for empty hands, which would
    // otherwise match an unset multiplier.
    if (m_rangeMultiplierWeapon != -1 && owner != nullptr &&
        m_rangeMultiplierWeapon == TargetingPeds().WeaponModel(owner))
        factor *= m_rangeMultiplier;
    return factor;
}

// Callers divide their cone angles by this while ranges are multiplied by the zoom: a zoom of 2
// doubles a player's reach and halves the cone.
float TargetingSystem::CalcFovFactor() const {
    CEntity* owner = Owner();
    return owner != nullptr && TargetingPeds().IsPlayer(owner) ? CameraService().ZoomPercent() : 1.0f;
}

// Higher is better, and kNoneScore means outside the cone. With both weights 1, a target 10 away
// and halfway to the yaw edge scores -10 - 2.5 = -12.5. Pitch can only rule a target out; it does
// not change the score.
float TargetingSystem::TargetingConeScore(float range, float halfYaw, float halfPitch, float distance, float yaw,
                                          float pitch) const {
    if (distance > range) return kNoneScore;
    const float dyaw = Wrapped(yaw, m_aimYaw), dpitch = Wrapped(pitch, m_aimPitch);
    // A half angle of about zero gives ratio 0, which avoids the division and leaves that axis
    // without a limit.
    const float yawRatio = std::fabs(halfYaw) > FLT_EPSILON ? dyaw / halfYaw : 0.0f;
    const float pitchRatio = std::fabs(halfPitch) > FLT_EPSILON ? dpitch / halfPitch : 0.0f;
    if (yawRatio > 1.0f || pitchRatio > 1.0f) return kNoneScore;
    const float distWeight = m_coneMode ? Tuning().m_fSwitchConeDistanceWeight : m_distWeight;
    const float angleWeight = m_coneMode ? Tuning().m_fSwitchConeAngleWeight : m_angleWeight;
    return -distance * distWeight - 5.0f * angleWeight * yawRatio;
}

// The deductions are large beside usual distances, so type tends to outweigh nearness: an attacker
// at -30 beats a plain ped at -5, which drops to -1005. Under manual lock a protected ped nearer
// than 6 costs the same as a plain one, and a dead ped counts only within 2.
float TargetingSystem::TypeAdjusted(ETargetType type, float score, float distance) const {
    switch (type) {
        case TARGET_ATTACKER: return score;
        case TARGET_PROTECTED_ATTACKER: return score - 500.0f;
        case TARGET_HELD_PED:
        case TARGET_OBJECT: return score - 1500.0f;
        case TARGET_PROTECTED_PED: return score - (m_manualLock && distance < 6.0f ? 1000.0f : 1500.0f);
        case TARGET_DEAD_PED: return distance > 2.0f ? kNoneScore : score - 1500.0f;
        default: return score - 1000.0f;  // none, ped, mailbox
    }
}

// A second chance for targets the main cone has missed. Attackers count across the whole
// peripheral range, protected attackers only under manual lock, and other peds only under manual
// lock within 1.25.
float TargetingSystem::PeripheralScore(ETargetType type, float distance, float yaw, float pitch, float widthAngle,
                                       float heightAngle) const {
    if (IsInFirstPersonMode() || type == TARGET_MAILBOX || type == TARGET_OBJECT || type == TARGET_DEAD_PED) {
        return kNoneScore;
    }
    const float factor = CalcRangeFactor();
    // The override can only shorten this range: with a peripheral range of 8, an override of 5
    // gives 5 and one of 20 leaves 8.
    const float range = m_overrideRange != -1.0f && m_peripheralRange > m_overrideRange ? m_overrideRange * factor
                                                                                          : m_peripheralRange * factor;
    const float base = m_peripheralHalfYaw / CalcFovFactor();
    float score = TargetingConeScore(range, base + widthAngle, base * m_peripheralPitchRatio + heightAngle, distance,
                                     yaw, pitch);
    // Must come before the deduction, since callers recognise a miss by comparing with exactly
    // kNoneScore.
    if (score == kNoneScore) return kNoneScore;
    score -= 200.0f;
    const bool close = m_manualLock && distance <= 1.25f;
    switch (type) {
        case TARGET_ATTACKER: return score;
        case TARGET_PROTECTED_ATTACKER: return m_manualLock ? score - 500.0f : kNoneScore;
        case TARGET_PED:
        case TARGET_PROTECTED_PED: return close ? score : kNoneScore;
        case TARGET_HELD_PED: return close ? score - 500.0f : kNoneScore;
        default: return kNoneScore;
    }
}

// The half angles that the body fills, seen from the aim origin, are added to the cone's, so a
// target counts once its edge reaches the cone. A width of 1 at distance 5 adds atan(0.1), about
// 5.7 degrees.
float TargetingSystem::CalcTargetScore(ETargetType type, const CVector& position, float width, float height) const {
    const float fromEye = (position - m_eyePos).Magnitude();
    const CVector v = position - m_aimOrigin;
    const float distance = v.Magnitude();
    const float yaw = CGeneral::GetYaw(v);
    const float widthAngle = distance > 0.0f ? std::atan(width / (2.0f * distance)) : 0.0f;
    // Straight above or below the origin the flat distance is 0, and the angles are set to 0
    // rather than dividing by it.
    const float flat = std::sqrt(v.x * v.x + v.y * v.y);
    const float low = flat > 0.0f ? std::atan((v.z - height / 2.0f) / flat) : 0.0f;
    const float high = flat > 0.0f ? std::atan((v.z + height / 2.0f) / flat) : 0.0f;
    const float span = CGeneral::AngleDiff(low, high);
    const float heightAngle = std::fabs(span) / 2.0f;
    const float pitch = low + span / 2.0f;
    const float factor = CalcRangeFactor();
    // Unlike in PeripheralScore, the override replaces the range outright and may lengthen it.
    const float range = (m_overrideRange != -1.0f ? m_overrideRange : m_range) * factor;

    if (m_coneMode) {
        // In cone mode the plain range still limits the distance from the eye, whatever the
        // override says.
        if (fromEye > m_range * factor) return kNoneScore;
        // The tuning value is the full width in degrees: 60 becomes a half angle of 30 degrees,
        // about 0.52 radians, before zoom.
        const float base = Tuning().m_fSwitchConeWidth * kRadiansPerDegree / 2.0f / CalcFovFactor();
        const float score = TargetingConeScore(range, base + widthAngle,
                                               base * Tuning().m_fSwitchConeHeightRatio + heightAngle, distance, yaw,
                                               pitch);
        return score == kNoneScore ? kNoneScore : TypeAdjusted(type, score, fromEye);
    }
    // Nothing far behind the aim is scored, however wide the cone.
    if (kTurnHalf - Wrapped(yaw, m_aimYaw) < Tuning().m_fRearExclusionAngle * kRadiansPerDegree / 2.0f) return kNoneScore;
    const float base = m_halfYaw / CalcFovFactor();
    const float score =
        TargetingConeScore(range, base + widthAngle, base * m_conePitchRatio + heightAngle, distance, yaw, pitch);
    if (score != kNoneScore) return TypeAdjusted(type, score, distance);
    return PeripheralScore(type, distance, yaw, pitch, widthAngle, heightAngle);
}

// Refreshes the entry's line of sight and on-screen flags with their times, at most once per
// millisecond tick. Time 0 is let through because a stored 0 means never tested.
void TargetingSystem::UpdateSee(CTarget& entry, float jitter) const {
    CEntity* target = entry.m_pEntity.GetEntity();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (target == nullptr || (entry.m_lastSeeUpdate == now && now != 0)) return;
    CVector from = m_eyePos;
    CVector to = target->GetPosition();
    const float h = target->GetHeight();
    CVector offset;
    if (target->GetType() == ENTITY_TYPE_PED) {
        to.z += 0.8f * h;
        // For a ped 1.8 high and a jitter of 0.3 this is 0.06 sideways and 0.18 up or down, so
        // successive tests try slightly different lines.
        const float s = jitter * h / 9.0f;
        offset = CVector(Spread(s), Spread(s), Spread(3.0f * s));
    } else {
        to.z += 0.5f * h;
        const float s = jitter * h / 3.0f;
        offset = CVector(Spread(s), Spread(s), Spread(s));
    }
    // Both ends move by the same offset, which shifts the line without turning it.
    from += offset;
    to += offset;

    // The target and the owner are passed over: they carry the code the
    // query is about to take.
    if (CWorld::ms_nCurrentScanCode == 0xFFFF) CWorld::AdvanceCurrentScanCode();
    // At 0xFFFF the cast would give 0, hence the advance above. Nothing may move the counter
    // between these stamps and the query, or target and owner would block the line themselves.
    const uint16_t code = uint16_t(CWorld::ms_nCurrentScanCode + 1);
    target->m_nScanCode = code;
    if (CEntity* owner = Owner()) owner->m_nScanCode = code;
    CColPoint point;
    CEntity* hit = nullptr;
    bool clear = CWorld::ms_aSectors == nullptr || !CWorld::ProcessLineOfSight(from, to, point, hit, kSightFlags);
    // A PXVFLYTRAP in the way does not hide a PXTARG2.
    if (!clear && IsModel(target->m_nModelIndex, MI_PXTARG2) && hit != nullptr &&
        IsModel(hit->m_nModelIndex, MI_PXVFLYTRAP))
        clear = true;
    if (clear) entry.m_flags |= CTarget::kLineOfSight;
    else entry.m_flags &= ~CTarget::kLineOfSight;
    entry.m_lastSeeUpdate = now;
    if (clear) entry.m_lastSeen = now;

    // Tested apart from the line of sight, so a target behind a wall can still be flagged as on
    // screen.
    if (CameraService().IsSphereVisible(target->GetPosition() + CVector(0.0f, 0.0f, 0.5f * h),
                                        0.5f * target->GetWidth())) {
        entry.m_flags |= CTarget::kOnScreen;
        entry.m_lastOnScreen = now;
    } else {
        entry.m_flags &= ~CTarget::kOnScreen;
    }
}

// Tests again only when the last result is over 500 ms old or there is none. A target also stays
// seen for a short while after its last clear test: clear at 1000 and blocked at 1200 still
// answers true until 1299.
bool TargetingSystem::CanSee(CTarget& entry, bool onScreenToo) const {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (now - entry.m_lastSeeUpdate > kSeeRefresh || entry.m_lastSeeUpdate == 0) UpdateSee(entry, 0.3f);
    const bool seen = (entry.m_flags & CTarget::kLineOfSight) != 0 || now - entry.m_lastSeen < kSeenMemory;
    if (!seen || !onScreenToo) return seen;
    return (entry.m_flags & CTarget::kOnScreen) != 0 || now - entry.m_lastOnScreen < kSeenMemory;
}

// An entity without an entry in the target list counts as unseen, and no sight test is made for
// it.
bool TargetingSystem::CanSee(const CEntity* entity, bool onScreenToo) const {
    CTarget* entry = Find(entity);
    return entry != nullptr && CanSee(*entry, onScreenToo);
}
