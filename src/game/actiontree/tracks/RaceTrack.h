#pragma once
// One AI racer of the race minigame: the race moves the racer on and gives
// it a point ahead and a speed; a racer on a bike or on foot steers there
// with rams and side-steps against an opponent, a racer in a car drives by
// its autopilot, blocking the player, held back or pushed on by its place,
// and in the arcade race fires rockets at the player.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;
class CRace;
struct CRacerInfo;
class CVehicle;

class RaceTrack : public Track {
    AT_CLASS_ID(RaceTrack, Track)
public:
    static constexpr int kRocketVehicleClass = 10;
    static constexpr uint32_t kRocketHoldMs = 6000;
    static constexpr float kRocketRangeSq = 200.0f;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    // The racer's aggression raised by its place, 0 to 1.
    static float Aggression(CRace& race, CPed* ped, const CRacerInfo& info);

    int32_t m_nData = 0;                  // 24
    ActionContext* m_pContext = nullptr;  // 28

    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool SteerRacer(CRace& race, CPed* ped, const CRacerInfo& info, CVector target, float speed);
    bool DriveCar(CRace& race, CPed* ped, CVehicle* car, const CRacerInfo& info, const CVector& target);
    void FireRocket(CPed* ped, CVehicle* car);
};
