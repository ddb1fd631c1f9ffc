/*
 * Checks the ribbon trails and body blur that tracks start on a ped whose skeleton is built by
 * hand. Load compiles one blur track into a node and plays it; updates then start the track and
 * add samples, and Stop ends it. Results are read from the trail manager, by the handle the track
 * holds, or from the ped's own blur object. Colour conversion and the sorting of joints and fades
 * are tested without a ped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/render/scenegraph/ClumpMotionBlur.h"
#include "game/actiontree/tracks/MotionBlurTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/effects/MotionBlurManager.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"
#include "support/WorldTestSupport.h"
#include "support/StandIns.h"

namespace {

// A ped with a skeleton of 25 joints and a model with one socket, playing
// the node "Start" of a tree compiled from text.
class Blurs : public ::testing::Test {
protected:
    // Pools and world have to exist before SetUp creates its first ped.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
    }
    void SetUp() override {
        // The manager is a singleton, so trails left by an earlier test are removed first.
        MotionBlurManager::getInstance()->Clear();
        ped = new CPed();
        ped->SetPosition(CVector(4, 5, 6));
        ped->GetContext()->m_Ped = ped;
        // Joint i stands at x = i, so the x of a ribbon edge tells which joint it came from.
        for (int i = 0; i < 25; ++i) joints[i].SetPos(CVector(static_cast<float>(i), 0, 1));
        socket.m_hash = HashUCstring("hand_r");
        socket.m_offset = CVector(7, 7, 7);
        model.m_pSockets = &socket;
        model.m_numSockets = 1;
        body.m_pModel = &model;
        // The ped only borrows body, which in turn uses the fixture's model and joints; these must
        // outlive its use of them.
        standins::SetJoints(body, joints, 25);
        ped->m_pAnimInstance = &body;
    }
    // The order matters: Kill ends the tracks while their tree and ped still exist, the borrowed
    // body is detached before the ped is deleted, and the tree goes only after nothing plays from
    // it.
    void TearDown() override {
        ped->GetActionController()->Kill();
        ped->m_pAnimInstance = nullptr;
        tree.reset();
        delete ped;
    }
    void Load(const std::string& track) {
        std::vector<uint8_t> image;
        std::string error;
        const std::string text = "track blur " + track + "\ntrack keep Print s32 8 1\nbank Root {\n leaf Start play keep blur\n}\n";
        ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Blurs.cat", &error));
        ASSERT_TRUE(tree) << error;
        // The path starts at the tree itself, so this bank needs no place under the global root.
        ped->GetActionController()->Play(ActionNode::Find("./Start", tree.get()));
    }
    // Returns the first running track of type X, or null if there is none. The list ends at the
    // first null entry, and the track still belongs to the controller.
    template <class X>
    X* Running() {
        for (int i = 0; Track* t = ped->GetActionController()->GetRunningTrack(i); ++i)
            if (auto* x = dynamic_cast<X*>(t)) return x;
        return nullptr;
    }
    // The result is dereferenced at once, so the id must be that of an existing trail.
    const MotionBlur& Trail(int id) { return *MotionBlurManager::getInstance()->GetMotionBlurWithID(id); }
    // The newest sample's first edge where it is drawn.
    static CVector NewestFirstEdge(const MotionBlur& trail) {
        // Absolute trails store world positions; others store them relative to m_vecCentre, which
        // is added back here. The trail needs at least one sample, since the index is the count
        // minus one.
        const CVector shift = trail.IsAbsolute() ? CVector() : trail.m_vecCentre;
        return trail.Sample(trail.m_nPointCount - 1).first + shift;
    }
    static CVector NewestSecondEdge(const MotionBlur& trail) {
        const CVector shift = trail.IsAbsolute() ? CVector() : trail.m_vecCentre;
        return trail.Sample(trail.m_nPointCount - 1).second + shift;
    }

    CPed* ped = nullptr;
    CMatrix joints[25];
    AM_SocketOffSet socket;
    AM_Model model;
    AM_RenObj body;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
};

// Channels are limited to 0 to 1, scaled by 255 and cut, not rounded: 0.5 gives 127.5 and so 127.
// Without the limit, 1.5 and -0.2 would not fit a byte.
TEST(MotionBlurTrackColour, ChannelsBecomeBytesTruncated) {
    struct Case {
        float channel;
        uint8_t byte;
    };
    for (const Case& c : {Case{1.0f, 255}, Case{0.5f, 127}, Case{0.0f, 0}, Case{1.5f, 255}, Case{-0.2f, 0}})
        EXPECT_EQ(MotionBlurTrack::ChannelByte(c.channel), c.byte) << c.channel;
}

TEST_F(Blurs, TheRibbonRunsBetweenTwoJointsAndFadesAtTheEnd) {
    // Byte 44 holds the alpha, where 0.25 * 255 = 63.75 becomes 63; byte 48 holds the length,
    // where 7.9 is cut to 7.
    Load("MotionBlur f32 32 1.0 f32 44 0.25 f32 48 7.9");
    ped->GetActionController()->Update(0.1f);
    auto* track = Running<MotionBlurTrack>();
    ASSERT_NE(track, nullptr);
    // The handle is copied because the trail lives in the manager and can still be read once the
    // track has stopped.
    const int handle = track->m_Trail;
    ASSERT_GE(handle, 0);
    ped->GetActionController()->Update(0.1f);
    const MotionBlur& trail = Trail(handle);
    EXPECT_EQ(trail.m_nLength, 7);
    // A persistence of 0.5 is squeezed into the narrow band from 0.97 to 1, which gives 0.985.
    EXPECT_FLOAT_EQ(trail.m_fWidthPersistence, 0.97f + 0.03f * 0.5f);
    EXPECT_EQ(trail.m_nPriority, 2);
    EXPECT_EQ(trail.m_nInterpolatedSteps, 5);
    EXPECT_EQ(trail.m_Colour.red, 255);
    EXPECT_EQ(trail.m_Colour.green, 127);
    EXPECT_EQ(trail.m_Colour.alpha, 63);
    // Two updates have run, and each added one pair of edges.
    EXPECT_EQ(trail.m_nPointCount, 2);
    EXPECT_FLOAT_EQ(NewestFirstEdge(trail).x, 24.0f);   // joint 24
    EXPECT_FLOAT_EQ(NewestSecondEdge(trail).x, 20.0f);  // joint 20
    EXPECT_TRUE(trail.IsAbsolute());                    // world space by default
    EXPECT_FALSE(trail.IsFading());
    ped->GetActionController()->Stop();
    EXPECT_TRUE(trail.IsFading());
}

TEST_F(Blurs, ASocketPointAndATrailThatFollowsThePed) {
    // The 0 at byte 56 turns off world space, so the samples are kept relative to the ped, whose y
    // of 5 shows up as the centre below.
    Load("MotionBlur text 60 \"HAND_R\" s32 56 0");
    ped->GetActionController()->Update(0.1f);
    const MotionBlur& trail = Trail(Running<MotionBlurTrack>()->m_Trail);
    EXPECT_EQ(trail.m_nPointCount, 1);
    EXPECT_FLOAT_EQ(NewestFirstEdge(trail).x, 7.0f);  // the socket, by its upper-case key
    EXPECT_FALSE(trail.IsAbsolute());
    EXPECT_FLOAT_EQ(trail.m_vecCentre.y, 5.0f);
}

// A socket neither the model nor the hierarchy has: no pairs, but the track
// keeps running and still fades its trail at the end.
TEST_F(Blurs, AMissingSocketAddsNothingButTheTrailStillFades) {
    Load("MotionBlur text 64 \"tail_tip\"");
    // Several updates, to show that a socket that is not found does not end the track on a later
    // frame either.
    for (int i = 0; i < 3; ++i) ped->GetActionController()->Update(0.1f);
    auto* track = Running<MotionBlurTrack>();
    ASSERT_NE(track, nullptr);
    const MotionBlur& trail = Trail(track->m_Trail);
    EXPECT_EQ(trail.m_nPointCount, 0);
    ped->GetActionController()->Stop();
    EXPECT_TRUE(trail.IsFading());
}

TEST(BodyMotionBlurPrepare, JointsAreSortedAndFadesOrdered) {
    struct Case {
        int in[4];
        float fadeA, fadeB;
        int out[4];
        int count;
        float start, end;
    };
    // Joints come out in ascending order with duplicates kept, so 36 may appear twice. One
    // unusable joint empties the whole set, but the fades are still worked out. Fades are limited
    // to 0 to 100 and the larger becomes the start: 150 and -5 give 100 and 0, while 10 and 60
    // give 60 and 10.
    const Case cases[] = {
        {{36, 20, 36, 28}, 80, 0, {20, 28, 36, 36}, 4, 80, 0},
        {{20, 35, 40, 28}, 80, 0, {0, 0, 0, 0}, 0, 80, 0},  // 35: no part blur
        {{20, 28, 36, 36}, 150, -5, {20, 28, 36, 36}, 4, 100, 0},
        {{20, 28, 36, 36}, 10, 60, {20, 28, 36, 36}, 4, 60, 10},
    };
    for (const Case& c : cases) {
        BodyMotionBlurTrack track;
        track.Reset();
        for (int i = 0; i < 4; ++i) track.m_Joints[i] = c.in[i];
        track.m_fFadeA = c.fadeA;
        track.m_fFadeB = c.fadeB;
        const BodyMotionBlurTrack::Blur blur = track.Prepare();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(blur.joints[i], c.out[i]) << c.in[0] << " " << i;
        EXPECT_EQ(blur.count, c.count) << c.in[0];
        EXPECT_FLOAT_EQ(blur.startFade, c.start) << c.fadeA;
        EXPECT_FLOAT_EQ(blur.endFade, c.end) << c.fadeA;
    }
}

TEST_F(Blurs, BodyBlurStartsOnThePedAndStopsAtTheEnd) {
    Load("BodyMotionBlur s32 24 36 s32 28 20 s32 36 28 s32 40 4 f32 44 0.1 f32 48 10 f32 52 60 f32 56 2");
    ped->GetActionController()->Update(0.1f);
    // The ped here has no scene-graph object, so its blur keeps one matrix
    // per frame and no blurred joints (the joints' order is tested above).
    ASSERT_NE(ped->m_pBodyBlur, nullptr);
    // This reference is read again after Stop, which works only because Stop leaves the blur
    // object on the ped.
    const CClumpMotionBlur& blur = *ped->m_pBodyBlur;
    EXPECT_EQ(blur.GetFrameCapacity(), 4);
    EXPECT_FLOAT_EQ(blur.GetSpacing(), 0.1f);
    EXPECT_FLOAT_EQ(blur.GetSecond(), 2.0f);
    EXPECT_EQ(blur.GetMaxFrames(), 4);
    // The track names 10 and 60; they are put in order, larger first, and turned from percent into
    // fractions, 0.6 and 0.1.
    EXPECT_FLOAT_EQ(blur.GetStartFade(), 0.6f);
    EXPECT_FLOAT_EQ(blur.GetEndFade(), 0.1f);
    EXPECT_EQ(blur.GetStep(), 1);
    EXPECT_TRUE(ped->m_bUseMotionBlur);
    ped->GetActionController()->Stop();
    // Stopping only turns the step from 1 to -1.
    EXPECT_EQ(blur.GetStep(), -1) << "the trail plays out";
    EXPECT_TRUE(ped->m_bUseMotionBlur) << "until the ped's draw finds it gone";
}

}  // namespace
