// A ped's health: its floor and ceiling, regeneration, damage, the
// mission-critical notice and death.
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/RatLoopQueue.h"
#include "game/ai/Stimulus.h"
#include "game/ai/StimulusBuffer.h"
#include "game/core/CameraService.h"
#include "game/core/PlayerDefeat.h"
#include "game/core/StatsSink.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/core/GameTime.h"
#include "game/core/PickupPlacement.h"
#include "game/peds/Population.h"
#include "game/peds/SpawnManager.h"
#include "game/weapons/Weapon.h"
#include "game/world/World.h"

namespace {

// The radar blip kinds a dead ped loses.
constexpr int kDeathBlipKinds[] = {2, 13, 6};
// Cameras a hurt player is taken out of: first person, offset, conversation
// and script.
constexpr int kCamerasLeftWhenHurt[] = {2, 13, 10, 4};

bool IsPlayerAttacker(const CPed* attacker) { return attacker != nullptr && attacker->IsPlayer(); }

// The statistic a knock-out by the player adds, by the victim's type; 0 for
// none.
int KnockOutStat(int pedType) {
    // These numbers are all even because PlayerKnockedOutStat uses the odd number after each. A
    // type added here needs both numbers of its pair.
    switch (pedType) {
    case PedTypeEnum::NERD: return 84;
    case PedTypeEnum::JOCK: return 92;
    case PedTypeEnum::DROPOUT: return 94;
    case PedTypeEnum::GREASER: return 90;
    case PedTypeEnum::PREPPY: return 88;
    case PedTypeEnum::GRISP: return 86;
    default: return 0;
    }
}

// The statistic a knock-out of the player adds, by the hitter's type; 0
// for none.
int PlayerKnockedOutStat(int pedType) {
    const int stat = KnockOutStat(pedType);
    // The two statistics sit side by side: a greaser gives 90 when knocked out and 91 when he
    // knocks out the player. The test keeps a type without a statistic at 0 instead of turning it
    // into 1.
    return stat != 0 ? stat + 1 : 0;
}

}  // namespace

void CPed::SetHealth(float health) {
    // Only the floor is applied, so health may be set above the maximum. A floor above zero also
    // keeps the mission-critical notice below from firing.
    m_fHealth = std::fmax(health, m_fMinHealth);
    if (m_fHealth <= 0.0f) OnMissionCritical(false);
}

void CPed::DecreaseHealth(float amount) {
    m_fHealth -= amount;
    if (m_fHealth < 0.0f) m_fHealth = 0.0f;
    // The ped's own floor comes last and wins over zero: health 20 less 50 goes to -30, then 0,
    // then 5 with a floor of 5. Reaching zero here sends the notice but does not call OnDeath.
    if (m_fHealth < m_fMinHealth) m_fHealth = m_fMinHealth;
    if (m_fHealth <= 0.0f) OnMissionCritical(false);
}

void CPed::IncreaseHealth(float amount) {
    // Health already set above the maximum is left there, where the fmin below would cut it down.
    if (m_bIsDead || m_fHealth > m_fMaxHealth) return;
    m_fHealth = std::fmin(m_fHealth + amount, m_fMaxHealth);
}

void CPed::UpdateHealth() {
    if (m_fHealth > 0.0f && m_fHealth < m_fMaxHealth) {
        // The rate is in hundredths of a point per second: a rate of 200 and a time step of 1.0
        // add 0.04. Health at zero or below does not regenerate, which leaves out the -100 of a
        // dead ped.
        m_fHealth = std::fmin(m_fMaxHealth, m_fHealth + m_fHealthRegenRate / 100.0f * (CTimer::ms_fTimeStep / 50.0f));
    }
}

void CPed::OnMissionCritical(bool force) {
    // OnDeath has already marked the ped dead when it calls this, so it passes force to get
    // through. If the fall to zero health has sent the notice before, that later call finds no
    // callback.
    if ((m_bIsDead && !force) || !m_PedFlags.Get(kPedFlagMissionCritical) || m_MissionCriticalCallback.Get() == nullptr) {
        return;
    }
    if (m_MissionCriticalCallback.IsValid()) {
        const int id = static_cast<int>(GetUniqueId());
        m_MissionCriticalCallback.Call(&id, 1, true);
    }
    // Fires at most once, and a callback whose script is gone is dropped.
    m_MissionCriticalCallback.Release();
}

bool CPed::applyDamage(float damage, CPed* attacker) {
    m_PedAlly.OnAllyDamage(attacker);
    if (attacker != nullptr && m_PedAlly.IsAllyLeader()) m_PedAlly.UpdateAllyMorale(attacker);
    // The attack is remembered before the invulnerability tests, so a blow that takes no health
    // still updates the ped's allies and memory.
    m_PedMemory.m_nLastAttackTime = CTimer::m_snTimeInMilliseconds;
    m_PedMemory.LastAttacker(attacker);
    if (IsPlayerAttacker(attacker)) {
        if (!m_PedFlags.Get(kPedFlagHitByPlayer)) m_PedFlags.Set(kPedFlagHitByPlayer, true);
        if (m_PedFlags.Get(kPedFlagCriticalHitNotify)) m_PedSocial.NotifyOnCritical();
    }
    // False tells the caller that the blow took no health. True means only that it was applied,
    // since the health floor may have absorbed it.
    if (m_PedFlags.Get(kPedFlagHitsDisabled) || m_PedFlags.Get(kPedFlagInvulnerable) ||
        (IsPlayerAttacker(attacker) && m_PedFlags.Get(kPedFlagInvulnerableToPlayer))) {
        return false;
    }
    if (IsPlayer()) {
        // Only a blow that got past the tests above moves the camera, so a player who cannot be
        // hurt keeps his view.
        const int mode = static_cast<int>(CameraService().Mode());
        for (int kind : kCamerasLeftWhenHurt) {
            if (mode == kind) {
                CameraService().SetControlMode(kCameraModeFollow);
                break;
            }
        }
    }
    // The cheat takes all the health there is, but DecreaseHealth still applies the floor, so a
    // ped with a minimum of 5 is left at 5.
    if (s_bOneShotKillsCheat && !IsPlayer() && IsPlayerAttacker(attacker)) DecreaseHealth(m_fHealth);
    DecreaseHealth(damage);
    return true;
}

// Picks one pair of multipliers, the attacker's for damage given and the victim's for damage
// taken. The order of the tests matters: kind 2 with weapon -1 uses the general pair, while kind 4
// without recordFlag falls to the unarmed pair if the weapon is -1.
float CPed::ScaleHitDamage(float damage, const CPed* attacker, const CPed& victim, bool recordFlag, int weapon,
                           CollisionType type) {
    const int kind = static_cast<int>(type);
    float given = 1.0f;
    float taken = 1.0f;
    if (recordFlag && kind == 4) {
        given = attacker != nullptr ? attacker->m_fSpecialDamageGivenMultiplier : 1.0f;
        taken = victim.m_fSpecialDamageTakenMultiplier;
    } else if (kind == 2 || kind == 3) {
        given = attacker != nullptr ? attacker->m_fDamageGivenMultiplier : 1.0f;
        taken = victim.m_fDamageTakenMultiplier;
    } else if (kind == 1 || weapon == -1) {
        given = attacker != nullptr ? attacker->m_fUnarmedDamageGivenMultiplier : 1.0f;
        taken = victim.m_fUnarmedDamageTakenMultiplier;
    } else {
        // A hit of any other kind keeps its damage unrounded.
        return damage;
    }
    // Rounds up for the attacker, then down for the victim: 10 given at 1.25 becomes 13, and taken
    // at 0.5 becomes 6. A small hit can therefore end at 0. Without an attacker only the rounding
    // down applies.
    if (attacker != nullptr) damage = std::ceil(damage * given);
    return std::floor(damage * taken);
}

void CPed::TrackStats(int weaponModel, bool flag) {
    struct Row {
        int model;
        bool flagSet;
        int stat;
    };
    const Row rows[] = {
        {MI_WEAPON_WBALLOON, false, 71},  {MI_WEAPON_ITCHINGPOWDER, false, 73}, {MI_WEAPON_FIREWORKFOUNTAIN, true, 83},
        {MI_WEAPON_CHERRYBOMB, true, 111}, {MI_WEAPON_POTATO, false, 114},      {MI_WEAPON_EGG, false, 117},
        {MI_WEAPON_BROCKET, true, 120},    {MI_MARBLE, false, 122},             {MI_SUPERMARBLE, false, 124},
        {MI_WEAPON_SNOWBALL, false, 126},  {MI_WEAPON_APPLE, false, 128},       {MI_WEAPON_BANANA, false, 128},
        {MI_WEAPON_NEWSPAPER, false, 169},
    };
    // A hit without a weapon passes -1, which must not match a row whose model index is itself
    // negative.
    if (weaponModel < 0) return;
    for (const Row& row : rows) {
        if (row.model != weaponModel) continue;
        // Each model has one row, so a hit whose flag differs from it counts for nothing and the
        // search can stop.
        if (row.flagSet != flag) return;
        int stat = row.stat;
        // A potato counts only when the player's spud gun fired it.
        if (row.model == MI_WEAPON_POTATO) {
            const CPed* player = FindPlayerPed();
            const CWeapon* held = player != nullptr ? player->m_pWeapon : nullptr;
            // The weapon in the player's hands when the hit lands decides, not the one he held at
            // the shot.
            if (held == nullptr || held->GetModelIndex() < 0 || held->GetModelIndex() != MI_WEAPON_SPUDGUN) return;
        }
        // This ped is the one hit, so a newspaper that strikes a dog adds to 170 in place of 169.
        if (row.model == MI_WEAPON_NEWSPAPER && IsDog()) stat = 170;
        StatsSink().AddToStat(stat, 1);
        return;
    }
}

void CPed::OnDeath(bool busted, bool flag2) {
    if (m_bIsDead) return;
    if (m_PedFlags.Get(kPedFlagImmortal)) {
        // An immortal ped sends its mission-critical notice but stays alive, so none of the steps
        // below run.
        OnMissionCritical(false);
        return;
    }
    const HitRecord* record = GetHitRecord();
    // Without a hitter the ped still dies, but no stimulus or knock-out statistic follows.
    CPed* hitter = record != nullptr ? record->m_Hitter.Get() : nullptr;
    if (hitter != nullptr) {
        CPopulation::OnTurfPedKO(this);
        // The old stimuli must go before the new one is added, because clearing afterwards would
        // remove the knock-out too.
        CStimulusBuffer::ClearStimuliInvolvingPed(this);
        CStimulusBuffer::AddStimulus(kStimulusKnockedOut, this, hitter, nullptr, -1.0f, -1.0f);
        if (hitter->IsPlayer()) {
            if (const int stat = KnockOutStat(GetPedType()); stat != 0) StatsSink().AddToStat(stat, 1);
            // Rats have a statistic of their own and stay out of the general count in 198, as dogs
            // do. The test for a negative model index keeps an unset one from matching.
            if (m_bIsRat || (m_nModelIndex >= 0 && m_nModelIndex == MI_RATPED)) {
                StatsSink().AddToStat(96, 1);
                RatLoopQueue::HandleDeath(this, false);
            } else if (!IsDog()) {
                StatsSink().AddToStat(198, 1);
            }
        }
    }
    m_bIsDead = true;
    // Written directly, since SetHealth would raise it to the ped's floor.
    m_fHealth = -100.0f;
    OnMissionCritical(true);
    if (const int slot = GetPoolIndex(); slot >= 0) {
        for (int kind : kDeathBlipKinds) HudService().ClearBlipForEntity(kind, slot);
    }
    m_PedFlags.Set(kPedFlagHealthRing, false);
    SetMotionSpeed(0.0f);
    if (IsPlayer()) {
        m_PedAlly.DismissAllAllies();
        PlayerDefeat().KillPlayer(busted, !busted, flag2);
        ShutDownCurrentWeapon();
    } else {
        m_nTimeOfDeath = static_cast<int32_t>(CTimer::m_snTimeInMilliseconds);
        PickupPlacement().DropDeadPedPickups(this);
        m_PedTarget.SetTarget(nullptr);
    }
    // The spawner that made the ped learns of its end once.
    if (m_pSpawner != nullptr) {
        m_pSpawner->OnSpawnedDeath(this);
        m_pSpawner = nullptr;
    }
    MARROWFEN_TRACE("CPed::OnDeath", m_nModelIndex);
}

void CPlayerPed::OnDeath(bool busted, bool flag2) {
    if (busted) ++m_nBustedCount;
    const int hour = GameTime().ClockHours();
    // Knocked out in the small hours, the player wakes at two, rested.
    if ((hour == 1 && GameTime().ClockMinutes() >= 25) || (hour >= 2 && hour <= 7)) {
        GameTime().SetClock(2, 0);
        // State 0 also ends the bare-handed damage scales that PhysicalStateDamageScale picks for
        // states 1 and 2.
        CWorld::Player.SetPhysicalState(0);
    }
    const HitRecord* record = GetHitRecord();
    if (const CPed* hitter = record != nullptr ? record->m_Hitter.Get() : nullptr) {
        if (const int stat = PlayerKnockedOutStat(hitter->GetPedType()); stat != 0) StatsSink().AddToStat(stat, 1);
        const bool rat = hitter->m_bIsRat || (hitter->m_nModelIndex >= 0 && hitter->m_nModelIndex == MI_RATPED);
        // This one counts a knock-out by any ped type, including those for which
        // PlayerKnockedOutStat gives 0.
        if (!rat && !hitter->IsDog()) StatsSink().AddToStat(53, 1);
    }
    // The shared death comes last, as it marks the player dead and starts the defeat.
    CPed::OnDeath(busted, flag2);
}
