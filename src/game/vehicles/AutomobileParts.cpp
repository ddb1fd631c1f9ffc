// The car's moving parts and small behaviours: doors, bonnet and boot on
// their nodes with their sounds, any node turned or asked where it is; the
// horn of a held-up car; floating, sinking and the driver swimming out; the
// question whether an AI car waits at a traffic light.
#include <algorithm>
#include <cmath>

#include "base/Timer.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/core/GameAudio.h"
#include "game/core/ModelIndices.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Buoyancy.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/PathFind.h"
#include "game/vehicles/TrafficPeds.h"
#include "game/world/World.h"

namespace car_parts {

constexpr uint32_t kAutoHornGapMs = 3000;
constexpr float kDegrees = 3.14159265f / 180.0f;

CAtomic* SetOpenCB(CAtomic* atomic, void*) {
    atomic->m_nUser |= CAutomobile::kAtomicOpenFlag;
    return atomic;
}

CAtomic* ClearOpenCB(CAtomic* atomic, void*) {
    atomic->m_nUser &= ~CAutomobile::kAtomicOpenFlag;
    return atomic;
}

// The node's matrix in the car's own frame: its locals up to, not
// including, the model's root.
CMatrix NodeInCar(const CFrame* node) {
    CMatrix out = node->GetLocal();
    for (const CFrame* parent = node->GetParent(); parent != nullptr && parent->GetParent() != nullptr &&
                                                   parent->GetParent() != parent;
         parent = parent->GetParent()) {
        out = parent->GetLocal() * out;
    }
    return out;
}

// Replaces the node's rotation, keeping its position.
void TurnNode(CFrame* node, const CVector& radians) {
    CMatrix& m = node->GetLocal();
    const CVector position = m.pos;
    m.SetRotate(radians);
    m.pos = position;
    node->UpdateElements();
}

bool SegmentHasLight(CPathFind& paths, int from, int to) {
    if (from < 0 || to < 0 || from == to) return false;
    const CPathNode* a = paths.GetPathNode(from);
    const CPathNode* b = paths.GetPathNode(to);
    if (a == nullptr || b == nullptr) return false;
    const CCarPathLink* segment = a->GetCarPathLinkToNode(b);
    return segment != nullptr && segment->m_nTrafficLight != 0;
}

}  // namespace car_parts

void CAutomobile::OpenDoor(int node, int door, float ratio) {
    using namespace car_parts;
    CFrame* frame = node >= 0 && node < kNumCarNodes ? m_aCarNodes[node] : nullptr;
    if (frame == nullptr || door < 0 || door >= CDamageManager::kNumDoors) return;
    CDoor& d = m_doors[door];
    const bool wasClosed = d.IsClosed();
    if (wasClosed) frame->ForAllObjects(ClearOpenCB, nullptr);
    d.Open(ratio);
    IGameAudio& audio = GameAudio();
    if (wasClosed && d.m_angle != d.RetAngleWhenClosed()) {
        frame->ForAllObjects(SetOpenCB, nullptr);
        audio.PlaySoundAt("Car_DoorOpen", GetPosition());
    }
    if (!wasClosed && ratio == 0.0f) {
        // A sprung door shuts properly again.
        if (m_damageManager.GetDoorStatus(door) == 2) m_damageManager.SetDoorStatus(door, 0);
        audio.PlaySoundAt("Car_DoorClose", GetPosition());
    }
    CVector angles(0.0f, 0.0f, 0.0f);
    (d.m_axis == 0 ? angles.x : d.m_axis == 1 ? angles.y : angles.z) = d.m_angle;
    TurnNode(frame, angles);
}

void CAutomobile::SetComponentRotation(int node, CVector degrees) {
    CFrame* frame = node >= 0 && node < kNumCarNodes ? m_aCarNodes[node] : nullptr;
    if (frame == nullptr) return;
    car_parts::TurnNode(frame, degrees * car_parts::kDegrees);
}

void CAutomobile::GetComponentWorldPosition(int node, CVector& out) {
    const CFrame* frame = node >= 0 && node < kNumCarNodes ? m_aCarNodes[node] : nullptr;
    if (frame == nullptr) return;
    out = Multiply4x3(Transform(), car_parts::NodeInCar(frame).pos);
}

bool CAutomobile::HasCarStoppedBecauseOfLight() const {
    const int status = GetStatus();
    if (status != VEHSTATUS_ON_RAILS && status != VEHSTATUS_PHYSICS) return false;
    CPathFind& paths = CPathFind::getInstance();
    const CAutoPilot& pilot = m_autoPilot;
    return car_parts::SegmentHasLight(paths, pilot.m_nOldNode, pilot.m_nNewNode) ||
           car_parts::SegmentHasLight(paths, pilot.m_nOldNode, pilot.m_nVeryOldNode);
}

void CAutomobile::PlayHornIfNecessary() {
    if (!m_autoPilot.m_bSlowedForCar && !m_autoPilot.m_bSlowedForPed) return;
    if (HasCarStoppedBecauseOfLight()) return;
    if (!(std::hypot(m_vecMoveSpeed.x, m_vecMoveSpeed.y) < 0.1f)) return;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_timeOfLastAutoHorn != 0 && !(now > m_timeOfLastAutoHorn + car_parts::kAutoHornGapMs)) return;
    PlayCarHorn();
    m_timeOfLastAutoHorn = now;
}

void CAutomobile::PlayCarHorn() {
    if (m_sirenOn != 0 || m_hornCounter != 0) return;
    // Every other call is a pause between blasts.
    if (m_hornState > 0) {
        --m_hornState;
        return;
    }
    m_hornState = 1;
    m_hornCounter = 0;
    const auto is = [this](int32_t model) { return model >= 0 && m_nModelIndex == model; };
    const char* horn = nullptr;
    if (is(MI_DELIVERYTRUCK) || is(MI_DOMESTIC) || is(MI_CARGREEN)) {
        horn = "C_Horn";
    } else if (is(MI_FOREIGN) || is(MI_TAXICAB)) {
        horn = "P_Horn";
    } else if (is(MI_70WAGON) || is(MI_TRUCK)) {
        horn = "F_Horn";
    } else if (is(MI_BIKECOP) || is(MI_POLICECAR)) {
        horn = "PoliceHorn";
    }
    IGameAudio& audio = GameAudio();
    const CVector at = GetPosition();
    if (horn != nullptr) {
        audio.PlaySoundAt(horn, at);
    } else {
        // A model without a horn of its own passes no sound.
        audio.PlaySound(0u, &at, 3, false);
    }
}

void CAutomobile::ProcessBuoyancy() {
    if (CEntity* driver = Driver(); driver != nullptr && TrafficPeds().IsSwimming(driver)) {
        // The driver swims out of a car in the water.
        CVector p = driver->GetPosition();
        p.z += 1.0f;
        driver->SetPosition(p);
        m_seatList.RemoveDriver();
    }
    const float gravity = GetGravityForce();
    const float percent = m_pHandling != nullptr ? static_cast<float>(m_pHandling->m_percentSubmerged) : 0.0f;
    // A record without a share under water, or a massless car, floats on
    // no force at all.
    m_fBuoyancyConstant = percent > 0.0f ? m_fMass * gravity * 100.0f / percent : 0.0f;
    CVector centre, force;
    if (!mod_Buoyancy.ProcessBuoyancy(this, m_fBuoyancyConstant, &centre, &force)) {
        m_sinking = false;
        SetFlag(EF_IN_WATER, false);
        return;
    }
    CEntity* driver = Driver();
    if (driver != nullptr) force *= 0.5f;
    SetFlag(EF_IN_WATER, true);
    const float sub = ApplyWaterForce(centre, force);

    const bool wheelAfloat = std::any_of(std::begin(m_suspensionCompression), std::end(m_suspensionCompression),
                                         [](float c) { return c == 1.0f; });
    if (sub > 0.85f || (sub > 0.7f && wheelAfloat)) {
        m_sinking = true;
        m_vecMoveSpeed.z = std::max(m_vecMoveSpeed.z, -0.1f);
        if (driver != nullptr) {
            driver->SetFlag(EF_IN_WATER, true);
        } else {
            AbandonSunk();
        }
        return;
    }
    m_sinking = false;
    DampAfloat(sub);
}
