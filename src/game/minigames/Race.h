#pragma once
// The race minigame as its racers' tracks and the HUD see it: the current
// race is the current minigame whose number is 15.
// interim(game/minigames): no race exists yet, so no racer is ever inside a
// rectangle, there is no standing to show, and a race answers as one with
// no racers (no record, UpdateRacer false).
#include <cstdint>

#include "base/Vector.h"
#include "game/core/MinigameService.h"
#include "game/minigames/Minigame.h"

class CPed;
class CRect;

// One racer's tuning, as the race keeps it.
struct CRacerInfo {
    float m_fAggression = 0.0f;
    float m_fBlockCruiseSpeed = 0.0f;
    float m_fNormalCruiseSpeed = 0.0f;
    float m_fBehindDistance = 0.0f;
    float m_fBehindFactor = 1.0f;
    float m_fAheadDistance = 0.0f;
    float m_fAheadFactor = 1.0f;
};

class CRace : public Minigame {
public:
    static constexpr int kMinigameNumber = 15;  // Minigame::GetName() of the race
    int GetName() const override { return kMinigameNumber; }

    // Moves the racer's progress on by a frame; false once the ped races
    // no more.
    virtual bool UpdateRacer(CPed* ped) {
        (void)ped;
        return false;
    }
    // The racer's record; null for a ped that does not race.
    virtual CRacerInfo* GetRacerInfo(CPed* ped) {
        (void)ped;
        return nullptr;
    }
    // The racer's point ahead on the course, smoothed by the ped's value.
    virtual CVector& GetSmoothedTarget(CVector& out, CPed* ped, float smoothing) {
        (void)ped, (void)smoothing;
        return out;
    }
    virtual float GetRacerSpeed(CPed* ped) {
        (void)ped;
        return 0.0f;
    }
    // 1 for the leader.
    virtual int GetRacerPositionInRace(CPed* ped) {
        (void)ped;
        return 0;
    }
    // How far the ped is behind the player along the course; negative when
    // ahead.
    virtual float GetDistanceOfPedBehindPlayer(CPed* ped) {
        (void)ped;
        return 0.0f;
    }

    // Under way since the start time (game ms).
    bool m_bStarted = false;
    uint32_t m_nStartTime = 0;

    // The running race, or null.
    static CRace* GetRunning() {
        Minigame* game = ms_pCurMinigame;
        if (game == nullptr || !game->m_bRunning || game->GetName() != kMinigameNumber) return nullptr;
        return static_cast<CRace*>(game);
    }

    static bool RacerInsideRect(const CRect& rect) {
        (void)rect;
        return false;
    }
    // Whether the ped races in the running race: no race, no racer.
    static bool InRace(const CPed*) { return false; }
    static bool GetStanding(RaceStanding&) { return false; }
};
