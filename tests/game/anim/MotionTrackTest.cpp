#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <vector>

#include "base/Hash.h"
#include "game/anim/AnimFigure.h"
#include "game/anim/AnimTestData.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/MotionTestPed.h"
#include "game/anim/motion/MotionTrack.h"
#include "game/anim/motion/PoolFixedSize.h"

namespace {

constexpr float kTrackPi = 3.14159265f;

struct GaitClip {
    const char* name;
    float length;  // seconds
    float travel;  // how far the root joint goes over the cycle
};

// Four gait cycles: ahead (1 s, 2 units: 2 per second), to the right (2 s),
// back (1 s) and to the left (2 s), and one on the spot.
const GaitClip kGaitClips[] = {
    {"STRIDE_AHEAD", 1.0f, 2.0f},
    {"STRIDE_RIGHT", 2.0f, 1.0f},
    {"STRIDE_BACK", 1.0f, 1.0f},
    {"STRIDE_LEFT", 2.0f, 1.0f},
    {"STRIDE_ONSPOT", 1.0f, 0.0f},
};
constexpr int kGaits = 5;

// A two-joint clip whose root joint (1) travels along y.
formats::AnimClip StrideClip(const GaitClip& g) {
    formats::AnimClip c;
    c.scheme = kScheme2x;
    c.duration = g.length;
    c.joints.push_back({animtest::Key(0.0f, 0, 0, 0, 1), animtest::Key(1.0f, 0, 0, 0, 1)});
    c.joints.push_back({animtest::Key(0.0f, 0, 0, 0, 1, 0, 0, 1), animtest::Key(1.0f, 0, 0, 0, 1, 0, g.travel, 1)});
    return c;
}

// A ped facing +y whose animated object plays a hierarchy of the gait
// clips above (one resident group).
struct GaitFixture : ::testing::Test {
    AM_Hierarchy h;
    animtest::LoadedAnim clips[kGaits];
    AM_Model model;
    std::unique_ptr<motiontest::TestPed> ped;

    void SetUp() override {
        AM_AnimTrack::Init();
        AM_MotionTrack::Init();
        h.m_bOwnsArrays = true;
        h.m_numJoints = 2;
        h.m_pAnimations = new AM_Animation[kGaits];
        h.m_numAnimations = kGaits;
        h.m_pGroups = new AM_AnimGroup[1];
        h.m_numGroups = 1;
        h.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
        for (int i = 0; i < kGaits; ++i) {
            ASSERT_TRUE(clips[i].Load(StrideClip(kGaitClips[i])));
            AM_Animation& a = h.m_pAnimations[i];
            clips[i].Describe(a);
            a.m_pData = clips[i].anim.m_pData;
            a.m_fLength = kGaitClips[i].length;
            a.m_pHierarchy = &h;
            a.m_nIndex = static_cast<int16_t>(i);
            a.m_nNameHash = HashUCstring(kGaitClips[i].name);
        }
        model.m_pHierarchy = &h;
        ped = std::make_unique<motiontest::TestPed>(CVector(0.0f, 0.0f, 0.0f));
        ped->object.m_pModel = &model;
        ped->cycleInfo.m_fCycleValue4 = -1.0f;
    }
    void TearDown() override {
        ped.reset();  // its object gives its tracks back
        for (int i = 0; i < kGaits; ++i) h.m_pAnimations[i].m_pData = nullptr;
    }

    static AM_GaitEntry Entry(int clip, float angle, GaitMarkers markers = {{0.0f, 0.25f, 0.5f, 0.75f}}) {
        AM_GaitEntry e;
        e.m_Name = ActionTreeName(kGaitClips[clip].name);
        e.m_fAngle = angle;
        e.m_Markers = markers;
        return e;
    }
    // A motion track of the ped on a layer.
    AM_MotionTrack* Play(int layer, std::initializer_list<AM_GaitEntry> entries) {
        AM_MotionTrack* t = AM_MotionTrack::Create();
        t->SetOwner(ped.get());
        for (const AM_GaitEntry& e : entries) t->AddGaitEntry(e);
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.PlayTrack(&ped->object, t, static_cast<unsigned>(layer)), 0);
        return t;
    }
    // The ped means to go at angle a clockwise from its facing (+y).
    void Head(float a) { ped->intentionDirection = CVector(std::sin(a), std::cos(a), 0.0f); }
    int Slot(const AM_AnimTrack* t, int slot) const { return t->GetAnimIndex(slot); }
};

TEST_F(GaitFixture, AMasterCycleAdvancesAndRaisesItsFootDowns) {
    // Right foot down at 0.01 s, so that it falls across the loop.
    AM_MotionTrack* t = Play(0, {Entry(0, 0.0f, {{0.01f, 0.26f, 0.51f, 0.76f}})});
    ped->cycleInfo.m_fCycleValue4 = 2.0f;  // the clip's own ground speed: rate 1
    t->RequestPhase(0.25f);                // starts halfway to the left foot: 0.26 s
    struct Step {
        float time;
        bool right, left;
    };
    std::vector<Step> events;
    const float dt = 0.06f;
    for (int frame = 0; frame < 22; ++frame) {
        ped->cycleInfo.Update(dt);
        t->SetCurrentCycleTime();  // as the ped does before animating
        ASSERT_TRUE(t->Update(dt));
        if (frame == 0) {
            EXPECT_NEAR(t->GetLastPhase(), 0.26f, 1e-5f);
        }
        if (ped->cycleInfo.m_bRightFootDown || ped->cycleInfo.m_bLeftFootDown) {
            events.push_back({t->GetLastPhase(), ped->cycleInfo.m_bRightFootDown, ped->cycleInfo.m_bLeftFootDown});
        }
        ped->cycleInfo.SetRightFootDownEvent(false);
        ped->cycleInfo.SetLeftFootDownEvent(false);
    }
    ASSERT_EQ(events.size(), 3u);
    const Step expected[] = {{0.56f, false, true}, {0.04f, true, false}, {0.52f, false, true}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(events[i].time, expected[i].time, 1e-3f) << i;
        EXPECT_EQ(events[i].right, expected[i].right) << i;
        EXPECT_EQ(events[i].left, expected[i].left) << i;
    }
    EXPECT_EQ(Slot(t, 0), 0);
    EXPECT_NEAR(t->m_aTrackers[0].m_fRate, 1.0f, 1e-4f);
    EXPECT_TRUE(t->HasStarted());
}

TEST_F(GaitFixture, TheEntriesAroundTheDirectionAreMixedAcrossTheSeamAhead) {
    struct Case {
        float heading;
        int slot0, slot1;
        float mix;
    };
    const float eps = 0.05f;
    const Case cases[] = {
        {kTrackPi / 4, 0, 1, 0.5f},
        {7 * kTrackPi / 4, 3, 0, 0.5f},
        {eps, 0, 1, eps / (kTrackPi / 2)},
        {-eps, 3, 0, 1.0f - eps / (kTrackPi / 2)},
        {kTrackPi + eps, 2, 3, eps / (kTrackPi / 2)},
    };
    for (const Case& c : cases) {
        Head(c.heading);
        AM_MotionTrack* t =
            Play(0, {Entry(0, 0.0f), Entry(1, kTrackPi / 2), Entry(2, kTrackPi), Entry(3, 3 * kTrackPi / 2)});
        t->Update(0.0f);
        EXPECT_EQ(Slot(t, 0), c.slot0) << c.heading;
        EXPECT_EQ(Slot(t, 1), c.slot1) << c.heading;
        EXPECT_NEAR(t->m_fMix, c.mix, 1e-3f) << c.heading;
        EXPECT_EQ(t->m_aTrackers[1].m_fRate, t->m_aTrackers[0].m_fRate) << c.heading;
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&ped->object, t, 0.0f), 0);
    }
}

TEST_F(GaitFixture, TheMoveDirectionTurnsAtALimitedRate) {
    Head(0.0f);
    AM_MotionTrack* t = Play(0, {Entry(0, 0.0f), Entry(2, kTrackPi)});
    t->Update(0.01f);
    EXPECT_TRUE(t->GetMoveDirection() == CVector(0.0f, 1.0f, 0.0f)) << "a new track takes the intention at once";
    // Straight behind: 300 rad/s for 0.01 s turns it 3 radians, the positive way.
    Head(kTrackPi);
    t->Update(0.01f);
    const CVector d = t->GetMoveDirection();
    EXPECT_NEAR(std::acos(d.y), 3.0f, 1e-3f);
    EXPECT_LT(d.x, 0.0f);
    // 3 radians to the left is just past the back entry.
    EXPECT_EQ(Slot(t, 0), 2);
    EXPECT_EQ(Slot(t, 1), 0);
}

TEST_F(GaitFixture, AFollowerKeepsInPhaseWithTheMasterOfAnotherLength) {
    // The master (upper layer) walks a 1 s cycle, the follower a 2 s one:
    // their first and fourth markers align, stretched linearly between.
    const GaitMarkers master{{0.1f, 0.3f, 0.5f, 0.7f}};
    const GaitMarkers follower{{0.4f, 0.9f, 1.4f, 1.9f}};
    AM_MotionTrack* lead = Play(1, {Entry(0, 0.0f, master)});
    AM_MotionTrack* follow = Play(0, {Entry(1, 0.0f, follower)});
    ped->cycleInfo.m_fCycleValue4 = 0.0f;  // a master would stand still
    lead->Update(0.0f);
    EXPECT_EQ(AM_MotionTrack::GetMasterLoco(&ped->object, 1), lead);
    struct Case {
        float masterTime, followerTime;
    };
    const Case cases[] = {{0.1f, 0.4f}, {0.7f, 1.9f}, {0.4f, 1.15f}, {0.9f, 0.15f}, {0.0f, 0.275f}};
    for (const Case& c : cases) {
        lead->SetCycleTime(c.masterTime);
        follow->Update(0.0f);
        EXPECT_EQ(Slot(follow, 0), 1);
        EXPECT_NEAR(follow->m_aTrackers[0].m_fTime, c.followerTime, 1e-4f) << c.masterTime;
        EXPECT_EQ(follow->m_aTrackers[0].m_fRate, 1.0f) << "a follower keeps its rate";
    }
    EXPECT_EQ(lead->m_aTrackers[0].m_fRate, 0.0f);
}

TEST_F(GaitFixture, TheMasterIsTheLayersMotionTrackThatHasBlendedIn) {
    AM_MotionTrack* current = Play(0, {Entry(0, 0.0f)});
    EXPECT_EQ(AM_MotionTrack::GetMasterLoco(&ped->object, 0), current);
    EXPECT_EQ(ped->object.GetAnimTrack(0), nullptr) << "motion tracks are not handed out as plain tracks";
    EXPECT_EQ(ped->object.GetAnimTrackDebug(0), current);
    EXPECT_EQ(AM_MotionTrack::GetMasterLoco(&ped->object, 1), nullptr);

    // A plain track replacing it leaves a fading motion copy, the master.
    AM_AnimTrack* plain = AM_AnimTrack::Create();
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayTrack(&ped->object, plain, 0), 0);
    AM_AnimTrack* fading = ped->object.m_aBlendOutStacks[0].Front();
    ASSERT_TRUE(AM_MotionTrack::Is(fading));
    EXPECT_EQ(AM_MotionTrack::GetMasterLoco(&ped->object, 0), fading);
    EXPECT_EQ(static_cast<AM_MotionTrack*>(fading)->GetNumGaitEntries(), 1);

    // A new motion track takes over from a fading one once it has blended
    // in halfway.
    ped->object.ClearBlendStack(0);
    Play(0, {Entry(0, 0.0f)});
    ped->object.ClearBlendStack(0);
    AM_MotionTrack* next = Play(0, {Entry(1, 0.0f)});
    fading = ped->object.m_aBlendOutStacks[0].Front();
    ASSERT_TRUE(AM_MotionTrack::Is(fading));
    for (float amount : {0.3f, 0.5f}) {
        next->m_fBlendAmount = amount;
        EXPECT_EQ(AM_MotionTrack::GetMasterLoco(&ped->object, 0), amount < 0.5f ? fading : next) << amount;
    }
}

TEST_F(GaitFixture, TheRateFollowsTheDesiredSpeed) {
    struct Case {
        int clip;
        float desired, stat;
        float rate;
    };
    const Case cases[] = {
        {0, 2.0f, 100.0f, 1.0f},   // clip ground speed 2
        {0, 1.0f, 50.0f, 0.25f},   // scaled by the stat
        {0, 0.0f, 100.0f, 0.0f},   // standing: the cycle stops
        {0, -1.0f, 80.0f, 0.8f},   // no desired speed: the stat alone
        {4, 3.0f, 100.0f, 1.0f},   // a cycle on the spot: the stat alone
        {1, 1.0f, 100.0f, 2.0f},   // 2 s for 1 unit
    };
    for (const Case& c : cases) {
        ped->cycleInfo.m_fCycleValue4 = c.desired;
        ped->rateStat = c.stat;
        AM_MotionTrack* t = Play(0, {Entry(c.clip, 0.0f)});
        for (int frame = 0; frame < 3; ++frame) {
            t->SetCurrentCycleTime();
            t->Update(0.1f);
        }
        EXPECT_NEAR(t->m_aTrackers[0].m_fRate, c.rate, 1e-4f) << c.clip << " " << c.desired;
        EXPECT_EQ(t->GetMoveSpeed(), c.desired);
        if (c.rate == 0.0f) {
            EXPECT_NEAR(t->m_aTrackers[0].m_fTime, t->GetLastPhase(), 1e-6f) << "no time passes";
        }
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&ped->object, t, 0.0f), 0);
    }
}

TEST_F(GaitFixture, ARequestedPhaseJumpsToItsFoot) {
    const GaitMarkers markers{{0.1f, 0.35f, 0.6f, 0.85f}};
    struct Case {
        float phase, time;
    };
    const Case cases[] = {{0.0f, 0.1f}, {0.5f, 0.6f}, {0.75f, 0.85f}};
    for (const Case& c : cases) {
        AM_MotionTrack* t = Play(0, {Entry(0, 0.0f, markers)});
        t->Update(0.0f);
        t->SetCurrentCycleTime();
        t->RequestPhase(c.phase);
        t->Update(0.0f);
        EXPECT_NEAR(t->m_aTrackers[0].m_fTime, c.time, 1e-4f) << c.phase;
        // The request is used once.
        t->SetCycleTime(0.3f);
        t->Update(0.0f);
        EXPECT_NEAR(t->m_aTrackers[0].m_fTime, 0.3f, 1e-4f) << c.phase;
        EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&ped->object, t, 0.0f), 0);
    }
}

TEST_F(GaitFixture, ATrackWithoutEntriesOrAnimationsLeavesItsSlotsAlone) {
    AM_MotionTrack* empty = Play(0, {});
    empty->SetBlendInTime(0.5f);
    EXPECT_TRUE(empty->Update(0.1f));
    EXPECT_EQ(empty->GetCurAnimation(0), nullptr);
    EXPECT_EQ(empty->m_fBlendAmount, 0.0f) << "nothing advances";
    EXPECT_FALSE(empty->HasStarted());

    // A name the hierarchy lacks plays its first animation.
    AM_GaitEntry unknown = Entry(1, 0.0f);
    unknown.m_Name = ActionTreeName("NO_SUCH_STRIDE");
    AM_MotionTrack* t = Play(1, {unknown});
    t->Update(0.0f);
    EXPECT_EQ(Slot(t, 0), 0);

    // A ped without a skeleton leaves the track as it is.
    ped->object.m_pModel = nullptr;
    AM_MotionTrack* bare = Play(2, {Entry(0, 0.0f)});
    EXPECT_TRUE(bare->Update(0.1f));
    EXPECT_EQ(bare->GetCurAnimation(0), nullptr);
    ped->object.m_pModel = &model;
}

// Counts the live copies of the locomotion parameters.
struct CountedLocomotion : AM_MotionLocomotion {
    static inline int s_live = 0;
    int layer = 0;
    CountedLocomotion() { ++s_live; }
    CountedLocomotion(const CountedLocomotion& o) : AM_MotionLocomotion(o), layer(o.layer) { ++s_live; }
    ~CountedLocomotion() override { --s_live; }
    AM_MotionLocomotion* CloneLocomotion() const override { return new CountedLocomotion(*this); }
};

TEST_F(GaitFixture, ThePoolHands240ThenTheHeapAndClonesAreDeep) {
    const int before = AM_MotionTrack::InUse();
    std::vector<AM_MotionTrack*> taken;
    while (AM_MotionTrack::InUse() < AM_MotionTrack::kPoolSize) {
        taken.push_back(AM_MotionTrack::Create());
        ASSERT_TRUE(AM_MotionTrack::IsPoolItem(taken.back()));
    }
    EXPECT_EQ(static_cast<int>(taken.size()), AM_MotionTrack::kPoolSize - before);
    AM_MotionTrack* overflow = AM_MotionTrack::Create();
    ASSERT_NE(overflow, nullptr) << "an exhausted pool falls back on the heap";
    EXPECT_FALSE(AM_MotionTrack::IsPoolItem(overflow));
    EXPECT_EQ(overflow->GetLastPhase(), -1.0f);

    // A clone of a playing track copies its entries, parameters and slots.
    overflow->SetOwner(ped.get());
    overflow->AddGaitEntry(Entry(0, 0.0f));
    overflow->AddGaitEntry(Entry(1, kTrackPi / 2));
    auto* locomotion = new CountedLocomotion;
    locomotion->layer = 3;
    overflow->SetLocomotion(locomotion);
    Head(kTrackPi / 4);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayTrack(&ped->object, overflow, 0), 0);
    overflow->Update(0.0f);
    ASSERT_EQ(h.m_pGroups[0].m_nRefCount, 2);
    AM_MotionTrack* last = taken.back();
    last->Free();
    auto* copy = static_cast<AM_MotionTrack*>(overflow->Clone());
    ASSERT_EQ(copy, last) << "the most recently freed item comes back first";
    EXPECT_EQ(copy->GetOwner(), ped.get());
    EXPECT_EQ(copy->GetNumGaitEntries(), 2);
    EXPECT_NE(copy->GetGaitEntry(1), overflow->GetGaitEntry(1));
    EXPECT_EQ(copy->GetGaitEntry(1)->m_fAngle, kTrackPi / 2);
    EXPECT_EQ(copy->GetCurrentEntry(), 0);
    EXPECT_TRUE(copy->HasStarted());
    EXPECT_NE(copy->GetLocomotion(), overflow->GetLocomotion());
    EXPECT_EQ(static_cast<CountedLocomotion*>(copy->GetLocomotion())->layer, 3);
    EXPECT_EQ(CountedLocomotion::s_live, 2);
    EXPECT_NEAR(copy->m_fMix, 0.5f, 1e-4f);
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 4) << "each slot of each track references the group";

    copy->Free();
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.RemoveAnimTrackFromRenObj(&ped->object, overflow, 0.0f), 0);
    EXPECT_EQ(CountedLocomotion::s_live, 0);
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 0);
    taken.pop_back();
    for (AM_MotionTrack* t : taken) t->Free();
    EXPECT_EQ(AM_MotionTrack::InUse(), before);
}

// A pool that goes while items are still taken (a static pool at exit)
// leaves their memory valid: what they own stays reachable, and their Free
// still lands in the pool.
TEST(PoolFixedSizeExit, ItemsStillTakenKeepTheirMemoryWhenThePoolGoes) {
    alignas(PoolFixedSize) static unsigned char storage[sizeof(PoolFixedSize)];
    auto* pool = new (storage) PoolFixedSize;
    pool->Init(2, 64);
    auto* item = static_cast<unsigned char*>(pool->Alloc(64));
    ASSERT_TRUE(pool->Owns(item));
    pool->~PoolFixedSize();
    item[0] = 7;  // a freed buffer would be a use after free here
    pool->Free(item);
    EXPECT_EQ(pool->InUse(), 0);

    // An empty pool gives its buffer back (the heap checker sees no leak).
    alignas(PoolFixedSize) static unsigned char emptyStorage[sizeof(PoolFixedSize)];
    auto* empty = new (emptyStorage) PoolFixedSize;
    empty->Init(2, 64);
    empty->Free(empty->Alloc(64));
    empty->~PoolFixedSize();
}

TEST(MotionTrackFrame, TheFrameUpdateAdvancesItAndItsRootMotionGoesOut) {
    // The figure's first animation: 2 s, the root joint travelling 1 unit
    // along x (0.5 a second).
    animtest::Figure f;
    f.h.m_pAnimations[0].m_nFlags |= AM_Animation::kRootMotion;
    f.h.m_pAnimations[0].m_nNameHash = HashUCstring("STRIDE_FIGURE");
    motiontest::TestPed ped(CVector(0.0f, 0.0f, 0.0f));
    AM_RenObj& obj = ped.object;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.CreateModelInstance(&obj, -1, &f.model, true, true), 0);
    AM_MotionTrack* t = AM_MotionTrack::Create();
    t->SetOwner(&ped);
    AM_GaitEntry entry;
    entry.m_Name = ActionTreeName("STRIDE_FIGURE");
    entry.m_Markers = {{0.0f, 0.5f, 1.0f, 1.5f}};
    t->AddGaitEntry(entry);
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.PlayTrack(&obj, t, 0), 0);
    obj.ClearBlendStack(0);
    ped.cycleInfo.m_fCycleValue4 = 0.5f;  // rate 1
    CVector motion;
    obj.m_pRootMotionOut = &motion;
    for (int frame = 0; frame < 4; ++frame) {
        t->SetCurrentCycleTime();
        RV_AnimationManager::gAnimationManager.Update(&obj, 0.25f, 1, nullptr);
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        EXPECT_NEAR(t->GetAnimTime(0), 0.25f * static_cast<float>(frame + 1), 1e-4f) << frame;
        if (frame > 0) {
            EXPECT_NEAR(motion.x, 0.125f, 2e-3f) << frame;
        }
    }
    EXPECT_EQ(obj.GetAnimTrackDebug(0), t);
    RV_AnimationManager::gAnimationManager.DestroyModelInstance(&obj, true);
    EXPECT_EQ(obj.GetAnimTrackDebug(0), nullptr);
    RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
}

}  // namespace
