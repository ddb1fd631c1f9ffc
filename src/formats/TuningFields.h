/*
 * Holds the tuning records' layout as macros that produce nothing until a user passes in its own F
 * and A. MF_TUNING_CLASSES(X) calls X with each class name, X can paste the name onto
 * MF_TUNING_FIELDS_, and that list calls F or A for each entry; FindTuningField searches rows made
 * this way. Entries have no separators, so F and A must supply their own commas or semicolons.
 * Offsets are written out rather than summed from earlier entries, and every list starts at byte
 * 24. A class left out of MF_TUNING_CLASSES gets no rows, so its fields are not found by name.
 */
#pragma once
// The tuning records' stored fields, one list per class, in stored order:
// F(Class, stored type, member, byte offset, default) for one field and
// A(Class, stored type, member, byte offset, count, default) for a run of
// equal fields. Text defaults are a literal or nullptr (none); name
// defaults are 0 (none). The game builds each class's members, defaults and
// stored layout from its list (game/tuning/TuningRecord.h); the action-tree
// compiler names tuning fields by it (TuningFields.cpp). Fields whose
// meaning is not known yet keep their offset in the name (m_f = float,
// m_i = int32, m_u = uint16, m_s = text, m_n = name key).
#include <cstdint>
#include <string>

// Where a tuning field lies in its record: byte offset and stored type as
// the text form spells it ("s32", "f32", "u16", "u8", "text", "name").
struct TuningFieldSpot {
    // For an element of a run the element's distance is already added: m_Requests[3] of
    // ActionMapButes gives 24 + 3 * 4 = 36.
    uint32_t m_Offset = 0;
    // Points to a string literal of the row table, so it must not be freed and stays valid for the
    // whole run of the program; nullptr until a search has succeeded.
    const char* m_pType = nullptr;
};

// The field of a tuning class named as in the text form: its member's name
// ("m_f28", "m_Requests[3]"; an element of a run needs its index).
// False when the class has no list or no such field.
bool FindTuningField(const std::string& className, const std::string& field, TuningFieldSpot* out);

// Entries follow each other without a gap from 24 to the end of m_fWeightShiftScale at 216. m_i124
// is a run of three integers, so it takes 124, 128 and 132 and the next entry starts at 136;
// m_i124[2] is found at 132, while plain m_i124 is not found. The defaults put each Min below its
// Max, for example 1.0 and 3.5 for the framing blend and 6.0 and 10.0 for the weight shift; code
// that divides by such a difference needs the two kept apart.
#define MF_TUNING_FIELDS_FightCamButes(F, A, C)        \
    F(C, F32, m_fSoloOffsetX, 24, 0.0f)                \
    F(C, F32, m_fSoloOffsetY, 28, -2.5f)               \
    F(C, F32, m_fSoloOffsetZ, 32, 1.5f)                \
    F(C, F32, m_fSoloLookDown, 36, -0.1f)              \
    F(C, S32, m_iRangedWeaponDropsTarget, 40, 1)       \
    F(C, F32, m_fBackInRangeDistance, 44, 3.0f)        \
    F(C, F32, m_fOutOfRangeDistance, 48, 5.0f)         \
    F(C, S32, m_i52, 52, 0)                            \
    F(C, F32, m_fPairOffsetAlong, 56, 2.5f)            \
    F(C, F32, m_fPairOffsetAcross, 60, 2.5f)           \
    F(C, F32, m_fPairOffsetUp, 64, 1.8f)               \
    F(C, F32, m_fPlayerWeight, 68, 0.65f)              \
    F(C, F32, m_fTargetHeight, 72, 1.0f)               \
    F(C, F32, m_fDistanceDivisor, 76, 3.0f)            \
    F(C, F32, m_fSideMode, 80, 1.0f)                   \
    F(C, F32, m_fLineClearanceAngle, 84, 30.0f)        \
    F(C, F32, m_fLinePushStrength, 88, 1.0f)           \
    F(C, F32, m_fSideAngle, 92, 60.0f)                 \
    F(C, F32, m_fCameraVelocityGain, 96, 1.0f)         \
    F(C, F32, m_fTargetVelocityGain, 100, 1.0f)        \
    F(C, F32, m_fCameraSpring, 104, 1.0f)              \
    F(C, F32, m_fTargetSpring, 108, 2.0f)              \
    F(C, F32, m_fCameraDamping, 112, 0.6f)             \
    F(C, F32, m_fTargetDamping, 116, 0.6f)             \
    F(C, F32, m_fCollisionRadius, 120, 0.27f)          \
    A(C, S32, m_i124, 124, 3, 1)                       \
    F(C, F32, m_fLiftFactor, 136, 1.0f)                \
    F(C, F32, m_fHeightPull, 140, 0.2f)                \
    F(C, F32, m_fPushSmoothing, 144, 0.5f)             \
    F(C, F32, m_fHeightGain, 148, 0.0f)                \
    F(C, F32, m_fHeightRiseRate, 152, 0.5f)            \
    F(C, F32, m_fHeightFallRate, 156, 0.05f)           \
    F(C, F32, m_fFov, 160, 60.0f)                      \
    F(C, F32, m_fFovRate, 164, 0.2f)                   \
    F(C, S32, m_iForcedSide, 168, 0)                   \
    F(C, F32, m_fHeightThreshold, 172, 2.0f)           \
    F(C, F32, m_fHeightMaximum, 176, 5.0f)             \
    F(C, F32, m_fFramingBlendSeparationMin, 180, 1.0f) \
    F(C, F32, m_fFramingBlendSeparationMax, 184, 3.5f) \
    F(C, F32, m_fFramingDistanceMin, 188, 4.0f)        \
    F(C, F32, m_fFramingDistanceMax, 192, 6.0f)        \
    F(C, F32, m_fFramingDistanceClose, 196, 2.0f)      \
    F(C, F32, m_fWeightShiftSeparationMin, 200, 6.0f)  \
    F(C, F32, m_fWeightShiftSeparationMax, 204, 10.0f) \
    F(C, F32, m_fPlayerWeightFar, 208, 0.75f)          \
    F(C, F32, m_fWeightShiftScale, 212, 1.0f)

// Single four-byte fields without a gap from 24 to 272, so an index on a name here makes the
// search fail. The m_b entries are stored as S32, not as bytes: the nine from m_bForceFight at 188
// to m_bCloseFade at 220 take 36 bytes, and a tenth stands apart at 260 among the floats. Giving
// one of them type U8 would make a user of the list handle one byte where the record keeps four.
// The default reset distance 3.9 lies between the minimum 2.5 and the maximum 4.5, an order to
// keep when these are changed.
#define MF_TUNING_FIELDS_FollowCam3Butes(F, A, C)  \
    F(C, F32, m_fProbeRadius, 24, 0.3f)            \
    F(C, F32, m_fYawInputScale, 28, 0.3f)          \
    F(C, F32, m_fPitchInputScale, 32, 0.5f)        \
    F(C, F32, m_fIdealFov, 36, 60.0f)              \
    F(C, F32, m_fFovRate, 40, 0.2f)                \
    F(C, F32, m_fTargetHeight, 44, 0.5f)           \
    F(C, F32, m_fSpecialTargetHeight, 48, 0.0f)    \
    F(C, F32, m_fLookAtLag, 52, 0.0f)              \
    F(C, F32, m_fLookAtVerticalBand, 56, 0.25f)    \
    F(C, F32, m_fLookAtFilterRate, 60, 8.0f)       \
    F(C, F32, m_fCameraFilterRate, 64, 8.0f)       \
    F(C, F32, m_fResetDistance, 68, 3.9f)          \
    F(C, F32, m_fMinDistance, 72, 2.5f)            \
    F(C, F32, m_fMaxDistance, 76, 4.5f)            \
    F(C, F32, m_fDistanceSoftness, 80, 1.0f)       \
    F(C, F32, m_fPullBackRate, 84, 1.0f)           \
    F(C, F32, m_fLookBackDistance, 88, -3.0f)      \
    F(C, F32, m_fLookBackEndDistance, 92, 4.0f)    \
    F(C, F32, m_fIdealHeight, 96, 1.0f)            \
    F(C, F32, m_fIdealHeightCrouching, 100, 0.65f) \
    F(C, F32, m_fIdealHeightCrawling, 104, 0.65f)  \
    F(C, F32, m_fIdealHeightAllied, 108, 0.65f)    \
    F(C, F32, m_fMinHeight, 112, -0.5f)            \
    F(C, F32, m_fMaxHeight, 116, 2.0f)             \
    F(C, F32, m_fHeightSoftness, 120, 0.5f)        \
    F(C, F32, m_fHeightReturnRate, 124, 0.1f)      \
    F(C, F32, m_fMoveOutRange, 128, 1.5f)          \
    F(C, F32, m_fMoveOutStrength, 132, 0.5f)       \
    F(C, F32, m_fCloseElevationFull, 136, 0.5f)    \
    F(C, F32, m_fCloseElevationNone, 140, 1.0f)    \
    F(C, F32, m_fResetCloseBlend, 144, 0.5f)       \
    F(C, F32, m_f148, 148, -30.0f)                 \
    F(C, F32, m_f152, 152, 30.0f)                  \
    F(C, F32, m_fWedgePullScale, 156, 1.0f)        \
    F(C, F32, m_fWedgePullExponent, 160, 2.0f)     \
    F(C, F32, m_f164, 164, 0.5f)                   \
    F(C, F32, m_fAvoidPedHoldTime, 168, 1.5f)      \
    F(C, F32, m_fAvoidPedDistance, 172, 2.0f)      \
    F(C, F32, m_fAvoidPedRise, 176, 0.5f)          \
    F(C, F32, m_fYawBlockedThreshold, 180, 0.3f)   \
    F(C, F32, m_fYawBlockedPullScale, 184, 0.05f)  \
    F(C, S32, m_bForceFight, 188, 0)               \
    F(C, S32, m_bFollowModeTarget, 192, 1)         \
    F(C, S32, m_bVehicleHeight, 196, 0)            \
    F(C, S32, m_bFightMixHeight, 200, 0)           \
    F(C, S32, m_bVehicleDistanceFeedback, 204, 0)  \
    F(C, S32, m_bFightYawInput, 208, 0)            \
    F(C, S32, m_bFightExitAllowed, 212, 1)         \
    F(C, S32, m_bAutoFight, 216, 0)                \
    F(C, S32, m_bCloseFade, 220, 0)                \
    F(C, F32, m_fCloseFadeRange, 224, 0.5f)        \
    F(C, F32, m_fCloseFadeOffset, 228, 0.45f)      \
    F(C, F32, m_fAutoFollowRate, 232, 720.0f)      \
    F(C, F32, m_fAutoFollowFactor, 236, 0.003f)    \
    F(C, F32, m_fSafeZoneRate, 240, 360.0f)        \
    F(C, F32, m_fSafeZoneFactor, 244, 0.1f)        \
    F(C, F32, m_fDeadZoneY, 248, 0.25f)            \
    F(C, F32, m_fDeadZoneX, 252, 0.25f)            \
    F(C, F32, m_fMaxAvoidPedRise, 256, 0.65f)      \
    F(C, S32, m_bCollisionSlowsFilters, 260, 0)    \
    F(C, F32, m_fCameraSlowdownScale, 264, 1.0f)   \
    F(C, F32, m_fLookAtSlowdownScale, 268, 1.0f)

// m_f56 is a run of three floats at 56, 60 and 64 which share the default 0.2; the next entry,
// m_f68, starts right after it at 56 + 3 * 4. There is therefore no m_f60 or m_f64 to look up:
// those slots are m_f56[1] and m_f56[2]. The two distance defaults are equal at 4.7, while the
// field of view goes from 60 at rest to 45 at speed. The speed floor 0.2 is below the ceiling 0.4.
// The list ends at byte 136.
#define MF_TUNING_FIELDS_VehicleCamButes(F, A, C) \
    F(C, F32, m_fDistanceAtRest, 24, 4.7f)        \
    F(C, F32, m_fDistanceAtSpeed, 28, 4.7f)       \
    F(C, F32, m_fPositionSmoothing, 32, 0.95f)    \
    F(C, F32, m_fTargetSmoothing, 36, 0.95f)      \
    F(C, F32, m_fTargetHeight, 40, 0.9f)          \
    F(C, F32, m_fCameraHeight, 44, 2.0f)          \
    F(C, F32, m_f48, 48, 1.0f)                    \
    F(C, F32, m_f52, 52, 1.5f)                    \
    A(C, F32, m_f56, 56, 3, 0.2f)                 \
    F(C, F32, m_f68, 68, 0.3f)                    \
    F(C, F32, m_f72, 72, 0.9f)                    \
    F(C, F32, m_f76, 76, 0.6f)                    \
    F(C, F32, m_fDirectionFollowRate, 80, 0.1f)   \
    F(C, F32, m_f84, 84, 1.2f)                    \
    F(C, F32, m_f88, 88, 5.0f)                    \
    F(C, F32, m_f92, 92, 6.0f)                    \
    F(C, F32, m_fFovAtRest, 96, 60.0f)            \
    F(C, F32, m_fFovAtSpeed, 100, 45.0f)          \
    F(C, F32, m_fSpeedFloor, 104, 0.2f)           \
    F(C, F32, m_fSpeedCeiling, 108, 0.4f)         \
    F(C, S32, m_bInputOff, 112, 0)                \
    F(C, F32, m_f116, 116, 0.15f)                 \
    F(C, F32, m_f120, 120, -0.98f)                \
    F(C, F32, m_f124, 124, 0.9f)                  \
    F(C, F32, m_f128, 128, 0.05f)                 \
    F(C, F32, m_f132, 132, 10.0f)

// The stored order is not the order the names suggest, so look at the offset before adding or
// moving an entry: the axis factors lie first, third, second at 100, 104 and 108, and the strength
// and flag of phase 2 (48, 52) come before those of phase 1 (56, 60). Sorting the names and
// renumbering the offsets would exchange values between fields of the same type with no error from
// the compiler. The three end marks rise by default, 10.6, 10.7 and 20.9. The entries fill 24 to
// 136 without a gap.
#define MF_TUNING_FIELDS_CoasterCamButes(F, A, C) \
    F(C, S32, m_nSpeedWindow, 24, 10)             \
    F(C, F32, m_fPhase1End, 28, 10.6f)            \
    F(C, F32, m_fBurstEnd, 32, 10.7f)             \
    F(C, F32, m_fPhase2End, 36, 20.9f)            \
    F(C, S32, m_nPhase1Period, 40, 0)             \
    F(C, S32, m_nPhase2Period, 44, 0)             \
    F(C, S32, m_nPhase2Strength, 48, 255)         \
    F(C, S32, m_bPhase2Flag, 52, 0)               \
    F(C, S32, m_nPhase1Strength, 56, 220)         \
    F(C, S32, m_bPhase1Flag, 60, 0)               \
    F(C, S32, m_nBigVibeCooldown, 64, 3)          \
    F(C, S32, m_nSlowStrengthMin, 68, 30)         \
    F(C, S32, m_nSlowStrengthMax, 72, 70)         \
    F(C, S32, m_nFastStrengthMin, 76, 85)         \
    F(C, S32, m_nFastStrengthMax, 80, 150)        \
    F(C, S32, m_nMiddleStrengthMin, 84, 50)       \
    F(C, S32, m_nMiddleStrengthMax, 88, 105)      \
    F(C, S32, m_bSmoothing, 92, 1)                \
    F(C, F32, m_fPositionGain, 96, 0.8f)          \
    F(C, F32, m_fFirstAxisFactor, 100, 0.4f)      \
    F(C, F32, m_fThirdAxisFactor, 104, 0.6f)      \
    F(C, F32, m_fSecondAxisFactor, 108, 0.8f)     \
    F(C, F32, m_fYawRate, 112, 0.2f)              \
    F(C, F32, m_fPitchRate, 116, 0.4f)            \
    F(C, F32, m_f120, 120, 0.4f)                  \
    F(C, F32, m_f124, 124, 0.3f)                  \
    F(C, F32, m_f128, 128, 0.3f)                  \
    F(C, F32, m_fSecondAxisLimit, 132, 0.3f)

// Four of the entries are text (88, 92, 100 and 140) with no default, so a reader of these members
// must be ready for nullptr. Each takes a four-byte slot in the stored record whatever the size of
// a pointer in the running program, which is why the entry after m_sTargetCrosshair is at 92. The
// low pitch limit 35 is below the high one 160. m_i3DOverlayType defaults to -1, not 0, so
// clearing a record to zero does not give its default state. The entries fill 24 to 168.
#define MF_TUNING_FIELDS_OffsetCamButes(F, A, C)     \
    F(C, F32, m_fYawFollowRate, 24, 0.9f)            \
    F(C, F32, m_fPitchFollowRate, 28, 0.9f)          \
    F(C, F32, m_fPitchLimitLow, 32, 35.0f)           \
    F(C, F32, m_fPitchLimitHigh, 36, 160.0f)         \
    F(C, F32, m_fInitialPitch, 40, 0.45f)            \
    F(C, F32, m_fHeadingOffset, 44, 0.0f)            \
    F(C, F32, m_fPitchOffset, 48, 0.0f)              \
    F(C, F32, m_fPivotX, 52, 0.0f)                   \
    F(C, F32, m_fPivotY, 56, 0.0f)                   \
    F(C, F32, m_fPivotZ, 60, 1.64f)                  \
    F(C, F32, m_fCrouchDrop, 64, -0.5f)              \
    F(C, F32, m_fCrouchRate, 68, -0.8f)              \
    F(C, F32, m_fCrouchSmoothing, 72, 0.8f)          \
    F(C, F32, m_fCameraX, 76, 0.25f)                 \
    F(C, F32, m_fCameraY, 80, -0.9f)                 \
    F(C, F32, m_fCameraZ, 84, 1.6f)                  \
    F(C, String, m_sTargetCrosshair, 88, nullptr)    \
    F(C, String, m_sFreeCrosshair, 92, nullptr)      \
    F(C, S32, m_iPropMode, 96, 0)                    \
    F(C, String, m_sPropSocket, 100, nullptr)        \
    F(C, S32, m_iFollowSocket, 104, 0)               \
    F(C, F32, m_fFov, 108, 60.0f)                    \
    F(C, S32, m_iPitchDrivesAim, 112, 0)             \
    F(C, F32, m_fFadeDistance, 116, 1.0f)            \
    F(C, S32, m_iStickControl, 120, 0)               \
    F(C, S32, m_iPointerControl, 124, 1)             \
    F(C, S32, m_iShortArmTest, 128, 0)               \
    F(C, S32, m_i3DOverlay, 132, 0)                  \
    F(C, S32, m_i3DOverlayType, 136, -1)             \
    F(C, String, m_s3DOverlaySocket, 140, nullptr)   \
    F(C, F32, m_fInputAcceleration, 144, 3.0f)       \
    F(C, F32, m_fInputTurnExponent, 148, 0.0f)       \
    F(C, F32, m_fInputMaxRate, 152, 5.0f)            \
    F(C, F32, m_fInputMagnitudeExponent, 156, -1.0f) \
    F(C, F32, m_fInputPitchScale, 160, 0.004f)       \
    F(C, F32, m_fTargetInputScale, 164, 0.4f)

// The pitch fields at 28 to 40 have the same names, offsets and defaults as those of
// OffsetCamButes, but the lists are independent: a change to one does not reach the other. The
// search compares the class as well as the member, so m_fPitchLimitLow is found in the right
// record even though both classes have it. The close near clip 0.25 is smaller than the normal one
// 0.4. Nine floats, ending at byte 60.
#define MF_TUNING_FIELDS_FirstPersonCamButes(F, A, C) \
    F(C, F32, m_f24, 24, 0.9f)                        \
    F(C, F32, m_fPitchFollowRate, 28, 0.9f)           \
    F(C, F32, m_fPitchLimitLow, 32, 35.0f)            \
    F(C, F32, m_fPitchLimitHigh, 36, 160.0f)          \
    F(C, F32, m_fInitialPitch, 40, 0.45f)             \
    F(C, F32, m_fEyeHeight, 44, 1.64f)                \
    F(C, F32, m_fNearClip, 48, 0.4f)                  \
    F(C, F32, m_fCloseNearClip, 52, 0.25f)            \
    F(C, F32, m_fNearProbeDistance, 56, 2.0f)

#define MF_TUNING_FIELDS_StoreCamButes(F, A, C) \
    F(C, S32, m_bAccelerate, 24, 1)             \
    F(C, F32, m_fAcceleration, 28, 0.005f)      \
    F(C, F32, m_fInitialSpeed, 32, 0.0f)        \
    F(C, F32, m_fMaxSpeed, 36, 0.08f)           \
    F(C, S32, m_bKeepSpeed, 40, 1)              \
    F(C, S32, m_nEaseType, 44, 0)               \
    F(C, F32, m_fEaseExponent, 48, 1.0f)

// Three floats at 24, 28 and 32, ending at byte 36. m_fTargetHeight also exists in other camera
// classes at other offsets (40 in VehicleCamButes, 72 in FightCamButes), so an offset found for
// one class must not be used with another.
#define MF_TUNING_FIELDS_ArcadeRaceCameraButes(F, A, C) \
    F(C, F32, m_fTargetHeight, 24, 0.9f)                \
    F(C, F32, m_fCameraHeight, 28, 60.0f)               \
    F(C, F32, m_fBackDistance, 32, 0.0f)

// The four rectangle values and the two scales are separate numbered fields, not runs, because an
// A entry has a single default for all its elements and these differ: 70, 350, 610 and 443. In the
// text form the third is therefore m_nSubtitleRect2, and m_nSubtitleRect[2] is not found. The
// colour parts are S32 as well, one four-byte slot for each part, rather than a packed colour.
// Both participant distances default to 1.0, so by default the range between them is empty. The
// list ends at byte 92.
#define MF_TUNING_FIELDS_CinematicButes(F, A, C)   \
    F(C, S32, m_nSubtitleRect0, 24, 70)            \
    F(C, S32, m_nSubtitleRect1, 28, 350)           \
    F(C, S32, m_nSubtitleRect2, 32, 610)           \
    F(C, S32, m_nSubtitleRect3, 36, 443)           \
    F(C, F32, m_fSubtitleScale0, 40, 0.8f)         \
    F(C, F32, m_fSubtitleScale1, 44, 1.0f)         \
    F(C, S32, m_nSubtitleRed, 48, 225)             \
    F(C, S32, m_nSubtitleGreen, 52, 225)           \
    F(C, S32, m_nSubtitleBlue, 56, 225)            \
    F(C, S32, m_nSubtitleAlpha, 60, 90)            \
    F(C, F32, m_fClearanceRadius, 64, 0.2f)        \
    F(C, F32, m_fLiftFactor, 68, 1.0f)             \
    F(C, F32, m_fHeightPull, 72, 0.2f)             \
    F(C, F32, m_fPushSmoothing, 76, 0.5f)          \
    F(C, F32, m_fMinParticipantDistance, 80, 1.0f) \
    F(C, F32, m_fMaxParticipantDistance, 84, 1.0f) \
    F(C, F32, m_fClearedRadius, 88, 5.0f)

// Fifteen floats fill 24 to 84. The two head weights are separate fields named with a digit, so
// they are looked up as m_fHeadWeight0 and m_fHeadWeight1 without brackets. Most defaults are 0.0,
// yet a zeroed record is not a default one: both head weights and the camera balance are 1.0, the
// yaw is 30.0 and the field of view 60.0. The target fields come before the camera fields both in
// the balances and in the follow factors.
#define MF_TUNING_FIELDS_CinematicShotButes(F, A, C) \
    F(C, F32, m_fFrontWeight, 24, 0.0f)              \
    F(C, F32, m_fHeadWeight0, 28, 1.0f)              \
    F(C, F32, m_fHeadWeight1, 32, 1.0f)              \
    F(C, F32, m_fTargetBalance, 36, 0.0f)            \
    F(C, F32, m_fCameraBalance, 40, 1.0f)            \
    F(C, F32, m_fTargetSideOffset, 44, 0.0f)         \
    F(C, F32, m_fTargetUpOffset, 48, 0.0f)           \
    F(C, F32, m_fPitch, 52, 0.0f)                    \
    F(C, F32, m_fYaw, 56, 30.0f)                     \
    F(C, F32, m_fExtraDistance, 60, 0.0f)            \
    F(C, F32, m_fFov, 64, 60.0f)                     \
    F(C, F32, m_fTargetVerticalFollow, 68, 0.0f)     \
    F(C, F32, m_fTargetHorizontalFollow, 72, 0.0f)   \
    F(C, F32, m_fCameraVerticalFollow, 76, 0.0f)     \
    F(C, F32, m_fCameraHorizontalFollow, 80, 0.0f)

// One run of ten texts and nothing else: element n lies at 24 + 4 * n, so m_sShots[9] is at 60 and
// the list ends at 64. m_sShots[10] is refused by the search, as is m_sShots without an index. The
// single default nullptr stands for all ten, so a loop over the shots has to cope with empty
// elements.
#define MF_TUNING_FIELDS_CinematicShotGroupButes(F, A, C) \
    A(C, String, m_sShots, 24, 10, nullptr)

// Ten floats fill 24 to 64. The default distances keep the minimum 6.0 below the maximum 11.0.
// Spring and damping default to 2.0 and 0.6, the same values as m_fTargetSpring and
// m_fTargetDamping of FightCamButes, but they are stored on their own here at 48 and 52 and must
// be changed separately.
#define MF_TUNING_FIELDS_DodgeballCamButes(F, A, C) \
    F(C, F32, m_fMinDistance, 24, 6.0f)             \
    F(C, F32, m_fMaxDistance, 28, 11.0f)            \
    F(C, F32, m_fCamHeight, 32, 1.0f)               \
    F(C, F32, m_fTargetHeight, 36, 1.0f)            \
    F(C, F32, m_fViewMargin, 40, 0.75f)             \
    F(C, F32, m_fPitch, 44, 0.0f)                   \
    F(C, F32, m_fSpring, 48, 2.0f)                  \
    F(C, F32, m_fDamping, 52, 0.6f)                 \
    F(C, F32, m_fNearClip, 56, 0.25f)               \
    F(C, F32, m_fFov, 60, 73.5f)

#define MF_TUNING_FIELDS_DodgeballPhysicsButes(F, A, C) \
    F(C, F32, m_fRestSpeed, 24, 0.0015f)                \
    F(C, F32, m_fSlowSpeed, 28, 0.05f)                  \
    F(C, F32, m_fAirDamping, 32, 0.99f)                 \
    F(C, F32, m_fSlowDamping, 36, 0.985f)               \
    F(C, F32, m_fSpare, 40, 0.3f)                       \
    F(C, F32, m_fTangentKeep, 44, 0.6f)                 \
    F(C, F32, m_fRestitution, 48, 0.6f)                 \
    F(C, F32, m_fRollFriction, 52, 0.97f)               \
    F(C, F32, m_fDamageSpeed, 56, 0.1f)                 \
    F(C, F32, m_fBounceSpeed, 60, 0.07f)                \
    F(C, F32, m_fBounceSpin, 64, -10.0f)                \
    F(C, F32, m_fRollSpin, 68, 75.0f)                   \
    F(C, F32, m_fNormalJitter, 72, 0.01f)               \
    F(C, F32, m_fMaxBounceSpeed, 76, 0.4f)              \
    F(C, F32, m_fMaxBounceRise, 80, 0.15f)

// Three runs sit among the single fields: m_f68 has five floats (68 to 84, next entry at 88),
// m_f108 has six (108 to 128, next at 132) and m_f176 has three (176, 180, 184), which ends the
// list at 188. Changing a count moves nothing by itself; the offsets after it would have to be
// rewritten by hand, and the stored records would no longer fit. The letter in a name gives its
// type: the integers are at 44, 48, 96, 100, 104 and 172, and the rest are floats.
#define MF_TUNING_FIELDS_DodgeballAIButes(F, A, C)  \
    F(C, F32, m_f24, 24, 20.0f)                     \
    F(C, F32, m_f28, 28, 1.0f)                      \
    F(C, F32, m_f32, 32, 1.0f)                      \
    F(C, F32, m_f36, 36, 0.5f)                      \
    F(C, F32, m_f40, 40, 0.7f)                      \
    F(C, S32, m_i44, 44, 4000)                      \
    F(C, S32, m_i48, 48, 3000)                      \
    F(C, F32, m_f52, 52, 2.0f)                      \
    F(C, F32, m_f56, 56, 8.0f)                      \
    F(C, F32, m_f60, 60, 6.0f)                      \
    F(C, F32, m_f64, 64, 5.0f)                      \
    A(C, F32, m_f68, 68, 5, 1.0f)                   \
    F(C, F32, m_f88, 88, 0.0f)                      \
    F(C, F32, m_f92, 92, 0.0f)                      \
    F(C, S32, m_i96, 96, 50)                        \
    F(C, S32, m_i100, 100, 200)                     \
    F(C, S32, m_i104, 104, 30)                      \
    A(C, F32, m_f108, 108, 6, 1.0f)                 \
    F(C, F32, m_f132, 132, 0.0f)                    \
    F(C, F32, m_f136, 136, 0.0f)                    \
    F(C, F32, m_f140, 140, 0.5f)                    \
    F(C, F32, m_f144, 144, 1.0f)                    \
    F(C, F32, m_f148, 148, 1.0f)                    \
    F(C, F32, m_f152, 152, 2.0f)                    \
    F(C, F32, m_f156, 156, 0.0f)                    \
    F(C, F32, m_f160, 160, -0.1f)                   \
    F(C, F32, m_f164, 164, 0.1f)                    \
    F(C, F32, m_f168, 168, 0.5f)                    \
    F(C, S32, m_i172, 172, 5000)                    \
    A(C, F32, m_f176, 176, 3, 0.5f)

// Four floats at 24, 28, 32 and 36, ending at byte 40. Their names repeat those at the same
// offsets in DodgeballAIButes, with other defaults: m_f24 is 1.0 here and 20.0 there. The class
// name is what tells them apart in a search, so it must be passed exactly, case included.
#define MF_TUNING_FIELDS_DodgeballAIRampButes(F, A, C)  \
    F(C, F32, m_f24, 24, 1.0f)                          \
    F(C, F32, m_f28, 28, 1.0f)                          \
    F(C, F32, m_f32, 32, 0.0f)                          \
    F(C, F32, m_f36, 36, 1.0f)

// m_f84 is a run of three floats at 84, 88 and 92, all 1.0 by default, and m_f96 follows directly.
// Integers and floats are mixed throughout, and the offset alone does not tell which: m_i52 at 52
// is an integer between the floats m_f48 and m_f56. m_fHealth is a float too, 50.0 by default, so
// it can hold fractions. The entries fill 24 to 108 without a gap.
#define MF_TUNING_FIELDS_DodgeballGameButes(F, A, C)  \
    F(C, S32, m_i24, 24, 0)                           \
    F(C, F32, m_fHealth, 28, 50.0f)                   \
    F(C, S32, m_i32, 32, 1)                           \
    F(C, S32, m_i36, 36, 1)                           \
    F(C, S32, m_i40, 40, 1)                           \
    F(C, S32, m_i44, 44, 0)                           \
    F(C, F32, m_f48, 48, 60.0f)                       \
    F(C, S32, m_i52, 52, 0)                           \
    F(C, F32, m_f56, 56, 0.0f)                        \
    F(C, F32, m_f60, 60, 0.0f)                        \
    F(C, F32, m_f64, 64, 0.0f)                        \
    F(C, F32, m_f68, 68, 1.0f)                        \
    F(C, F32, m_f72, 72, 1.0f)                        \
    F(C, F32, m_f76, 76, 1.0f)                        \
    F(C, F32, m_f80, 80, 0.001f)                      \
    A(C, F32, m_f84, 84, 3, 1.0f)                     \
    F(C, F32, m_f96, 96, 0.001f)                      \
    F(C, S32, m_i100, 100, 0)                         \
    F(C, S32, m_i104, 104, 0)

// The three texts have real defaults here instead of nullptr, so a record whose texts are left
// alone still names its points. These strings are data looked up by their spelling, "CENTER"
// included although the member says Centre; correcting one spelling to match the other would
// change the value. After them m_f36 is a run of four floats at 36, 40, 44 and 48, each 0.2 by
// default, ending at byte 52.
#define MF_TUNING_FIELDS_DodgeballArenaButes(F, A, C)       \
    F(C, String, m_sCorner1Point, 24, "DODGEBALL_CORNER1")  \
    F(C, String, m_sCorner2Point, 28, "DODGEBALL_CORNER2")  \
    F(C, String, m_sCentrePoint, 32, "DODGEBALL_CENTER")    \
    A(C, F32, m_f36, 36, 4, 0.2f)

// Seventeen floats fill 24 to 92, each named by its own offset, which makes the list easy to
// check: the number in the name and the fourth argument must agree. The defaults at 32 and 36 and
// again at 40 and 44 are -1.0 and 1.0, two pairs that lie symmetrically about zero. The larger
// values are floats too: the 300.0 at 68, 76 and 84 must keep its decimal form in the text of the
// list.
#define MF_TUNING_FIELDS_SoccerPButes(F, A, C)  \
    F(C, F32, m_f24, 24, 2.0f)                  \
    F(C, F32, m_f28, 28, 2.0f)                  \
    F(C, F32, m_f32, 32, -1.0f)                 \
    F(C, F32, m_f36, 36, 1.0f)                  \
    F(C, F32, m_f40, 40, -1.0f)                 \
    F(C, F32, m_f44, 44, 1.0f)                  \
    F(C, F32, m_f48, 48, 0.0f)                  \
    F(C, F32, m_f52, 52, 0.0f)                  \
    F(C, F32, m_f56, 56, 100.0f)                \
    F(C, F32, m_f60, 60, 15.0f)                 \
    F(C, F32, m_f64, 64, 1.0f)                  \
    F(C, F32, m_f68, 68, 300.0f)                \
    F(C, F32, m_f72, 72, 100.0f)                \
    F(C, F32, m_f76, 76, 300.0f)                \
    F(C, F32, m_f80, 80, 150.0f)                \
    F(C, F32, m_f84, 84, 300.0f)                \
    F(C, F32, m_f88, 88, 250.0f)

// Four floats at 24, 28, 32 and 36, ending at byte 40. m_f24 and m_f32 share the default 30.0 but
// are separate fields, so they can be tuned apart. The names m_f24 to m_f36 occur in other lists
// too and mean nothing without the class.
#define MF_TUNING_FIELDS_ArmWrestlingButes(F, A, C)  \
    F(C, F32, m_f24, 24, 30.0f)                      \
    F(C, F32, m_f28, 28, 0.1f)                       \
    F(C, F32, m_f32, 32, 30.0f)                      \
    F(C, F32, m_f36, 36, 60.0f)

// One integer and four texts, ending at byte 44. The texts default to a script file and three
// function names, so a record that leaves them out still refers to something; the names are
// matched to nothing here, and a typing error in one compiles without complaint. Renaming one of
// these functions in the script means changing its default here as well, and any stored record
// that spells it out.
#define MF_TUNING_FIELDS_TimeCycleButes(F, A, C)                   \
    F(C, S32, m_nDaysPerCycle, 24, 5)                              \
    F(C, String, m_sScript, 28, "STimeCycle.lua")                  \
    F(C, String, m_sAttendedClassFunction, 32, "F_AttendedClass")  \
    F(C, String, m_sMissedClassFunction, 36, "F_MissedClass")      \
    F(C, String, m_sMissedCurfewFunction, 40, "F_MissedCurfew")

// The start and end functions have default names but m_sName has none, so a period without a name
// gives nullptr. The default times run from 0:00 to 24:00: the end hour is 24 and not 0, so that
// in minutes the period is 0 to 1440; with 0 its start and end would be equal and its length zero.
// Hours and minutes are separate integers, the start at 36 and 40 and the end at 44 and 48. The
// list ends at byte 56.
#define MF_TUNING_FIELDS_TimePeriodButes(F, A, C)  \
    F(C, String, m_sName, 24, nullptr)             \
    F(C, String, m_sStartFunction, 28, "F_Start")  \
    F(C, String, m_sEndFunction, 32, "F_End")      \
    F(C, S32, m_nStartHour, 36, 0)                 \
    F(C, S32, m_nStartMinute, 40, 0)               \
    F(C, S32, m_nEndHour, 44, 24)                  \
    F(C, S32, m_nEndMinute, 48, 0)                 \
    F(C, S32, m_nType, 52, 0)

// Four floats at 24, 28, 32 and 36, ending at byte 40. The two fade times are separate, 1.0 out
// and 1.5 in by default, so the fades need not be equally long. The default of m_f32 is far larger
// than the others at 200.0, though it has the same type and size.
#define MF_TUNING_FIELDS_AreaTransitionButes(F, A, C)  \
    F(C, F32, m_fFadeOutTime, 24, 1.0f)                \
    F(C, F32, m_fFadeInTime, 28, 1.5f)                 \
    F(C, F32, m_f32, 32, 200.0f)                       \
    F(C, F32, m_fInputThreshold, 36, 0.35f)

// m_i36 is the one integer among these six entries; the others are floats. A table copied as six
// floats would turn its default 5 into a value close to zero, so the type has to be carried along
// with the offset, as FindTuningField does. The defaults at 24 and 28 are equal, 3000.0, but are
// set separately. The list ends at byte 48.
#define MF_TUNING_FIELDS_RadarButes(F, A, C)  \
    F(C, F32, m_f24, 24, 3000.0f)             \
    F(C, F32, m_f28, 28, 3000.0f)             \
    F(C, F32, m_f32, 32, 0.5f)                \
    F(C, S32, m_i36, 36, 5)                   \
    F(C, F32, m_f40, 40, 10.0f)               \
    F(C, F32, m_f44, 44, 0.1f)

// Five runs make the names jump: m_i40 has four integers (40 to 52), m_i56 three (56 to 64), m_i68
// four (68 to 80), m_i88 three (88 to 96) and m_i104 four (104 to 116). An offset inside a run has
// no name of its own: m_i60 is not found and has to be written m_i56[1], since 56 + 1 * 4 = 60.
// Two floats follow at 120 and 124 before the integers go on. The elements of a run share one
// default, so a run whose elements need different ones would have to be split. The list ends at
// 148.
#define MF_TUNING_FIELDS_MenuButes(F, A, C)  \
    F(C, S32, m_i24, 24, 447)                \
    F(C, S32, m_i28, 28, 300)                \
    F(C, S32, m_i32, 32, 80)                 \
    F(C, S32, m_i36, 36, 620)                \
    A(C, S32, m_i40, 40, 4, 255)             \
    A(C, S32, m_i56, 56, 3, 0)               \
    A(C, S32, m_i68, 68, 4, 255)             \
    F(C, S32, m_i84, 84, 90)                 \
    A(C, S32, m_i88, 88, 3, 40)              \
    F(C, S32, m_i100, 100, 200)              \
    A(C, S32, m_i104, 104, 4, 255)           \
    F(C, F32, m_f120, 120, 0.7f)             \
    F(C, F32, m_f124, 124, 0.9f)             \
    F(C, S32, m_i128, 128, 0)                \
    F(C, S32, m_i132, 132, 17)               \
    F(C, S32, m_i136, 136, 0)                \
    F(C, S32, m_i140, 140, 0)                \
    F(C, S32, m_i144, 144, 1)

// Not every byte is covered: no entry lies at 160 or at 168, so m_nDropSoundVolumeTable at 156 is
// followed by m_nWeaponModel at 164, and that by m_sNameKey at 172. Closing these gaps would shift
// each later field away from its stored place. The offsets must stay as written when an entry is
// added. The Name entries (176, 180, 188, 192) are four-byte keys with 0 for none, unlike the
// texts, which have nullptr. m_nWeaponModel defaults to -2, so 0 cannot be used as its unset
// value. The last entry ends at 196.
#define MF_TUNING_FIELDS_ObjectButes(F, A, C)       \
    F(C, S32, m_nItemKind, 24, 0)                   \
    F(C, String, m_sOpeningBranchNode, 28, nullptr) \
    F(C, S32, m_nGlowMode, 32, 2)                   \
    F(C, S32, m_nTargetable, 36, 1)                 \
    F(C, S32, m_nCollectedByTouch, 40, 0)           \
    F(C, S32, m_nTakenInHand, 44, 1)                \
    F(C, S32, m_nSpins, 48, 0)                      \
    F(C, S32, m_nMayVanishOnScreen, 52, 0)          \
    F(C, S32, m_nUsableOnBike, 56, 1)               \
    F(C, S32, m_nTwoHanded, 60, 0)                  \
    F(C, S32, m_nFiredWhenDropped, 64, 0)           \
    F(C, F32, m_fDisplayScale, 68, 1.0f)            \
    F(C, F32, m_fGlowOffset, 72, 0.5f)              \
    F(C, S32, m_nMaxCarried, 76, 10)                \
    F(C, S32, m_nTiltX, 80, 0)                      \
    F(C, S32, m_nTiltY, 84, 0)                      \
    F(C, S32, m_nHeadingDegrees, 88, 0)             \
    F(C, F32, m_fHeightAboveGround, 92, 0.1f)       \
    F(C, String, m_sDescriptionKey, 96, nullptr)    \
    F(C, String, m_sIconTexture, 100, nullptr)      \
    F(C, String, m_sProjectileName, 104, nullptr)   \
    F(C, String, m_sWeaponModelName, 108, nullptr)  \
    F(C, String, m_sDisplayModelName, 112, nullptr) \
    F(C, String, m_sPickupName, 116, nullptr)       \
    F(C, S32, m_nGiftType, 120, 0)                  \
    F(C, S32, m_nInventoryCategory, 124, 0)         \
    F(C, S32, m_nThrowable, 128, 0)                 \
    F(C, S32, m_nIsDistance, 132, 1)                \
    F(C, S32, m_nDroppableByDeadPeds, 136, 0)       \
    F(C, F32, m_fHitPunishmentFactor, 140, 1.0f)    \
    F(C, F32, m_fShowPunishmentFactor, 144, 0.0f)   \
    F(C, String, m_sDropSoundName, 148, nullptr)    \
    F(C, String, m_sPickupSound, 152, nullptr)      \
    F(C, S32, m_nDropSoundVolumeTable, 156, 1)      \
    F(C, S32, m_nWeaponModel, 164, -2)              \
    F(C, String, m_sNameKey, 172, nullptr)          \
    F(C, Name, m_nOwnerSocket, 176, 0)              \
    F(C, Name, m_nWeaponSocket, 180, 0)             \
    F(C, S32, m_nDamageThreshold, 184, 0)           \
    F(C, Name, m_nDamageEffect, 188, 0)             \
    F(C, Name, m_nNextDamageLevel, 192, 0)

// Most entries take four bytes, but the three U16 entries near the end take two, so their steps
// differ. m_uEffect at 352 is followed by m_nNameHash at 356, leaving two bytes unused;
// m_uFloorDecal at 360 and m_uWallDecal at 362 share one four-byte slot, and writing either as 32
// bits would overwrite its neighbour or read it in. Their default 65534 needs an unsigned 16-bit
// type: as a signed one it would read as -2. No entry lies at 348. m_fLaunchLimits is a run of
// five floats from 104 to 120, each -1.0. The list ends at 368.
#define MF_TUNING_FIELDS_ProjectileButes(F, A, C)       \
    F(C, F32, m_fStreakWidth, 24, 0.2f)                 \
    F(C, S32, m_nStreakRed, 28, 255)                    \
    F(C, S32, m_nStreakGreen, 32, 255)                  \
    F(C, S32, m_nStreakBlue, 36, 255)                   \
    F(C, S32, m_nStreakAlpha, 40, 255)                  \
    F(C, F32, m_fStreakPersistence, 44, 0.8f)           \
    F(C, S32, m_nStreakIntensity, 48, 5)                \
    F(C, S32, m_bSelectable, 52, 1)                     \
    F(C, F32, m_fLaunchStimulusA, 56, 10.0f)            \
    F(C, F32, m_fLaunchStimulusB, 60, 10.0f)            \
    F(C, S32, m_bImpactStimulus, 64, 0)                 \
    F(C, S32, m_nImpactStimulusKind, 68, 87)            \
    F(C, S32, m_nLifeTime, 72, 5000)                    \
    F(C, F32, m_fHitReactionA, 76, 0.2f)                \
    F(C, F32, m_fHitReactionB, 80, 0.4f)                \
    F(C, String, m_sFloorDecalName, 84, nullptr)        \
    F(C, String, m_sWallDecalName, 88, nullptr)         \
    F(C, F32, m_fElasticity, 92, 0.001f)                \
    F(C, F32, m_fHorSpeedNoCharge, 96, 0.2f)            \
    F(C, F32, m_fHorSpeedFullCharge, 100, 0.4f)         \
    A(C, F32, m_fLaunchLimits, 104, 5, -1.0f)           \
    F(C, S32, m_bObjectKind7, 124, 0)                   \
    F(C, F32, m_fGravityScale, 128, 1.0f)               \
    F(C, F32, m_fLeadScale, 132, 1.0f)                  \
    F(C, S32, m_nFadeOutTime, 136, 0)                   \
    F(C, S32, m_bExplodeOnImpact, 140, 0)               \
    F(C, S32, m_bExplodeOnGround, 144, 0)               \
    F(C, S32, m_bExplodeOnPed, 148, 0)                  \
    F(C, S32, m_bExplosionStimulus, 152, 1)             \
    F(C, S32, m_bExplosionHurtsCulprit, 156, 1)         \
    F(C, F32, m_fExplosionRadius, 160, 0.0f)            \
    F(C, F32, m_fExplosionFullForceRadius, 164, 1.0f)   \
    F(C, F32, m_fExplosionForce, 168, 0.0f)             \
    F(C, F32, m_fExplosionDamage, 172, 0.2f)            \
    F(C, String, m_sEffectName, 176, nullptr)           \
    F(C, String, m_sFlyBySound, 180, nullptr)           \
    F(C, String, m_sLaunchSound, 184, nullptr)          \
    F(C, S32, m_nLaunchSoundVolume, 188, 2)             \
    F(C, String, m_sHashName, 192, nullptr)             \
    F(C, String, m_sSoundName, 196, nullptr)            \
    F(C, S32, m_nExplosionSoundVolume, 200, 2)          \
    F(C, String, m_sImpactSound, 204, nullptr)          \
    F(C, S32, m_nImpactSoundVolume, 208, 2)             \
    F(C, S32, m_nExplosionDuration, 212, 300)           \
    F(C, S32, m_nExplosionDelay, 216, 0)                \
    F(C, F32, m_fExplosionGrowth, 220, 0.0f)            \
    F(C, S32, m_bExplosionAlongDirection, 224, 0)       \
    F(C, F32, m_fExplosionStimulusValue, 228, 30.0f)    \
    F(C, S32, m_bExplosionReplaceable, 232, 0)          \
    F(C, S32, m_bExplosionEndsOnHit, 236, 0)            \
    F(C, S32, m_nExplosionLinger, 240, 0)               \
    F(C, S32, m_bLongFlightDamping, 244, 1)             \
    F(C, F32, m_f248, 248, 0.0f)                        \
    F(C, F32, m_f252, 252, 1.0f)                        \
    F(C, S32, m_nRocketBurnTime, 256, 0)                \
    F(C, F32, m_fRocketLaunchSpeedScale, 260, 0.2f)     \
    F(C, F32, m_fRocketThrust, 264, 0.03f)              \
    F(C, F32, m_fRocketLift, 268, 0.008f)               \
    F(C, F32, m_fRocketFullThrustFraction, 272, 0.2f)   \
    F(C, F32, m_f276, 276, 0.0f)                        \
    F(C, F32, m_f280, 280, 0.4f)                        \
    F(C, F32, m_fPowerNoCharge, 284, 0.0f)              \
    F(C, F32, m_fPowerFullCharge, 288, 0.0f)            \
    F(C, F32, m_f292, 292, 0.4f)                        \
    F(C, F32, m_fLongFlightDivisor, 296, 10.0f)         \
    F(C, F32, m_fOffScreenAccuracy, 300, 2.0f)          \
    F(C, F32, m_fSpread, 304, 0.0f)                     \
    F(C, S32, m_nAcceleratesAfterApex, 308, 0)          \
    F(C, F32, m_fAfterApexTimeScale, 312, 1.0f)         \
    F(C, String, m_sDodgeballPhysicsName, 316, nullptr) \
    F(C, S32, m_bThrownAtStimulus, 320, 0)              \
    F(C, Name, m_nLaunchAnim, 324, 0)                   \
    F(C, Name, m_nLaunchAnimAlt, 328, 0)                \
    F(C, Name, m_nLandingAnim, 332, 0)                  \
    F(C, Name, m_nLandingAnimAlt, 336, 0)               \
    F(C, S32, m_bAimHighAtFullCharge, 340, 0)           \
    F(C, S32, m_bKillEffectAtOnce, 344, 0)              \
    F(C, U16, m_uEffect, 352, 65534)                    \
    F(C, S32, m_nNameHash, 356, 0)                      \
    F(C, U16, m_uFloorDecal, 360, 65534)                \
    F(C, U16, m_uWallDecal, 362, 65534)                 \
    F(C, S32, m_nSound, 364, 1)

// Both colours are runs of four integers, one four-byte slot for each part: the normal one at 32
// to 44 and the target one at 48 to 60. All eight parts default to 255, so the two colours are
// equal until a record sets them. m_nTargetColour[1] lies at 48 + 1 * 4 = 52. m_sTexture at 24 and
// m_nTexture at 64 differ in name by one letter but are a text and an integer, the latter -1 by
// default. The list ends at 68.
#define MF_TUNING_FIELDS_CrosshairButes(F, A, C) \
    F(C, String, m_sTexture, 24, nullptr)        \
    F(C, F32, m_fSize, 28, 1.0f)                 \
    A(C, S32, m_nNormalColour, 32, 4, 255)       \
    A(C, S32, m_nTargetColour, 48, 4, 255)       \
    F(C, S32, m_nTexture, 64, -1)

// Who may use a prop: non-player peds only when allowed (136), by the ped
// model's gender (140 male, 144 female), peds of mission scripts only when
// the prop is the scripts' (100); a prop kept for the player's own actions
// (152) or for the other peds' (172); 176 shows the player's help text.
#define MF_TUNING_FIELDS_PropButes(F, A, C)        \
    F(C, S32, m_nMinDamage, 24, 0)                        \
    F(C, S32, m_nDamageThreshold, 28, 1)           \
    F(C, S32, m_nFadeClass, 32, 1)                 \
    F(C, S32, m_nFadeOut, 36, 1)                        \
    F(C, F32, m_fFadeSeconds, 40, 4.0f)                     \
    F(C, S32, m_nKeepCollision, 44, 0)                        \
    F(C, Name, m_nEffectName0, 48, 0)              \
    F(C, Name, m_nEffectSocket0, 52, 0)            \
    F(C, S32, m_nEffectEvent0, 56, 0)              \
    F(C, Name, m_nEffectName1, 60, 0)              \
    F(C, Name, m_nEffectSocket1, 64, 0)            \
    F(C, S32, m_nEffectEvent1, 68, 0)              \
    F(C, Name, m_nEffectName2, 72, 0)              \
    F(C, Name, m_nEffectSocket2, 76, 0)            \
    F(C, S32, m_nEffectEvent2, 80, 0)              \
    F(C, String, m_sPickupListName, 84, nullptr)   \
    F(C, Name, m_nPickupSocket, 88, 0)             \
    F(C, Name, m_n92, 92, 0)                       \
    F(C, Name, m_n96, 96, 0)                       \
    F(C, S32, m_nScriptOnly, 100, 0)               \
    F(C, String, m_sActionTreeRoot, 104, nullptr)  \
    F(C, String, m_sActionTreeFile, 108, nullptr)  \
    F(C, String, m_sActionTreeNode, 112, nullptr)  \
    F(C, S32, m_nInSeason0, 116, 1)                \
    F(C, S32, m_nInSeason1, 120, 1)                \
    F(C, S32, m_nInSeason2, 124, 1)                \
    F(C, S32, m_nInSeason3, 128, 1)                \
    F(C, F32, m_fUseRange, 132, 2.0f)              \
    F(C, S32, m_nNonPlayerUse, 136, 0)             \
    F(C, S32, m_nMaleUse, 140, 1)                  \
    F(C, S32, m_nFemaleUse, 144, 1)                \
    F(C, Name, m_nClassName, 148, 0)               \
    F(C, S32, m_nPlayerOnly, 152, 0)               \
    F(C, S32, m_i156, 156, 0)                      \
    F(C, S32, m_nLightPulsates, 160, 0)            \
    F(C, S32, m_nWeaponModel, 164, -1)             \
    F(C, S32, m_nInvulnerable, 168, 0)             \
    F(C, S32, m_nNonPlayerOnly, 172, 0)            \
    F(C, S32, m_nShowsHelpText, 176, 1)

// A single run of ten integers: element n lies at 24 + 4 * n, the last at 60, and the list ends at
// 64. Each defaults to 1. The similar m_nDamageThreshold of PropButes is a single field at 28, so
// one is looked up with an index and the other without.
#define MF_TUNING_FIELDS_PropExtraButes(F, A, C)  \
    A(C, S32, m_nDamageThresholds, 24, 10, 1)

// The defaults differ between the two timed pairs: respawning is off (m_nRespawns 0) although a
// delay of 30.0 is stored, while expiring is on with a lifetime of 30.0. Setting the delay alone
// therefore leaves the respawn switch as it was. The switches and the amount are integers and the
// two times floats. Seven entries fill 24 to 52.
#define MF_TUNING_FIELDS_PickupButes(F, A, C)  \
    F(C, S32, m_nRespawns, 24, 0)              \
    F(C, F32, m_fRespawnDelay, 28, 30.0f)      \
    F(C, S32, m_nExpires, 32, 1)               \
    F(C, F32, m_fLifetime, 36, 30.0f)          \
    F(C, S32, m_nAmount, 40, 1)                \
    F(C, S32, m_nReappearsOnReload, 44, 0)     \
    F(C, S32, m_nRemovedByRemoveAll, 48, 1)

// Seven pairs of a model name and a chance, each pair eight bytes: model n lies at 24 + 8 * n and
// its chance at 28 + 8 * n, so pair 6 is at 72 and 76. The pairs cannot be written as two A runs,
// because the elements of a run lie next to each other and these alternate. Pair 0 alone has a
// chance by default, 1.0 against 0.0 for the others, so a record that names just its first model
// has chances adding up to 1. Model names default to nullptr, the first included. The list ends at
// 80.
#define MF_TUNING_FIELDS_PickupListButes(F, A, C)  \
    F(C, String, m_sModel0, 24, nullptr)           \
    F(C, F32, m_fChance0, 28, 1.0f)                \
    F(C, String, m_sModel1, 32, nullptr)           \
    F(C, F32, m_fChance1, 36, 0.0f)                \
    F(C, String, m_sModel2, 40, nullptr)           \
    F(C, F32, m_fChance2, 44, 0.0f)                \
    F(C, String, m_sModel3, 48, nullptr)           \
    F(C, F32, m_fChance3, 52, 0.0f)                \
    F(C, String, m_sModel4, 56, nullptr)           \
    F(C, F32, m_fChance4, 60, 0.0f)                \
    F(C, String, m_sModel5, 64, nullptr)           \
    F(C, F32, m_fChance5, 68, 0.0f)                \
    F(C, String, m_sModel6, 72, nullptr)           \
    F(C, F32, m_fChance6, 76, 0.0f)

// Width and height are stored side by side for the three sizes, small at 24, medium at 32 and
// large at 40. By default each width is twice its height (0.7 and 0.35, 1.5 and 0.75, 4.0 and
// 2.0); nothing here ties them together, so changing a width alone changes the shape. Four more
// floats follow from 48, and the list ends at 64.
#define MF_TUNING_FIELDS_TaggingButes(F, A, C)  \
    F(C, F32, m_fSmallTagWidth, 24, 0.7f)       \
    F(C, F32, m_fSmallTagHeight, 28, 0.35f)     \
    F(C, F32, m_fMediumTagWidth, 32, 1.5f)      \
    F(C, F32, m_fMediumTagHeight, 36, 0.75f)    \
    F(C, F32, m_fLargeTagWidth, 40, 4.0f)       \
    F(C, F32, m_fLargeTagHeight, 44, 2.0f)      \
    F(C, F32, m_f48, 48, 10.0f)                 \
    F(C, F32, m_f52, 52, 0.333f)                \
    F(C, F32, m_f56, 56, 60.0f)                 \
    F(C, F32, m_f60, 60, 3.0f)

// All entries are integers, and two of them are runs of three: m_i104 at 104, 108 and 112, and
// m_i120 at 120, 124 and 128. Each run lies between single fields of default 200 while its own
// elements default to 180, so the slots from 100 on hold 200, 180 three times, 200, 180 three
// times, 200. The singles are not part of the runs: m_i104[3] is refused rather than giving
// m_i116. The list ends at 136.
#define MF_TUNING_FIELDS_PhotoButes(F, A, C)  \
    F(C, S32, m_i24, 24, 100)                 \
    F(C, S32, m_i28, 28, 100)                 \
    F(C, S32, m_i32, 32, 100)                 \
    F(C, S32, m_i36, 36, 540)                 \
    F(C, S32, m_i40, 40, 348)                 \
    F(C, S32, m_i44, 44, 420)                 \
    F(C, S32, m_i48, 48, 370)                 \
    F(C, S32, m_i52, 52, 420)                 \
    F(C, S32, m_i56, 56, 400)                 \
    F(C, S32, m_i60, 60, 320)                 \
    F(C, S32, m_i64, 64, 370)                 \
    F(C, S32, m_i68, 68, 270)                 \
    F(C, S32, m_i72, 72, 260)                 \
    F(C, S32, m_i76, 76, 128)                 \
    F(C, S32, m_i80, 80, 22)                  \
    F(C, S32, m_i84, 84, 6)                   \
    F(C, S32, m_i88, 88, 200)                 \
    F(C, S32, m_i92, 92, 50)                  \
    F(C, S32, m_i96, 96, 50)                  \
    F(C, S32, m_i100, 100, 200)               \
    A(C, S32, m_i104, 104, 3, 180)            \
    F(C, S32, m_i116, 116, 200)               \
    A(C, S32, m_i120, 120, 3, 180)            \
    F(C, S32, m_i132, 132, 200)

// m_fGravity is stored with its sign, -9.8 by default, so code that uses it has to add it rather
// than subtract it for a downward pull. The base lift 0.02 is below the largest lift 0.99.
// m_fReferenceSpeed defaults to 15.0 and must stay away from zero if it is used as a divisor. Ten
// floats fill 24 to 64.
#define MF_TUNING_FIELDS_FrisbeeButes(F, A, C)  \
    F(C, F32, m_fSpeedScale, 24, 1.0f)          \
    F(C, F32, m_fReferenceSpeed, 28, 15.0f)     \
    F(C, F32, m_fBaseLift, 32, 0.02f)           \
    F(C, F32, m_fMaxLift, 36, 0.99f)            \
    F(C, F32, m_fNormalDamping, 40, 0.9f)       \
    F(C, F32, m_fGravity, 44, -9.8f)            \
    F(C, F32, m_fAirDrag, 48, 0.2f)             \
    F(C, F32, m_fGroundFriction, 52, 3.0f)      \
    F(C, F32, m_f56, 56, 0.05f)                 \
    F(C, F32, m_f60, 60, 3.0f)

// A list may hold a single entry; it then has no line continuation after it. The float at 24 ends
// the list at byte 28. Adding another entry needs a backslash at the end of this one, or the new
// line falls outside the macro and is compiled as ordinary code.
#define MF_TUNING_FIELDS_MiscGameButes(F, A, C)  \
    F(C, F32, m_fDeadPedWeaponDropChance, 24, 1.0f)

// The player's record is full (292 bytes) and places neither the fall
// heights nor the look-back steering; they take four floats nothing else
// reads: the look-back limit (degrees) and stick scale at 132 and 136, the
// fall-start height (how far below its last ground a falling ped looks for
// the ground) and the fall height (how high above it the falling tree
// starts) at 256 and 260. Their stored defaults stand as they are.
#define MF_TUNING_FIELDS_PlayerButes(F, A, C)           \
    F(C, S32, m_nRefreshedMinutes, 24, 1000)            \
    F(C, S32, m_nLostTargetFramedTime, 28, 175)         \
    F(C, F32, m_fTargetLossRangeFactor, 32, 1.2f)       \
    F(C, F32, m_f36, 36, 0.4f)                          \
    F(C, S32, m_nReleasedTargetMemoryTime, 40, 333)     \
    F(C, F32, m_fRearExclusionAngle, 44, 160.0f)        \
    F(C, F32, m_fSwitchConeWidth, 48, 160.0f)           \
    F(C, F32, m_fSwitchConeHeightRatio, 52, 1.0f)       \
    F(C, F32, m_f56, 56, 4.1f)                          \
    F(C, F32, m_fSwitchConeDistanceWeight, 60, 1.0f)    \
    F(C, F32, m_fSwitchConeAngleWeight, 64, 0.1f)       \
    F(C, F32, m_f68, 68, 0.75f)                         \
    F(C, F32, m_fVehicleCamInAirHeight, 72, 2.0f)       \
    F(C, F32, m_fVehicleCamFlyBlendRate, 76, 0.5f)      \
    F(C, F32, m_fVehicleCamRegularBlendRate, 80, 0.05f) \
    F(C, F32, m_fVehicleCamShotBlendRate, 84, 1.0f)     \
    F(C, F32, m_f88, 88, 5.0f)                          \
    F(C, F32, m_f92, 92, 0.1f)                          \
    F(C, F32, m_f96, 96, 20.0f)                         \
    F(C, F32, m_fImpulseStimulusSpeed, 100, 0.15f)      \
    F(C, S32, m_nMissionFadeTime, 104, 1000)            \
    F(C, S32, m_nDefaultFov, 108, 60)                   \
    F(C, S32, m_i112, 112, 200)                         \
    F(C, F32, m_fNormalAspectWidth, 116, 4.0f)          \
    F(C, F32, m_fNormalAspectHeight, 120, 3.0f)         \
    F(C, F32, m_fWideAspectWidth, 124, 16.0f)           \
    F(C, F32, m_fWideAspectHeight, 128, 9.0f)           \
    F(C, F32, m_fLookBackLimit, 132, 72.0f)             \
    F(C, F32, m_fLookBackScale, 136, 8.0f)              \
    F(C, F32, m_f140, 140, 3.0f)                        \
    F(C, F32, m_f144, 144, 0.2f)                        \
    F(C, F32, m_f148, 148, 0.1f)                        \
    F(C, F32, m_f152, 152, 0.001f)                      \
    F(C, F32, m_f156, 156, 0.01f)                       \
    F(C, F32, m_f160, 160, 0.05f)                       \
    F(C, F32, m_f164, 164, 0.2f)                        \
    F(C, F32, m_fBalanceInputGain, 168, 1.0f)           \
    F(C, F32, m_fUnarmedDamageState0, 172, 1.0f)        \
    F(C, F32, m_fUnarmedDamageState1, 176, 0.75f)       \
    F(C, F32, m_fUnarmedDamageState2, 180, 0.25f)       \
    F(C, F32, m_fSprintRegenState1, 184, 8.0f)          \
    F(C, F32, m_fSprintRegenState2, 188, 5.0f)          \
    F(C, F32, m_fSprintMaxState1, 192, 60.0f)           \
    F(C, F32, m_fSprintMaxState2, 196, 50.0f)           \
    F(C, S32, m_nFatiguedMinutes, 200, 180)             \
    F(C, S32, m_nTiredMinutes, 204, 180)                \
    F(C, S32, m_i208, 208, 60)                          \
    F(C, F32, m_f212, 212, -0.5f)                       \
    F(C, F32, m_f216, 216, 20.0f)                       \
    F(C, F32, m_fHeadTurnMin0, 220, -102.5f)            \
    F(C, F32, m_fHeadTurnMax0, 224, 102.5f)             \
    F(C, F32, m_fHeadTurnMin1, 228, -40.0f)             \
    F(C, F32, m_fHeadTurnMax1, 232, 40.0f)              \
    F(C, F32, m_f236, 236, -0.3f)                       \
    F(C, F32, m_f240, 240, 4.0f)                        \
    F(C, F32, m_fJawMaxAngle, 244, 7.0f)                \
    F(C, F32, m_fSecondJawMaxAngle, 248, -1.75f)        \
    F(C, String, m_sMeleeCrosshair, 252, "meleetarget") \
    F(C, F32, m_fFallStartHeight, 256, 2.0f)            \
    F(C, F32, m_fFallHeight, 260, 0.5f)                 \
    F(C, F32, m_fFullAccuracyLockTime, 264, 2.0f)       \
    F(C, Name, m_nAccuracyMission0, 268, 0)             \
    F(C, F32, m_fAccuracyBonus0, 272, 0.1f)             \
    F(C, Name, m_nAccuracyMission1, 276, 0)             \
    F(C, F32, m_fAccuracyBonus1, 280, 0.1f)             \
    F(C, Name, m_nAccuracyMission2, 284, 0)             \
    F(C, F32, m_fAccuracyBonus2, 288, 0.1f)

// The run of eighteen integers takes 72 bytes, from 24 to 96, which is where m_i96 starts; its
// last element, m_i24[17], is at 92. All of them are 0 by default, but m_i96 and m_i104 are 1, so
// clearing the whole record is not the same as restoring its defaults. The list ends at byte 108.
#define MF_TUNING_FIELDS_DebugPlayerButes(F, A, C)  \
    A(C, S32, m_i24, 24, 18, 0)                     \
    F(C, S32, m_i96, 96, 1)                         \
    F(C, S32, m_i100, 100, 0)                       \
    F(C, S32, m_i104, 104, 1)

#define MF_TUNING_FIELDS_AIButes(F, A, C)           \
    F(C, S32, m_nCombatants0, 24, 2)                \
    F(C, S32, m_nCombatants1, 28, 2)                \
    F(C, S32, m_nCombatants2, 32, 3)                \
    F(C, S32, m_i36, 36, 10)                        \
    F(C, F32, m_fCombatZoneInner, 40, 0.5f)         \
    F(C, F32, m_fCombatZoneRange0, 44, 1.0f)        \
    F(C, F32, m_fCombatZoneRange1, 48, 2.0f)        \
    F(C, F32, m_fCombatZoneRange2, 52, 3.5f)        \
    F(C, F32, m_fCombatZoneOuter, 56, 5.0f)         \
    F(C, S32, m_nFightTokens0, 60, 1)               \
    F(C, S32, m_nFightTokens1, 64, 2)               \
    F(C, S32, m_nFightTokens2, 68, 1)               \
    F(C, S32, m_nFightTokens3, 72, 1)               \
    F(C, F32, m_fTokenIdleLimit, 76, 2.0f)          \
    F(C, F32, m_fTokenIdleLimit3, 80, 20.0f)        \
    F(C, F32, m_fAttackCone, 84, 2.0f)              \
    F(C, F32, m_fAttackConeCosine, 88, 0.866f)      \
    F(C, F32, m_f92, 92, 1.5f)                      \
    F(C, F32, m_f96, 96, 0.8f)                      \
    F(C, F32, m_fLostSightGrace, 100, 7.0f)         \
    F(C, F32, m_fSelectionRange, 104, 30.0f)        \
    F(C, S32, m_nAuthorityPointThreshold, 108, 1)   \
    F(C, F32, m_fTetherMargin, 112, 1.0f)           \
    F(C, F32, m_fTetherMarginCurrent, 116, 3.0f)    \
    F(C, F32, m_fRepickMin, 120, 5.0f)              \
    F(C, F32, m_fRepickMax, 124, 8.0f)              \
    F(C, F32, m_fSprint, 128, 10.0f)                \
    F(C, S32, m_nWarningClearThreshold, 132, 50)    \
    F(C, S32, m_i136, 136, 50)                      \
    F(C, S32, m_nWarningLimit, 140, 5)              \
    F(C, S32, m_nWarningFreeOffence, 144, 50)       \
    F(C, S32, m_nPunishmentDecay, 148, 2)           \
    F(C, S32, m_nPunishmentDecayMultiplier, 152, 3) \
    F(C, F32, m_f156, 156, 30.0f)                   \
    F(C, F32, m_f160, 160, 30.0f)                   \
    F(C, F32, m_f164, 164, 1.5f)

// Six pairs of a bone number and a radius, each pair eight bytes: bone n lies at 24 + 8 * n and
// its radius at 28 + 8 * n, so pair 5 is at 64 and 68. A number may occur twice: bone 2 is the
// default of pair 0 with radius 0.35 and of pair 3 with 0.1, so a table keyed by bone would lose
// one of them. The bone is an integer and the radius a float, which rules out a single run. The
// list ends at 72.
#define MF_TUNING_FIELDS_FightCollisionButes(F, A, C) \
    F(C, S32, m_nBone0, 24, 2)                        \
    F(C, F32, m_fRadius0, 28, 0.35f)                  \
    F(C, S32, m_nBone1, 32, 11)                       \
    F(C, F32, m_fRadius1, 36, 0.35f)                  \
    F(C, S32, m_nBone2, 40, 16)                       \
    F(C, F32, m_fRadius2, 44, 0.2f)                   \
    F(C, S32, m_nBone3, 48, 2)                        \
    F(C, F32, m_fRadius3, 52, 0.1f)                   \
    F(C, S32, m_nBone4, 56, 4)                        \
    F(C, F32, m_fRadius4, 60, 0.2f)                   \
    F(C, S32, m_nBone5, 64, 7)                        \
    F(C, F32, m_fRadius5, 68, 0.2f)

// Each colour part is an integer of its own, so the parts can be changed singly and their order is
// that of the offsets: red 24, green 28, blue 32, alpha 36. The defaults are a light grey, 215 in
// the three colours, at alpha 255. The slots are wide enough for values over 255; nothing here
// limits them. The list ends at byte 40.
#define MF_TUNING_FIELDS_ButtonTriggerButes(F, A, C) \
    F(C, S32, m_nTextRed, 24, 215)                   \
    F(C, S32, m_nTextGreen, 28, 215)                 \
    F(C, S32, m_nTextBlue, 32, 215)                  \
    F(C, S32, m_nTextAlpha, 36, 255)

// m_nAttackCheckFrames at 36 is an integer between floats. Its default is 15, a count of frames by
// its name, so what it amounts to in time would depend on the frame rate: half a second at 30
// frames a second, a quarter at 60. The quiet range has 0.2 for slow and 0.4 for fast, and the
// walk range 0.4 to 1.0, so by default the fast quiet range equals the walk minimum. The list ends
// at byte 56.
#define MF_TUNING_FIELDS_PlayerAwarenessButes(F, A, C) \
    F(C, F32, m_f24, 24, 0.3f)                         \
    F(C, F32, m_f28, 28, 3.0f)                         \
    F(C, F32, m_f32, 32, 5.0f)                         \
    F(C, S32, m_nAttackCheckFrames, 36, 15)            \
    F(C, F32, m_fQuietRangeSlow, 40, 0.2f)             \
    F(C, F32, m_fQuietRangeFast, 44, 0.4f)             \
    F(C, F32, m_fWalkRangeMin, 48, 0.4f)               \
    F(C, F32, m_fWalkRangeMax, 52, 1.0f)

// Factor n lies at 24 + 4 * n, from 24 for factor 0 to 284 for factor 65, so the list ends at 288.
// The factors are single fields rather than a run of 66 since their defaults differ: most are 2.0,
// but factor 4 is 3.0, factor 22 is 4.0 and factor 45, at 24 + 180 = 204, is 2.5. The name to look
// up is m_fSurfaceFactor45, without brackets. The number in a name is its place in the order, so
// inserting a factor in the middle would give each later number another offset.
#define MF_TUNING_FIELDS_SurfaceSoundRangeButes(F, A, C) \
    F(C, F32, m_fSurfaceFactor0, 24, 2.0f)               \
    F(C, F32, m_fSurfaceFactor1, 28, 2.0f)               \
    F(C, F32, m_fSurfaceFactor2, 32, 2.0f)               \
    F(C, F32, m_fSurfaceFactor3, 36, 1.0f)               \
    F(C, F32, m_fSurfaceFactor4, 40, 3.0f)               \
    F(C, F32, m_fSurfaceFactor5, 44, 2.0f)               \
    F(C, F32, m_fSurfaceFactor6, 48, 2.0f)               \
    F(C, F32, m_fSurfaceFactor7, 52, 2.0f)               \
    F(C, F32, m_fSurfaceFactor8, 56, 2.0f)               \
    F(C, F32, m_fSurfaceFactor9, 60, 2.0f)               \
    F(C, F32, m_fSurfaceFactor10, 64, 2.0f)              \
    F(C, F32, m_fSurfaceFactor11, 68, 2.0f)              \
    F(C, F32, m_fSurfaceFactor12, 72, 2.0f)              \
    F(C, F32, m_fSurfaceFactor13, 76, 2.0f)              \
    F(C, F32, m_fSurfaceFactor14, 80, 2.0f)              \
    F(C, F32, m_fSurfaceFactor15, 84, 3.0f)              \
    F(C, F32, m_fSurfaceFactor16, 88, 1.0f)              \
    F(C, F32, m_fSurfaceFactor17, 92, 2.0f)              \
    F(C, F32, m_fSurfaceFactor18, 96, 2.0f)              \
    F(C, F32, m_fSurfaceFactor19, 100, 2.0f)             \
    F(C, F32, m_fSurfaceFactor20, 104, 2.0f)             \
    F(C, F32, m_fSurfaceFactor21, 108, 2.0f)             \
    F(C, F32, m_fSurfaceFactor22, 112, 4.0f)             \
    F(C, F32, m_fSurfaceFactor23, 116, 2.0f)             \
    F(C, F32, m_fSurfaceFactor24, 120, 2.0f)             \
    F(C, F32, m_fSurfaceFactor25, 124, 3.0f)             \
    F(C, F32, m_fSurfaceFactor26, 128, 3.0f)             \
    F(C, F32, m_fSurfaceFactor27, 132, 2.0f)             \
    F(C, F32, m_fSurfaceFactor28, 136, 2.0f)             \
    F(C, F32, m_fSurfaceFactor29, 140, 2.0f)             \
    F(C, F32, m_fSurfaceFactor30, 144, 3.0f)             \
    F(C, F32, m_fSurfaceFactor31, 148, 3.0f)             \
    F(C, F32, m_fSurfaceFactor32, 152, 3.0f)             \
    F(C, F32, m_fSurfaceFactor33, 156, 2.0f)             \
    F(C, F32, m_fSurfaceFactor34, 160, 2.0f)             \
    F(C, F32, m_fSurfaceFactor35, 164, 3.0f)             \
    F(C, F32, m_fSurfaceFactor36, 168, 3.0f)             \
    F(C, F32, m_fSurfaceFactor37, 172, 3.0f)             \
    F(C, F32, m_fSurfaceFactor38, 176, 2.0f)             \
    F(C, F32, m_fSurfaceFactor39, 180, 2.0f)             \
    F(C, F32, m_fSurfaceFactor40, 184, 2.0f)             \
    F(C, F32, m_fSurfaceFactor41, 188, 2.0f)             \
    F(C, F32, m_fSurfaceFactor42, 192, 2.0f)             \
    F(C, F32, m_fSurfaceFactor43, 196, 2.0f)             \
    F(C, F32, m_fSurfaceFactor44, 200, 2.0f)             \
    F(C, F32, m_fSurfaceFactor45, 204, 2.5f)             \
    F(C, F32, m_fSurfaceFactor46, 208, 2.0f)             \
    F(C, F32, m_fSurfaceFactor47, 212, 2.0f)             \
    F(C, F32, m_fSurfaceFactor48, 216, 2.0f)             \
    F(C, F32, m_fSurfaceFactor49, 220, 2.0f)             \
    F(C, F32, m_fSurfaceFactor50, 224, 2.0f)             \
    F(C, F32, m_fSurfaceFactor51, 228, 2.0f)             \
    F(C, F32, m_fSurfaceFactor52, 232, 2.0f)             \
    F(C, F32, m_fSurfaceFactor53, 236, 2.0f)             \
    F(C, F32, m_fSurfaceFactor54, 240, 2.0f)             \
    F(C, F32, m_fSurfaceFactor55, 244, 2.0f)             \
    F(C, F32, m_fSurfaceFactor56, 248, 4.0f)             \
    F(C, F32, m_fSurfaceFactor57, 252, 1.0f)             \
    F(C, F32, m_fSurfaceFactor58, 256, 1.5f)             \
    F(C, F32, m_fSurfaceFactor59, 260, 3.0f)             \
    F(C, F32, m_fSurfaceFactor60, 264, 2.0f)             \
    F(C, F32, m_fSurfaceFactor61, 268, 3.0f)             \
    F(C, F32, m_fSurfaceFactor62, 272, 1.0f)             \
    F(C, F32, m_fSurfaceFactor63, 276, 1.0f)             \
    F(C, F32, m_fSurfaceFactor64, 280, 1.0f)             \
    F(C, F32, m_fSurfaceFactor65, 284, 1.0f)

// Apart from m_nStimulusKind, which defaults to 87, every default is zero, so a record that sets
// just its kind has a lifetime and ranges of 0.0. The three m_b switches at 52, 56 and 60 are
// stored as whole integers. Kind and priority are integers and the five entries from 32 to 48
// floats. The list ends at byte 64.
#define MF_TUNING_FIELDS_StimulusButes(F, A, C)  \
    F(C, S32, m_nStimulusKind, 24, 87)           \
    F(C, S32, m_nPriority, 28, 0)                \
    F(C, F32, m_fLifetime, 32, 0.0f)             \
    F(C, F32, m_fDefaultRange, 36, 0.0f)         \
    F(C, F32, m_fVisionRange, 40, 0.0f)          \
    F(C, F32, m_fDefaultAuthorityRange, 44, 0.0f) \
    F(C, F32, m_fSpare, 48, 0.0f)                \
    F(C, S32, m_bLocateAtSubject, 52, 0)         \
    F(C, S32, m_bTrackLocation, 56, 0)           \
    F(C, S32, m_bObjectPriority, 60, 0)

// Six integers and then one text at 48, ending at byte 52. Two of the defaults are not zero: the
// stimulus kind is 87, the same as in StimulusButes, and the victim class is 7. A zeroed record
// therefore differs from a default one in both. m_sCrimeName has no default and may be nullptr.
// m_nPointLimit and m_nPoints are different fields, at 28 and 44, both 0.
#define MF_TUNING_FIELDS_PunishmentButes(F, A, C)  \
    F(C, S32, m_nStimulusKind, 24, 87)             \
    F(C, S32, m_nPointLimit, 28, 0)                \
    F(C, S32, m_nStimulusFlag, 32, 0)              \
    F(C, S32, m_nHighRisk, 36, 0)                  \
    F(C, S32, m_nVictimClass, 40, 7)               \
    F(C, S32, m_nPoints, 44, 0)                    \
    F(C, String, m_sCrimeName, 48, nullptr)

// Each of the five spine joints has sixteen bytes in the same order: yaw minimum, yaw maximum,
// pitch minimum, pitch maximum. Joint n, counted from 1, starts at 24 + 16 * (n - 1), so joint 3
// starts at 56 and its pitch maximum is at 68. By default each minimum is the negative of its
// maximum, and the limits widen from joint 1 (10 and 5) to joint 3 (20 and 15) and then stay. The
// fade starts at 30.0 and ends at 40.0; a fade computed over their difference needs the two
// unequal. The list ends at 124.
#define MF_TUNING_FIELDS_GlobalSpineControlButes(F, A, C) \
    F(C, F32, m_fSpine1YawMin, 24, -10.0f)                \
    F(C, F32, m_fSpine1YawMax, 28, 10.0f)                 \
    F(C, F32, m_fSpine1PitchMin, 32, -5.0f)               \
    F(C, F32, m_fSpine1PitchMax, 36, 5.0f)                \
    F(C, F32, m_fSpine2YawMin, 40, -15.0f)                \
    F(C, F32, m_fSpine2YawMax, 44, 15.0f)                 \
    F(C, F32, m_fSpine2PitchMin, 48, -10.0f)              \
    F(C, F32, m_fSpine2PitchMax, 52, 10.0f)               \
    F(C, F32, m_fSpine3YawMin, 56, -20.0f)                \
    F(C, F32, m_fSpine3YawMax, 60, 20.0f)                 \
    F(C, F32, m_fSpine3PitchMin, 64, -15.0f)              \
    F(C, F32, m_fSpine3PitchMax, 68, 15.0f)               \
    F(C, F32, m_fSpine4YawMin, 72, -20.0f)                \
    F(C, F32, m_fSpine4YawMax, 76, 20.0f)                 \
    F(C, F32, m_fSpine4PitchMin, 80, -15.0f)              \
    F(C, F32, m_fSpine4PitchMax, 84, 15.0f)               \
    F(C, F32, m_fSpine5YawMin, 88, -20.0f)                \
    F(C, F32, m_fSpine5YawMax, 92, 20.0f)                 \
    F(C, F32, m_fSpine5PitchMin, 96, -15.0f)              \
    F(C, F32, m_fSpine5PitchMax, 100, 15.0f)              \
    F(C, F32, m_fFadeStartDistance, 104, 30.0f)           \
    F(C, F32, m_fFadeEndDistance, 108, 40.0f)             \
    F(C, F32, m_fNearRadius, 112, 2.0f)                   \
    F(C, F32, m_fMaxTargetDistance, 116, 15.0f)           \
    F(C, F32, m_fFieldOfView, 120, 150.0f)

// The yaw limits lie maximum first, 120.0 at 64 and then -120.0 at 68, the reverse of the order in
// GlobalSpineControlButes, so the two classes cannot share code that reads a minimum and then a
// maximum. The five spine shares add up to 1.8 by default, not to 1, so they are not parts of one
// whole; the two arm shares add up to 1.0. m_nLookFromJoint at 60 is the one integer. The list
// ends at byte 72.
#define MF_TUNING_FIELDS_SpineControlWeightButes(F, A, C) \
    F(C, F32, m_fMaxYawRate, 24, 500.0f)                  \
    F(C, F32, m_fMaxPitchRate, 28, 200.0f)                \
    F(C, F32, m_fSpine1Share, 32, 0.3f)                   \
    F(C, F32, m_fSpine2Share, 36, 0.3f)                   \
    F(C, F32, m_fSpine3Share, 40, 0.4f)                   \
    F(C, F32, m_fSpine4Share, 44, 0.4f)                   \
    F(C, F32, m_fSpine5Share, 48, 0.4f)                   \
    F(C, F32, m_fArmJoint1Share, 52, 0.5f)                \
    F(C, F32, m_fArmJoint2Share, 56, 0.5f)                \
    F(C, S32, m_nLookFromJoint, 60, 14)                   \
    F(C, F32, m_fMaxYaw, 64, 120.0f)                      \
    F(C, F32, m_fMinYaw, 68, -120.0f)

// The damage values are stored as two pairs of points and speed, not as two ranges: points 0.0 at
// speed 0.0 (124, 128), then points 250.0 at speed 72.0 (132, 136). Reading 124 and 128 as the
// minimum and maximum of one quantity would mix points with speed. The steering rates out and back
// are equal by default but separate, as are the dead zones of the two stick axes.
// m_fDownhillSpeedFactor is 1.15, above 1, while the smallest sprint speed fraction is 0.7. All
// entries are floats and fill 24 to 140.
#define MF_TUNING_FIELDS_BikeButes(F, A, C)           \
    F(C, F32, m_fCrashImpactSpeed, 24, 0.2f)          \
    F(C, F32, m_f28, 28, 0.6f)                        \
    F(C, F32, m_f32, 32, 1000.0f)                     \
    F(C, F32, m_fSprintDecay, 36, 0.01f)              \
    F(C, F32, m_fMinSprintSpeedFraction, 40, 0.7f)    \
    F(C, F32, m_fSprintBoost, 44, 0.2f)               \
    F(C, F32, m_f48, 48, 4.0f)                        \
    F(C, F32, m_f52, 52, 45.0f)                       \
    F(C, F32, m_fSteerRateOut, 56, 0.2f)              \
    F(C, F32, m_fSteerRateBack, 60, 0.2f)             \
    F(C, F32, m_fLeanPerSteer, 64, 3.0f)              \
    F(C, F32, m_f68, 68, 0.2f)                        \
    F(C, F32, m_f72, 72, 0.08f)                       \
    F(C, F32, m_f76, 76, 0.1f)                        \
    F(C, F32, m_f80, 80, 0.2f)                        \
    F(C, F32, m_fMaxLean, 84, 0.3f)                   \
    F(C, F32, m_fFallenDrag, 88, 0.04f)               \
    F(C, F32, m_fDownhillSpeedFactor, 92, 1.15f)      \
    F(C, F32, m_fStickDeadZoneX, 96, 0.5f)            \
    F(C, F32, m_fStickDeadZoneY, 100, 0.5f)           \
    F(C, F32, m_fAirYawGain, 104, 0.08f)              \
    F(C, F32, m_fAirYawDamping, 108, 0.01f)           \
    F(C, F32, m_fAirPitchGain, 112, 0.08f)            \
    F(C, F32, m_fAirPitchDamping, 116, 0.01f)         \
    F(C, F32, m_fPowerSlideMinSpeed, 120, 0.18f)      \
    F(C, F32, m_fDamagePointsMin, 124, 0.0f)          \
    F(C, F32, m_fDamageSpeedMin, 128, 0.0f)           \
    F(C, F32, m_fDamagePointsMax, 132, 250.0f)        \
    F(C, F32, m_fDamageSpeedMax, 136, 72.0f)

// Two integers, then two floats, ending at byte 40. The count and the time are separate limits, 2
// and 5000 by default. m_fPedDiveMinSpeed is small at 0.17 and has to stay a float: stored as an
// integer it would become 0.
#define MF_TUNING_FIELDS_TrafficButes(F, A, C) \
    F(C, S32, m_nStuckCarCount, 24, 2)         \
    F(C, S32, m_nStuckTime, 28, 5000)          \
    F(C, F32, m_fPedLookAhead, 32, 8.0f)       \
    F(C, F32, m_fPedDiveMinSpeed, 36, 0.17f)

// A single run of twenty integers that default to 0: element n lies at 24 + 4 * n, the last,
// m_Requests[19], at 100, and the list ends at 104. An index of 20 or more is refused. The name
// has no type letter, unlike most others, so the type text of FindTuningField is what tells that
// the elements are "s32".
#define MF_TUNING_FIELDS_ActionMapButes(F, A, C) \
    A(C, S32, m_Requests, 24, 20, 0)

// Every class with a list.
#define MF_TUNING_CLASSES(X) \
    X(FightCamButes) \
    X(FollowCam3Butes) \
    X(VehicleCamButes) \
    X(CoasterCamButes) \
    X(OffsetCamButes) \
    X(FirstPersonCamButes) \
    X(StoreCamButes) \
    X(ArcadeRaceCameraButes) \
    X(CinematicButes) \
    X(CinematicShotButes) \
    X(CinematicShotGroupButes) \
    X(DodgeballCamButes) \
    X(DodgeballPhysicsButes) \
    X(DodgeballAIButes) \
    X(DodgeballAIRampButes) \
    X(DodgeballGameButes) \
    X(DodgeballArenaButes) \
    X(SoccerPButes) \
    X(ArmWrestlingButes) \
    X(TimeCycleButes) \
    X(TimePeriodButes) \
    X(AreaTransitionButes) \
    X(RadarButes) \
    X(MenuButes) \
    X(ObjectButes) \
    X(ProjectileButes) \
    X(CrosshairButes) \
    X(PropButes) \
    X(PropExtraButes) \
    X(PickupButes) \
    X(PickupListButes) \
    X(TaggingButes) \
    X(PhotoButes) \
    X(FrisbeeButes) \
    X(MiscGameButes) \
    X(PlayerButes) \
    X(DebugPlayerButes) \
    X(AIButes) \
    X(FightCollisionButes) \
    X(ButtonTriggerButes) \
    X(PlayerAwarenessButes) \
    X(SurfaceSoundRangeButes) \
    X(StimulusButes) \
    X(PunishmentButes) \
    X(GlobalSpineControlButes) \
    X(SpineControlWeightButes) \
    X(BikeButes) \
    X(TrafficButes) \
    X(ActionMapButes)
