#pragma once
// The car: every four-wheeled vehicle, from the town's cars and police cars
// to the go-karts, the ride-on mowers and the arcade race cars. It stands
// on four suspension lines, one per wheel, pushes and brakes through the
// shared tyre model, and keeps a damage manager with its doors, panels and
// lights. The frame, construction and resets live in Automobile.cpp; the
// suspension and ground in AutomobileSuspension.cpp; traction, drive and
// brakes in AutomobileTraction.cpp; the driving inputs and steering in
// AutomobileControls.cpp; the collision shift, stabilisation and kerb
// rumble in AutomobileShift.cpp; the power slide and thruster in
// AutomobileSlide.cpp; meeting entities and peds in AutomobileCollision.cpp;
// damage and blowing up in AutomobileDamage.cpp; doors, components, horn
// and water in AutomobileParts.cpp.
//
// Wheel numbering of every per-wheel array: 0 front left, 1 rear left,
// 2 front right, 3 rear right.
#include <cstddef>
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/effects/EffectProxy.h"
#include "game/vehicles/DamageManager.h"
#include "game/vehicles/Door.h"
#include "game/vehicles/Vehicle.h"

class CAtomic;
class CFrame;

// The current and previous ground surface under one wheel.
struct CarSurfaceRecord {
    int32_t m_current = 0;
    int32_t m_previous = 0;
    void SetCurrentSurfaceType(int32_t surface) {
        m_previous = m_current;
        m_current = surface;
    }
};

class CAutomobile : public CVehicle {
public:
    static constexpr int kNumWheels = 4;
    static constexpr int kNumCarNodes = 20;
    // Car node ids of the model description.
    enum CarNode : int {
        CAR_WHEEL_RF = 1,
        CAR_WHEEL_RM = 2,
        CAR_WHEEL_RB = 3,
        CAR_WHEEL_LF = 4,
        CAR_WHEEL_LM = 5,
        CAR_WHEEL_LB = 6,
        CAR_BUMP_FRONT = 7,
        CAR_BUMP_REAR = 8,
        CAR_WING_RF = 9,
        CAR_WING_RR = 10,
        CAR_DOOR_RF = 11,
        CAR_DOOR_RR = 12,
        CAR_WING_LF = 13,
        CAR_WING_LR = 14,
        CAR_DOOR_LF = 15,
        CAR_DOOR_LR = 16,
        CAR_BONNET = 17,
        CAR_BOOT = 18,
        CAR_WINDSCREEN = 19,
    };
    // m_carFlags
    static constexpr uint8_t kCarOnSand = 0x80;
    // Handling flags read by the car.
    static constexpr uint32_t kHfBonnetFlipped = 0x4;
    static constexpr uint32_t kHfBootFlipped = 0x8;
    static constexpr uint32_t kHfNoDoors = 0x10;
    static constexpr uint32_t kHfBootSideways = 0x200;
    static constexpr uint32_t kHfAiNeutralBias = 0x1000;
    static constexpr uint32_t kHfRearAxleFirst = 0x200000;
    static constexpr uint32_t kHfHandbrakeTraction = 0x400000;
    static constexpr uint32_t kHfHalfSandDrag = 0x4000000;
    static constexpr float kPi = 3.14159265f;
    // The adhesion group of sand ("SAND", "SAND_NOTBEACH").
    static constexpr int kSandGroup = 4;
    // The world's edges: a square of this half-size round the origin.
    static constexpr float kWorldEdge = 850.0f;

    // A car of that model; one made without a model (a negative index) has
    // the first general handling record, no lines and no nodes.
    explicit CAutomobile(int modelIndex = -1, uint8_t createdBy = CREATOR_NONE);
    ~CAutomobile() override;

    static short GetCAutomobile();
    bool IsType(short id) const override { return id == GetCAutomobile() || CVehicle::IsType(id); }
    void SetModelIndex(unsigned int index, bool create) override;
    void ProcessControl() override;
    void ProcessShift(bool) override;
    void Teleport(CVector position) override;
    void PreRender() override;
    void Render() override;
    bool GetUsesSimpleIntegration() const override { return m_seatList.GetOccupantEntity(0) != nullptr; }
    float GetGravityForce() const override;
    void ProcessControlInputs() override;
    bool IsComponentPresent(int n) override { return n >= 0 && n < kNumCarNodes && m_aCarNodes[n] != nullptr; }
    void RemoveRefsToVehicle(CEntity* entity) override;
    bool SetUpWheelColModel(CColModel* colModel) override;
    void PlaceOnGround(float x, float y, float z, float heading) override;
    float GetHeightAboveRoad() override { return m_heightAboveRoad; }
    // The arcade car's rocket from the driver's pad, ahead of the car.
    void FireRocket();
    void SetSteerAngle(float target) override;
    void ProcessDirection(CVector direction) override;
    void OpenDoor(int node, int door, float ratio) override;
    float GetDriveForce() const override { return m_driveAcceleration; }

    // Life and the frame (Automobile.cpp).
    void SetupModelNodes();
    void ResetSuspension();
    void ResetAutomobile(bool);
    int GetDamagedNumber() const { return m_damageManager.GetDamagedNumber(); }
    CEntity* Driver() const { return m_seatList.GetOccupantEntity(0); }
    bool DriverIsPlayer() const;
    CMatrix Transform() const;
    // The car's model collision and its four suspension lines (null when it
    // has none).
    CColModel* CarColModel() const;
    CColLine* SuspensionLines() const;
    float WheelScale() const;
    void BlowUpCar();
    void dmgDrawCarCollidingParticles(const CVector& at, float strength);

    // Suspension and ground (AutomobileSuspension.cpp).
    void SetupSuspensionLines();
    void MoveWheelsAboveGround();
    // Cuts the four lines against the world, leaving each wheel's contact
    // fraction in m_suspensionCompression.
    void ProbeSuspensionLines();
    void ProcessSuspension(CVector* contactPoints, CVector* contactSpeeds, CVector* springDirs);
    void UpdateWheelPositions();
    void ProcessBumps(bool sandDrag);

    // Traction, drive and brakes (AutomobileTraction.cpp).
    void ProcessTraction(CVector* contactPoints, CVector* contactSpeeds);
    void UpdateWheelStates();
    // The sand drag of a player's or an AI car; true when it applied.
    bool ProcessSandDrag(bool player);

    // The collision shift, stabilisation, kerb rumble (AutomobileShift.cpp).
    void UpdateStabilization();
    void UpdateKerbVibration();
    // Drawing (AutomobileVisuals.cpp): wheel effects, exhaust, lights,
    // siren, wheel spin and the wheel nodes.
    void KillWheelEffects();
    void AddWheelEffects();
    void AddExhaust(float forwardKmh);
    void AddLights();
    void AddSiren(const CMatrix& m, const CVector& forward);
    // The red and blue siren intensities at a flash phase (time steps).
    static void SirenIntensities(float phase, float* red, float* blue);
    void SpinWheels();
    void PlaceWheelNodes();

    // Power slide and the arcade thruster (AutomobileSlide.cpp).
    void UpdatePowerSlide();
    void UpdateArcadeThruster();

    // Collisions with entities and peds (AutomobileCollision.cpp).
    int ProcessEntityCollision(CMatrix& newMatrix, CEntity* other, CColPoint* points, bool swept) override;
    bool CheckForPedCollision(CMatrix* oldMatrix);
    bool CheckForVehCollision(CColPoint* contact, CMatrix* matrix);
    void KnockPedOver(CEntity* ped);
    bool AdjustPedAboveCar(CEntity* ped);

    // Damage and destruction (AutomobileDamage.cpp).
    void VehicleDamage(float impulse, unsigned short piece);
    void SetDoorDamage(int node, int door, bool = false);
    void SetPanelDamage(int node, int panel, bool = false);
    void SetBumperDamage(int node, int panel, bool = false);
    void UnBlowUpCar();
    // Shows the atomics of a part whose damage mark (the low two bits of
    // the user word: 1 intact, 2 damaged) equals the state, hides the rest.
    static CAtomic* SetVehicleAtomicVisibilityCB(CAtomic* atomic, void* state);
    // The mark on a door's atomics while it stands open.
    static constexpr uint32_t kAtomicOpenFlag = 0x800;
    // Where a light (0..3: front left, front right, rear left, rear right)
    // sits in the world, from the model's "headlights" and "taillights".
    CVector LightPosition(int light) const;

    // Doors, components, horn, water and the mower (AutomobileParts.cpp).
    void PlayHornIfNecessary();
    void PlayCarHorn() override;
    void ReduceHornCounter() {
        if (m_hornCounter > 0) --m_hornCounter;
    }
    void ProcessBuoyancy();
    void SetAs2PlayerMower(bool on) { m_twoPlayerMower = on ? 1 : 0; }
    // Held at a traffic light: the road segment behind or ahead of an AI
    // car has one.
    bool HasCarStoppedBecauseOfLight() const;
    void SetComponentRotation(int node, CVector degrees) override;
    void GetComponentWorldPosition(int node, CVector& out) override;

    CDamageManager m_damageManager;
    CDoor m_doors[CDamageManager::kNumDoors];
    CFrame* m_aCarNodes[kNumCarNodes] = {};
    CColPoint m_wheelColPoints[kNumWheels];
    float m_suspensionCompression[kNumWheels] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_prevSuspensionCompression[kNumWheels] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_wheelContactTimer[kNumWheels] = {};
    uint8_t m_wheelSkidType[kNumWheels] = {};
    uint8_t m_wheelOnSand[kNumWheels] = {};
    float m_wheelRotation[kNumWheels] = {};
    float m_wheelPosition[kNumWheels] = {};
    float m_wheelSpeed[kNumWheels] = {};
    uint8_t m_carFlags = 0;
    float m_lightFlashPhase = 0.0f;
    uint8_t m_twoPlayerMower = 0;
    uint16_t m_burnout = 0;
    float m_suspensionLength[kNumWheels] = {};
    float m_suspensionLineLength[kNumWheels] = {};
    float m_heightAboveRoad = 0.0f;
    float m_rearTractionMult = 1.0f;
    uint32_t m_timeOfLastBrakeTrack = 0;
    uint32_t m_timeOfLastRocket = 0;
    CVector m_wheelContactOffset[kNumWheels];
    RefPtr<CEntity> m_pWheelContactEntity[kNumWheels];
    uint8_t m_numWheelsOnGround = 0;
    uint8_t m_numDrivenWheelsOnGround = 0;
    tWheelState m_wheelState[kNumWheels] = {};
    uint32_t m_timeOfLastAutoHorn = 0;
    CVector m_groundNormal{0.0f, 0.0f, 1.0f};
    EffectProxySetLocation m_effectSlots[kNumWheels];
    uint32_t m_effectSlotIds[kNumWheels] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    CarSurfaceRecord m_wheelSurface[kNumWheels];

    // This frame's drive acceleration and brake force (the coming-to-rest
    // test and the drive-force condition read them).
    float m_driveAcceleration = 0.0f;
    float m_brakeForce = 0.0f;
    // The states the tyre model returned this frame, stored in the wheel
    // state step.
    tWheelState m_newWheelState[kNumWheels] = {};
    bool m_wheelProcessed[kNumWheels] = {};
    // Mostly under water and going down.
    bool m_sinking = false;
    // The frame was postponed behind a physical a wheel rests on.
    bool m_postponed = false;

    // Whether collision processing also tests the suspension lines; the
    // horizontal shift turns it off. Shared with the bike.
    static bool& LineCheck();
};
