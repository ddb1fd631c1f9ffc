// The bike's suspension lines, collision spheres, wheel geometry and the
// tyre model.
#include <algorithm>
#include <cmath>

#include "base/General.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "game/anim/AnimRenObj.h"
#include "game/collision/ColModel.h"
#include "game/core/GameState.h"
#include "game/core/GameTime.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Bike.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/SurfaceTable.h"
#include "game/world/World.h"

namespace {

// Written into the contact's own-side surface by both wheel updates before the adhesion lookup,
// which takes the whole contact.
constexpr uint8_t kSurfaceWheelbase = 48;

// Both conditions must hold, so interiors keep their normal ground classes while the season is 2.
bool WinterOutside() { return GameTime().CurrentSeason() == 2 && CGameState::IsOutSide(CGameState::currArea); }

// This set includes 3, 5, 27 and 54, which ApplySuspensionForces also tests by number, so the
// winter test has to come first there to win.
bool WinterSurface(int s) {
    if (s >= 0 && s <= 7) return true;
    switch (s) {
    case 9: case 19: case 27: case 28: case 29: case 31: case 43: case 45: case 54: case 55: case 57: case 58:
    case 59: case 61: return true;
    default: return false;
    }
}

// Removes the part of v along the normal and rescales what is left to unit length, giving a
// direction that lies in the contact plane. The normal must be unit length, or the wrong amount is
// taken out.
CVector Flattened(CVector v, const CVector& normal) {
    v -= normal * DotProduct(v, normal);
    v.Normalize();
    return v;
}

}  // namespace

// Looked up by model index, so bikes with the same index get the same collision model, and edits
// to its lines, spheres or sphere count reach all of them.
CColModel* CBike::BikeColModel() const {
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(m_nModelIndex);
    return mi != nullptr ? mi->GetColModel() : nullptr;
}

// Returns null unless both wheels have a line, so a caller that has checked for null may index 0
// (front) and 1 (rear).
CColLine* CBike::SuspensionLines() const {
    CColModel* col = BikeColModel();
    if (col == nullptr || col->m_pColData == nullptr || col->m_pColData->m_numLines < 2) return nullptr;
    return col->m_pColData->m_pLines;
}

// Builds one vertical line per wheel and the ride heights that follow from it. With fromModel the
// wheel nodes supply the position and the rest height is stored in m_wheelRestZ; without it, the
// existing line keeps its x and y and the stored rest height is put back, so limits can be
// reapplied without the lines drifting.
void CBike::SetupSuspensionLines(bool fromModel) {
    CColModel* col = BikeColModel();
    if (col == nullptr || m_pHandling == nullptr) return;
    if (col->m_pColData == nullptr) col->m_pColData = new CColData();
    CColData& data = *col->m_pColData;
    if (data.m_pLines == nullptr || data.m_numLines < 2) {
        auto* lines = static_cast<CColLine*>(CColData::AllocArray(2, sizeof(CColLine)));
        if (lines == nullptr) return;
        // The old block goes only once the new one exists, so a failed allocation leaves the
        // previous lines in place.
        if (data.m_pLines != nullptr) ::operator delete(data.m_pLines);
        data.m_pLines = lines;
        data.m_numLines = 2;
    }
    const tHandlingData& h = *m_pHandling;
    const float visual = VisualWheelScale();
    for (int i = 0; i < 2; ++i) {
        CVector p;
        if (fromModel) {
            CMatrix node;
            GetNodeMatrix(i == 0 ? kNodeFrontWheel : kNodeRearWheel, node);
            p = node.pos;
            m_wheelRestZ[i] = p.z;
            p.x = 0.0f;
        } else {
            p = data.m_pLines[i].m_start;
            p.z = m_wheelRestZ[i];
        }
        CVector start = p + CVector(0.0f, 0.0f, h.m_suspensionUpperLimit);
        CVector end = start;
        // The end lies at rest height plus the lower limit, less the wheel radius. With rest -0.3,
        // limits 0.15 and -0.15 and a visual scale of 0.6, the line runs from -0.15 to -0.75: 0.6
        // long, of which 0.3 is travel and 0.3 is radius.
        end.z = start.z - h.m_suspensionUpperLimit + h.m_suspensionLowerLimit - 0.5f * visual;
        data.m_pLines[i].Set(start, end);
        m_suspensionLength[i] = h.m_suspensionUpperLimit - h.m_suspensionLowerLimit;
        m_colLineLength[i] = start.z - end.z;
    }
    // A zero force level would divide by zero in the next statement, so 1 stands in for it.
    const float force = h.m_suspensionForceLevel != 0.0f ? h.m_suspensionForceLevel : 1.0f;
    // Start height, plus the travel left under load, plus the radius. Continuing the numbers above
    // with force 1, half the travel is used: 0.15 + 0.15 + 0.3 = 0.6 above the road, which puts
    // the wheel centres at -0.6 + 0.3 = -0.3.
    m_heightAboveRoad = -data.m_pLines[0].m_start.z + m_suspensionLength[0] * (1.0f - 1.0f / (2.0f * force)) +
                        0.5f * visual;
    m_wheelHeight[0] = m_wheelHeight[1] = -m_heightAboveRoad + 0.5f * visual;
    m_groundOffset = m_heightAboveRoad;
    // The bounds must take in the line's lower end, or a broad test against them could miss ground
    // that the line reaches. The sphere's radius is kept in its centre's w and is only ever raised
    // here.
    if (data.m_pLines[0].m_end.z < col->m_boundingBox.m_min.z) col->m_boundingBox.m_min.z = data.m_pLines[0].m_end.z;
    const float radius = std::max(col->m_boundingBox.m_min.Magnitude(), col->m_boundingBox.m_max.Magnitude());
    if (radius > col->m_boundingSphere.GetRadius()) col->m_boundingSphere.m_center.w = radius;
    SetUpWheelColModel(col);
}

// Rebuilds the spheres on the bike's own model from the wheel nodes; a different colModel passed
// in just receives copies of the bounds. The return value is true on the early exits too, so it
// does not tell whether spheres were built.
bool CBike::SetUpWheelColModel(CColModel* colModel) {
    CColModel* own = BikeColModel();
    if (own == nullptr || colModel == nullptr || own->m_pColData == nullptr) return true;
    CColData& data = *own->m_pColData;
    auto* spheres = static_cast<CColSphere*>(CColData::AllocArray(kNumSpheres, sizeof(CColSphere)));
    if (spheres == nullptr) return true;
    if (data.m_pSpheres != nullptr) ::operator delete(data.m_pSpheres);
    data.m_pSpheres = spheres;
    data.m_numSpheres = kNumSpheres;
    if (colModel != own) {
        colModel->m_boundingSphere = own->m_boundingSphere;
        colModel->m_boundingBox = own->m_boundingBox;
    }
    const float visual = VisualWheelScale();
    CMatrix front, rear;
    GetNodeMatrix(kNodeFrontWheel, front);
    GetNodeMatrix(kNodeRearWheel, rear);
    const CVector s0 = front.pos + CVector(0.0f, 0.0f, 0.1f);
    const CVector s2 = rear.pos + CVector(0.0f, 0.1f, 0.1f);
    // Points between the wheels, lifted by 0.21. With s0 at y 0.7 and s2 at y -0.5, the quarter
    // points fall at 0.4, 0.1 and -0.2. The order matters: index 2 is the rear wheel, while 1, 3
    // and 4 lie between the wheels.
    const auto along = [&](float t) { return s0 + (s2 - s0) * t + CVector(0.0f, 0.0f, 0.21f); };
    const CVector s1 = along(0.25f), s3 = along(0.75f), s4 = along(0.5f);
    const CVector centres[kNumSpheres] = {s0, s1, s2, s3, s4, s0 + CVector(0.0f, -0.15f, 0.75f),
                                          s2 + CVector(0.0f, 0.15f, 0.75f),
                                          (s1 + s3) * 0.5f + CVector(0.0f, 0.0f, 0.95f)};
    const float radii[kNumSpheres] = {0.22f * visual, 0.38f * visual, 0.22f * visual, 0.38f * visual,
                                      0.38f * visual, kHeadSphereRadius, kHeadSphereRadius, kHeadSphereRadius};
    for (int i = 0; i < kNumSpheres; ++i) spheres[i].CSphere::Set(radii[i], centres[i]);
    // The whole array is filled but the riderless count is left in force, so
    // UpdateCollisionSpheres can bring the remaining spheres in by changing the count alone, with
    // no new allocation.
    data.m_numSpheres = kNumSpheresRiderless;
    return true;
}

void CBike::UpdateCollisionSpheres() {
    CColModel* col = BikeColModel();
    if (col == nullptr || col->m_pColData == nullptr || col->m_pColData->m_pSpheres == nullptr) return;
    col->m_pColData->m_numSpheres = static_cast<int8_t>(Rider() != nullptr ? kNumSpheres : kNumSpheresRiderless);
}

// The lines against the world's ground (the buildings; vehicles and objects
// meet them in the entity collision): each is cut straight down from its
// start, its ratio measured along its whole length.
void CBike::ProbeSuspensionLines() {
    const CColLine* lines = SuspensionLines();
    if (lines == nullptr) return;
    CMatrix m;
    GetTransform(&m);
    // Keeps the downward probe from hitting the bike itself. It is a global, so it has to be
    // cleared again after the loop.
    CWorld::pIgnoreEntity = this;
    for (int i = 0; i < 2; ++i) {
        const CVector start = Multiply4x3(m, lines[i].m_start);
        const CVector end = Multiply4x3(m, lines[i].m_end);
        const float length = start.z - end.z;
        // A bike turned far enough over has its line ends level or upside down. There is then no
        // downward length to measure a ratio against, and the wheel keeps what it had.
        if (!(length > 0.0f)) continue;
        CColPoint contact;
        CEntity* hit = nullptr;
        if (CWorld::ProcessVerticalLine(start, end.z, contact, hit, CWorld::QUERY_BUILDINGS, nullptr)) {
            const float ratio = (start.z - contact.m_point.z) / length;
            // The ratio may already hold a nearer hit from the entity collision, so a ground hit
            // replaces it only when it is closer to the line's start.
            if (ratio < m_wheelRatio[i]) {
                m_wheelRatio[i] = std::max(0.0f, ratio);
                m_wheelColPoints[i] = contact;
                m_wheelColPoints[i].m_pEntity = hit;
                CPhysical* physical = GetEntityAsPhysical(hit);
                if (physical != nullptr && physical != this) {
                    // Remembers the entity and the contact's offset from it, so UpdateSuspension
                    // can subtract that entity's speed at this point.
                    m_pRestingOn[i] = hit;
                    m_restingPoint[i] = contact.m_point - hit->GetPosition();
                }
            }
        }
    }
    CWorld::pIgnoreEntity = nullptr;
}

// Turns this step's contacts into spring and damper forces, then works out which wheels count as
// grounded and the average ground normal. On entry a ratio is a share of the whole line; on exit
// it is a share of the suspension travel, with 1 meaning no contact. Running it twice on the same
// ratios would convert them twice.
void CBike::UpdateSuspension(CVector* offsets) {
    ProbeSuspensionLines();
    const float forwardSpeed = std::fabs(m_forwardSpeed);
    for (int i = 0; i < 2; ++i) {
        if (m_colLineLength[i] > 0.0f && m_wheelRatio[i] < 1.0f) {
            // Takes the wheel radius out of the ratio. With travel 0.3 on a 0.6 line, q is 0.5: a
            // raw 0.75 becomes 0.5, 1 stays 1, and 0.5 or less becomes 0, which is full
            // compression.
            const float q = m_suspensionLength[i] / m_colLineLength[i];
            // Past the travel the wheel is as far in as it goes.
            m_wheelRatio[i] = std::max(0.0f, (m_wheelRatio[i] - (1.0f - q)) / q);
        }
        if (m_tyreState[i] == 2) {
            // State 2 removes the wheel from all the ground work below, since 1 means no contact.
            m_wheelRatio[i] = 1.0f;
        } else if (m_tyreState[i] == 1 && m_suspensionLength[i] > 0.0f) {
            // A burst tyre sags in a random share of steps. A 31-bit random value scales to
            // 0..count-1 and passes below 100, so up to speed 0.05 it sags each time, while at
            // speed 1 the count is 138 and the chance is about 72 percent.
            const uint32_t count = static_cast<uint16_t>(98 + static_cast<int>(40.0f * forwardSpeed));
            if (static_cast<uint64_t>(base::Random()) * count / 2147483648ull < 100ull) {
                // The line length less the travel is the wheel radius, so this adds 0.3 of a
                // radius, expressed as a share of the travel. A larger ratio means less
                // compression, so that end of the bike settles lower.
                m_wheelRatio[i] = std::min(1.0f, m_wheelRatio[i] + 0.3f * (m_colLineLength[i] - m_suspensionLength[i]) /
                                                                       m_suspensionLength[i]);
            }
        }
    }
    const CColLine* lines = SuspensionLines();
    for (int i = 0; i < 2; ++i) {
        if (!(m_wheelRatio[i] < 1.0f) || lines == nullptr) continue;
        offsets[i] = m_wheelColPoints[i].m_point - GetPosition();
        // The offset is in world axes from the bike's position. Keeping a twentieth of its height
        // shortens the vertical lever arm, so forces applied there tip the bike much less.
        offsets[i].z *= 0.05f;
        CVector dir = lines[i].m_end - lines[i].m_start;
        const int joint = i == 0 ? m_frontWheelJoint : m_rearWheelJoint;
        CMatrix m;
        GetTransform(&m);
        if (m_pAnimInstance != nullptr && joint >= 0) {
            if (const CMatrix* jm = m_pAnimInstance->GetJointMatrix(joint)) {
                // AnimProcControl multiplies the wheel's roll into this joint, so the opposite
                // turn is applied first. Otherwise the spring direction would whirl round with the
                // wheel instead of following the fork.
                CMatrix unspun;
                unspun.SetRotateXOnly(-m_wheelRotation[i]);
                dir = Multiply3x3(*jm * unspun, dir);
            } else {
                dir = Multiply3x3(m, dir);
            }
        } else {
            dir = Multiply3x3(m, dir);
        }
        dir.Normalize();
        m_springDir[i] = dir;
    }
    const bool winter = WinterOutside();
    for (int i = 0; i < 2; ++i) {
        // Defaults for the step, set before ApplySuspensionForces refines them for touching
        // wheels. In winter outdoors a surface outside the listed set therefore still gets class
        // 3, but without sinking.
        m_wheelGroundClass[i] = winter ? 3 : 0;
        m_wheelSinking[i] = 0;
    }
    // Also fills in the offset of a wheel that is off the ground, so it must run before both
    // offsets are used for the contact speeds.
    ApplySuspensionForces(offsets);
    CVector contactSpeed[2];
    for (int i = 0; i < 2; ++i) {
        contactSpeed[i] = GetSpeed(offsets[i]);
        if (CPhysical* other = GetEntityAsPhysical(m_pRestingOn[i].Get())) {
            // Damping works on the speed relative to what the wheel rests on, so a bike carried by
            // a moving vehicle is not braked against the world. The link is then dropped and needs
            // a fresh contact next step.
            contactSpeed[i] -= other->GetSpeed(m_restingPoint[i]);
        }
        m_pRestingOn[i] = nullptr;
    }
    for (int i = 0; i < 2; ++i) {
        // The springs have already used the line's own direction; damping acts along the ground
        // normal instead, unless the surface is steeper than about 70 degrees. CanWheelApplyForce
        // reads this direction later.
        if (m_wheelRatio[i] < 1.0f && m_wheelColPoints[i].m_normal.z > 0.35f) m_springDir[i] = -m_wheelColPoints[i].m_normal;
    }
    if (m_pHandling != nullptr) {
        for (int i = 0; i < 2; ++i) {
            if (m_wheelRatio[i] < 1.0f) {
                ApplySpringDampening(m_pHandling->m_suspensionDampingLevel, m_springDir[i], offsets[i], contactSpeed[i]);
            }
        }
    }
    m_wheelsOnGround = 0;
    m_rearOnGround = 0;
    const float ts = CTimer::ms_fTimeStep;
    CVector normal(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < 2; ++i) {
        // A wheel still counts as grounded briefly after it lifts, which smooths over small bumps.
        // With a time step of 1 the timer goes 2, 1, 0, so one further step is treated as contact,
        // using the last stored contact point.
        m_wheelContactTimer[i] = m_wheelRatio[i] < 1.0f ? 2.0f : std::max(0.0f, m_wheelContactTimer[i] - ts);
        if (m_wheelContactTimer[i] > 0.0f) {
            ++m_wheelsOnGround;
            if (i == 1) m_rearOnGround = 1;
            normal = m_wheelsOnGround == 1 ? m_wheelColPoints[i].m_normal : normal + m_wheelColPoints[i].m_normal;
        }
    }
    if (m_wheelsOnGround > 0) {
        m_groundNormal = normal * (1.0f / static_cast<float>(m_wheelsOnGround));
        // Keeps the normal on the bike's upper side: upside down on flat ground the dot product is
        // -1 and the normal is turned to point down. The averaged normal is not rescaled, so it is
        // shorter than 1 when the two wheels' normals differ.
        if (DotProduct(m_groundNormal, GetUpVector()) < -0.5f) m_groundNormal = -m_groundNormal;
    } else {
        m_groundNormal = CVector(0.0f, 0.0f, 1.0f);
    }
}

// Pushes each touching wheel up by its share of the spring force, classifies the ground under it,
// and drives the hard-braking wobble. Ratios must already be in travel units.
void CBike::ApplySuspensionForces(CVector* offsets) {
    if (m_pHandling == nullptr) return;
    const tHandlingData& h = *m_pHandling;
    const bool winter = WinterOutside();
    CMatrix m;
    GetTransform(&m);
    const CColLine* lines = SuspensionLines();
    // Within about 21 degrees of level at both contacts, the push goes straight up, so slight
    // slopes do not shove the bike sideways. Otherwise each wheel uses its own normal, or just the
    // spring direction on near-vertical surfaces.
    const bool bothFlat = std::fabs(m_wheelColPoints[0].m_normal.z) > 0.93f && std::fabs(m_wheelColPoints[1].m_normal.z) > 0.93f;
    for (int i = 0; i < 2; ++i) {
        if (m_wheelRatio[i] < 1.0f) {
            float bias = h.m_suspensionBias;
            // The bias is the front wheel's share and the rear gets the rest. A base of 0.5 with
            // the nose raised to a forward z of 0.4 gives 0.55 and 0.45. The cap at 1 keeps the
            // rear share from going negative.
            if (!m_airTrickControl) bias += 0.125f * GetForwardVector().z;
            bias = std::min(bias, 1.0f);
            if (i == 1) bias = 1.0f - bias;
            CVector up(0.0f, 0.0f, 1.0f);
            CVector normal = m_wheelColPoints[i].m_normal;
            if (bothFlat) {
                ApplySpringCollisionAlt(h.m_suspensionForceLevel, m_springDir[i], offsets[i], m_wheelRatio[i], bias, up);
            } else if (normal.z > 0.35f) {
                ApplySpringCollisionAlt(h.m_suspensionForceLevel, m_springDir[i], offsets[i], m_wheelRatio[i], bias,
                                        normal);
            } else {
                ApplySpringCollision(h.m_suspensionForceLevel, m_springDir[i], offsets[i], m_wheelRatio[i], bias);
            }
            const int surface = m_wheelColPoints[i].m_surfaceB;
            if (winter && WinterSurface(surface)) {
                m_wheelGroundClass[i] = 3;
                m_wheelSinking[i] = 1;
            } else if (surface == 27 || surface == 54) {
                m_wheelGroundClass[i] = 2;
                m_wheelSinking[i] = 1;
            } else if (surface == 3 || surface == 5) {
                m_wheelGroundClass[i] = 1;
            }
        } else if (lines != nullptr) {
            // Rotated but not moved, so it is a world-axis offset from the bike's position like
            // the touching case, though with its full height.
            offsets[i] = Multiply3x3(m, lines[i].m_end);
        }
    }
    const float speed = m_vecMoveSpeed.Magnitude();
    if (m_wheelRatio[0] < 1.0f && m_brakePedal - m_gasPedal > 0.9f && speed > 0.02f &&
        (m_vehicleFlags & kFlagHandbrake) == 0) {
        // The phase advances by 0.1 to 0.2 per unit of time step, so the wobble is uneven.
        // UpdateBackWheel reads a phase above zero as hard braking and lowers rear grip on some
        // surfaces.
        m_wobblePhase += 0.2f * (0.5f + 0.5f * CGeneral::GetRandomNumberInRange(0.0f, 1.0f)) * CTimer::ms_fTimeStep;
        if (m_wheelRatio[1] < 1.0f) {
            // Scaled by the steering angle, so straight bars give no sideways kick, however hard
            // the braking.
            const float t = 0.03f * m_fTurnMass * std::sin(m_wobblePhase) * (-m_steerAngle * 0.3f);
            ApplyTurnForce(offsets[1], GetRightVector() * t);
        }
    } else {
        m_wobblePhase = 0.0f;
    }
}

// Eases each wheel's height towards where its ratio puts it: the line start at 0, a full travel
// lower at 1. A call closes three quarters of the gap, so 0.1 becomes 0.025 and then 0.00625. It
// needs ratios in travel units, before UpdateSoundAndRumble resets them.
void CBike::UpdateWheelsBodyDistance(int a, int b) {
    const CColLine* lines = SuspensionLines();
    if (lines == nullptr) return;
    for (int i : {a, b}) {
        float target = lines[i].m_start.z;
        if (m_wheelRatio[i] > 0.0f) target -= m_wheelRatio[i] * m_suspensionLength[i];
        m_wheelHeight[i] += 0.75f * (target - m_wheelHeight[i]);
    }
}

float CBike::GetSuspensionOffset() const {
    // How far the touching wheels ride above their rest height, on average:
    // the skeleton is drawn down by it, so a loaded bike squats.
    const float rest = -m_heightAboveRoad + 0.5f * VisualWheelScale();
    float sum = 0.0f;
    int touching = 0;
    for (int i = 0; i < 2; ++i) {
        // A hanging wheel would drag the average down. With rest at -0.3 and wheels at -0.25 and
        // -0.2 the result is 0.075; with just the first touching it is 0.05.
        if (m_wheelRatio[i] >= 1.0f) continue;
        sum += m_wheelHeight[i] - rest;
        ++touching;
    }
    return touching > 0 ? sum / static_cast<float>(touching) : 0.0f;
}

void CBike::ResetSuspension() {
    for (int i = 0; i < 2; ++i) {
        m_wheelRotation[i] = 0.0f;
        m_wheelState[i] = WHEEL_STATE_NORMAL;
        m_wheelRatio[i] = 1.0f;
        m_wheelContactTimer[i] = 0.0f;
    }
}

// Rolls the wheels from the bike's speed and writes the result into the joint matrices. The full
// angle is multiplied onto the current pose, so it needs a freshly evaluated one: a second run on
// the same pose would add the rear wheel's angle twice.
void CBike::AnimProcControl() {
    if (m_pAnimInstance == nullptr) return;
    CMatrix m;
    GetTransform(&m);
    const CVector wheelForward = Multiply3x3(m, CVector(-std::sin(m_steerAngle), std::cos(m_steerAngle), 0.0f));
    CVector speed = GetSpeed(CVector(0.0f, 0.0f, 0.0f));
    const float vertical = 0.02001f + GetGravityForce() * CTimer::ms_fTimeStep;
    // Treats a bike that is settled on both wheels as standing still, allowing for the vertical
    // speed one step of gravity adds, so tiny residual speeds do not creep the wheels round. It
    // reads the saved ratios because the current ones are reset to 1 between steps.
    if (std::fabs(m_vecMoveSpeed.x) < 0.005f && std::fabs(m_vecMoveSpeed.y) < 0.005f &&
        std::fabs(m_vecMoveSpeed.z) < vertical && m_wheelRatioPrev[0] < 0.9f && m_wheelRatioPrev[1] < 0.9f) {
        speed = CVector(0.0f, 0.0f, 0.0f);
    }
    const float radius = 0.5f * WheelScale();
    m_wheelSpin[0] = ProcessWheelRotation(WHEEL_STATE_NORMAL, wheelForward, speed, radius);
    m_wheelRotation[0] += m_wheelSpin[0];
    m_wheelSpin[1] = ProcessWheelRotation(WHEEL_STATE_NORMAL, GetForwardVector(), speed, radius);
    m_wheelRotation[1] += m_wheelSpin[1];
    const CMatrix* bars = m_handlebarsJoint >= 0 ? m_pAnimInstance->GetJointMatrix(m_handlebarsJoint) : nullptr;
    for (int i = 0; i < 2; ++i) {
        const int joint = i == 0 ? m_frontWheelJoint : m_rearWheelJoint;
        CMatrix* wheel = joint >= 0 ? m_pAnimInstance->EditJointMatrix(joint) : nullptr;
        if (wheel == nullptr) continue;
        // The front wheel takes its orientation from the handlebars so that it steers with them.
        // The product would bring the bars' position along, so the wheel's own is put back
        // afterwards.
        const CVector position = wheel->pos;
        CMatrix spin;
        spin.SetRotateXOnly(m_wheelRotation[i]);
        *wheel = (i == 0 && bars != nullptr ? *bars : *wheel) * spin;
        wheel->pos = position;
    }
    const int last = m_pAnimInstance->GetNumJoints() - 1;
    if (CMatrix* root = last >= 0 ? m_pAnimInstance->EditJointMatrix(last) : nullptr) {
        // The last joint keeps its heading but loses pitch and roll, standing upright in the
        // world. Subtracting the negative offset moves it up along the bike's own up axis by
        // m_groundOffset.
        CVector forward(root->forward.x, root->forward.y, 0.0f);
        forward.Normalize();
        root->forward = forward;
        root->up = CVector(0.0f, 0.0f, 1.0f);
        root->right = CVector(forward.y, -forward.x, 0.0f);
        root->pos -= Multiply3x3(m, CVector(0.0f, 0.0f, -m_groundOffset));
    }
}

// Saves the ratios for the next standstill test and sets them back to 1, so any contact found next
// step counts as nearer. Whatever needs this step's ratios has to run before it.
void CBike::UpdateSoundAndRumble() {
    for (int i = 0; i < 2; ++i) {
        m_wheelRatioPrev[i] = m_wheelRatio[i];
        m_wheelRatio[i] = 1.0f;
    }
}

// Works out the front tyre's direction, grip and brake share and hands them to ProcessBikeWheel.
// m_pHandling must be set.
void CBike::UpdateFrontWheel(int wheel, float gripLimit, CVector offset, float brake, float drive) {
    const tHandlingData& h = *m_pHandling;
    // Doubled so that an even bias leaves the brake unchanged: 0.5 gives 1 on each wheel, while
    // 0.6 gives 1.2 here and 0.8 at the rear.
    const float brakeScale = 2.0f * h.m_brakeBias;
    const float sideScale = 2.0f * h.m_tractionBias;
    if ((m_bikeFlags & kPadlocked) != 0) m_wheelSpin[wheel] = 0.0f;
    if (m_wheelContactTimer[wheel] <= 0.0f) {
        // In the air the front wheel loses a twentieth of its spin per call; the rear keeps its
        // spin.
        m_wheelSpin[wheel] *= 0.95f;
        m_wheelRotation[wheel] += m_wheelSpin[wheel];
        return;
    }
    const eBikeWheelSpecial special = m_wheelContactTimer[1] <= 0.0f ? BIKE_WHEEL_FRONT_REAR_AIRBORNE : BIKE_WHEEL_FRONT;
    CColPoint& contact = m_wheelColPoints[wheel];
    CMatrix m;
    GetTransform(&m);
    const CVector normal = contact.m_normal;
    const CVector forward =
        Flattened(Multiply3x3(m, CVector(-std::sin(m_barSteerAngle), std::cos(m_barSteerAngle), 0.0f)), normal);
    CVector right = CrossProduct(forward, normal);
    right.Normalize();
    contact.m_surfaceA = kSurfaceWheelbase;
    float adhesion = gripLimit * GetAdhesiveLimitForVehicle(contact);
    float gripFactor = CSurfaceTable::GetWetMultiplier(contact.m_surfaceB);
    // Cubing makes damp ground count heavily for the player: a multiplier of 0.8 leaves 0.512 of
    // the grip. Other bikes keep the full limit but still pass the plain multiplier on as the grip
    // factor.
    if (TreatAsPlayerForCollisions()) adhesion *= gripFactor * gripFactor * gripFactor;
    if (m_tyreState[wheel] == 1) adhesion *= 0.4f;
    CVector speed = GetSpeed(offset);
    // Below about 0.003 the contact point's speed is too small to steer the tyre forces by, so the
    // body's own speed is used.
    if (speed.MagnitudeSqr() < 1e-5f) speed = m_vecMoveSpeed;
    const float side = m_wheelContactTimer[1] <= 0.0f ? 1000.0f : adhesion * sideScale;
    if (Rider() == nullptr) drive = 0.0f;
    if (m_powerSlideMultiplier > 0.0f) gripFactor *= 0.03f * m_powerSlideMultiplier;
    ProcessBikeWheel(forward, right, speed, offset, 2, drive, brake * brakeScale, side, gripFactor, 0, nullptr,
                     &m_wheelState[wheel], special, m_tyreState[wheel]);
    // The stored state becomes the skid latch on the next call, so clearing it also spares that
    // call the reduced grip. A locked wheel (WHEEL_STATE_FIXED) is left as it is.
    if ((m_bikeFlags & kSkidsCleared) != 0 &&
        (m_wheelState[wheel] == WHEEL_STATE_SPINNING || m_wheelState[wheel] == WHEEL_STATE_SKIDDING)) {
        m_wheelState[wheel] = WHEEL_STATE_NORMAL;
    }
}

// Follows the front wheel's steps but uses the body's forward direction and the remaining share of
// brake and grip. The grip factor starts at 1 rather than the wet multiplier and drops only for
// the wobble or a power slide, which also strengthens the brake by a fifth.
void CBike::UpdateBackWheel(int wheel, float gripLimit, CVector offset, float brake, float drive) {
    const tHandlingData& h = *m_pHandling;
    const float brakeScale = 2.0f * (1.0f - h.m_brakeBias);
    const float sideScale = 2.0f * (1.0f - h.m_tractionBias);
    if ((m_bikeFlags & kPadlocked) != 0) m_wheelSpin[wheel] = 0.0f;
    if (m_wheelContactTimer[wheel] <= 0.0f) {
        m_wheelRotation[wheel] += m_wheelSpin[wheel];
        return;
    }
    CColPoint& contact = m_wheelColPoints[wheel];
    const CVector normal = contact.m_normal;
    const CVector forward = Flattened(GetForwardVector(), normal);
    CVector right = CrossProduct(forward, normal);
    right.Normalize();
    contact.m_surfaceA = kSurfaceWheelbase;
    float adhesion = gripLimit * GetAdhesiveLimitForVehicle(contact);
    const float wet = CSurfaceTable::GetWetMultiplier(contact.m_surfaceB);
    if (TreatAsPlayerForCollisions()) adhesion *= wet * wet * wet;
    if (m_tyreState[wheel] == 1) adhesion *= 0.4f;
    float gripFactor = 1.0f;
    if (m_wobblePhase > 0.0f) {
        const int group = CSurfaceTable::GetAdhesionGroup(contact.m_surfaceB);
        if (group == 1 || group == 3) gripFactor = 0.9f;
        if (group == 2) gripFactor = 0.7f;
    }
    CVector speed = GetSpeed(offset);
    if (speed.MagnitudeSqr() < 1e-5f) speed = m_vecMoveSpeed;
    const float side = m_wheelContactTimer[0] <= 0.0f ? 1000.0f : adhesion * sideScale;
    if (Rider() == nullptr) drive = 0.0f;
    float rearBrake = brake * brakeScale;
    if (m_powerSlideMultiplier > 0.0f) {
        gripFactor *= 0.06f * m_powerSlideMultiplier;
        rearBrake *= 1.2f;
    }
    ProcessBikeWheel(forward, right, speed, offset, 2, drive, rearBrake, side, gripFactor, 1, nullptr,
                     &m_wheelState[wheel], BIKE_WHEEL_REAR, m_tyreState[wheel]);
    if ((m_bikeFlags & kSkidsCleared) != 0 &&
        (m_wheelState[wheel] == WHEEL_STATE_SPINNING || m_wheelState[wheel] == WHEEL_STATE_SKIDDING)) {
        m_wheelState[wheel] = WHEEL_STATE_NORMAL;
    }
    if (m_gasPedal < 0.0f && m_wheelState[wheel] == WHEEL_STATE_SPINNING) m_wheelState[wheel] = WHEEL_STATE_NORMAL;
}

// Finds the speed change the tyre wants along and across the wheel, trims it to the available
// grip, then applies it as a push on the mass and separate pitching and yawing turns. The state
// passed in is both last step's latch and this step's result.
void CBike::ProcessBikeWheel(const CVector& wheelForward, const CVector& wheelRight, const CVector& contactSpeed,
                             const CVector& contactOffset, unsigned int wheelCount, float drive, float brake,
                             float adhesion, float gripFactor, char wheelId, float*, tWheelState* state,
                             eBikeWheelSpecial special, unsigned short tyreState) {
    const tHandlingData& h = *m_pHandling;
    const float fwd = DotProduct(contactSpeed, wheelForward);
    m_braking = brake != 0.0f;
    if (m_braking) {
        m_driving = m_reversing = false;
    } else {
        m_driving = drive != 0.0f;
        m_reversing = drive < 0.0f;
    }
    // The skid latch lasts while the wheel slips and clears when it rolls
    // again.
    m_alreadySkidding = *state != WHEEL_STATE_NORMAL;
    *state = WHEEL_STATE_NORMAL;
    adhesion *= CTimer::ms_fTimeStep;
    if (m_alreadySkidding) adhesion *= h.m_tractionLoss;

    float sideForce = 0.0f;
    if (special == BIKE_WHEEL_FRONT_REAR_AIRBORNE || special == 3) {
        *state = WHEEL_STATE_SKIDDING;
    } else {
        const float sideSpeed = DotProduct(contactSpeed, wheelRight);
        // Each wheel cancels its share of the slide: with two wheels and a side speed of 0.1, each
        // asks for -0.05.
        if (sideSpeed != 0.0f) sideForce = -sideSpeed / static_cast<float>(wheelCount);
        if (tyreState == 1) {
            sideForce += std::min(fwd, kBurstSpeedMax) * CGeneral::GetRandomNumberInRange(-kBurstTyreMod, kBurstTyreMod);
        }
    }
    float forwardForce = 0.0f;
    if (m_driving) {
        forwardForce = drive;
        sideForce = std::clamp(sideForce, -adhesion, adhesion);
    } else if (fwd != 0.0f) {
        forwardForce = -fwd / static_cast<float>(wheelCount);
        // With no brake and no throttle a small rolling resistance stands in for the brake.
        // m_braking was set earlier from the real pedal, so this does not count as braking below.
        // With throttle but no drive, as without a rider, the brake stays 0 and the wheel rolls
        // freely.
        if (!m_braking && m_gasPedal < 0.01f) {
            const float wheelFriction = cHandlingDataMgr::getInstance()->wheelFriction;
            brake = 0.014f * wheelFriction / (200.0f + m_fMass);
            const int vehicleClass = GetVehicleClass();
            if (vehicleClass == VEHCLASS_COP_BIKE || vehicleClass == VEHCLASS_SCOOTER) brake *= 100.0f;
        }
        // A brake within the grip slows the wheel by at most its own strength. A stronger one
        // locks it: the full stopping force is kept here, and the grip limit below cuts it down.
        if (brake <= adhesion) {
            forwardForce = std::clamp(forwardForce, -brake, brake);
        } else if (std::fabs(fwd) > 0.005f) {
            *state = WHEEL_STATE_FIXED;
        }
    }
    const float force2 = forwardForce * forwardForce + sideForce * sideForce;
    if (force2 > adhesion * adhesion) {
        if (*state != WHEEL_STATE_FIXED) {
            *state = m_driving && fwd < 0.2f ? WHEEL_STATE_SPINNING : WHEEL_STATE_SKIDDING;
        }
        // Traction loss is already in the adhesion if the wheel was skidding, so it is applied
        // just once. With forces 0.03 and 0.04, adhesion 0.02 and a loss of 0.8, the scale is
        // 0.016 / 0.05 = 0.32.
        const float k = m_alreadySkidding ? 1.0f : h.m_tractionLoss;
        const float scale = k * adhesion / std::sqrt(force2);
        forwardForce *= scale;
        sideForce *= scale;
        if (gripFactor < 1.0f) sideForce *= gripFactor;
    } else if (gripFactor < 1.0f) {
        // Within the grip limit a low grip factor still weakens cornering, without marking a skid.
        // With adhesion 0.02, factor 0.5 and loss 0.8 the threshold is 0.008, so a side force of
        // 0.016 is halved while the forward force is untouched.
        float w = gripFactor;
        if (!m_alreadySkidding) w *= h.m_tractionLoss;
        if (force2 > adhesion * adhesion * w * w) sideForce *= w * adhesion / std::sqrt(force2);
    }
    if (forwardForce == 0.0f && sideForce == 0.0f) return;

    const CVector impulse = wheelRight * sideForce + wheelForward * forwardForce;
    CVector turnImpulse = impulse;
    // Takes part of the forward force out of the turning impulse, so the bike pitches less while
    // still gaining or losing the full speed. A factor of 0.4 removes 40 percent under braking and
    // 20 percent under drive.
    if (h.driveTorqueFactor > 0.0001f) {
        if (m_braking) {
            turnImpulse = impulse - wheelForward * (h.driveTorqueFactor * forwardForce);
        } else if (m_driving) {
            turnImpulse = impulse - wheelForward * (0.5f * h.driveTorqueFactor * forwardForce);
        }
    }
    // Divided by the length itself: the vector's own normalising leaves
    // the tiny forces of a rolling wheel as they are.
    const auto direction = [](const CVector& v) {
        const float length = v.Magnitude();
        return length > 0.0f ? v / length : CVector(1.0f, 0.0f, 0.0f);
    };
    const CVector dir = direction(impulse), turnDir = direction(turnImpulse);
    const float lever = CrossProduct(contactOffset, dir).MagnitudeSqr();
    // Mass as felt at the contact point, counting how easily the bike turns about it. Mass 200,
    // turn mass 100 and a squared lever of 0.5 give 1 / (0.005 + 0.005) = 100.
    const float effectiveMass = 1.0f / (1.0f / m_fMass + lever / m_fTurnMass);
    const CVector moveForce = dir * (impulse.Magnitude() * m_fMass);
    const CVector turnForce = turnDir * (turnImpulse.Magnitude() * effectiveMass);
    const bool can = CanWheelApplyForce(1);
    if (can) ApplyMoveForce(moveForce);
    const CVector right = GetRightVector(), forward = GetForwardVector();
    const float a = DotProduct(right, turnForce);
    const float b = DotProduct(contactOffset, right);
    const float c = DotProduct(contactOffset, forward);
    // The part without sideways force or sideways lever only pitches the bike. It is left out for
    // the rear wheel when braking or reversing.
    if (can && (wheelId == 0 || (!m_braking && !m_reversing))) {
        ApplyTurnForce((turnForce - right * a) * kWheelTurnForce, contactOffset - right * b);
    }
    if (can) {
        // The sideways part is made level and given a purely fore-and-aft lever, so on flat ground
        // it yaws the bike rather than rolling it over.
        CVector flatRight(wheelRight.x, wheelRight.y, 0.0f);
        flatRight.Normalize();
        ApplyTurnForce(flatRight * a, wheelForward * c);
    }
}

// The order of tests sets the rule: a mountain bike gets its bonus on any ground and in any
// season, while season 2 cancels both the firm-ground bonus and the scooter's penalty for the
// others, indoors as well as out.
float CBike::GetAdhesiveLimitForVehicle(CColPoint& contact) const {
    const float a = CSurfaceTable::GetAdhesiveLimit(contact);
    const int vehicleClass = GetVehicleClass();
    if (vehicleClass == VEHCLASS_MOUNTAIN_BIKE) return a * 1.4f;
    if (GameTime().CurrentSeason() == 2) return a;
    const int ground = contact.m_surfaceB;
    const bool firm = ground == 0 || ground == 1 || ground == 6;
    if (firm) return a * 1.4f;
    if (vehicleClass == VEHCLASS_SCOOTER && (ground == 2 || ground == 3 || ground == 27 || ground == 54)) {
        return a * 0.65f;
    }
    return a;
}

// A ridden bike passes for either wheel. Without a rider the spring must point well into the
// ground, at least about 113 degrees from the normal: straight down on level ground gives -1 and
// passes, sideways gives 0 and fails.
bool CBike::CanWheelApplyForce(unsigned int wheel) const {
    if (wheel > 1) return false;
    return DotProduct(m_springDir[wheel], m_groundNormal) < -0.39269909f || Rider() != nullptr;
}

void CBike::BurstTyre(unsigned char wheel, bool applyForces) {
    if ((m_vehicleFlags2 & 0x08) != 0 || wheel >= 2) return;
    // Only an intact tyre can burst, so a repeated call gives no second kick and a wheel in state
    // 2 is not brought back to 1.
    if (m_tyreState[wheel] != 0) return;
    m_tyreState[wheel] = 1;
    // A bike on rails is handed to the physics so that the tyre can affect how it moves.
    if (GetStatus() == VEHSTATUS_ON_RAILS) SetStatus(VEHSTATUS_PHYSICS);
    if (applyForces) {
        const CVector right = GetRightVector();
        // Scaled by mass and turn mass, so heavy and light bikes get a similar random swerve to
        // either side.
        ApplyMoveForce(right * (m_fMass * CGeneral::GetRandomNumberInRange(-0.02f, 0.02f)));
        ApplyTurnForce(right * (m_fTurnMass * CGeneral::GetRandomNumberInRange(-0.02f, 0.02f)), GetForwardVector());
    }
}

// Returns the stored contact points, so a wheel in the air reports where it last touched. Either
// pointer may be null.
void CBike::GetWheelsBottomLocations(CVector* front, CVector* rear) const {
    if (front != nullptr) *front = m_wheelColPoints[0].m_point;
    if (rear != nullptr) *rear = m_wheelColPoints[1].m_point;
}
