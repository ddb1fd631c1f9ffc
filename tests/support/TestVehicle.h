#pragma once
// A small vehicle for the vehicle tests and benchmark: the vehicle base on
// four wheels, each a suspension line cut against the world, with the tyre
// model, both collision shifts and buoyancy as the car and the bike use
// them, and nothing of the car's or the bike's own driving. It stands on
// the sample go-kart's model (model 350), which the sample disc gives no
// collision: the tests give it a body of four spheres in a box, a
// little wider than its wheels.
#include <cfloat>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/Timer.h"

#include "game/collision/ColModel.h"
#include "game/collision/Collision.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Buoyancy.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/ColTestModels.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/SampleKinds.h"

namespace testvehicle {

constexpr int kKartModel = formats::kSampleKartIndex;
constexpr int kWheels = 4;
// Wheel order: 0 front-left, 1 rear-left, 2 front-right, 3 rear-right.
inline const CVector kWheelPositions[kWheels] = {
    {-0.5f, 0.6f, 0.2f}, {-0.5f, -0.6f, 0.2f}, {0.5f, 0.6f, 0.2f}, {0.5f, -0.6f, 0.2f}};
constexpr float kWheelRadius = 0.2f;
// The share of a wheel's load its tyre grips with.
constexpr float kGrip = 0.004f;

// The sample disc's handling table, read from the sources.
inline bool LoadSampleHandling() {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/disc/Config/HANDLING.CFG", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string bytes = text.str();
    cHandlingDataMgr* handling = cHandlingDataMgr::getInstance();
    handling->wheelFriction = 0.9f;
    return handling->LoadHandlingText(bytes.data(), bytes.size(), "HANDLING.CFG");
}

// The go-kart's description with a body: four spheres inside a box.
inline std::unique_ptr<coltest::Model> DescribeKart() {
    coltest::ModelDesc body;
    for (float x : {-0.45f, 0.45f})
        for (float y : {-0.55f, 0.55f}) body.spheres.push_back(coltest::Ball({x, y, 0.25f}, 0.25f));
    body.boxes.push_back(coltest::Box({-0.7f, -0.8f, 0.0f}, {0.7f, 0.8f, 0.6f}));
    std::unique_ptr<coltest::Model> model = coltest::MakeModel(body);
    CBaseModelInfo* mi = CModelInfo::GetModelInfo(kKartModel);
    if (mi == nullptr) mi = CModelInfo::AddVehicleModel(kKartModel, formats::kSampleKart, false);
    if (mi != nullptr) mi->SetColModel(model->col, false);
    return model;
}

// The pools, world and collision store started, the sample handling read,
// the model descriptions emptied and the clock at 100 s in whole steps: a
// car test's start before it describes its own car. False when the
// handling did not load.
inline bool StartCarWorld() {
    test_world::StartPoolsAndWorld();
    CColStore::Initialise();
    if (!LoadSampleHandling()) return false;
    CTimer::ms_fTimeStep = 1.0f;
    CTimer::m_snTimeInMilliseconds = 100000;
    CModelInfo::Initialise();
    return true;
}

// The pools and world started, the sample handling read and the go-kart
// described, as the vehicle tests begin; null when the handling did not
// load.
inline std::unique_ptr<coltest::Model> StartKartWorld() {
    test_world::StartPoolsAndWorld();
    CColStore::Initialise();
    if (!LoadSampleHandling()) return nullptr;
    CModelInfo::Initialise();
    return DescribeKart();
}

class TestVehicle : public CVehicle {
public:
    explicit TestVehicle(const char* handling = "kart", unsigned char createdBy = CREATOR_AMBIENT,
                         VehicleType type = VEHICLE_TYPE_CAR)
        : CVehicle(createdBy) {
        m_vehicleType = type;
        SetModelIndexNoCreate(kKartModel);
        m_pHandling = cHandlingDataMgr::getInstance()->GetHandlingData(cHandlingDataMgr::GetHandlingId(handling));
        if (m_pHandling != nullptr && m_pHandling->m_mass > 0.0f) {
            m_fMass = m_pHandling->m_mass;
            m_fTurnMass = m_pHandling->m_turnMass;
            m_vecCentreOfMass = m_pHandling->m_centreOfMass;
            m_fBuoyancyConstant = m_pHandling->m_buoyancyConstant;
        }
        m_fElasticity = 0.05f;
        m_fAirResistance = 0.99f;
        m_seatList.InitSeatList(this);
    }
    void RemoveRefsToVehicle(CEntity* entity) override {
        if (CPed* ped = GetEntityAsPed(entity)) m_seatList.RemoveOccupant(ped);
    }
    void PlaceOnGround(float x, float y, float z, float heading) override {
        SetHeading(heading);
        Teleport(CVector(x, y, z + GetHeightAboveRoad()));
    }
    void ProcessDirection(CVector) override {}

    // The frame's forces: springs and tyres on the touching wheels, and
    // the water's push.
    void ProcessControl() override {
        UpdateSleepState();
        if (IsAsleep()) return;
        UpdateClumpAlpha();
        CPhysical::ProcessControl();
        CMatrix m;
        GetTransform(&m);
        const tHandlingData& h = *m_pHandling;
        CColPoint contacts[kWheels];
        m_wheelsOnGround = 0;
        for (int i = 0; i < kWheels; ++i) {
            // The vehicle stays near upright: each line is probed straight
            // down over its length.
            const CVector top = Multiply4x3(m, kWheelPositions[i] + CVector(0.0f, 0.0f, h.m_suspensionUpperLimit));
            const CVector bottom =
                Multiply4x3(m, kWheelPositions[i] + CVector(0.0f, 0.0f, h.m_suspensionLowerLimit - kWheelRadius));
            CEntity* hit = nullptr;
            m_compression[i] = 1.0f;
            if (CWorld::ProcessVerticalLine(top, bottom.z, contacts[i], hit, CWorld::QUERY_BUILDINGS, nullptr)) {
                m_compression[i] = (top.z - contacts[i].m_point.z) / (top.z - bottom.z);
                ++m_wheelsOnGround;
            }
        }
        CVector down = -m.up;
        const float gas = m_gasPedal;
        for (int i = 0; i < kWheels; ++i) {
            if (m_compression[i] >= 1.0f) continue;
            CVector point = contacts[i].m_point - GetPosition();
            CVector normal = contacts[i].m_normal;
            ApplySpringCollisionAlt(h.m_suspensionForceLevel, down, point, m_compression[i],
                                    2.0f * h.m_suspensionBias, normal);
            CVector speed = GetSpeed(point);
            ApplySpringDampening(h.m_suspensionDampingLevel, down, point, speed);
        }
        for (int i = 0; i < kWheels; ++i) {
            if (m_compression[i] >= 1.0f) continue;
            CVector point = contacts[i].m_point - GetPosition();
            CVector forward = m.forward, right = m.right;
            CVector speed = GetSpeed(point);
            const bool rear = i == 1 || i == 3;
            float thrust = 0.0f;
            if (rear && gas != 0.0f) {
                const float along = DotProduct(m_vecMoveSpeed, m.forward);
                thrust = m_pHandling->m_transmission.CalculateDriveAccelerationNoGears(gas, along, this, 0.0f, 1.0f,
                                                                                      FLT_MAX);
            }
            const float adhesion = kGrip * h.m_tractionMultiplier * (1.0f - m_compression[i]) * 4.0f;
            ProcessWheel(forward, right, speed, point, m_wheelsOnGround, thrust, m_brakePedal, adhesion,
                         static_cast<char>(i), nullptr, &m_wheelState[i], 0);
        }
        CVector centre, push;
        if (mod_Buoyancy.ProcessBuoyancy(this, h.m_buoyancyConstant, &centre, &push)) {
            ApplyMoveForce(push);
            ApplyTurnForce(push, centre);
        }
    }

    // The move, then the horizontal and vertical shifts.
    void ProcessShift(bool) override {
        m_fDistanceMoved = 0.0f;
        CMatrix old;
        GetTransform(&old);
        ApplyMoveSpeed();
        ApplyTurnSpeed();
        MatrixReorthogonalize();
        float dz = 0.0f;
        CColPoint contact;
        m_horizontalShift = ProcessHorizontalShift(old, kShiftLift, dz, &contact, 0, false, nullptr);
        CMatrix shifted;
        m_verticalShift = ProcessVerticalShift(shifted, dz, true, &contact, 0, false);
        UpdateQvlMatrix();
        m_fDistanceMoved = (GetPosition() - old.pos).Magnitude();
        RemoveAndAdd();
    }

    // The body against one entity: the sweep from `from` to where the
    // vehicle stands now, and the vehicle put back to the contact, a
    // sideways contact pushing it out a little.
    int ProcessEntityCollision(CMatrix& from, CEntity* other, CColPoint* out, bool) override {
        if (other->GetType() == ENTITY_TYPE_PED) return 0;
        const CColModel* self = GetColModel();
        const CColModel* model = other->GetColModel();
        if (self == nullptr || model == nullptr) return 0;
        CMatrix now, placed;
        GetTransform(&now);
        other->GetTransform(&placed);
        if (!CCollision::ProcessColModelsNew(from, now, *self, placed, placed, *model, out, false, true, false, false,
                                             true, 15, nullptr, true)) {
            return 0;
        }
        const CVector start = from.pos;
        CVector& position = GetPosition();
        const float nz = out->m_normal.z;
        if (nz > -0.999999f && nz < 0.999999f) {
            const float f = std::max(0.0f, out->m_depth - 0.005f);
            CVector across(out->m_normal.x, out->m_normal.y, 0.0f);
            across.Normalize();
            position += across * (0.05f - (1.0f - f) * DotProduct(position - start, across));
        } else {
            position = start + (position - start) * std::max(0.0f, out->m_depth - 0.1f);
        }
        MatrixReorthogonalize();
        return 1;
    }

    static constexpr float kShiftLift = 0.0f;
    float m_compression[kWheels] = {1.0f, 1.0f, 1.0f, 1.0f};
    tWheelState m_wheelState[kWheels] = {};
    int m_wheelsOnGround = 0;
    int m_horizontalShift = 0;
    int m_verticalShift = 0;
};

// The vehicle pool's slots are sized for the car.
static_assert(sizeof(TestVehicle) <= sizeof(CAutomobile), "a test vehicle must fit a vehicle pool slot");

// One frame of the vehicle, as the world steps a moving entity.
inline void Step(CVehicle& vehicle) {
    vehicle.ProcessControl();
    vehicle.ProcessShift(false);
}

}  // namespace testvehicle
