// Ped groups at the static points of interest: the list the population
// keeps, and the peds it adds to them.
#include <cmath>
#include <cstdio>

#include "base/Random.h"
#include "base/containers/FixedSizedVector.h"
#include "game/core/PointsOfInterest.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/peds/PedModelsInfo.h"
#include "game/world/World.h"

namespace {

constexpr int kMaxPOIGroups = 60;
constexpr float kGroupPlaceClearance = 0.01f;

// The list holds plain pointers and does not own the groups: erasing or clearing here deletes
// nothing. Being a static inside a function, it is built on the first call.
FixedSizedVector<CPOIGroup*, kMaxPOIGroups>& PopulationGroups() {
    static FixedSizedVector<CPOIGroup*, kMaxPOIGroups> groups;
    return groups;
}

bool gPopulationGroupRefusalSaid = false;

// Facing along d (z up): the heading whose forward vector is d.
float PopulationHeadingAlong(const CVector& d) { return std::atan2(-d.x, d.y); }

}  // namespace

// Duplicates are not looked for, so a group passed in twice is held twice and RemovePOIGroup takes
// out one of them. False means a null group or a full list.
bool CPopulation::AddPOIGroup(CPOIGroup* group) {
    if (group == nullptr) return false;
    if (PopulationGroups().PushBack(group)) return true;
    if (!gPopulationGroupRefusalSaid) {
        gPopulationGroupRefusalSaid = true;
        std::fprintf(stderr, "population: %d groups at points of interest already; more are left out\n",
                     kMaxPOIGroups);
    }
    return false;
}

void CPopulation::RemovePOIGroup(CPOIGroup* group) {
    auto& groups = PopulationGroups();
    for (uint32_t i = 0; i < groups.GetSize(); ++i) {
        if (groups[i] != group) continue;
        // The return must follow at once, since erasing changes the size and the positions the
        // loop counts on.
        groups.Erase(i);
        return;
    }
}

int CPopulation::GetNumPOIGroups() { return static_cast<int>(PopulationGroups().GetSize()); }

// Emptied, the list may fill again: its refusal is said again then.
void CPopulation::ClearPOIGroups() {
    PopulationGroups().Clear();
    gPopulationGroupRefusalSaid = false;
}

void CPopulation::UpdatePOIGroups() {
    PointsOfInterest().UpdateStaticPOIs(PlayerCentre(), &CPopulation::AddPOIGroup);
}

// Makes one pass over the groups, adding at most one ped to each, and returns true if at least one
// ped was placed.
bool CPopulation::AddToPOIGroups() {
    IPointsOfInterest& pois = PointsOfInterest();
    auto& groups = PopulationGroups();
    const int n = static_cast<int>(groups.GetSize());
    if ((ms_nFlags & FLAG_POI_GROUPS) == 0 || n == 0 || !pois.GroupsAllowed()) return false;
    // The mask keeps the value from being negative before the modulo, and n is known to be above
    // zero here. With n = 5 and a masked value of 13 the start is 3, so the groups are tried in
    // the order 3, 4, 0, 1, 2.
    const int start = (base::Random() & 0xFFFF) % n;
    bool added = false;
    for (int k = 0; k < n; ++k) {
        CPOIGroup* group = groups[static_cast<uint32_t>((start + k) % n)];
        if (group == nullptr || pois.GroupIsFull(group)) continue;
        CPOI* poi = pois.GroupPOI(group);
        if (poi == nullptr) continue;
        // A point that ignores the population has its own limit, and reaching it still lets one
        // more in: with a limit of 10, a total of 10 passes and 11 is skipped. The other points
        // follow the ordinary ambient limit.
        if (pois.IgnoresPopulation(poi) ? GetPedTypeTotal() > pois.OverrideLimit(poi) : !RoomForAnotherAmbientPed())
            continue;
        int type = pois.GroupPedType(group);
        // A group without a usable ambient type gets one chosen for its position; if that is
        // negative too, the group is passed over.
        if (type < 0 || type >= kNumAmbientPedTypes) {
            type = GetPedTypeIdOfPedToCreate(pois.GroupPosition(group), PedTypeEnum::COP);
            if (type < 0) continue;
        }
        const int model = GetRandomModelId(type, pois.GroupGender(group), CPedModelsInfo::kAnySize);
        if (model < 0 || pois.GroupHasPedWithModel(group, model)) continue;
        CVector place, toCentre;
        if (!pois.NextFreeGroupPosition(group, place, toCentre)) continue;
        if (!IsSpawnPosValid(place, false, false, 10.0f)) continue;
        short touching = 0;
        // Only the count matters, so no array is handed over for the entities found.
        CWorld::FindObjectsKindaColliding(place, kGroupPlaceClearance, false, &touching, 1, nullptr,
                                          CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS);
        if (touching > 0 || !pois.HasPedGroup(poi)) continue;
        CPed* ped = AddPed(model, place, 1, nullptr);
        if (ped == nullptr || !pois.AddPed(poi, ped)) continue;
        bool found = false;
        // The search starts one unit above the place, so a place lying slightly under the floor
        // still finds it. With no ground found, the height of the place itself is kept.
        const float z = CWorld::FindGroundZForPed(place.x, place.y, place.z + 1.0f, &found, CWorld::QUERY_BUILDINGS);
        ped->SetPosition(CVector(place.x, place.y, found ? z : place.z));
        // It faces the group's centre.
        if (toCentre.x != 0.0f || toCentre.y != 0.0f) ped->SetPedHeading(PopulationHeadingAlong(toCentre));
        added = true;
    }
    return added;
}
