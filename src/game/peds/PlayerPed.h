#pragma once
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "game/core/Pools.h"
#include "game/core/ScriptFunction.h"
#include "game/peds/Ped.h"
#include "game/vehicles/BalanceMeter.h"

class Point;

// The ped the pad controls. There is one, made by SetupPlayerPed and kept
// in the player's record.
class CPlayerPed : public CPed {
public:
    static constexpr uint32_t ms_iRubberBandBallRespawnTime = 5000;  // ms
    static constexpr int kNumGirlfriends = 14;
    // The player's model, bound by SetupPlayerPed when the level has it.
    static constexpr int kPlayerModel = 0;

    CPlayerPed();
    ~CPlayerPed() override;

    // The ped's frame, then the player's own parts: riding a vehicle's
    // back, the manual lock, the prop target, doors, the awareness meter,
    // class mini-objectives, the accuracy bonus and the rubber-band ball.
    void ProcessControl() override;
    // Not drawn in a vehicle of class 10 nor in the coaster camera.
    void Render() override;
    // The player is also animated off screen in the first-person camera.
    bool ShouldUpdateAnim() override;
    // Game time at normal speed, the player in control again.
    void SetInitialState();
    // Unless holding the rail prop, forgets rails, beams and their state.
    void ResetRailCollisions();
    // How much of the rubber-band ball's wait is left, 1 down to 0.
    float GetPctTimeBeforeRespawn() const;
    // A thrown-away ball comes back after the wait, unless one is held.
    void SetRubberBandBallToRespawn() override;
    // Ends the wait once a ball is held or the time has come (then one is
    // given back).
    void UpdateRubberBandBall();

    // Riding the back of a vehicle (null: on his own feet); reads null once
    // the vehicle is gone.
    CVehicle* GetFixedToBackOfVehicle() const override { return m_pFixedToBackOfVehicle; }
    void SetFixedToBackOfVehicle(CVehicle* vehicle) { m_pFixedToBackOfVehicle = vehicle; }
    // Knocked off the vehicle he rides: back on his own feet.
    void KnockOffBackOfVehicle() override { m_pFixedToBackOfVehicle = nullptr; }
    CVehiclePtr m_pFixedToBackOfVehicle;
    // The balance meter the player keeps on beams and rails and rides by on
    // a bike.
    BalanceMeter m_BalanceMeter;

    // The accuracy the completed missions of the player tuning add, summed
    // again at each long check interval.
    void UpdateAccuracyBonus();
    // Whether the player carries the gift a ped asks for: count items of a
    // gift type, the weapon in hand, or the cash.
    bool PlayerHasRequiredGift(int giftType, int count) const;
    // Whether the subject makes a yearbook photo from where the player (or
    // the first-person camera) looks; score is the shot's badness (smaller
    // is better).
    bool IsValidPhotoShot(CPed* subject, float& score) const;
    // Takes the best yearbook photo in view and unlocks its page, calling
    // the yearbook callback with the subject's id.
    void OnPhotograph();
    // Completes the class mini-objectives whose counts are reached.
    void UpdateClassMiniObjectives();
    // The grapple hook's anchor where the player stands now.
    void SetGrappleHookAnchorToLastPosition();
    // A door prop the player works, while its door is busy, lets the peds
    // walk out through it.
    void UpdateDoorUse();
    ScriptFunction m_YearbookCallback;

    // The bit of the datable character the model is, or 0 when it is
    // none; a model without a model info leaves mask alone.
    void GetGirlfriendMaskForModelID(int model, int& mask) const;
    // Whether some ped other than a player fights a player.
    bool IsBeingAttacked() const;

    // The held weapon placed in front of the first-person camera.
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
    // Takes every weapon but the cameras, the slingshots and the skateboard,
    // putting away the one in hand.
    void ClearPlayerWeaponsOnBusted();

    float m_fAccuracyBonus = 0.0f;
    int32_t m_aAccuracyMissions[3] = {-1, -1, -1};
    bool m_bRubberBallPending = false;
    uint32_t m_nRubberBallRespawnTime = 0;
    int32_t m_aGirlfriendMasks[kNumGirlfriends] = {};
    // The rail the player rides and the rail point he is at, recorded by
    // the props' rail handling.
    RefPtr<CEntity> m_pRailProp;
    const Point* m_pRailPoint = nullptr;
    // Kept by the balance beams: the safe point on the beam (0.6 m inside
    // its ends), where he touches it, and the beam's heading (radians) that
    // the beam tracks bring him back to.
    CVector m_vecBeamPoint;
    CVector m_vecBeamPosition;
    float m_fBeamHeading = 0.0f;
    bool m_bPlayerControlled = true;
    // Cleared while the player is made safe: authority peds may not pick
    // him as a target then.
    bool m_bAuthoritiesMayTarget = true;
    // Set when he passes out from exhaustion, until he is revived: attack
    // objectives and the authorities' faction scans leave him be.
    bool m_bPassedOut = false;
};

// The first-person weapon: its offset in the camera's frame, the socket put
// at that point (-2 off) and its scale.
inline CVector g_FPOffset;
inline int g_FPSocketID = 0;
inline float g_FPScale = 1.0f;
// The weapon's matrix for a camera: the camera's axes scaled, at the
// camera's position plus the offset along them.
CMatrix FPWeaponMatrix(const CMatrix& camera, const CVector& offset, float scale);
// The weapon's matrix that puts its socket (at that offset and rotation in
// the weapon's model) exactly on the frame: the socket's rotation undone and
// its offset taken off the position.
CMatrix FPWeaponMatrixAtSocket(const CMatrix& frame, const CVector& socketOffset, const CQuaternion& socketRotation);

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
