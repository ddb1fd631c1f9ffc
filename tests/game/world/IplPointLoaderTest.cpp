// The point lists and paths that placement files carry.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Hash.h"
#include "game/ai/PathManager.h"
#include "game/placement/detail/IplWorldDataLoaders.h"
#include "game/areas/PointList.h"
#include "game/areas/PointListManager.h"
#include "WorldDataFixture.h"
#include "support/StandIns.h"

namespace {

// ReadList drives one point list through its loader by hand: the slot is set first, Begin gives
// the name, its length and the area, the position and yaw follow, and End hands over the rest
// before the list is fetched.
class IplPointLoaderTest : public WorldDataTest {
protected:
    void SetUp() override { Mount({}); }
    static PointList* ReadList(const char* name, int8_t slot = 4) {
        PointLoaderImpl loader;
        loader.m_nSlot = slot;
        loader.Begin(name, int(std::strlen(name)), 2);
        loader.SetPosn(1.0f, 2.0f, 3.0f);
        loader.SetYawpitchroll(45.0f, 0.0f, 0.0f);
        // The 6 and 18 come back as the point's start and end hours. The empty names go in with
        // length 0, and the pickup model then stays 0.
        loader.End(0.0f, "", 0, "", 0, "", 0, 6, 18, 1, 0, 0, 0, "", 0, "", 0);
        return loader.GetPointList();
    }
};

TEST_F(IplPointLoaderTest, NamesArePrefixedUpperCasedAndFlaggedByWhatTheFileWrites) {
    // A leading underscore is added only where the name has none. The flags depend on the case as
    // written: "SV_bench" is a walk-in, while "sv_lower" is stored as "_SV_LOWER" and gets no
    // flag.
    const struct {
        const char* name;
        const char* stored;
        bool walkIn, door;
    } cases[] = {
        {"SV_bench", "_SV_BENCH", true, false},
        {"_SV_Bench", "_SV_BENCH", true, false},
        {"DT_gate", "_DT_GATE", false, true},
        {"sv_lower", "_SV_LOWER", false, false},
        {"fountain", "_FOUNTAIN", false, false},
    };
    for (const auto& c : cases) {
        PointList* list = ReadList(c.name);
        ASSERT_NE(list, nullptr) << c.name;
        EXPECT_EQ(list->m_nNameHash, HashUCstring(c.stored)) << c.name;
        EXPECT_EQ(list->m_bWalkIn, c.walkIn) << c.name;
        EXPECT_EQ(list->m_bDoor, c.door) << c.name;
        EXPECT_EQ(list->m_nPlacementSlot, 4);
        EXPECT_EQ(list->m_nKind, 5);
        EXPECT_EQ(list->m_nAreaCode, 2);
        ASSERT_EQ(list->Size(), 1);
        const WorldPoint* p = list->Begin();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->m_vecPosition, CVector(1, 2, 3));
        EXPECT_EQ(p->m_fYaw, 45.0f);
        EXPECT_EQ(p->m_nStartHour, 6);
        EXPECT_EQ(p->m_nEndHour, 18);
        EXPECT_EQ(p->m_nPickupModel, 0) << "no pickup named";
    }
    // The slot's lists go with the slot.
    EXPECT_GT(Used(DATManager::ms_pPointListPool), 1);
    // All five cases went into slot 4, so this one call has to take every one of their lists.
    g_PointListManager.Remove(4);
    EXPECT_EQ(Used(DATManager::ms_pPointListPool), 1) << "the placeholder stays";
}

TEST_F(IplPointLoaderTest, PathsKeepTheirSlotAndGoWithIt) {
    PathLoaderImpl loader;
    loader.m_nSlot = 6;
    loader.Begin("route", 5, 0, 0, 2);
    // The two points added here match the 2 given to Begin.
    for (int i = 0; i < 2; ++i) {
        IplFileFormat::PathPointsLoader* p = loader.BeginPointsElement(i);
        p->SetPosn(float(i), 0, 0);
        p->End(0.5f, 3, 0);
        loader.EndPointsElement(i, p);
    }
    Path* path = loader.GetPath();
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->m_nNameHash, HashUCstring("_ROUTE"));
    EXPECT_EQ(path->m_nSection, 6);
    EXPECT_EQ(standins::PathPoints(*path), 2);
    // Counted while the path still exists, so removing slot 6 must lower it by exactly one.
    const int before = Used(DATManager::ms_pPathPool);
    PathManager::Remove(6);
    EXPECT_EQ(Used(DATManager::ms_pPathPool), before - 1);
}

}  // namespace
