/*
 * Keeps the streets stocked with traffic around the player. Each Update makes at most one vehicle
 * with its driver, then checks one pool slot for removal. The wanted numbers come from an
 * override, a trigger or the table read by Initialise, and are compared with live counts kept by
 * OnVehicleCreation and OnVehicleDeletion. All of this state sits in one shared instance behind
 * static methods, while peds are reached through the replaceable ITrafficPopulation.
 */
#include "game/vehicles/AmbientVehicles.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/FileMgr.h"
#include "base/Random.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/render/scenegraph/Clump.h"
#include "formats/VehPopFile.h"
#include "game/anim/CutsceneMgr.h"
#include "game/collision/ColModel.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/VisibleArea.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/tuning/PedButes.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/CarCtrl.h"
#include "game/vehicles/CarGenerators.h"
#include "game/vehicles/Curves.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/TrafficPopulation.h"
#include "game/vehicles/VehicleListEnum.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"

namespace {

// How much more bike traffic there is while the player rides one.
constexpr float kBikeTrafficFactor = 1.5f;
// Counted in Update calls: the tenth brings the delay to 0 and the eleventh may make a vehicle.
constexpr int kRestartDelayFrames = 10;
// Set again on each cutscene frame, so the countdown starts when the cutscene ends.
constexpr int kCutsceneDelayFrames = 2;
constexpr int kMaxNearby = 16;

ITrafficPopulation g_defaultTrafficPopulation;
// Never null: SetTrafficPopulation puts the default back when given null.
ITrafficPopulation* g_pTrafficPopulation = &g_defaultTrafficPopulation;

const CColModel* AmbientColModel(int model) {
    const CBaseModelInfo* info = CModelInfo::GetModelInfo(model);
    return info != nullptr ? info->GetColModel() : nullptr;
}

float AmbientBoundRadius(int model) {
    const CColModel* col = AmbientColModel(model);
    return col != nullptr ? col->m_boundingSphere.GetRadius() : 0.0f;
}

// The lowest point of the model relative to its origin. Subtracting it from the ground height puts
// the bottom on the ground: ground 10 and a minimum of -0.5 give an origin at 10.5.
float AmbientBoxMinZ(int model) {
    const CColModel* col = AmbientColModel(model);
    return col != nullptr ? col->m_boundingBox.m_min.z : 0.0f;
}

bool IsBikeModel(int model) {
    const CVehicleModelInfo* info = CModelInfo::GetVehicleModelInfo(model);
    return info != nullptr && info->m_vehicleClass == 1;
}

// The -1 for an unknown model fails the range checks of the callers, so such a vehicle counts in
// the total but in no list.
int ListOfModel(int model) {
    const CVehicleModelInfo* info = CModelInfo::GetVehicleModelInfo(model);
    return info != nullptr ? info->m_vehicleListType : -1;
}

// The type tag is tested before the cast, as the object need not be a clump.
CClump* VehicleClump(CVehicle* vehicle) {
    NrBase* object = vehicle->m_pQvlObject;
    return object != nullptr && object->m_type == NRTYPE_CLUMP ? static_cast<CClump*>(object) : nullptr;
}


// Ignores height, so a vehicle on a bridge above the player counts as near.
float Distance2D(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// A missing pool counts as full, which stops creation before anything touches it.
bool PoolFreeSlots(int atLeast) {
    const auto* pool = CPools::ms_pVehiclePool;
    return pool != nullptr && pool->GetSize() - pool->GetNoOfUsedSpaces() >= atLeast;
}

int AmbientAreaOf(const char* name) { return VisibleAreaEnum::GetType(name); }

bool PlayerRidesBike() {
    const CVehicle* vehicle = traffic::PlayerVehicle();
    return vehicle != nullptr && vehicle->IsBike();
}

}  // namespace

ITrafficPopulation& TrafficPopulation() { return *g_pTrafficPopulation; }

void SetTrafficPopulation(ITrafficPopulation* population) {
    g_pTrafficPopulation = population != nullptr ? population : &g_defaultTrafficPopulation;
}

CAmbientVehicles::CAmbientVehicles() = default;

// A vehicle without a drawn body has nothing to fade: fully there.
int CAmbientVehicles::GetVehicleAlpha(CVehicle* vehicle) {
    const CClump* clump = VehicleClump(vehicle);
    return clump != nullptr ? static_cast<int>(clump->m_alpha) : 255;
}

void CAmbientVehicles::SetVehicleAlpha(CVehicle* vehicle, int alpha) {
    // Put on the shared materials only while the vehicle draws.
    vehicle->SetClumpAlpha(alpha);
}

CAmbientVehicles& CAmbientVehicles::Instance() {
    if (m_spInstance == nullptr) m_spInstance = new CAmbientVehicles;
    return *m_spInstance;
}

// Lifecycle.

void CAmbientVehicles::Initialise() {
    MARROWFEN_TRACE("CAmbientVehicles::Initialise");
    CAmbientVehicles& self = Instance();
    // Cleared first, so areas the file does not mention, or all of them if it cannot be opened,
    // are left with empty numbers.
    for (AreaNumbers& area : self.m_aAreaInfos) area = AreaNumbers{};
    const int handle = CFileMgr::OpenFile(formats::kVehPopFile, "rb");
    if (handle == 0) {
        static std::atomic<bool> s_Said{false};
        const std::string why = std::string(formats::kVehPopFile) + ": " + CFileMgr::OpenFailure(formats::kVehPopFile) +
                                "; no area wants traffic";
        SayOnce(s_Said, why.c_str());
    } else {
        const int size = CFileMgr::GetFileSize(handle);
        // A negative size would turn into a huge size_t, hence the clamp; the read count below is
        // treated the same way.
        std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
        const int read = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
        CFileMgr::CloseFile(handle);
        // Cuts the text to what was really read, so a short read does not hand trailing zeros to
        // the parser.
        text.resize(static_cast<size_t>(std::max(read, 0)));
        LoadAreaNumbers(formats::ReadVehPop(text.data(), text.size(), formats::kVehPopFile, AmbientAreaOf));
    }
    for (int list = 0; list < kNumLists; ++list) {
        self.m_aModelLists[list] = CVehicleModelsInfo{};
        self.m_aModelLists[list].Init(list);
    }
    // Zero means no override: creation then picks a random cruise speed.
    self.m_fCruiseSpeedOverride = 0.0f;
}

// Keeps the area numbers already loaded, unlike Initialise, and only restarts the model lists and
// the speed override.
void CAmbientVehicles::ReInitialise() {
    CAmbientVehicles& self = Instance();
    for (int list = 0; list < kNumLists; ++list) self.m_aModelLists[list].ReInit(list);
    self.m_fCruiseSpeedOverride = 0.0f;
}

void CAmbientVehicles::OnRestart() {
    MARROWFEN_TRACE("CAmbientVehicles::OnRestart");
    Instance().m_nGenerationDelay = kRestartDelayFrames;
}

void CAmbientVehicles::ResetAmbientTimers() {
    CAmbientVehicles& self = Instance();
    // Both kinds of police traffic have to wait a full spacing from now.
    self.m_nPoliceCarTime = self.m_nBikeCopTime = CTimer::m_snTimeInMilliseconds + kPoliceSpacingMs;
}

void CAmbientVehicles::LoadAreaNumbers(const formats::VehPopTable& table) {
    CAmbientVehicles& self = Instance();
    for (const formats::VehPopArea& block : table.areas) {
        // The index is used on a fixed array, so a block whose area is out of range is skipped.
        if (block.area < 0 || block.area >= kNumAreas) continue;
        for (int period = 0; period < kNumPeriods; ++period)
            self.m_aAreaInfos[block.area].periods[period].LoadInfo(block.periods[static_cast<size_t>(period)].data());
    }
}

const CAmbientVehicles::AreaNumbers& CAmbientVehicles::GetAreaNumbers(int area) {
    // Static, so the reference returned for an unknown area stays valid.
    static const AreaNumbers kNone{};
    return area >= 0 && area < kNumAreas ? Instance().m_aAreaInfos[area] : kNone;
}

// The frame.

void CAmbientVehicles::Update() {
    MARROWFEN_TRACE("CAmbientVehicles::Update");
    CAmbientVehicles& self = Instance();
    // Returns before the removal steps as well, so a cutscene neither gains nor loses vehicles
    // here.
    if (CCutsceneMgr::ms_running) {
        self.m_nGenerationDelay = kCutsceneDelayFrames;
        return;
    }
    const int maxStuck = TrafficButes::s_pTrafficButes != nullptr ? TrafficButes::s_pTrafficButes->m_nStuckCarCount : 2;
    // With no delay to count down and the pool short of the slots a new
    // vehicle needs, nothing can be made: the stuck cars need no counting.
    const bool refused = self.m_nGenerationDelay == 0 && !PoolFreeSlots(kReservedVehicleSlots + 1);
    // The stuck count comes last because it is the costly test; the cheaper ones often settle the
    // matter.
    if (self.m_nNumAmbientVehicles < kMaxAmbientVehicles && !refused && CCarCtrl::GetNumberOfCarsStuck() < maxStuck) {
        if (self.m_nGenerationDelay != 0) {
            // Reached once per countdown, on the step to 0; creation itself starts with the next
            // Update that gets here.
            if (--self.m_nGenerationDelay == 0) CTheCarGenerators::m_GenerateEvenIfCloseCounter = 20;
        } else {
            GenerateOneRandomVehicle();
        }
    }
    // Removal runs even when creation was refused, since it is what frees the slots creation waits
    // for.
    RemoveDistantVehicles();
    RemoveVehiclesIfThePoolGetsFull();
}

// Numbers.

void CAmbientVehicles::Override(const int* numbers) {
    MARROWFEN_TRACE("CAmbientVehicles::Override");
    // Null leaves any override already in force as it is.
    if (numbers == nullptr) return;
    CAmbientVehicles& self = Instance();
    self.m_OverrideInfo.LoadInfo(numbers);
    self.m_bOverride = true;
}

void CAmbientVehicles::DisableOverride() {
    MARROWFEN_TRACE("CAmbientVehicles::DisableOverride");
    Instance().m_bOverride = false;
}

// Refills m_CurrentInfo from the first source that applies: the override, then a trigger at the
// position, then the table for the area and period.
void CAmbientVehicles::UpdateCurrentVehicleInfo(const CVector& at) {
    CAmbientVehicles& self = Instance();
    if (self.m_bOverride) {
        self.m_CurrentInfo = self.m_OverrideInfo;
    } else {
        const int area = CGameState::currArea;
        const int period = GameTime().TimePeriodType();
        if (!TrafficPopulation().TriggerVehicleNumbers(at, area, period, self.m_CurrentInfo)) {
            // An unknown period falls back to the first one instead of indexing outside the table.
            const int p = period >= 0 && period < kNumPeriods ? period : 0;
            self.m_CurrentInfo = GetAreaNumbers(area).periods[p];
        }
    }
    if (PlayerRidesBike()) {
        const int bikes = self.m_CurrentInfo.GetNumOfType(VehicleListEnum::BIKE);
        // The fraction is dropped and the result capped: 3 bikes become 4 and 200 become 255. The
        // total grows by the same difference, so the extra bikes do not displace cars. The change
        // is made on the current copy, not on the override or the table.
        const int raised = std::min(255, static_cast<int>(static_cast<float>(bikes) * kBikeTrafficFactor));
        self.m_CurrentInfo.SetNumOfType(VehicleListEnum::BIKE, raised);
        self.m_CurrentInfo.m_nTotal += raised - bikes;
    }
}

// More than a test: it refreshes m_CurrentInfo, which GetListOfVehicleToCreate reads afterwards.
bool CAmbientVehicles::CanCreateVehicleAtPos(const CVector& at) {
    if (CGameState::currArea == kSchoolHallways) return false;
    UpdateCurrentVehicleInfo(at);
    return GetNumVehiclesToBeCreated() > 0;
}

int CAmbientVehicles::GetNumVehiclesToBeCreated() {
    const CAmbientVehicles& self = Instance();
    // More vehicles than wanted, say 8 against 5, gives 0 and not a negative number.
    return std::max(0, self.m_CurrentInfo.m_nTotal - self.m_nNumAmbientVehicles);
}

// Counting.

void CAmbientVehicles::OnVehicleCreation(int model, unsigned char createdBy) {
    // Only vehicles with a deletable creator count as ambient, while m_nNumVehicles counts them
    // all. Deletion must be reported with the same model and creator, or the counts drift apart.
    if (CVehicle::DeletableVehicleCreatedBy(createdBy)) IncAmbientPopulation(model);
    ++Instance().m_nNumVehicles;
}

void CAmbientVehicles::OnVehicleDeletion(int model, unsigned char createdBy) {
    if (CVehicle::DeletableVehicleCreatedBy(createdBy)) DecAmbientPopulation(model);
    CAmbientVehicles& self = Instance();
    if (self.m_nNumVehicles > 0) --self.m_nNumVehicles;
}

void CAmbientVehicles::IncAmbientPopulation(int model) {
    CAmbientVehicles& self = Instance();
    const int list = ListOfModel(model);
    if (list >= 0 && list < kNumLists) self.m_aModelLists[list].OnObjectCreation(model);
    ++self.m_nNumAmbientVehicles;
}

void CAmbientVehicles::DecAmbientPopulation(int model) {
    CAmbientVehicles& self = Instance();
    const int list = ListOfModel(model);
    if (list >= 0 && list < kNumLists) self.m_aModelLists[list].OnObjectDeletion(model);
    // Stops at 0, so an unmatched deletion cannot make the count negative and inflate later
    // creation.
    if (self.m_nNumAmbientVehicles > 0) --self.m_nNumAmbientVehicles;
}

int CAmbientVehicles::GetNumAmbientBikes() { return GetNumOfList(VehicleListEnum::BIKE); }

int CAmbientVehicles::GetNumOfList(int list) {
    return list >= 0 && list < kNumLists ? Instance().m_aModelLists[list].m_nTotalAlive : 0;
}

// Removal.

void CAmbientVehicles::DeleteVehicle(CVehicle* vehicle) {
    MARROWFEN_TRACE("CAmbientVehicles::DeleteVehicle", vehicle->m_nModelIndex);
    // The order matters: the vehicle leaves the world and references to it are dropped while it
    // still exists, then it is freed. Callers must not touch the pointer afterwards.
    CWorld::Remove(vehicle);
    CWorld::RemoveReferencesToDeletedObject(vehicle);
    delete vehicle;
}

void CAmbientVehicles::PossiblyRemoveVehicle(CVehicle* vehicle) {
    if (vehicle == nullptr) return;
    // Zero alpha means a fade has finished. This comes before CanBeDeleted, so a fully faded
    // vehicle goes regardless of that test.
    if (GetVehicleAlpha(vehicle) == 0) {
        DeleteVehicle(vehicle);
        return;
    }
    if (!vehicle->CanBeDeleted()) return;
    CEntity* owner = vehicle->m_pOwner.Get();
    ITrafficPopulation& population = TrafficPopulation();
    // Keeps the vehicle of an owner who has got out and is fighting the player close by.
    if (owner != nullptr && !population.IsInVehicle(owner) && population.InCloseCombatWithPlayer(owner)) return;
    // Whether it is on screen and how many cars are stuck are asked only
    // when the answer matters: both walk lists.
    int onScreenKnown = -1;
    // Asks once and remembers the answer; -1 means not asked yet.
    auto onScreen = [&] {
        if (onScreenKnown < 0) onScreenKnown = vehicle->GetIsOnScreen() ? 1 : 0;
        return onScreenKnown == 1;
    };
    float range = kRemovalRange;
    if (owner != nullptr) {
        const int maxStuck =
            TrafficButes::s_pTrafficButes != nullptr ? TrafficButes::s_pTrafficButes->m_nStuckCarCount : 2;
        // The shorter range applies to an owned vehicle out of sight while the stuck count is at
        // its limit, so jams clear sooner.
        if (vehicle->GetFlag(6) && !onScreen() && CCarCtrl::GetNumberOfCarsStuck() >= maxStuck)
            range = kStuckRemovalRange;
    } else if (vehicle->IsBike() && vehicle->m_createdBy != CREATOR_CAR_GENERATOR) {
        // Bikes placed by a car generator are excluded and keep the normal range.
        range = kRiderlessBikeRemovalRange;
    }
    if (Distance2D(vehicle->GetPosition(), traffic::PlayerCoors()) > range) {
        if (onScreen()) {
            // A vehicle in view is marked to fade instead of vanishing; a later call deletes it
            // once its alpha reaches 0.
            vehicle->m_vehicleFlags |= CVehicle::kFlagFadingOut;
        } else {
            DeleteVehicle(vehicle);
        }
    } else {
        // Coming back into range cancels a fade that has begun.
        vehicle->m_vehicleFlags &= static_cast<uint8_t>(~CVehicle::kFlagFadingOut);
    }
}

void CAmbientVehicles::RemoveDistantVehicles() {
    auto* pool = CPools::ms_pVehiclePool;
    if (pool == nullptr || pool->GetSize() <= 0) return;
    CAmbientVehicles& self = Instance();
    // Checks one slot per call, so a pool of 50 takes 50 calls to go round. The size test above
    // protects the modulo.
    self.m_nRemovalSlot = (self.m_nRemovalSlot + 1) % pool->GetSize();
    PossiblyRemoveVehicle(pool->GetSlot(self.m_nRemovalSlot));
}

void CAmbientVehicles::RemoveVehiclesIfThePoolGetsFull() {
    auto* pool = CPools::ms_pVehiclePool;
    // Runs on one frame in eight (3, 11, 19 and so on), and only when no slot is free.
    if ((CTimer::m_FrameCounter & 7) != 3 || pool == nullptr || PoolFreeSlots(1)) return;
    const CVector& camera = CameraService().Position();
    CVehicle* farthest = nullptr;
    float best = 0.0f;
    for (int i = 0; i < pool->GetSize(); ++i) {
        CVehicle* vehicle = pool->GetSlot(i);
        if (vehicle == nullptr || !vehicle->CanBeDeleted()) continue;
        const float d = Distance2D(vehicle->GetPosition(), camera);
        // Distance is compared first so that the screen test is made for real candidates only. The
        // null test lets the first one in even at distance 0.
        if ((farthest == nullptr || d > best) && !vehicle->GetIsOnScreen()) {
            farthest = vehicle;
            best = d;
        }
    }
    if (farthest != nullptr) DeleteVehicle(farthest);
}

void CAmbientVehicles::ClearVehicles() {
    auto* pool = CPools::ms_pVehiclePool;
    if (pool == nullptr) return;
    // Applies the usual removal rules to each slot at once, so vehicles within range survive.
    for (int i = 0; i < pool->GetSize(); ++i) PossiblyRemoveVehicle(pool->GetSlot(i));
}

// Creation.

int CAmbientVehicles::GetListOfVehicleToCreate(int onlyOne, int excluded) {
    const CAmbientVehicles& self = Instance();
    int chosen = -1;
    int reference = 100;
    for (int type = 0; type < kNumLists; ++type) {
        const int alive = self.m_aModelLists[type].m_nTotalAlive;
        const int shortfall = self.m_CurrentInfo.GetNumOfType(type) - alive;
        // The first list with a shortfall below 100 is taken, and its live count becomes the limit
        // for the next. With 5 wanted and 2 alive the limit is 2, so a later list replaces it only
        // with a shortfall of 1. Once a list with none alive is chosen, nothing can replace it.
        if (shortfall <= 0 || shortfall >= reference || type == excluded) continue;
        // The onlyOne list is eligible only while none of its vehicles is alive.
        if (type == onlyOne && alive > 0) continue;
        chosen = type;
        reference = alive;
    }
    return chosen;
}

bool CAmbientVehicles::GenerateOneRandomVehicle() {
    CAmbientVehicles& self = Instance();
    ITrafficPopulation& population = TrafficPopulation();
    const CVector player = traffic::PlayerCoors();
    // CanCreateVehicleAtPos refreshes the wanted numbers and so must pass before a list is chosen.
    // The slot test leaves kReservedVehicleSlots free after this vehicle is made.
    if (population.StopPedProduction() || !PoolFreeSlots(kReservedVehicleSlots + 1) ||
        !population.RoomForAnotherAmbientPed() || !CanCreateVehicleAtPos(player))
        return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    // Police cars are excluded until their spacing time has passed, and then limited to one alive.
    const int list = GetListOfVehicleToCreate(VehicleListEnum::POLICECAR,
                                              now <= self.m_nPoliceCarTime ? VehicleListEnum::POLICECAR : -1);
    if (list < 0) return false;
    const int picked = self.m_aModelLists[list].GetRandomModelId(MI_BIKECOP, now <= self.m_nBikeCopTime ? MI_BIKECOP : -1);
    // The population may swap the picked model or refuse it with a negative number, so the checks
    // below use its answer.
    const int model = population.EvaluateAmbientVehicleModelRequest(picked);
    if (model < 0 || model == MI_CUSTOMBIKE || CModelInfo::GetVehicleModelInfo(model) == nullptr) return false;
    int pedType = kTownPersonType;
    const bool policeCar = model == MI_POLICECAR && now > self.m_nPoliceCarTime;
    const bool bikeCop = model == MI_BIKECOP && now > self.m_nBikeCopTime;
    if (policeCar || bikeCop) {
        // No police traffic is made by this route while the player is most wanted.
        if (population.PlayerIsMostWanted()) return false;
        pedType = kCopType;
    }

    CVector forward = CameraService().Forward();
    // Flattened, so looking up or down does not change where traffic appears.
    forward.z = 0.0f;
    forward.Normalize();
    CVector point;
    CPathNode* from = nullptr;
    CPathNode* to = nullptr;
    float fraction = 0.0f;
    // A point is used only with both of its nodes; a density of 0 on either one means no traffic
    // on that stretch.
    if (!CPathFind::getInstance().GenerateCarCreationCoors(player, forward, kCreationRadius, 0.5f, true, &point, &from,
                                                           &to, &fraction, false, false) ||
        from == nullptr || to == nullptr || std::min(from->m_nDensity, to->m_nDensity) == 0)
        return false;
    int areaCode = 0;
    // Comes before the ground probe, which needs the collision of that area to be loaded.
    if (!CColStore::GetMyAreaCodeIfLoaded(CVector2D(point.x, point.y), &areaCode)) return false;
    if (CWorld::TestForWaterCollision(point)) return false;
    bool ground = false;
    // Starts 2 units above the path point, so ground slightly higher than the path is still found.
    const float groundZ = CWorld::FindGroundZFor3DCoord(point.x, point.y, point.z + 2.0f, &ground, CWorld::QUERY_BUILDINGS);
    if (!ground) return false;
    point.z = groundZ - AmbientBoxMinZ(model);

    float cruise = self.m_fCruiseSpeedOverride;
    if (cruise <= 0.001f) cruise = 7.0f + 1.5f * base::RandomReal();
    short count = 0;
    CEntity* near[kMaxNearby] = {};
    // The free space grows with size and speed: a radius of 3 and a cruise speed of 8 need 14
    // units clear of vehicles and peds.
    CWorld::FindObjectsKindaColliding(point, 2.0f * AmbientBoundRadius(model) + cruise, true, &count, kMaxNearby, near,
                                      CWorld::QUERY_VEHICLES | CWorld::QUERY_PEDS);
    if (count > 0) return false;

    int driverModel = -1;
    // Bikes and police cars go without a driver model: the bike path never uses it, and a cop is
    // requested with -1.
    if (!IsBikeModel(model) && pedType != kCopType) {
        const bool female = model == MI_TAXICAB || model == MI_FOREIGN || model == MI_CARGREEN ||
                            model == MI_70WAGON || model == MI_DOMESTIC;
        driverModel = population.RandomDriverModel(pedType, female);
        if (driverModel < 0) return false;
    }
    CVehicle* vehicle = MakeVehicleWithDriver(model, pedType, driverModel, point, from, to, fraction, cruise);
    if (vehicle == nullptr) return false;
    // Spacing restarts only after a vehicle was really made, so a failed attempt can be repeated
    // on the next frame.
    if (model == MI_POLICECAR) self.m_nPoliceCarTime = now + kPoliceSpacingMs;
    if (model == MI_BIKECOP) self.m_nBikeCopTime = now + kPoliceSpacingMs;
    return true;
}

// Needs both nodes to be non-null, which the two callers check. Returns null when no driver or no
// vehicle can be had.
CVehicle* CAmbientVehicles::MakeVehicleWithDriver(int model, int pedType, int driverModel, const CVector& at,
                                                  CPathNode* from, CPathNode* to, float fraction, float cruise) {
    ITrafficPopulation& population = TrafficPopulation();
    const bool bike = IsBikeModel(model);
    CEntity* driver = nullptr;
    if (bike) {
        driver = population.CreatePedForBike(at, model);
    } else {
        driver = population.RequestPedForVehicle(pedType, driverModel);
        // Ordinary car drivers are put to sleep; cops and bike riders are not.
        if (driver != nullptr && pedType != kCopType) population.SetAsleep(driver);
    }
    if (driver == nullptr) return nullptr;
    // Made after its driver: when there is no room for it, the driver stays
    // in the world as an ordinary ambient ped.
    CVehicle* vehicle = nullptr;
    if (bike) {
        vehicle = new CBike(model, CREATOR_AMBIENT);
    } else {
        vehicle = new CAutomobile(model, CREATOR_AMBIENT);
    }
    if (vehicle == nullptr) {
        MARROWFEN_TRACE("CAmbientVehicles::NoVehicleForDriver", model);
        return nullptr;
    }
    vehicle->SetPosition(at);
    CWorld::Add(vehicle);
    if (CVehicleModelInfo* info = CModelInfo::GetVehicleModelInfo(model))
        info->AvoidSameVehicleColour(&vehicle->m_primaryColour, &vehicle->m_secondaryColour);

    CAutoPilot& pilot = vehicle->m_autoPilot;
    pilot.m_nVeryOldNode = 0;
    pilot.m_nOldLane = pilot.m_nNewLane = 0;
    pilot.m_nOldNode = from->GetId();
    pilot.SetNewNode(to->GetId());
    // Truncated to a whole number, and m_fSpeed is taken from the result so that both agree: 8.3
    // gives 8 and 8.0.
    pilot.m_nCruiseSpeed = static_cast<int8_t>(cruise);
    pilot.m_fSpeed = static_cast<float>(pilot.m_nCruiseSpeed);
    pilot.m_nMission = CARMISSION_CRUISE;
    pilot.m_nTempAction = TEMPACT_NONE;
    // Roughly one vehicle in four gets driving mode 5, the rest mode 0.
    pilot.SetDrivingMode((base::Random() & 3) == 0 ? 5 : 0);
    // Needs the old and new node set above, and has to come before the positioning step, which
    // reads the links.
    CCarCtrl::FindLinksToGoWithTheseNodes(vehicle);

    InitializeAmbientCarPosition(vehicle, fraction, at.z, true);
    if (bike) {
        const CVector a = from->GetCoors(), b = to->GetCoors();
        // Zero points along +y, and a road running along +x gives minus a quarter turn.
        const float heading = std::atan2(-(b.x - a.x), b.y - a.y);
        // Puts the bike back at the requested point, replacing the position taken from the curve.
        vehicle->PlaceOnGround(at.x, at.y, at.z, heading);
    }
    vehicle->m_pOwner = driver;
    // Starts at 1 and not 0, because PossiblyRemoveVehicle deletes a vehicle whose alpha is 0.
    SetVehicleAlpha(vehicle, 1);
    population.WarpPedToVehicle(driver, vehicle);
    MARROWFEN_TRACE("CAmbientVehicles::Created", model, at.x, at.y);
    return vehicle;
}

CVehicle* CAmbientVehicles::GeneratePoliceVehicle(int model, const CVector& at, CPathNode* from, CPathNode* to,
                                                  float fraction) {
    // Asks for a single free slot, so police made on request may use the slots held back from
    // ambient traffic. The spacing timers are not consulted either.
    if (from == nullptr || to == nullptr || CModelInfo::GetVehicleModelInfo(model) == nullptr ||
        !PoolFreeSlots(1))
        return nullptr;
    float cruise = Instance().m_fCruiseSpeedOverride;
    if (cruise <= 0.001f) cruise = 7.0f + 1.5f * base::RandomReal();
    CVector point = at;
    bool ground = false;
    const float groundZ = CWorld::FindGroundZFor3DCoord(at.x, at.y, at.z + 2.0f, &ground, CWorld::QUERY_BUILDINGS);
    // Without ground the given height is kept, whereas ambient creation gives up.
    if (ground) point.z = groundZ - AmbientBoxMinZ(model);
    return MakeVehicleWithDriver(model, kCopType, -1, point, from, to, fraction, cruise);
}

// Places a vehicle on the curve between its two links as if it had been driving there for a while.
// Returns without change when either node is missing.
void CAmbientVehicles::InitializeAmbientCarPosition(CVehicle* vehicle, float fraction, float z, bool useZ) {
    MARROWFEN_TRACE("CAmbientVehicles::InitializeAmbientCarPosition");
    if (vehicle == nullptr) return;
    CAutoPilot& pilot = vehicle->m_autoPilot;
    const CPathNode* oldNode = pilot.GetOldNode();
    const CPathNode* newNode = pilot.GetNewNode();
    if (oldNode == nullptr || newNode == nullptr) return;
    const CVector o = oldNode->GetCoors(), n = newNode->GetCoors();
    const CColModel* col = AmbientColModel(vehicle->m_nModelIndex);
    const float length = col != nullptr ? col->m_boundingBox.m_max.y - col->m_boundingBox.m_min.y : 0.0f;
    // Half the length plus 1 unit is kept clear at each node. A car 4 long needs 3, so on a 20
    // unit link the fraction stays within 0.15 and 0.85.
    const float h = 1.0f + 0.5f * length;
    const float l = Distance2D(o, n);
    // A link too short for that margin uses its middle. This also avoids dividing by a zero length
    // and keeps the lower clamp bound below the upper.
    if (l / 2.0f < h) {
        fraction = 0.5f;
    } else {
        fraction = std::clamp(fraction, h / l, 1.0f - h / l);
    }

    float odx = 0.0f, ody = 0.0f, ndx = 0.0f, ndy = 0.0f;
    pilot.GetOldDirections(odx, ody);
    pilot.GetNewDirections(ndx, ndy);
    const CVector a = pilot.GetOldLinkOneWayCoors(), b = pilot.GetNewLinkOneWayCoors();
    const CVector dirA(odx, ody, 0.0f), dirB(ndx, ndy, 0.0f);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const float speed = pilot.m_fSpeed > 0.0f ? pilot.m_fSpeed : 1.0f;
    const uint32_t time = CCurves::CurveTime(speed, CCurves::CalcSpeedScaleFactor(&a, &b, odx, ody, ndx, ndy));
    // At least 1, because it is a divisor below.
    pilot.m_nTimeToSpendOnCurve = std::max<uint32_t>(time, 1);
    // Backdates the entry so that the autopilot carries on from this place: a fraction of 0.25 on
    // a 1000 ms curve gives an entry 750 ms ago and a progress of 0.75. The unsigned subtraction
    // stays right even if the entry time wraps below 0.
    pilot.m_nTimeEnteredCurve =
        now - static_cast<uint32_t>((0.5f + fraction) * static_cast<float>(pilot.m_nTimeToSpendOnCurve));
    const float progress = static_cast<float>(now - pilot.m_nTimeEnteredCurve) /
                           static_cast<float>(pilot.m_nTimeToSpendOnCurve);
    CVector position, velocity;
    CCurves::CalcCurvePoint(&a, &b, &dirA, &dirB, progress, static_cast<int>(pilot.m_nTimeToSpendOnCurve), &position,
                            &velocity);
    vehicle->m_vecMoveSpeed = velocity * (1.0f / 30.0f);

    CVector forward(n.x - o.x, n.y - o.y, 0.0f);
    if (forward.MagnitudeSqr() > 0.0f) {
        forward.Normalize();
    } else {
        // Nodes on the same spot give no direction, and normalising a zero vector would fail, so
        // +y is used.
        forward = CVector(0.0f, 1.0f, 0.0f);
    }
    if (CMatrix* m = vehicle->GetMatrix()) {
        m->forward = forward;
        // Forward turned a quarter clockwise seen from above: (0, 1) gives (1, 0).
        m->right = CVector(forward.y, -forward.x, 0.0f);
        m->up = CVector(0.0f, 0.0f, 1.0f);
    } else {
        vehicle->SetHeading(std::atan2(-forward.x, forward.y));
    }

    const float minZ = col != nullptr ? col->m_boundingBox.m_min.z : 0.0f;
    if (useZ) {
        // The caller has already worked out the height, so no second ground probe is made.
        position.z = z;
    } else {
        const float z0 = vehicle->GetPosition().z;
        bool ground = false;
        // The probe starts from the vehicle's present height, so it needs a sensible position
        // before this call.
        const float groundZ = CWorld::FindGroundZFor3DCoord(position.x, position.y, z0 + 2.0f, &ground, CWorld::QUERY_BUILDINGS);
        position.z = (ground ? groundZ : z0) - minZ;
    }
    vehicle->SetPosition(position);
}
