/*
 * Holds the behaviour shared by the vehicle types, from pool allocation and reset to status,
 * fading, damage, lights and water forces. The creator code ties much of it together: it decides
 * whether a vehicle counts as ambient population, whether it may be deleted and whether it can
 * sleep. Most other state sits in flag bytes that Reset sets to their starting values and later
 * methods change bit by bit. The pool slot identifies the vehicle to the radar, so blips are set
 * and cleared by slot.
 */
#include "game/vehicles/Vehicle.h"

#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/actiontree/ClassId.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "engine/render/scenegraph/Clump.h"
#include "game/anim/AnimResources.h"
#include "game/anim/AnimationManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/collision/ColModel.h"
#include "game/core/StatsSink.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/ColStore.h"
#include "game/world/EntityLighting.h"
#include "game/world/World.h"

namespace {

constexpr int kBlipVehicle = 1;
constexpr int kBlipPlayersBike = 12;
constexpr unsigned int kPlayersBikeColour = 1;
constexpr int kPlayersBikeStyle = 1, kPlayersBikeIcon = 16;
constexpr int kStatCarsEgged = 22;
// A new vehicle shows at once within this horizontal distance of the point
// the world streams around, and fades in beyond it.
constexpr float kShowAtOnceRange = 47.5f;
constexpr int kAlphaStep = 2;
// Buildings, vehicles and the list test.
constexpr int kClearToDriveMask = 0xC3;

// Without handling data the bits are 0, which GetVehicleAppearance reads as appearance 1.
uint32_t AppearanceBits(const tHandlingData* handling) {
    return handling != nullptr ? handling->m_flags & 0x70000u : 0u;
}

// A negative index matches nothing, not even a model that is itself -1.
bool IsModel(int model, int mi) { return mi >= 0 && model == mi; }

// The point the world streams around: the player's vehicle, else the
// player; the origin without a player.
CVector CentreOfWorld() {
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    if (player == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    if (player->IsPlayerPed()) {
        if (const CVehicle* vehicle = player->GetMyVehicle()) return vehicle->GetPosition();
    }
    return player->GetPosition();
}

}  // namespace

CVehicle::CVehicle(unsigned char createdBy) {
    m_pStopSign = nullptr;
    m_createdBy = createdBy;
    m_groundOffset = 0.5f;
    m_powerSlideMultiplier = 0.0f;
    m_timeOfLastPowerSlide = 0;
    // Points into this object's own member, so the destructor clears it once the model instance is
    // deleted.
    m_pAnimInstance = &m_renObj;
    Reset(true);
}

CVehicle::~CVehicle() {
    // Reported first, while the model index and creator still say which population count the
    // vehicle belongs to.
    CAmbientVehicles::OnVehicleDeletion(m_nModelIndex, m_createdBy);
    CWorld::Remove(this);
    if (CPools::ms_pVehiclePool != nullptr) {
        // The radar follows a vehicle by its pool slot.
        const int slot = CPools::ms_pVehiclePool->GetIndexFromPool(this);
        if (slot >= 0) {
            // Cleared before the slot is given back, or the next vehicle in that slot would
            // inherit the blips.
            HudService().ClearBlipForEntity(kBlipVehicle, slot);
            HudService().ClearBlipForEntity(kBlipPlayersBike, slot);
        }
    }
    for (int s = 0; s < VehicleSeatList::kNumSeats; ++s) {
        // Occupants are only flagged here; they go when they are next processed.
        if (CEntity* occupant = m_seatList.GetOccupantEntity(s)) occupant->FlagToDestroyWhenNextProcessed();
    }
    // The model instance goes with the object, before the member it lives in.
    DeleteQvlObject();
    m_pAnimInstance = nullptr;
}

void* CVehicle::operator new(size_t) noexcept {
    // As this operator is noexcept, a null result makes the new expression yield null without
    // running the constructor. Callers must therefore check for null, both when handling data is
    // missing and when there is no pool.
    if (cHandlingDataMgr::getInstance()->Missing()) return nullptr;
    return CPools::ms_pVehiclePool != nullptr ? CPools::ms_pVehiclePool->New() : nullptr;
}

void CVehicle::operator delete(void* p) {
    if (p != nullptr && CPools::ms_pVehiclePool != nullptr) CPools::ms_pVehiclePool->Delete(static_cast<CVehicle*>(p));
}

short CVehicle::GetCVehicle() {
    // The id is taken from the counter on the first call, and later calls return the same one.
    static const short id = g_FakeRTTI_ID++;
    return id;
}

// The argument is ignored. Flag bytes 1 and 3 are changed through masks, so bits not named there
// keep their value, while flag byte 2 is cleared whole.
void CVehicle::Reset(bool) {
    m_currentGear = 1;
    m_gasPedalScale = 1.0f;
    m_steerInput = 0.0f;
    m_accelerationMult = 1.0f;
    SetType(ENTITY_TYPE_VEHICLE);
    m_vehicleFlags = static_cast<uint8_t>((m_vehicleFlags & ~(kFlagScriptCreated | kFlagFadingOut | kFlagLightsOn)) |
                                          kFlagEngineOn | kFlagCanBeDamaged);
    m_health = kResetHealth;
    m_pDriverAttachment = nullptr;
    m_timeBlownUp = 0;
    m_sirenOn = 0;
    m_hornCounter = 0;
    m_hornState = 0;
    m_vehicleFlags2 = 0;
    constexpr uint8_t kCleared = kFlag3AbandonedAfterDriven | kFlag3Asleep | kFlag3SirenAlwaysOn | kFlag3ParkingLookAhead;
    m_vehicleFlags3 = static_cast<uint8_t>((m_vehicleFlags3 & ~kCleared) | kFlag3CutsceneSafe);
    m_pOwner = nullptr;
    m_controllerPad = 0;
    m_doorLock = 1;
    m_rearGroundZ = m_frontGroundZ = 0.0f;
    m_groundPolys[0].m_valid = false;
    m_groundPolys[1].m_valid = false;
    m_autoPilot.m_nMission = 0;
    m_autoPilot.m_nTempAction = 0;
    // Counted from now, so that a fresh or reused vehicle does not look as if it had been without
    // a reason to stop for a long time.
    m_autoPilot.m_nTimeOfLastReasonToStop = CTimer::m_snTimeInMilliseconds;
    m_autoPilot.m_bStraightToTarget = false;
    m_autoPilot.m_nTargetRadius = 20;
    m_damageStatCounted = 0;
    m_eggedStatCounted = 0;
    m_pIgnorePed = nullptr;
    m_ignorePedFrames = 0;
}

void CVehicle::SetStatus(int status) {
    // Only the vehicle statuses 0 to 7 exist; a script may pass anything.
    if (status < 0 || status > 7) return;
    if (status == VEHSTATUS_ABANDONED) {
        // The old status must be read before CPhysical stores the new one. Leaving physics or
        // player control marks the vehicle as abandoned after driving, and leaving rails clears
        // the mark. Other old statuses leave it as it was.
        const int current = GetStatus();
        if (current == VEHSTATUS_PHYSICS || current == VEHSTATUS_PLAYER) {
            m_vehicleFlags3 |= kFlag3AbandonedAfterDriven;
        } else if (current == VEHSTATUS_ON_RAILS) {
            m_vehicleFlags3 &= static_cast<uint8_t>(~kFlag3AbandonedAfterDriven);
        }
    } else if (status == VEHSTATUS_PHYSICS) {
        // Runs while the old status is still in place, as the new one is stored only below.
        CCarCtrl::SwitchVehicleToRealPhysics(this);
    }
    CPhysical::SetStatus(status);
}

void CVehicle::SetModelIndex(unsigned int index, bool b) {
    // Uses the creator as it stands, so the creator must be set before the model. A later change
    // goes through SetVehicleCreatedBy, which corrects the population count.
    CAmbientVehicles::OnVehicleCreation(static_cast<int>(index), m_createdBy);
    CPhysical::SetModelIndex(index, b);
    // These are static and shared by all vehicle models, so this vehicle's choice is copied as
    // soon as the model is set.
    m_extraComponents[0] = CVehicleModelInfo::ms_compsUsed[0];
    m_extraComponents[1] = CVehicleModelInfo::ms_compsUsed[1];
}

void CVehicle::SetupLighting() { EntityLighting::AsPed(GetPosition()); }

void CVehicle::OpenDoor(int, int, float) {}

// The ambient count changes only when the vehicle crosses between deletable and not. From car
// generator to ambient nothing is counted, since both are deletable.
void CVehicle::SetVehicleCreatedBy(unsigned char createdBy) {
    const bool wasDeletable = DeletableVehicleCreatedBy(m_createdBy);
    const bool deletable = DeletableVehicleCreatedBy(createdBy);
    if (deletable && !wasDeletable) CAmbientVehicles::IncAmbientPopulation(m_nModelIndex);
    if (!deletable && wasDeletable) CAmbientVehicles::DecAmbientPopulation(m_nModelIndex);
    m_createdBy = createdBy;
}

bool CVehicle::DeletableVehicleCreatedBy(unsigned char createdBy) {
    return createdBy == CREATOR_AMBIENT || createdBy == CREATOR_CAR_GENERATOR;
}

// Three things keep a vehicle: an occupant made by a script, being the player's last vehicle, and
// a creator that is neither ambient nor a car generator.
bool CVehicle::CanBeDeleted() const {
    for (int s = 0; s < VehicleSeatList::kNumSeats; ++s) {
        const CEntity* occupant = m_seatList.GetOccupantEntity(s);
        if (occupant != nullptr && occupant->CreatedByScript()) return false;
    }
    const CEntity* player = GetPedAsEntity(FindPlayerPed());
    if (player != nullptr && player->GetLastVehicle() == this) return false;
    return DeletableVehicleCreatedBy(m_createdBy);
}

// Only a vehicle that is not deletable can sleep, and it does so while no collision is loaded
// beneath it. A deletable one has its sleep bit cleared on each call.
void CVehicle::UpdateSleepState() {
    bool asleep = false;
    if (!DeletableVehicleCreatedBy(m_createdBy)) {
        const CVector& p = GetPosition();
        asleep = !CColStore::HasCollisionLoaded(CVector2D(p.x, p.y));
    }
    if (asleep) {
        m_vehicleFlags3 |= kFlag3Asleep;
    } else {
        m_vehicleFlags3 &= static_cast<uint8_t>(~kFlag3Asleep);
    }
}

void CVehicle::UpdateClumpAlpha() {
    if (m_pQvlObject == nullptr || m_pQvlObject->m_type != NRTYPE_CLUMP) return;
    auto* clump = static_cast<CClump*>(m_pQvlObject);
    // Held as a signed int, so that a step below 0 can be clamped; an unsigned value would wrap
    // round to a huge alpha.
    int alpha = static_cast<int>(clump->m_alpha);
    if ((m_vehicleFlags & kFlagFadingOut) != 0) {
        // Fading out comes before fading in. From 255 at 2 a call it takes 128 calls to reach 0.
        alpha = std::max(0, alpha - kAlphaStep);
    } else if (alpha < 255) {
        alpha = std::min(255, alpha + kAlphaStep);
        const CVector d = GetPosition() - CentreOfWorld();
        // Only a vehicle still fading in gets here, and coming near the centre ends its fade at
        // once.
        if (std::sqrt(d.x * d.x + d.y * d.y) < kShowAtOnceRange) alpha = 255;
    } else {
        return;
    }
    // The clump's own alpha only: the model's materials are shared with
    // its other vehicles, and take the fade for this vehicle's draw alone.
    clump->m_alpha = static_cast<uint32_t>(alpha);
}

void CVehicle::NISStateChange(bool entering) {
    // Reset sets this flag, so a vehicle is hidden for a cutscene only once the flag has been
    // cleared.
    if ((m_vehicleFlags3 & kFlag3CutsceneSafe) != 0) return;
    SetFlag(EF_USES_COLLISION, !entering);
    SetFlag(EF_NOT_DRAWN, entering);
    for (int s = 0; s < VehicleSeatList::kNumSeats; ++s) {
        if (CEntity* occupant = m_seatList.GetOccupantEntity(s)) occupant->SetFlag(EF_NOT_DRAWN, entering);
    }
}

void CVehicle::FollowRoute(int route, bool onRails, bool looped) {
    if (onRails) {
        SetStatus(VEHSTATUS_ON_RAILS);
        // On rails the speed starts at the cruise speed, and any temporary action is dropped so
        // that it cannot hold up the route.
        m_autoPilot.m_fSpeed = static_cast<float>(m_autoPilot.m_nCruiseSpeed);
        m_autoPilot.m_nTempAction = 0;
    } else {
        SetStatus(VEHSTATUS_PHYSICS);
    }
    m_autoPilot.FollowRoute(route, onRails, looped);
}

int CVehicle::GetVehicleAppearance() const {
    // Each appearance is a single bit, so a mix such as 0x30000 falls to the default and gives 0.
    switch (AppearanceBits(m_pHandling)) {
    case 0x00000u: return 1;
    case 0x10000u: return 2;
    case 0x20000u: return 3;
    case 0x40000u: return 4;
    default: return 0;
    }
}

int CVehicle::GetVehicleClass() const {
    const int m = m_nModelIndex;
    const bool arcade = IsModel(m, MI_ARC_1) || IsModel(m, MI_ARC_2) || IsModel(m, MI_ARC_3);
    // The fallback differs by caller: an unlisted model is a bicycle under appearance 2 but has no
    // class under appearance 4.
    const auto twoWheeler = [m](int otherwise) {
        if (IsModel(m, MI_SCOOTER)) return static_cast<int>(VEHCLASS_SCOOTER);
        if (IsModel(m, MI_CUSTOMBIKE)) return static_cast<int>(VEHCLASS_CUSTOM_BIKE);
        if (IsModel(m, MI_BANBIKE)) return static_cast<int>(VEHCLASS_BAN_BIKE);
        if (IsModel(m, MI_MTNBIKE)) return static_cast<int>(VEHCLASS_MOUNTAIN_BIKE);
        if (IsModel(m, MI_OLADBIKE) || IsModel(m, MI_AQUABIKE)) return static_cast<int>(VEHCLASS_AQUA_BIKE);
        if (IsModel(m, MI_RACERBIKE)) return static_cast<int>(VEHCLASS_RACER_BIKE);
        return otherwise;
    };
    // The same model can be classed differently by appearance: a go-kart is found under 1 and 4,
    // but under 3 it would count as heavy.
    switch (GetVehicleAppearance()) {
    case 1:
        if (IsModel(m, MI_LAWNMOWER)) return VEHCLASS_MOWER;
        if (IsModel(m, MI_GOKART)) return VEHCLASS_GOKART;
        if (arcade) return VEHCLASS_ARCADE_CAR;
        return VEHCLASS_CAR;
    case 2:
        if (IsModel(m, MI_BIKECOP)) return VEHCLASS_COP_BIKE;
        return twoWheeler(VEHCLASS_BICYCLE);
    case 3:
        if (IsModel(m, MI_TRUCK) || IsModel(m, MI_POLICECAR)) return VEHCLASS_TRUCK;
        return VEHCLASS_HEAVY;
    case 4:
        if (IsModel(m, MI_BIKECOP)) return VEHCLASS_COP_BIKE;
        if (IsModel(m, MI_LAWNMOWER)) return VEHCLASS_MOWER;
        if (IsModel(m, MI_GOKART)) return VEHCLASS_GOKART;
        if (arcade) return VEHCLASS_ARCADE_CAR;
        return twoWheeler(VEHCLASS_NONE);
    default: return VEHCLASS_NONE;
    }
}

bool CVehicle::UsesSiren() const { return IsModel(m_nModelIndex, MI_BIKECOP) || IsModel(m_nModelIndex, MI_POLICECAR); }

void CVehicle::SetCanBeDamaged(bool on) {
    if (on) {
        m_vehicleFlags |= kFlagCanBeDamaged;
    } else {
        m_vehicleFlags &= static_cast<uint8_t>(~kFlagCanBeDamaged);
    }
}

CVector CVehicle::GetDriverDirection() const {
    const CEntity* driver = m_seatList.GetOccupantEntity(0);
    if (driver == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    CVector d = driver->GetMotionIntentionDirection();
    d.z = 0.0f;
    // With no intended direction the zero vector goes back as it is, since normalising it would
    // divide by zero.
    if (d.x == 0.0f && d.y == 0.0f) return d;
    d.Normalize();
    CMatrix m;
    GetTransform(&m);
    // The transposed rotation is the inverse, so this turns the world direction into the vehicle's
    // own axes. Height is dropped again because a tilted vehicle brings some back.
    d = Multiply3x3Transposed(d, m);
    d.z = 0.0f;
    d.Normalize();
    return d;
}

float CVehicle::GetPlayerMovement(bool steering) const {
    if (!g_UserInputManager.IsInputEnabled()) return 0.0f;
    // Only the two players' pads answer; a script's other number reads none.
    const int pad = m_controllerPad;
    const auto state = [pad](UserInput::Type type) { return Platform_GetUserInputState(type, pad); };
    float a = 0.0f, d = 0.0f;
    if (steering) {
        a = -state(UserInput::INPUT_STICK_X);
        d = (state(UserInput::INPUT_RIGHT) - state(UserInput::INPUT_LEFT)) * 0.5f;
    } else {
        a = -state(UserInput::INPUT_STICK_Y);
        d = (state(UserInput::INPUT_DOWN) - state(UserInput::INPUT_UP)) * 0.5f;
    }
    // The larger input wins, and a tie goes to the buttons. As the buttons count half, a button
    // reading 1 gives 0.5 and beats a stick at 0.3 but not one at 0.8.
    return std::fabs(a) > std::fabs(d) ? a : d;
}

bool CVehicle::IsClearToDriveAway() {
    const CColModel* model = GetColModel();
    const float length = model != nullptr ? model->m_boundingBox.m_max.y - model->m_boundingBox.m_min.y : 0.0f;
    // The line starts 3 units beyond the nose and runs back to the centre. For a vehicle 5 units
    // long that is 5.5 units ahead.
    const CVector from = GetPosition() + GetForwardVector() * (0.5f * length + 3.0f);
    CColPoint point;
    CEntity* hit = nullptr;
    if (!CWorld::ProcessLineOfSight(from, GetPosition(), point, hit, kClearToDriveMask, false, false)) return true;
    // Meeting this vehicle itself means that nothing stood in between, so the way is clear.
    return hit == this;
}

float CVehicle::GetHeightAboveRoad() {
    const CColModel* model = GetColModel();
    // The box's lowest point lies below the origin, so a minimum z of -0.6 gives a height of 0.6.
    // Without a model the height is 0.
    return model != nullptr ? -model->m_boundingBox.m_min.z : 0.0f;
}

void CVehicle::AttachDriver(int socket, int node) {
    if (socket == -1 || node == -1) return;
    const CEntity* driver = m_seatList.GetOccupantEntity(0);
    // Both ends of the attachment need an animation instance; without a driver or either instance
    // nothing is attached.
    if (driver == nullptr || driver->m_pAnimInstance == nullptr || m_pAnimInstance == nullptr) return;
    const AM_Model* model = driver->m_pAnimInstance->m_pModel;
    const AM_Socket* driverSocket = model != nullptr ? model->GetSocketAt(socket) : nullptr;
    RV_AnimationManager::gAnimationManager.AddAttachment(m_pAnimInstance, static_cast<unsigned int>(node), nullptr,
                                                         &m_pDriverAttachment, driverSocket, driver->m_pAnimInstance,
                                                         nullptr);
}

void CVehicle::BlipAsPlayersBike() {
    if (CPools::ms_pVehiclePool == nullptr) return;
    const int slot = CPools::ms_pVehiclePool->GetIndexFromPool(this);
    if (slot < 0) return;
    // Keyed by pool slot, the same key the destructor uses to clear this blip.
    HudService().SetEntityBlip(kBlipPlayersBike, slot, kPlayersBikeColour, kPlayersBikeStyle, kPlayersBikeIcon,
                               true);
}

void CVehicle::UpdateEggedStat() {
    MARROWFEN_TRACE("CVehicle::UpdateEggedStat");
    if (m_eggedStatCounted != 0 || m_vehicleType != VEHICLE_TYPE_CAR) return;
    // Marks the car as counted, so that more eggs add nothing to the statistic until Reset clears
    // the mark.
    m_eggedStatCounted = 1;
    StatsSink().AddToStat(kStatCarsEgged, 1);
}

void CVehicle::Teleport(CVector position) {
    // Taken out before the move and added after it, so that the world files the vehicle under its
    // new place and not its old one.
    CWorld::Remove(this);
    SetPosition(position);
    UpdateQvlMatrix();
    CWorld::Add(this);
}

void CVehicle::AddRider(CPed* ped) { m_seatList.SetDriver(ped); }

void CVehicle::StruckByProjectile(const ProjectileStrike& strike) {
    // On a bike the rider takes the hit and the vehicle no damage, so a bike without a rider
    // ignores the projectile.
    if (IsBike()) {
        CEntity* rider = m_seatList.GetOccupantEntity(0);
        if (rider == nullptr) return;
        const CVector d = strike.projectile->GetPosition() - GetPosition();
        const int dir = rider->GetLocalDirection(CVector2D(d.x, d.y));
        rider->ReactToHit(strike.damage, strike.force, strike.owner, strike.weapon, strike.point, -1,
                          static_cast<float>(dir), COLLISION_TYPE_NONE);
    } else if (IsCar()) {
        InflictDamage(strike.ownerEntity, strike.weapon, strike.damage,
                      strike.point != nullptr ? strike.point->m_point : strike.projectile->GetPosition(), strike.point,
                      true);
        if (strike.weapon == MI_WEAPON_EGG && strike.owner != nullptr && GetPedAsEntity(strike.owner)->IsPlayerPed()) {
            UpdateEggedStat();
        }
        // Any projectile blows up an arcade car, however small its damage.
        if (GetVehicleClass() == VEHCLASS_ARCADE_CAR) {
            if (auto* car = dynamic_cast<CAutomobile*>(this)) car->BlowUpCar();
        }
    }
}

CEntity* CVehicle::DriverEntity() const { return m_seatList.GetOccupantEntity(0); }

void CVehicle::GrindInto(CEntity* target, CColPoint* point) {
    const float points = GetCollisionDamagePoints();
    // Written as a negated test so that a NaN is turned away as well as a value of 0.5 or less.
    if (!(points > 0.5f)) return;
    target->ReactToHit(points, 0.0f, m_seatList.GetOccupant(0), -1, point, 0, 0.0f, COLLISION_TYPE_NONE);
    // Tested after the hit, because the sound belongs only to a target that the mower has
    // destroyed.
    if (GetVehicleClass() == VEHCLASS_MOWER && target->IsDestroyed()) {
        cSfxAudioManager::PlaySound(cSfxAudioManager::ConvertFromString("MowerGrind"), GetPosition());
    }
}

void CVehicle::RestartBaseAnimation() {
    AM_RenObj* body = m_pAnimInstance;
    if (AM_AnimTrack* track = body != nullptr ? body->GetAnimTrack(0) : nullptr) {
        RV_AnimationManager::gAnimationManager.PlayAnimExclusive(body, track->GetAnimIndex(0), track, 0, 1.0f, 0.0f);
    }
}

// Tells whether the pool gives the pointer a slot within range, not whether the vehicle is in the
// world.
bool IsVehiclePointerValid_NotInWorld(CVehicle* vehicle) {
    if (vehicle == nullptr || CPools::ms_pVehiclePool == nullptr) return false;
    const int slot = CPools::ms_pVehiclePool->GetJustIndex_NoFreeAssert(vehicle);
    return slot >= 0 && slot < CVehicle::kNumPoolSlots;
}

bool IsVehiclePointerValid(CVehicle* vehicle) {
    // The slot test must come first, since the second half reads through the pointer. An empty
    // entry list means the vehicle is not in the world.
    return IsVehiclePointerValid_NotInWorld(vehicle) && vehicle->m_entryInfoList.m_pFirst != nullptr;
}

bool CVehicle::LightsWanted(int hour, int minute, float fog, float wetRoads) const {
    // The seed's low six bits, 0 to 63, spread the switching minute so that vehicles do not all
    // change together. With 30, lights are wanted from 20:31, until 6:30 for a car and 7:30 for a
    // bike.
    const int seed = m_nRandomSeed & 63;
    const int morning = m_vehicleType == VEHICLE_TYPE_BIKE ? 7 : 6;
    if (hour > 20 || (hour == 20 && minute > seed)) return true;
    if (hour < morning || (hour == morning && minute < seed)) return true;
    // The same seed sets how much fog or wet road it takes; 25000 gives a threshold of 0.5.
    const float threshold = static_cast<float>(m_nRandomSeed) / 50000.0f;
    return fog > threshold || wetRoads > threshold;
}

void CVehicle::UpdateLightsFlag(bool wanted, const CVector& camera) {
    const bool on = (m_vehicleFlags & kFlagLightsOn) != 0;
    if (wanted == on) return;
    const int status = GetStatus();
    if (status == VEHSTATUS_WRECKED) return;
    if (status == VEHSTATUS_ABANDONED) {
        const CVector p = GetPosition();
        // An abandoned vehicle never has its lights switched on here, and loses them only out of
        // the camera's reach. The distance is the sum of both axes, so 60 and 50 make 110 and
        // pass.
        if (!wanted && std::fabs(camera.x - p.x) + std::fabs(camera.y - p.y) > 100.0f) {
            m_vehicleFlags &= static_cast<uint8_t>(~kFlagLightsOn);
        }
        return;
    }
    if (wanted) {
        m_vehicleFlags |= kFlagLightsOn;
    } else {
        m_vehicleFlags &= static_cast<uint8_t>(~kFlagLightsOn);
    }
}

float CVehicle::ApplyWaterForce(const CVector& centre, const CVector& force) {
    const float ts = CTimer::ms_fTimeStep;
    // The step is floored at 0.5, so that a very short frame does not shrink the weight and
    // inflate the ratio below.
    const float weight = m_fMass * GetGravityForce() * std::max(0.5f, ts);
    const float sub = weight > 0.0f ? force.z / weight : 0.0f;
    // The clamp keeps the base from going negative, where a fractional power gives NaN. A lift of
    // half the weight gives 0.975 to the power of the time step.
    const float k = std::pow(std::max(0.0f, 1.0f - 0.05f * sub), ts);
    m_vecMoveSpeed *= k;
    m_vecTurnSpeed *= k;
    // Applied after the drag, so this frame's push is not itself slowed.
    ApplyMoveForce(force);
    ApplyTurnForce(force, centre);
    return sub;
}

void CVehicle::DampAfloat(float submerged) {
    if (submerged <= 0.1f) return;
    // The more submerged, the stronger the drag. At 0.5 the base is 0.75, which over a time step
    // of 1 keeps about 96 % of the speed; from 1 upwards the base is 0 and the vehicle stops.
    const float damp = std::pow(std::max(0.0f, 1.0f - submerged * submerged), 0.15f * CTimer::ms_fTimeStep);
    m_vecMoveSpeed *= damp;
    m_vecTurnSpeed *= damp;
}

// An ambient creator makes the vehicle deletable and adds it to the ambient count if it was not
// already there. CanBeDeleted still refuses while a script's ped sits in it.
void CVehicle::AbandonSunk() {
    if (CEntity* player = GetPedAsEntity(FindPlayerPed())) player->ForgetVehicle(this);
    SetVehicleCreatedBy(CREATOR_AMBIENT);
    m_pOwner = nullptr;
}

