// Punishment points: added with a warning stage, held, then decaying while
// no authority sees the ped.
#include <cstdint>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/StatsSink.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/tuning/PedButes.h"

namespace {

constexpr int kBoysDormArea = 14;
constexpr uint32_t kShortHoldMs = 5000;
constexpr uint32_t kLongHoldMs = 30000;
constexpr int kPunishmentStat = 154;

// Null unless the ped says it is a player and really is a CPlayerPed, so callers keep a path for
// null. The IsPlayer test spares other peds the cast.
CPlayerPed* AsPlayerPed(CPed* ped) { return ped->IsPlayer() ? dynamic_cast<CPlayerPed*>(ped) : nullptr; }

// The values in force: the AI tuning record's, when the tree holds one.
PedPunishmentTuning PunishmentTuningInForce() {
    // Starts from the static values and overrides five of them; alertThresholds stays the static
    // one even when a record exists.
    PedPunishmentTuning tuning = CPed::ms_PunishmentTuning;
    if (const AIButes* ai = AIButes::s_pAIButes) {
        tuning.decayPerUpdate = ai->m_nPunishmentDecay;
        tuning.decayMultiplier = ai->m_nPunishmentDecayMultiplier;
        tuning.warningClearThreshold = ai->m_nWarningClearThreshold;
        tuning.warningLimit = ai->m_nWarningLimit;
        tuning.warningFreeOffence = ai->m_nWarningFreeOffence;
    }
    return tuning;
}

}  // namespace

// The index must be non-negative before it is compared, so a ped without a model cannot match a
// constant that is itself negative.
bool CPed::TakesNoPunishment() const {
    return IsDog() || m_bIsRat || (m_nModelIndex >= 0 && (m_nModelIndex == MI_RATPED || m_nModelIndex == MI_PUNCHBAG));
}

// The stat takes the raw n, before any cap. An offence at or above warningFreeOffence ends the
// warning stage, while a smaller one counts against it; the points change either way.
void CPed::IncPunishmentPoints(int n) {
    if (TakesNoPunishment()) return;
    if (IsPlayer() && n > 0) StatsSink().AddToStat(kPunishmentStat, n);
    if (n >= PunishmentTuningInForce().warningFreeOffence) {
        m_PedFlags.Set(kPedFlagWarned, false);
        m_nWarningCount = 0;
    } else {
        IncWarningPoints();
    }
    // Summed wide: a script's huge offence caps instead of wrapping.
    const int64_t sum = static_cast<int64_t>(m_nPunishmentPoints) + n;
    SetPunishmentPoints(sum < 0 ? 0 : sum > INT32_MAX ? INT32_MAX : static_cast<int>(sum));
}

// Counts only while the ped is warned. With a limit of 2, two offences leave the warning on; the
// third makes the count 3, which clears the flag and resets the count to 0.
void CPed::IncWarningPoints() {
    const int limit = PunishmentTuningInForce().warningLimit;
    if (m_PedFlags.Get(kPedFlagWarned)) {
        // Saturates rather than wrapping the byte.
        if (m_nWarningCount < INT8_MAX) ++m_nWarningCount;
        if (m_nWarningCount > limit) m_PedFlags.Set(kPedFlagWarned, false);
    }
    if (m_nWarningCount < 0 || m_nWarningCount > limit) m_nWarningCount = 0;
}

void CPed::SetPunishmentPoints(int n) {
    if (TakesNoPunishment()) return;
    // This zeroes the points and the player's floor, so it has to come before the new value is
    // stored.
    if (CPlayerPed* player = AsPlayerPed(this)) player->ResetPunishmentPoints();
    m_nPunishmentPoints = n > 0 ? n : 0;
    const int* alert = ms_PunishmentTuning.alertThresholds;
    // Every call that gets here restarts the hold, even for n of 0.
    SetPunishmentHoldTimer(static_cast<int>(n > alert[1] ? kLongHoldMs : kShortHoldMs));
    if (m_nPunishmentPoints > alert[2]) m_nPunishmentPoints = alert[2];
}

void CPed::SetPunishmentHoldTimer(int ms) {
    // Stores a deadline on the game clock, not a duration, so 0 counts as already passed.
    m_nPunishmentHoldTime = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(ms);
}

void CPed::UpdatePunishmentPoints() {
    const PedPunishmentTuning tuning = PunishmentTuningInForce();
    int decay = tuning.decayPerUpdate;
    // With a decay of 2 and a multiplier of 3, such a player loses 6 points per call, and the
    // zeroed deadline lets the loss begin at once.
    if (IsPlayer() && (m_bInStealthProp || CGameState::currArea == kBoysDormArea)) {
        decay *= tuning.decayMultiplier;
        m_nPunishmentHoldTime = 0;
    }
    // Only a flag that is already set is checked again: it is cleared, then restored by the first
    // authority in the pool that still sees the ped.
    if (m_PedFlags.Get(kPedFlagSeenByAuthority)) {
        m_PedFlags.Set(kPedFlagSeenByAuthority, false);
        if (CPools::ms_pPedPool != nullptr) {
            for (int slot = CPools::ms_pPedPool->GetSize() - 1; slot >= 0; --slot) {
                CPed* other = CPools::ms_pPedPool->GetSlot(slot);
                if (other == nullptr || other == this || !other->IsAuthority()) continue;
                if (other->m_PedSense.OurPedCanSeeThisOne(this, false)) {
                    m_PedFlags.Set(kPedFlagSeenByAuthority, true);
                    break;
                }
            }
        }
    }
    if (!m_PedFlags.Get(kPedFlagSeenByAuthority) && m_nPunishmentPoints > 0 &&
        CTimer::m_snTimeInMilliseconds >= m_nPunishmentHoldTime) {
        if (CPlayerPed* player = AsPlayerPed(this)) {
            player->DecrPunishmentPoints(static_cast<unsigned>(decay));
        } else {
            m_nPunishmentPoints -= decay;
        }
        // 3 points less a decay of 5 gives -2, stored as 0.
        if (m_nPunishmentPoints < 0) m_nPunishmentPoints = 0;
    }
    if (m_PedFlags.Get(kPedFlagWarned) && m_nPunishmentPoints <= tuning.warningClearThreshold) {
        m_PedFlags.Set(kPedFlagWarned, false);
    }
}

void CPlayerPed::ResetPunishmentPoints() {
    // Traced: the game logic's revive is checked step by step.
    MARROWFEN_TRACE("CPlayerPed::ResetPunishmentPoints");
    m_nPunishmentPoints = 0;
    m_nMinPunishmentPoints = 0;
}

void CPlayerPed::DecrPunishmentPoints(unsigned n) { m_nPunishmentPoints -= static_cast<int32_t>(n); }

void CPlayerPed::UpdatePunishmentPoints() {
    CPed::UpdatePunishmentPoints();
    // Applied after the base step, so decay cannot leave the player below the floor.
    if (m_nPunishmentPoints < m_nMinPunishmentPoints) m_nPunishmentPoints = m_nMinPunishmentPoints;
}
