/*
 * Runs thrown, fired and map-placed projectiles from launch to removal in a fixed table of slots.
 * One index names both the record in ms_aProjectileInfo and the object in ms_apProjectile, and the
 * object carries that index so a contact can find its record. ProcessProjectileCollision moves the
 * objects, CollideProjectile turns contacts into bursts, sounds and landings, and Update handles
 * liquids, expiry and fading. Explode only marks the record and starts the blast; RemoveProjectile
 * frees the slot, for a burst on contact at the next Update. Streaks outlive their projectile in a
 * small table of delayed kills.
 */
#include "game/weapons/ProjectileInfo.h"

#include <cmath>
#include <cstdio>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/collision/ColModel.h"
#include "game/core/AiStimuli.h"
#include "game/core/EntityTypes.h"
#include "game/core/GameEffects.h"
#include "game/core/GameAudio.h"
#include "game/core/Liquids.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/effects/EffectManager.h"
#include "game/effects/MotionBlurManager.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Explosion.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

// A projectile with a skeleton of its own plays its launch or landing
// animation (the second of each pair for the alternative fire).
void SetupProjectileAnim(CEntity* entity, const ProjectileButes& butes, bool altFire, bool launch) {
    AM_RenObj* object = entity != nullptr ? entity->m_pAnimInstance : nullptr;
    if (object == nullptr || object->m_pModel == nullptr || object->m_pModel->m_pHierarchy == nullptr) return;
    const uint32_t name = launch ? (altFire ? butes.m_nLaunchAnimAlt : butes.m_nLaunchAnim).GetValue()
                                 : (altFire ? butes.m_nLandingAnimAlt : butes.m_nLandingAnim).GetValue();
    // Zero means the tuning names no animation for this case. A name the hierarchy does not know
    // is passed over just below.
    if (name == 0) return;
    // The lookup only reads the hierarchy.
    auto* hierarchy = const_cast<AM_Hierarchy*>(object->m_pModel->m_pHierarchy);
    unsigned int index = 0;
    if (hierarchy->GetAnimation(name, nullptr, &index) == nullptr) return;
    RV_AnimationManager::gAnimationManager.PlayAnimExclusive(object, static_cast<int>(index), object->GetAnimNewTrack(0),
                                                             0, 1.0f, -1.0f);
}
constexpr float kSame = 0.00001f;
constexpr int kStimulusLaunch = 0;
constexpr int kStimulusPropertyDamage = 2;
constexpr int kStimulusInFlight = 14;
constexpr int kStimulusThrownAt = 48;
constexpr int kSurfaceGlass = 15;
constexpr int kMaxBounces = 5;
// The count stops at kMaxBounces, 5, which fits in these three bits (0 to 7).
constexpr uint8_t kBounceBits = 0x07;
// For a unit normal this is the cosine of 60 degrees, so a slope up to that steep counts as
// ground.
constexpr float kGroundNormalZ = 0.5f;
constexpr float kRaise = 0.05f;
// The throw speed above which a launch tells the AI something flies.
constexpr float kThrowSpeedStimulus = 0.15f;
constexpr uint32_t kStreakLingerMs = 1000;
constexpr float kLaunchPi = 3.14159265f;

// Gives a tuning in every case: the shared one when it is set, else a reset copy built on first
// use. The pointer is tested on each call, so the shared tuning takes over as soon as it exists.
ProjectileButes& DefaultButes() {
    static ProjectileButes fallback = [] {
        ProjectileButes b;
        b.Reset();
        return b;
    }();
    return ProjectileButes::s_pProjectileButes != nullptr ? *ProjectileButes::s_pProjectileButes : fallback;
}

// May return null, for a model without tuning or one without projectile tuning; both launch
// functions then use DefaultButes.
const ProjectileButes* ButesOfModel(int model) {
    ObjectButes* object = CModelInfo::Butes(model);
    if (object == nullptr) return nullptr;
    object->InitHidden();
    return object->m_pProjectileButes;
}

bool IsUpright(int model) {
    // A model index constant can itself be -1 when unset, so a model of -1 must be turned away
    // before the comparisons.
    return model != -1 && (model == MI_WEAPON_SCHOOLHOUSE || model == MI_WEAPON_FIREWORKFOUNTAIN ||
                           model == MI_WEAPON_BANANA || model == MI_WEAPON_POOBAG);
}

bool Near(float a, float b) { return std::fabs(a - b) <= kSame; }

CVector Unit(CVector v) {
    v.Normalize();
    return v;
}

bool IsPed(const CEntity* e) { return e != nullptr && e->GetType() == ENTITY_TYPE_PED; }
}  // namespace

CProjectileInfo CProjectileInfo::ms_aProjectileInfo[CProjectileInfo::kNumProjectiles];
CProjectile* CProjectileInfo::ms_apProjectile[CProjectileInfo::kNumProjectiles] = {};
CProjectileInfo::DelayedKill CProjectileInfo::ms_aDelayedKills[CProjectileInfo::kNumDelayedKills];
// Counts the entries of ms_aDelayedKills in use. KillEffectsDelay raises it and KillDelayed lowers
// it, and Update skips the table while it is 0.
int CProjectileInfo::ms_EffectPosProxyCnt = 0;

const ProjectileButes& CProjectileInfo::Butes() const {
    return m_pButes != nullptr ? *m_pButes : DefaultButes();
}

// Forgets the objects without deleting them or taking them out of the world. Projectiles still
// alive need RemoveAllProjectiles first.
void CProjectileInfo::Initialise() {
    for (int i = 0; i < kNumProjectiles; ++i) {
        CProjectileInfo& info = ms_aProjectileInfo[i];
        ms_apProjectile[i] = nullptr;
        info.m_weaponType = -1;
        info.m_pOwner = nullptr;
        info.m_nLaunchTime = 0;
        info.m_nLifeTime = 0;
        info.m_nRocketTime = 0;
        info.m_bActive = false;
        info.m_effect.KillEffect();
        info.m_nMotionBlurId = 0;
    }
    for (DelayedKill& kill : ms_aDelayedKills) kill = DelayedKill();
    ms_EffectPosProxyCnt = 0;
}

CProjectileInfo* CProjectileInfo::GetProjectileInfo(int index) {
    if (index < 0 || index >= kNumProjectiles) return nullptr;
    return &ms_aProjectileInfo[index];
}

CProjectile* CProjectileInfo::GetProjectile(int index) {
    return index >= 0 && index < kNumProjectiles ? ms_apProjectile[index] : nullptr;
}

int CProjectileInfo::GetProjectileWeaponType(int index) {
    const CProjectileInfo* info = GetProjectileInfo(index);
    return info != nullptr ? info->m_weaponType : -1;
}

CPed* CProjectileInfo::GetPedWhoFiredIt(int index) {
    const CProjectileInfo* info = GetProjectileInfo(index);
    return info != nullptr ? GetEntityAsPed(info->m_pOwner.Get()) : nullptr;
}

// Returns the lowest matching slot, not the latest launch. A null owner matches active projectiles
// that have none, such as those placed from the map.
int CProjectileInfo::GetProjectileByOwner(const CEntity* owner) {
    for (int i = 0; i < kNumProjectiles; ++i) {
        if (ms_aProjectileInfo[i].m_bActive && ms_aProjectileInfo[i].m_pOwner.Get() == owner) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Slots.

int CProjectileInfo::FindFreeProjectile() {
    for (int i = 0; i < kNumProjectiles; ++i) {
        if (!ms_aProjectileInfo[i].m_bActive) return i;
    }
    // Reached only with every slot active, so there is an oldest one to give up. It vanishes
    // without a blast.
    return RemoveOldestProjectile();
}

int CProjectileInfo::RemoveOldestProjectile() {
    int oldest = -1;
    for (int i = 0; i < kNumProjectiles; ++i) {
        const CProjectileInfo& info = ms_aProjectileInfo[i];
        if (!info.m_bActive) continue;
        // Slots launched in the same millisecond give way lowest index first.
        if (oldest == -1 || info.m_nLaunchTime < ms_aProjectileInfo[oldest].m_nLaunchTime) oldest = i;
    }
    if (oldest != -1) RemoveProjectile(oldest, false);
    return oldest;
}

// ---------------------------------------------------------------------------
// Launch.

CMatrix CProjectileInfo::LaunchOrientation(int model, const CVector& velocity, bool frisbee,
                                           const CVector& frisbeeRotation, const CVector& ownerHeading) {
    CVector d = velocity;
    // No direction: along the owner's heading (or the world's forward).
    if (d.MagnitudeSqr() == 0.0f) d = ownerHeading.MagnitudeSqr() > 0.0f ? ownerHeading : CVector(0, 1, 0);
    d = Unit(d);
    CMatrix m;
    const CVector vertical(0, 0, 1);
    if (frisbee) {
        const CVector up = vertical;
        // A disc stays level however it is thrown. For a direction of (0, 0.8, 0.6), right becomes
        // (1, 0, 0) and forward (0, 1, 0), with the climb dropped.
        CVector right = Unit(CrossProduct(d, up));
        CVector forward = Unit(CrossProduct(up, right));
        m.SetRight(right);
        m.SetForward(forward);
        m.SetUp(up);
        CMatrix spin;
        spin.SetRotate(Vector3(frisbeeRotation));
        m *= spin;
        return m;
    }
    // A vertical direction has a zero cross product with the vertical axis, so the general case at
    // the end would produce an empty right row. These two flags steer such launches to fixed rows
    // instead.
    const bool straightUp = Near(d.x, 0) && Near(d.y, 0) && Near(d.z, 1);
    const bool straightDown = Near(d.x, 0) && Near(d.y, 0) && Near(d.z, -1);
    // Tested before the upright models, so an upright model thrown straight up still takes these
    // rows. The firework fountain is the exception and stays standing.
    if (straightUp && (MI_WEAPON_FIREWORKFOUNTAIN == -1 || model != MI_WEAPON_FIREWORKFOUNTAIN)) {
        m.SetRight(CVector(1, 0, 0));
        m.SetForward(d);
        m.SetUp(CVector(0, 1, 0));
    } else if (IsUpright(model)) {
        // Upright models take only their heading from the flight: (0.6, 0, 0.8) gives forward (1,
        // 0, 0) and right (0, -1, 0). A vertical flight has no heading, so the world's forward
        // stands in.
        const CVector forward = Near(d.x, 0) && Near(d.y, 0) ? CVector(0, 1, 0) : Unit(CVector(d.x, d.y, 0));
        m.SetUp(vertical);
        m.SetForward(forward);
        m.SetRight(CrossProduct(forward, vertical));
    } else if (straightDown) {
        // The straight-up rows with forward negated (along the fall).
        m.SetRight(CVector(1, 0, 0));
        m.SetForward(d);
        m.SetUp(CVector(0, 1, 0));
    } else {
        // The nose follows the flight, climb included, while right stays horizontal.
        const CVector right = CrossProduct(d, vertical);
        m.SetForward(d);
        m.SetRight(right);
        m.SetUp(CrossProduct(right, d));
    }
    return m;
}

CProjectile* CProjectileInfo::AddProjectile(CEntity* owner, int weaponType, CVector position, CVector velocity,
                                            const ProjectileButes* butes, float damage, float charge,
                                            EffectProxy* effect, unsigned elapsedMs, unsigned lifeMs,
                                            CVector frisbeeRotation, CVector turnSpeed, CEntity* target,
                                            bool altFire) {
    // The slot comes first because the constructor needs its index. With a full table this already
    // costs the oldest projectile, even if the launch fails afterwards.
    const int slot = FindFreeProjectile();
    if (slot < 0 || CPools::ms_pProjectilePool == nullptr) return nullptr;
    auto* projectile = new CProjectile(weaponType, slot);
    if (projectile == nullptr) return nullptr;  // the pool is full; the slot stays free
    // Tuning falls back in steps: the caller's, then the model's, then the default.
    if (butes == nullptr) butes = ButesOfModel(weaponType);
    if (butes == nullptr) butes = &DefaultButes();
    auto* b = const_cast<ProjectileButes*>(butes);
    b->InitHidden();

    AiStimuli().AddStimulus(kStimulusLaunch, owner, nullptr);

    // A lifetime given by the caller beats the tuning's, and 0 from both means no limit.
    uint32_t life = lifeMs != 0 ? lifeMs : static_cast<uint32_t>(butes->m_nLifeTime);
    // Time already spent is taken off: 3000 with 1200 elapsed leaves 1800. With 3500 elapsed the
    // result is 1, not 0, because 0 would make the projectile last for ever.
    if (life != 0) life = life > elapsedMs ? life - elapsedMs : 1;

    // Read from a global, so whoever launches a disc has to set it before this call.
    const bool frisbee = g_TempWeaponFireFrisbee;
    const CVector heading = owner != nullptr && owner->GetMatrix() != nullptr ? owner->GetMatrix()->GetForward()
                                                                               : CVector(0, 1, 0);
    CMatrix m = LaunchOrientation(weaponType, velocity, frisbee, frisbeeRotation, heading);
    if (const ObjectButes* object = CModelInfo::Butes(weaponType)) {
        CMatrix tilt;
        tilt.SetRotate(Vector3(static_cast<float>(object->m_nTiltX) * kLaunchPi / 180.0f,
                               static_cast<float>(object->m_nTiltY) * kLaunchPi / 180.0f,
                               static_cast<float>(object->m_nHeadingDegrees) * kLaunchPi / 180.0f));
        m *= tilt;
    }
    // Set after both rotations are in, so the tilt cannot shift the launch point.
    m.SetPos(position);
    projectile->SetMatrix(m, true);

    // Taken before the rocket scaling, because the in-flight stimulus below compares the original
    // throw speed.
    const float speed = velocity.Magnitude();
    if (butes->m_nRocketBurnTime > 0) {
        // A rocket starts slower and slightly nose-down in its travel. With a scale of 0.5, a
        // velocity of (0, 2, 0) becomes (0, 1, 0) and then loses 0.05 of height speed, about 3
        // degrees of dip. The matrix above was built from the undipped direction.
        velocity = velocity * butes->m_fRocketLaunchSpeedScale;
        velocity.z -= 0.05f * speed * butes->m_fRocketLaunchSpeedScale;
    }
    projectile->m_vecMoveSpeed = velocity;
    projectile->m_vecTurnSpeed = turnSpeed;
    if (frisbee) {
        projectile->m_nPhysicsFlagsA &= static_cast<uint8_t>(~CPhysical::kPfaGravity);
    } else {
        // Set explicitly for everything but discs, which fly without gravity.
        projectile->m_nPhysicsFlagsA |= CPhysical::kPfaGravity;
    }
    projectile->m_fElasticity = butes->m_fElasticity;
    projectile->m_nObjectType = butes->m_bObjectKind7 != 0 ? 7 : CProjectile::kTypeProjectile;
    projectile->m_fGravityScale = butes->m_fGravityScale;
    projectile->m_fHitForce = charge;
    CWorld::Add(projectile);

    CProjectileInfo& info = ms_aProjectileInfo[slot];
    ms_apProjectile[slot] = projectile;
    info.m_weaponType = weaponType;
    info.m_bFrisbee = frisbee;
    info.m_pOwner = owner;
    info.m_fDamage = damage;
    info.m_nLaunchTime = CTimer::m_snTimeInMilliseconds;
    info.m_nLifeTime = life;
    info.m_nRocketTime = butes->m_nRocketBurnTime;
    info.m_bActive = true;
    // Must be reset for each launch: Explode refuses a record still marked from the slot's last
    // use.
    info.m_bExploded = false;
    info.m_bAltFire = altFire;
    info.m_bLanded = false;
    // Whatever effect the slot still holds goes first, so the proxy is empty when the caller's
    // effect is moved to it.
    info.m_effect.KillEffect();
    if (effect != nullptr && effect->GetEffectContainerPtr() != nullptr) {
        EffectManager::ChangeEffectProxy(effect, &info.m_effect);
        info.m_effect.SetLocation(position, false);
    }
    info.m_pButes = b;
    // No streak. UpdateStreak and KillEffectsDelay both ignore ids of 0 and below.
    info.m_nMotionBlurId = -1;

    if (butes->m_fStreakWidth > 0.0f) {
        const CRGBA c = b->GetStreakColor();
        info.m_nMotionBlurId = MotionBlurManager::getInstance()->CreateMotionBlur(
            butes->m_nStreakIntensity, butes->m_fStreakPersistence, RGBA{c.red, c.green, c.blue, c.alpha}, 2);
        // Adds the first pair of points at once, so the streak begins at the launch position.
        info.UpdateStreak(projectile, 1.0f);
    }
    if (speed > kThrowSpeedStimulus) AiStimuli().AddStimulus(kStimulusInFlight, projectile, target);
    if (butes->m_bThrownAtStimulus != 0) AiStimuli().AddStimulus(kStimulusThrownAt, owner, projectile);

    if (const char* sound = butes->m_sLaunchSound.GetString()) {
        SFXItem* item = GameAudio().PlaySound(cSfxAudioManager::GetSfxID(sound), &position,
                                              butes->m_nLaunchSoundVolume, false);
        projectile->m_flightSound.Set(item);
    }
    SetupProjectileAnim(projectile, *b, altFire, true);
    MARROWFEN_TRACE("CProjectileInfo::AddProjectile", weaponType, slot);
    return projectile;
}

// Places a projectile at rest, with no owner, no damage and no throw stimuli. The rotation is used
// as given, with no conversion from degrees, unlike the model tilt in AddProjectile.
CEntity* CProjectileInfo::AddProjectileFromIpl(int model, const CVector& position, const CVector& rotation) {
    const int slot = FindFreeProjectile();
    if (slot < 0 || CPools::ms_pProjectilePool == nullptr) return nullptr;
    auto* projectile = new CProjectile(model, slot);
    if (projectile == nullptr) return nullptr;
    const ProjectileButes* butes = ButesOfModel(model);
    if (butes == nullptr) butes = &DefaultButes();
    CMatrix m;
    m.SetRotate(Vector3(rotation));
    float height = 0.0f;
    if (const ObjectButes* object = CModelInfo::Butes(model)) height = object->m_fHeightAboveGround;
    m.SetPos(position + CVector(0, 0, height));
    projectile->SetMatrix(m, true);
    projectile->m_vecMoveSpeed = CVector();
    projectile->m_vecTurnSpeed = CVector();
    projectile->m_nPhysicsFlagsA |= CPhysical::kPfaGravity;
    projectile->m_fElasticity = butes->m_fElasticity;
    projectile->m_nObjectType = butes->m_bObjectKind7 != 0 ? 7 : CProjectile::kTypeProjectile;
    projectile->m_fGravityScale = butes->m_fGravityScale;
    CWorld::Add(projectile);

    CProjectileInfo& info = ms_aProjectileInfo[slot];
    ms_apProjectile[slot] = projectile;
    info.m_weaponType = model;
    info.m_pOwner = nullptr;
    info.m_fDamage = 0.0f;
    info.m_nLaunchTime = CTimer::m_snTimeInMilliseconds;
    // Zero means it does not expire by time.
    info.m_nLifeTime = 0;
    info.m_nRocketTime = butes->m_nRocketBurnTime;
    info.m_bActive = true;
    info.m_bExploded = false;
    // Counts as landed from the start, so its first ground contact does not start the landing
    // animation.
    info.m_bLanded = true;
    info.m_bAltFire = false;
    info.m_pButes = const_cast<ProjectileButes*>(butes);
    info.m_nMotionBlurId = -1;
    info.m_effect.SetLocation(position, false);
    SetupProjectileAnim(projectile, *butes, false, true);
    return projectile;
}

// ---------------------------------------------------------------------------
// The frame.

void CProjectileInfo::ProcessProjectileCollision() {
    MARROWFEN_TRACE("CProjectileInfo::ProcessProjectileCollision");
    for (int i = 0; i < kNumProjectiles; ++i) {
        CProjectile* p = ms_apProjectile[i];
        if (!ms_aProjectileInfo[i].m_bActive || p == nullptr) continue;
        // The coming position is tested before the move, so a projectile is removed before it can
        // leave the world's bounds. The negated comparisons also catch an x or y that is not a
        // number.
        const CVector next = p->GetPosition() + p->m_vecMoveSpeed * (CTimer::ms_fTimeScale * CTimer::ms_fTimeStep);
        if (!(next.x > -kWorldEdge && next.x < kWorldEdge) || !(next.y > -kWorldEdge && next.y < kWorldEdge) ||
            next.z < kWorldFloor) {
            MARROWFEN_TRACE("CProjectileInfo::LeftTheWorld", i);
            RemoveProjectile(i, false);
            continue;
        }
        p->ProcessShift(true);
        p->UpdateQvlMatrix();
    }
}

// An expired projectile also counts as fading, since the signed remainder is then negative.
// Launched at 1000 with a life of 5000 and a fade of 800, it fades from just after 5200.
bool CProjectileInfo::IsFadingOut() const {
    const int32_t fade = Butes().m_nFadeOutTime;
    if (m_nLifeTime == 0 || fade == 0) return false;
    const int32_t remaining =
        static_cast<int32_t>(m_nLaunchTime + m_nLifeTime - CTimer::m_snTimeInMilliseconds);
    return remaining < fade;
}

void CProjectileInfo::Update() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (int i = 0; i < kNumProjectiles; ++i) {
        CProjectileInfo& info = ms_aProjectileInfo[i];
        if (!info.m_bActive) continue;
        CProjectile* p = ms_apProjectile[i];
        // An active record without an object has nothing left to update, so the slot is simply
        // freed.
        if (p == nullptr) {
            info.m_bActive = false;
            continue;
        }
        // Into a liquid: a splash at its surface, the burst of one that
        // bursts on landing, and the projectile is gone.
        const CVector centre = p->GetBoundCentre();
        float surface = 0.0f;
        int32_t liquid = -1;
        if (Liquids().PointInLiquid(centre, &surface, &liquid)) {
            SplashProjectileInLiquid(CVector(centre.x, centre.y, surface), liquid);
            const ProjectileButes& b = info.Butes();
            // One that bursts only on peds just sinks. If a contact has already marked the record,
            // Explode returns without a second blast.
            if (b.m_bExplodeOnImpact != 0 || b.m_bExplodeOnGround != 0)
                Explode(i, false, 0, centre + CVector(0, 0, kRaise), CVector(0, 0, 1));
            RemoveProjectile(i, false);
            continue;
        }
        // Covers both ends of a flight. An expired projectile gets its blast from this removal,
        // while one that burst on contact is already marked, so only its object goes.
        if (info.m_bExploded || (info.m_nLifeTime != 0 && now > info.m_nLaunchTime + info.m_nLifeTime)) {
            RemoveProjectile(i, true);
            continue;
        }
        if (info.m_effect.GetEffectContainerPtr() != nullptr) {
            const CMatrix* m = p->GetMatrix();
            const CVector forward = m != nullptr ? m->GetForward() : CVector(0, 1, 0);
            // Keeps the effect a little ahead of the projectile's position, along its forward
            // axis.
            info.m_effect.SetLocation(p->GetPosition() + forward * 0.1f, false);
        }
        int alpha = 255;
        const int32_t fade = info.Butes().m_nFadeOutTime;
        if (info.m_nLifeTime != 0 && fade != 0) {
            const int32_t remaining = static_cast<int32_t>(info.m_nLaunchTime + info.m_nLifeTime - now);
            // With a fade of 800 and 200 left, alpha is 200 * 255 / 800 = 63. Past the end it
            // stays at 0 instead of going negative.
            if (remaining < fade) alpha = remaining > 0 ? remaining * 255 / fade : 0;
        }
        if (p->m_pQvlObject != nullptr) p->SetQvlObjectAlpha(alpha);
        info.UpdateStreak(p, static_cast<float>(alpha) / 255.0f);
    }
    // Runs outside the slot loop, because these streaks no longer have a projectile.
    if (ms_EffectPosProxyCnt != 0) UpdateKillEffectsDelay();
}

void CProjectileInfo::UpdateStreak(CProjectile* projectile, float intensity) {
    const float width = Butes().m_fStreakWidth;
    if (!(width > 0.0f) || projectile == nullptr || m_nMotionBlurId <= 0) return;
    const CVector at = projectile->GetPosition();
    // The streak narrows as the projectile fades: a width of 0.2 at intensity 0.5 puts the points
    // 0.05 above and below.
    const CVector half(0, 0, width * 0.5f * intensity);
    MotionBlurManager::getInstance()->AddPointPairToMotionBlur(m_nMotionBlurId, at - half, at + half);
}

// ---------------------------------------------------------------------------
// Contacts and explosions.

void CProjectileInfo::CollideProjectile(CEntity* entity, CEntity* other, CColPoint* point, bool playSound) {
    CProjectile* projectile = GetEntityAsProjectile(entity);
    if (projectile == nullptr) return;
    const int slot = projectile->GetProjectileInfoIndex();
    CProjectileInfo* info = GetProjectileInfo(slot);
    // A contact can still arrive for an object whose record has been freed; it is ignored.
    if (info == nullptr || !info->m_bActive) return;
    const ProjectileButes& b = info->Butes();
    if (b.m_bImpactStimulus != 0) AiStimuli().AddStimulus(b.m_nImpactStimulusKind, projectile, nullptr);

    const bool anyImpact = b.m_bExplodeOnImpact != 0, onGround = b.m_bExplodeOnGround != 0,
               onPed = b.m_bExplodeOnPed != 0;
    if (anyImpact || onGround || onPed) {
        bool explode = true;
        // A ped burst takes precedence over a ground burst, so with both flags set the ground
        // alone does not set it off. A bike counts as a ped while it has a driver. A ground burst
        // needs a normal z of at least 0.5 and something other than a ped; a contact without a
        // point counts as flat ground.
        if (!anyImpact) {
            const float normalZ = point != nullptr ? point->m_normal.z : 1.0f;
            if (onPed) {
                explode = IsPed(other) || (other != nullptr && other->IsBike() && other->DriverEntity() != nullptr);
            } else if (onGround && (normalZ < kGroundNormalZ || IsPed(other))) {
                explode = false;
            }
        }
        if (explode) {
            if (point != nullptr) {
                Explode(slot, true, point->m_surfaceB, point->m_point + CVector(0, 0, kRaise), point->m_normal);
            } else {
                // No contact point: at the projectile, pointing up, without
                // a surface.
                Explode(slot, false, 0, projectile->GetPosition() + CVector(0, 0, kRaise), CVector(0, 0, 1));
            }
            const bool property = other != nullptr && (other->GetType() == ENTITY_TYPE_OBJECT ||
                                                       other->GetType() == ENTITY_TYPE_PROPANIM);
            const bool glass = point != nullptr && point->m_surfaceB == kSurfaceGlass;
            const bool paperInBox = info->m_weaponType == MI_WEAPON_NEWSPAPER && other != nullptr &&
                                    (other->m_nModelIndex == MI_MAILBOX || other->m_nModelIndex == MI_MAILBOX2);
            // Breaking glass counts even at zero damage, while objects and props count only when
            // the projectile does damage. A newspaper landing in a mailbox is exempt from both.
            if (((info->m_fDamage > 0.0f && property) || glass) && !paperInBox) {
                AiStimuli().AddStimulus(kStimulusPropertyDamage, info->m_pOwner.Get(), nullptr);
            }
        }
    }
    if (MI_WEAPON_RUBBERBALL != -1 && info->m_weaponType == MI_WEAPON_RUBBERBALL) {
        // Cleared before the count below goes up, so the rubber ball never builds up to the limit.
        projectile->m_nBounceCount &= static_cast<uint8_t>(~kBounceBits);
    }
    if (const char* impact = b.m_sImpactSound.GetString(); impact != nullptr && playSound) {
        // The limit holds the count only; the sound plays on later contacts too.
        if (projectile->m_nBounceCount < kMaxBounces) ++projectile->m_nBounceCount;
        const CVector at = point != nullptr ? point->m_point : projectile->GetPosition();
        MARROWFEN_TRACE("CProjectileInfo::ImpactSound", static_cast<int>(projectile->m_nBounceCount));
        GameAudio().PlaySound(cSfxAudioManager::GetSfxID(impact), &at, b.m_nImpactSoundVolume, false);
    }
    // Happens once per flight, on the first contact with ground. A normal z of exactly 0.5 can set
    // off a ground burst but does not count as landing.
    if (!info->m_bLanded && point != nullptr && point->m_normal.z > kGroundNormalZ) {
        info->m_bLanded = true;
        SetupProjectileAnim(projectile, b, info->m_bAltFire, false);
        MARROWFEN_TRACE("CProjectileInfo::Landed", slot);
    }
}

void CProjectileInfo::Explode(int slot, bool hasSurface, int surface, CVector position, CVector direction) {
    CProjectileInfo* info = GetProjectileInfo(slot);
    if (info == nullptr || info->m_bExploded) return;
    // Marked before the blast starts, because AddExplosion may trigger it at once; a call for the
    // same slot during that would return above. The mark stays even when the radius is zero or no
    // explosion slot is free, so Update removes the projectile either way.
    info->m_bExploded = true;
    const ProjectileButes& b = info->Butes();
    MARROWFEN_TRACE("CProjectileInfo::Explode", slot);
    if (b.m_fExplosionRadius > 0.0f) {
        const int s = hasSurface ? surface : 0;
        // The projectile is passed as the entity to ignore and its owner as the culprit.
        CExplosion::AddExplosion(info->m_weaponType, hasSurface, s, ms_apProjectile[slot], info->m_pOwner.Get(),
                                 position, direction, &b);
    }
    // On a contact this comes on top of the stimulus from CollideProjectile, with the owner as its
    // source instead of the projectile.
    if (b.m_bImpactStimulus != 0) AiStimuli().AddStimulus(b.m_nImpactStimulusKind, info->m_pOwner.Get(), nullptr);
}

// ---------------------------------------------------------------------------
// Removal.

void CProjectileInfo::RemoveProjectile(int slot, bool explode) {
    CProjectileInfo* info = GetProjectileInfo(slot);
    if (info == nullptr || !info->m_bActive) return;
    // Cleared before anything else, so a second removal of the same slot, for instance during the
    // blast below, returns at the test above.
    info->m_bActive = false;
    if (info->m_effect.GetEffectContainerPtr() != nullptr) {
        // No new particles appear, but those in the air get up to a second unless the tuning kills
        // the effect at once. Detaching keeps the slot's next user from cutting them off.
        info->m_effect.SetParticleRateMultiply(0.0f);
        if (info->Butes().m_bKillEffectAtOnce != 0) {
            info->m_effect.KillEffect();
        } else {
            info->m_effect.KillInTime(1.0f);
            if (info->m_effect.GetEffectContainerPtr() != nullptr) EffectManager::DetachEffectProxy(&info->m_effect);
        }
    }
    CProjectile* p = ms_apProjectile[slot];
    if (p != nullptr) {
        // The streak passes to the delayed kills at the last position, and the record gives up its
        // id so that the streak has one holder.
        KillEffectsDelay(info->m_nMotionBlurId, kStreakLingerMs, p->GetPosition());
        info->m_nMotionBlurId = 0;
        // Has to come before the object goes and before the table entry is cleared, since Explode
        // passes that pointer on.
        if (explode) Explode(slot, false, 0, p->GetBoundCentre() + CVector(0, 0, kRaise), CVector(0, 0, 1));
        // Deleting a listed object while the world walks its moving list would pull the node out
        // from under the walk, so it is only flagged and hidden.
        if (CWorld::bProcessingMovingList && p->m_pMovingListNode != nullptr) {
            // The world deletes it when it comes to it.
            p->SetFlag(EF_REMOVE, true);
            p->SetFlag(EF_VISIBLE, false);
        } else {
            CWorld::Remove(p);
            delete p;
        }
    }
    // The slot can be reused at once, even when the flagged object lives on until the world
    // reaches it.
    ms_apProjectile[slot] = nullptr;
    MARROWFEN_TRACE("CProjectileInfo::RemoveProjectile", slot, static_cast<int>(explode));
}

void CProjectileInfo::ExpireProjectile(int slot) {
    CProjectileInfo* info = GetProjectileInfo(slot);
    if (info == nullptr) return;
    // One millisecond, because zero would mean no limit. An Update more than a millisecond after
    // the launch time then removes it with its blast, and until then it is hidden.
    info->m_nLifeTime = 1;
    if (CProjectile* p = ms_apProjectile[slot]) p->SetFlag(EF_VISIBLE, false);
}

int CProjectileInfo::RemoveIfThisIsAProjectile(CObject* object) {
    for (int i = 0; i < kNumProjectiles; ++i) {
        // Matched by address alone, so the object itself is not read.
        if (ms_apProjectile[i] != nullptr && static_cast<CObject*>(ms_apProjectile[i]) == object) {
            RemoveProjectile(i, false);
        }
    }
    return 0;
}

void CProjectileInfo::RemoveAllProjectiles() {
    MARROWFEN_TRACE("CProjectileInfo::RemoveAllProjectiles");
    for (int i = 0; i < kNumProjectiles; ++i) RemoveProjectile(i, false);
}

void CProjectileInfo::RemoveAllProjectilesOfType(int model) {
    for (int i = 0; i < kNumProjectiles; ++i) {
        // Freed slots keep their old weapon type and can match here; RemoveProjectile passes over
        // them because they are inactive.
        if (ms_aProjectileInfo[i].m_weaponType == model) RemoveProjectile(i, false);
    }
}

void CProjectileInfo::RemoveProjectilesForAreaTransition() {
    for (int i = 0; i < kNumProjectiles; ++i) {
        const CProjectileInfo& info = ms_aProjectileInfo[i];
        if (!info.m_bActive) continue;
        const ObjectButes* object = CModelInfo::Butes(info.m_weaponType);
        if (object != nullptr) const_cast<ObjectButes*>(object)->InitHidden();
        // Survives only when the model has pickup tuning that exempts it. A model with no tuning,
        // or none for pickups, is removed.
        const bool keep = object != nullptr && object->m_pPickupButes != nullptr &&
                          object->m_pPickupButes->m_nRemovedByRemoveAll == 0;
        if (!keep) RemoveProjectile(i, false);
    }
}

int CProjectileInfo::GetClosestProjectile(CVector position, float radius, float maxSpeed, int model, CEntity* owner,
                                          bool selectableOnly) {
    int best = -1;
    float bestDistance = 1e21f;
    for (int i = 0; i < kNumProjectiles; ++i) {
        const CProjectileInfo& info = ms_aProjectileInfo[i];
        const CProjectile* p = ms_apProjectile[i];
        // An object flagged for removal is passed over while it waits for the world to delete it.
        if (!info.m_bActive || p == nullptr || p->GetFlag(EF_REMOVE)) continue;
        if (model != -1 && info.m_weaponType != model) continue;
        // Strictly below the limit, so a maximum speed of 0 finds nothing, not even a projectile
        // at rest.
        if (!(p->m_vecMoveSpeed.MagnitudeSqr() < maxSpeed * maxSpeed)) continue;
        const float distance = (p->GetPosition() - position).MagnitudeSqr();
        if (!(distance < bestDistance)) continue;
        if (selectableOnly && (info.IsFadingOut() || info.Butes().m_bSelectable == 0)) continue;
        // A null owner means any owner here, whereas GetProjectileByOwner takes it literally.
        if (owner != nullptr && info.m_pOwner.Get() != owner) continue;
        best = i;
        bestDistance = distance;
    }
    // The radius is tested once, on the nearest candidate: if that one is too far, so are the
    // rest. With a radius of 3, a squared distance of 10 gives -1.
    return best != -1 && bestDistance <= radius * radius ? best : -1;
}

// Works outwards from the centre, searching afresh each time because a blast may change the table.
// It ends because each removal makes its slot inactive. The huge speed limit lets any real speed
// through, and its square still fits in a float.
void CProjectileInfo::DetonateProjectiles(CVector centre, float radius, int model, CEntity* owner) {
    for (int slot = GetClosestProjectile(centre, radius, 1e11f, model, owner, false); slot != -1;
         slot = GetClosestProjectile(centre, radius, 1e11f, model, owner, false)) {
        RemoveProjectile(slot, true);
    }
}

// ---------------------------------------------------------------------------
// Streaks that outlive their projectile, and splashes.

void CProjectileInfo::KillEffectsDelay(int id, uint32_t delayMs, const CVector& point) {
    // Zero and negative ids mean there was no streak to keep.
    if (id <= 0) return;
    DelayedKill* entry = nullptr;
    for (DelayedKill& kill : ms_aDelayedKills) {
        if (kill.id == 0) {
            entry = &kill;
            break;
        }
    }
    if (entry == nullptr) {
        entry = &ms_aDelayedKills[0];
        for (DelayedKill& kill : ms_aDelayedKills) {
            // With the table full, the streak due to end first is ended now. KillDelayed lowers
            // the count, so the increment below keeps it equal to the entries in use.
            if (kill.killTime < entry->killTime) entry = &kill;
        }
        KillDelayed(*entry);
    }
    entry->killTime = CTimer::m_snTimeInMilliseconds + delayMs;
    entry->id = id;
    entry->lastPoint = point;
    ++ms_EffectPosProxyCnt;
}

// Clearing the id is what frees the entry, and the count must drop with it or Update would go on
// walking an empty table.
void CProjectileInfo::KillDelayed(DelayedKill& kill) {
    MotionBlurManager::getInstance()->KillFadeMotionBlur(kill.id);
    kill.id = 0;
    --ms_EffectPosProxyCnt;
}

void CProjectileInfo::UpdateKillEffectsDelay() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (DelayedKill& kill : ms_aDelayedKills) {
        if (kill.id == 0) continue;
        // A streak handed over at 20000 with a delay of 1000 ends on the first update after 21000.
        if (now > kill.killTime) {
            KillDelayed(kill);
            continue;
        }
        // Until then the streak is fed the same spot, as a pair only 0.01 apart, so its newest end
        // stays where the projectile was removed.
        const CVector half(0, 0, 0.005f);
        MotionBlurManager::getInstance()->AddPointPairToMotionBlur(kill.id, kill.lastPoint - half,
                                                                   kill.lastPoint + half);
    }
}

void CProjectileInfo::SplashProjectileInLiquid(const CVector& at, int liquid) {
    MARROWFEN_TRACE("CProjectileInfo::SplashProjectileInLiquid", liquid);
    // A liquid other than these three gets the sound without an effect.
    const char* effect = liquid == 1 ? "SplashWater" : liquid == 2 ? "SplashMud" : liquid == 3 ? "SplashAcid" : nullptr;
    const CVector point = at;
    GameAudio().PlaySound(cSfxAudioManager::GetSfxID("PebbleSplash"), &point, 3, false);
    if (effect != nullptr) {
        const uint16_t id = GameEffects().EffectId(effect);
        // An effect name that yields no id is skipped; the sound has already been started by then.
        if (id != 0xFFFF) GameEffects().CreateEffectAt(id, point);
    }
}

CProjectileTableImpl& TheProjectileTable() {
    // Built on the first call, and every caller shares this one table.
    static CProjectileTableImpl table;
    return table;
}
