// Where a new ambient ped may stand, which model it gets and how it enters
// the world; the patrol and vehicle peds; the door followers.
#include <algorithm>
#include <atomic>
#include <cmath>

#include "base/Random.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/CameraService.h"
#include "game/core/AreaTransitionStreaming.h"
#include "game/core/Navigation.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/Progress.h"
#include "game/core/ModelObjects.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/SimpleObjectives.h"
#include "game/peds/CivilianPed.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedPlacement.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/Population.h"
#include "game/peds/SpawnManager.h"
#include "game/peds/SpawnerTypes.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/population/PopulationBuffers.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/vehicles/PathFind.h"
#include "game/peds/PedModelsInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/peds/AccessoryManager.h"
#include "game/world/World.h"

namespace {

// The probe starts this far above the point, so that ground slightly higher than the point is
// still found.
constexpr float kSpawnGroundProbe = 1.0f;
// For a point at height 10 with ground at 9.8, the ped is put at 9.81; with no ground found it is
// put at 10.35.
constexpr float kGroundLift = 0.01f;
constexpr float kNoGroundLift = 0.35f;
constexpr float kCloseNodeRefresh = 10.0f;
constexpr float kCloseNodeHeight = 100.0f;
// The count is raised after each use, so a model drawn with the count at 1 afterwards is tried
// again at 1 and at 2, and given up at 3.
constexpr int kMaxRequestedModelUses = 2;
constexpr uint32_t kPoliceEmbargoMs = 20000;
constexpr int kMaxDoorFollowers = 4;
constexpr int kDoorFollowerTries = 100;
constexpr float kDoorFollowerSpread = 2.5f;
constexpr int kCoupleChance = 5;
constexpr int kSameGenderChance = 10;
constexpr float kCoupleSearch = 50.0f;
constexpr float kCoupleSide = 0.7f;
constexpr unsigned kBookFromHour = 7, kBookToHour = 16;
constexpr int kSchoolHallways = 2;

// Two distance bands around a centre, one for points the camera sees and one for points it does
// not. PopulationSpawnFilter receives it as an untyped pointer.
struct PopulationSpawnData {
    CVector centre;
    float minVisible;
    float maxVisible;
    float minHidden;
    float maxHidden;
};

// The ground under a point, probed from a unit above: a hair above it when
// found, else a little above the point.
CVector PopulationGrounded(const CVector& p) {
    bool found = false;
    const float z = CWorld::FindGroundZForPed(p.x, p.y, p.z + kSpawnGroundProbe, &found, CWorld::QUERY_BUILDINGS);
    return CVector(p.x, p.y, found ? z + kGroundLift : p.z + kNoGroundLift);
}

// The ground under a point, or the point's own height when none is found.
CVector PopulationOnGround(const CVector& p) {
    bool found = false;
    const float z = CWorld::FindGroundZForPed(p.x, p.y, p.z + kSpawnGroundProbe, &found, CWorld::QUERY_BUILDINGS);
    return CVector(p.x, p.y, found ? z : p.z);
}

bool PopulationPointExcluded(CPed* ped, const CVector& p) {
    return Navigation().PointExcluded(ped, p, true);
}

// True about once in n calls. The mask leaves a number from 0 to 65535, of which 13108 are
// multiples of 5, so n = 5 gives very nearly a fifth. n must not be 0.
bool PopulationChance(int n) { return (base::Random() & 0xFFFF) % n == 0; }

// One of the characters the player may date.
bool PopulationIsDatable(const CPed* ped) {
    const CBaseModelInfo* mi = CModelInfo::GetModelInfo(ped->m_nModelIndex);
    if (mi == nullptr) return false;
    // Zero entries in the list are passed over, so that a model whose name hash is 0 does not
    // match them.
    for (uint32_t hash : g_Girlfriends)
        if (hash != 0 && hash == mi->m_nameHash) return true;
    return false;
}

// A model without ped info counts as male.
bool PopulationIsFemale(const CPed* ped) {
    const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(ped->m_nModelIndex);
    return mi != nullptr && mi->IsFemale();
}

// Where the new ped stands at the partner's side: to its right, else (when
// only something standing there is in the way) to its left.
bool PopulationCoupleSpot(CPed* ped, CPed* partner, CVector& spot) {
    const CVector right = partner->GetRightVector();
    spot = PopulationOnGround(partner->GetPosition() + kCoupleSide * right);
    // The distance and exclusion tests are made for the right-hand spot alone. The left one, 1.4
    // units across from it, is tested only for collisions. The spot is written even when the
    // answer is false, so it may be used only after true.
    if (!CPopulation::IsSpawnPosValid(spot, false, true, 15.0f) || PopulationPointExcluded(ped, spot))
        return false;
    if (CPopulation::IsSpawnPosFreeOfCollisions(spot, partner)) return true;
    spot = PopulationOnGround(partner->GetPosition() - kCoupleSide * right);
    return CPopulation::IsSpawnPosFreeOfCollisions(spot, partner);
}

// Only a ped created with the value 1, which AddToPopulation passes for its ambient peds, may be
// taken as a partner. The models must differ, so that no ped walks with its own double, and the
// partner must have no ally yet on either side.
bool PopulationMayPartner(const CPed* ped, const CPed* partner) {
    if (PopulationIsDatable(ped) || PopulationIsDatable(partner)) return false;
    if (partner->m_nCreatedBy != 1 || partner->m_nModelIndex == ped->m_nModelIndex) return false;
    if (partner->IsDog() || partner->m_nModelIndex == MI_RATPED || partner->IsPlayer()) return false;
    if (partner->IsInVehicle() || partner->HasWeaponEquiped() || partner->IsAuthority()) return false;
    if (partner->IsScenarioPed()) return false;
    return partner->m_PedAlly.m_pAllyLeader == nullptr && partner->m_PedAlly.m_pAllyFollower == nullptr;
}

// One in five new peds walks hand in hand with a ped of its type and the
// other gender (a townsperson now and then with one of its own); true when
// it does.
bool PopulationTryCouple(CPed* ped) {
    if (!PopulationChance(kCoupleChance)) return false;
    bool wantFemale = !PopulationIsFemale(ped);
    // The gender is turned round a second time here: a male townsperson normally looks for a
    // female, and one time in ten for a male.
    if (ped->m_nPedType == PedTypeEnum::TOWNPERSON && PopulationChance(kSameGenderChance)) wantFemale = !wantFemale;
    const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(ped->m_nModelIndex);
    const int size = mi != nullptr ? mi->GetPedSize() : -1;
    CPed* partner = CPopulation::FindRandomPed(ped->m_nPedType, wantFemale ? GenderEnum::Female : GenderEnum::Male,
                                               size, ped, kCoupleSearch, true);
    // No couple is formed while an area transition is loading. The caller then treats the ped as
    // single.
    if (partner == nullptr || AreaTransitionStreaming().AreaTransitionLoading()) return false;
    CVector spot;
    if (!PopulationCoupleSpot(ped, partner, spot) || !PopulationMayPartner(ped, partner)) return false;
    // Hand in hand, neither draws a weapon.
    for (CPed* one : {ped, partner}) {
        if (ActionIntention* intention = one->GetActionIntention()) intention->m_DesiredWeapon = -1;
    }
    // Forced: the couple stays together whatever the partner thinks of him.
    if (!ped->m_PedAlly.RecruitAlly(partner, true)) return false;
    ped->m_PedFlags.Set(kPedFlagWalksHandInHand, true);
    partner->m_PedFlags.Set(kPedFlagWalksHandInHand, true);
    ped->m_PedSocial.SetSocialEmotionTowardsPed(partner, kEmotionFriendly, false, false);
    ped->SetAttitudeTo(partner->m_nPedType, AttitudeEnum::Adore);
    // The new ped already stands in the world where AddPed put it and is moved only now, when
    // nothing can fail any more. A caller of AddPed therefore cannot count on the ped being at the
    // position it asked for.
    ped->SetPosition(spot);
    return true;
}

// In school hours, half of the single peds that may carry books get one: a
// banana one time in ten, else one of the five book models.
void PopulationGiveBook(CPed* ped) {
    if (!GameTime().ClockTimeInRange(kBookFromHour, kBookToHour) || !CPopulation::CanCarryBook(ped)) return;
    // Of the peds that get this far, half get nothing, one in twenty a banana and nine in twenty a
    // book, which makes each book model about nine in a hundred.
    if (!PopulationChance(2)) return;
    if (PopulationChance(10)) {
        CPopulation::AddWeapon(ped, MI_WEAPON_BANANA);
        return;
    }
    const int books[] = {MI_NERDBOOKS, MI_NERDBOOKS_B, MI_NERDBOOKS_C, MI_NERDBOOKS_D, MI_NERDBOOKS_E};
    CPopulation::AddWeapon(ped, books[(base::Random() & 0xFFFF) % 5]);
}

bool PopulationIsBook(int model) {
    // A negative model is turned away first, so that it cannot match whatever the indices hold.
    return model >= 0 && (model == MI_NERDBOOKS || model == MI_NERDBOOKS_B || model == MI_NERDBOOKS_C ||
                          model == MI_NERDBOOKS_D || model == MI_NERDBOOKS_E);
}

}  // namespace

// Nothing counts as visible during a screen fade. The sphere of radius 2 makes a point just
// outside the view count as seen, since part of a ped there could still show.
bool CPopulation::PedIsVisible(const CVector& position) {
    return CameraService().ScreenFadeStatus() == 0 && CameraService().IsSphereVisible(position, 2.0f);
}

// Answers two opposite questions. With forRemoval, true means the point is far enough from the
// player for a ped there to go; without it, true means a new ped may appear there. useMinDistance
// puts minDistance in place of the usual nearest spawn distance, but only while the screen is not
// fading.
bool CPopulation::IsSpawnPosValid(const CVector& p, bool forRemoval, bool useMinDistance, float minDistance) {
    const CVector centre = PlayerCentre();
    const float d = (p - centre).Magnitude2D();
    bool seen = PedIsVisible(p);
    if (seen) {
        CVector toPoint = p - CameraService().Position();
        toPoint.Normalize();
        // The sphere test can pass for a point close behind the camera. With a unit forward
        // vector, -0.3 is an angle of about 107 degrees, so points further round than that count
        // as unseen.
        seen = DotProduct(CameraService().Forward(), toPoint) > -0.3f;
    }
    const bool indoors = CGameState::currArea != 0;
    const float dz = std::fabs(p.z - centre.z);
    const float* r = ms_afRanges;
    if (forRemoval) {
        if (seen && d > r[RANGE_VISIBLE_CULL]) return true;
        if (!seen && d > r[RANGE_HIDDEN_CULL]) return true;
        // Removal allows 2 units more height than spawning does, so a ped made at the edge of the
        // tolerance is not removed at once. With a tolerance of 3, peds spawn up to 3 units above
        // or below and go beyond 5.
        return indoors && dz > ms_fVerticalTolerance + 2.0f;
    }
    const int fade = CameraService().ScreenFadeStatus();
    if (fade == 0) {
        if (useMinDistance) {
            if (d < minDistance) return false;
        } else if (seen ? d < r[RANGE_VISIBLE_SPAWN_MIN] : d < r[RANGE_HIDDEN_SPAWN_MIN]) {
            return false;
        }
        // The outer limits are the same ones removal uses, so a point that passes here is not
        // already due for removal in the same view.
        if (seen ? d > r[RANGE_VISIBLE_CULL] : d > r[RANGE_HIDDEN_CULL]) return false;
    } else {
        // During a fade PedIsVisible is false everywhere, so the hidden cull range applies to each
        // point. Only fade status 2 still keeps a nearest distance, half of the usual one.
        if (fade == 2 && d < 0.5f * r[RANGE_VISIBLE_SPAWN_MIN]) return false;
        if (d > r[RANGE_HIDDEN_CULL]) return false;
    }
    return !(indoors && dz > ms_fVerticalTolerance);
}

bool CPopulation::IsSpawnPosFreeOfCollisions(const CVector& p, CPed* ignore) {
    return CPedPlacement::IsSpawnPosFreeOfCollisions(p, ignore);
}

// Called back by the path finder for the points it proposes. The data must be a
// PopulationSpawnData, and both ends of each band are included. Distances run from the centre
// given by the caller, which need not be the player.
bool CPopulation::PopulationSpawnFilter(const CVector& point, void* data) {
    const auto* filter = static_cast<const PopulationSpawnData*>(data);
    if (filter == nullptr) return false;
    const float d = (point - filter->centre).Magnitude2D();
    if (PedIsVisible(point)) return d >= filter->minVisible && d <= filter->maxVisible;
    return d >= filter->minHidden && d <= filter->maxHidden;
}

bool CPopulation::GenerateRandomSpawnPosition(const CVector& centre, CVector& out, bool onWalkableMesh,
                                              CPathNode** nodeOut, float minVisible, float maxVisible) {
    // The two arguments can only raise the visible limits: with a set minimum of 30, passing 0
    // keeps 30 and passing 50 gives 50. The hidden band stays as set.
    PopulationSpawnData filter{centre, std::max(ms_afRanges[RANGE_VISIBLE_SPAWN_MIN], minVisible),
                               std::max(ms_afRanges[RANGE_VISIBLE_SPAWN_MAX], maxVisible),
                               ms_afRanges[RANGE_HIDDEN_SPAWN_MIN], ms_afRanges[RANGE_HIDDEN_SPAWN_MAX]};
    // The search radius is the visible maximum, and the filter then judges what is found within
    // it. The filter lives on this stack frame, so its address is good only for the length of the
    // call.
    return CPathFind::getInstance().GeneratePedCreationCoors(centre, filter.maxVisible, ms_nSamplesPerLink, &out,
                                                             ms_nFailureCode, ms_apCloseNodes, ms_nNumCloseNodes,
                                                             &CPopulation::PopulationSpawnFilter, &filter,
                                                             onWalkableMesh, nodeOut);
}

// Rebuilds the list of path nodes near the player and returns true, or returns false when the
// player has moved less than 10 units on the ground since the last time. Clearing
// ms_bCloseNodesValid forces a rebuild. GenerateRandomSpawnPosition passes this list to the path
// finder.
bool CPopulation::UpdateCloseNodes() {
    const CVector centre = PlayerCentre();
    if (ms_bCloseNodesValid && (centre - ms_vecCloseNodeCentre).Magnitude2D() < kCloseNodeRefresh) return false;
    ms_bCloseNodesValid = true;
    ms_vecCloseNodeCentre = centre;
    ms_nNumCloseNodes = 0;
    CPathFind::getInstance().FindNodesWithinRange(centre, ms_afRanges[RANGE_VISIBLE_CULL],
                                                  ms_afRanges[RANGE_HIDDEN_SPAWN_MIN], kCloseNodeHeight, 1,
                                                  kMaxCloseNodes, ms_apCloseNodes, ms_nNumCloseNodes);
    return true;
}

// Tries a fixed spawn location first and then a free position. The second is attempted whatever
// came of the first, so one call may add peds in both ways.
void CPopulation::GenerateAmbientPed() {
    SpawnAmbientPed();
    AddToPOIGroups();
    AddToPopulation(-1, -1, CameraService().ScreenFadeStatus() == 0);
}

// True does not promise a new ped: it is also the answer when the chosen location's last ped still
// exists. False means there was no room, no location, no usable point or type, a turf cooling
// down, or a failed spawn.
bool CPopulation::SpawnAmbientPed() {
    if (!RoomForAnotherAmbientPed()) return false;
    CSpawnLocation* location = CSpawnManager::GetRandomActiveAmbientSpawnLocation();
    if (location == nullptr) return false;
    // Its last ped has not left yet: nothing more is due there.
    if (location->m_pLastSpawned.Get() != nullptr) return true;
    const CVector p = location->GetSpawnPos();
    // Spawn locations may lie nearer than free positions: half the usual visible minimum in area
    // 0, and a single unit in the other areas.
    const float minDistance = CGameState::currArea == 0 ? 0.5f * ms_afRanges[RANGE_VISIBLE_SPAWN_MIN] : 1.0f;
    if (!IsSpawnPosValid(p, false, true, minDistance)) return false;
    const int type = GetPedTypeIdOfPedToCreate(p, kNoType);
    if (type < 0) return false;
    const bool onTurf = IsSpawnPosOnTurf(type, p);
    // A ped type kept off its own turf for a while is turned away before any ped is made. AddPed
    // applies the same rule to its peds.
    if (onTurf && TurfCoolingDown(type)) return false;
    CPed* ped = location->SpawnPed(location->GetRandomModelId(GetPedTypeList(type), false));
    if (ped == nullptr) return false;
    if (onTurf) SynchronizePedAttitude(ped);
    return true;
}

// Picks a point and a model, then leaves the making to AddPed. The chosen model is remembered
// between calls because AddPed returns null while it loads; later calls ask for the same one
// instead of drawing another each time. Null is thus a normal result, and the caller simply tries
// again later.
CPed* CPopulation::AddToPopulation(int pedType, int modelId, bool onWalkableMesh) {
    // With no room left, the furthest ped has to make way first; if none can be removed, nothing
    // is added.
    if (!RoomForAnotherAmbientPed() && !RemoveFurthestPed(false)) return nullptr;
    CVector p;
    CPathNode* node = nullptr;
    if (!GenerateRandomSpawnPosition(PlayerCentre(), p, onWalkableMesh, &node, 0.0f, 0.0f)) return nullptr;
    // The 10.0f has no effect here, since useMinDistance is false and the normal spawn distances
    // apply.
    if (pedType == -1 && !IsSpawnPosValid(p, false, false, 10.0f)) return nullptr;
    int model = modelId;
    if (model == -1) {
        if (ms_nRequestedModel > 0 && ms_nRequestedModelUses <= kMaxRequestedModelUses) {
            const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(ms_nRequestedModel);
            const bool female = mi != nullptr && mi->IsFemale();
            const bool genderAllowed = female ? (ms_nFlags & FLAG_FEMALE) != 0 : (ms_nFlags & FLAG_MALE) != 0;
            const CPopulationInfo* numbers = GetPopInfo(p);
            // The point is new on each call, so a remembered model must be checked against the
            // gender flags and the numbers at this point.
            if (mi != nullptr && genderAllowed && numbers != nullptr && numbers->GetNumOfType(mi->m_pedType) > 0) {
                model = ms_nRequestedModel;
            } else {
                ms_nRequestedModel = ms_nRequestedModelType = -1;
            }
        }
        // Reached in the same call when the remembered model has just been dropped, so a misfit
        // costs no extra call. The count restarts at 0 and is raised below for the draw itself.
        if (ms_nRequestedModel <= 0 || ms_nRequestedModelUses > kMaxRequestedModelUses) {
            ms_nRequestedModelUses = 0;
            const int type = GetPedTypeIdOfPedToCreate(p, kNoType);
            const int drawn = type < 0 ? -1 : GetModelIdForPedType(type);
            if (drawn >= 0 && CModelInfo::IsPedModel(drawn)) {
                SetRequestedModel(drawn);
                model = drawn;
            } else {
                model = -1;
            }
        }
        ++ms_nRequestedModelUses;
    }
    if (model < 0) return nullptr;
    return AddPed(model, PopulationGrounded(p), 1, node);
}

// Makes a ped at a position the caller has already checked and grounded. It returns null while the
// model is not loaded, asking for it once if nobody has, so callers repeat the call until a ped
// comes. The ped is put in the world here, and its alpha, turf attitude, partner or book are
// settled before it is returned.
CPed* CPopulation::AddPed(int modelId, const CVector& position, int createdBy, CPathNode* node) {
    const CStreamingInfo* streaming = CStreaming::GetStreamingInfoOrNull(modelId);
    if (modelId < 0 || !CModelInfo::IsPedModel(modelId) || streaming == nullptr) return nullptr;
    // Already on its way: a second request is not made.
    if (streaming->m_status == STREAMSTATE_REQUESTED) return nullptr;
    if (!streaming->IsLoaded()) {
        CStreaming::RequestModel(modelId, 0x10);
        return nullptr;
    }
    const CPedModelInfo* mi = CModelInfo::GetPedModelInfo(modelId);
    const int type = mi->m_pedType;
    const bool onTurf = IsSpawnPosOnTurf(type, position);
    if (onTurf && TurfCoolingDown(type)) return nullptr;
    // The request is met only now that the model is loaded. Clearing it earlier would make
    // AddToPopulation draw another model while this one was still loading.
    if (modelId == ms_nRequestedModel) ms_nRequestedModel = ms_nRequestedModelType = -1;
    const int uniqueness = mi->GetUniqueness();
    // For a uniqueness of -1 or 1, a second ped is not made while one with the same name hash is
    // alive. The request is dropped as well, so that the next call draws a different model.
    if ((uniqueness == -1 || uniqueness == 1) && CloneIsAlive(mi->m_nameHash, 1) > 0) {
        ms_nRequestedModel = ms_nRequestedModelType = -1;
        ms_nRequestedModelUses = 0;
        return nullptr;
    }
    auto* ped = new CCivilianPed(static_cast<unsigned int>(modelId), static_cast<uint8_t>(createdBy), false);
    if (ped == nullptr) return nullptr;
    ped->SetPosition(position);
    ped->SetOrientation(0.0f, 0.0f, 0.0f);
    ped->m_pCreationNode = node;
    CWorld::Add(ped);
    ped->m_PedFlags.Set(kPedFlagFadingOut, false);
    // It fades in, unless nobody can see it arrive.
    const bool covered = CameraService().ScreenFadeStatus() == 1 || AreaTransitionStreaming().AreaTransitionLoading();
    // Alpha runs to 255 for fully opaque; starting at 1 leaves the ped all but invisible when it
    // enters the world.
    ped->SetAlpha(covered ? 255 : 1, false);
    if (onTurf) SynchronizePedAttitude(ped);
    // Books go to single peds only, so the couple is tried first: its members have just been told
    // to want no weapon, and AddWeapon would undo that.
    if (!PopulationTryCouple(ped)) PopulationGiveBook(ped);
    // Each new cop moves the end of the embargo on: one made at 100000 ms sets it to 120000.
    if (type == PedTypeEnum::COP) ms_nPoliceEmbargoEnd = CTimer::m_snTimeInMilliseconds + kPoliceEmbargoMs;
    return ped;
}

// Only three ped types qualify, and only at school: anywhere in the hallways area, or inside the
// school trigger elsewhere. If that trigger is not found, the answer outside the hallways is no.
bool CPopulation::CanCarryBook(CPed* ped) {
    if (ped == nullptr) return false;
    const int type = ped->m_nPedType;
    if (type != PedTypeEnum::NERD && type != PedTypeEnum::PREPPY && type != PedTypeEnum::STUDENT) return false;
    if (CGameState::currArea == kSchoolHallways) return true;
    const Trigger* school = g_TriggerManager.GetTrigger("AMB_SCHOOL_AREA");
    return school != nullptr && IsPointWithinTrigger(ped->GetPosition(), school);
}

// Gives one of the model and sets it as the weapon the ped wants. It is refused when the ped has
// no inventory or already holds that model, so repeated calls do not pile up copies.
bool CPopulation::AddWeapon(CPed* ped, int model) {
    if (ped == nullptr || ped->m_pWeaponInventory == nullptr || model < 0) return false;
    if (ped->m_pWeaponInventory->FindGetCount(model) != 0) return false;
    ped->m_pWeaponInventory->Add(model, 1, false, false);
    if (ActionIntention* intention = ped->GetActionIntention()) intention->m_DesiredWeapon = model;
    return true;
}

// More than a question: when the conditions hold, it makes the ped drop its book and sets it to
// fetch it. It must not be called just to look.
bool CPopulation::CanDropItem(CPed* ped) {
    if (ped == nullptr || !ped->CanBeDeleted() || !ped->m_PedFlags.Get(kPedFlagMayDropItems)) return false;
    if (ped->m_pWeapon == nullptr || !PopulationIsBook(ped->m_pWeapon->GetModelIndex())) return false;
    DropWeapon(ped, true);
    return true;
}

// Turns the weapon in hand into a pickup in the world. With giveObjective the ped's whole
// objective queue is replaced; without it the queue is left alone.
bool CPopulation::DropWeapon(CPed* ped, bool giveObjective) {
    if (ped == nullptr || !ped->m_PedFlags.Get(kPedFlagMayDropItems) || ped->m_pWeapon == nullptr ||
        ped->m_pWeapon->GetModelIndex() <= 0 || ped->m_pWeapon->GetButes() == nullptr) {
        return false;
    }
    CWeapon* weapon = ped->m_pWeapon;
    // Made before the weapon is shut down, because its place and model are read from the weapon. A
    // negative result means no pickup was made.
    const int pickup = ModelObjects().GeneratePickup(weapon->GetWorldPosition(), weapon->GetModelIndex());
    if (giveObjective) {
        ped->m_ObjectiveQueue.ClearObjectives();
        if (pickup >= 0) {
            ped->m_ObjectiveQueue.AddObjective(new PickupObjective(ped, static_cast<uint32_t>(pickup)));
        } else {
            // Nothing to go and pick up: the weapon falls, and the ped goes
            // for whoever last hit it.
            weapon->NotifyDropFromEntity(false);
            const HitRecord* hit = ped->GetHitRecord();
            if (CPed* hitter = hit != nullptr ? hit->m_Hitter.Get() : nullptr) {
                ped->m_ObjectiveQueue.AddObjective(new AttackPedObjective(ped, hitter, static_cast<TargetRuleEnum>(1)));
            }
        }
    }
    weapon->Shutdown();
    // The weapon's tree stood in for the ped's own: give it back.
    if (ped->m_pPedActionTree != nullptr && ped->m_pPedActionTree->m_ActionContext.m_bRootOverridden) {
        ped->m_pPedActionTree->m_ActionContext.SetOpeningBranchRoot(ped->GetActionTreeRoot());
        ped->m_pPedActionTree->m_ActionContext.m_bRootOverridden = false;
    }
    return true;
}

// Asks for a patrolling ped of a type. Null may only mean that the model is still loading or that
// the pool was being relieved, so the caller repeats the request. The position goes to AddPed as
// given, without a search for the ground.
CPed* CPopulation::RequestPatrolPed(int type, const CVector& position, int createdBy) {
    if (RemovePedsIfThePoolGetsFull()) return nullptr;
    const int model = GetModelIdForPedType(type);
    const CStreamingInfo* streaming = CStreaming::GetStreamingInfoOrNull(model);
    if (streaming == nullptr || streaming->m_status == STREAMSTATE_REQUESTED) {
        return nullptr;
    }
    if (ModelLoaded(model)) return AddPed(model, position, createdBy, nullptr);
    PopulationModelBuffer* buffer = GetModelBuffer();
    // The buffer takes duplicates, and a second copy would push another model out of the ring.
    // Being in it also lets UpdateBuffer ask for the model again.
    if (!buffer->HasModel(model)) buffer->PushModel(model);
    CStreaming::RequestModel(model, 0x10);
    return nullptr;
}

// Makes a rider directly rather than through AddPed, so it gets no fade, partner or book and the
// turf check is not made. Null is returned while the model loads.
CPed* CPopulation::CreatePedForBike(const CVector& position, int bikeModel) {
    const CPopulationInfo* numbers = GetPopInfo(position);
    const int type = numbers != nullptr ? numbers->GetRandomIndex() : -1;
    // The area's numbers must yield a type even for the cop's bike, whose rider's model does not
    // depend on that type.
    if (type < 0 || !RoomForAnotherAmbientPed()) return nullptr;
    int model = -1;
    if (bikeModel >= 0 && bikeModel == MI_BIKECOP) {
        model = MI_TOCOP;
    } else if (const CPedModelsInfo* list = GetPedTypeList(type)) {
        model = list->GetRandomModelIdOfPedWhoRidesBike(bikeModel);
    }
    if (model < 0 || !CModelInfo::IsPedModel(model)) return nullptr;
    if (!ModelLoaded(model)) {
        CStreaming::RequestModel(model, 0x14);
        return nullptr;
    }
    // A scooter's rider wears the helmet: the switch holds while it is made.
    const bool scooter = bikeModel >= 0 && bikeModel == MI_SCOOTER;
    if (scooter) g_AccessoryManager.m_bHelmetSwitch = 1;
    auto* ped = new CCivilianPed(static_cast<unsigned int>(model), 1, false);
    // Switched off straight after the construction, before the null check can return, so that
    // later peds are not made with the switch still on.
    if (scooter) g_AccessoryManager.m_bHelmetSwitch = 0;
    if (ped == nullptr) return nullptr;
    ped->SetPosition(position);
    CWorld::Add(ped);
    return ped;
}

// Makes a ped without giving it a position, so the caller has to place it. A modelId of -1 draws
// from the model buffer by type; any other value is used as it is and the type is ignored.
CPed* CPopulation::RequestPedForVehicle(int type, int modelId) {
    if (!RoomForAnotherAmbientPed()) return nullptr;
    const int model = modelId == -1 ? GetModelBuffer()->GetRandomModelOfType(type) : modelId;
    const CStreamingInfo* streaming = CStreaming::GetStreamingInfoOrNull(model);
    if (!CModelInfo::IsPedModel(model) || streaming == nullptr) return nullptr;
    if (streaming->m_status == STREAMSTATE_REQUESTED) return nullptr;
    if (!ModelLoaded(model)) {
        CStreaming::RequestModel(model, 0x10);
        return nullptr;
    }
    auto* ped = new CCivilianPed(static_cast<unsigned int>(model), 1, false);
    if (ped == nullptr) return nullptr;
    ped->SetOrientation(0.0f, 0.0f, 0.0f);
    CWorld::Add(ped);
    return ped;
}

void CPopulation::RecordPedDoorUsage(CPed* ped, CPropAnim* door) {
    const bool transition = door != nullptr && door->m_pTrigger != nullptr &&
                            (door->m_pTrigger->m_nFlags & Trigger::kFlagDoorTransition) != 0;
    RecordPedDoorUsage(ped, door, transition);
}

void CPopulation::RecordPedDoorUsage(CPed* ped, CEntity* door, bool doorLeadsElsewhere) {
    if (CGameState::currArea != 0 || ped == nullptr || door == nullptr || !doorLeadsElsewhere) return;
    // Written down only in area 0 and used up by SpawnActiveDoorUsagePeds in any other area. The
    // player is stored as 0, the value RequestPedModels looks for to learn which door was taken.
    GetDoorUsageCache()->PushModel(ped->IsPlayer() ? 0 : ped->m_nModelIndex, door);
}

void CPopulation::SpawnActiveDoorUsagePeds() { SpawnActiveDoorUsagePeds(PlayerCentre()); }

// Places up to four recorded door users near the destination, latest first. In area 0 it leaves
// the cache untouched; elsewhere the cache is emptied at the end, so each set of records is used
// once.
void CPopulation::SpawnActiveDoorUsagePeds(const CVector& destination) {
    PedDoorUsageCache* cache = GetDoorUsageCache();
    if (CGameState::currArea == 0) return;
    cache->SortPeds();
    int placed = 0;
    for (int i = 0; i < cache->GetCapacity() && placed < kMaxDoorFollowers; ++i) {
        const PedDoorUsageCache::Record& record = cache->GetRecord(i);
        // Skips the free records (-1) and the player's own (0).
        if (record.m_nModel <= 0) continue;
        CVector p;
        CPathNode* node = nullptr;
        bool found = GenerateRandomSpawnPosition(destination, p, true, &node, 0.0f, 0.0f);
        // When no path position is found, up to 100 random points are tried in a square reaching
        // 2.5 units each way from the destination. A random value of 0.75 gives an offset of 1.25.
        for (int t = 0; !found && t < kDoorFollowerTries; ++t) {
            const float dx = (base::RandomReal() * 2.0f - 1.0f) * kDoorFollowerSpread;
            const float dy = (base::RandomReal() * 2.0f - 1.0f) * kDoorFollowerSpread;
            p = PopulationGrounded(CVector(destination.x + dx, destination.y + dy, destination.z));
            found = CPedPlacement::IsPositionClearForPed(p, 0.2f, -1, nullptr);
        }
        if (!found) continue;
        // The limit counts places found, not peds made: AddPed can still return null, for instance
        // while the model loads.
        ++placed;
        AddPed(record.m_nModel, p, 1, node);
    }
    cache->Init();
}
