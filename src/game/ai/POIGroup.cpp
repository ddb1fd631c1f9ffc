/*
 * Lays out standing places in a circle round a centre and steers members to them. The constructors
 * fill the ring, one place per member slot, so a ped's slot number picks its place in the queries
 * and in the per-ped update. That update asks for the ped's place, lets its steering walk it
 * there, and turns it once it has arrived. The point in m_pPOI decides whether the ring place or
 * the point's own position is the target. Storage comes from a pool in DATManager.
 */
#include "game/ai/POIGroup.h"

#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "game/ai/POI.h"
#include "game/ai/POIManager.h"
#include "game/ai/SteeringBehaviour.h"
#include "game/areas/DATManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedActionTree.h"
#include "game/peds/PedEnums.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
}

// Without a pool this gives null, and because it is noexcept the new expression then yields null
// without running the constructor, so callers test the result.
void* CPOIGroup::operator new(size_t) noexcept {
    return DATManager::ms_pPOIGroupPool != nullptr ? DATManager::ms_pPOIGroupPool->New() : nullptr;
}

void CPOIGroup::operator delete(void* p) {
    if (DATManager::ms_pPOIGroupPool != nullptr) DATManager::ms_pPOIGroupPool->Delete(static_cast<CPOIGroup*>(p));
}

CPOIGroup::CPOIGroup() : CPedGroup(kMaxMembers, kGroupTypePOI, 15, 0), m_vecCentre(0.0f, 0.0f, 0.0f) {
    InitPOIGroupPositions(0.0f);
}

CPOIGroup::CPOIGroup(const CVector& centre, float heading, int size, int pedType, int gender, float ringRadius)
    : CPedGroup(size, kGroupTypePOI, pedType, gender), m_vecCentre(centre), m_fHeading(heading) {
    InitPOIGroupPositions(ringRadius);
}

void CPOIGroup::InitPOIGroupPositions(float ringRadius) {
    const int n = m_nSize;
    if (n <= 0) return;
    // A zero radius grows with the group: four members give 4 * 0.5 * 0.65 = 1.3, with a quarter
    // turn between neighbours.
    const float radius = ringRadius == 0.0f ? static_cast<float>(n) * 0.5f * 0.65f : ringRadius;
    float angle = m_fHeading;
    // A heading of exactly 0 counts as unset and gets a random start angle, so such a ring differs
    // from one layout to the next.
    if (angle == 0.0f) angle = (base::RandomReal() - 1e-9f) * kTwoPi;
    const auto* poi = static_cast<const CPOI*>(m_pPOI);
    if (poi != nullptr && poi->m_nType == 1) angle = CGeneral::GetHeadingFromWorldEditorHeading(angle);
    for (int i = 0; i < n; ++i) {
        const CVector along = CGeneral::GetVectorFromWorldEditorHeading(angle);
        m_aPlaces[i] = CVector(m_vecCentre.x + radius * along.x, m_vecCentre.y + radius * along.y, m_vecCentre.z);
        angle += kTwoPi / static_cast<float>(n);
    }
}

int CPOIGroup::GetPedType() const {
    for (const CPedPtr& member : m_apMembers) {
        if (const CPed* ped = member.Get()) return ped->GetPedType();
    }
    return m_nPedType;
}

bool CPOIGroup::HasPedWithModel(int model) const {
    for (const CPedPtr& member : m_apMembers) {
        if (const CPed* ped = member.Get(); ped != nullptr && ped->m_nModelIndex == model) return true;
    }
    return false;
}

void CPOIGroup::SetPOIGroupPosition(CPed* ped, const CVector& place) {
    const int slot = SlotOf(ped);
    if (slot >= 0) m_aPlaces[slot] = place;
}

bool CPOIGroup::GetNextFreePOIGroupPosition(CVector& place, CVector& toCentre) const {
    for (int i = 0; i < m_nSize; ++i) {
        if (m_apMembers[i].Get() != nullptr) continue;
        place = m_aPlaces[i];
        toCentre = m_vecCentre - place;
        return true;
    }
    return false;
}

bool CPOIGroup::GetPOIGroupInfo(const CPed* ped, CVector& place, CVector& toCentre) const {
    const int slot = SlotOf(ped);
    if (slot < 0) return false;
    place = m_aPlaces[slot];
    // Unlike GetNextFreePOIGroupPosition, this hands out a unit vector, which the dot product in
    // UpdatePedMovement relies on.
    toCentre = m_vecCentre - place;
    toCentre.Normalize();
    return true;
}

bool CPOIGroup::UpdatePedMovement(CPed* ped) {
    CVector place, facing;
    if (!GetPOIGroupInfo(ped, place, facing)) return false;
    const CPOI* poi = static_cast<const CPOI*>(m_pPOI);
    const int kind = POIManager::GetPOIType(poi);
    if (kind == POITypeEnum::Spectator) {
        // A spectator stands on the spot and watches the way it faces.
        facing = CGeneral::GetHeadingVector(m_fHeading + 3.1415927f);
        place = poi->GetPosition();
    }
    const float distanceSq = (ped->GetPosition() - place).MagnitudeSqr();
    // The extra flag is set while the squared distance exceeds 0.5025, about 0.71 units from the
    // place, and is dropped for the last stretch.
    const uint32_t flags = 0x14u | (distanceSq - 0.0025f > 0.5f ? uint32_t{SteeringBehaviour::kNoStepAside} : 0u);
    ped->m_bGroupPlaceRequest = true;
    // MakeForTarget returning false is taken as having arrived.
    const bool arrived = !ped->m_SteeringBehaviour.MakeForTarget(place, flags, 0.3f, 0.3f, nullptr, 0);
    // A dot product of 0.9 allows about 26 degrees off the wanted facing, so a ped that has
    // arrived but still looks elsewhere is not settled yet.
    const bool settled = arrived && DotProduct(facing, ped->GetForwardVector()) >= 0.9f;
    if (poi == nullptr || kind == POITypeEnum::Hang_Out) {
        ped->m_bSettledInGroup = settled;
    } else if (kind == POITypeEnum::Spectator) {
        ped->m_bSettledAsSpectator = settled;
    }
    if (arrived) {
        // It stands and its locomotion turns it the way the group faces.
        if (ped->m_pPedActionTree != nullptr) ped->m_pPedActionTree->m_IntentionVectors[0] = facing;
        ped->SetMotionSpeed(0.0f);
    }
    return true;
}
