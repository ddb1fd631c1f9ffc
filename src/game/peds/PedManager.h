#pragma once
// Peds across area transitions: allies of the player come along at once,
// peds attacking the player near the door follow a moment later through
// the nearest door (up to 5), the rest are deleted and replaced around the
// player. Also the bulk operations of restarts and area loading.
#include <cstdint>

#include "base/Vector.h"
#include "game/world/References.h"

class CPed;

// A ped following the player through a door, and where and when it
// reappears.
struct PedManagerTransitionPed {
    uint8_t m_bHasPosition = 0;
    CPedPtr m_pPed;  // null: a free slot (or its ped is gone)
    CVector m_vecPosition;
    float m_fHeading = 0.0f;  // radians
    int32_t m_nDelay = 0;     // slot x 2000 ms
    int32_t m_nDueTime = -1;  // -1: not started
};

class CPedManager {
public:
    static constexpr int kNumTransitionPeds = 5;
    static constexpr int kTransitionDelayMs = 2000;

    using TransitionPed = PedManagerTransitionPed;

    // Deletes the waiting peds and empties the slots; ambient transitions
    // allowed again.
    static void Initialise();
    static void ReInitialise() { Initialise(); }
    // Brings the waiting peds in, one every 2 s in slot order, each once
    // its door point is clear.
    static void Update();
    // Deletes every non-player ped that may be deleted, last slot first.
    static void DeleteAllPeds();
    // Before the next area loads: drivers leave their vehicles (a script's
    // peds keep theirs, stopped) and every ped's actions stop.
    static void ShutDownPeds();
    // Right after the player was moved into the new (current) area.
    static void OnAreaTransition();
    // The door point within 10 of the player (0.5 beyond the door, away from
    // the player) nearest to it that is not excluded for ped, and a heading
    // toward the player; false (pos and heading kept) when there is none.
    static bool CalculateTransitionPosition(CVector& pos, float& heading, CPed* ped);

    // A slot for the ped (none free: nothing); it sleeps, weightless, until
    // its turn.
    static void AddTransitionPed(CPed* ped, float unused = 0.0f);
    static bool IsTransitionPed(const CPed* ped);
    static void ClearTransitionPed(int slot);
    static void SpawnTransitionPed(int slot);
    // Near where the player arrived: beside the player when holding hands,
    // else a free walkable spot within 3, else a generated one.
    static void SpawnTransitionAtLastTeleportPos(CPed* ped);

    // The player gets off its vehicle for an area transition: the vehicle
    // stays on the ground three metres behind the player, where the
    // transition's place allows, and plays its base animation from the
    // start. Nothing without a vehicle.
    static void LeaveVehicleBehind(CPed* player);

    static inline TransitionPed ms_aTransitionPeds[kNumTransitionPeds];
    // "MissionAllowAmbientTransitions"; when 0 attackers do not follow.
    static inline uint8_t ms_bAmbientTransitionsAllowed = 1;
};
