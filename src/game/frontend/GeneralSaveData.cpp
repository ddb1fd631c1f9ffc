/*
 * Moves the general block between the running game and its big-endian bytes: the player's
 * condition, money and place, the clock, the played time, the chapter and the schedule day. The
 * three functions share one set of field offsets. Saving lets playersave::SaveGeneral write first
 * and then sets its own fields. CheckGeneralInfo tests the raw block, and loading applies it
 * without testing the ranges again, so it relies on that check having passed.
 */
#include "game/frontend/GeneralSaveData.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "base/ByteReader.h"
#include "base/Timer.h"
#include "game/core/FrameServices.h"
#include "game/core/GameState.h"
#include "game/frontend/SaveLocationRegistry.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "game/progress/CheatCodeManager.h"
#include "game/progress/ClassSchedule.h"
#include "game/progress/Clock.h"
#include "game/progress/PlayerSaveRecords.h"
#include "game/progress/SeasonManager.h"
#include "game/world/World.h"

namespace NSaveDataStructures {
namespace {

// Field offsets within the block.
constexpr uint32_t kHealth = 20, kMaxHealth = 24, kPunishment = 28, kSpecialCharge = 32, kSpecialOrbs = 36,
                   kSpecialRate = 40, kMoney = 44, kPosition = 48, kHeading = 60, kCamera = 64, kHour = 76,
                   kMinute = 80, kSecond = 84, kDays = 88, kPlayedHours = 92, kPlayedMinutes = 96,
                   kPlayedSeconds = 100, kPhysicalState = 104, kChapter = 105, kFlags = 107, kDamageGiven = 208,
                   kDamageTaken = 224, kScheduleDay = 240;
// A camera of 666, 666, 666 stands for none. The number is exact as a float, so the plain == in
// the load finds it.
constexpr float kNoCamera = 666.0f;

// Takes over the bits without converting: 0x3F800000 comes out as 1.0f, and a NaN stays a NaN for
// CheckGeneralInfo to find.
float F(const uint8_t* b, uint32_t at) { return std::bit_cast<float>(ByteReader::BE32(b + at)); }
int32_t I(const uint8_t* b, uint32_t at) { return int32_t(ByteReader::BE32(b + at)); }
void PutF(uint8_t* b, uint32_t at, float v) { ByteReader::PutBE32(b + at, std::bit_cast<uint32_t>(v)); }
void PutI(uint8_t* b, uint32_t at, int32_t v) { ByteReader::PutBE32(b + at, uint32_t(v)); }
void PutV(uint8_t* b, uint32_t at, const CVector& v) {
    PutF(b, at, v.x), PutF(b, at + 4, v.y), PutF(b, at + 8, v.z);
}
CVector V(const uint8_t* b, uint32_t at) { return {F(b, at), F(b, at + 4), F(b, at + 8)}; }

}  // namespace

void SaveGeneralInfoToMemoryCard(uint8_t* block) {
    // Gets the whole block and goes first, so the fields set below stand over whatever it wrote at
    // the same offsets.
    playersave::SaveGeneral(CWorld::Player, g_CheatCodeManager.m_bCheatUsed != 0, block, playersave::kGeneralSize);
    if (const CPed* ped = FindPlayerPed()) {
        PutF(block, kHealth, ped->m_fHealth);
        PutF(block, kMaxHealth, ped->m_fMaxHealth);
        PutI(block, kPunishment, ped->m_nPunishmentPoints);
        PutF(block, kSpecialCharge, ped->m_fSpecialCharge);
        PutF(block, kSpecialOrbs, float(ped->m_nSpecialPoints));
        PutF(block, kSpecialRate, ped->m_fSpecialRate);
        ByteReader::PutBE32(block + kMoney, ped->m_nMoneyCents);
        // The fourth place of each row has no multiplier behind it and goes out as 1; the check
        // tests it with the rest, but the load reads only three.
        const float multipliers[2][4] = {
            {ped->m_fDamageGivenMultiplier, ped->m_fUnarmedDamageGivenMultiplier,
             ped->m_fSpecialDamageGivenMultiplier, 1.0f},
            {ped->m_fDamageTakenMultiplier, ped->m_fUnarmedDamageTakenMultiplier,
             ped->m_fSpecialDamageTakenMultiplier, 1.0f}};
        for (int i = 0; i < 4; ++i) {
            PutF(block, kDamageGiven + 4 * uint32_t(i), multipliers[0][i]);
            PutF(block, kDamageTaken + 4 * uint32_t(i), multipliers[1][i]);
        }
        // At a registered save point the game is saved at the point's place.
        const uint32_t point = NSaveLoad::CSaveLocationRegistry::m_sSaveLocationRegistry.GetLastLocation();
        if (NSaveLoad::CSaveLocationRegistry::HasRegisteredSaveLocation(point)) {
            PutV(block, kPosition, NSaveLoad::CSaveLocationRegistry::GetPosition(point));
            PutF(block, kHeading, NSaveLoad::CSaveLocationRegistry::GetHeadingInRadians(point));
            PutV(block, kCamera, NSaveLoad::CSaveLocationRegistry::GetCameraPosition(point));
        } else {
            PutV(block, kPosition, ped->GetPosition());
            PutF(block, kHeading, ped->m_fCurrentHeading);
            // Zero means no camera: the load gives back a zero vector for it whichever way its
            // test falls.
            PutV(block, kCamera, CVector(0.0f, 0.0f, 0.0f));
        }
    }
    PutI(block, kHour, Clock::ms_nGameClockHours);
    PutI(block, kMinute, Clock::ms_nGameClockMinutes);
    PutI(block, kSecond, Clock::ms_nGameClockSeconds & 0xFF);
    PutI(block, kDays, Clock::ms_iDaysPassed);
    PutI(block, kPlayedHours, CTimer::m_GameHours);
    PutI(block, kPlayedMinutes, CTimer::m_GameMinutes);
    PutI(block, kPlayedSeconds, CTimer::m_GameSeconds);
    block[kChapter] = uint8_t(g_SeasonManager.GetChapter());
    PutI(block, kScheduleDay, g_ClassSchedule.GetDay());
}

// Only reads the block, so a refusal leaves the game as it was.
bool CheckGeneralInfo(const uint8_t* block) {
    const uint32_t floats[] = {kHealth,      kMaxHealth,   kSpecialCharge, kSpecialOrbs,   kSpecialRate,
                               kPosition,    kPosition + 4, kPosition + 8, kHeading,       kCamera,
                               kCamera + 4,  kCamera + 8};
    for (uint32_t at : floats)
        if (!std::isfinite(F(block, at))) return false;
    // Eight floats in one run: the taken row starts at 208 + 4 * 4 = 224, right behind the given
    // row, so i = 4 lands on kDamageTaken.
    for (uint32_t i = 0; i < 8; ++i)
        if (!std::isfinite(F(block, kDamageGiven + 4 * i)) || F(block, kDamageGiven + 4 * i) < 0.0f) return false;
    // A game saved without a player ped holds no health (both 0).
    if (F(block, kMaxHealth) < 0.0f || F(block, kHealth) < 0.0f || F(block, kHealth) > F(block, kMaxHealth))
        return false;
    if (I(block, kHour) < 0 || I(block, kHour) > 23 || I(block, kMinute) < 0 || I(block, kMinute) > 59 ||
        I(block, kSecond) < 0 || I(block, kSecond) > 59)
        return false;
    // Days and played hours have no upper limit; played minutes and seconds stop at 59.
    if (I(block, kDays) < 0 || I(block, kPlayedHours) < 0 || I(block, kPlayedMinutes) < 0 ||
        I(block, kPlayedMinutes) > 59 || I(block, kPlayedSeconds) < 0 || I(block, kPlayedSeconds) > 59)
        return false;
    // The chapter must be below kChapters because the load passes it straight to SetChapter.
    if (block[kChapter] >= SeasonManager::kChapters || (block[kFlags] & 0x0F) != 0) return false;
    // Read as signed, so a byte of 0xFF is compared as -1 and not as 255.
    const int8_t state = int8_t(block[kPhysicalState]);
    if (state < CPlayerInfo::kStateNotEntered || state > CPlayerInfo::kStateTired) return false;
    return I(block, kScheduleDay) >= 0;
}

void LoadGeneralInfoFromMemoryCard(const uint8_t* block) {
    g_SeasonManager.SetChapter(block[kChapter]);
    CPed* ped = FindPlayerPed();
    // A maximum of 0 marks a game saved without a ped; skipping it keeps the present ped from
    // being left with no health.
    if (ped != nullptr && F(block, kMaxHealth) > 0.0f) {
        // The maximum goes in first, so SetHealth runs with the saved one in place.
        ped->m_fMaxHealth = F(block, kMaxHealth);
        ped->SetHealth(F(block, kHealth));
        ped->SetMoneyCarriedInCents(ByteReader::BE32(block + kMoney));
        ped->SetPunishmentPoints(I(block, kPunishment));
        ped->SetSpecial(int(F(block, kSpecialCharge)));
        ped->m_nSpecialPoints = std::clamp(int(F(block, kSpecialOrbs)), 0, CPed::kMaxSpecialOrbs);
        ped->SetSpecialRate(F(block, kSpecialRate));
        float* given[3] = {&ped->m_fDamageGivenMultiplier, &ped->m_fUnarmedDamageGivenMultiplier,
                           &ped->m_fSpecialDamageGivenMultiplier};
        float* taken[3] = {&ped->m_fDamageTakenMultiplier, &ped->m_fUnarmedDamageTakenMultiplier,
                           &ped->m_fSpecialDamageTakenMultiplier};
        for (uint32_t i = 0; i < 3; ++i) {
            *given[i] = F(block, kDamageGiven + 4 * i);
            *taken[i] = F(block, kDamageTaken + 4 * i);
        }
    }
    CGameState::m_sSavedPosition = V(block, kPosition);
    CGameState::m_sSavedHeadingInRadians = F(block, kHeading);
    const CVector camera = V(block, kCamera);
    // All three must match; a single 666 is taken as an ordinary coordinate.
    const bool noCamera = camera.x == kNoCamera && camera.y == kNoCamera && camera.z == kNoCamera;
    CGameState::m_sSavedCameraPosition =
        !noCamera && CWorld::IsPointInWorld(camera.x, camera.y) ? camera : CVector(0.0f, 0.0f, 0.0f);
    // The area is worked out from the saved position, so m_sSavedPosition has to be set before
    // this.
    CGameState::m_sSavedAreaCode = HUDRadar::GetBlipZone(CGameState::m_sSavedPosition);
    // Called once the saved position, heading, camera and area are all set.
    FrameServices().PlaceSavedPlayer();

    Clock::ms_iDaysPassed = I(block, kDays);
    CTimer::m_GameHours = I(block, kPlayedHours);
    CTimer::m_GameMinutes = I(block, kPlayedMinutes);
    CTimer::m_GameSeconds = I(block, kPlayedSeconds);
    bool cheatUsed = false;
    playersave::LoadGeneral(CWorld::Player, &cheatUsed, block, playersave::kGeneralSize);
    // Only sets the mark: a save without it leaves the running game's flag as it is.
    if (cheatUsed) g_CheatCodeManager.m_bCheatUsed = 1;
    // Set after LoadGeneral, so the saved time stands over whatever that call did to the clock.
    // The narrowing casts lose nothing, as the check held hours to 0 to 23 and minutes and seconds
    // to 0 to 59.
    Clock::ms_nGameClockHours = uint8_t(I(block, kHour));
    Clock::ms_nGameClockMinutes = uint8_t(I(block, kMinute));
    Clock::ms_nGameClockSeconds = uint16_t(I(block, kSecond));
    g_ClassSchedule.SetDay(I(block, kScheduleDay));
}

}  // namespace NSaveDataStructures
