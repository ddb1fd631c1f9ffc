#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "game/world/CollisionQuery.h"
#include "game/world/WorldQueryFixture.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;
using query_fixture::SphereModel;
using query_fixture::TriangleModel;

constexpr int kPillar = 9401, kBall = 9402, kRamp = 9403, kKid = 9404, kGlassWall = 9405;

TEST(CapsuleContacts, SpheresCapsulesAndBoxes) {
    CColPoint c;
    ASSERT_TRUE(CollideSpheres({1, 2, 3}, 1.0f, {1, 2, 3}, 0.5f, c));
    EXPECT_EQ(c.m_normal, CVector(1, 0, 0));
    EXPECT_FLOAT_EQ(c.m_depth, 1.5f);
    ASSERT_TRUE(CollideSpheres({0, 0, 0}, 1.0f, {1.5f, 0, 0}, 1.0f, c));
    EXPECT_FLOAT_EQ(c.m_point.x, 0.75f);  // the middle of the overlap
    EXPECT_FLOAT_EQ(c.m_normal.x, -1.0f);
    EXPECT_FALSE(CollideSpheres({0, 0, 0}, 1.0f, {2.5f, 0, 0}, 1.0f, c));

    // A capsule of no length has no axis and acts as a sphere at its centre.
    const CCapsule dot({4, 0, 0}, {4, 0, 0}, 1.0f);
    EXPECT_EQ(dot.m_axis, CVector(0, 0, 0));
    CSphere s;
    s.Set(0.5f, CVector(5.2f, 0, 0));
    ASSERT_TRUE(CollideCapsuleSphere(dot, s, c));
    EXPECT_FLOAT_EQ(c.m_depth, (c.m_point - CVector(4, 0, 0)).Magnitude());  // distance to the axis

    // A capsule along x over a rotated box: the contact lies on the box.
    const CCapsule rod({-5, 0, 1.2f}, {5, 0, 1.2f}, 0.5f);
    CBox box;
    box.Set({-1, -1, -1}, {1, 1, 1});
    CMatrix m;
    m.SetRotateZ(0.5f);
    ASSERT_TRUE(CollideCapsuleBox(rod, box, m, c));
    EXPECT_NEAR(c.m_point.z, 1.0f, 1e-5f);
    EXPECT_NEAR(c.m_depth, 0.2f, 1e-5f);
    EXPECT_NEAR(c.m_normal.z, 1.0f, 1e-5f);
    const CCapsule above({-5, 0, 1.6f}, {5, 0, 1.6f}, 0.5f);
    EXPECT_FALSE(CollideCapsuleBox(above, box, m, c));

    // A skew segment through the box's slabs.
    const float p1[3] = {-3, -2, 0}, p2[3] = {3, 4, 0}, centre[3] = {0, 0, 0};
    const float R[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, sides[3] = {2, 2, 2};
    float onLine[3], onBox[3];
    ClosestLineBoxPoints(p1, p2, centre, R, sides, onLine, onBox);
    EXPECT_NEAR(onLine[0], onBox[0], 1e-5f);  // the segment passes through the box
    EXPECT_NEAR(onLine[1], onBox[1], 1e-5f);
    const float q1[3] = {3, -3, 0}, q2[3] = {3, 3, 0};
    ClosestLineBoxPoints(q1, q2, centre, R, sides, onLine, onBox);
    EXPECT_NEAR(onBox[0], 1.0f, 1e-5f);
    EXPECT_NEAR(onLine[0], 3.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(onLine[1] - onBox[1]), 0.0f, 1e-5f);
}

class Queries : public QueryWorld {};

TEST_F(Queries, CapsuleAgainstBoxSphereAndTriangleModels) {
    AddModel(kPillar, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 6}));
    AddModel(kBall, MODELINFO_SIMPLE, SphereModel({0, 0, 1}, 1.0f));
    AddModel(kRamp, MODELINFO_SIMPLE, TriangleModel({-2, -2, 0}, {2, -2, 0}, {0, 3, 0}));
    CBuilding* pillar = Place<CBuilding>(kPillar, {0, 0, 0});
    CObject* ball = Place<CObject>(kBall, {10, 0, 0});
    CBuilding* ramp = Place<CBuilding>(kRamp, {20, 0, 0.5f});
    pillar->SetHeading(0.3f);

    struct Case {
        CVector from, to;
        float radius;
        int flags;
        const CEntity* hit;  // null: no contact
    };
    const Case cases[] = {
        {{-3, 0, 2}, {3, 0, 2}, 0.5f, CWorld::QUERY_BUILDINGS, pillar},
        {{-3, 3, 2}, {3, 3, 2}, 0.5f, CWorld::QUERY_BUILDINGS, nullptr},
        {{8, -3, 1}, {8, 3, 1}, 1.2f, CWorld::QUERY_OBJECTS, ball},
        {{8, -3, 1}, {8, 3, 1}, 1.2f, CWorld::QUERY_BUILDINGS, nullptr},
        {{20, 0, 3}, {20, 0, 0.9f}, 0.5f, CWorld::QUERY_BUILDINGS, ramp},
        {{20, 0, 3}, {20, 0, 1.2f}, 0.5f, CWorld::QUERY_BUILDINGS, nullptr},
    };
    for (const Case& c : cases) {
        CColPoint contacts[4];
        CapsuleCollisionQuery query(CCapsule(c.from, c.to, c.radius), c.flags, contacts, 4);
        const int n = query.Process();
        if (c.hit == nullptr) {
            EXPECT_EQ(n, 0) << c.from.x << " " << c.from.y;
            continue;
        }
        ASSERT_GE(n, 1) << c.from.x << " " << c.from.y;
        for (int i = 0; i < n; ++i) EXPECT_EQ(contacts[i].m_pEntity.Get(), c.hit);
    }
    // The ramp's contact is on its face, its depth the distance to the axis.
    CColPoint contacts[2];
    CapsuleCollisionQuery query(CCapsule({20, 0, 3}, {20, 0, 0.9f}, 0.5f), CWorld::QUERY_BUILDINGS, contacts, 2);
    ASSERT_EQ(query.Process(), 1);
    EXPECT_NEAR(contacts[0].m_point.z, 0.5f, 1e-3f);
    EXPECT_NEAR(contacts[0].m_depth, 0.4f, 1e-3f);
    // A full array takes no more.
    CapsuleCollisionQuery none(CCapsule({-3, 0, 2}, {3, 0, 2}, 0.5f), CWorld::QUERY_BUILDINGS, contacts, 0);
    EXPECT_EQ(none.Process(), 0);
}

TEST_F(Queries, CameraCapsuleListsPedsNearItsEndInsteadOfColliding) {
    AddModel(kKid, MODELINFO_PED, SphereModel({0, 0, 1}, 0.6f));
    CPed* kid = Place<CPed>(kKid, {5, 0, 0});
    CColPoint contacts[4];
    CEntity* listed[2] = {};
    CapsuleCollisionQuery query(CCapsule({0, 0, 1}, {5, 0, 1}, 0.4f), CWorld::QUERY_PEDS | CWorld::QUERY_CAMERA,
                                contacts, 4);
    query.m_pCameraEntities = listed;
    query.m_maxCameraEntities = 2;
    EXPECT_EQ(query.Process(), 0);
    ASSERT_EQ(query.m_numCameraEntities, 1);
    EXPECT_EQ(listed[0], kid);
    // Without the array the ped gives contacts.
    CapsuleCollisionQuery plain(CCapsule({0, 0, 1}, {5, 0, 1}, 0.4f), CWorld::QUERY_PEDS | CWorld::QUERY_CAMERA,
                                contacts, 4);
    EXPECT_GE(plain.Process(), 1);
}

TEST_F(Queries, SphereAndSweptSphereQueries) {
    AddModel(kPillar, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 6}));
    AddModel(kGlassWall, MODELINFO_SIMPLE, BoxModel({-0.1f, -3, 0}, {0.1f, 3, 4}, 65));
    CBuilding* pillar = Place<CBuilding>(kPillar, {0, 0, 0});
    CBuilding* screen = Place<CBuilding>(kGlassWall, {-5, 0, 0});
    CColPoint contacts[4];
    SphereCollisionQuery sphere({1.5f, 0, 2}, 1.0f, CWorld::QUERY_BUILDINGS, contacts, 4);
    ASSERT_EQ(sphere.Process(), 1);
    EXPECT_EQ(contacts[0].m_pEntity.Get(), pillar);
    EXPECT_EQ(sphere.ProcessEntity(screen), 0);
    SphereCollisionQuery full({1.5f, 0, 2}, 1.0f, CWorld::QUERY_BUILDINGS, contacts, 0);
    EXPECT_EQ(full.Process(), 0);

    // Moving left from x = 4 the sphere meets the pillar first; from the
    // far side it meets the invisible screen, which it may be told to skip.
    CColPoint contact;
    SweptSphereCollisionQuery towardPillar({4, 0, 2}, {-8, 0, 2}, 0.5f, CWorld::QUERY_BUILDINGS, &contact, nullptr,
                                           false, false, nullptr);
    ASSERT_EQ(towardPillar.Process(), 1);
    EXPECT_EQ(contact.m_pEntity.Get(), pillar);
    SweptSphereCollisionQuery throughScreen({-8, 0, 5.0f}, {-2, 0, 3.0f}, 0.5f, CWorld::QUERY_BUILDINGS, &contact,
                                            nullptr, false, false, nullptr);
    ASSERT_EQ(throughScreen.Process(), 1);
    EXPECT_EQ(contact.m_pEntity.Get(), screen);
    SweptSphereCollisionQuery skipping({-8, 0, 5.0f}, {-2, 0, 3.0f}, 0.5f, CWorld::QUERY_BUILDINGS, &contact,
                                       nullptr, true, false, nullptr);
    EXPECT_EQ(skipping.Process(), 0);
}

// A query run from inside another one's callback does not make the outer
// one look at an entity twice, nor lose its nearest contact.
TEST_F(Queries, QueriesNest) {
    AddModel(kPillar, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 6}));
    CBuilding* straddling = Place<CBuilding>(kPillar, {0, 0, 0});  // four sectors
    CBuilding* behind = Place<CBuilding>(kPillar, {-6, 0, 0});
    static std::map<const CEntity*, int>* asked = nullptr;
    std::map<const CEntity*, int> counts;
    asked = &counts;
    auto skip = [](CEntity* e) {
        ++(*asked)[e];
        // An inner query over the same entities, and an inner sphere query
        // with a sphere model of its own.
        CWorld::GetIsLineOfSightClear({-10, 0.5f, 1}, {10, 0.5f, 1}, CWorld::QUERY_BUILDINGS);
        CColPoint inner[2];
        SphereCollisionQuery sphere({-6, 0, 1}, 3.0f, CWorld::QUERY_BUILDINGS, inner, 2);
        sphere.Process();
        return false;
    };
    CColPoint contact;
    SweptSphereCollisionQuery query({8, 0.2f, 2}, {-9, 0.2f, 2}, 0.5f, CWorld::QUERY_BUILDINGS | CWorld::QUERY_CAMERA,
                                    &contact, skip, false, false, nullptr);
    CColPoint outer[2];
    SphereCollisionQuery outerSphere({0, 2.0f, 1}, 0.5f, CWorld::QUERY_BUILDINGS, outer, 2);
    ASSERT_EQ(query.Process(), 1);
    EXPECT_EQ(contact.m_pEntity.Get(), straddling);
    EXPECT_EQ(counts[straddling], 1);
    EXPECT_EQ(counts[behind], 1);
    // The sphere query built before the inner ones still has its own sphere
    // of radius 0.5, which stays clear of the pillar.
    EXPECT_EQ(outerSphere.Process(), 0);
    asked = nullptr;
}

}  // namespace
