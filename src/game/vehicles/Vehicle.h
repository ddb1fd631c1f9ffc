#pragma once
#include <cstddef>
#include <cstdint>

#include "game/core/Pools.h"
#include "game/world/EntityLighting.h"
#include "game/physics/Physical.h"
#include "game/vehicles/VehicleSeatList.h"
#include "game/world/References.h"

// interim(game/vehicles): the vehicle's fields and handling; only what the pool
// set needs exists yet.
class CColPoint;
class CPed;

class CVehicle : public CPhysical {
public:
    CVehicle() { SetType(ENTITY_TYPE_VEHICLE); }
    static void* operator new(size_t) noexcept { return CPools::ms_pVehiclePool->New(); }
    static void operator delete(void* p) { CPools::ms_pVehiclePool->Delete(static_cast<CVehicle*>(p)); }
    void SetupLighting() override { EntityLighting::AsPed(GetPosition()); }

    int32_t m_vehicleKind = 0;  // 0 car, 1 bike
    // interim(game/vehicles): the autopilot's car mission (1 pursue), the
    // pursuit flag and the siren byte are plain fields until the car AI
    // drives them.
    int32_t m_nInterimCarMission = 0;
    bool m_bInterimPursuit = false;
    uint8_t m_nInterimSiren = 0;
    // interim(game/vehicles): the steering angle (radians, negative one
    // way) is a plain field until the handling sets it.
    float m_fSteerAngle = 0.0f;
    // interim(game/vehicles): doors do not open yet; opening one only
    // names the component, the door and how far.
    void OpenDoor(int component, int door, float ratio);
    uint8_t m_interimCVehicle[0x800] = {};

    // interim(game/vehicles): vehicle damage only records itself: how often
    // it was taken and the last weapon, amount and point.
    void InflictDamage(CEntity* by, int weapon, float damage, CVector at, CColPoint* point, bool b);
    // A car takes a projectile's damage (an egg from the player counts, a
    // class-10 car blows up); a bike passes the hit to its rider.
    void StruckByProjectile(const ProjectileStrike& strike) override;
    // The collision damage reaching a breakable target; the mower's blades
    // grind what they break.
    void GrindInto(CEntity* target, CColPoint* point) override;
    CEntity* DriverEntity() const override;
    int m_nInterimDamageTaken = 0;
    int m_nInterimLastDamageWeapon = 0;
    float m_fInterimLastDamage = 0.0f;
    CVector m_vecInterimLastDamageAt;
    // interim(game/vehicles): the game times (ms) of the vehicle's last two
    // jolts, which knock its rider's balance; nothing records them yet.
    uint32_t m_anInterimJoltTimes[2] = {};

    // interim(game/vehicles): what the physical step reads of a vehicle: a
    // settable driver (seat 0), class and collision damage points; the
    // egged statistic only records itself.
    CPed* m_pDriver = nullptr;
    int32_t m_nVehicleClass = 0;
    // 6 lawn mower, 7 go-kart among others.
    int GetVehicleClass() const { return m_nVehicleClass; }
    float m_fInterimCollisionDamagePoints = 0.0f;
    float GetCollisionDamagePoints() const { return m_fInterimCollisionDamagePoints; }
    static void UpdateEggedStat();

    // interim(game/vehicles): what the world pass reads and sets of a
    // vehicle: the creation type (1 ambient, 2 parked, 3 temporary), the
    // keep and can-be-damaged bits are plain fields and whether it may be
    // deleted is a settable answer; a teleport moves it and files it again; forgetting an entity clears the driver when it is that entity.
    uint8_t m_nCreatedBy = 0;
    bool m_bKeep = false;
    bool m_bCanBeDamaged = true;
    bool m_bInterimCanBeDeleted = true;
    bool CanBeDeleted() const { return m_bInterimCanBeDeleted; }
    // interim(game/vehicles): the two paint colours (palette indices) as
    // plain bytes; the vehicle's colour choice and drawing come later.
    uint8_t m_colour1 = 0, m_colour2 = 0;
    void Teleport(CVector position) override;
    virtual void RemoveRefsToVehicle(CEntity* entity);
    // interim(game/vehicles): the seats are the one driver; taking him out
    // clears both links. Putting the vehicle on the ground teleports it to
    // the place given (no ground probe) with that heading.
    void RemoveDriver();
    virtual void PlaceOnGround(float x, float y, float z, float heading);
    // Plays the body's layer-0 animation again from its start (a vehicle left
    // behind by an area transition).
    void RestartBaseAnimation();

    // interim(game/vehicles): what warps into and out of vehicles read and
    // set: the seats, the passenger limit, the entered bit and occupancy
    // byte, and a bike's rider (its driver) with the rider-detached bit.
    VehicleSeatList m_Seats{m_pDriver};
    // interim(game/vehicles): each seat's two entry offsets in the car's
    // frame (the second stands when the first is zero), plain fields until
    // the seat data is read.
    CVector m_aInterimEntryOffsets[2][2];
    int32_t m_nMaxPassengers = 1;
    bool m_bEntered = false;
    uint8_t m_nOccupancy = 0;
    bool m_bRiderDetached = false;
    int32_t m_nNumRiders = 0;
    void AddRider(CPed* ped);

    // interim(game/vehicles): what the vehicle conditions read of a vehicle
    // and a bike until the handling and bike physics keep them: plain
    // fields that tests and scripts set. The time since pedalling counts
    // from the game clock; a bike's steering limit is a fixed 45 degrees.
    float m_fDriveForce = 0.0f;
    RefPtr<CPed> m_pOwnerPed;
    uint8_t m_nVehicleStateFlags = 0;  // bit 0x08 loosens the bike's wheel test
    float m_afWheelCompression[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float m_fPowerSlideMultiplier = 0.0f;
    uint32_t m_nTimeOfLastPowerSlide = 0;
    bool m_bInterimInUse = false;
    float m_fBoost = 0.0f;
    bool m_bPadlocked = false;
    RefPtr<CPed> m_pClaimer;
    uint32_t m_nLastPedallingTime = 0;
    virtual bool IsInUse() const { return m_bInterimInUse; }
    float GetPowerSlideMultiplier() const { return m_fPowerSlideMultiplier; }
    uint32_t GetTimeOfLastPowerSlide() const { return m_nTimeOfLastPowerSlide; }
    int GetTimeSinceLastPedalling() const;
    float GetMaxTurnAngleAtCurrentSpeed() const { return 45.0f; }
};
