// The next checkpoint's ring, beam and radar blip, the boost pads and
// their effects, and the volume and pan of the race's own sounds.
#include <atomic>
#include <cmath>

#include "base/General.h"
#include "base/Matrix.h"
#include "base/SayOnce.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/VolumeType.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/minigames/race/Race.h"
#include "game/minigames/race/RaceHelpers.h"
#include "game/peds/Ped.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kMarkerDegreesToRadians = 3.14159265358979f / 180.0f;
constexpr int kMarkerBlipType = 4, kMarkerBlipStyle = 1, kMarkerBlipIcon = 0, kMarkerBlipScale = 5;
constexpr int kMarkerWreckedStatus = 5;
constexpr uint32_t kMarkerBoostSoundMs = 1000;

// The ground under a point probed from a height down to z = -100: the hit
// raised a little and its normal, or false.
bool MarkerGroundAt(const CVector& from, CVector& ground, CVector& up) {
    CColPoint point;
    // The line ends at from.z minus the distance given, so from.z + 100 puts its end at -100: from
    // z 23 it reaches down 123 units. On a miss ground and up keep the caller's values, which
    // serve as the fallback.
    if (!racehelp::GroundBelow(from, 0.0f, from.z + 100.0f, &point)) return false;
    ground = point.m_point + CVector(0.0f, 0.0f, 0.25f);
    up = racehelp::Unit(point.m_normal);
    return true;
}

// Rows right, forward, up and the position, forward being the direction
// flattened onto the ground and turned back towards where it came from.
CMatrix MarkerGroundMatrix(const CVector& at, const CVector& dir, const CVector& up) {
    // With up (0, 0, 1) and dir (0, 5, 0), f is (0, 1, 0), right is (1, 0, 0) and forward comes
    // out as (0, -1, 0), so callers pass the opposite of the way the effect should face.
    const CVector f = racehelp::Unit(dir);
    const CVector right = CrossProduct(f, up);
    CMatrix m;
    m.right = right;
    m.forward = CrossProduct(right, up);
    m.up = up;
    m.pos = at;
    return m;
}

}  // namespace

void CRace::KillCheckpointEffects() {
    m_WaypointEffect.KillEffect();
    m_BeamEffect.KillEffect();
}

void CRace::UpdateWayPointMarkers(CPed* ped) {
    CVector next;
    // Once no second target is left, a finish-only race marks its last node, with the line from
    // first node to last as direction, and leaves before the blip is touched.
    if (m_bFinishPointOnly && !GetNthTargetNodePosition(next, ped, 1, false) && NumNodes() > 0) {
        PlaceWaypointEffectAtLocation(NodeAt(m_nPathId, NumNodes() - 1),
                                      NodeAt(m_nPathId, NumNodes() - 1) - NodeAt(m_nPathId, 0), true);
        return;
    }
    if (!m_bShowCheckpoints) {
        KillCheckpointEffects();
        return;
    }
    // The blip is made anew on each pass that gets this far, so it follows the current target. The
    // handle goes back to -1 so that a pass which finds no target does not leave a cleared blip's
    // handle behind.
    if (m_aBlips[0] != -1) HUDRadar::ClearBlip(m_aBlips[0]);
    m_aBlips[0] = -1;
    CVector pos;
    if (!GetNthTargetNodePosition(pos, ped, 0, true)) return;
    const bool final = !GetNthTargetNodePosition(next, ped, 1, false);
    // The vector runs from the following checkpoint back to this one because MarkerGroundMatrix
    // reverses it: this one at (10, 0) and the next at (10, 20) give (0, -20), and the ring faces
    // (0, 1), onwards.
    PlaceWaypointEffectAtLocation(pos, pos - next, final);
    m_aBlips[0] = HUDRadar::SetCoordBlipWithSprite(kMarkerBlipType, pos, CRGBA(0, 127, 0, 255), kMarkerBlipStyle, kMarkerBlipIcon, false);
    if (m_aBlips[0] != -1) HUDRadar::ChangeBlipScale(m_aBlips[0], kMarkerBlipScale);
}

void CRace::PlaceWaypointEffectAtLocation(const CVector& pos, const CVector& dir, bool final) {
    MARROWFEN_TRACE("CRace::PlaceWaypointEffectAtLocation", pos.x, pos.y, final ? 1 : 0);
    CVector ground = pos, up(0.0f, 0.0f, 1.0f);
    MarkerGroundAt(pos + CVector(0.0f, 0.0f, 3.0f), ground, up);
    const CMatrix m = MarkerGroundMatrix(ground, dir, up);
    // StartEffect leaves a proxy alone while it holds an effect, so the ordinary beam and ring
    // must go first or the final ones would not start.
    if (final) KillCheckpointEffects();
    racehelp::StartEffect(m_BeamEffect, final ? "RaceBeamFinal" : "RaceBeam");
    m_BeamEffect.SetLocation(ground + CVector(0.0f, 0.0f, 2.5f), false);
    racehelp::StartEffect(m_WaypointEffect, final ? "RaceWaypointFinal" : "RaceWaypoint");
    m_WaypointEffect.SetMatrix(m, false);
}

bool CRace::AddBoostPoint(const CVector& point) {
    if (m_nNumBoostPoints >= kMaxBoostPoints) {
        static std::atomic<bool> said{false};
        SayOnce(said, "race: a boost pad past the 16th is refused");
        MARROWFEN_TRACE("CRace::AddBoostPoint refused");
        return false;
    }
    // The slot may have been placed for an earlier pad; clearing the flag makes BoostPointEffects
    // probe the ground for the new one.
    m_abBoostPlaced[m_nNumBoostPoints] = false;
    m_aBoostPoints[m_nNumBoostPoints++] = point;
    return true;
}

void CRace::ProcessBoostPoints(CPed* ped) {
    if (m_nNumBoostPoints > 0) ProcessBoostPoints(ped, GetRacerInfo(ped));
}

void CRace::ProcessBoostPoints(CPed* ped, CRacerInfo* racer) {
    if (racer == nullptr || m_nNumBoostPoints == 0) return;
    CVehicle* vehicle = ped != nullptr && ped->IsInVehicle() ? ped->m_pMyVehicle.Get() : nullptr;
    if (vehicle == nullptr || vehicle->GetStatus() == kMarkerWreckedStatus ||
        vehicle->m_vecMoveSpeed.MagnitudeSqr() <= 0.0001f)
        return;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const CVector at = ped->GetPosition();
    for (int i = 0; i < m_nNumBoostPoints; ++i) {
        const CVector& pad = m_aBoostPoints[i];
        const float dx = at.x - pad.x, dy = at.y - pad.y;
        // Height plays no part, since a pad's z holds a heading in degrees. The radius is 3 units,
        // 9 when squared.
        if (dx * dx + dy * dy >= 9.0f) continue;
        // The unsigned difference survives the clock's wrap. Each boost renews the time below, so
        // a vehicle lingering on a pad does not repeat the sound.
        if (now - racer->m_nBoostPadTime > kMarkerBoostSoundMs && gpScreamer != nullptr) {
            int volume = 0, pan = 0;
            GetVolPan(vehicle->GetPosition(), 0, volume, pan);
            gpScreamer->PlaySoundManual(cSfxAudioManager::GetSfxID("BUMP01"), volume, pan, 0, 0);
        }
        // Heading 0 gives (0, 1, 0) and 90 gives (1, 0, 0). The whole speed, vertical part
        // included, is turned that way and raised by a quarter, so 0.4 becomes 0.5.
        const float h = pad.z * kMarkerDegreesToRadians;
        const CVector dir(std::sin(h), std::cos(h), 0.0f);
        vehicle->m_vecMoveSpeed = 1.25f * vehicle->m_vecMoveSpeed.Magnitude() * dir;
        vehicle->SetHeading(CGeneral::GetHeading(dir), false);
        racer->m_nBoostPadTime = now;
        MARROWFEN_TRACE("CRace::Boost", i);
    }
}

void CRace::BoostPointEffects() {
    const CVector camera = g_CameraManager.GetPosition();
    for (int i = 0; i < m_nNumBoostPoints; ++i) {
        const CVector& pad = m_aBoostPoints[i];
        const float dx = camera.x - pad.x, dy = camera.y - pad.y;
        if (dx * dx + dy * dy >= 10000.0f) {
            m_aBoostEffects[i].KillEffect();
            continue;
        }
        // The pad and the ground under it stay put: probed once.
        if (!m_abBoostPlaced[i]) {
            CVector ground = pad, up(0.0f, 0.0f, 1.0f);
            MarkerGroundAt(CVector(pad.x, pad.y, 1000.0f), ground, up);
            const float h = pad.z * kMarkerDegreesToRadians;
            // The direction is negated to cancel the reversal in MarkerGroundMatrix: heading 90
            // passes (-1, 0, 0) and the effect faces (1, 0, 0), the way the vehicle is sent.
            m_aBoostMatrices[i] = MarkerGroundMatrix(ground, CVector(-std::sin(h), -std::cos(h), 0.0f), up);
            m_abBoostPlaced[i] = true;
        }
        // The pads' effect is looked up by name once a race, not per pad per frame.
        if (m_nBoostEffectId < 0)
            m_nBoostEffectId = EffectDefinitionManager::GetEffectIdentifierFromCharString("RaceBoost");
        if (m_aBoostEffects[i].GetEffectContainerPtr() == nullptr)
            EffectManager::CreateEffect(static_cast<uint16_t>(m_nBoostEffectId), &m_aBoostEffects[i], false);
        m_aBoostEffects[i].SetMatrix(m_aBoostMatrices[i], false);
    }
}

void CRace::GetVolPan(const CVector& pos, int, int& volume, int& pan) const {
    volume = static_cast<int>(1024.0f * VolumeType::GetTotalVolume(1.0f, 4));
    pan = 0;
    const CPed* player = FindPlayerPed();
    const CVehicle* vehicle = player != nullptr ? player->m_pMyVehicle.Get() : nullptr;
    if (vehicle == nullptr) return;
    // Only the direction counts, not the distance: a sound straight along world +x gives 90, along
    // -x gives -90 and along y gives 0.
    pan = static_cast<int>(90.0f * racehelp::Unit(pos - vehicle->GetPosition()).x);
}
