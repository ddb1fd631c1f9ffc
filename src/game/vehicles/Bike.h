#pragma once
// The bike: every two-wheeler, from the bicycles to the scooter and the
// police motorbike. It rides on two suspension lines, leans into turns and
// keeps its balance through stabilising torques, can be pedalled faster in
// bursts, power-slides, hops, is steered in the air, throws its rider in
// crashes, knocks pedestrians over, parks on a stand and can be padlocked.
// The frame and the class live in Bike.cpp; steering and drive in
// BikeControls.cpp, suspension and tyres in BikeWheels.cpp, lean, slide, hop
// and air control in BikeBalance.cpp, the collision shift and water in
// BikeShift.cpp, rider and crashes in BikeRider.cpp, drawing in
// BikeVisuals.cpp.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Quaternion.h"
#include "base/Vector.h"
#include "game/collision/ColModel.h"
#include "game/effects/EffectProxy.h"
#include "game/vehicles/Vehicle.h"

class CFrame;
class CPed;
struct tBikeHandlingData;

// The current and previous ground surface of one wheel.
struct SurfaceTypeRecord {
    uint8_t m_current = 0;
    uint8_t m_previous = 0;
    void SetCurrentSurfaceType(uint8_t surface) {
        m_previous = m_current;
        m_current = surface;
    }
};

enum eBikeWheelSpecial : int {
    BIKE_WHEEL_FRONT = 0,
    BIKE_WHEEL_REAR = 1,
    BIKE_WHEEL_FRONT_REAR_AIRBORNE = 2,
};

class CBike : public CVehicle {
public:
    // m_bikeFlags
    static constexpr uint8_t kControlled = 0x01;
    static constexpr uint8_t kSkidsCleared = 0x02;
    static constexpr uint8_t kNoPhysics = 0x04;
    static constexpr uint8_t kHasRider = 0x08;
    static constexpr uint8_t kPadlocked = 0x10;
    static constexpr uint8_t kFlag20 = 0x20;
    static constexpr uint8_t kParked = 0x40;
    static constexpr uint8_t kMounting = 0x80;
    // m_bikeFlags2
    static constexpr uint8_t kForceSphereUpdate = 0x20;

    static constexpr int kNumNodes = 8;
    static constexpr int kNodeFrontWheel = 4;
    static constexpr int kNodeRearWheel = 5;
    static constexpr int kNumSpheres = 8;
    static constexpr int kNumSpheresRiderless = 5;

    static constexpr float kMoveSpeedLimit = 0.01f;
    static constexpr float kTurnSpeedLimit = 0.01f;
    static constexpr int kMaxStaticCount = 20;
    static constexpr float kGroundSlideMoveResistance = 0.8f;
    static constexpr float kGroundSlideTurnResistance = 0.8f;
    static constexpr float kBurstTyreMod = 0.05f;
    static constexpr float kBurstSpeedMax = 0.12f;
    static constexpr float kWheelTurnForce = 1.0f;
    static constexpr float kHeadSphereRadius = 0.38f;

    // Knock-off reasons.
    static constexpr int kKnockSank = -2;
    static constexpr int kKnockFell = -3;
    static constexpr int kKnockHit = -5;

    CBike(int modelIndex, unsigned char creator);
    ~CBike() override;

    static short GetCBike();
    bool IsType(short id) const override { return id == GetCBike() || CVehicle::IsType(id); }
    bool IsBike() const override { return true; }
    void SetIsStatic(bool on) override;
    void SetModelIndex(unsigned int index, bool create) override;
    void ProcessControl() override;
    void ProcessShift(bool) override;
    void Teleport(CVector position) override;
    void PreRender() override;
    void Render() override;
    bool GetUsesSimpleIntegration() const override { return m_seatList.GetOccupantEntity(0) != nullptr; }
    float GetGravityForce() const override { return 0.008f; }
    int ProcessEntityCollision(CMatrix& newMatrix, CEntity* other, CColPoint* points, bool swept) override;
    void ProcessControlInputs() override;
    void GetComponentWorldPosition(int n, CVector& out) override;
    bool IsComponentPresent(int n) override { return n >= 0 && n < kNumNodes && m_bikeNodes[n] != nullptr; }
    void SetComponentRotation(int n, CVector angles) override;
    void RemoveRefsToVehicle(CEntity* entity) override;
    bool SetUpWheelColModel(CColModel* colModel) override;
    void BurstTyre(unsigned char wheel, bool applyForces) override;
    void PlaceOnGround(float x, float y, float z, float heading) override;
    float GetHeightAboveRoad() override { return m_heightAboveRoad; }
    void PlayCarHorn() override;
    void SetSteerAngle(float target) override;
    float GetCollisionDamagePoints() const override;
    void ProcessDirection(CVector direction) override;
    bool IsRiderDetached() const override { return (m_bikeFlags & kMounting) != 0; }
    float GetDriveForce() const override { return m_driveAccel; }
    const char* GetOwnBaseAnimation() const override;
    float GetSuspensionOffset() const override;
    bool IsPadlocked() const { return (m_bikeFlags & kPadlocked) != 0; }

    // Life (Bike.cpp).
    void ResetBike(bool constructing);
    void SetupModelNodes();
    bool GetNodeMatrix(unsigned int n, CMatrix& out) const;
    // False (the output unchanged) when the model has no such socket.
    bool GetSocketWorldPos(const char* name, CVector& out) const;
    void UpdateStart();
    void KeepRiderAwake();
    bool UpdateState();
    void UpdateAbandoned();
    bool UpdateRestingOnPhysical();
    void UpdatePhysics(float& accel, float& brake);
    void UpdateEnd(float, float);

    // Steering, inputs and drive (BikeControls.cpp).
    void ProcessAutomaticInputs();
    void UpdateRestingSteerAngle();
    void UpdateBarSteerAngle(float);
    float GetMaxTurnAngleAtCurrentSpeed();
    void PlayHornIfNecessary();
    void ReduceHornCounter() {
        if (m_hornCounter > 0) --m_hornCounter;
    }
    void IncBoost(float amount);
    uint32_t GetTimeSinceLastPedalling() const;
    float GetMaxSpeed() const;
    void UpdateSprintAmount();
    void UpdateDriveMechanics(float& accel, float& brake);
    void ProcessMaxDownhillSpeed();
    void PlayGearUpSound();
    void PlayGearDownSound() { PlayGearUpSound(); }
    void UpdateKerbVibration();

    // Suspension and tyres (BikeWheels.cpp).
    void SetupSuspensionLines(bool fromModel);
    void UpdateCollisionSpheres();
    void UpdateSuspension(CVector* contactOffsets);
    void ApplySuspensionForces(CVector* contactOffsets);
    void UpdateWheelsBodyDistance(int a, int b);
    void ResetSuspension();
    void AnimProcControl();
    // The animated object's post-process: the bike's AnimProcControl.
    static void AnimProcControlCB(AM_RenObj* object, void* bike);
    void UpdateSoundAndRumble();
    void UpdateFrontWheel(int wheel, float gripLimit, CVector contactOffset, float brake, float driveAccel);
    void UpdateBackWheel(int wheel, float gripLimit, CVector contactOffset, float brake, float driveAccel);
    void ProcessBikeWheel(const CVector& wheelForward, const CVector& wheelRight, const CVector& contactSpeed,
                          const CVector& contactOffset, unsigned int wheelCount, float drive, float brake,
                          float adhesion, float gripFactor, char wheelId, float* spin, tWheelState* state,
                          eBikeWheelSpecial special, unsigned short tyreState);
    float GetAdhesiveLimitForVehicle(CColPoint& contact) const;
    bool CanWheelApplyForce(unsigned int wheel) const;

    // Lean, stabilisation, slide, hop and air control (BikeBalance.cpp).
    void UpdateLean(CVector previousMoveSpeed);
    void CalculateLeanMatrix();
    // The coronas, bright lights, light pools and point lights of a lit bike.
    void AddLitLights();
    CVector LightPosition(const char* socket, int dummy, const CVector& fallback, CVector* local) const;
    void UpdateStabilization();
    void UpdateStabilization2();
    void UpdatePowerSlide();
    void UpdateAirControl();
    void ProcessHop();
    void SetHop(float hop) { m_hop = hop; }
    void SetAirTrickControl(bool on);
    bool IsHeld() const { return (m_bikeFlags & (kHasRider | kMounting | kParked)) != 0; }

    // Collision shift, ground and water (BikeShift.cpp).
    void MoveWheelsAboveGround();
    void ProcessBuoyancy();

    // Rider and crashes (BikeRider.cpp).
    void AddRider(CPed* ped) override;
    CPed* KnockOffRider(int reason, CVector* point, CPed* rider, bool);
    void CheckForFallingOff(CVector& point);
    void CheckOtherRiderCollision(CColPoint* contact);
    void EvaluateCollisionHitReaction(const CVector& velocity, CColPoint* contact, bool fromShift);
    void VehicleDamage();
    void PlayIdleAnimation();
    CEntity* Rider() const { return m_seatList.GetOccupantEntity(0); }
    bool RiderIsPlayer() const;

    // Drawing (BikeVisuals.cpp).
    void SetUpEffectIDCache();
    void AddBrakeEffect();
    void AddRidingOverSurfaceEffects();
    void EffectRidingOverSurface(int* effect);
    void KillRideOverSurfaceEffects();
    void GetWheelsBottomLocations(CVector* front, CVector* rear) const;
    void AddExhaust();
    void AddShadow();
    // Whether the lights are wanted by the hour, fog and wet roads.

    CFrame* m_bikeNodes[kNumNodes] = {};
    CVector m_groundNormal{0.0f, 0.0f, 1.0f};
    CVector m_leanAxis;
    CVector m_rootMotionOffset;
    CQuaternion m_rootMotionRotation{0.0f, 0.0f, 0.0f, 1.0f};
    tBikeHandlingData* m_pBikeHandling = nullptr;
    uint8_t m_tyreState[2] = {};
    CColPoint m_wheelColPoints[2];
    float m_wheelRatio[2] = {1.0f, 1.0f};
    float m_wheelRatioPrev[2] = {1.0f, 1.0f};
    float m_wheelContactTimer[2] = {};
    uint8_t m_wheelGroundClass[2] = {};
    uint8_t m_wheelSinking[2] = {};
    float m_wheelRotation[2] = {};
    float m_wheelSpin[2] = {};
    float m_wheelHeight[2] = {};
    float m_wheelRestZ[2] = {};
    CVector m_springDir[2];
    float m_suspensionLength[2] = {};
    float m_colLineLength[2] = {};
    float m_heightAboveRoad = 0.0f;
    float m_forwardSpeed = 0.0f;
    float m_driveAccel = 0.0f;
    float m_desiredSpeed = 0.0f;
    // Set by the pedalling once the rider's push stops: the desired speed
    // then stays the one latched, until the next push clears it.
    float m_holdSpeed = 0.0f;
    float m_pedalTarget = 0.0f;
    float m_barSteerAngle = 0.0f;
    float m_leanAngle = 0.0f;
    float m_leanTarget = 0.0f;
    float m_forwardInput = 0.0f;
    float m_sideInput = 0.0f;
    uint8_t m_bikeFlags = 0;
    uint8_t m_bikeFlags2 = 0;
    CEntityPtr m_pRider;  // the ped, as an entity
    float m_wobblePhase = 0.0f;
    CVector m_restingPoint[2];
    RefPtr<CEntity> m_pRestingOn[2];
    uint8_t m_wheelsOnGround = 0;
    uint8_t m_rearOnGround = 0;
    EffectProxySetLocation m_rideSurfaceEffects[2];
    int32_t m_airTrickBlur[2] = {-1, -1};
    bool m_airTrickControl = false;
    bool m_airPitchEnabled = false;
    tWheelState m_wheelState[2] = {};
    int32_t m_pedalSoundState = 1;
    EffectProxySetLocation m_brakeEffect;
    // The effects the proxies were last made with.
    uint16_t m_brakeEffectId = 0xffff;
    uint16_t m_rideSurfaceEffectId = 0xffff;
    float m_turnSpeedMemory = 1.0f;
    uint32_t m_lastPedalTime = 0;
    uint32_t m_prevPedalTime = 0;
    bool m_alreadySkidding = false;
    bool m_braking = false;
    bool m_driving = false;
    bool m_reversing = false;
    bool m_leanMatrixValid = false;
    CMatrix m_leanMatrix;
    float m_sprintAmount = 0.0f;
    float m_hop = 0.0f;
    bool m_wheelsLifted = false;
    int32_t m_handlebarsJoint = -1;
    int32_t m_frontWheelJoint = -1;
    int32_t m_rearWheelJoint = -1;
    int32_t m_frontMudJoint = -1;
    SurfaceTypeRecord m_surfaceRecords[2];
    uint8_t m_abandonedCounter = 0;
    // Sinking in water (the rider is thrown, the bike goes down).
    bool m_sinking = false;
    // The ped that claimed the bike (the vehicle conditions set it).
    RefPtr<CPed> m_pClaimer;

    // Whether the suspension lines are tested against other entities (not
    // during the horizontal shift), and the last collision sound of any bike.
    static bool s_lineCheck;
    static uint32_t s_lastBikeCollisionTime;
    static uint32_t s_lastPedCollision;

    // The skeleton: a joint by name (-1 none), the handlebars' up z, a base
    // animation played exclusively on track 0.
    int AnimJointIndex(const char* name) const;
    float HandlebarsUpZ() const;
    void PlayBaseAnimation(const char* name);
    float WheelScale() const;
    // The model's two suspension lines, null when it has none.
    CColLine* SuspensionLines() const;
    CColModel* BikeColModel() const;
    float VisualWheelScale() const;
    // The frame was postponed behind a physical a wheel rests on.
    bool m_postponed = false;

private:
    // The suspension lines probed against the world's buildings, for a
    // bike the world's collision pass does not test lines for.
    void ProbeSuspensionLines();
    void ApplyStandingRest();
    uint32_t m_lastKerbTick = 0;
};

// The pedal states the bike sound reads by index.
extern const char* const g_SoundPedalStates[8];
