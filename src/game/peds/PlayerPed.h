#pragma once
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/peds/Ped.h"

// The ped the pad controls. There is one, made by SetupPlayerPed and kept
// in the player's record.
class CPlayerPed : public CPed {
public:
    static constexpr uint32_t ms_iRubberBandBallRespawnTime = 5000;  // ms
    static constexpr int kNumGirlfriends = 14;

    CPlayerPed();
    ~CPlayerPed() override;

    // The ped's frame, then the player's own parts.
    // interim(game/peds): riding a vehicle's back, the manual lock, the
    // prop target, doors, the awareness meter, class mini-objectives and
    // the accuracy bonus come with their owners; the rubber-band ball's
    // wait is kept.
    void ProcessControl() override;
    // The player is also animated off screen in the first-person camera.
    bool ShouldUpdateAnim() override;
    // Game time at normal speed, the player in control again.
    void SetInitialState();
    // Unless holding the rail prop, forgets rails, beams and their state.
    void ResetRailCollisions();
    // How much of the rubber-band ball's wait is left, 1 down to 0.
    float GetPctTimeBeforeRespawn() const;
    // A thrown-away ball comes back after the wait, unless one is held.
    void SetRubberBandBallToRespawn();
    // Ends the wait once a ball is held or the time has come (then one is
    // given back).
    void UpdateRubberBandBall();

    // The bit of the datable character the model is, or 0 when it is
    // none; a model without a model info leaves mask alone.
    void GetGirlfriendMaskForModelID(int model, int& mask) const;
    // Whether some ped other than a player fights a player.
    bool IsBeingAttacked() const;

    // interim(game/peds): the first-person weapon does not exist yet.
    void FPWeaponUpdate();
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
    // interim(game/peds): the busted player's weapons are not taken yet;
    // the call only names itself.
    void ClearPlayerWeaponsOnBusted();

    float m_fAccuracyBonus = 0.0f;
    int32_t m_aAccuracyMissions[3] = {-1, -1, -1};
    bool m_bRubberBallPending = false;
    uint32_t m_nRubberBallRespawnTime = 0;
    int32_t m_aGirlfriendMasks[kNumGirlfriends] = {};
    int32_t m_aRailState[2] = {};
    bool m_bPlayerControlled = true;
};

// The name hashes of the models of the characters the player can date, in
// the order of the player's masks.
inline uint32_t g_Girlfriends[CPlayerPed::kNumGirlfriends] = {};
void FillGirlfriends();

// Makes the player ped from the ped pool and keeps it in the player's
// record; null when the pool is full or not made.
CPlayerPed* SetupPlayerPed();
// The left stick's direction relative to the camera's heading into dir
// (left alone when the stick is at rest), and how far it is pushed, 0 to 1.
// An axis script has locked reads 0.
float G_GetPadRelDir(CVector& dir);
// The player's ped back into, or out of, the world's lists.
void ReactivatePlayerPed();
void DeactivatePlayerPed();
