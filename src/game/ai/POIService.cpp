/*
 * Answers the population's and placement loader's questions about points of interest, turning null
 * groups and points into harmless defaults. UpdateStaticPOIs goes through the lists held by
 * POIManager, switching off points with a group that are due and giving new groups to ambient
 * points that may start. Placement works in two steps: NewPlacedList makes a list and hands it out
 * as a plain pointer, then AddPlacedPoint fills it one point at a time. The service keeps no state
 * of its own; lists, points and groups hold it all.
 */
#include "game/ai/POIService.h"

#include "base/Hash.h"
#include "game/ai/POI.h"
#include "game/ai/POIGroup.h"
#include "game/ai/POIList.h"
#include "game/ai/POIManager.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/PedEnums.h"

namespace {

// Placed headings come in degrees: 90 becomes about 1.5708 radians.
constexpr float kPlacedDegreesToRadians = 3.14159265f / 180.0f;

// The single-period flags of a placed point, in the order the file gives
// them (values 1 to 8).
constexpr int kPlacedPeriods[8] = {6, 10, 8, 9, 11, 2, 7, 5};

// Gives null both for a null point and for one that is not static, so callers need one test to
// fall back to their default.
const CStaticPOI* AsStatic(const CPOI* poi) { return dynamic_cast<const CStaticPOI*>(poi); }

}  // namespace

CPOIService& ThePOIService() {
    static CPOIService service;
    return service;
}

bool CPOIService::GroupsAllowed() const { return POIManager::IsOn(); }

// Each list is walked twice, first to switch off and then to switch on, so points ended in the
// first walk have been dealt with before new groups are made for that list. keep may be null, in
// which case each new group stays.
void CPOIService::UpdateStaticPOIs(const CVector& player, bool (*keep)(CPOIGroup* group)) {
    for (int l = 0; l < POIManager::GetNPOILists(); ++l) {
        POIList* list = POIManager::GetPOIList(l);
        if (list == nullptr) continue;
        for (CStaticPOI* poi = list->Begin(); poi != nullptr; poi = list->Next()) {
            if (poi->m_pGroup != nullptr && POIManager::CanDeactivateStaticPOI(poi, player)) poi->SetActivated(false);
        }
        for (CStaticPOI* poi = list->Begin(); poi != nullptr; poi = list->Next()) {
            if (poi->m_nType != POITypeEnum::Spectator && poi->m_nType != POITypeEnum::Hang_Out) continue;
            if (!POIManager::CanActivateStaticPOI(poi, player)) continue;
            // Tested after the activation check, so the mesh is queried only for points that could
            // otherwise start.
            if (!NPathFinding::CWalkableMeshQueryService::IsPointOnWalkableMesh(poi->GetPosition(), false)) continue;
            // Only a spectator point with a positive radius gets a ring; a hang-out point passes 0
            // whatever its radius is.
            const float ring = poi->m_nType == POITypeEnum::Spectator && poi->m_fRadius > 0.0f ? poi->m_fRadius : 0.0f;
            auto* group = new CPOIGroup(poi->GetPosition(), poi->m_fHeading, poi->Capacity(), poi->m_nPedType,
                                        poi->m_nGender, ring);
            if (group == nullptr) return;  // the group pool is full
            // The group is not yet tied to its point here, so refusing it takes no more than a
            // delete, and the point is left as it was.
            if (keep != nullptr && !keep(group)) {
                delete group;
                continue;
            }
            // The link is set both ways before the point is activated: GroupPOI reads this side,
            // and the point gets its side from PlugInPedGroup.
            group->m_pPOI = poi;
            poi->PlugInPedGroup(group);
            poi->SetActivated(true);
        }
    }
}

CPOI* CPOIService::GroupPOI(const CPOIGroup* group) const {
    return group != nullptr ? static_cast<CPOI*>(group->m_pPOI) : nullptr;
}

// A null group counts as full, so a caller looking for room passes it by.
bool CPOIService::GroupIsFull(const CPOIGroup* group) const { return group == nullptr || group->IsFull(); }

int CPOIService::GroupPedType(const CPOIGroup* group) const { return group != nullptr ? group->GetPedType() : -1; }

int CPOIService::GroupSize(const CPOIGroup* group) const { return group != nullptr ? group->GetSize() : 0; }

int CPOIService::GroupGender(const CPOIGroup* group) const { return group != nullptr ? group->GetGender() : 0; }

CVector CPOIService::GroupPosition(const CPOIGroup* group) const {
    return group != nullptr ? group->m_vecCentre : CVector(0.0f, 0.0f, 0.0f);
}

bool CPOIService::GroupHasPedWithModel(const CPOIGroup* group, int model) const {
    return group != nullptr && group->HasPedWithModel(model);
}

bool CPOIService::NextFreeGroupPosition(CPOIGroup* group, CVector& place, CVector& toCentre) {
    return group != nullptr && group->GetNextFreePOIGroupPosition(place, toCentre);
}

bool CPOIService::IgnoresPopulation(const CPOI* poi) const {
    const CStaticPOI* s = AsStatic(poi);
    return s != nullptr && s->m_bIgnorePopulation;
}

int CPOIService::OverrideLimit(const CPOI* poi) const {
    const CStaticPOI* s = AsStatic(poi);
    return s != nullptr ? s->m_nOverrideLimit : 0;
}

bool CPOIService::HasPedGroup(const CPOI* poi) const { return poi != nullptr && poi->m_bHasGroup; }

bool CPOIService::AddPed(CPOI* poi, CPed* ped) { return poi != nullptr && poi->AddPed(ped, true); }

// The pointer is used as given, so it must be null or a point that still exists; PointType and
// ReleasePed ask IsLivePOI first.
bool CPOIService::IsScripted(const void* poi) const {
    return poi != nullptr && static_cast<const CPOI*>(poi)->Scripted();
}

int CPOIService::PointType(const void* poi) const {
    return POIManager::IsLivePOI(poi) ? POIManager::GetPOIType(poi) : 0;
}

// A ped may hold a point that has since gone, so the pointer is looked up among the live ones
// before it is used; for a stale one nothing happens.
void CPOIService::ReleasePed(void* poi, CPed* ped) {
    if (POIManager::IsLivePOI(poi)) static_cast<CPOI*>(poi)->ReleasePed(ped);
}

// Gives the list as an untyped handle for AddPlacedPoint. value becomes the area code, and a null
// name is hashed as an empty one.
void* CPOIService::NewPlacedList(int slot, const char* name, uint32_t value) {
    auto* list = new POIList(-2);
    if (list == nullptr) return nullptr;  // the list pool is full
    list->m_nName = HashUCstring(name != nullptr ? name : "");
    list->m_nAreaCode = static_cast<int32_t>(value);
    list->m_nDatId = 5;
    list->m_nPlacementSlot = static_cast<uint8_t>(slot);
    return list;
}

void CPOIService::AddPlacedPoint(void* where, const PlacedPOI& p) {
    auto* list = static_cast<POIList*>(where);
    if (list == nullptr) return;
    auto* poi = new CStaticPOI();
    if (poi == nullptr) return;  // the point pool is full
    poi->m_nPlacementSlot = static_cast<int8_t>(list->m_nPlacementSlot);
    // A negative result for the gender name is stored as 0.
    const int gender = GenderEnum::GetValue(p.gender);
    poi->m_nGender = gender >= 0 ? gender : 0;
    poi->m_nName = HashUCstring(p.name);
    poi->m_nType = POITypeEnum::GetValue(p.type);
    poi->m_nPedType = PedTypeEnum::GetValue(p.pedType);
    // The type value is the most peds, kept for the ambient kinds and
    // scenarios only.
    if (poi->m_nType >= 0 && poi->m_nType <= 3) poi->m_nMaxPeds = static_cast<int8_t>(p.typeValue & 0xFF);
    poi->SetPosition(p.position);
    poi->SetPlacedHeading(p.yawPitchRoll.x * kPlacedDegreesToRadians);
    // File order is mapped through the table: values[0] sets period 6 and values[5] sets period 2.
    // Entries 8 to 10 are not periods and are read separately below.
    for (int i = 0; i < 8; ++i) poi->m_abPeriods[kPlacedPeriods[i]] = p.values[i] != 0;
    poi->SetLunch(p.values[8] != 0);
    poi->SetMorning(p.values[9] != 0);
    poi->m_bUseRadius = p.values[10] != 0;
    poi->m_bIgnorePopulation = p.value12 != 0;
    poi->m_fRadius = p.value;
    poi->m_nOverrideLimit = static_cast<int8_t>(p.value13 & 0xFF);
    // A list that does not take the point leaves it without an owner, so it is deleted here.
    if (!list->PushPointBack(poi)) delete poi;
}
