// The car's collision shift (the move, the turn about the gripping axle,
// the horizontal and vertical shifts and the undo of an AI car's move),
// the righting of small cars, and the pad's rumble on stairs and docks.
#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "formats/SurfaceTables.h"
#include "game/collision/Collision.h"
#include "game/effects/EffectDefinitionManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectProxy.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/CarCtrl.h"
#include "game/weapons/Doors.h"
#include "game/world/World.h"

namespace car_shift {

bool IsStairs(int surface) {
    using namespace formats;
    return surface == kSurface_CEMENT_STAIRS || surface == kSurface_WOOD_STAIRS || surface == kSurface_LINO_STAIRS ||
           surface == kSurface_METAL_STAIRS || surface == kSurface_CARPET_STAIRS;
}

}  // namespace car_shift

void CAutomobile::ProcessShift(bool) {
    m_autoPilot.m_bSlowedForCar = false;
    m_autoPilot.m_bSlowedForPed = false;
    m_fDistanceMoved = 0.0f;
    if (m_pIgnorePed.GetEntity() != nullptr && m_ignorePedFrames > 0) --m_ignorePedFrames;
    // A car whose drawn model is not there (streamed out, a headless run)
    // still moves: only a static one is not shifted.
    if (GetFlag(EF_STATIC)) return;
    CMatrix old = Transform();
    const CVector start = old.pos;
    const int status = GetStatus();
    const auto undo = [&]() {
        SetMatrix(old, false);
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        m_autoPilot.ModifySpeed(0.0f);
        RemoveAndAdd();
    };
    if (status == VEHSTATUS_ABANDONED) {
        m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
        m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
        m_autoPilot.ModifySpeed(0.0f);
        return;
    }
    if (status == VEHSTATUS_ON_RAILS) {
        SetFlag(kEfShifted, true);
        if (m_autoPilot.m_nMission == CARMISSION_FOLLOW_ROUTE ||
            m_autoPilot.m_nMission == CARMISSION_FOLLOW_ROUTE_LOOPED) {
            CCarCtrl::UpdateCarOnPath(this);
        } else {
            CCarCtrl::UpdateCarOnRails(this);
        }
        RemoveAndAdd();
        if (CheckForPedCollision(&old) || CheckForVehCollision(nullptr, &old)) undo();
        return;
    }

    const int klass = GetVehicleClass();
    const bool kart = klass == VEHCLASS_GOKART, mower = klass == VEHCLASS_MOWER,
               arcade = klass == VEHCLASS_ARCADE_CAR;
    // A player's kart or mower meets the doors he may push as closed leaves,
    // as he does on foot, for the length of the shift.
    const bool playerDoors = (kart || mower) && DriverIsPlayer();
    if (playerDoors) Doors::TurnCollisionOnForPlayer(true);

    // The axle points: 1.15 of the way out to the line tops (the mower
    // turns about its own origin).
    const CColLine* lines = SuspensionLines();
    const float k = mower ? 0.0f : 1.15f;
    CVector frontLocal(0.0f, 0.0f, 0.0f), rearLocal(0.0f, 0.0f, 0.0f);
    if (lines != nullptr) {
        frontLocal = (lines[0].m_start + lines[2].m_start) * (0.5f * k);
        rearLocal = (lines[1].m_start + lines[3].m_start) * (0.5f * k);
    }
    const auto world = [&](const CVector& local) { return Multiply4x3(Transform(), local); };

    ApplyMoveSpeed();
    const CVector F0 = world(frontLocal), R0 = world(rearLocal);
    ApplyTurnSpeed();
    MatrixReorthogonalize();
    const CVector F1 = world(frontLocal), R1 = world(rearLocal);

    const auto grips = [&](int a, int b) {
        const auto held = [&](int w) {
            return m_prevSuspensionCompression[w] < 1.0f &&
                   (m_wheelState[w] == WHEEL_STATE_NORMAL || m_wheelState[w] == WHEEL_STATE_FIXED);
        };
        return held(a) && held(b);
    };
    const bool frontGrips = grips(0, 2), rearGrips = grips(1, 3);
    const bool braking = m_brakePedal > 0.1f && m_vecMoveSpeed.MagnitudeSqr() > 0.01f;
    CVector pivot(0.0f, 0.0f, 0.0f);
    if (rearGrips && !(frontGrips && braking)) {
        SetPosition(GetPosition() + (R0 - R1));
        pivot = R1 - GetPosition();
    } else if (frontGrips) {
        SetPosition(GetPosition() + (F0 - F1));
        pivot = F1 - GetPosition();
    }
    MoveWheelsAboveGround();

    float limit = 0.2f;
    if (kart) limit = GetUpVector().z >= 0.2f ? 0.0f : 0.1f;
    LineCheck() = false;
    const unsigned flags = arcade ? 7u : 0u;
    float shift = 0.0f;
    CColPoint contact;
    const int h = ProcessHorizontalShift(old, limit, shift, &contact, flags, false, &pivot);
    const bool hitSide = h == 1 || h == 2;
    if (arcade || mower) {
        m_vecTurnSpeed.x = m_vecTurnSpeed.y = 0.0f;
    }
    if (mower) {
        m_sparking = 0;
        if (h == 1) {
            // Sparks where the blade housing scrapes: a thinned burst left
            // to run out on its own once the proxy lets go of it.
            EffectProxySetLocation sparks;
            EffectManager::CreateEffect(EffectDefinitionManager::GetEffectIdentifierFromCharString("MowerSpark"),
                                        &sparks, false);
            sparks.SetLocation(contact.m_point, false);
            sparks.SetParticleRateMultiply(0.01f);
            CMatrix inverse = Invert(Transform());
            m_sparkLocalPos = Multiply4x3(inverse, contact.m_point);
            m_sparking = 1;
        }
    }
    LineCheck() = true;
    CEntity* driver = Driver();
    ProcessVerticalShift(old, shift, driver != nullptr, &contact, flags, false);

    UpdateQvlMatrix();
    SetFlag(kEfShifted, true);
    m_fDistanceMoved = (GetPosition() - start).Magnitude();

    if (driver != nullptr && hitSide) {
        CEntity* struck = contact.m_pEntity;
        if (!(struck != nullptr && struck->IsDamageable() && struck->GetHitPoints() < GetCollisionDamagePoints())) {
            const float ts = CTimer::ms_fTimeStep;
            const CVector moved = GetPosition() - start;
            m_vecMoveSpeed.x = ts != 0.0f ? moved.x / ts : 0.0f;
            m_vecMoveSpeed.y = ts != 0.0f ? moved.y / ts : 0.0f;
        }
    }
    RemoveAndAdd();

    const CColModel* col = CarColModel();
    const bool boxes = col != nullptr && col->m_pColData != nullptr && col->m_pColData->m_numBoxes > 0;
    if (status == VEHSTATUS_PHYSICS && boxes && !kart && !arcade && !mower) {
        if (CheckForPedCollision(&old) || CheckForVehCollision(&contact, nullptr)) undo();
    } else if (CheckForPedCollision(&old) && mower) {
        undo();
    }
    if (m_ignorePedFrames <= 0) m_pIgnorePed = nullptr;
    if (playerDoors) Doors::TurnCollisionOnForPlayer(false);
}

void CAutomobile::UpdateStabilization() {
    const int klass = GetVehicleClass();
    if (klass != VEHCLASS_GOKART && klass != VEHCLASS_MOWER && klass != VEHCLASS_ARCADE_CAR) return;
    const CMatrix m = Transform();
    const CVector c = Multiply3x3(m, m_vecCentreOfMass);
    const CVector t = Multiply3x3Transposed(m_vecTurnSpeed, m);
    const float k = m_numWheelsOnGround == 4 ? -0.05f : -0.015f * static_cast<float>(m_numWheelsOnGround + 1);
    const float ts = CTimer::ms_fTimeStep;
    // Each torque grows with the square of the tilt against the ground and
    // weakens while the car already turns back.
    const auto right = [&](float tilt, float rate, const CVector& arm) {
        tilt = std::clamp(tilt, -1.0f, 1.0f);
        float sign = 1.0f, d = 0.0f;
        if (tilt < 0.0f) {
            sign = -1.0f;
            d = std::min(0.0f, rate);
        } else {
            d = -std::max(0.0f, rate);
        }
        const float mult = 0.5f * (k - d);
        const float force = m_fTurnMass * tilt * tilt * mult * sign;
        ApplyTurnForce(m.up * (force * ts * 0.5f), c + arm);
    };
    right(DotProduct(m.right, m_groundNormal), 0.65f * t.y, m.right);
    right(DotProduct(m.forward, m_groundNormal), 0.5f * -t.x, m.forward);
}

void CAutomobile::UpdateKerbVibration() {
    if (!DriverIsPlayer()) return;
    const float s = m_vecMoveSpeed.MagnitudeSqr();
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const bool tick = now / 256 != CTimer::m_snPreviousTimeInMilliseconds / 256;
    for (int i = 0; i < kNumWheels; ++i) {
        const int surface = m_wheelColPoints[i].m_surfaceB;
        m_wheelSurface[i].SetCurrentSurfaceType(surface);
        // Drawn after the frame: the frame's contacts are the last ones.
        if (!(m_prevSuspensionCompression[i] < 1.0f)) continue;
        // The stairs rumble starts when the pad is not already rumbling.
        if (s > 0.007f && car_shift::IsStairs(surface) && !Platform_PadIsVibrating()) {
            Platform_PadStartVibration(0, 75, static_cast<unsigned char>(1.0f + 40.0f * s), true);
            continue;
        }
        if (s > 0.04f && surface == formats::kSurface_WOOD_DOCK && tick) {
            if (base::RandomReal() * 0.1f < s) {
                Platform_PadStartVibration(0, static_cast<short>(30 * static_cast<int>(30.0f * s)),
                                           static_cast<unsigned char>(10.0f * s), true);
            }
            return;
        }
    }
}
