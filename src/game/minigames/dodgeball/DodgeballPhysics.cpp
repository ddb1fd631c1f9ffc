/*
 * Moves one projectile through a frame by sweeping a sphere along its path and answering each
 * contact in turn. ProcessCollision picks the tuning record and runs the loop:
 * HandleCollisionMovement turns position and speed at the contact, then HandleCollisionDamage
 * records the hit or reports a catch. Position, speed and spin live in local copies and are
 * written back only at the end, so a catch or an explosion can leave without touching the object.
 * The sweep's filter reads static fields, which must be set before the first query and cleared on
 * the way out.
 */
#include "game/minigames/dodgeball/DodgeballPhysics.h"

#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/input/Pads.h"
#include "game/collision/ColModel.h"
#include "game/core/GameAudio.h"
#include "game/core/ModelIndices.h"
#include "game/core/ScriptEvents.h"
#include "game/core/StatsSink.h"
#include "game/core/ZipHashFile.h"
#include "game/minigames/dodgeball/DodgeballMatchRules.h"
#include "game/minigames/dodgeball/DodgeballTuning.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/tuning/GameButes.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/world/CollisionQuery.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

// A share of the step, not a distance: a step of 10 units starts its sweep 0.01 units further
// back, so a ball lying against a surface begins just short of it.
constexpr float kPullBack = 0.001f;
constexpr float kRadiusPad = 0.0001f;
constexpr float kStuckShare = 0.01f;
constexpr float kSlideLift = 0.0001f, kRollLift = 0.001f;
constexpr float kRollFrictionScale = 0.008f;
constexpr float kVoiceLoudness = 127.0f, kVoiceThreshold = 31.5f;
constexpr int kVoiceVolumeTable = 5;
constexpr uint8_t kOnSurface = CPhysical::kPfbLanded;

// The default record when the tuning tree has none (a bare start-up).
const DodgeballPhysicsButes& DefaultButes() {
    if (DodgeballPhysicsButes::s_pDodgeballPhysicsButes != nullptr) return *DodgeballPhysicsButes::s_pDodgeballPhysicsButes;
    // Built on first need and kept until the program ends, so a pointer to it held in m_pButes
    // stays valid.
    static DodgeballPhysicsButes fallback = [] {
        DodgeballPhysicsButes b;
        b.Reset();
        return b;
    }();
    SayDodgeballRecordMissing(DodgeballRecord::Physics);
    return fallback;
}

// The horizontal spin of a ball moving at v: factor × radius × (Z × v).
CVector Spin(float factor, float radius, const CVector& v) {
    // The cross product is (-v.y, v.x, 0), so vertical speed adds no spin. With factor 1, radius
    // 0.2 and v (1, 0, 0) the spin is (0, 0.2, 0), about the axis of a ball rolling along x.
    return CrossProduct(CVector(0.0f, 0.0f, 1.0f), v) * (factor * radius);
}

// The two football models use the first sphere of their collision model, whose w component holds
// the radius. Other models, and footballs without collision data, use the bound radius.
float SweepRadius(const CPhysical& ball) {
    const int model = ball.m_nModelIndex;
    if (model == MI_WEAPON_FOOTBALL || model == MI_WEAPON_FOOTBALL_BOMB) {
        const CColModel* col = ball.GetColModel();
        if (col != nullptr && col->m_pColData != nullptr && col->m_pColData->m_numSpheres > 0)
            return col->m_pColData->m_pSpheres[0].m_center.w + kRadiusPad;
    }
    return ball.GetBoundRadius() + kRadiusPad;
}

}  // namespace

// The default record is set at once, so m_pButes is never null, even before SetButes runs.
CDodgeballPhysics::CDodgeballPhysics() : m_pButes(&DefaultButes()) {}

bool CDodgeballGame_ProcessCollision(CPhysical* physical) {
    CDodgeballPhysics physics;
    return physics.ProcessCollision(physical);
}

void CDodgeballPhysics::SetButes(const ProjectileButes* butes) {
    // The default goes in first, so an empty name or a failed lookup simply leaves it in place.
    m_pButes = &DefaultButes();
    const char* name = butes != nullptr ? butes->m_sDodgeballPhysicsName.GetString() : nullptr;
    if (name == nullptr || name[0] == '\0') return;
    ActionTreeName path[2] = {ActionTreeName("DodgeballPhysics"), ActionTreeName(name)};
    // The lookup asks for this class name, which is what the static_cast below relies on.
    if (::Butes* found = GlobalButes::Find(ActionTreeNamePath(2, path), DodgeballPhysicsButes::m_MembersClassName))
        m_pButes = static_cast<const DodgeballPhysicsButes*>(found);
    else
        SayDodgeballRecordMissing(DodgeballRecord::BallPhysics, name);
}

bool CDodgeballPhysics::IsDucking(const CEntity* e) {
    // The comparison is strict: a share of exactly 0.5 can still be hit at the default threshold.
    // The sweep skips ducking peds entirely, so the ball neither bounces off them nor hurts them.
    return dodgeball_rules::MatchActive() && GetEntityAsPed(const_cast<CEntity*>(e)) != nullptr &&
           dodgeball_rules::DuckingPercent(e) > fDuckThreshold;
}

// Passed to the sweep query as a plain function, which is why the entities to skip sit in static
// fields and not in the object. True means the sweep passes through the entity.
bool CDodgeballPhysics::IsEntityIgnored(CEntity* e) {
    if (e == nullptr) return true;
    if (IsDucking(e)) return true;
    for (CEntity* ignored : s_pIgnoredEntity)
        if (ignored != nullptr && ignored == e) return true;
    // The value -1 switches the model test off.
    return ignoreProjectileModelIndex != -1 && e->m_nModelIndex == ignoreProjectileModelIndex;
}

bool CDodgeballPhysics::AlreadyDamaged(const CEntity* e) const {
    // Only the filled part of the array is searched. CDodgeballGame_ProcessCollision builds a new
    // object per call, so the list spans one frame and the same entity can be hit again in the
    // next.
    return std::find(m_pDamaged, m_pDamaged + m_nNumDamaged, e) != m_pDamaged + m_nNumDamaged;
}

bool CDodgeballPhysics::AllowDamage(CPhysical& projectile, CEntity* touched) const {
    // Outside an active match there are no sides, so any entity may be hurt.
    if (!dodgeball_rules::MatchActive()) return true;
    const CProjectile* p = GetEntityAsProjectile(&projectile);
    const ProjectileRecord* info = p != nullptr ? CProjectileInfo::GetProjectileInfo(p->m_nInfoIndex) : nullptr;
    const CEntity* owner = info != nullptr ? info->m_pOwner.Get() : nullptr;
    return !dodgeball_rules::SameTeam(owner, touched);
}

bool CDodgeballPhysics::ProcessCollision(CPhysical* physical) {
    if (physical == nullptr) return true;
    CProjectile* projectile = GetEntityAsProjectile(physical);
    ProjectileRecord* info = projectile != nullptr ? CProjectileInfo::GetProjectileInfo(projectile->m_nInfoIndex) : nullptr;
    SetButes(info != nullptr ? info->m_pButes : nullptr);
    const DodgeballPhysicsButes& b = *m_pButes;

    const float dt = CTimer::ms_fTimeStep * physical->m_fTimeScale;
    CVector start = physical->GetPosition();
    CVector v = physical->m_vecMoveSpeed;
    // Bounces change v, so the damage step is given the speed from the start of the frame for
    // every contact.
    const CVector startSpeed = v;
    CVector spin = physical->m_vecTurnSpeed;
    CVector step = v * dt;
    // The fall of this frame's arc; a projectile without gravity keeps its line.
    if ((physical->m_nPhysicsFlagsA & CPhysical::kPfaGravity) != 0) step.z -= 0.5f * physical->GetGravityForce() * dt * dt;
    CVector target = start + step;
    // The target is already fixed, so pulling the start back lengthens the sweep without moving
    // its end.
    start -= (target - start) * kPullBack;
    // Other physicals keep it in their landed flag; a fresh projectile flies.
    bool onSurface = projectile != nullptr ? projectile->m_bOnSurface : (physical->m_nPhysicsFlagsB & kOnSurface) != 0;

    const float radius = SweepRadius(*physical);

    CColPoint scratch;
    // The shared contact buffer is borrowed only when nobody else is using it; otherwise the local
    // scratch point serves. tookBuffer remembers which, so that release never clears a flag
    // someone else set.
    const bool tookBuffer = !CWorld::m_IsUsingTempColPoints && CWorld::m_aTempColPts != nullptr;
    if (tookBuffer) CWorld::m_IsUsingTempColPoints = true;
    CColPoint& contact = tookBuffer ? CWorld::m_aTempColPts[0] : scratch;
    CEntity* owner = info != nullptr ? info->m_pOwner.Get() : nullptr;
    CPed* ownerPed = GetEntityAsPed(owner);
    // The thrower, the ball itself and the thrower's vehicle are skipped; otherwise a ball could
    // strike them as it leaves the hand.
    s_pIgnoredEntity[0] = owner;
    s_pIgnoredEntity[1] = physical;
    s_pIgnoredEntity[2] = ownerPed != nullptr ? ownerPed->GetMyVehicle() : nullptr;
    // Detonators in flight pass through one another, while other models have no such rule.
    ignoreProjectileModelIndex = physical->m_nModelIndex == MI_WEAPON_DETONATOR ? MI_WEAPON_DETONATOR : -1;

    // Must run on every way out once the filter is set, or the next projectile's sweep would skip
    // this one's owner and the contact buffer would stay marked as taken.
    auto release = [&] {
        if (tookBuffer) CWorld::m_IsUsingTempColPoints = false;
        s_pIgnoredEntity[0] = s_pIgnoredEntity[1] = s_pIgnoredEntity[2] = nullptr;
        ignoreProjectileModelIndex = -1;
    };

    float used = 0.0f;
    CVector previousNormal;
    for (int n = 0; n < kMaxContacts; ++n) {
        SweptSphereCollisionQuery query(start, target, radius, kSweepFlags, &contact, IsEntityIgnored, true, true,
                                        physical);
        // Nothing lies in the way, so target already holds the end of this leg.
        if (query.Process() == 0) break;

        const float t = std::clamp(query.m_bestFraction, 0.0f, 1.0f);
        const float f = HandleCollisionMovement(radius, contact, t, start, v, target - start, onSurface, spin, n == 0,
                                                previousNormal, projectile);
        // f is a share of the current leg, and this turns it into a share of the whole frame. Two
        // contacts that each come halfway along their leg give 0.5 and then 0.5 + 0.5 * 0.5 =
        // 0.75, leaving a quarter of the frame.
        used += (1.0f - used) * f;
        const float remaining = (1.0f - used) * CTimer::ms_fTimeStep;

        // A ball already lying on a surface touches it almost at once, so the first contact is
        // exempt. Leaving the loop here also skips the damage step for this contact.
        if (n >= 1 && used < kStuckShare) {
            // Wedged in a corner: it stops dead.
            v = CVector(0.0f, 0.0f, 0.0f);
            target = start;
            break;
        }
        bool last = false;
        if (v.Magnitude() < b.m_fRestSpeed) {
            // The test is greater than 5, so the sixth slow contact makes the ball static. A slow
            // contact ends the loop, so a frame adds at most one to the count.
            if (++physical->m_nStaticFrames > kRestContacts) {
                physical->SetIsStatic(true);
                if (projectile != nullptr && projectile->m_nModelIndex == MI_WEAPON_RUBBERBALL) {
                    if (CProjectileInfo* rec = CProjectileInfo::GetProjectileInfo(projectile->m_nInfoIndex)) {
                        // The lifetime counts from the launch, so the time already flown is added
                        // to the rest period. Launched at 10000 and resting at 12000, the ball
                        // gets 7000 and expires at 17000.
                        rec->m_nLifeTime = CTimer::m_snTimeInMilliseconds + kRubberBallRestMs - rec->m_nLaunchTime;
                    }
                }
            }
            target = start;
            last = true;
        } else if (n + 1 < kMaxContacts && remaining > 0.0f) {
            // The next leg runs at the new speed for what is left of the frame, again with its
            // start pulled back a little.
            step = v * remaining;
            target = start + step;
            start -= step * kPullBack;
        } else {
            // The contacts or the time have run out while the ball is still fast, so the count of
            // slow contacts starts again and the ball waits at the contact point.
            physical->m_nStaticFrames = 0;
            target = start;
            last = true;
        }

        // A false result returns before the write-back below, which would otherwise put the ball
        // at the local position and speed after the catcher has picked it up.
        if (!HandleCollisionDamage(*physical, contact, startSpeed)) {
            // Caught: the catcher now holds it where it was.
            release();
            return true;
        }
        if (info != nullptr) {
            // The record is fetched again because the damage step has run since info was read. An
            // exploded projectile leaves without the write-back. info is set only when projectile
            // is, so the access needs no further check.
            const CProjectileInfo* rec = CProjectileInfo::GetProjectileInfo(projectile->m_nInfoIndex);
            if (rec != nullptr && rec->m_bExploded) {
                release();
                return true;
            }
        }
        if (last) break;
    }

    release();
    // target is the end of a free leg, or the contact point where the ball stopped.
    physical->SetPosition(target);
    physical->m_vecMoveSpeed = v;
    if (projectile != nullptr) {
        projectile->m_bOnSurface = onSurface;
    } else if (onSurface) {
        physical->m_nPhysicsFlagsB |= kOnSurface;
    } else {
        physical->m_nPhysicsFlagsB &= static_cast<uint8_t>(~kOnSurface);
    }
    physical->m_vecTurnSpeed = spin;
    // These two run after the speeds are stored, so they work on this frame's result and not on
    // the old values.
    physical->ApplyTurnSpeed();
    physical->ApplyGravity();
    return true;
}

float CDodgeballPhysics::HandleCollisionMovement(float radius, const CColPoint& contact, float t, CVector& position,
                                                 CVector& v, const CVector& step, bool& onSurface, CVector& spin,
                                                 bool first, CVector& previousNormal, CProjectile* projectile) {
    const DodgeballPhysicsButes& b = *m_pButes;
    const CVector moved = step * t;
    position += moved;
    const float length = step.Magnitude();
    // A step of zero length counts as using none of the leg, which also avoids a division by zero.
    const float used = length > 0.0f ? moved.Magnitude() / length : 0.0f;

    const CVector N = contact.m_normal;
    // Negative when the ball moves into the surface, so -vn below is the speed of the impact.
    const float vn = DotProduct(v, N);
    const float speedBefore = v.Magnitude();
    // A hard impact bounces. Leaving jitter and caps aside, v (0.3, 0, -0.4) on a floor with
    // tangent keep 0.9 and restitution 0.5 splits into (0.3, 0, 0) along and (0, 0, -0.4) into the
    // floor, and leaves as (0.27, 0, 0.2).
    if (-vn > b.m_fBounceSpeed) {
        CVector jittered = N;
        // 2r - 1 spreads a random number from 0 to 1 over -1 to 1, so each axis shifts by at most
        // the jitter and repeated bounces differ. The three draws come in the order z, y, x.
        jittered.z += b.m_fNormalJitter * (2.0f * base::RandomReal() - 1.0f);
        jittered.y += b.m_fNormalJitter * (2.0f * base::RandomReal() - 1.0f);
        jittered.x += b.m_fNormalJitter * (2.0f * base::RandomReal() - 1.0f);
        const CVector vN = jittered * vn;
        const CVector vT = v - vN;
        v = vT * b.m_fTangentKeep - vN * b.m_fRestitution;
        const float speed = v.Magnitude();
        // Scaling the whole vector keeps its direction; the rise limit on the next line cuts only
        // the upward part and so flattens the path.
        if (speed > b.m_fMaxBounceSpeed && speed > 0.0f) v *= b.m_fMaxBounceSpeed / speed;
        v.z = std::min(v.z, b.m_fMaxBounceRise);
        onSurface = false;
        spin = Spin(b.m_fBounceSpin, radius, v);
        PlayBounceSound(projectile, contact, speedBefore);
    } else {
        const CVector vT = v - N * vn;
        // The first gentle contact drops the speed into the surface and slides; later ones, with
        // onSurface set, roll under friction. The tiny push along the normal in both cases keeps
        // the ball from heading into the surface on the next leg.
        if (!onSurface) {
            v = vT * b.m_fTangentKeep + N * kSlideLift;
            onSurface = true;
            spin = Spin(b.m_fBounceSpin, radius, v);
        } else {
            CVector along = vT;
            along.Normalize();
            const CVector friction = along * -(b.m_fRollFriction * kRollFrictionScale * CTimer::ms_fTimeStep);
            // Friction may stop the ball but not turn it round. With 0.002 along the surface and
            // friction of 0.003 the sum points backwards, the product is negative and the ball
            // stops.
            if (DotProduct(vT + friction, vT) <= 0.0f) {
                v = CVector(0.0f, 0.0f, 0.0f);
            } else {
                v = vT + friction + N * kRollLift;
            }
            spin = Spin(b.m_fRollSpin, radius, v);
        }
    }
    if (!first) {
        // In a corner the answer to the second surface may point back into the first, so that part
        // is removed. After a floor (0, 0, 1), v (0.1, 0, -0.2) gives back = -0.2 and becomes
        // (0.1, 0, 0). previousNormal has no meaning at the first contact, hence the test.
        const float back = DotProduct(v, previousNormal);
        if (back < 0.0f) v -= previousNormal * back;
    }
    previousNormal = N;
    return used;
}

bool CDodgeballPhysics::HandleCollisionDamage(CPhysical& projectile, CColPoint& contact, const CVector& startSpeed) {
    CEntity* e = contact.m_pEntity.Get();
    CPed* ped = GetEntityAsPed(e);
    const bool match = dodgeball_rules::MatchActive();
    // The catch is tested before speed and team, so a slow ball or one from a team mate can be
    // caught too.
    if (match && ped != nullptr && dodgeball_rules::IsParticipant(ped) && dodgeball_rules::ReadiedCatch(ped)) {
        dodgeball_rules::Catch(ped);
        return false;
    }
    // Only the speed along the normal counts, so a fast ball that merely grazes something does no
    // damage.
    if (std::fabs(DotProduct(startSpeed, contact.m_normal)) < m_pButes->m_fDamageSpeed) return true;
    if (e == nullptr || AlreadyDamaged(e) || !AllowDamage(projectile, e)) return true;
    if (match) dodgeball_rules::MarkHitEnemy();

    if (ped != nullptr) {
        if (match && dodgeball_rules::IsParticipant(ped)) {
            // True means the lead of the player's side was hit, which counts in its own statistic
            // and shakes the pad.
            if (dodgeball_rules::HitParticipant(ped)) {
                StatsSink().AddToStat(kLeadHitStat, 1);
                Platform_PadStartVibration(0, 960, 255, false);
            } else {
                StatsSink().AddToStat(kOtherHitStat, 1);
            }
        }
        const float angle = CGeneral::AngleDiff(ped->GetHeading(), CGeneral::GetHeading(contact.m_normal));
        projectile.AddCollisionRecord(ped, &contact, angle);
        // A speed of 1 or more reaches the cap of 127. The voice needs more than 31.5, which is a
        // speed of about 0.25; softer hits are recorded without a cry.
        const float loudness = std::min(kVoiceLoudness * startSpeed.Magnitude(), kVoiceLoudness);
        if (loudness > kVoiceThreshold && !ped->IsDog() && ped->m_nModelIndex != MI_RATPED &&
            ped->m_nModelIndex != MI_PUNCHBAG) {
            const char* voice = dodgeball_rules::IsFemale(ped) ? "FemaleHitVox" : "MaleHitVox";
            MARROWFEN_TRACE("CDodgeballPhysics::HitVoice", voice, static_cast<int>(loudness));
            GameAudio().PlaySound(zipHashFile::Hash(voice), &ped->GetPosition(), kVoiceVolumeTable, false);
        }
    } else {
        projectile.AddCollisionRecord(e, &contact, 0.0f);
    }
    // When the list is full the hit has still been recorded above, but the entity is not
    // remembered for the rest of the frame.
    if (m_nNumDamaged < kMaxDamaged) m_pDamaged[m_nNumDamaged++] = e;
    return true;
}

void CDodgeballPhysics::PlayBounceSound(CProjectile* projectile, const CColPoint& contact, float speed) {
    const float volume = std::clamp(255.0f * speed, 10.0f, 127.0f);
    const int model = projectile != nullptr ? projectile->m_nModelIndex : -1;
    // The script callback runs only for the basketball, and only while the installed reference is
    // still a valid function.
    if (model == MI_WEAPON_BASKETBALL && ms_pLuaFuncRef != nullptr && ScriptEvents().FunctionValid(*ms_pLuaFuncRef)) {
        // Only the hoop and the court floor say which they were; any other
        // surface passes nothing, so the callback sees nil.
        const int surface = contact.m_surfaceB;
        const int arg = surface == kBasketballHoopSurface ? 1 : 0;
        const bool known = surface == kBasketballHoopSurface || surface == kBasketballFloorSurface;
        // The hoop passes 1 and the court floor 0. For other surfaces the count is 0, so arg is
        // not handed over.
        ScriptEvents().CallFunctionWithInts(*ms_pLuaFuncRef, &arg, known ? 1 : 0, false);
    }
    MARROWFEN_TRACE("CDodgeballPhysics::PlayBounceSound", contact.m_point.x, contact.m_point.y, contact.m_point.z,
                    volume, static_cast<int>(contact.m_surfaceB), model);
}
