/*
 * Starts, ages and ends area blasts kept in a fixed table of slots. AddExplosion fills a slot and,
 * without a delay, sets the blast off before it returns; a delayed one waits for Update to find
 * its start time passed. From then on each Update grows the radius and triggers the blast again
 * until its end time, when Deactivate frees the slot and lets the effect fade. Trigger and Update
 * read a slot's tuning without a null check, so an active slot must keep a valid tuning pointer.
 */
#include "game/weapons/Explosion.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/GlobalName.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/AiStimuli.h"
#include "game/core/GameEffects.h"
#include "game/core/GameState.h"
#include "game/core/MinigameService.h"
#include "game/core/ModelIndices.h"
#include "game/effects/EffectManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/World.h"
#include "game/world/WorldSurfaceTableManager.h"

namespace {
constexpr int kStimulusExplosion = 3;
// Either of these two ids makes AddExplosion create no effect; the blast itself goes ahead.
constexpr uint16_t kNoEffect = 0xFFFF;
constexpr uint16_t kNotDerived = 0xFFFE;

// Tuning is handed around as const, but InitHidden is called through a non-const pointer, hence
// the cast.
ProjectileButes* Mutable(const ProjectileButes* butes) { return const_cast<ProjectileButes*>(butes); }

// The near and far levels go only to the trace here; a positioned sound is passed on by id, centre
// and volume table. A manual sound is dropped when there is no gpScreamer.
void PlayWithSoundManager(const ExplosionSound& sound) {
    MARROWFEN_TRACE("CExplosion::PlaySound", static_cast<int>(sound.m_nNearLevel),
                    static_cast<int>(sound.m_nFarLevel));
    if (sound.m_bManual) {
        if (gpScreamer != nullptr) gpScreamer->PlaySoundManual(sound.m_nSound, sound.m_nVolume, sound.m_nPan, 0, 0);
        return;
    }
    cSfxAudioManager::PlaySound(sound.m_nSound, sound.m_vecCentre, sound.m_nVolumeTable);
}

// The arcade race's rocket is heard as the race places it, without position.
bool ArcadeRocketSound(int weapon, const CVector& at, ExplosionSound& sound) {
    // Volume and pan may already be written when the weapon test below fails. That does no harm,
    // since m_bManual is then still false and the two fields are not read.
    if (weapon < 0 || !MinigameService().ArcadeRaceVolPan(at, 5, sound.m_nVolume, sound.m_nPan)) return false;
    char rocket[] = "brocket";
    if (weapon != CModelInfo::FindWeapon(rocket)) return false;
    sound.m_bManual = true;
    sound.m_nSound = cSfxAudioManager::GetSfxID("MissleExplode");
    sound.m_vecCentre = at;
    return true;
}
}  // namespace

CExplosion CExplosion::gaExplosion[CExplosion::kNumExplosions];
CExplosion::WorldTrigger CExplosion::ms_pfnWorldTrigger = &CWorld::TriggerExplosion;
CExplosion::SoundPlayer CExplosion::ms_pfnPlaySound = &PlayWithSoundManager;

void CExplosion::Initialise() {
    ClearAllExplosions();
    // The marble tuning is looked up once by its path. AddExplosion tests the result for null and
    // then keeps the caller's tuning.
    ActionTreeName names[3] = {ActionTreeName("Weapons"), ActionTreeName("Projectiles"),
                               ActionTreeName("MarblesBounce")};
    m_gMarbleBounceExp = static_cast<const ProjectileButes*>(
        GlobalButes::Find(ActionTreeNamePath(3, names), ProjectileButes::m_MembersClassName));
}

// Only the active flag is cleared. The tuning pointer and the creation time stay in the slot until
// AddExplosion or ClearAllExplosions overwrites them.
void CExplosion::Deactivate(float fadeSeconds) {
    if (fadeSeconds > 0.0f) {
        m_effect.KillInTime(fadeSeconds);
        // A fading effect lives on without its slot.
        if (m_effect.GetEffectContainerPtr() != nullptr) EffectManager::DetachEffectProxy(&m_effect);
    } else {
        m_effect.KillEffect();
    }
    m_bActive = false;
}

// Two tunings can be in play for one blast: radius, delay, duration and the direction flag come
// from the one passed in, while effect, impact hash, force, damage, growth and sound come from the
// slot's, which a marble bounce may have replaced.
bool CExplosion::AddExplosion(int weaponModel, bool hasSurface, const int& surface, CEntity* ignore, CEntity* culprit,
                              const CVector& position, const CVector& direction, const ProjectileButes* butes) {
    if (butes == nullptr) return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    CExplosion* slot = nullptr;
    for (CExplosion& e : gaExplosion) {
        if (!e.m_bActive) {
            slot = &e;
            break;
        }
    }
    if (slot == nullptr) {
        for (CExplosion& e : gaExplosion) {
            if (e.m_pButes == nullptr || e.m_pButes->m_bExplosionReplaceable == 0) continue;
            // The oldest replaceable blast gives way; on equal creation times the lower slot does.
            if (slot == nullptr || e.m_nCreatedTime < slot->m_nCreatedTime) slot = &e;
        }
        if (slot == nullptr) {
            MARROWFEN_TRACE("CExplosion::AddExplosion refused", weaponModel);
            return false;
        }
        // A displaced blast gets five seconds to fade its effect, where one that runs out gets
        // half a second.
        slot->Deactivate(5.0f);
    }
    CExplosion& e = *slot;
    e.m_pButes = butes;
    // For a unit direction, 0.96 lies about 16 degrees from vertical: a flat floor (z of 1) keeps
    // the caller's tuning, a wall (z of 0) takes the bounce tuning. The test for -1 keeps an unset
    // model index from matching.
    if (MI_WEAPON_MARBLES != -1 && weaponModel == MI_WEAPON_MARBLES && std::fabs(direction.z) < 0.96f &&
        m_gMarbleBounceExp != nullptr) {
        e.m_pButes = m_gMarbleBounceExp;
    }
    Mutable(e.m_pButes)->InitHidden();
    e.m_nCreatedTime = now;
    e.m_vecPosition = position;
    e.m_fRadius = butes->m_fExplosionRadius;
    e.m_nType = weaponModel;
    e.m_pCulprit = culprit;
    e.m_pIgnoreEntity = ignore;
    e.m_bActive = true;
    const uint32_t delay = static_cast<uint32_t>(butes->m_nExplosionDelay);
    const uint32_t duration = static_cast<uint32_t>(butes->m_nExplosionDuration);
    // A start time of 0 means the blast is not waiting. At time 10000 with a delay of 500 and a
    // duration of 2000, it starts after 10500 and ends at 12500, so the delay does not shorten the
    // blast.
    e.m_nDelayedStartTime = delay != 0 ? now + delay : 0;
    e.m_nEndTime = now + duration + delay;

    uint16_t effect = e.m_pButes->m_uEffect;
    const uint32_t impact = static_cast<uint32_t>(e.m_pButes->m_nNameHash);
    // With a known surface and an impact entry in the table, the surface's effect replaces the
    // tuning's own, even when the table answers with no effect.
    if (hasSurface && impact != 0 && g_WorldSurfaceTableManager.ImpactWithHashValueExists(impact)) {
        effect = g_WorldSurfaceTableManager.GetEffectForSurfaceImpact(surface, impact);
        const uint16_t decal = g_WorldSurfaceTableManager.GetDecalForSurfaceImpact(surface, impact);
        GameEffects().InsertDecal(decal, position, direction, static_cast<uint8_t>(surface));
    }
    e.m_effect.KillEffect();
    if (effect != kNoEffect && effect != kNotDerived) {
        EffectManager::CreateEffect(effect, &e.m_effect, false);
        e.m_effect.SetLocation(position, false);
        if (butes->m_bExplosionAlongDirection != 0) e.m_effect.SetPointAt(direction);
    }
    MARROWFEN_TRACE("CExplosion::AddExplosion", weaponModel, static_cast<int>(slot - gaExplosion));
    // An undelayed blast that ends on hit may already be inactive again when this returns true.
    if (e.m_nDelayedStartTime == 0) e.Trigger(true);
    return true;
}

// Near sound is full up to 14 units and gone from 56; far sound rises from 0 to full at 56. At 35
// units d is 0.5, so near is 127 - 63 = 64 and far is 79.
void CExplosion::SoundLevels(float distance, uint8_t* nearLevel, uint8_t* farLevel) {
    const float d = std::min(std::max(distance, 0.0f), kSoundReach) / kSoundReach;
    // Each product is truncated before it is used.
    unsigned nearValue = 127;
    unsigned farValue = static_cast<unsigned>(127.0f * d / 0.8f);
    // Without this branch the far level would overshoot, reaching 158 at full distance, and the
    // unsigned near level would wrap below zero.
    if (d >= 0.8f) {
        nearValue = 0;
        farValue = 127;
    } else if (d > 0.2f) {
        nearValue = 127 - static_cast<unsigned>(127.0f * (d - 0.2f) / 0.6f);
    }
    *nearLevel = static_cast<uint8_t>(nearValue);
    *farLevel = static_cast<uint8_t>(farValue);
}

void CExplosion::Trigger(bool first) {
    const ProjectileButes& b = *m_pButes;
    CEntity* const previousIgnore = CWorld::pIgnoreEntity;
    CEntity* const ignore = m_pIgnoreEntity.Get();
    // The trigger call has no parameter for the entity to leave out, so it is set in the world's
    // global beforehand.
    CWorld::pIgnoreEntity = ignore;
    const bool affected = ms_pfnWorldTrigger(m_nType, m_vecPosition, m_fRadius, b.m_fExplosionFullForceRadius,
                                             b.m_fExplosionForce, b.m_fExplosionDamage, m_pCulprit.Get(),
                                             b.m_bExplosionHurtsCulprit != 0);
    CWorld::pIgnoreEntity = ignore != nullptr ? previousIgnore : nullptr;
    MARROWFEN_TRACE("CExplosion::Trigger", static_cast<int>(first), static_cast<int>(affected));

    // The linger can only bring the end forward: with an end time of 12500, a hit at 10100 and a
    // linger of 300, the blast ends at 10400. Deactivating here does not return, so the sound and
    // the stimulus below still follow.
    if (b.m_bExplosionEndsOnHit != 0 && affected) {
        if (b.m_nExplosionLinger == 0) {
            Deactivate(0.5f);
        } else {
            m_nEndTime = std::min(m_nEndTime, CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(b.m_nExplosionLinger));
        }
    }
    if (first && b.m_nSound != 0) {
        ExplosionSound sound;
        if (!ArcadeRocketSound(m_nType, m_vecPosition, sound)) {
            // Below height zero in an outside area, the water sound replaces the tuning's own.
            const bool water = m_vecPosition.z < 0.0f && CGameState::IsOutSide(CGameState::currArea);
            sound.m_nSound = water ? cSfxAudioManager::GetSfxID("WaterExplosion") : static_cast<uint32_t>(b.m_nSound);
            sound.m_vecCentre = m_vecPosition;
            sound.m_nVolumeTable = b.m_nExplosionSoundVolume;
            SoundLevels((cSfxAudioManager::GetAudioFocusVector() - m_vecPosition).Magnitude(), &sound.m_nNearLevel,
                        &sound.m_nFarLevel);
        }
        ms_pfnPlaySound(sound);
    }
    // Raised on each trigger, not just the first, so it repeats for as long as the blast lasts.
    if (b.m_bExplosionStimulus != 0) AiStimuli().AddStimulus(kStimulusExplosion, m_pCulprit.Get(), nullptr);
}

void CExplosion::Update() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (CExplosion& e : gaExplosion) {
        if (!e.m_bActive) continue;
        if (e.m_nDelayedStartTime != 0) {
            if (now > e.m_nDelayedStartTime) {
                e.m_nDelayedStartTime = 0;
                e.Trigger(true);
            }
            // Growth is skipped while waiting and on the update that sets the blast off, so its
            // first trigger uses the starting radius.
            continue;
        }
        e.m_fRadius += e.m_pButes->m_fExplosionGrowth * CTimer::ms_fTimeStep;
        if (now < e.m_nEndTime) {
            e.Trigger(false);
        } else {
            e.Deactivate(0.5f);
        }
    }
}

void CExplosion::RemoveAllExplosionsInArea(CVector centre, float radius) {
    MARROWFEN_TRACE("CExplosion::RemoveAllExplosionsInArea", radius);
    for (CExplosion& e : gaExplosion) {
        // Only the blast's centre is measured, not its own radius. Blasts still waiting out a
        // delay are removed too, and the effect goes without a fade.
        if (e.m_bActive && (e.m_vecPosition - centre).Magnitude() < radius) e.Deactivate(0.0f);
    }
}

void CExplosion::ClearAllExplosions() {
    // Inactive slots are cleared as well. Effects already detached by a fade no longer belong to a
    // slot and are not reached.
    for (CExplosion& e : gaExplosion) {
        e.m_pButes = nullptr;
        e.m_vecPosition = CVector();
        e.m_pCulprit = nullptr;
        e.m_pIgnoreEntity = nullptr;
        e.m_nEndTime = 0;
        e.m_nDelayedStartTime = 0;
        e.m_bActive = false;
        e.m_effect.KillEffect();
    }
}
