/*
 * Asks the world for ground heights, nearby entities, line and sphere hits, water and pushed peds,
 * and checks the answers against boxes whose edges are known. Tests register a model under an
 * index first, then place entities that use it, which files them in the sector lists the queries
 * walk. The fixture later removes and deletes whatever its placed list still holds. Ignored
 * models, include switches and special model indices are globals that outlive a test, so a test
 * that changes one sets it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/weapons/PropAnim.h"
#include "game/core/ModelIndices.h"
#include "game/world/WorldQueryFixture.h"
#include "game/vehicles/Automobile.h"

namespace {

using query_fixture::BoxModel;
using query_fixture::QueryWorld;

constexpr int kFloor = 9201, kPost = 9202, kWall = 9203;

class WorldQueries : public QueryWorld {};

// The two ground calls answer a miss differently: one returns 20, the other returns 0 and clears
// found, which tells a miss from real ground at height 0.
TEST_F(WorldQueries, GroundBelowAPointAndOverEmptySpace) {
    EXPECT_EQ(CWorld::FindGroundZForCoord(10.0f, 10.0f, CWorld::QUERY_BUILDINGS), 20.0f);
    bool found = true;
    EXPECT_EQ(CWorld::FindGroundZFor3DCoord(10.0f, 10.0f, 5.0f, &found, CWorld::QUERY_BUILDINGS), 0.0f);
    EXPECT_FALSE(found);

    AddModel(kFloor, MODELINFO_SIMPLE, BoxModel({-20, -20, -1}, {20, 20, 0}));
    Place<CBuilding>(kFloor, {0, 0, 3});
    EXPECT_FLOAT_EQ(CWorld::FindGroundZForCoord(10.0f, 10.0f, CWorld::QUERY_BUILDINGS), 3.0f);
    EXPECT_FLOAT_EQ(CWorld::FindGroundZFor3DCoord(10.0f, 10.0f, 5.0f, &found, CWorld::QUERY_BUILDINGS), 3.0f);
    EXPECT_TRUE(found);
    // Only the lists the flags name are looked at, and only down to z - 100.
    EXPECT_EQ(CWorld::FindGroundZForCoord(10.0f, 10.0f, CWorld::QUERY_OBJECTS), 20.0f);
    // From 104 the search ends at 4, one unit above the floor. found still holds true from the hit
    // before, so a miss must reset it.
    EXPECT_EQ(CWorld::FindGroundZFor3DCoord(10.0f, 10.0f, 104.0f, &found, CWorld::QUERY_BUILDINGS), 0.0f);
    EXPECT_FALSE(found);
    CColPoint point;
    CEntity* hit = nullptr;
    ASSERT_TRUE(CWorld::ProcessVerticalLine({0, 0, 10}, -10.0f, point, hit, CWorld::QUERY_BUILDINGS, nullptr));
    EXPECT_EQ(hit, placed_[0]);
    EXPECT_EQ(point.m_pEntity.Get(), placed_[0]);
    // The depth is the fraction of the line used up: from z 10 down to 3 is 7 of the 20 units to
    // -10, so 0.35.
    EXPECT_FLOAT_EQ(point.m_depth, 7.0f / 20.0f);
}

// The range of 100 passed in does not widen the search. Of the two posts closer than 4, an object
// at 3.9 and a building at 3, the nearer wins whichever list it is in.
TEST_F(WorldQueries, NearestModelLooksOnlyWithinFour) {
    AddModel(kPost, MODELINFO_SIMPLE, BoxModel({-0.2f, -0.2f, 0}, {0.2f, 0.2f, 2}));
    CBuilding* far = Place<CBuilding>(kPost, {10, 0, 0});
    CBuilding* edge = Place<CBuilding>(kPost, {0, 4, 0});
    EXPECT_EQ(CWorld::FindNearestModel(kPost, 100.0f, CVector(0, 0, 0)), nullptr);  // 4.0 is not within
    CObject* near = Place<CObject>(kPost, {3.9f, 0, 0});
    CBuilding* nearer = Place<CBuilding>(kPost, {0, -3.0f, 0});
    EXPECT_EQ(CWorld::FindNearestModel(kPost, 100.0f, CVector(0, 0, 0)), nearer);
    EXPECT_EQ(CWorld::FindNearestModel(kPost + 1, 100.0f, CVector(0, 0, 0)), nullptr);
    (void)far;
    (void)edge;
    (void)near;
}

TEST_F(WorldQueries, RangesCountWhatTheirSectorsHold) {
    AddModel(kPost, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
    CBuilding* a = Place<CBuilding>(kPost, {2, 2, 0});
    CBuilding* b = Place<CBuilding>(kPost, {30, 30, 0});  // same sector, outside the radius
    CObject* c = Place<CObject>(kPost, {0, 0, 0});        // straddles four sectors
    CEntity* out[4] = {};
    short count = 0;
    // The square around (5, 5) covers 2 to 8 on both axes, all in one sector. The loose search
    // takes the posts filed there without measuring, so b counts although it is about 35 away.
    CWorld::FindObjectsLooselyInRange(kPost, {5, 5, 0}, 3.0f, &count, 4, out,
                                      CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS);
    EXPECT_EQ(count, 3);
    CWorld::FindObjectsLooselyInRange(-1, {5, 5, 0}, 3.0f, &count, 2, out, CWorld::QUERY_BUILDINGS);
    EXPECT_EQ(count, 2);  // the maximum
    CWorld::FindObjectsLooselyInRange(-1, {5, 5, 0}, 3.0f, &count, 4, nullptr,
                                      CWorld::QUERY_OBJECTS | CWorld::QUERY_DAMAGEABLE);
    EXPECT_EQ(count, 0);  // nothing damageable
    CWorld::FindObjectsKindaColliding({0, 0, 0}, 3.0f, false, &count, 4, out,
                                      CWorld::QUERY_BUILDINGS | CWorld::QUERY_OBJECTS);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], c);  // once, though it lies in four sectors
    EXPECT_EQ(out[1], a);
    // b is about 14 away, well past the 5 passed in. The radius picks the sectors to look in, and
    // b is the closer of the two buildings there.
    EXPECT_EQ(CWorld::GetClosestEntity(kPost, {20, 20, 0}, 5.0f, CWorld::QUERY_BUILDINGS), b);
}

// A diagonal line crosses a staircase of sectors; a wall in any of them,
// including both end sectors, is found, and the nearest of two is reported.
TEST_F(WorldQueries, LineOfSightWalksTheSectorsItCrosses) {
    AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 4}));
    const CVector start(-120.0f, -80.0f, 1.0f), end(130.0f, 95.0f, 1.0f);
    // Sectors are 50 wide, so the line runs from column 15, row 16 to column 20, row 19. At 0.02
    // the wall is at (-115, -76.5), in the start's own sector; at 0.98 it is at (125, 91.5), in
    // the end's.
    for (float t : {0.02f, 0.3f, 0.45f, 0.61f, 0.98f}) {
        const CVector at = start + (end - start) * t;
        CBuilding* wall = Place<CBuilding>(kWall, {at.x, at.y, 0});
        for (const CVector& from : {start, end}) {
            const CVector to = from == start ? end : start;
            CColPoint point;
            CEntity* hit = nullptr;
            EXPECT_TRUE(CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS)) << t;
            EXPECT_EQ(hit, wall) << t;
            EXPECT_FALSE(CWorld::GetIsLineOfSightClear(from, to, CWorld::QUERY_BUILDINGS)) << t;
        }
        EXPECT_TRUE(CWorld::GetIsLineOfSightClear(start, end, CWorld::QUERY_VEHICLES)) << t;
        CWorld::Remove(wall);
        delete wall;
        // The wall was the last one placed, so this drops its pointer. Left in the list, it would
        // be removed and deleted a second time in teardown.
        placed_.pop_back();
    }
    CBuilding* far = Place<CBuilding>(kWall, {80, 54, 0});
    CBuilding* near = Place<CBuilding>(kWall, {-50, -24, 0});
    CColPoint point;
    CEntity* hit = nullptr;
    ASSERT_TRUE(CWorld::ProcessLineOfSight({-60, -30, 1}, {90, 60, 1}, point, hit, CWorld::QUERY_BUILDINGS));
    EXPECT_EQ(hit, near);
    EXPECT_FLOAT_EQ(point.m_point.x, -51.0f);
    ASSERT_TRUE(CWorld::ProcessLineOfSight({90, 60, 1}, {-60, -30, 1}, point, hit, CWorld::QUERY_BUILDINGS));
    EXPECT_EQ(hit, far);
}

TEST_F(WorldQueries, LinesOutsideTheGridAndTheInvisibleSwitch) {
    AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-1, -5, 0}, {1, 5, 4}));
    Place<CBuilding>(kWall, {895, 0, 0});
    CColPoint point;
    CEntity* hit = nullptr;
    // An end outside the world: no line of sight at all.
    EXPECT_FALSE(CWorld::ProcessLineOfSight({880, 0, 1}, {1000, 0, 1}, point, hit, CWorld::QUERY_BUILDINGS));
    // The clear test walks the edge sectors instead of leaving the grid.
    EXPECT_FALSE(CWorld::GetIsLineOfSightClear({880, 0, 1}, {1000, 0, 1}, CWorld::QUERY_BUILDINGS));
    EXPECT_FALSE(CWorld::GetIsLineOfSightClear({880, 1, 1}, {2000, -3, 1}, CWorld::QUERY_BUILDINGS));
    // Converting NaN or a float beyond the range of int to an int is undefined in C++, so such
    // ends must not become sector indices as they are. Both lines are expected to count as clear.
    EXPECT_TRUE(CWorld::GetIsLineOfSightClear({-5000, -4000, 1}, {-3000, 1.0e30f, 1}, CWorld::QUERY_BUILDINGS));
    EXPECT_TRUE(CWorld::GetIsLineOfSightClear({NAN, 0, 1}, {0, NAN, 1}, CWorld::QUERY_BUILDINGS));

    // The last argument is the opposite of the switch's value, so a value left behind by the call
    // would show.
    for (bool before : {false, true}) {
        CWorld::bIgnoreInvisibleSurfaceType = before;
        CWorld::ProcessLineOfSight({880, 0, 1}, {890, 0, 1}, point, hit, CWorld::QUERY_BUILDINGS, false, !before);
        EXPECT_EQ(CWorld::bIgnoreInvisibleSurfaceType, before);
    }
    // The loop ends with the switch on and teardown does not touch it, so later tests would
    // inherit it.
    CWorld::bIgnoreInvisibleSurfaceType = false;
}

TEST_F(WorldQueries, LineOfSightSkipsWhatTheCallerExcludes) {
    AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-1, -5, 0}, {1, 5, 4}));
    AddModel(kPost, MODELINFO_SIMPLE, BoxModel({-1, -5, 0}, {1, 5, 4}));
    // Both models have the same box. The van's near face is at x 9 and the wall's at 19.
    CVehicle* van = Place<CAutomobile>(kPost, {10, 0, 0});
    CBuilding* wall = Place<CBuilding>(kWall, {20, 0, 0});
    CColPoint point;
    CEntity* hit = nullptr;
    const CVector from(0, 0, 1), to(30, 0, 1);
    ASSERT_TRUE(CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES));
    EXPECT_EQ(hit, van);
    ASSERT_TRUE(CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS));
    EXPECT_EQ(hit, wall);
    CWorld::pIgnoreEntity = van;
    ASSERT_TRUE(CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS | CWorld::QUERY_VEHICLES));
    EXPECT_EQ(hit, wall);
    CWorld::pIgnoreEntity = nullptr;
    CWorld::AddModelIndexToIgnore(kWall);
    EXPECT_FALSE(CWorld::ProcessLineOfSight(from, to, point, hit, CWorld::QUERY_BUILDINGS));
    // Must come before the last check, which would otherwise pass just because the wall's model is
    // still ignored.
    CWorld::ClearModelIndex();
    // A hit that lies exactly at the end of the line does not count.
    EXPECT_FALSE(CWorld::ProcessLineOfSight(from, {19, 0, 1}, point, hit, CWorld::QUERY_BUILDINGS));
}

TEST_F(WorldQueries, SweptSphereAndSphereAgainstTheWorld) {
    AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-1, -5, 0}, {1, 5, 4}));
    CBuilding* wall = Place<CBuilding>(kWall, {10, 10, 0});
    CColPoint point;
    CEntity* hit = nullptr;
    ASSERT_TRUE(CWorld::ProcessSweptSphere({2, 10, 1}, {12, 10, 1}, 1.0f, point, hit, CWorld::QUERY_BUILDINGS, 0xF,
                                           false));
    EXPECT_EQ(hit, wall);
    // The wall's face is at x 9, so a sphere of radius 1 touches it with its centre at 8, which is
    // 6 of the 10 units along the path.
    EXPECT_NEAR(point.m_depth, 0.6f, 1e-4f);  // touches at x = 8
    EXPECT_FALSE(CWorld::ProcessSweptSphere({2, 10, 1}, {5, 10, 1}, 1.0f, point, hit, CWorld::QUERY_BUILDINGS, 0xF,
                                            false));
    EXPECT_EQ(CWorld::TestSphereAgainstWorld({8.5f, 10, 1}, 1.0f, nullptr, CWorld::QUERY_BUILDINGS), wall);
    EXPECT_EQ(CWorld::TestSphereAgainstWorld({8.5f, 10, 1}, 1.0f, wall, CWorld::QUERY_BUILDINGS), nullptr);
    EXPECT_EQ(CWorld::TestSphereAgainstWorld({5, 10, 1}, 1.0f, nullptr, CWorld::QUERY_BUILDINGS), nullptr);
}

TEST_F(WorldQueries, CameraIgnoresPillowsAndFlaggedModels) {
    AddModel(kPost, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 1}));
    AddModel(kWall, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 1}));
    CModelInfo::GetSimpleModelInfo(kWall)->m_flags |= 0x80000;
    CBuilding plain, duvet;
    plain.SetModelIndexNoCreate(kPost);
    duvet.SetModelIndexNoCreate(kWall);
    EXPECT_FALSE(CWorld::CameraToIgnoreThisObject(&plain));
    EXPECT_TRUE(CWorld::CameraToIgnoreThisObject(&duvet));
    // The pillow's index is a global, so it is put back after the check. EXPECT lets the test run
    // on after a failure, so the restore is reached either way.
    const int32_t pillow = MI_PILLOW;
    MI_PILLOW = kPost;
    EXPECT_TRUE(CWorld::CameraToIgnoreThisObject(&plain));
    MI_PILLOW = pillow;
}

TEST_F(WorldQueries, WaterThePlayerFirstAndPushingPeds) {
    constexpr int kPond = 9204, kKid = 9205, kCart = 9206;
    AddModel(kPond, MODELINFO_SIMPLE, BoxModel({-10, -10, -2}, {10, 10, 0}));
    const int32_t water = MI_WATER_COLLISION01;
    MI_WATER_COLLISION01 = kPond;
    EXPECT_FALSE(CWorld::TestForWaterCollision({0, 0, 1}));  // no entity holds the model
    CBuilding* pond = Place<CBuilding>(kPond, {100, 0, 0});
    // The water test gets to the pond through the entity set on the collision model. The pond's
    // box covers x 90 to 110, so 105 is over it and 115 is not.
    CModelInfo::GetModelInfo(kPond)->GetColModel()->SetEntity(pond);
    EXPECT_TRUE(CWorld::TestForWaterCollision({105, 0, 1}));
    EXPECT_FALSE(CWorld::TestForWaterCollision({115, 0, 1}));
    MI_WATER_COLLISION01 = water;

    // The player is tested first, wherever the grid keeps it.
    AddModel(kKid, MODELINFO_PED, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
    // The player is never added to the world, so the sector walk cannot meet it. It blocks the
    // line only when QUERY_PLAYER_FIRST makes the query look at g_Controller0Ped.
    CPed* player = new CPed();
    player->SetModelIndexNoCreate(kKid);
    player->SetPosition(0, 0, 0);
    g_Controller0Ped = player;
    const int flags = CWorld::QUERY_BUILDINGS | CWorld::QUERY_PLAYER_FIRST;
    EXPECT_FALSE(CWorld::GetIsLineOfSightClear({-5, 0, 1}, {5, 0, 1}, flags));
    EXPECT_TRUE(CWorld::GetIsLineOfSightClear({-5, 0, 1}, {5, 0, 1}, CWorld::QUERY_BUILDINGS));
    // Cleared before the delete, so that no later query follows a pointer to a freed ped.
    g_Controller0Ped = nullptr;
    delete player;

    // A mover pushes each ped of the sectors around its new place once;
    // peds without collision stay where they are.
    AddModel(kCart, MODELINFO_SIMPLE, BoxModel({-1, -1, 0}, {1, 1, 1}));
    CObject* cart = Place<CObject>(kCart, {0, 20, 0});
    Place<CPed>(kKid, {0, 22, 0});
    Place<CPed>(kKid, {0, 0.2f, 0})->SetFlag(EF_USES_COLLISION, false);
    // About 20 away from the cart and still pushed: the sectors decide, not the distance.
    Place<CPed>(kKid, {0.1f, -0.2f, 0});  // four sectors
    Place<CPed>(kKid, {0, 80, 0});        // beyond the reach's sectors
    CMatrix from, to;
    from.SetTranslate(CVector(0, 18, 0));
    to.SetTranslate(CVector(0, 20, 0));
    trace::Enable(true);
    trace::Clear();
    CWorld::PushDynamicObjectsWhileMoving(cart, from, to);
    // The first three numbers are the move from y 18 to y 20. Two equal lines are expected, one
    // for the ped at y 22 and one for the ped in four sectors.
    const std::string push = "CPed::CollideWithPedAndPush(0.000000, 2.000000, 0.000000, 3.500000)";
    EXPECT_EQ(trace::Take(), (std::vector<std::string>{push, push}));
}

// Peds whose collision is off are still hit when the caller includes dead
// peds or riders; the swept sphere skips what the world's switches name.
TEST_F(WorldQueries, SwitchesIncludeAndSkipEntities) {
    constexpr int kKid = 9207;
    AddModel(kKid, MODELINFO_PED, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
    AddModel(kPost, MODELINFO_SIMPLE, BoxModel({-0.5f, -0.5f, 0}, {0.5f, 0.5f, 2}));
    CPed* kid = Place<CPed>(kKid, {5, 0, 0});
    kid->SetFlag(EF_USES_COLLISION, false);
    CAutomobile bike;
    bike.m_vehicleType = VEHICLE_TYPE_BIKE;
    CColPoint point;
    CEntity* hit = nullptr;
    auto lineHits = [&] {
        return CWorld::ProcessLineOfSight({0, 0, 1}, {10, 0, 1}, point, hit, CWorld::QUERY_PEDS) && hit == kid;
    };
    struct Case {
        bool dead, riding, includeDead, includeBikers, hits;
    };
    // A switch helps only its own state: a dead ped is hit with dead peds included but not with
    // riders included, and a rider the other way round. A living ped on foot is missed even with
    // both on.
    const Case cases[] = {
        {false, false, true, true, false}, {true, false, true, false, true},  {true, false, false, true, false},
        {false, true, false, true, true},  {false, true, true, false, false},
    };
    for (const Case& c : cases) {
        kid->m_bIsDead = c.dead;
        kid->m_pMyVehicle = c.riding ? &bike : nullptr;
        CWorld::bIncludeDeadPeds = c.includeDead;
        CWorld::bIncludeBikers = c.includeBikers;
        EXPECT_EQ(lineHits(), c.hits) << c.dead << c.riding << c.includeDead << c.includeBikers;
    }
    // The bike is destroyed when the test ends but the ped lives until teardown, so the pointer
    // must go first.
    kid->m_pMyVehicle = nullptr;
    CWorld::bIncludeBikers = false;

    // The swept sphere: a dead ped only when dead peds are included, a
    // projectile and a prop not while they are ignored.
    kid->SetFlag(EF_USES_COLLISION, true);
    kid->m_bIsDead = true;
    CWorld::bIncludeDeadPeds = false;
    auto sweepHits = [&](int flags) {
        return CWorld::ProcessSweptSphere({0, 0, 1}, {10, 0, 1}, 0.3f, point, hit, flags, 0xF, false);
    };
    EXPECT_FALSE(sweepHits(CWorld::QUERY_PEDS));
    CWorld::bIncludeDeadPeds = true;
    EXPECT_TRUE(sweepHits(CWorld::QUERY_PEDS));
    CWorld::bIncludeDeadPeds = false;
    kid->m_bIsDead = false;

    // The dart at x 3 stands in front of the kid at 5, and the door later at 2 in front of both,
    // so ignoring the front one must move the hit to the next.
    CObject* dart = Place<CObject>(kPost, {3, 0, 0});
    dart->SetFlag(EF_PROJECTILE, true);
    CWorld::bIgnoreProjectiles = true;
    ASSERT_TRUE(sweepHits(CWorld::QUERY_OBJECTS | CWorld::QUERY_PEDS));
    EXPECT_EQ(hit, kid);
    CWorld::bIgnoreProjectiles = false;
    ASSERT_TRUE(sweepHits(CWorld::QUERY_OBJECTS | CWorld::QUERY_PEDS));
    EXPECT_EQ(hit, dart);
    CPropAnim* door = Place<CPropAnim>(kPost, {2, 0, 0});
    CWorld::bIgnoreAnimProps = true;
    ASSERT_TRUE(sweepHits(CWorld::QUERY_OBJECTS));
    EXPECT_EQ(hit, dart);
    CWorld::bIgnoreAnimProps = false;
    ASSERT_TRUE(sweepHits(CWorld::QUERY_OBJECTS));
    EXPECT_EQ(hit, door);
}

}  // namespace
