// The ped's gameplay meters besides health: the sprint reserve, the special
// meter, the action timer, and the money carried.
#include <algorithm>

#include "base/Timer.h"
#include "game/core/StatsSink.h"
#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/PedModelInfo.h"
#include "game/tuning/PedButes.h"
#include "game/world/World.h"

namespace {

// Money is held in whole quarters.
uint32_t RoundDownToMoneyStep(uint32_t n) { return n - n % CPed::kMoneyStepCents; }

// Callers pass only the amount gained by the player, never a balance, because the statistic adds
// up.
void CountMoneyEarned(uint32_t cents) {
    // Statistic 0: the money earned over the game.
    StatsSink().AddToStat(0, static_cast<int>(cents));
}

}  // namespace

// The meters' limits come from the model's own profile, not the ped's
// working copy a script may have changed.
static float PedMetersModelStat(const CPed& ped, int stat) {
    // Looks in three places in turn: the profile of the ped's model, the ped's own profile, then
    // GetStat when neither exists.
    const CPedStatProfile* profile = nullptr;
    if (const CPedModelInfo* info = pedcategory::PedModelInfoOf(ped.m_nModelIndex)) profile = info->m_pStatsProfile;
    if (profile == nullptr) profile = ped.m_pStatProfile;
    if (profile == nullptr) return static_cast<float>(ped.GetStat(stat));
    return static_cast<float>(profile->m_stats[stat]);
}

// The sprint reserve.

void CPed::IncreaseSprint(float amount) {
    // Zero or negative amounts are spending. They are ignored for a ped with the infinite flag and
    // for one led by the player, so followers do not tire; gains always go through.
    if (amount <= 0.0f) {
        if (m_PedFlags.Get(kPedFlagInfiniteSprint)) return;
        const CPed* leader = m_PedAlly.m_pAllyLeader.Get();
        if (leader != nullptr && leader->IsPlayer()) return;
    }
    m_fSprint = std::clamp(m_fSprint + amount, 0.0f, PedMetersModelStat(*this, 16));
}

void CPed::UpdateSprint() {
    float maximum = PedMetersModelStat(*this, 16);
    const AIButes* ai = AIButes::s_pAIButes;
    // Without AI tuning loaded, the rate falls back to 10.
    float regen = ai != nullptr ? ai->m_fSprint : 10.0f;
    // A tired player (physical state 1 or 2) recovers more slowly and runs
    // out sooner, by the player tuning.
    const int state = CWorld::Player.m_nPhysicalState;
    if (IsPlayer() && (state == 1 || state == 2)) {
        const PlayerButes& player = PlayerButes::Current();
        regen = state == 1 ? player.m_fSprintRegenState1 : player.m_fSprintRegenState2;
        maximum = state == 1 ? player.m_fSprintMaxState1 : player.m_fSprintMaxState2;
    }
    // The step is divided by 50: a rate of 10 and a step of 1 add 0.2. A lowered maximum cuts a
    // fuller reserve down at once, and the max with 0 keeps the clamp's bounds in order.
    m_fSprint = std::clamp(m_fSprint + regen * (CTimer::ms_fTimeStep / 50.0f), 0.0f, std::max(maximum, 0.0f));
    // Written after the clamp, so the cheat's value is not held to the maximum.
    if (s_bInfiniteSprintCheat && IsPlayer()) m_fSprint = kInfiniteSprintCheatValue;
}

// The special meter.

void CPed::AddSpecialPoints(int n) { m_nSpecialPoints = std::clamp(m_nSpecialPoints + n, 0, kMaxSpecialOrbs); }

float CPed::GetSpecialMax() const { return PedMetersModelStat(*this, 22); }

void CPed::SetSpecial(int value) {
    // The remainder becomes the charge and the quotient the orbs: if an orb took 100, a value of
    // 250 would give 2 orbs and a charge of 50.
    m_fSpecialCharge = static_cast<float>(value % static_cast<int>(kSpecialPerOrb));
    m_nSpecialPoints = std::clamp(value / static_cast<int>(kSpecialPerOrb), 0, kMaxSpecialOrbs);
}

// Adds to the charge and turns whole orbs' worth into points; a negative amount spends. Direct
// changes convert at once, while regeneration must wait before an orb is granted.
void CPed::IncreaseSpecial(float amount, bool regenerating) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // A direct gain or loss holds regeneration back for a while and cancels an orb that was
    // waiting.
    if (!regenerating) {
        m_nSpecialRegenResumeTime = now + SpecialBarDelay;
        m_nSpecialOrbTime = 0;
    }
    m_fSpecialCharge += amount;
    int n = static_cast<int>(m_fSpecialCharge / kSpecialPerOrb);
    // The cast rounds toward zero, so a small debt needs one orb more: a charge of -0.3 orb gives
    // n = -1, and paying that orb leaves 0.7.
    if (m_fSpecialCharge < 0.0f) --n;
    // This copy is not clamped, unlike the member, so the checks at the end can see a spend that
    // went below zero.
    int points = m_nSpecialPoints;
    if (n != 0) {
        if (!regenerating || (m_nSpecialOrbTime != 0 && now > m_nSpecialOrbTime)) {
            points += n;
            AddSpecialPoints(n);
            m_fSpecialCharge -= kSpecialPerOrb * static_cast<float>(n);
            m_nSpecialOrbTime = 0;
        } else if (m_nSpecialOrbTime == 0) {
            // The first time regeneration fills an orb only starts the wait; a later call past
            // this time grants it.
            m_nSpecialOrbTime = now + SpecialOrbDelay;
        }
    }
    // Overspending leaves nothing: with 1 orb and no charge, spending 1.5 orbs brings points to
    // -1, and the charge is emptied.
    if (points < 0 || m_fSpecialCharge < 0.0f) {
        m_fSpecialCharge = 0.0f;
    } else if (points >= kMaxSpecialOrbs) {
        m_fSpecialCharge = kSpecialPerOrb - 1.0f;
    }
}

void CPed::UpdateSpecial() {
    if (CTimer::m_snTimeInMilliseconds > m_nSpecialRegenResumeTime) {
        IncreaseSpecial(m_fSpecialRate * CTimer::ms_fTimeStep, true);
    }
}

// The action timer.

void CPed::SetActionTimer(float seconds) {
    m_fActionTimerEnd = static_cast<float>(CTimer::m_snTimeInMilliseconds) * 0.001f + seconds;
}

// The comparison is strict, so a timer set to 0 seconds is not running even at the moment it is
// set.
bool CPed::IsActionTimerRunning() const {
    return static_cast<float>(CTimer::m_snTimeInMilliseconds) * 0.001f < m_fActionTimerEnd;
}

// Money.

void CPed::AddMoneyInCents(uint32_t n) {
    // Rounded before anything else, so the balance and the statistic get the same amount: 60 cents
    // count as 50.
    n = RoundDownToMoneyStep(n);
    // Compared against the room left, so a huge amount cannot wrap.
    if (m_nMoneyCents > kMoneyCapCents || n > kMoneyCapCents - m_nMoneyCents) {
        m_nMoneyCents = kMoneyCapCents;
        return;
    }
    m_nMoneyCents += n;
    if (IsPlayer()) CountMoneyEarned(n);
}

void CPed::SubtractMoneyInCents(uint32_t n) {
    n = RoundDownToMoneyStep(n);
    // Compared first because the unsigned difference would wrap: taking 50 from 25 leaves 0.
    m_nMoneyCents = m_nMoneyCents < n ? 0 : m_nMoneyCents - n;
}

void CPed::SetMoneyCarriedInCents(uint32_t n) {
    n = RoundDownToMoneyStep(n);
    if (n > kMoneyCapCents) {
        m_nMoneyCents = kMoneyCapCents;
    } else {
        // Must run before the new balance is stored. Only a rise counts: going from 25 to 100 adds
        // 75, and a drop adds nothing.
        if (IsPlayer() && n > m_nMoneyCents) CountMoneyEarned(n - m_nMoneyCents);
        m_nMoneyCents = n;
    }
}

float CPed::GetAdjustedSpeed(float speed) const {
    // A negative speed asks for the default: stat 24 divided by 100 in a vehicle, 1.1 on foot.
    // Zero is a real speed and is returned as it is.
    if (speed >= 0.0f) return speed;
    return IsInVehicle() ? static_cast<float>(GetStat(24)) / 100.0f : 1.1f;
}
