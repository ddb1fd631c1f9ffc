/*
 * Builds a trigger from its archive block and answers geometry and door questions about it.
 * Geometry goes through one path: a world point is moved into the trigger's own frame and handed
 * to the perimeter, while height is tested here against the trigger's z. Door calls go to the prop
 * when one is attached and otherwise to the Doors registry under the name hash. The trigger owns
 * its population and vehicle infos, but neither its prop nor its perimeter, which other triggers
 * may share.
 */
#include "game/areas/Trigger.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/ColourTypes.h"
#include "base/GameString.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "base/RGBAReal.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/areas/TriggerManager.h"
#include "formats/WorldData.h"

namespace {
constexpr float kDegToRad = 3.1415927f / 180.0f;
}

void* Trigger::operator new(size_t) noexcept {
    // Because this operator is noexcept, a null result makes the new expression skip the
    // constructor and yield null, so callers must test what they get.
    return DATManager::ms_pTriggerPool != nullptr ? DATManager::ms_pTriggerPool->New() : nullptr;
}

void Trigger::operator delete(void* p) {
    if (DATManager::ms_pTriggerPool != nullptr) DATManager::ms_pTriggerPool->Delete(static_cast<Trigger*>(p));
}

Trigger::Trigger(int owner) : m_nOwner(owner), m_nKind(static_cast<int8_t>(DATManager::GetCurrentKind())) {}

Trigger::~Trigger() {
    ClearAmbientInfo();
    // The manager's records hold raw pointers to this trigger and have to go before its memory
    // does. The prop and the perimeter are left alone here.
    g_TriggerManager.ClearEvents(this);
    ScriptEvents().TriggerDeleted(this);
}

bool Trigger::IsDoorTransition(const char* name) {
    // The length test rejects a bare "DT_", while "_DT_" passes with nothing after it. Both
    // comparisons are case-sensitive.
    if (name == nullptr || std::strlen(name) <= 3) return false;
    return std::strncmp(name, "DT_", 3) == 0 || std::strncmp(name, "_DT_", 4) == 0;
}

void Trigger::ReadFromArchive(Archive& archive) {
    char name[32];
    GameString nameText(name, sizeof name);
    archive.Read(&nameText, 32, formats::dat::kTriggerName);
    m_nNameHash = HashUCstring(name);
    // The prefix has to be tested now, since only the hash of the name outlives this call.
    if (IsDoorTransition(name)) m_nFlags |= kFlagDoorTransition;
    archive.Read(&m_nAreaCode, formats::dat::kAreaCode);
    archive.Read(&m_vecPosition, formats::dat::kPosition);
    archive.Read(&m_vecYawPitchRoll, formats::dat::kYawPitchRoll);
    float yaw = 0.0f;
    archive.Read(&yaw, formats::dat::kYaw);
    // One turn is added or taken at most, so the file's yaw is expected within a turn of the
    // range. For example, -90 becomes 270 and is stored as about 4.71 radians; exactly 360 stays
    // as it is.
    if (yaw < 0.0f) yaw += 360.0f;
    if (yaw > 360.0f) yaw -= 360.0f;
    m_fYaw = yaw * kDegToRad;
    archive.Read(&m_fHeightScale, formats::dat::kZHeight);
    bool flag = false;
    archive.Read(&flag, formats::dat::kIsMissionSpecific);
    if (flag) m_nFlags |= kFlagMissionSpecific;
    archive.Read(&flag, formats::dat::kIsLocked);
    if (flag) m_nFlags |= kFlagLocked;
    QvlRGBAReal ambient;
    archive.Read(&ambient, formats::dat::kAmbient);
    archive.Read(&flag, formats::dat::kUseTimeCycle);
    m_nKind = static_cast<int8_t>(DATManager::GetCurrentKind());

    bool has = false, force = false;
    archive.Read(&has, formats::dat::kHasPopulationData);
    archive.Read(&force, formats::dat::kForcePopRead);
    // Either flag alone is enough to have the block read.
    if (has || force) {
        CAreaPopulationInfo info;
        archive.ReadT(&info, formats::dat::kPopulationDataBlock);
        SetPopulationInfo(info);
    }
    // Both are cleared so that the population answers cannot stand in for the vehicle ones.
    has = force = false;
    archive.Read(&has, formats::dat::kHasAmbientVehicleData);
    archive.Read(&force, formats::dat::kForceVehRead);
    if (has || force) {
        CAreaAmbientVehicleInfo info;
        archive.ReadT(&info, formats::dat::kAmbientVehicleDataBlock);
        SetAmbientVehicleInfo(info);
    }
}

CVector Trigger::WorldToTrigger(const CVector& p) const {
    const CVector2D q = WorldToTrigger(CVector2D(p.x, p.y));
    return CVector(q.x, q.y, p.z);
}

CVector2D Trigger::WorldToTrigger(const CVector2D& p) const {
    const float dx = p.x - m_vecPosition.x;
    const float dy = p.y - m_vecPosition.y;
    const float c = std::cos(m_fYaw), s = std::sin(m_fYaw);
    // Turns the offset from the trigger's position by the yaw. With the position at (10, 20) and a
    // yaw of 90 degrees, the world point (10, 25) has the offset (0, 5) and becomes (-5, 0).
    return CVector2D(dx * c - dy * s, dx * s + dy * c);
}

CVector Trigger::TriggerToWorld(const CVector& q) const {
    const CVector2D p = TriggerToWorld(CVector2D(q.x, q.y));
    return CVector(p.x, p.y, q.z);
}

CVector2D Trigger::TriggerToWorld(const CVector2D& q) const {
    const float c = std::cos(m_fYaw), s = std::sin(m_fYaw);
    // The exact inverse of WorldToTrigger, turning by the negative yaw before adding the position:
    // (-5, 0) in the example there goes back to (10, 25). A sign changed in one must be changed in
    // the other.
    return CVector2D(m_vecPosition.x + q.x * c + q.y * s, m_vecPosition.y - q.x * s + q.y * c);
}

bool Trigger::IsPointWithin2D(const CVector2D& p) const {
    return m_pPerimeter != nullptr && m_pPerimeter->IsPointWithin2D(WorldToTrigger(p));
}

float Trigger::GetHighestPointZ() const {
    const float height = m_pPerimeter != nullptr ? m_pPerimeter->m_fHeight : 0.0f;
    // The scale applies to the height only, not to the depth below. A z of 10, a scale of 2 and a
    // height of 3 give 16; without a perimeter the result is the plain z.
    return m_vecPosition.z + m_fHeightScale * height;
}

bool Trigger::IsPointWithin3D(const CVector& p) const {
    if (m_pPerimeter == nullptr) return false;
    // The height test comes first and spares the rotation for points above or below the volume.
    if (!(m_vecPosition.z - m_pPerimeter->m_fDepth < p.z && p.z < GetHighestPointZ())) return false;
    return m_pPerimeter->IsPointWithin2D(WorldToTrigger(CVector2D(p.x, p.y)));
}

bool Trigger::IsPointWithin3D(const CVector& p, float margin) const {
    if (m_pPerimeter == nullptr) return false;
    if (!(m_vecPosition.z - m_pPerimeter->m_fDepth < p.z && p.z < GetHighestPointZ())) return false;
    return m_pPerimeter->IsPointWithin2D(WorldToTrigger(CVector2D(p.x, p.y)), margin);
}

float Trigger::CalculateMaxRadiusFromInnerPoint(const CVector2D& p) const {
    // The move into the trigger's frame only shifts and turns, so the radius found there also
    // holds in the world.
    return m_pPerimeter != nullptr ? m_pPerimeter->CalculateMaxRadiusFromInnerPoint(WorldToTrigger(p)) : 0.0f;
}

bool Trigger::ConstrainPoint(CVector& p, float margin) const {
    if (m_pPerimeter == nullptr) return true;
    const float bottom = m_vecPosition.z - m_pPerimeter->m_fDepth;
    const float top = GetHighestPointZ();
    // Height is limited in world space, before the change of frame. With a bottom of 9 and a top
    // of 16, a z of 20 becomes 16.
    p.z = std::max(bottom, std::min(p.z, top));
    CVector q = WorldToTrigger(p);
    m_pPerimeter->ConstrainPoint(q, margin);
    p = TriggerToWorld(q);
    return true;
}

void Trigger::SetDoorOpened(bool open) {
    if (m_pProp == nullptr) {
        Doors::GetInstance().SetOpened(m_nNameHash, open);
    } else if (open) {
        m_pProp->OpenDoor(false, nullptr, false);
    } else {
        m_pProp->CloseDoor(nullptr);
    }
}

bool Trigger::GetDoorOpened() const {
    return m_pProp != nullptr ? m_pProp->GetPropFlag(PropFlag::kOpen) : Doors::GetInstance().GetOpened(m_nNameHash);
}

void Trigger::SetDoorLocked(bool locked) {
    if (m_pProp != nullptr) {
        m_pProp->SetLocked(locked);
    } else {
        Doors::GetInstance().SetLocked(m_nNameHash, locked);
    }
}

bool Trigger::GetDoorLocked() const {
    return m_pProp != nullptr ? m_pProp->GetLocked() : Doors::GetInstance().GetLocked(m_nNameHash);
}

void Trigger::SetDoorLockedToPeds(bool locked) {
    if (m_pProp != nullptr) {
        m_pProp->SetPropFlag(PropFlag::kLockedToPeds, locked);
        // Path finding has to hear of the change, with the sense reversed: locked to peds means
        // not pathable. Without a prop only the registry is updated.
        NPathFinding::CWalkableMeshQueryService::OnDoorPathableChanged(m_pProp, !locked);
    } else {
        Doors::GetInstance().SetLockedToPeds(m_nNameHash, locked);
    }
}

bool Trigger::GetDoorLockedToPeds() const {
    return m_pProp != nullptr ? m_pProp->GetPropFlag(PropFlag::kLockedToPeds) : Doors::GetInstance().GetLockedToPeds(m_nNameHash);
}

void Trigger::SetPopulationInfo(const CAreaPopulationInfo& info) {
    // The old info goes before the copy is made, so the argument must not be the trigger's own
    // info.
    delete m_pPopulationInfo;
    m_pPopulationInfo = new CAreaPopulationInfo(info);
}

void Trigger::SetAmbientVehicleInfo(const CAreaAmbientVehicleInfo& info) {
    delete m_pAmbientVehicleInfo;
    m_pAmbientVehicleInfo = new CAreaAmbientVehicleInfo(info);
}

void Trigger::ClearAmbientInfo() {
    delete m_pPopulationInfo;
    // Nulling the pointers lets this run twice, as it does when RemoveTrigger calls it and the
    // destructor follows.
    m_pPopulationInfo = nullptr;
    delete m_pAmbientVehicleInfo;
    m_pAmbientVehicleInfo = nullptr;
}
