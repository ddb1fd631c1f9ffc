#pragma once
// Every ped's block of 144 numbered flags. Data, action trees and scripts
// address them by number, so the numbering is part of the data interface.
#include <cstdint>

// The flags the ped code itself tests or sets, by number.
enum PedFlag : int {
    kPedFlagOnGround = 1,
    kPedFlagCrouching = 2,
    kPedFlagCrawling = 3,
    kPedFlagInAir = 4,
    kPedFlagRidingVehicle = 6,
    kPedFlagRootMotionVelocity = 8,
    kPedFlagFadingOut = 9,
    kPedFlagCollidesWithPeds = 10,
    kPedFlagHitsDisabled = 12,
    kPedFlagInteractionsDisabled = 13,
    kPedFlagHitByPlayer = 14,
    kPedFlagHitByPlayerAgain = 15,
    kPedFlagAsleep = 17,
    // The ped's health ring over its head (scripts show it; death clears it).
    kPedFlagHealthRing = 18,
    // Attacks are not answered (scripts and races set it).
    kPedFlagIgnoreAttacks = 19,
    kPedFlagInvulnerableToPlayer = 20,
    kPedFlagMayDropItems = 21,
    // Standing in a fight's ring cheering (the ring's track and scripts set it).
    kPedFlagCheering = 22,
    kPedFlagCutsceneCreated = 23,
    // The random stat weapon came with an ammunition count of -1.
    kPedFlagUnlimitedStatWeapon = 24,
    kPedFlagWarned = 26,
    // The ped attacks whether or not its victim faces it (scripts set it).
    kPedFlagIgnoreAttackCone = 27,
    kPedFlagAlphaFixed = 28,
    kPedFlagInvulnerable = 30,
    kPedFlagRefreshAvoidance = 31,
    kPedFlagRemoveProjectiles = 32,
    kPedFlagFootIk = 35,
    kPedFlagWallContactCaptured = 37,
    kPedFlagWallCaptureHeld = 38,
    kPedFlagCollidesWithTarget = 40,
    kPedFlagCollidesWithVehicle = 41,
    kPedFlagHorizontalCollision = 43,
    kPedFlagOnRails = 44,
    kPedFlagInfiniteSprint = 45,
    kPedFlagFightSpheres = 53,
    kPedFlagOwnColModelAgainstPlayers = 56,
    kPedFlagImmortal = 58,
    kPedFlagTurfPed = 59,
    kPedFlagFlashlightOn = 63,
    kPedFlagMissionCritical = 66,
    kPedFlagCriticalHitNotify = 67,
    kPedFlagHanging = 73,
    kPedFlagDropSoundLoops = 74,
    kPedFlagTakeDamageWhenAttached = 80,
    kPedFlagSkateboarding = 87,
    kPedFlagSkateLocomotion = 88,
    kPedFlagNoFloorTilt = 89,
    kPedFlagPhysicsRootRotation = 92,
    kPedFlagHoldsOnFromBehind = 93,
    kPedFlagAnchoredToVehicle = 94,
    kPedFlagPushedAgainstStairs = 95,
    // Closing in on its fight target (the combat locomotion sets it).
    kPedFlagChasingTarget = 99,
    kPedFlagSeenByAuthority = 101,
    kPedFlagBumpReactionsEnabled = 111,
    kPedFlagNoPendingFallDamage = 112,
    kPedFlagWalksHandInHand = 118,
    kPedFlagKeepsGrappleCollision = 123,
    kPedFlagCombatSphereForced = 130,
    kPedFlagNoPedCollision = 131,
    kPedFlagNoSliding = 135,
    kPedFlagHoldingHands = 138,
    kPedFlagHandHoldingSide = 139,
    kPedFlagOnBalanceBeam = 141,
};

class CPedFlags {
public:
    static constexpr int kNumFlags = 144;

    CPedFlags() { Clear(); }
    // Every flag 0, except the ones a fresh ped starts with set.
    void Clear();

    // A flag number from data or a script is taken from 0 to 143 only.
    static bool IsValid(int flag) { return flag >= 0 && flag < kNumFlags; }
    // False for a flag number out of range.
    bool Get(int flag) const { return IsValid(flag) && m_flags[flag] != 0; }
    // Refused (false, nothing written) for a flag number out of range.
    bool Set(int flag, bool on);

    int32_t m_flags[kNumFlags];
};
