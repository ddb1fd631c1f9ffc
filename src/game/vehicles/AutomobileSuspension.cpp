// The car's suspension and ground contact: the four lines and their
// lengths, the contact fractions turned into compressions, springs and
// damping, the visual wheel heights, bumps, lifting a small car out of the
// ground, putting a car on the ground and its gravity.
#include <algorithm>
#include <cmath>

#include "base/Random.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "formats/SurfaceTables.h"
#include "game/audio/SfxAudioManager.h"
#include "game/core/GameState.h"
#include "game/streaming/ClumpModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/visuals/Weather.h"
#include "game/world/SurfaceTable.h"
#include "game/world/World.h"

namespace car_suspension {

constexpr int kGoKartArea = 42;
// One sphere for each wheel and one for each of the four midpoints between neighbouring wheels;
// SetUpWheelColModel fills all eight.
constexpr int kNumSpheres = 8;
// The frame node of each wheel, in wheel order.
constexpr int kWheelNode[CAutomobile::kNumWheels] = {CAutomobile::CAR_WHEEL_LF, CAutomobile::CAR_WHEEL_LB,
                                                     CAutomobile::CAR_WHEEL_RF, CAutomobile::CAR_WHEEL_RB};
// The model description's wheel index of each wheel (its own order:
// front right, rear right, front left, rear left).
constexpr int kModelWheel[CAutomobile::kNumWheels] = {2, 3, 0, 1};

bool OnSand(const CColPoint& contact) {
    return CSurfaceTable::GetAdhesionGroup(contact.m_surfaceB) == CAutomobile::kSandGroup;
}

CMatrix TransformOf(const CEntity& e) {
    CMatrix m;
    e.GetTransform(&m);
    return m;
}

}  // namespace car_suspension

// The model's wheel position; a model without wheel frames has its wheels
// at the corners of its handling box, a wheel's radius in from the ends.
static CVector ModelWheelPosition(const CAutomobile& car, int wheel) {
    const CVehicleModelInfo* mi = CVehicleModelInfo::GetVehicleModelInfo(car.m_nModelIndex);
    const float radius = 0.5f * car.WheelScale();
    if (mi != nullptr && mi->m_pClump != nullptr &&
        CClumpModelInfo::GetFrameFromId(mi->m_pClump, car_suspension::kWheelNode[wheel]) != nullptr) {
        CVector p;
        mi->GetWheelPosn(car_suspension::kModelWheel[wheel], p);
        return p;
    }
    const CVector size = car.m_pHandling != nullptr ? car.m_pHandling->m_dimensions : CVector(2.0f, 4.0f, 1.5f);
    const float x = std::max(0.0f, 0.5f * size.x - radius);
    // The inset is one radius across but one and a half along the car. The floor at zero keeps a
    // box smaller than its wheels from putting a wheel on the opposite side.
    const float y = std::max(0.0f, 0.5f * size.y - 1.5f * radius);
    const bool left = wheel == 0 || wheel == 1;
    const bool front = wheel == 0 || wheel == 2;
    return CVector(left ? -x : x, front ? y : -y, 0.0f);
}

// Lays one line per wheel, in the order front left, rear left, front right, rear right, and
// derives the ride height and the bounds from them. Without a collision model or handling data
// nothing is changed.
void CAutomobile::SetupSuspensionLines() {
    CColModel* col = CarColModel();
    if (col == nullptr || m_pHandling == nullptr) return;
    if (col->m_pColData == nullptr) col->m_pColData = new CColData();
    CColData& data = *col->m_pColData;
    if (data.m_pLines == nullptr || data.m_numLines < kNumWheels) {
        // The new array is obtained before the old one is released, so a failed allocation leaves
        // the existing lines usable.
        auto* lines = static_cast<CColLine*>(CColData::AllocArray(kNumWheels, sizeof(CColLine)));
        if (lines == nullptr) return;
        if (data.m_pLines != nullptr) ::operator delete(data.m_pLines);
        data.m_pLines = lines;
        data.m_numLines = kNumWheels;
    }
    const tHandlingData& h = *m_pHandling;
    const float radius = 0.5f * WheelScale();
    const bool kart = GetVehicleClass() == VEHCLASS_GOKART;
    float lateral = 0.0f;
    for (int i = 0; i < kNumWheels; ++i) {
        CVector p = ModelWheelPosition(*this, i);
        if (kart) {
            p.x *= 1.04f;
            p.y *= 1.04f;
        }
        // Every wheel shares the front-left wheel's lateral distance.
        if (i == 0) lateral = p.x;
        else p.x = i == 1 ? lateral : -lateral;
        m_wheelPosition[i] = p.z;
        const CVector start(p.x, p.y, p.z + h.m_suspensionUpperLimit);
        CVector end = start;
        // The line covers the spring's travel plus one wheel radius. With limits 0.1 and -0.2 and
        // a radius of 0.35, the travel is 0.3 and the line is 0.65 long, ending at the wheel's
        // underside at full droop.
        end.z += h.m_suspensionLowerLimit - h.m_suspensionUpperLimit - radius;
        data.m_pLines[i].Set(start, end);
        m_suspensionLength[i] = h.m_suspensionUpperLimit - h.m_suspensionLowerLimit;
        m_suspensionLineLength[i] = start.z - end.z;
    }
    // This equals the depth of the first line's end below the car's origin: with the wheel at
    // height 0 and the numbers above, -0.1 + 0.3 + 0.35 = 0.55.
    m_heightAboveRoad = -data.m_pLines[0].m_start.z + m_suspensionLength[0] + radius;
    for (float& position : m_wheelPosition) position = -m_heightAboveRoad + radius;
    // The bounds are only ever widened here, so that the lines' lower ends do not stick out below
    // the box. The sphere's radius is stored in the w of its centre.
    if (data.m_pLines[0].m_end.z < col->m_boundingBox.m_min.z) col->m_boundingBox.m_min.z = data.m_pLines[0].m_end.z;
    const float reach = std::max(col->m_boundingBox.m_min.Magnitude(), col->m_boundingBox.m_max.Magnitude());
    if (reach > col->m_boundingSphere.GetRadius()) col->m_boundingSphere.m_center.w = reach;
    const int klass = GetVehicleClass();
    if (klass == VEHCLASS_GOKART || klass == VEHCLASS_MOWER) SetUpWheelColModel(col);
}

// The spheres go to the car's own model; a different model passed in receives only the bounds. The
// result is true on every path, also where nothing was built.
bool CAutomobile::SetUpWheelColModel(CColModel* colModel) {
    CColModel* own = CarColModel();
    if (own == nullptr || own->m_pColData == nullptr || colModel == nullptr) return true;
    auto* spheres = static_cast<CColSphere*>(CColData::AllocArray(car_suspension::kNumSpheres, sizeof(CColSphere)));
    if (spheres == nullptr) return true;
    CColData& data = *own->m_pColData;
    if (data.m_pSpheres != nullptr) ::operator delete(data.m_pSpheres);
    data.m_pSpheres = spheres;
    data.m_numSpheres = car_suspension::kNumSpheres;
    if (colModel != own) {
        colModel->m_boundingSphere = own->m_boundingSphere;
        colModel->m_boundingBox = own->m_boundingBox;
    }
    const float scale = WheelScale();
    const float r = 0.5f * scale;
    CVector w[kNumWheels];
    for (int i = 0; i < kNumWheels; ++i) w[i] = ModelWheelPosition(*this, i);
    for (int i = 0; i < kNumWheels; ++i) {
        spheres[i].Set(r, w[i] + CVector(0.0f, 0.0f, 0.35f), 0, 0);
    }
    // These are the front, left, right and rear midpoints, in that order.
    const CVector mids[4] = {(w[0] + w[2]) * 0.5f, (w[1] + w[0]) * 0.5f, (w[2] + w[3]) * 0.5f, (w[3] + w[1]) * 0.5f};
    for (int i = 0; i < 4; ++i) {
        CVector c = mids[i];
        // The midpoint spheres sit higher and nearer the centre line than the wheels' own and are
        // half as big again: a scale of 0.7 gives a radius of 0.525, raised by 0.84.
        c.z += 0.35f + 0.7f * scale;
        c.x *= 0.6f;
        spheres[kNumWheels + i].Set(1.5f * r, c, 0, 0);
    }
    return true;
}

// Stores for each wheel how far down its line the ground lies, 0 at the top and 1 at the end. A
// stored value is replaced only by a nearer contact, so the compressions must have been put back
// to 1, as ProcessBumps does, before a new frame's contacts are gathered.
void CAutomobile::ProbeSuspensionLines() {
    const CColLine* lines = SuspensionLines();
    if (lines == nullptr) return;
    const CMatrix m = car_suspension::TransformOf(*this);
    CEntity* previousIgnore = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = this;
    for (int i = 0; i < kNumWheels; ++i) {
        const CVector start = Multiply4x3(m, lines[i].m_start);
        const CVector end = Multiply4x3(m, lines[i].m_end);
        const float length = (end - start).Magnitude();
        // A line without length would divide by zero below.
        if (!(length > 0.0f)) continue;
        CColPoint contact;
        CEntity* hit = nullptr;
        const int flags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES | CWorld::QUERY_OBJECTS;
        if (!CWorld::ProcessLineOfSight(start, end, contact, hit, flags) || hit == this) continue;
        const float fraction = std::clamp((contact.m_point - start).Magnitude() / length, 0.0f, 1.0f);
        if (!(fraction < m_suspensionCompression[i])) continue;
        m_suspensionCompression[i] = fraction;
        m_wheelColPoints[i] = contact;
        m_wheelColPoints[i].m_pEntity = hit;
        // The ground may itself move, so the entity and the contact's offset from its position are
        // kept for ProcessSuspension to subtract its speed there.
        if (CPhysical* physical = GetEntityAsPhysical(hit)) {
            m_pWheelContactEntity[i] = hit;
            m_wheelContactOffset[i] = contact.m_point - physical->GetPosition();
        }
    }
    CWorld::pIgnoreEntity = previousIgnore;
}

// Turns the line fractions into spring compressions, then applies all springs and after them all
// damping. It hands back each wheel's point relative to the car's position, its speed and its
// spring direction. The conversion must run once per probe, since a second pass would rescale
// values already converted.
void CAutomobile::ProcessSuspension(CVector* points, CVector* speeds, CVector* springDirs) {
    const CColLine* lines = SuspensionLines();
    const CMatrix m = car_suspension::TransformOf(*this);
    const float s = std::fabs(DotProduct(m_vecMoveSpeed, m.forward));
    for (int i = 0; i < kNumWheels; ++i) {
        points[i] = speeds[i] = CVector(0.0f, 0.0f, 0.0f);
        springDirs[i] = CVector(0.0f, 0.0f, -1.0f);
        const float lineLength = m_suspensionLineLength[i];
        const float travel = m_suspensionLength[i];
        if (lineLength > 0.0f && travel < lineLength) {
            // The part of the line above the travel is cut off. For a line of 0.65 and a travel of
            // 0.3, c is 0.538: a fraction of 0.538 becomes 0, 0.77 becomes about 0.5 and 1 stays
            // 1. A nearer contact goes below zero, meaning pressed beyond full travel.
            const float c = 1.0f - travel / lineLength;
            m_suspensionCompression[i] = (m_suspensionCompression[i] - c) / (1.0f - c);
        }
        const uint8_t wheelStatus = m_damageManager.GetWheelStatus(i);
        const float sink = travel > 0.0f ? (lineLength - travel) / travel : 0.0f;
        // Status 2 takes the wheel out of contact altogether, so it gets neither spring nor
        // damping.
        if (wheelStatus == 2) {
            m_suspensionCompression[i] = 1.0f;
        } else if (wheelStatus == 1) {
            // Status 1 lets the corner sag. At rest the bound is 98, under the 100 tested below;
            // at a forward speed of 0.5 it is 118, so the sag then comes only in some frames and
            // the car shakes.
            const int32_t bound = 98 + static_cast<int32_t>(40.0f * s);
            if (base::Random(0, bound) < 100) {
                m_suspensionCompression[i] = std::min(1.0f, m_suspensionCompression[i] + 0.3f * sink);
            }
        } else if (m_suspensionCompression[i] < 1.0f && car_suspension::OnSand(m_wheelColPoints[i])) {
            // Wheels sink less into sand when the car is fast or the roads are wet. In dry weather
            // give is 1 at rest, 0.65 at a speed of 0.15 and never under 0.4.
            const float give = std::max(0.4f, 1.0f - 0.7f * s / 0.3f - 0.7f * Weather::WetRoads);
            m_suspensionCompression[i] = std::min(1.0f, m_suspensionCompression[i] + 0.35f * give * sink);
        }
        if (m_suspensionCompression[i] < 1.0f && lines != nullptr) {
            points[i] = m_wheelColPoints[i].m_point - GetPosition();
            springDirs[i] = Multiply3x3(m, lines[i].m_end - lines[i].m_start);
            springDirs[i].Normalize();
        }
    }
    const bool snow = CSurfaceTable::IsWinterOutside();
    const bool odd = (CTimer::m_FrameCounter & 1u) != 0;
    static constexpr int kEven[kNumWheels] = {0, 2, 3, 1};
    static constexpr int kOdd[kNumWheels] = {3, 1, 0, 2};
    // Alternate frames start from a different wheel, so none is first every time. Springs and
    // damping share the order within a frame.
    const int* order = odd ? kOdd : kEven;
    // With the ground under wheels 0 and 1 within about 22 degrees of level, forces are taken as
    // straight up or down, so slight slopes do not push the car sideways.
    const bool flat = std::fabs(m_wheelColPoints[0].m_normal.z) > 0.93f &&
                      std::fabs(m_wheelColPoints[1].m_normal.z) > 0.93f;
    const tHandlingData* h = m_pHandling;
    for (int k = 0; k < kNumWheels; ++k) {
        const int i = order[k];
        if (m_suspensionCompression[i] < 1.0f) {
            // The bias is the front wheels' share and the rear gets the rest: 0.6 gives 0.6 in
            // front and 0.4 behind.
            const float bias = h == nullptr ? 1.0f
                               : (i == 0 || i == 2) ? h->m_suspensionBias
                                                    : 1.0f - h->m_suspensionBias;
            CVector up(0.0f, 0.0f, 1.0f);
            CVector normal = flat ? up : m_wheelColPoints[i].m_normal;
            if (h != nullptr) {
                ApplySpringCollisionAlt(h->m_suspensionForceLevel, springDirs[i], points[i], m_suspensionCompression[i],
                                        bias, normal);
            }
            const uint8_t surface = m_wheelColPoints[i].m_surfaceB;
            m_wheelOnSand[i] = 0;
            if (car_suspension::OnSand(m_wheelColPoints[i])) {
                m_wheelSkidType[i] = 2;
                m_wheelOnSand[i] = 1;
            } else if (surface == formats::kSurface_GRASS || surface == formats::kSurface_MUD) {
                m_wheelSkidType[i] = 1;
            } else {
                m_wheelSkidType[i] = 0;
            }
            const bool kartTrack =
                CGameState::currArea == car_suspension::kGoKartArea && surface == formats::kSurface_TARMAC;
            // Snow overrides the surface's own skid type, except on the tarmac of the kart area.
            if (snow && !kartTrack) m_wheelSkidType[i] = 3;
        } else if (lines != nullptr) {
            // A wheel in the air still needs a point for its speed, so the end of its line stands
            // in for the contact.
            points[i] = Multiply3x3(m, lines[i].m_end);
        }
    }
    const auto contactSpeeds = [&]() {
        for (int i = 0; i < kNumWheels; ++i) {
            speeds[i] = GetSpeed(points[i]);
            // The entity is cleared once its speed is used, so of the two calls below only the
            // first subtracts it.
            if (CPhysical* under = GetEntityAsPhysical(m_pWheelContactEntity[i].Get())) {
                speeds[i] -= under->GetSpeed(m_wheelContactOffset[i]);
                m_pWheelContactEntity[i] = nullptr;
            }
            if (speeds[i].MagnitudeSqr() < 0.00001f) speeds[i] = m_vecMoveSpeed;
        }
    };
    contactSpeeds();
    for (int i = 0; i < kNumWheels; ++i) {
        if (m_suspensionCompression[i] < 1.0f && m_wheelColPoints[i].m_normal.z > 0.35f) {
            // The springs have already pushed along the lines; damping works against the ground's
            // normal instead. Surfaces steeper than about 70 degrees keep the line's direction.
            springDirs[i] = -m_wheelColPoints[i].m_normal;
        }
    }
    if (h != nullptr) {
        for (int k = 0; k < kNumWheels; ++k) {
            const int i = order[k];
            if (!(m_suspensionCompression[i] < 0.99999f)) continue;
            CVector down(0.0f, 0.0f, -1.0f);
            ApplySpringDampening(h->m_suspensionDampingLevel, flat ? down : springDirs[i], points[i], speeds[i]);
        }
    }
    // Damping has changed the car's motion since the first reading, so the caller gets speeds
    // taken afterwards.
    contactSpeeds();
}

// Needs the compressions of the current frame, so it has to run before ProcessBumps, after which
// every wheel would hang at full droop.
void CAutomobile::UpdateWheelPositions() {
    const CColLine* lines = SuspensionLines();
    if (lines == nullptr) return;
    for (int i = 0; i < kNumWheels; ++i) {
        const float top = lines[i].m_start.z;
        // With the line's top at 0.1 and a travel of 0.3, a compression of 0.5 puts the wheel at
        // -0.05. Zero and negative values stop at the top.
        const float target = m_suspensionCompression[i] > 0.0f
                                 ? top - m_suspensionCompression[i] * m_suspensionLength[i]
                                 : top;
        // Each call closes three quarters of the gap, whatever the time step, which smooths sudden
        // jumps: a gap of 0.08 becomes 0.02.
        m_wheelPosition[i] += 0.75f * (target - m_wheelPosition[i]);
    }
}

// Besides sounding bumps it closes the suspension's frame: the compressions become the previous
// ones and the current ones go back to 1, ready for new contacts. Code running later must read the
// previous set, as GetGravityForce does.
void CAutomobile::ProcessBumps(bool sandDrag) {
    const float speed2 = m_vecMoveSpeed.MagnitudeSqr();
    for (int i = 0; i < kNumWheels; ++i) {
        // A positive difference means the spring was pressed in since the last frame. A jump over
        // 0.3 counts from a speed of 0.2, one over 0.25 only from about 0.45.
        const float d = m_prevSuspensionCompression[i] - m_suspensionCompression[i];
        const bool hard = d > 0.3f && speed2 > 0.04f;
        const bool soft = d > 0.25f && speed2 > 0.2f;
        // A status 1 wheel is left out because its random sag changes the compression without any
        // bump in the ground.
        if (!sandDrag && (hard || soft) && m_damageManager.GetWheelStatus(i) != 1) {
            if (gpScreamer != nullptr) gpScreamer->HandleBump(this, 0.0f, nullptr, true);
        }
        m_prevSuspensionCompression[i] = m_suspensionCompression[i];
        m_suspensionCompression[i] = 1.0f;
    }
}

// Raises the whole car by one shared offset instead of moving single wheels. ProcessShift calls it
// before the horizontal shift, so that the collision test starts with the wheels clear of the
// ground.
void CAutomobile::MoveWheelsAboveGround() {
    const int klass = GetVehicleClass();
    if (klass != VEHCLASS_GOKART && klass != VEHCLASS_MOWER) return;
    if (GetUpVector().z < 0.0f) return;
    const CColLine* lines = SuspensionLines();
    if (lines == nullptr) return;
    const CMatrix m = car_suspension::TransformOf(*this);
    float depth[kNumWheels] = {};
    CVector normal[kNumWheels];
    bool hit[kNumWheels] = {};
    bool any = false;
    CEntity* previousIgnore = CWorld::pIgnoreEntity;
    CWorld::pIgnoreEntity = this;
    for (int i = 0; i < kNumWheels; ++i) {
        const CVector t = Multiply4x3(m, lines[i].m_start);
        // The ray starts above the line's top by 0.1 plus the height covered in this step, so a
        // wheel that has just dropped through the ground still finds it.
        const CVector from = t + CVector(0.0f, 0.0f, 0.1f + std::fabs(m_vecMoveSpeed.z) * CTimer::ms_fTimeStep);
        CColPoint contact;
        CEntity* entity = nullptr;
        if (!CWorld::ProcessVerticalLine(from, t.z - 6.0f, contact, entity, 0x19, nullptr)) continue;
        hit[i] = true;
        // Only three quarters of the line must stay clear; ground reaching into the lowest quarter
        // is left to the springs.
        const float bottom = t.z - 0.75f * (lines[i].m_start.z - lines[i].m_end.z);
        depth[i] = std::max(0.0f, contact.m_point.z - bottom);
        normal[i] = contact.m_normal;
        if (depth[i] > 0.001f) any = true;
        // On slopes between about 22 and 45 degrees the lift follows the normal and grows with the
        // slope: a normal z of 0.8 adds 0.076.
        if (normal[i].z <= 0.93f && normal[i].z >= 0.707f) {
            depth[i] = std::max(0.0f, 0.38f * (1.0f - normal[i].z) + contact.m_point.z - bottom);
        }
    }
    CWorld::pIgnoreEntity = previousIgnore;
    if (!any) return;
    CVector push(0.0f, 0.0f, 0.0f);
    float total = 0.0f;
    for (int i = 0; i < kNumWheels; ++i) {
        if (!hit[i]) continue;
        const bool straightUp = normal[i].z > 0.93f || normal[i].z < 0.707f;
        const CVector direction = straightUp ? CVector(0.0f, 0.0f, 1.0f) : normal[i];
        // Weighting each lift by its own depth lets the deepest wheel dominate. Depths of 0.1 and
        // 0.3 on level ground give (0.01 + 0.09) / 0.4 = 0.25, where a plain mean gives 0.2.
        const float w = std::fabs(depth[i] * normal[i].z);
        push += direction * (depth[i] * w);
        total += w;
    }
    if (total > 0.0f) SetPosition(GetPosition() + push * (1.0f / total));
}

// Sets the car down pitched to the ground under its left wheels. If the ground cannot be found at
// the centre or at any wheel, the car goes to the given height with only its heading set.
void CAutomobile::PlaceOnGround(float x, float y, float z, float heading) {
    while (heading > kPi) heading -= 2.0f * kPi;
    while (heading < -kPi) heading += 2.0f * kPi;
    CMatrix m;
    m.SetRotateZ(heading);
    m.pos = CVector(x, y, 0.0f);
    const auto fallBack = [&]() {
        SetPosition(CVector(x, y, z));
        SetHeading(heading);
    };
    const float ground = CWorld::FindGroundZForCoord(x, y, 0);
    // Exactly 20.0 is taken as the lookup's answer for no ground.
    if (ground == 20.0f) {
        fallBack();
        return;
    }
    CVector wheel[kNumWheels];
    for (int i = 0; i < kNumWheels; ++i) {
        wheel[i] = Multiply4x3(m, ModelWheelPosition(*this, i));
        bool found = false;
        // The search begins one unit above the given height, so z decides which level is found
        // where floors lie above one another.
        wheel[i].z = CWorld::FindGroundZFor3DCoord(wheel[i].x, wheel[i].y, z + 1.0f, &found, 0);
        if (!found) {
            fallBack();
            return;
        }
    }
    CVector forward = wheel[0] - wheel[1];
    if (forward.MagnitudeSqr() == 0.0f) {
        fallBack();
        return;
    }
    forward.Normalize();
    // Crossing with the vertical keeps the right axis horizontal, so the car takes the ground's
    // pitch but no roll. The up axis must come last, as it is built from the other two.
    CVector right = CrossProduct(forward, CVector(0.0f, 0.0f, 1.0f));
    right.Normalize();
    CVector up = CrossProduct(right, forward);
    up.Normalize();
    CMatrix placed;
    placed.right = right;
    placed.forward = forward;
    placed.up = up;
    placed.pos = CVector(x, y, ground + m_heightAboveRoad);
    SetMatrix(placed, true);
}

// Only a driven kart that is moving downwards gets more than the normal pull.
float CAutomobile::GetGravityForce() const {
    constexpr float g = 0.008f;
    if (GetVehicleClass() != VEHCLASS_GOKART || Driver() == nullptr) return g;
    if (m_vecMoveSpeed.z >= 0.0f) return g;
    const float forwardZ = GetForwardVector().z;
    const float speed2 = m_vecMoveSpeed.MagnitudeSqr();
    // The previous compressions are used because ProcessBumps resets the current ones to 1. Above
    // 0.9 a wheel barely carries the car, or not at all.
    const bool anyLoose = std::any_of(std::begin(m_prevSuspensionCompression), std::end(m_prevSuspensionCompression),
                                      [](float c) { return c > 0.9f; });
    if (anyLoose || m_powerSlideMultiplier > 0.001f || forwardZ > -0.08f || speed2 < 0.02f) return 0.0108f;
    // Reached only with all wheels loaded, no slide and a nose-down run. At speed2 0.02 and
    // forwardZ -0.1 the factor is 2 + 1.3 + 0.6 = 3.9, and the cap of 4 is reached soon after,
    // which holds the kart to the slope.
    return g * std::min(4.0f, 2.0f + 65.0f * speed2 + 6.0f * -forwardZ);
}
