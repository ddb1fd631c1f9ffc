#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/FileMgr.h"
#include "formats/HandlingFile.h"
#include "game/core/Pools.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "support/TestVehicle.h"
#include "support/WorldTestSupport.h"

namespace {

formats::HandlingCarLine Line(const char* name) {
    formats::HandlingCarLine c;
    c.id = formats::HandlingIdOf(name);
    c.mass = 1000.0f;
    c.dimensions = {2.0f, 4.0f, 1.5f};
    c.percentSubmerged = 80;
    c.gears = 5;
    c.maxVelocity = 180.0f;
    c.driveForce = 25.0f;
    c.driveType = 'R';
    c.brakeDeceleration = 10.0f;
    c.collisionDamage = 0.5f;
    return c;
}

// The record of a line after the manager has read and converted it.
tHandlingData Converted(const formats::HandlingCarLine& line) {
    formats::HandlingTable table;
    table.cars.push_back(line);
    const std::string text = formats::WriteHandling(table);
    cHandlingDataMgr* mgr = cHandlingDataMgr::getInstance();
    EXPECT_TRUE(mgr->LoadHandlingText(text.data(), text.size(), "test.cfg"));
    return *mgr->GetHandlingData(line.id);
}

TEST(HandlingData, ConvertedToGameUnits) {
    const tHandlingData r = Converted(Line("tourer"));
    EXPECT_EQ(r.m_handlingId, formats::HandlingIdOf("tourer"));
    EXPECT_FLOAT_EQ(r.m_invMass, 0.001f);
    EXPECT_FLOAT_EQ(r.m_turnMass, 1000.0f * 20.0f / 12.0f);
    EXPECT_FLOAT_EQ(r.m_buoyancyConstant, 100.0f * 0.008f * 1000.0f / 80.0f);
    EXPECT_FLOAT_EQ(r.m_collisionDamageMultiplier, 2000.0f * 0.5f / 1000.0f);
    EXPECT_FLOAT_EQ(r.m_brakeDeceleration, 10.0f * 0.0004f);
    // Rear drive: half of the read and scaled force; the top speed is the
    // record's less what the air's drag takes, never above it.
    EXPECT_FLOAT_EQ(r.m_transmission.m_driveForce, 25.0f * 0.4f * 0.0004f * 0.5f);
    EXPECT_LE(r.m_transmission.m_maxVelocity, 1.0f);
    EXPECT_GT(r.m_transmission.m_maxVelocity, 0.5f);
    EXPECT_FLOAT_EQ(r.m_transmission.m_maxReverseVelocity,
                    std::max(-0.2f, -0.35f * r.m_transmission.m_maxVelocity));
    EXPECT_EQ(r.m_transmission.m_numberOfGears, 5);

    struct Case {
        char driveType;
        float share;
    } cases[] = {{'4', 0.25f}, {'F', 0.5f}, {'R', 0.5f}, {'X', 0.5f}};
    for (const Case& c : cases) {
        formats::HandlingCarLine line = Line("tourer");
        line.driveType = c.driveType;
        EXPECT_FLOAT_EQ(Converted(line).m_transmission.m_driveForce, 25.0f * 0.4f * 0.0004f * c.share) << c.driveType;
    }
}

TEST(HandlingData, SmallTurnMassesAndNoDriveForce) {
    formats::HandlingCarLine light = Line("buggy");
    light.mass = 4.8f;
    light.dimensions = {1.0f, 3.0f, 1.0f};  // 4.8 x 10 / 12 = 4
    EXPECT_FLOAT_EQ(Converted(light).m_turnMass, 20.0f);

    // Without drive the top speed search runs down to nothing; a
    // two-wheeler then reverses at 0.1, a car at a share of that nothing.
    for (const char* name : {"saloon", "bicycle"}) {
        formats::HandlingCarLine idle = Line(name);
        idle.driveForce = 0.0f;
        const tHandlingData r = Converted(idle);
        const float top = r.m_transmission.m_maxVelocity;
        EXPECT_NEAR(top, 0.0f, 0.01f) << name;
        EXPECT_FLOAT_EQ(r.m_transmission.m_maxReverseVelocity,
                        std::string(name) == "bicycle" ? -0.1f : std::max(-0.2f, -0.35f * top));
    }
    // An absurd top speed ends the search instead of running on.
    formats::HandlingCarLine wild = Line("dragster");
    wild.maxVelocity = 1.0e30f;
    EXPECT_GT(Converted(wild).m_transmission.m_maxVelocity, 0.0f);
}

TEST(HandlingData, TwoWheelersAndBoatsHaveRecordsOfTheirOwn) {
    formats::HandlingTable table;
    formats::HandlingBikeLine bike;
    bike.id = formats::HandlingIdOf("copbike");
    bike.reals[4] = 30.0f;   // token 6: lean, degrees
    bike.reals[5] = 90.0f;   // token 7: degrees
    bike.reals[10] = 90.0f;  // token 12: wheelie pitch, degrees
    bike.reals[21] = 1.5f;   // token 23
    table.bikes.push_back(bike);
    formats::HandlingBoatLine boat;
    boat.id = formats::HandlingIdOf("skiff");
    for (size_t i = 0; i < boat.reals.size(); ++i) boat.reals[i] = static_cast<float>(i + 2);  // its token
    table.boats.push_back(boat);
    const std::string text = formats::WriteHandling(table);
    cHandlingDataMgr* mgr = cHandlingDataMgr::getInstance();
    ASSERT_TRUE(mgr->LoadHandlingText(text.data(), text.size(), "test.cfg"));

    const tBikeHandlingData* b = mgr->GetBikePointer(bike.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b, &mgr->m_bikes[bike.id - 85]);
    EXPECT_NEAR(b->maxLeanSine, 0.5f, 1e-6f);
    EXPECT_NEAR(b->m_token7, 1.5707964f, 1e-6f);
    EXPECT_NEAR(b->wheeliePitch, 1.0f, 1e-6f);
    EXPECT_EQ(b->scooterDriveFactor, 1.5f);
    EXPECT_EQ(mgr->GetBikePointer(formats::HandlingIdOf("saloon")), nullptr);

    const tBoatHandlingData* s = mgr->GetBoatPointer(static_cast<unsigned char>(boat.id));
    EXPECT_EQ(s, &mgr->m_boats[1]);
    EXPECT_EQ(s->m_values[0], 2.0f);
    EXPECT_EQ(s->m_values[7], 15.0f);  // token 15 follows token 8
    EXPECT_EQ(s->m_vecA.x, 9.0f);
    EXPECT_EQ(s->m_vecB.z, 14.0f);
    EXPECT_EQ(mgr->GetBoatPointer(50), &mgr->m_boats[0]);
    EXPECT_EQ(cHandlingDataMgr::GetHandlingId("wheelbarrow"), 120);
    EXPECT_EQ(cHandlingDataMgr::GetHandlingId("kart"), 0);
}

// Tuning steps convert the record to file units and back, so what they do
// not touch comes back as it was; the gear count stays within 1 to 5 and
// the submerged share above 0.
TEST(HandlingData, TuningStepsKeepTheRecordUsable) {
    const tHandlingData before = Converted(Line("coupe"));
    cHandlingDataMgr* mgr = cHandlingDataMgr::getInstance();
    const int id = before.m_handlingId;
    const bool up = true, down = false;
    mgr->m_editField = 12;
    mgr->ModifyHandlingValue(nullptr, id, 0, up);
    EXPECT_EQ(mgr->m_cars[id].m_transmission.m_numberOfGears, 5);
    for (int i = 0; i < 7; ++i) mgr->ModifyHandlingValue(nullptr, id, 0, down);
    EXPECT_EQ(mgr->m_cars[id].m_transmission.m_numberOfGears, 1);
    EXPECT_NEAR(mgr->m_cars[id].m_transmission.m_driveForce, before.m_transmission.m_driveForce, 1e-9f);
    EXPECT_NEAR(mgr->m_cars[id].m_collisionDamageMultiplier, before.m_collisionDamageMultiplier, 1e-6f);

    mgr->m_editField = 24;
    for (int i = 0; i < 20; ++i) mgr->ModifyHandlingValue(nullptr, id, 0, down);
    EXPECT_EQ(mgr->m_cars[id].m_percentSubmerged, 1);
    EXPECT_TRUE(std::isfinite(mgr->m_cars[id].m_buoyancyConstant));

    mgr->m_editField = 0;
    mgr->m_editVehicle = 119;
    mgr->ModifyHandlingValue(nullptr, id, 0, up);
    EXPECT_EQ(mgr->m_editVehicle, 0);
    mgr->ModifyHandlingValue(nullptr, id, 0, down);
    EXPECT_EQ(mgr->m_editVehicle, 119);
}

// The file as the game reads it at start-up: from the sample disc, and a
// disc without it, which is said and leaves every creator without a
// vehicle.
TEST(HandlingData, ReadFromTheDiscOrNoVehicleIsMade) {
    test_world::StartPoolsAndWorld();
    cHandlingDataMgr* mgr = cHandlingDataMgr::getInstance();
    TempDir empty;
    empty.Write("Audio/Wii/Marrowfen.txt", "probe");
    ASSERT_TRUE(platform::DiscMount(empty.Path().string()));
    CFileMgr::Initialise();
    mgr->LoadHandlingData();
    EXPECT_TRUE(mgr->Missing());
    EXPECT_EQ(new testvehicle::TestVehicle(), nullptr);

    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    mgr->Initialise();
    EXPECT_FALSE(mgr->Missing());
    EXPECT_EQ(mgr->wheelFriction, 0.9f);
    const tHandlingData* kart = mgr->GetHandlingData(cHandlingDataMgr::GetHandlingId("kart"));
    EXPECT_EQ(kart->m_mass, 150.0f);
    EXPECT_EQ(mgr->GetHandlingData(cHandlingDataMgr::GetHandlingId("constab"))->m_flags & 0x70000u, 0x20000u);
    EXPECT_NE(mgr->GetBikePointer(cHandlingDataMgr::GetHandlingId("scooter"))->scooterDriveFactor, 0.0f);
    auto* vehicle = new testvehicle::TestVehicle();
    ASSERT_NE(vehicle, nullptr);
    EXPECT_EQ(vehicle->m_pHandling, kart);
    delete vehicle;
}

}  // namespace
