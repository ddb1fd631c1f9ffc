// The standing offences: once a frame, peds of the pool are checked from
// where the last round stopped down to the next authority for trespassing,
// being late for or skipping class, breaking curfew and misconduct.
#include <cmath>

#include "base/Trace.h"
#include "game/ai/ExclusionManager.h"
#include "game/areas/TriggerManager.h"
#include "game/core/GameState.h"
#include "game/core/Pools.h"
#include "game/hud/HUDDetention.h"
#include "game/missions/MissionData.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/Ped.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/script/Punish.h"
#include "game/tuning/PedButes.h"

namespace {

constexpr int kAreaSchool = 2;
constexpr int kAreaGirlsDorm = 14;
constexpr int kAreaBoysOffLimits = 35;
constexpr int kAreaOffLimitsA = 23;
constexpr int kAreaAsylum = 38;
constexpr int kMaxLateMinutes = 30;
constexpr int kHoldMs = 5000;
// The pulse is the absolute sine of an angle that grows 2 degrees a frame, so it peaks once in 90
// frames. It reaches 0.99 for about 9 of them and 0.98 for about 11, which spaces out repeated
// messages.
constexpr float kTrespassPulse = 0.99f;
constexpr float kClassPulse = 0.98f;
// A class's last five minutes do not count.
constexpr int kClassEndSlack = 5;
constexpr int kMinutesPerDay = 1440;

bool OutsideSchoolHours() { return !Clock::GetIsTimeInRange(7, 19, 0, 0); }

void ShowMessage(CPed* ped, const PunishmentButes* butes, int points, float pulse, float needed) {
    if (ped->IsPlayer() && pulse >= needed)
        HUDDetention::Get().SetPunishmentPointsAddedMessage(butes->m_sCrimeName.GetString(), points, false);
}

// Trespassing, skipping and curfew charge alike: limited points added, the
// drain held while the ped stays within the limit.
void ChargeLimited(CPed* ped, const PunishmentButes* butes, int points, int limit, float pulse, float needed) {
    Punish::ProcessPointLimiter(ped, points, limit);
    if (points > 0) ped->IncPunishmentPoints(points);
    // Read after the points are added: with a limit of 100, a ped now at 100 gets a new hold and
    // one at 101 does not.
    if (ped->m_nPunishmentPoints <= butes->m_nPointLimit) ped->SetPunishmentHoldTimer(kHoldMs);
    ShowMessage(ped, butes, points, pulse, needed);
}

}  // namespace

// The area rules read the game's current area, one value for all peds; only the last check depends
// on where this ped stands.
bool Punish::CheckForTrespassing(CPed* ped) {
    if (ped == nullptr || !ped->IsSchoolKid() || !ped->m_bMayBePunished) return false;
    const int area = CGameState::currArea;
    const bool female = IsFemale(ped);
    if ((female && area == kAreaGirlsDorm) || (!female && area == kAreaBoysOffLimits)) return true;
    if (area == kAreaSchool && OutsideSchoolHours()) return true;
    if (area == kAreaAsylum || area == kAreaOffLimitsA) return true;
    return gExclusionManager.IsPointRestricted(ped, ped->GetPosition());
}

// Gives the share of the class that has passed and the minutes gone. A class from 9:30 to 11:30
// counts as ending at 685, so its length is 115; at 9:50, minute 590, 95 are left, giving 20
// minutes and a level of about 0.17. Outside the class the result can be negative, so callers test
// for more than 0.
float Punish::CurrentSkippedClassPunishmentLevel(int& minutesIntoClass) {
    minutesIntoClass = 0;
    const int enabling = Clock::ms_nEnableMissionIndex;
    if (enabling != -1 && (!g_MissionMgr.IsValidMission(enabling) || !g_MissionMgr.State(enabling).Passed()))
        return 0.0f;
    // With no class mission found, the level stays 0 unless the primary mission's index is one
    // above the enabling one, such as 5 after 4.
    const int next = g_MissionMgr.FindNextClassMission();
    // The mission record keeps no class-exemption word, so no class ahead
    // excuses its skipping.
    if (next == -1 && g_MissionMgr.PrimInst().m_nMission - 1 != enabling) return 0.0f;
    const int period = g_ClassSchedule.GetNextWarningPeriod();
    if (period < 0 || g_MissionMgr.IsOnClassMission()) return 0.0f;
    if (!g_ClassSchedule.IsActivePeriod(period) || g_ClassSchedule.GetTimePeriodType(period) != CClassSchedule::kTypeClass)
        return 0.0f;
    int hour = 0, minute = 0;
    g_ClassSchedule.GetPeriodStartTime(period, hour, minute);
    const int start = hour * 60 + minute;
    g_ClassSchedule.GetPeriodEndTime(period, hour, minute);
    const int end = hour * 60 + minute - kClassEndSlack;
    const int now = static_cast<int>(Clock::GetMinutesSinceMidnight());
    int length = end - start;
    // A class that runs past midnight: from 23:00 to 1:00, the length becomes 55 - 1380 + 1440 =
    // 115.
    if (start > end) length += kMinutesPerDay;
    int left = end - now;
    // This also drops the last five minutes: at 11:27, with the end at 685, left becomes 685 - 687
    // + 1440 = 1438. That exceeds the length, so the minutes stay 0 and the level falls below 0.
    if (now > end) left += kMinutesPerDay;
    if (length <= 0) return 0.0f;
    if (length - left > 0) minutesIntoClass = length - left;
    return 1.0f - static_cast<float>(left) / static_cast<float>(length);
}

// Rises over the four hours up to 2:00: 0 at 22:00, 0.25 at 23:00, 0.75 at 1:00 and 1 at 2:00.
// Before midnight the target is the next day's 2:00, hence 26 * 60.
float Punish::CurrentCurfewPunishmentLevel() {
    if (!g_ClassSchedule.AfterCurfew()) return 0.0f;
    const int now = static_cast<int>(Clock::GetMinutesSinceMidnight());
    const int toTwo = now <= 120 ? 2 * 60 - now : 26 * 60 - now;
    return 1.0f - static_cast<float>(toTwo) / 240.0f;
}

void Punish::Update() {
    MARROWFEN_TRACE("Punish::Update");
    Punish* self = m_spInstance;
    if (self == nullptr || ms_bDisabled || ms_bMinigameSuspended || CPools::ms_pPedPool == nullptr) return;
    int minutesIntoClass = 0;
    const float skipLevel = CurrentSkippedClassPunishmentLevel(minutesIntoClass);
    // Minutes 1 to 30 are lateness, later ones skipping. In minute 0 the level is still 0, so
    // neither applies.
    const bool late = minutesIntoClass >= 1 && minutesIntoClass <= kMaxLateMinutes;
    self->m_fPulseAngle += 2.0f;
    const float pulse = std::fabs(std::sin(self->m_fPulseAngle * 3.14159265f / 180.0f));

    auto* pool = CPools::ms_pPedPool;
    const int size = pool->GetSize();
    // Responses cover the whole pool each frame, on the points as they stand before this frame's
    // charges.
    for (int slot = size - 1; slot >= 0; --slot)
        if (CPed* ped = pool->GetSlot(slot)) RespondToPed(ped);
    if (size == 0) return;

    // From below the cursor downward, once round: the slot at the cursor
    // comes last, so that a pool without authorities still has every ped
    // checked.
    if (self->m_nPedCursor < 0 || self->m_nPedCursor >= size) self->m_nPedCursor = 0;
    const int cursor = self->m_nPedCursor;
    for (int step = 1; step <= size; ++step) {
        // The second modulo is needed because % keeps the sign of its left side. With 10 slots and
        // the cursor at 3 the order is 2, 1, 0, 9 down to 4, then 3.
        const int slot = ((cursor - step) % size + size) % size;
        CPed* ped = pool->GetSlot(slot);
        if (ped == nullptr) continue;
        if (ped->IsAuthority()) {
            if (self->m_bHighRisk) {
                for (int i = 0; i < ped->GetNumNearbyPeds(); ++i) {
                    CPed* seen = ped->GetNearbyPed(i);
                    if (seen != nullptr && ped->m_PedSense.CanSee(seen)) seen->IncPunishmentPoints(GetThreshold(1));
                }
            }
            // The next frame starts just below this authority, so a frame covers the peds between
            // two of them. If none is met, the cursor stays put and the whole pool is walked
            // again.
            self->m_nPedCursor = slot;
            return;
        }
        if (!self->ChargeStandingOffences(ped, late, skipLevel, pulse)) return;
    }
}

// Handles one offence a visit, in the order trespassing, lateness, skipping, curfew; skateboarding
// counts only when none of these was handled. The flags on the ped remember its last visit. False
// tells Update to end the round.
bool Punish::ChargeStandingOffences(CPed* ped, bool late, float skipLevel, float pulse) {
    const int area = CGameState::currArea;
    bool trespassing = CheckForTrespassing(ped);
    const bool punishableKid = ped->IsSchoolKid() && ped->m_bMayBePunished;
    bool skipping = punishableKid && skipLevel > 0.0f;
    bool curfew = punishableKid && g_ClassSchedule.AfterCurfew() && area != kAreaGirlsDorm;
    if (!ped->IsPlayer() && ped->m_PedAlly.IsAllyOfPlayer()) skipping = false;
    if (ped->IsPlayer()) {
        CClothingManager* clothing = CClothingManager::getInstance();
        bool excused = ped->m_bInStealthProp || (clothing != nullptr && clothing->IsWearingNinjaOutfit());
        if (!excused && clothing != nullptr && clothing->IsWearingOrderlyOutfit()) {
            if (area == kAreaAsylum) {
                excused = true;
            } else {
                if (m_pAsylum == nullptr) m_pAsylum = g_TriggerManager.GetTrigger("TINDUST_ASYLUM");
                // Without the asylum's trigger the round stops this frame.
                if (m_pAsylum == nullptr) return false;
                excused = m_pAsylum->IsPointWithin3D(ped->GetPosition());
            }
        }
        if (excused) trespassing = skipping = curfew = false;
    }

    bool showNow = false;
    // A flag going from false to true asks for the message at once; one already set leaves it to
    // the pulse.
    auto follow = [&showNow](bool& word, bool value) {
        if (value && !word) showNow = true;
        word = value;
    };
    follow(ped->m_bTrespassing, trespassing);
    follow(ped->m_bBreakingCurfew, curfew);
    if (skipping) {
        follow(ped->m_bLateForClass, late);
        if (!late) follow(ped->m_bSkippingClass, true);
    } else {
        ped->m_bLateForClass = ped->m_bSkippingClass = false;
    }
    if (showNow) pulse = 1.0f;

    if (ped->m_bTrespassing) {
        if (m_pTrespassing != nullptr) {
            int points = m_pTrespassing->m_nPoints;
            int limit = m_pTrespassing->m_nPointLimit;
            // Outside school hours the curfew limit serves as both points and cap, so one charge
            // can be worth the whole limit.
            if (area == kAreaSchool && OutsideSchoolHours() && m_pCurfew != nullptr)
                points = limit = m_pCurfew->m_nPointLimit;
            ChargeLimited(ped, m_pTrespassing, points, limit, pulse, kTrespassPulse);
            return true;
        }
        // Without its tuning record the offence is dropped and the next one gets its turn.
        ped->m_bTrespassing = false;
    }
    if (ped->m_bLateForClass) {
        // Lateness adds no points here, yet returning keeps curfew and skateboarding from being
        // charged as well.
        if (m_pLateForClass != nullptr) return true;
        ped->m_bLateForClass = false;
    }
    if (ped->m_bSkippingClass) {
        if (m_pSkippingClass != nullptr) {
            ChargeLimited(ped, m_pSkippingClass, m_pSkippingClass->m_nPoints, m_pSkippingClass->m_nPointLimit, pulse,
                          kClassPulse);
            return true;
        }
        ped->m_bSkippingClass = false;
    }
    if (ped->m_bBreakingCurfew) {
        if (m_pCurfew != nullptr) {
            ChargeLimited(ped, m_pCurfew, m_pCurfew->m_nPoints, m_pCurfew->m_nPointLimit, pulse, kClassPulse);
            return true;
        }
        ped->m_bBreakingCurfew = false;
    }
    if (ped->m_PedFlags.Get(kPedFlagSkateboarding) && area == kAreaSchool && m_pMisconduct != nullptr) {
        // Above the limit nothing more is added. No hold is set here, and a needed pulse of 0 lets
        // the message through on each visit.
        int points = ped->m_nPunishmentPoints > m_pMisconduct->m_nPointLimit ? 0 : m_pMisconduct->m_nPoints;
        ProcessPointLimiter(ped, points, m_pMisconduct->m_nPointLimit);
        if (points > 0) ped->IncPunishmentPoints(points);
        ShowMessage(ped, m_pMisconduct, points, 1.0f, 0.0f);
    }
    return true;
}
