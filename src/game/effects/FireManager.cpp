/*
 * Runs a fixed table of fires in which health decides everything: a slot with health above 0
 * burns, and any other is free for reuse. CreateFire fills a slot and starts its effect, and
 * Update then advances each burning fire by a frame. A frame restarts a lost effect, changes the
 * health, plays the sound, does the damage and follows the prop, in that order. Spraying lowers
 * the health and sets a hold count, kept in the low bits of the flags, that pauses growth. Health
 * falling to 0 through CFire::SetHealth ends in Destroy, so callers must check IsAlive again
 * afterwards.
 */
#include "game/effects/FireManager.h"

#include <algorithm>
#include <cmath>

#include "base/Matrix.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "game/audio/LoopSoundMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeType.h"
#include "game/core/EntityTypes.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/world/Entity.h"
#include "game/world/World.h"

namespace {

constexpr int kFireExplosionType = -7;
constexpr int kBurningCurve = 3;
constexpr int kBurningCategory = 4;
// A full health grows (or dies down) in this many seconds of game time.
constexpr float kGrowSeconds = 5.0f;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float Distance(const CVector& a, const CVector& b) {
    const CVector d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

}  // namespace

void CFire::SetHealth(float health) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // doesn't allow. A most health of 0 or less therefore puts the fire out.
    m_fHealth = std::clamp(health, 0.0f, std::max(m_fMaxHealth, 0.0f));
    if (m_fHealth <= 0.0f) {
        Destroy();
        return;
    }
    if (m_Proxy.GetEffectContainerPtr() != nullptr) {
        // Health is above 0 here only if the most health is too, so the division is defined. At
        // scale 2, a health of 25 out of 100 gives 0.5, while 75 gives 1.5 and is cut to 1.
        const float s = Clamp01(m_fScale * m_fHealth / m_fMaxHealth);
        m_Proxy.SetParticleInitialVelocityMultiply(s);
        m_Proxy.SetParticleSizeMultiply(s);
        m_Proxy.SetParticleRateMultiply(1.0f);
    }
}

// Projects the fire's centre onto the spray line, so direction must have length 1 for p to be a
// distance. From the origin along x, a centre at (4, 1, 0) gives p = 4 and lies 1 off the line,
// within 1.3, so the result is 4.
float CFire::SprayDepth(const CVector& from, const CVector& direction, float range) const {
    const CVector target = m_vecPosition + CVector(0.0f, 0.0f, kCentreHeight);
    const float p = DotProduct(direction, target - from);
    if (p < 0.0f || p > range + kHitRadius) return -1.0f;
    if (Distance(target, from + direction * p) >= kHitRadius) return -1.0f;
    return p;
}

// The same geometry as SprayDepth, except that a centre exactly 1.3 off the line counts as hit
// here.
bool CFire::IsHit(const CVector& from, const CVector& direction, float range) const {
    const CVector target = m_vecPosition + CVector(0.0f, 0.0f, kCentreHeight);
    const float p = DotProduct(direction, target - from);
    if (p < 0.0f || p > range + kHitRadius) return false;
    return Distance(target, from + direction * p) <= kHitRadius;
}

void CFire::Extinguish(const CVector& from, const CVector& direction, float range, float strength) {
    const float p = SprayDepth(from, direction, range);
    if (p < 0.0f) return;
    float loss = strength * (CTimer::ms_fTimeStep / 50.0f);
    // Full strength reaches half the range, then falls evenly to nothing at range + 1.3. With
    // range 10, a depth of 5 gives 6.3 / 6.3 = 1, a depth of 8 gives 3.3 / 6.3, about 0.52, and
    // 11.3 gives 0.
    if (p > 0.5f * range) loss *= (range + kHitRadius - p) / (0.5f * range + kHitRadius);
    // A hit holds the health for a few frames, growing or dying: water
    // keeps a fire from flaring straight back.
    m_nFlags = static_cast<uint8_t>((m_nFlags & ~kHoldMask) | kHoldFrames);
    // The hold doesn't block this loss: only ProcessFire looks at it. The flags are written first
    // because this call may destroy the fire.
    SetHealth(m_fHealth - loss);
}

void CFire::UpdatePosition() {
    CEntity* prop = m_pProp.Get();
    if (prop == nullptr) return;
    const bool shown = m_Proxy.GetEffectContainerPtr() != nullptr;
    CMatrix socket;
    if (G_GetSocketMat(prop, GlobalName::Fire.GetValue(), &socket, false)) {
        // The socket's place becomes the fire's own, so damage, sound and spray tests move with
        // the prop.
        m_vecPosition = socket.pos;
        if (shown) {
            m_Proxy.SetLocation(socket.pos, false);
            m_Proxy.SetPointAt(Vector3(socket.up.x, socket.up.y, socket.up.z));
        }
        return;
    }
    // Without a fire socket the flames stand on the prop; the fire's own
    // place, where it falls from, stays as it was.
    if (shown) m_Proxy.SetLocation(prop->GetPosition(), false);
}

void CFire::RestartEffect() {
    EffectManager::CreateEffect(m_nEffectId, &m_Proxy, false);
    // If no effect could be created, the fire burns on unseen and ProcessFire tries again next
    // frame.
    if (m_Proxy.GetEffectContainerPtr() == nullptr) return;
    m_Proxy.SetLocation(m_vecPosition, false);
    m_Proxy.SetPointAt(Vector3(0.0f, 1.0f, 0.0f));
    // Setting the health to its present value passes the size and speed multipliers to the new
    // effect, which knows nothing of the old one's. The position update comes last so that a prop
    // overrides the place and direction set above.
    SetHealth(m_fHealth);
    UpdatePosition();
}

void CFire::ProcessFire() {
    if (!IsAlive()) return;
    // Clearing every effect (a change of area) leaves a fire burning
    // unseen: it shows again.
    if (m_nEffectId != 0xFFFF && m_Proxy.GetEffectContainerPtr() == nullptr) RestartEffect();
    const uint8_t hold = m_nFlags & kHoldMask;
    if (hold != 0) {
        // Counts the hold down in the low four bits and leaves the flag bits above them untouched.
        // A hit sets 15, so health stands still for 15 frames after the last one.
        m_nFlags = static_cast<uint8_t>((m_nFlags & ~kHoldMask) | (hold - 1));
    } else {
        // The change is a share of the most health, so any fire takes five seconds from nothing to
        // full. With a most health of 100 and a time step of 1, that is 100 × 0.02 / 5 = 0.4 a
        // frame.
        float change = m_fMaxHealth * (CTimer::ms_fTimeStep / 50.0f) / kGrowSeconds;
        if ((m_nFlags & kDyingDown) != 0) change = -change;
        SetHealth(m_fHealth + change);
        if (!IsAlive()) return;
    }

    if ((m_nFlags & kOwnEffectName) != 0 &&
        Distance(m_vecPosition, cSfxAudioManager::GetAudioFocusVector()) <= CFireManager::kSoundRange) {
        // A weaker fire is quieter and has a higher pitch value: at half health the volume is
        // halved and the pitch is 600, at full health 0.
        const float share = m_fHealth / m_fMaxHealth;
        const int volume = static_cast<int>(VolumeType::GetTotalVolume(1024.0f, kBurningCategory) * share);
        const int pitch = static_cast<int>(1200.0f * (1.0f - share));
        LoopSoundMgr::Play(&m_BurningSound, cSfxAudioManager::ConvertFromString("BURNCAN"), &m_vecPosition,
                           kBurningCurve, volume, pitch, false, true);
    }

    const float now = static_cast<float>(CTimer::m_snTimeInMilliseconds) / 1000.0f;
    if (now - m_fLastDamageTime > m_fDamageInterval) {
        // Stored before the damage is looked at, so a harmless fire keeps the same rhythm.
        // CreateFire sets the time to 0, so a new fire hurts on its first frame once the game
        // clock is past the interval.
        m_fLastDamageTime = now;
        // A fire that does no harm (a brazier for warmth) pushes nobody.
        if (m_fDamage > 0.0f) {
            // The health is divided by 100, not by the most health: radius 2 at health 50 reaches
            // 1, and at health 200 it reaches 4.
            const float radius = m_fDamageRadius * m_fHealth / 100.0f;
            CWorld::TriggerExplosion(kFireExplosionType, m_vecPosition, radius, radius, 0.01f, m_fDamage, nullptr,
                                     true);
        }
    }

    UpdatePosition();
    CEntity* prop = m_pProp.Get();
    // Dropping the broken prop here lets the next test treat it like a prop whose reference is
    // already empty.
    if (prop != nullptr && prop->GetType() == ENTITY_TYPE_PROPANIM && prop->IsDestroyed()) m_pProp = nullptr;
    if ((m_nFlags & kOnProp) != 0 && m_pProp.Get() == nullptr) {
        bool found = false;
        // The search starts 1 above the fire so that ground level with it is still found. With no
        // ground found the fire keeps its height.
        const float ground = CWorld::FindGroundZFor3DCoord(m_vecPosition.x, m_vecPosition.y, m_vecPosition.z + 1.0f,
                                                           &found, 0);
        if (found) m_vecPosition.z = ground;
        m_Proxy.SetLocation(m_vecPosition, false);
        // Clearing the prop bit makes the fall happen once. From the next frame the health shrinks
        // instead of growing, unless a hit is holding it.
        m_nFlags = static_cast<uint8_t>((m_nFlags & ~kOnProp) | kDyingDown);
        MARROWFEN_TRACE("CFire::Falls", m_vecPosition.x, m_vecPosition.y, m_vecPosition.z);
    }
}

// Zero health frees the slot. The flags, trigger and effect id keep their old values, which
// nothing reads in a dead fire and CreateFire overwrites.
void CFire::Destroy() {
    m_fHealth = 0.0f;
    m_pEntity = nullptr;
    m_pProp = nullptr;
    m_Proxy.KillEffect();
    m_BurningSound.Set(nullptr);
}

int CFireManager::CreateFire(const CVector& position, Trigger* trigger, CEntity* entity, const char* effectName,
                             CEntity* triggerProp) {
    CFire* fire = GetNextFreeFire();
    MARROWFEN_TRACE("CFireManager::CreateFire", effectName != nullptr ? effectName : "", fire != nullptr);
    if (fire == nullptr) return -1;
    fire->m_pTrigger = trigger;
    fire->m_vecPosition = position;
    fire->m_pProp = nullptr;
    fire->m_pEntity = entity;
    fire->m_fDamageInterval = 1.0f;
    fire->m_fDamage = 10.0f;
    fire->m_fDamageRadius = 2.0f;
    fire->m_fMaxHealth = 100.0f;
    fire->m_fHealth = 100.0f;
    fire->m_fLastDamageTime = 0.0f;
    fire->m_fScale = 1.0f;
    // Assigned rather than added, so the slot's former hold count and dying state don't pass to
    // the new fire.
    fire->m_nFlags = CFire::kCreated;
    if (effectName != nullptr) fire->m_nFlags |= CFire::kOwnEffectName;
    const char* name = effectName != nullptr ? effectName : "BarrelFire";
    const uint16_t id = EffectDefinitionManager::GetEffectIdentifierFromCharString(name);
    // A slot is picked by its health alone, so the proxy is emptied before it takes the new
    // effect.
    fire->m_Proxy.KillEffect();
    fire->m_nEffectId = id;
    EffectManager::CreateEffect(id, &fire->m_Proxy, false);
    if (triggerProp != nullptr) {
        fire->m_nFlags |= CFire::kOnProp;
        // The prop's position replaces the one passed in, and UpdatePosition below refines it to
        // the fire socket if the prop has one.
        fire->m_vecPosition = triggerProp->GetPosition();
        fire->m_pProp = triggerProp;
    }
    fire->m_Proxy.SetLocation(fire->m_vecPosition, false);
    fire->m_Proxy.SetPointAt(Vector3(0.0f, 1.0f, 0.0f));
    fire->UpdatePosition();
    return static_cast<int>(fire - ms_aFires);
}

void CFireManager::DestroyFire(int id) {
    if (CFire* fire = GetFire(id)) fire->Destroy();
}

// Writes both values directly, without the clamp or the flame scaling of CFire::SetHealth; the
// next frame applies those. A health of 20 with a most of 200 then grows by 40 a second.
void CFireManager::SetHealth(int id, float health, float maxHealth) {
    if (CFire* fire = GetFire(id)) {
        fire->m_fHealth = health;
        fire->m_fMaxHealth = maxHealth;
    }
}

float CFireManager::GetHealth(int id) {
    const CFire* fire = GetFire(id);
    return fire != nullptr ? fire->m_fHealth : 0.0f;
}

void CFireManager::SetDamageInfo(int id, float interval, float damage) {
    if (CFire* fire = GetFire(id)) {
        fire->m_fDamageInterval = interval;
        fire->m_fDamage = damage;
    }
}

void CFireManager::SetScale(int id, float scale) {
    if (CFire* fire = GetFire(id)) fire->m_fScale = scale;
}

void CFireManager::SetDamageRadius(int id, float radius) {
    if (CFire* fire = GetFire(id)) fire->m_fDamageRadius = radius;
}

void CFireManager::Update() {
    MARROWFEN_TRACE("CFireManager::Update");
    for (CFire& fire : ms_aFires)
        if (fire.IsAlive()) fire.ProcessFire();
}

bool CFireManager::IsEntityOnFire(const CEntity* entity) {
    if (entity == nullptr) return false;
    for (const CFire& fire : ms_aFires) {
        if (!fire.IsAlive()) continue;
        // Either the entity carries the fire or its position is less than 1 from it; the fire's
        // damage radius plays no part.
        if (fire.m_pProp.Get() == entity || Distance(fire.m_vecPosition, entity->GetPosition()) < 1.0f) return true;
    }
    return false;
}

// First means lowest in the table, not nearest to the spray.
CFire* CFireManager::FindFire(const CVector& from, const CVector& direction, float range) {
    for (CFire& fire : ms_aFires)
        if (fire.IsAlive() && fire.IsHit(from, direction, range)) return &fire;
    return nullptr;
}

// Fires don't shield one another: two in line with the spray both lose health in the same call.
void CFireManager::ExtinguishFire(const CVector& from, const CVector& direction, float range, float strength) {
    for (CFire& fire : ms_aFires)
        if (fire.IsAlive()) fire.Extinguish(from, direction, range, strength);
}

// The slot isn't reserved; it stays free until its health is set, so a second call before that
// returns the same one.
CFire* CFireManager::GetNextFreeFire() {
    for (CFire& fire : ms_aFires)
        if (fire.m_fHealth <= 0.0f) return &fire;
    return nullptr;
}

void CFireManager::RemoveAllFires() {
    for (CFire& fire : ms_aFires) fire.Destroy();
}
