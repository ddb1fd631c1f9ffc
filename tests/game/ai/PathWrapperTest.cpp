// A cursor moved along an authored path: its ends, the point it last
// passed, its yaw, one point a step at most, and entities carried and
// turned by it.
#include <gtest/gtest.h>

#include <cmath>

#include "base/Timer.h"
#include "game/ai/EntityPathWrappers.h"
#include "game/ai/PathManager.h"
#include "game/ai/PathWrapper.h"
#include "game/areas/DATManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SoundLoopQueue.h"
#include "game/world/Dummy.h"
#include "game/world/World.h"
#include "game/ai/ObjectiveTestSupport.h"

namespace {

constexpr float kWrapperTestPi = 3.14159265358979f;

// Fixture on the shared objective world. It adds the path data and empties two pieces of global
// state after each test, the entity slots and the sound queue, so that no test starts with a rider
// or a loop left over from the last.
class PathWrapperTest : public objective_test::ObjectiveWorld {
protected:
    void SetUp() override {
        ObjectiveWorld::SetUp();
        DATManager::Init();
    }
    // The slots and loops are looked up by entity, so both are emptied before the world that owns
    // the peds is torn down. The path data goes last, once no slot can still be following a path.
    void TearDown() override {
        g_EntityPathWrappers.Clear();
        SoundLoopQueue::Clear();
        ObjectiveWorld::TearDown();
        DATManager::Shutdown();
    }
    // Points along x, one metre apart (or at the given places).
    static Path* Line(std::initializer_list<CVector> at, uint32_t hash = 0x77) {
        // The 3 is the number a test later hands to PathManager::Remove to unload the path, and
        // the hash is what GetPathIndexFromHash looks it up by. Two paths that live at once and
        // must be told apart need different hashes.
        Path* path = PathManager::NewPlaced(3, hash, 5);
        for (const CVector& p : at) {
            WorldPathPoint point;
            point.m_vecPosition = p;
            path->PushPointBack(point);
        }
        return path;
    }
    static Path* ThreePoints() {
        return Line({CVector(0.0f, 0.0f, 0.0f), CVector(1.0f, 0.0f, 0.0f), CVector(2.0f, 0.0f, 0.0f)});
    }
};

TEST_F(PathWrapperTest, ForwardsItStopsAtTheLastPoint) {
    PathWrapper wrapper(ThreePoints(), &g_PathManager);
    // At 2 m/s a quarter-second step covers 0.5 m, so the four steps below cover exactly the 2 m
    // of the path: the middle point lies at 1 m and the end at 2 m.
    ASSERT_TRUE(wrapper.SetVelocity(2.0f));
    EXPECT_EQ(wrapper.GetCurrentNode(), 0);
    int passed = 0;
    for (int step = 0; step < 4; ++step) {
        bool p = false;
        wrapper.Update(0.25f, p);
        passed += p ? 1 : 0;
    }
    EXPECT_EQ(passed, 2) << "the middle point and the end";
    EXPECT_TRUE(wrapper.IsAtEnd());
    EXPECT_EQ(wrapper.GetVelocity(), 0.0f);
    EXPECT_EQ(wrapper.GetCurrentNode(), 2);
    CVector at;
    wrapper.GetTranslationFromPath(at);
    EXPECT_NEAR(at.x, 2.0f, 1e-5f);
    // Set to true beforehand so that the check proves Update writes the flag itself, even when the
    // cursor stands still.
    bool p = true;
    wrapper.Update(1.0f, p);
    EXPECT_FALSE(p) << "at an end with no speed nothing moves";
}

TEST_F(PathWrapperTest, BackwardsItStopsAtTheStart) {
    PathWrapper wrapper(ThreePoints(), &g_PathManager);
    wrapper.SetVelocity(1.0f);
    bool p = false;
    wrapper.Update(1.5f, p);  // into the second segment
    ASSERT_TRUE(p);
    ASSERT_EQ(wrapper.GetCurrentNode(), 1);
    wrapper.SetVelocity(-1.0f);
    // From 1.5 m back by 1 m is 0.5 m, which crosses the middle point again. The current node is
    // the start of the segment the cursor is in, hence 0, and the distance is measured from that
    // node.
    wrapper.Update(1.0f, p);
    EXPECT_TRUE(p);
    EXPECT_EQ(wrapper.GetCurrentNode(), 0);
    EXPECT_NEAR(wrapper.GetDistance(), 0.5f, 1e-5f);
    // Only 0.5 m is left to the start, so this step of 1 m overshoots and is cut off: the distance
    // ends at 0, not at -0.5, and the speed is zeroed as it is at the other end.
    wrapper.Update(1.0f, p);
    EXPECT_TRUE(p);
    EXPECT_TRUE(wrapper.IsAtEnd());
    EXPECT_EQ(wrapper.GetVelocity(), 0.0f);
    EXPECT_EQ(wrapper.GetDistance(), 0.0f);
    EXPECT_EQ(wrapper.GetCurrentNode(), 2) << "at an end the last point's index";
}

TEST_F(PathWrapperTest, AStepPassesOnePointAndCarriesTheRest) {
    PathWrapper wrapper(Line({CVector(0, 0, 0), CVector(1, 0, 0), CVector(2, 0, 0), CVector(3, 0, 0),
                              CVector(4, 0, 0)}),
                        &g_PathManager);
    // One step of 2.5 m runs past the points at 1 m and 2 m, yet only the first is counted. Node 1
    // then holds a distance of 1.5 m, more than its 1 m segment, and the translation still comes
    // out at 1 + 1.5 = 2.5 m.
    wrapper.SetVelocity(2.5f);
    bool p = false;
    wrapper.Update(1.0f, p);
    EXPECT_TRUE(p);
    EXPECT_EQ(wrapper.GetCurrentNode(), 1);
    EXPECT_NEAR(wrapper.GetDistance(), 1.5f, 1e-5f) << "the rest carries into the next segment";
    CVector at;
    wrapper.GetTranslationFromPath(at);
    EXPECT_NEAR(at.x, 2.5f, 1e-5f);
    // Reset starts over.
    wrapper.Reset();
    EXPECT_EQ(wrapper.GetCurrentNode(), 0);
    EXPECT_EQ(wrapper.GetVelocity(), 0.0f);
}

TEST_F(PathWrapperTest, ShortPathsNeverMove) {
    for (int points : {0, 1}) {
        Path* path = Line({}, 0x90u + static_cast<uint32_t>(points));
        for (int i = 0; i < points; ++i) path->PushPointBack(WorldPathPoint());
        PathWrapper wrapper(path, &g_PathManager);
        EXPECT_FALSE(wrapper.SetVelocity(1.0f)) << points;
        // Without two points there is no segment to read from, so both getters must leave their
        // output alone. The sevens show that nothing was written, not even a zero.
        CVector at(7.0f, 7.0f, 7.0f), turn(7.0f, 7.0f, 7.0f);
        wrapper.GetTranslationFromPath(at);
        wrapper.GetRotationFromPath(turn);
        EXPECT_EQ(at.x, 7.0f);
        EXPECT_EQ(turn.x, 7.0f);
    }
}

TEST_F(PathWrapperTest, YawByQuadrant) {
    struct Case {
        float x, y, yaw;
    };
    const Case cases[] = {
        {1.0f, 1.0f, kWrapperTestPi / 4.0f},         {1.0f, -1.0f, kWrapperTestPi / 4.0f},  {-1.0f, 1.0f, 5.0f * kWrapperTestPi / 4.0f},
        {-1.0f, -1.0f, -3.0f * kWrapperTestPi / 4.0f}, {0.0f, 2.0f, kWrapperTestPi / 2.0f}, {0.0f, -2.0f, -kWrapperTestPi / 2.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(PathWrapper::GetYaw(CVector(c.x, c.y, 0.0f)), c.yaw, 1e-5f) << c.x << " " << c.y;
    }
    // The segment's yaw and the path id come with the wrapper.
    Path* path = Line({CVector(0, 0, 0), CVector(0, 3, 0)}, 0x4242u);
    PathWrapper wrapper(path, &g_PathManager);
    CVector turn;
    // The only segment runs from the origin to (0, 3), straight along +y, so the yaw is a quarter
    // turn and the segment's length plays no part.
    wrapper.GetRotationFromPath(turn);
    EXPECT_NEAR(turn.z, kWrapperTestPi / 2.0f, 1e-5f);
    EXPECT_EQ(wrapper.GetPathID(), PathManager::GetPathIndexFromHash(0x4242u));
}

TEST_F(PathWrapperTest, AnEntityTurnsToItsTargetAndCanFreeItsSlot) {
    CPed* ped = Ped(CVector(5.0f, 5.0f, 0.0f));
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 2.5f;  // a twentieth of a second a frame
    // The target and the speed are given in degrees, while the slot answers in radians. 90 degrees
    // at 45 a second take 2 s, which is 40 frames of 0.05 s.
    g_EntityPathWrappers.SetRotation(ped, 90.0f, 45.0f);
    ASSERT_TRUE(g_EntityPathWrappers.HasPathWrapper(ped));
    EXPECT_TRUE(ped->m_bFollowsPath) << "the collision reads the mark";
    EntityPathWrapper* slot = g_EntityPathWrappers.GetEntityPathWrapper(ped);
    for (int frame = 0; frame < 40; ++frame) g_EntityPathWrappers.Update();  // 2 s
    EXPECT_NEAR(slot->GetRotation(), kWrapperTestPi / 2.0f, 1e-4f);
    for (int frame = 0; frame < 40; ++frame) g_EntityPathWrappers.Update();
    // A further 2 s of updates must not turn it past the target. This check is tighter than the
    // one above, which allows for the rounding of 40 added steps.
    EXPECT_FLOAT_EQ(slot->GetRotation(), kWrapperTestPi / 2.0f) << "held at the target";
    // The turn is already complete when this is set, so the very next Update frees the slot and
    // takes the mark off the ped.
    g_EntityPathWrappers.SetClearWrapperWhenDoneRotation(ped, true);
    g_EntityPathWrappers.Update();
    EXPECT_FALSE(g_EntityPathWrappers.HasPathWrapper(ped));
    EXPECT_FALSE(ped->m_bFollowsPath);
    // The time step is a global shared with other tests, so the value saved at the top is put
    // back.
    CTimer::ms_fTimeStep = savedStep;
}

TEST_F(PathWrapperTest, AnEntityRidesItsPathAndIsToldOfEachPoint) {
    CPed* ped = Ped();
    Path* path = ThreePoints();
    const float savedStep = CTimer::ms_fTimeStep;
    CTimer::ms_fTimeStep = 2.5f;
    g_EntityPathWrappers.SetPathWrapper(ped, new PathWrapper(path, &g_PathManager), false);
    // 1 m/s over frames of 0.05 s is 0.05 m a frame. The 30 frames below end at 1.5 m, past the
    // middle point but short of the end, so exactly one call to the script is expected.
    g_EntityPathWrappers.SetPathWrapperVelocity(ped, 1.0f);
    EXPECT_FLOAT_EQ(g_EntityPathWrappers.GetPathWrapperVelocity(ped), 1.0f);
    // The slot hands out a pointer to its own script function, so the callback is set by assigning
    // through it. A null here would mean that the ped has no slot.
    ScriptFunction* callback = g_EntityPathWrappers.GetLuaFuncRef(ped);
    ASSERT_NE(callback, nullptr);
    *callback = scripts_.Make();
    for (int frame = 0; frame < 30; ++frame) g_EntityPathWrappers.Update();  // 1.5 s
    EXPECT_NEAR(ped->GetPosition().x, 1.5f, 1e-3f);
    CVector offset;
    g_EntityPathWrappers.GetPositionWithPathOffset(ped, offset);
    EXPECT_NEAR(offset.x, 1.5f, 1e-3f);
    ASSERT_EQ(scripts_.calls_.size(), 1u) << "the middle point";
    // The last two arguments are the path's index, found from its hash, and the index of the point
    // just passed.
    EXPECT_EQ(scripts_.calls_[0].args, (std::vector<int>{-1, PathManager::GetPathIndexFromHash(0x77), 1}));

    // Unloading the path leaves the entity where it stands.
    PathManager::Remove(3);
    // The slot is still taken although its path is gone, so this Update has to get by without a
    // path and must not move the ped.
    g_EntityPathWrappers.Update();
    EXPECT_NEAR(ped->GetPosition().x, 1.5f, 1e-3f);
    g_EntityPathWrappers.ClearPathWrapper(ped);
    EXPECT_FALSE(g_EntityPathWrappers.HasPathWrapper(ped));
    CTimer::ms_fTimeStep = savedStep;
}

TEST_F(PathWrapperTest, AnEntityCarriesOneLoopingSoundUntilItsSlotIsFreed) {
    SoundLoopQueue::Clear();
    CPed* ped = Ped();
    // Sounds are started by name but looked up in the queue by the number converted from that
    // name, so both numbers are worked out here.
    const uint32_t hum = cSfxAudioManager::ConvertFromString("LiftHum");
    const uint32_t creak = cSfxAudioManager::ConvertFromString("LiftCreak");
    // Without a slot nothing starts.
    g_EntityPathWrappers.SetLoopingSound(ped, "LiftHum");
    EXPECT_EQ(SoundLoopQueue::Count(), 0);

    g_EntityPathWrappers.SetPathWrapper(ped, new PathWrapper(ThreePoints(), &g_PathManager), false);
    g_EntityPathWrappers.SetLoopingSound(ped, "LiftHum");
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(ped, nullptr, hum));
    // A new sound replaces the old one; null stops it.
    g_EntityPathWrappers.SetLoopingSound(ped, "LiftCreak");
    EXPECT_FALSE(SoundLoopQueue::IsPlaying(ped, nullptr, hum));
    EXPECT_TRUE(SoundLoopQueue::IsPlaying(ped, nullptr, creak));
    g_EntityPathWrappers.SetLoopingSound(ped, nullptr);
    EXPECT_EQ(SoundLoopQueue::Count(), 0);

    // Taking the entity onto another path, and freeing its slot, stop it too.
    g_EntityPathWrappers.SetLoopingSound(ped, "LiftHum");
    // The second path replaces the first in a slot that is already taken. The loop belongs to the
    // old ride and is not carried over.
    g_EntityPathWrappers.SetPathWrapper(ped, new PathWrapper(ThreePoints(), &g_PathManager), false);
    EXPECT_EQ(SoundLoopQueue::Count(), 0);
    g_EntityPathWrappers.SetLoopingSound(ped, "LiftHum");
    g_EntityPathWrappers.ClearPathWrapper(ped);
    EXPECT_EQ(SoundLoopQueue::Count(), 0);
}

TEST_F(PathWrapperTest, ThirtyTwoEntitiesAtMost) {
    std::vector<CDummy*> riders;
    // One rider more than there are slots. SetRotation is enough to claim a slot, and for the last
    // rider it finds none and leaves it without a wrapper.
    for (int i = 0; i < EntityPathWrappers::kMaxSlots + 1; ++i) {
        riders.push_back(new CDummy());
        ASSERT_NE(riders.back(), nullptr);
        riders.back()->SetPosition(CVector(float(i), 0.0f, 0.0f));
        g_EntityPathWrappers.SetRotation(riders.back(), 10.0f, 1.0f);
    }
    EXPECT_EQ(g_EntityPathWrappers.GetCount(), EntityPathWrappers::kMaxSlots);
    EXPECT_FALSE(g_EntityPathWrappers.HasPathWrapper(riders.back()));
    // A freed slot is taken again before the count grows.
    EntityPathWrapper* freed = g_EntityPathWrappers.GetEntityPathWrapper(riders[3]);
    g_EntityPathWrappers.ClearPathWrapper(riders[3]);
    g_EntityPathWrappers.SetRotation(riders.back(), 10.0f, 1.0f);
    // The same address proves that the freed slot itself was reused, and the count below stays at
    // its limit.
    EXPECT_EQ(g_EntityPathWrappers.GetEntityPathWrapper(riders.back()), freed);
    EXPECT_EQ(g_EntityPathWrappers.GetCount(), EntityPathWrappers::kMaxSlots);
    // The slots are emptied while the riders still exist, before the loop deletes the entities
    // they were claimed for.
    g_EntityPathWrappers.Clear();
    for (CDummy* d : riders) {
        CWorld::Remove(d);
        delete d;
    }
}

}  // namespace
