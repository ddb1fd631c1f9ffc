// The animated prop's damage in stages and its hit record.
#include <cmath>

#include "base/Hash.h"
#include "base/Timer.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/AiStimuli.h"
#include "game/core/ModelIndices.h"
#include "game/core/ScriptEvents.h"
#include "game/core/StatsSink.h"
#include "game/physics/ObjectData.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/PropAnim.h"

namespace {

constexpr int kStimulusDamage = 2;
constexpr int kNoAnimation = 255;
constexpr int kStatPlantsBroken = 21;
constexpr int kStatWindowsBroken = 20;
constexpr int kStatBinsBroken = 26;
constexpr int kStatCratesBroken = 27;
constexpr float kNotDamageableHitPoints = 100000.0f;

// The sign test keeps a negative global from turning into a huge unsigned index and matching by
// accident.
bool IsModel(unsigned model, int32_t global) { return global >= 0 && model == static_cast<unsigned>(global); }

// A damage stage exists only if the model has an animation for it; 255 and negative indices both
// mean none.
bool HasAnimation(const CPAnimModelInfo* mi, int stage) {
    if (mi == nullptr) return false;
    const int anim = mi->GetAnimationIndex(static_cast<DamageState::Type>(stage));
    return anim != kNoAnimation && anim >= 0;
}

}  // namespace

// The prop's own override wins for every stage, then the per-stage table, where stage n reads slot
// n - 1, then the model's single threshold. Without model info the result is 0.
int CPropAnim::GetDamageThreshold(int stage) const {
    if (m_nDamageThresholdOverride != 0) return m_nDamageThresholdOverride;
    const CPAnimModelInfo* mi = GetPAnimInfo();
    if (mi == nullptr) return 0;
    if (PropExtraButes* extra = mi->GetPropExtraButes()) {
        extra->InitHidden();
        if (stage >= DamageState::DAMAGE01 && stage <= DamageState::DAMAGE10) return extra->m_nDamageThresholds[stage - 1];
    }
    const PropButes* butes = mi->GetPropButes();
    return butes != nullptr ? butes->m_nDamageThreshold : 0;
}

// Stages already passed count in full, the current one by the damage taken so far. With thresholds
// 10, 20 and 30, a prop in the second stage with 5 taken has (60 - 15) / 60 = 0.75 left. A model
// without animated stages gives 0, which also avoids dividing by zero.
float CPropAnim::GetHealthRatio() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    int total = 0, taken = m_nDamageTaken;
    for (int s = DamageState::DAMAGE01; s <= DamageState::DAMAGE10; ++s) {
        if (!HasAnimation(mi, s)) continue;
        const int threshold = GetDamageThreshold(s);
        total += threshold;
        if (s < m_nDamageStage) taken += threshold;
    }
    if (total == 0) return 0.0f;
    return static_cast<float>(total - taken) / static_cast<float>(total);
}

// Reads the model's single threshold only; neither the override nor the per-stage table plays a
// part.
float CPropAnim::GetHitPoints() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    const PropButes* butes = mi != nullptr ? mi->GetPropButes() : nullptr;
    if (butes == nullptr || !mi->IsDamageable()) return kNotDamageableHitPoints;
    return static_cast<float>(butes->m_nDamageThreshold);
}

bool CPropAnim::IsDamageable() const {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    return (mi != nullptr && mi->IsDamageable()) || GetPropFlag(PropFlag::kDamageable);
}

void CPropAnim::PlayPropSound(bool destroyed, const CVector& at) {
    const CObjectData* data = CObjectData::GetObjectData(static_cast<int>(m_nModelIndex));
    if (data == nullptr || gpScreamer == nullptr) return;
    const uint32_t sound = destroyed ? data->m_breakSound : data->m_hitSound;
    if (sound == 0) return;
    // The low four bits, signed, choose the volume table.
    const int table = static_cast<int8_t>(static_cast<uint8_t>(data->m_volumeTables << 4)) >> 4;
    // A low nibble of 7 arrives here as 7, and 15 as -1.
    gpScreamer->PlayPropHitSound(sound, this, &at, table);
}

// Doors take no damage here, they only sound. For other props a hit must pass all the checks below
// before anything is stored, and it advances the prop by one stage at most.
void CPropAnim::DamageProp(const CVector& at, int damage, CPed* attacker) {
    MARROWFEN_TRACE("CPropAnim::DamageProp", damage);
    if (IsDestroyed()) return;
    const CPAnimModelInfo* mi = GetPAnimInfo();
    if (mi != nullptr && mi->IsDoor()) {
        PlayPropSound(false, at);
        return;
    }
    const PropButes* butes = mi != nullptr ? mi->GetPropButes() : nullptr;
    if (GetPropFlag(PropFlag::kInvulnerable)) return;
    // Damage equal to a minimum is still ignored; it has to exceed both the model's and the prop's
    // own.
    if (butes != nullptr && damage <= butes->m_nMinDamage) return;
    if (m_nMinDamageOverride != 0 && damage <= m_nMinDamageOverride) return;
    if (m_pAnimInstance == nullptr || m_pAnimInstance->m_pModel == nullptr) return;
    const uint32_t now = CTimer::m_snTimeInMillisecondsPauseMode;
    // Unsigned subtraction stays right when the millisecond clock wraps. A hit dropped here does
    // not renew the stamp, so rapid hits cannot keep pushing the window forward.
    if (now - m_nLastDamageTime <= kDamageSpacingMs) return;
    m_nLastDamageTime = now;

    m_nDamageTaken = static_cast<int16_t>(m_nDamageTaken + damage);
    const int threshold =
        m_nDamageThresholdOverride != 0 ? m_nDamageThresholdOverride : GetDamageThreshold(m_nDamageStage);
    // Reaching the threshold exactly is not enough: with 50, a total of 50 stays in this stage and
    // 51 leaves it.
    if (m_nDamageTaken <= threshold) {
        PlayPropSound(false, at);
        if (mi != nullptr) mi->PlayEffects(this, 2, at);
        return;
    }
    // The excess is discarded: 80 damage against a threshold of 50 does not carry 30 into the next
    // stage.
    m_nDamageTaken = 0;
    // Uses the stage being left, so it must come before the increment; stage 1 plays effect 3.
    if (mi != nullptr) mi->PlayEffects(this, static_cast<signed char>(m_nDamageStage + 2), at);
    const int anim = mi != nullptr ? mi->GetAnimationIndex(static_cast<DamageState::Type>(m_nDamageStage)) : kNoAnimation;
    if (HasAnimation(mi, m_nDamageStage)) {
        RV_AnimationManager::gAnimationManager.PlayAnimExclusive(m_pAnimInstance, anim, m_pAnimInstance->GetAnimNewTrack(0),
                                                                 1, 1.0f, -1.0f);
        ++m_nDamageStage;
    }
    // Asks about the stage just entered. With animations for stages 1 to 3, leaving stage 3 plays
    // its animation, moves to 4, finds none and breaks the prop at once. A model without
    // animations breaks the first time its threshold is passed.
    if (!HasAnimation(mi, m_nDamageStage)) {
        Break(attacker);
    } else {
        PlayPropSound(false, at);
    }
    CEntity* hitter = GetPedAsEntity(attacker);
    if (hitter != nullptr) AiStimuli().AddStimulus(kStimulusDamage, hitter, this);
    if (mi != nullptr) mi->PlayEffects(this, 2, at);
}

// Does the one-time work of breaking. The broken flag is set before the event goes out, so a
// listener that looks at the prop finds it broken already.
void CPropAnim::Break(CPed* attacker) {
    const CPAnimModelInfo* mi = GetPAnimInfo();
    const PropButes* butes = mi != nullptr ? mi->GetPropButes() : nullptr;
    // Straight into the word; the event follows once.
    m_Flags.Set(PropFlag::kBroken, 1);
    ScriptEvents().OnPropEvent(this, IScriptEvents::PropEvent::Broken);
    if (IsModel(m_nModelIndex, MI_GARBCANA)) {
        // This model only notes that its pickups are due; the others generate theirs right away.
        m_bPickupsPending = true;
    } else if (mi != nullptr) {
        mi->GeneratePickups(this);
    }
    CEntity* hitter = GetPedAsEntity(attacker);
    m_nBreakerId = hitter != nullptr ? hitter->GetUniqueId() : 0;
    // The test for positive seconds also guards the division below: a fade of 2 seconds gives a
    // rate of 0.5.
    if (butes != nullptr && butes->m_nFadeOut != 0 && butes->m_fFadeSeconds > 0.0f) {
        m_fFadeTime = butes->m_fFadeSeconds;
        m_fFadeRate = 1.0f / butes->m_fFadeSeconds;
    }
    // Collision survives only if the attributes ask for it; a prop without attributes loses it.
    if (butes == nullptr || butes->m_nKeepCollision == 0) {
        m_flags.Set(EF_USES_COLLISION, false);
        m_flags.Set(8, false);
    }
    if (hitter != nullptr && hitter->IsPlayerPed()) {
        // Only the player's breakages count, each under one statistic at most; -1 means the model
        // belongs to no counted group.
        int stat = -1;
        if (IsMIPlant(m_nModelIndex)) {
            stat = kStatPlantsBroken;
        } else if (IsMIWindow(m_nModelIndex)) {
            stat = kStatWindowsBroken;
        } else if (IsModel(m_nModelIndex, MI_GARBCANA)) {
            stat = kStatBinsBroken;
        } else if (IsModel(m_nModelIndex, MI_CRATE1) || IsModel(m_nModelIndex, MI_CRATE2) ||
                   IsModel(m_nModelIndex, MI_CRATE3) || IsModel(m_nModelIndex, MI_CRATE4)) {
            stat = kStatCratesBroken;
        }
        if (stat != -1) StatsSink().AddToStat(stat, 1);
    }
    PlayPropSound(true, GetPosition());
}

// Fills the hit record and applies no damage itself. False means the hit was refused and the
// record left as it was.
bool CPropAnim::PlayHitReaction(float strength, float second, CPed* attacker, int weapon, CVector* at,
                                CVector* direction, ActionNode* node, bool, const char* weaponName, bool flag,
                                float forceA, float forceB, bool, bool, bool, int, float, CollisionType type) {
    MARROWFEN_TRACE("CPropAnim::PlayHitReaction", strength, weapon, static_cast<int>(type));
    // Of several hits arriving before the record's clock moves on, the strongest stays; one of
    // equal strength replaces the earlier.
    if (m_HitRecord.m_bHit && m_HitRecord.m_fTimeSinceHit == 0.0f && strength < m_HitRecord.m_fDamagePending) return false;
    if (GetPropFlag(PropFlag::kOpen) || node != nullptr) return false;
    if (weaponName != nullptr && HashUCstring(weaponName) == HashUCstring("spraycan")) return false;

    CEntity* hitter = GetPedAsEntity(attacker);
    // With neither attacker nor direction, this default opposes the forward vector, so the hit is
    // recorded as FRONT.
    CVector dir = GetForwardVector() * -1.0f;
    if (hitter != nullptr) {
        dir = GetPosition() - hitter->GetPosition();
    } else if (direction != nullptr) {
        dir = *direction;
    }
    dir.Normalize();
    const CVector forward = GetForwardVector();
    // dir runs from the attacker towards the prop, so a positive product means the blow travels
    // the way the prop faces and came from behind. A prop facing +y, struck from its -y side, gets
    // 1 and is recorded as REAR.
    const bool fromFront = dir.x * forward.x + dir.y * forward.y + dir.z * forward.z > 0.0f;

    m_HitRecord.m_bHit = true;
    m_HitRecord.m_nHitByte = static_cast<int8_t>(flag ? 1 : 0);
    // The fallback direction decides the side only; it is not stored, so the previous hit's
    // direction remains.
    if (hitter != nullptr || direction != nullptr) m_HitRecord.m_HitDirection = dir;
    m_HitRecord.m_HitPosition = at != nullptr ? *at : GetPosition();
    if (weaponName != nullptr) m_HitRecord.m_CollisionFlag = ActionTreeName(weaponName);
    m_HitRecord.m_Hitter.AssignEntity(hitter);
    m_HitRecord.SetHit(fromFront ? HitRecord::REAR : HitRecord::FRONT);
    m_HitRecord.m_DamageType = static_cast<int16_t>(weapon);
    m_HitRecord.m_CollisionType = static_cast<int32_t>(type);
    m_HitRecord.m_fDamagePending = strength;
    m_HitRecord.m_fHitParamA = second;
    m_HitRecord.m_fHitParamB = forceA;
    m_HitRecord.m_fHitParamC = forceB;
    m_Flags.Set(PropFlag::kNoWorldUpdate, 0);

    if (hitter != nullptr) {
        // The weapon number is compared as a model index here. This pairing raises no stimulus,
        // yet the attacker's id is still recorded below.
        const bool newspaperInLetterbox = IsModel(static_cast<unsigned>(weapon), MI_WEAPON_NEWSPAPER) &&
                                          (IsModel(m_nModelIndex, MI_MAILBOX) || IsModel(m_nModelIndex, MI_MAILBOX2));
        if (!newspaperInLetterbox) AiStimuli().AddStimulus(kStimulusDamage, hitter, this);
        m_nBreakerId = hitter->GetUniqueId();
    }
    return true;
}
