#pragma once
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/peds/Ped.h"

// interim(game/peds): the player ped's fields and behaviour; only what the pool
// set needs exists yet.
class CPlayerPed : public CPed {
public:

    uint8_t m_interimCPlayerPed[0x200] = {};

    // interim(game/peds): the first-person weapon does not exist yet.
    void FPWeaponUpdate();
    // interim(game/peds): the player keeps no rail contacts yet; clearing
    // them only names itself.
    void ResetRailCollisions();
    // Counts an arrest and books who knocked the player out, then dies as
    // any ped.
    void OnDeath(bool busted, bool flag2) override;
    int32_t m_nBustedCount = 0;
    // Punishment points: the floor a script raises (cleared by the reset);
    // decay never takes the points below it.
    uint8_t m_nMinPunishmentPoints = 0;
    void ResetPunishmentPoints();
    void DecrPunishmentPoints(unsigned n);
    void UpdatePunishmentPoints() override;
    // interim(game/peds): weapons and the player's start state come with
    // the peds; these only name themselves.
    void ClearPlayerWeaponsOnBusted();
    void SetInitialState();
};

// interim(game/peds): the game makes no player yet. The pad-0 player, made
// as a stand-in (ped type 13, outside the world's lists) when there is none;
// null when the ped pool is full or not made.
CPed* InterimEnsurePlayerStandIn();
