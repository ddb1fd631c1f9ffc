/*
 * Runs the garages as small state machines over two shared vehicle slots. Each frame
 * CGarages::Update takes one picture of the player and hands it to every garage, which opens,
 * closes or waits by his distance and by what he rides. A slot holds a model and, while its
 * vehicle is in the world, a pointer to it; a model without a vehicle means it waits in the
 * garage. Waiting vehicles are made before the door opens and taken away once it has shut, so the
 * order of steps in CGarage::Update matters. Only the models reach the saved game.
 */
#include "game/vehicles/Garages.h"

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/GarageSave.h"
#include "game/collision/ColModel.h"
#include "game/core/ModelIndices.h"
#include "game/core/Navigation.h"
#include "game/core/Pools.h"
#include "game/core/StatsSink.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/TrafficPlayer.h"
#include "game/vehicles/Vehicle.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"

namespace {

// Door openness gained or lost per unit of time step: from 0 to kDoorOpen (6.0) takes 60 units.
constexpr float kDoorSpeed = 0.1f;
// Distances ending in D2 are squared, to be compared with DistToRectangleSquared: 9 is 3 units
// from the box, 64 is 8 and 144 is 12.
constexpr float kOnFootOpenD2 = 9.0f;
constexpr float kRidingOpenD2 = 64.0f;
constexpr float kBlockedCloseD2 = 144.0f;
constexpr float kPlayerInsideMargin = 1.0f;
// The reach only picks the sectors to look through; a door must still stand within kDoorMargin of
// the box to be taken.
constexpr float kDoorSearchReach = 100.0f;
constexpr float kDoorMargin = 2.0f;
constexpr int kStoredModelFlags = 4;
constexpr int kStatGaragesOpened = 52;
// Indexes into a sector's m_lists.
constexpr int kObjectsList = 1;
constexpr int kDummiesList = 4;
constexpr uint8_t kRacerColour = 3;
constexpr uint8_t kMopedColour = 99;

bool IsVehicleModel(int model) { return model >= 0 && CVehicleModelInfo::GetVehicleModelInfo(model) != nullptr; }

// A model counts as loaded when there is no streaming table or no entry for it, so that
// RestoreAllVehicles does not wait for something that would never arrive.
bool ModelLoaded(int model) {
    if (CStreaming::ms_aStreamingInfo == nullptr) return true;
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info == nullptr || info->IsLoaded();
}

// Calls f(vehicle) for every vehicle of the pool; f may delete it.
template <typename F>
void ForEachVehicle(F&& f) {
    // Goes by slot number and reads each slot afresh, so a vehicle deleted by f is not touched
    // again. The walk cannot be stopped early; a caller that has its answer must skip the rest
    // itself.
    auto* pool = CPools::ms_pVehiclePool;
    if (pool == nullptr) return;
    for (int i = 0; i < pool->GetSize(); ++i) {
        if (CVehicle* v = pool->GetSlot(i)) f(*v);
    }
}

// Calls f(centre, radius) for each collision sphere of the entity, placed in
// the world, until f answers false; false then.
template <typename F>
bool ForEachSphere(CEntity& e, F&& f) {
    // An entity without collision data answers true without a call of f. IsEntityTouching3D
    // therefore never finds it touching, while IsEntityEntirelyInside3D judges it by its position
    // alone.
    const CColModel* model = e.GetColModel();
    if (model == nullptr || model->m_pColData == nullptr) return true;
    CMatrix m;
    e.GetTransform(&m);
    const CColData& data = *model->m_pColData;
    for (int i = 0; i < data.m_numSpheres; ++i) {
        const CColSphere& s = data.m_pSpheres[i];
        if (!f(Multiply4x3(m, s.m_center), s.GetRadius())) return false;
    }
    return true;
}

// Leaves ally null, so without the player hook a follower does not keep a door open.
GaragePlayer WorldPlayer() {
    GaragePlayer p;
    p.ped = traffic::PlayerPedEntity();
    p.vehicle = traffic::PlayerVehicle();
    return p;
}

}  // namespace

// --- The stored vehicles ------------------------------------------------

void CStoredVehicle::Restore(const CVector& at, float heading) {
    // When no vehicle comes back, the slot keeps its model and stays in the garage, and the next
    // opening tries again.
    const GarageHooks& hooks = CGarages::Hooks();
    CVehicle* v = hooks.makeVehicle != nullptr ? hooks.makeVehicle(m_nModelIndex, at, heading) : nullptr;
    if (v == nullptr) return;
    if (v->m_vehicleType == VEHICLE_TYPE_BIKE) static_cast<CBike*>(v)->m_bikeFlags |= CBike::kParked;
    v->SetStatus(VEHSTATUS_ABANDONED);
    v->m_doorLock = 1;
    v->SetVehicleCreatedBy(CREATOR_GARAGE);
    v->BlipAsPlayersBike();
    v->m_pOwner = CGarages::Player().ped;
    // The test for 0 and above keeps a model index that was never set from matching a slot's -1.
    if (MI_RACERBIKE >= 0 && m_nModelIndex == MI_RACERBIKE) {
        v->m_primaryColour = v->m_secondaryColour = kRacerColour;
    } else if (MI_SCOOTER >= 0 && m_nModelIndex == MI_SCOOTER) {
        v->m_primaryColour = v->m_secondaryColour = kMopedColour;
    }
    // From here on IsInGarage is false, which keeps a second vehicle from being made for the slot.
    m_pVehicle = v;
}

// --- One garage -----------------------------------------------------------

float CGarage::DistToRectangleSquared(const CVector& p) const {
    // On each axis one of the outer terms is positive only outside the box. For x from 0 to 10, a
    // point at x 13 and level in y gives dx 3, dy 0 and 9, just within the on-foot limit. Height
    // plays no part.
    const float dx = std::max({m_vecMin.x - p.x, 0.0f, p.x - m_vecMax.x});
    const float dy = std::max({m_vecMin.y - p.y, 0.0f, p.y - m_vecMax.y});
    return dx * dx + dy * dy;
}

// The faces count as inside. A negative margin shrinks the box, which IsEntityEntirelyInside3D
// relies on.
bool CGarage::IsPointInside(const CVector& p, float m) const {
    return p.x >= m_vecMin.x - m && p.x <= m_vecMax.x + m && p.y >= m_vecMin.y - m && p.y <= m_vecMax.y + m &&
           p.z >= m_vecMin.z - m && p.z <= m_vecMax.z + m;
}

// The bounding radius rules out distant entities cheaply before any sphere is placed. The walk
// stops at the first sphere that reaches the box, and ForEachSphere answers false for a stopped
// walk, hence the negation.
bool CGarage::IsEntityTouching3D(CEntity& e) const {
    if (!IsPointInside(e.GetPosition(), e.GetBoundRadius())) return false;
    return !ForEachSphere(e, [&](const CVector& c, float r) { return !IsPointInside(c, r); });
}

bool CGarage::IsEntityEntirelyInside3D(CEntity& e, float margin) const {
    if (!IsPointInside(e.GetPosition(), margin)) return false;
    // Taking the radius off the margin tests the sphere's far side: with margin 1 and radius 0.5
    // the centre may lie 0.5 outside the box. A sphere larger than the margin must have its centre
    // inside by the difference.
    return ForEachSphere(e, [&](const CVector& c, float r) { return IsPointInside(c, margin - r); });
}

// A vehicle blocks the door when it straddles the box: some sphere reaches the box and another is
// clear of it. One wholly inside or wholly outside does not block.
bool CGarage::IsAnyVehicleBlockingDoor() const {
    bool blocked = false;
    ForEachVehicle([&](CVehicle& v) {
        if (blocked || !IsEntityTouching3D(v)) return;
        blocked = !ForEachSphere(v, [&](const CVector& c, float r) { return IsPointInside(c, r); });
    });
    return blocked;
}

// Outside means that none of the vehicle, the ped and the ally is wholly within the box grown by
// the margin; someone halfway through the door already counts as outside.
bool CGarage::IsPlayerOutside(const GaragePlayer& player) const {
    for (CEntity* e : {player.vehicle, player.ped, player.ally}) {
        if (e != nullptr && IsEntityEntirelyInside3D(*e, kPlayerInsideMargin)) return false;
    }
    return true;
}

// On foot it takes a vehicle to fetch: one waiting in a slot, or one out of sight that
// CleanupUnseenVehicles can bring back. Riding, only a stored vehicle opens the door, and from
// farther away.
bool CGarage::ShouldOpen(const GaragePlayer& player) const {
    if (player.ped == nullptr) return false;
    const float d2 = DistToRectangleSquared(player.ped->GetPosition());
    // The distance first: every garage asks each frame, and the slots'
    // questions look their vehicles up in the pool.
    if (player.vehicle == nullptr) {
        return d2 <= kOnFootOpenD2 && (!CGarages::IsGarageEmpty() || CGarages::VehicleWillBeTeleportedToGarages());
    }
    return d2 <= kRidingOpenD2 && CGarages::IsStoredVehicle(player.vehicle);
}

bool CGarage::ShouldClose(const GaragePlayer& player) const {
    if (player.ped == nullptr || !IsPlayerOutside(player)) return false;
    const float d2 = DistToRectangleSquared(player.ped->GetPosition());
    // A straddling vehicle holds the door open until the player is over 12 units away, when it can
    // be removed. At 10 units a clear door closes and a blocked one stays open.
    if (IsAnyVehicleBlockingDoor()) return d2 > kBlockedCloseD2;
    if (d2 > kRidingOpenD2) return true;
    if (player.vehicle == nullptr) return d2 > kOnFootOpenD2;
    // Within 8 units a rider keeps the door open only on a stored vehicle.
    return !CGarages::IsStoredVehicle(player.vehicle);
}

// Takes the first entity of the door model in or near the box and leaves m_pDoor null when there
// is none. Objects are looked through before dummies in each sector.
void CGarage::FindDoorsEntities() {
    m_pDoor = nullptr;
    if (MI_GARAGEDOOR < 0 || CWorld::ms_aSectors == nullptr) return;
    const CVector centre = (m_vecMin + m_vecMax) * 0.5f;
    const int x0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(centre.x - kDoorSearchReach));
    const int x1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(centre.x + kDoorSearchReach));
    const int y0 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(centre.y - kDoorSearchReach));
    const int y1 = CWorld::ClampSector(CWorld::GetSectorIndexRaw(centre.y + kDoorSearchReach));
    const CWorldScan scan;
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            for (int list : {kObjectsList, kDummiesList}) {
                for (CPtrNode* n = CWorld::GetSector(x, y)->m_lists[list].GetFirst(); n != nullptr;
                     n = n->GetNextPtr()) {
                    CEntity* e = n->GetEntity();
                    // An entity can be listed in several sectors; the scan lets it through once.
                    if (e == nullptr || !scan.Visit(e)) continue;
                    if (e->m_nModelIndex != MI_GARAGEDOOR || !IsPointInside(e->GetPosition(), kDoorMargin)) continue;
                    m_pDoor = e;
                    // Only an animated prop is locked and reported as impassable to navigation;
                    // any other door just gets its collision switched on.
                    if (list == kObjectsList && e->GetType() == ENTITY_TYPE_PROPANIM) {
                        auto* prop = static_cast<CPropAnim*>(e);
                        Navigation().DoorPathableChanged(prop, false);
                        prop->SetLocked(true);
                        prop->SetPropFlag(PropFlag::kLockedToPeds, true);
                    }
                    e->SetFlag(EF_USES_COLLISION, true);
                    return;
                }
            }
        }
    }
}

// Works from closed or closing only, and without a door leaves the state alone. The openness is
// not reset, so a door caught closing at 2.5 needs only another 35 units of time step to be open.
void CGarage::OpenThisGarage() {
    if (m_nState != kClosed && m_nState != kClosing) return;
    CEntity* door = m_pDoor.Get();
    if (door == nullptr) return;
    m_nState = kOpening;
    MARROWFEN_TRACE("CGarage::Open");
    if (door->GetType() == ENTITY_TYPE_PROPANIM) {
        Navigation().DoorPathableChanged(door, true);
        static_cast<CPropAnim*>(door)->OpenDoor(false, nullptr, false);
    }
    StatsSink().AddToStat(kStatGaragesOpened, 1);
}

// Unlike opening, this moves the state on even when the door is gone, so a deactivated garage can
// still run down to closed.
void CGarage::CloseThisGarage() {
    if (m_nState != kOpen && m_nState != kOpening) return;
    m_nState = kClosing;
    MARROWFEN_TRACE("CGarage::Close");
    CEntity* door = m_pDoor.Get();
    if (door != nullptr && door->GetType() == ENTITY_TYPE_PROPANIM) {
        Navigation().DoorPathableChanged(door, false);
        static_cast<CPropAnim*>(door)->CloseDoor(nullptr);
    }
}

// Asks for every waiting model before giving up, so that both load at once. False means some are
// not loaded yet: nothing has been made, and Update calls again next frame while the player still
// qualifies.
bool CGarage::RestoreAllVehicles() {
    bool ready = true;
    for (int i = 0; i < CGarages::kMaxStored; ++i) {
        const CStoredVehicle& s = CGarages::Store().stored[i];
        if (!s.IsInGarage()) continue;
        CStreaming::RequestModel(s.m_nModelIndex, kStoredModelFlags);
        if (!ModelLoaded(s.m_nModelIndex)) ready = false;
    }
    if (!ready) return false;
    for (int i = 0; i < CGarages::kMaxStored; ++i) {
        CStoredVehicle& s = CGarages::Store().stored[i];
        if (!s.IsInGarage()) continue;
        // A garage given one place makes slot 1's vehicle there too.
        const int place = std::min(i, std::max(m_nNumVehiclePos - 1, 0));
        // A garage without places puts the vehicle at the middle of its box, with heading 0.
        const CVector at = m_nNumVehiclePos > 0 ? m_avecVehiclePos[place] : (m_vecMin + m_vecMax) * 0.5f;
        s.Restore(at, m_nNumVehiclePos > 0 ? m_afVehicleHeading[place] : 0.0f);
    }
    return true;
}

// Takes every vehicle whose position is in the box, stored or not. The model is written to the
// slot before the deletion because it is read from the vehicle; once the slot's pointer has let
// go, the vehicle waits in the garage again.
void CGarage::StoreAndRemoveVehicles() {
    ForEachVehicle([&](CVehicle& v) {
        if (!IsPointInside(v.GetPosition())) return;
        for (CStoredVehicle& s : CGarages::Store().stored) {
            if (s.m_pVehicle.GetEntity() == &v) s.m_nModelIndex = v.m_nModelIndex;
        }
        CGarages::DeleteVehicle(&v);
    });
}

// Clears the vehicles that reach into the box from outside. Those with their position inside are
// left for StoreAndRemoveVehicles, when the door is shut.
void CGarage::RemoveVehiclesBlockingDoorNotInside() {
    ForEachVehicle([&](CVehicle& v) {
        if (IsEntityTouching3D(v) && !IsPointInside(v.GetPosition())) CGarages::DeleteVehicle(&v);
    });
}

void CGarage::Update() { Update(CGarages::Player()); }

// The openness only times the change of state; the prop's own movement is started by
// OpenThisGarage and CloseThisGarage.
void CGarage::Update(const GaragePlayer& player) {
    bool hasDoor = m_pDoor.GetEntity() != nullptr;
    // The door is looked for again each frame for as long as there is none.
    if (!hasDoor) {
        FindDoorsEntities();
        hasDoor = m_pDoor.GetEntity() != nullptr;
    }
    const float step = kDoorSpeed * CTimer::ms_fTimeStep;
    // Handled before the door test, so that a deactivated garage closes without a door too. It
    // ignores the player and leaves the vehicles inside in place.
    if (m_bIsDeactivated != 0) {
        if (m_nState == kOpen || m_nState == kOpening) {
            CloseThisGarage();
        } else if (m_nState == kClosing) {
            m_fDoorOpenness -= step;
            if (m_fDoorOpenness <= 0.0f) {
                m_fDoorOpenness = 0.0f;
                m_nState = kClosed;
            }
        }
        return;
    }
    if (!hasDoor) return;
    switch (m_nState) {
    case kClosed:
        if (ShouldOpen(player)) {
            // Must come before RestoreAllVehicles: it empties the slots' pointers, so that
            // vehicles left out of sight are made again in the same pass.
            CGarages::CleanupUnseenVehicles();
            if (RestoreAllVehicles()) OpenThisGarage();
        }
        break;
    case kOpening:
        m_fDoorOpenness += step;
        if (m_fDoorOpenness >= kDoorOpen) {
            m_fDoorOpenness = kDoorOpen;
            m_nState = kOpen;
        }
        break;
    case kOpen:
        if (ShouldClose(player)) {
            // Done before the door moves, so that it does not close on a vehicle standing in its
            // way.
            RemoveVehiclesBlockingDoorNotInside();
            CloseThisGarage();
        }
        break;
    case kClosing:
        m_fDoorOpenness -= step;
        // Asked before the closed test, so the vehicles are not taken away with the player among
        // them. They are still inside, so reopening restores nothing.
        if (!IsPlayerOutside(player)) {
            OpenThisGarage();
        } else if (m_fDoorOpenness <= 0.0f) {
            m_fDoorOpenness = 0.0f;
            m_nState = kClosed;
            // Waits for the closed state, when the door hides the vehicles' going.
            StoreAndRemoveVehicles();
        }
        break;
    default:
        break;
    }
}

// --- All garages ----------------------------------------------------------

CGarages::Storage& CGarages::Store() {
    static Storage* s = new Storage;
    return *s;
}

GaragePlayer CGarages::Player() { return ms_Hooks.player != nullptr ? ms_Hooks.player() : WorldPlayer(); }

// The entity must be a CVehicle, as the cast is not checked. With a hook installed the whole
// removal is the hook's; otherwise the vehicle leaves the world and its references are dropped
// before it is deleted.
void CGarages::DeleteVehicle(CEntity* vehicle) {
    if (vehicle == nullptr) return;
    auto* v = static_cast<CVehicle*>(vehicle);
    if (ms_Hooks.deleteVehicle != nullptr) {
        ms_Hooks.deleteVehicle(v);
        return;
    }
    CWorld::Remove(v);
    CWorld::RemoveReferencesToDeletedObject(v);
    delete v;
}

void CGarages::Initialise() {
    MARROWFEN_TRACE("CGarages::Initialise");
    Reset();
}

// Forgets the stored vehicles without deleting them; SetStoredVehicle is the call that also
// removes one from the world.
void CGarages::Reset() {
    Storage& s = Store();
    s.numGarages = 0;
    for (CGarage& g : s.garages) g = CGarage{};
    for (CStoredVehicle& v : s.stored) {
        v.m_pVehicle = nullptr;
        v.m_nModelIndex = -1;
    }
}

void CGarages::Update() {
    MARROWFEN_TRACE("CGarages::Update");
    Storage& s = Store();
    if (s.numGarages == 0) return;
    // The player is asked once for every garage.
    const GaragePlayer player = Player();
    // Where the player stands and whether he rides, as the garages saw him:
    // a whole run's trace follows him in and out of them.
    if (player.ped != nullptr)
        MARROWFEN_TRACE("CGarages::Player", player.ped->GetPosition().x, player.ped->GetPosition().y,
                        static_cast<int>(player.vehicle != nullptr));
    for (int i = 0; i < s.numGarages; ++i) s.garages[i].Update(player);
}

// The corners may come in any order: (10, 5) and (2, 8) give a box from (2, 5) to (10, 8). Both
// arrays must hold as many entries as are kept. The door is not sought here but by the garage's
// first Update.
int CGarages::Add(const CVector& corner1, const CVector& corner2, const CVector* places, const float* headings,
                  int count) {
    MARROWFEN_TRACE("CGarages::Add");
    Storage& s = Store();
    if (s.numGarages >= kMaxGarages) {
        static std::atomic<bool> s_Said{false};
        SayOnce(s_Said, "garages: there is room for eight garages; a ninth is refused");
        return -1;
    }
    if (count > kMaxDoors) {
        static std::atomic<bool> s_Said{false};
        SayOnce(s_Said, "garages: a garage keeps two places for its vehicles; the rest are ignored");
    }
    // A negative count becomes 0, and the vehicles then go to the middle of the box.
    count = std::clamp(count, 0, kMaxDoors);
    CGarage& g = s.garages[s.numGarages];
    g = CGarage{};
    g.m_vecMin = CVector(std::min(corner1.x, corner2.x), std::min(corner1.y, corner2.y),
                         std::min(corner1.z, corner2.z));
    g.m_vecMax = CVector(std::max(corner1.x, corner2.x), std::max(corner1.y, corner2.y),
                         std::max(corner1.z, corner2.z));
    for (int i = 0; i < count; ++i) {
        g.m_avecVehiclePos[i] = places[i];
        g.m_afVehicleHeading[i] = headings[i];
    }
    g.m_nNumVehiclePos = count;
    return s.numGarages++;
}

void CGarages::RemoveAllGarages() {
    MARROWFEN_TRACE("CGarages::RemoveAllGarages");
    Storage& s = Store();
    for (CGarage& g : s.garages) g = CGarage{};
    s.numGarages = 0;
}

// Reaches the unused entries too, but Add starts its garage from a fresh CGarage, so one added
// later is active.
void CGarages::SetAllIsDeactivated(bool off) {
    Storage& s = Store();
    for (CGarage& g : s.garages) g.m_bIsDeactivated = off ? 1 : 0;
}

// Removes the slot's old vehicle even when the model is the same. The new one is made only when a
// closed garage next opens.
void CGarages::SetStoredVehicle(int slot, int model) {
    MARROWFEN_TRACE("CGarages::SetStoredVehicle", slot, model);
    if (slot < 0 || slot >= kMaxStored) return;
    CStoredVehicle& s = Store().stored[slot];
    if (CEntity* v = s.m_pVehicle.GetEntity()) DeleteVehicle(v);
    s.m_pVehicle = nullptr;
    s.m_nModelIndex = model >= 0 ? model : -1;
}

int CGarages::GetStoredVehicleModelIndex(int slot) {
    return slot >= 0 && slot < kMaxStored ? Store().stored[slot].m_nModelIndex : -1;
}

bool CGarages::IsStoredVehicle(const CEntity* vehicle) {
    // Needed because a slot with no vehicle out holds null, which would match a null argument.
    if (vehicle == nullptr) return false;
    for (const CStoredVehicle& s : Store().stored) {
        if (s.m_pVehicle.GetEntity() == vehicle) return true;
    }
    return false;
}

// Empty means that no slot has a vehicle waiting; one that is out in the world does not count.
bool CGarages::IsGarageEmpty() {
    for (const CStoredVehicle& s : Store().stored) {
        if (s.IsInGarage()) return false;
    }
    return true;
}

// Uses the same test as CleanupUnseenVehicles, so a yes here means that the cleanup will free a
// slot to be restored.
bool CGarages::VehicleWillBeTeleportedToGarages() {
    for (const CStoredVehicle& s : Store().stored) {
        CEntity* v = s.m_pVehicle.GetEntity();
        if (v != nullptr && !v->GetIsOnScreen()) return true;
    }
    return false;
}

void CGarages::CleanupUnseenVehicles() {
    for (CStoredVehicle& s : Store().stored) {
        CEntity* v = s.m_pVehicle.GetEntity();
        if (v == nullptr || v->GetIsOnScreen()) continue;
        DeleteVehicle(v);
        // The model stays, so the slot is back in the garage at once.
        s.m_pVehicle = nullptr;
    }
}

// Whether a vehicle was out in the world is not recorded, only its model.
void CGarages::SaveToMemoryCard(NSaveDataStructures::SGarageSaveData& data) {
    formats::GarageSave record;
    for (int i = 0; i < kMaxStored; ++i) record.models[i] = Store().stored[i].m_nModelIndex;
    formats::WriteGarageSave(record, data.bytes);
}

bool CGarages::LoadFromMemoryCard(const NSaveDataStructures::SGarageSaveData& data) {
    formats::GarageSave record;
    for (int i = 0; i < kMaxStored; ++i) record.models[i] = Store().stored[i].m_nModelIndex;
    // A null answer means the record was read. The slots are written only after that, so a refused
    // record cannot leave one of them changed.
    if (const char* fault = formats::ReadGarageSave(data.bytes, data.kSize, &record)) {
        std::fprintf(stderr, "GarageSaveData: the garages' record is refused: %s; the slots are left as they were\n",
                     fault);
        return false;
    }
    for (int i = 0; i < kMaxStored; ++i) {
        // A model that names no vehicle would make nothing, or something else.
        Store().stored[i].m_nModelIndex = IsVehicleModel(record.models[i]) ? record.models[i] : -1;
    }
    return true;
}
