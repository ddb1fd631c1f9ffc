#pragma once
// The vehicle: the abstract base of every drivable entity, the car and the
// two-wheeler. It adds to the physical entity what all vehicles share: the
// seats and their occupants, the pedals and the steering, the handling
// record, the autopilot, colours, health, the creator and the deletion rules
// that follow from it, the vehicle class, sleep while the ground's collision
// is out, fading, cut-scene hiding and the driver's attachment. Vehicles
// live in the vehicle pool of 15 slots; scripts and blips name a vehicle by
// its pool handle.
#include <cstddef>
#include <cstdint>

#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/physics/Physical.h"
#include "game/vehicles/AutoPilot.h"
#include "game/vehicles/VehicleSeatList.h"
#include "game/world/References.h"

class CColPoint;
class CPed;
struct AM_Attachment;
struct tHandlingData;

enum VehicleStatusEnum : int {
    VEHSTATUS_PLAYER = 0,
    VEHSTATUS_ON_RAILS = 2,
    VEHSTATUS_PHYSICS = 3,
    VEHSTATUS_ABANDONED = 4,
    VEHSTATUS_WRECKED = 5,
    VEHSTATUS_PICKED_UP = 7,
};

enum VehicleCreatorEnum : uint8_t {
    CREATOR_NONE = 0,
    CREATOR_AMBIENT = 1,
    CREATOR_SCRIPT = 2,
    CREATOR_CAR_GENERATOR = 3,
    CREATOR_GARAGE = 4,
};

enum VehicleClassEnum : int {
    VEHCLASS_NONE = 0,
    VEHCLASS_CAR = 1,
    VEHCLASS_BICYCLE = 2,
    VEHCLASS_COP_BIKE = 3,
    VEHCLASS_TRUCK = 4,
    VEHCLASS_HEAVY = 5,
    VEHCLASS_MOWER = 6,
    VEHCLASS_GOKART = 7,
    VEHCLASS_SCOOTER = 8,
    VEHCLASS_RACER_BIKE = 9,
    VEHCLASS_ARCADE_CAR = 10,
    VEHCLASS_CUSTOM_BIKE = 11,
    VEHCLASS_BAN_BIKE = 12,
    VEHCLASS_MOUNTAIN_BIKE = 13,
    VEHCLASS_AQUA_BIKE = 14,
};

// A wheel's state, written by the tyre models, read by the wheel visuals,
// effects and sounds.
enum tWheelState : int32_t {
    WHEEL_STATE_NORMAL = 0,
    WHEEL_STATE_SPINNING = 1,
    WHEEL_STATE_SKIDDING = 2,
    WHEEL_STATE_FIXED = 3,
};

class CVehicle : public CPhysical {
public:
    // m_vehicleFlags
    static constexpr uint8_t kFlagCanBeDamaged = 0x02;
    static constexpr uint8_t kFlagFadingOut = 0x04;
    static constexpr uint8_t kFlagRoadScanned = 0x08;
    static constexpr uint8_t kFlagLightsOn = 0x10;
    static constexpr uint8_t kFlagHandbrake = 0x20;
    static constexpr uint8_t kFlagEngineOn = 0x40;
    static constexpr uint8_t kFlagScriptCreated = 0x80;
    // m_vehicleFlags2
    static constexpr uint8_t kFlag2ParkOnArrival = 0x01;
    static constexpr uint8_t kFlag2WheelOnPhysical = 0x02;
    static constexpr uint8_t kFlag2Collided = 0x40;
    // m_vehicleFlags3
    static constexpr uint8_t kFlag3SirenAlwaysOn = 0x04;
    static constexpr uint8_t kFlag3CutsceneSafe = 0x08;
    static constexpr uint8_t kFlag3AbandonedAfterDriven = 0x10;
    static constexpr uint8_t kFlag3Asleep = 0x20;
    // A cruising car looks ahead for a place to park; only scripts set it.
    static constexpr uint8_t kFlag3ParkingLookAhead = 0x80;
    // Entity flags that make a vehicle immune to a kind of damage, and the
    // one that lets only the player do damage.
    static constexpr int kEfNoExplosionDamage = 10;
    static constexpr int kEfNoDamageKind5 = 19;
    static constexpr int kEfNoCollisionDamage = 20;
    static constexpr int kEfOnlyPlayerDamages = 21;
    static constexpr float kResetHealth = 100000.0f;
    static constexpr int kNumPoolSlots = 15;

    // A vehicle for a subclass's constructor, made by the creator given.
    explicit CVehicle(unsigned char createdBy);
    ~CVehicle() override;
    // Through the vehicle pool: null when all 15 slots are taken, or when
    // the handling data could not be read (no vehicle can be made then).
    static void* operator new(size_t) noexcept;
    static void operator delete(void* p);

    bool IsType(short id) const override { return id == GetCVehicle(); }
    static short GetCVehicle();
    // Status 0 to 7; the 4 of a driven vehicle marks it abandoned after
    // being driven, 3 switches it to real physics first.
    void SetStatus(int status) override;
    void SetModelIndex(unsigned int index, bool b) override;
    void SetupLighting() override;
    void FlagToDestroyWhenNextProcessed() override {}

    // Appended virtual interface, in slot order.
    virtual void ProcessControlInputs() {}
    virtual void GetComponentWorldPosition(int, CVector&) {}
    virtual bool IsComponentPresent(int) { return false; }
    virtual void SetComponentRotation(int, CVector) {}
    virtual void OpenDoor(int component, int door, float ratio);
    virtual bool IsOpenTopCar() { return false; }
    virtual void RemoveRefsToVehicle(CEntity* entity) = 0;
    virtual bool SetUpWheelColModel(CColModel*) { return false; }
    virtual void BurstTyre(unsigned char, bool) {}
    virtual bool IsClearToDriveAway();
    virtual bool IsInUse() const { return m_seatList.IsOccupied(); }
    virtual void PlaceOnGround(float x, float y, float z, float heading) = 0;
    virtual float GetHeightAboveRoad();
    virtual void PlayCarHorn() {}
    virtual void SetSteerAngle(float angle) { m_steerAngle = angle; }
    virtual float GetCollisionDamagePoints() const { return 250.0f; }
    virtual void AttachDriver(int socket, int node);
    virtual void ProcessDirection(CVector direction) = 0;

    void Reset(bool);
    void SetVehicleCreatedBy(unsigned char createdBy);
    static bool DeletableVehicleCreatedBy(unsigned char createdBy);
    bool CanBeDeleted() const;
    // Once a frame, first thing of the subclasses' step.
    void UpdateSleepState();
    void UpdateClumpAlpha();
    bool IsAsleep() const { return (m_vehicleFlags3 & kFlag3Asleep) != 0; }
    // Hides or shows the vehicle and its occupants for a scripted cut
    // (nothing while the vehicle is cut-scene safe, as after every reset).
    void NISStateChange(bool entering);
    // Starts an authored route (looped: again from its start at its end), on
    // rails or steered with physics.
    void FollowRoute(int route, bool onRails, bool looped);

    int GetVehicleAppearance() const;
    int GetVehicleClass() const;
    bool UsesSiren() const;
    bool CanDoorsBeDamaged() const { return m_doorLock == 0 || m_doorLock == 1 || m_doorLock == 7; }
    bool CanBeDamaged() const { return (m_vehicleFlags & kFlagCanBeDamaged) != 0; }
    void SetCanBeDamaged(bool on);
    // The driver's wanted direction in the vehicle's own frame.
    CVector GetDriverDirection() const;
    // The player's steering (true) or pedal (false) input from the
    // vehicle's pad (0 or 1; any other reads none).
    float GetPlayerMovement(bool steering) const;
    void SetGasPedal(float input) { m_gasPedal = input * m_gasPedalScale; }
    uint32_t GetTimeOfLastPowerSlide() const { return m_timeOfLastPowerSlide; }
    float GetPowerSlideMultiplier() const { return m_powerSlideMultiplier; }
    void BlipAsPlayersBike();
    // Counts a car once in the statistic of cars egged.
    void UpdateEggedStat();

    // Headlights by the clock (on from 20:00 plus the seed's low six bits
    // of minutes until 06:00, 07:00 for a bike, less those minutes) or by
    // fog and wet roads above the seed's share; and the lights flag taking
    // that wish: a wreck keeps its state, an abandoned vehicle only
    // switches off, and only out of the camera's way.
    bool LightsWanted(int hour, int minute, float fog, float wetRoads) const;
    void UpdateLightsFlag(bool wanted, const CVector& camera);

    // Damage (VehicleDamage.cpp).
    void InflictDamage(CEntity* damager, int kind, float amount, CVector point, CColPoint* contact,
                       bool reactDriver);

    // Wheels and the collision shifts (VehicleWheels.cpp, VehicleShift.cpp).
    void ProcessWheel(CVector& wheelForward, CVector& wheelRight, CVector& contactSpeed, CVector& contactPoint,
                      int wheelsOnGround, float thrust, float brake, float adhesion, char wheel, float* unused,
                      tWheelState* state, unsigned short special);
    float ProcessWheelRotation(tWheelState state, const CVector& forward, const CVector& speed, float radius);
    // The identity under which the light, pool, glint or wheel mark of that
    // offset is registered: one base per vehicle slot, further apart than
    // any vehicle's offsets.
    uintptr_t LightIdentity(int offset) const;
    // Glints of sunlight on a car's body when the camera looks along it
    // toward the sun's reflection.
    void DoSunGlare();
    // The water's push on a floating car or bike, damped by how deep it
    // lies and applied at the buoyancy centre; returns the share of its
    // weight the water bears (0 for a massless vehicle).
    float ApplyWaterForce(const CVector& centre, const CVector& force);
    // Afloat and not sinking: the deeper it lies, the more it is slowed.
    void DampAfloat(float submerged);
    // Sunk with nobody aboard: the player forgets it and it joins the
    // ambient traffic, owned by nobody.
    void AbandonSunk();
    int ProcessVerticalShift(CMatrix& matrix, float& dz, bool unused, CColPoint* contact, unsigned int restore,
                             bool sectorFlag);
    int ProcessHorizontalShift(CMatrix& matrix, float lift, float& dz, CColPoint* contact, unsigned int restore,
                               bool sectorFlag, CVector* contactOffset);

    // Entity reactions the physical step's collision report uses.
    void Teleport(CVector position) override;
    // A car takes a projectile's damage (an egg from the player counts, a
    // class-10 car blows up); a bike passes the hit to its rider.
    void StruckByProjectile(const ProjectileStrike& strike) override;
    // The collision damage reaching a breakable target; the mower's blades
    // grind what they break.
    void GrindInto(CEntity* target, CColPoint* point) override;
    CEntity* DriverEntity() const override;
    // A faint vehicle fading out for removal writes no depth.
    bool WritesNoDepthWhenFaint() const override { return (m_vehicleFlags & kFlagFadingOut) != 0; }
    // Plays the body's layer-0 animation again from its start (a vehicle left
    // behind by an area transition).
    void RestartBaseAnimation();

    VehicleSeatList m_seatList;
    uint8_t m_createdBy = CREATOR_NONE;
    float m_gasPedal = 0.0f;
    float m_brakePedal = 0.0f;
    float m_gasPedalScale = 1.0f;
    float m_steerAngle = 0.0f;
    tHandlingData* m_pHandling = nullptr;
    CAutoPilot m_autoPilot;
    uint8_t m_primaryColour = 0;
    uint8_t m_secondaryColour = 0;
    int8_t m_extraComponents[2] = {-1, -1};
    uint8_t m_vehicleFlags = 0;
    uint8_t m_vehicleFlags2 = 0;
    uint8_t m_vehicleFlags3 = 0;
    float m_health = kResetHealth;
    uint8_t m_currentGear = 1;
    uint32_t m_timeBlownUp = 0;
    float m_frontGroundZ = 0.0f;
    float m_rearGroundZ = 0.0f;
    int32_t m_doorLock = 1;
    // The owner, a ped held as an entity.
    CEntityPtr m_pOwner;
    float m_groundOffset = 0.5f;
    float m_steerInput = 0.0f;
    float m_accelerationMult = 1.0f;
    int32_t m_hornCounter = 0;
    uint8_t m_sirenOn = 0;
    uint8_t m_hornState = 0;
    void* m_pStopSign = nullptr;
    CStoredCollPoly m_groundPolys[2];
    uint8_t m_damageStatCounted = 0;
    uint8_t m_eggedStatCounted = 0;
    // The ped stepping out and the frames left to ignore him: each contact
    // the shift passes find with him adds one, each processed frame takes
    // one, and at 0 he is forgotten. A get-off sets and holds the count.
    CPedPtr m_pIgnorePed;
    int8_t m_ignorePedFrames = 0;
    CVector m_sparkLocalPos;
    uint8_t m_sparking = 0;
    AM_Attachment* m_pDriverAttachment = nullptr;
    // The vehicle's animated object: the entity's render object points at
    // it from construction to destruction, so the model's clump becomes an
    // instance of its animation model (skeleton, sockets, base poses).
    AM_RenObj m_renObj;
    VehicleType m_vehicleType = VEHICLE_TYPE_CAR;
    float m_powerSlideMultiplier = 0.0f;
    uint8_t m_powerSliding = 0;
    uint32_t m_timeOfLastPowerSlide = 0;
    int32_t m_controllerPad = 0;
    // Not cleared by the world's clearing of an area.
    bool m_bKeep = false;

    // The rider a ped becomes: the bike's own (it takes the status, the
    // owner and the engine); any other vehicle only seats the driver.
    virtual void AddRider(CPed* ped);
    // Whether a bike's rider is off his seat's attachment (being put on or
    // picked up): the warps leave him where he stands. Never for a car.
    virtual bool IsRiderDetached() const { return false; }
    // The drive force the vehicle conditions compare.
    virtual float GetDriveForce() const { return 0.0f; }

    // The passengers the vehicle takes: only seat 1 carries one, so a car
    // seats one beside its driver and a bike none.
    int GetMaxPassengers() const { return m_seatList.HasSeat(1) ? 1 : 0; }
    // Set when a ped is warped in; a ped warped out clears it and the
    // occupancy byte.
    bool m_bEntered = false;
    uint8_t m_nOccupancy = 0;
};

// A vehicle pointer names a slot of the vehicle pool (0..14).
bool IsVehiclePointerValid_NotInWorld(CVehicle* vehicle);
// And the vehicle is in the world.
bool IsVehiclePointerValid(CVehicle* vehicle);
