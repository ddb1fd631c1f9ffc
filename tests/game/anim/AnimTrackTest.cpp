/*
 * Steps animation tracks by hand over a small two-animation hierarchy and checks what they report.
 * The track pool and the manager's event queue are global, so the fixture restarts the pool and
 * empties the queue before each test. A track is created, given an animation with a blend time and
 * rate, advanced by chosen numbers of seconds, and then read. Events passed on the way land in the
 * manager's queue, which a test drains or hands to an object's callback.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/anim/AnimationManager.h"
#include "game/anim/AnimTestData.h"

namespace {

// A hierarchy of one group holding two animations of 2 s, the first with
// events at a quarter, half and three quarters.
struct TrackFixture : ::testing::Test {
    AM_Hierarchy h;
    AM_Event events[3];
    void SetUp() override {
        AM_AnimTrack::Shutdown();
        AM_AnimTrack::Init();
        RV_AnimationManager::gAnimationManager.ClearEvents();
        animtest::TwoClipHierarchy(h);
        const float times[3] = {0.25f, 0.5f, 0.75f};
        for (int e = 0; e < 3; ++e) {
            events[e].m_fTime = times[e];
            events[e].m_nId = static_cast<uint32_t>(e);
        }
        // The events belong to the fixture, not to h, although h owns its other arrays; TearDown
        // therefore unhooks them before h is destroyed.
        h.m_pAnimations[0].m_pEvents = events;
        h.m_pAnimations[0].m_nEvents = 3;
    }
    void TearDown() override {
        AM_AnimTrack::Shutdown();
        h.m_pAnimations[0].m_pEvents = nullptr;
        h.m_pAnimations[0].m_nEvents = 0;
    }
    // Drains the queue, so each call returns just the ids queued since the last one, in queue
    // order.
    std::vector<uint32_t> Events() {
        std::vector<uint32_t> ids;
        for (int i = 0; i < RV_AnimationManager::gAnimationManager.EventCount(); ++i)
            ids.push_back(RV_AnimationManager::gAnimationManager.QueuedEvent(i)->m_nId);
        RV_AnimationManager::gAnimationManager.ClearEvents();
        return ids;
    }
};

TEST_F(TrackFixture, ThePoolHolds300TracksAndACloneWithoutRoomMakesNoCopy) {
    std::vector<AM_AnimTrack*> taken;
    for (int i = 0; i < AM_AnimTrack::kPoolSize; ++i) {
        AM_AnimTrack* t = AM_AnimTrack::Create();
        ASSERT_NE(t, nullptr) << i;
        taken.push_back(t);
    }
    EXPECT_EQ(AM_AnimTrack::Create(), nullptr);
    EXPECT_EQ(taken[0]->Clone(), nullptr);
    // Playing takes no pool slot. The clone below needs one, which is why another track is freed
    // first.
    taken[0]->playAnimBlend(&h, 1, 0, 0.0f, 0, 1.0f, 0.0f);
    taken[1]->Free();
    AM_AnimTrack* copy = taken[0]->Clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetCurAnimation(-1), &h.m_pAnimations[1]);
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 2) << "each holder of the animation references its group";
    copy->Free();
    taken[0]->Free();
    EXPECT_EQ(h.m_pGroups[0].m_nRefCount, 0);
    EXPECT_TRUE(taken[0]->IsType(AM_AnimTrack::GetAM_AnimTrack()));
}

TEST_F(TrackFixture, FadesReachFullWeightAndFinishTheTrack) {
    AM_AnimTrack* t = AM_AnimTrack::Create();
    ASSERT_TRUE(t->playAnimBlend(&h, 0, 0, 0.0f, 0, 1.0f, 0.5f));
    EXPECT_EQ(t->m_fBlendAmount, 0.0f);
    // Four steps of 0.125 s add up to the 0.5 s blend, so the weight climbs from 0 to exactly 1.
    for (int i = 0; i < 4; ++i) t->Update(0.125f);
    EXPECT_FLOAT_EQ(t->m_fBlendAmount, 1.0f);
    EXPECT_TRUE(t->Update(0.125f));
    EXPECT_EQ(t->m_fBlendTimer, 0.0f);
    // A negative blend time takes the animation's own.
    ASSERT_TRUE(t->playAnimBlend(&h, 0, 0, 0.0f, 0, 1.0f, -1.0f));
    // The 0.25 s comes from TwoClipHierarchy and is stored negative, whereas the fade-out below
    // sets a positive time.
    EXPECT_EQ(t->m_fBlendTime, -0.25f);
    // Fading out: false on the update that crosses 0.
    t->m_fBlendAmount = 1.0f;
    t->m_fBlendTimer = t->m_fBlendTime = 0.5f;
    EXPECT_TRUE(t->Update(0.25f));
    // After 0.25 s the weight is 0.5; another 0.3 s would take it to -0.1, so it is held at 0.
    EXPECT_FALSE(t->Update(0.3f));
    EXPECT_EQ(t->m_fBlendAmount, 0.0f);
    EXPECT_FALSE(t->playAnimBlend(&h, 2, 0, 0.0f, 0, 1.0f, 0.0f)) << "no such animation";
    t->Free();
}

TEST_F(TrackFixture, TimesHoldOnTheFirstUpdateStopAtTheEndAndWrapWhenLooping) {
    struct Case {
        uint32_t flags;
        float rate;
        std::vector<float> steps;
        float time;
        bool playing;
    } cases[] = {
        {0x0, 1.0f, {1.0f}, 0.0f, true},                // the first update only starts it
        {0x0, 1.0f, {0.0f, 1.5f, 0.5f}, 2.0f, true},    // at the length it still plays
        {0x0, 1.0f, {0.0f, 1.5f, 1.0f}, 2.0f, false},   // past it, it stops exactly there
        {0x2, 1.0f, {0.0f, 1.5f, 1.0f}, 0.5f, true},    // wraps by the length
        {0x2, 1.0f, {0.0f, 5.0f}, 0.0f, true},          // more than a length wraps to 0
        {0x0, -1.0f, {0.0f}, 2.0f, true},               // backwards starts at the end
        {0x0, -1.0f, {0.0f, 2.5f}, 0.0f, false},
        {0x2, -1.0f, {0.0f, 2.5f}, 1.5f, true},
    };
    for (const Case& c : cases) {
        AM_AnimTrack* t = AM_AnimTrack::Create();
        // 0x1 is added to every case and 0x2 makes it loop. For the last case the clock starts at
        // 2.0, drops by 2.5 to -0.5 and wraps to 1.5.
        t->playAnimBlend(&h, 1, c.flags | 0x1, 0.0f, 0, c.rate, 0.0f);
        for (float s : c.steps) t->Update(s);
        EXPECT_FLOAT_EQ(t->GetAnimTime(0), c.time) << c.flags << " " << c.rate;
        EXPECT_EQ((t->m_aTrackers[0].m_nFlags & AM_AnimTracker::kPlaying) != 0, c.playing);
        t->Free();
    }
}

TEST_F(TrackFixture, EventsAreReportedOncePerPassInPlayOrder) {
    AM_AnimTrack* t = AM_AnimTrack::Create();
    // Event times are fractions of the 2 s length, so ids 0, 1 and 2 fall at 0.5, 1.0 and 1.5 s.
    t->playAnimBlend(&h, 0, 0x3, 0.0f, 0, 1.0f, 0.0f);
    t->Update(0.0f);
    t->Update(0.5f);  // reaches the first event exactly
    EXPECT_EQ(Events(), std::vector<uint32_t>({0}));
    t->Update(1.0f);  // from 0.5 (not again) to 1.5
    EXPECT_EQ(Events(), std::vector<uint32_t>({1, 2}));
    t->playAnimBlend(&h, 0, 0x3, 0.0f, 0, -1.0f, 0.0f);
    t->Update(0.0f);
    t->Update(1.2f);  // backwards from 2.0 to 0.8
    EXPECT_EQ(Events(), std::vector<uint32_t>({2, 1}));
    // A silent slot reports nothing.
    t->m_fBlendAmount = 0.0f;
    // This moves from 0.8 to 0.3 s and crosses event 0 at 0.5 s, yet a weight of 0 keeps it out of
    // the queue.
    t->Update(0.5f);
    EXPECT_TRUE(Events().empty());
    t->Free();
    EXPECT_EQ(t->GetAnimTime(0), -1.0f);
    EXPECT_EQ(t->GetAnimIndex(2), -1);
}

TEST_F(TrackFixture, TheEventQueueKeepsTwentyEntries) {
    for (int i = 0; i < 25; ++i) RV_AnimationManager::gAnimationManager.AddEvent(&events[0], &h.m_pAnimations[0]);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.EventCount(), RV_AnimationManager::kMaxEvents);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.QueuedEventAnimation(19), &h.m_pAnimations[0]);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.QueuedEvent(20), nullptr);
    RV_AnimationManager::gAnimationManager.ClearEvents();
}

TEST_F(TrackFixture, OnlyEventsOfTypeZeroReachTheObjectsCallback) {
    events[1].m_nType = 1;
    for (const AM_Event& e : events) RV_AnimationManager::gAnimationManager.AddEvent(&e, &h.m_pAnimations[0]);
    AM_RenObj object;
    std::vector<uint32_t> delivered;
    object.m_pUserData = &delivered;
    // A lambda without captures converts to the plain function pointer, so the result vector has
    // to travel through m_pUserData.
    object.m_pEventCallback = [](const AM_Event* e, const AM_Animation* a, void* user) {
        if (a != nullptr && a->m_nIndex == 0) static_cast<std::vector<uint32_t>*>(user)->push_back(e->m_nId);
    };
    RV_AnimationManager::gAnimationManager.InvokeEvents(&object);
    EXPECT_EQ(delivered, std::vector<uint32_t>({0, 2}));
    // The event of type 1 was not delivered, but it leaves the queue with the others.
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.EventCount(), 0);
    // Without a callback the queue still empties.
    RV_AnimationManager::gAnimationManager.AddEvent(&events[0], &h.m_pAnimations[0]);
    object.m_pEventCallback = nullptr;
    RV_AnimationManager::gAnimationManager.InvokeEvents(&object);
    EXPECT_EQ(RV_AnimationManager::gAnimationManager.EventCount(), 0);
}

}  // namespace
