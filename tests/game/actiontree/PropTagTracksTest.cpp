// The spray-tag tracks: a faction's tag pictures in turn, the colours by
// scheme, hour and place, a fixed picture, painting and scrubbing the tag
// progress, and the statistics of a finished tag.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Random.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "game/actiontree/tracks/PropTagTracks.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/TagServices.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/peds/Ped.h"
#include "game/progress/Stats.h"
#include "game/visuals/TimeCycle.h"
#include "game/visuals/TimeOfDay.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/Tagging.h"
#include "support/TestSupport.h"
#include "support/TreeText.h"

namespace {

constexpr int kTagWallModel = 9751;
constexpr int kTagScreenModel = 9752;
constexpr int kPlayerPedType = 13;

// Every point lies in the zones named here.
class SprayZones : public ITagServices {
public:
    bool ZoneContains(const char* name, const CVector&) const override { return zone == name; }
    std::string zone;
};

struct PropTagPoolsFirst {
    PropTagPoolsFirst() { CPools::Initialise(); }
};

// A tag wall used by a tagger, the tracks played on the wall's own context.
class PropTagRig : public ::testing::Test {
protected:
    void SetUp() override {
        prop = std::make_unique<CPropAnim>();
        prop->m_nModelIndex = kTagWallModel;
        prop->m_pUser = &tagger;
        tagger.m_nPedType = 1;  // a nerd, who never sprays his own faction's tag
        wall.m_PropAnim = prop.get();
        savedArea = CGameState::currArea;
        savedTime = gNormalizedTime;
        savedTv = MI_TAGTV;
        savedLight = CTimeCycle::m_currentCycle.lightOnEntity;
        CGameState::currArea = 0;
        SetTagServices(&zones);
        PropTaggedTrack::ResetFactionCounters();
        HUDTaggingMeter::Get()->Clear();
        HUDTaggingMeter::Get()->SetShape(0);
        CStats::Initialise();
    }
    void TearDown() override {
        SetTagServices(nullptr);
        PropTaggedTrack::ResetFactionCounters();
        HUDTaggingMeter::Get()->Clear();
        HUDTaggingMeter::Get()->SetShape(0);
        CGameState::currArea = savedArea;
        gNormalizedTime = savedTime;
        MI_TAGTV = savedTv;
        CTimeCycle::m_currentCycle.lightOnEntity = savedLight;
        prop.reset();
    }
    PropTaggedTrack FreshTagged() {
        PropTaggedTrack track;
        track.Reset();
        return track;
    }

    PropTagPoolsFirst pools;
    CPed tagger;
    std::unique_ptr<CPropAnim> prop;
    ActionContext wall;
    SprayZones zones;
    int32_t savedArea = 0, savedTv = -1;
    float savedTime = 0.0f, savedLight = 0.0f;
};

TEST_F(PropTagRig, AFactionsPicturesComeInTurnAndWrapAfterTheNinth) {
    zones.zone = "Jocks";
    tagger.m_nPedType = kPlayerPedType;
    for (uint32_t seed : {1u, 7u, 99u}) {
        PropTaggedTrack::ResetFactionCounters();
        base::SeedRandom(seed);
        int previous = -1;
        for (int i = 0; i < 12; ++i) {
            PropTaggedTrack track = FreshTagged();
            track.Begin(&wall);
            const int counter = PropTaggedTrack::LastTagUsed(Tagging::kTagJock);
            ASSERT_GE(counter, 0);
            ASSERT_LE(counter, 8);
            // The first tag takes the random start plus one; a start of 8
            // gives 0. Each later one is the next number, 8 going to 0.
            if (previous != -1) {
                EXPECT_EQ(counter, (previous + 1) % 9) << "seed " << seed;
            }
            const std::string name = "Jocks_insult0" + std::to_string(counter);
            EXPECT_EQ(track.GetActualTXDName(), ActionTreeName(name.c_str()).GetValue());
            EXPECT_EQ(HUDTaggingMeter::Get()->GetShape(), 1);
            EXPECT_EQ(track.GetTag(), -1);
            previous = counter;
        }
        EXPECT_EQ(PropTaggedTrack::LastTagUsed(Tagging::kTagNerd), -1);
    }
}

TEST_F(PropTagRig, EachFactionHasItsPrefixAndMeterShape) {
    struct Case {
        const char* zone;
        int tagType;
        const char* prefix;
        int shape;
    };
    const Case cases[] = {
        {"Jocks", Tagging::kTagJock, "Jocks_insult0", 1},
        {"Greasers", Tagging::kTagGreaser, "Greasers_insult0", 3},
        {"Preps", Tagging::kTagPreppy, "Preppies_insult0", 2},
    };
    tagger.m_nPedType = kPlayerPedType;
    for (const Case& c : cases) {
        zones.zone = c.zone;
        PropTaggedTrack track = FreshTagged();
        track.Begin(&wall);
        const std::string name = c.prefix + std::to_string(PropTaggedTrack::LastTagUsed(c.tagType));
        EXPECT_EQ(track.GetActualTXDName(), ActionTreeName(name.c_str()).GetValue()) << c.zone;
        EXPECT_EQ(HUDTaggingMeter::Get()->GetShape(), c.shape) << c.zone;
    }
    // A jock sprays nerds' tags where his own would go.
    tagger.m_nPedType = Tagging::kTagJock;
    zones.zone = "Jocks";
    PropTaggedTrack nerds = FreshTagged();
    nerds.Begin(&wall);
    const std::string name = "Nerds_insult0" + std::to_string(PropTaggedTrack::LastTagUsed(Tagging::kTagNerd));
    EXPECT_EQ(nerds.GetActualTXDName(), ActionTreeName(name.c_str()).GetValue());
    // Not the player: his meter keeps its shape.
    EXPECT_EQ(HUDTaggingMeter::Get()->GetShape(), 2);
}

TEST_F(PropTagRig, AFixedPictureNeedsNoTaggerYetClearsThePlayersShape) {
    tagger.m_nPedType = kPlayerPedType;
    HUDTaggingMeter::Get()->SetShape(3);
    PropTaggedTrack track = FreshTagged();
    track.m_FixedTXDName = ActionTreeName("MarkOfTheMarsh");
    track.Begin(&wall);
    EXPECT_EQ(track.GetActualTXDName(), ActionTreeName("MarkOfTheMarsh").GetValue());
    EXPECT_EQ(HUDTaggingMeter::Get()->GetShape(), -1);
    for (int type : {Tagging::kTagNerd, Tagging::kTagJock, Tagging::kTagGreaser, Tagging::kTagPreppy})
        EXPECT_EQ(PropTaggedTrack::LastTagUsed(type), -1);

    // Its completion books only the tag count.
    ActionContext player;
    player.m_Ped = &tagger;
    PropTagCompletedTrack completed;
    completed.Begin(&player);
    EXPECT_EQ(CStats::GetAsInt(200), 1);
    for (int stat = 201; stat <= 204; ++stat) EXPECT_EQ(CStats::GetAsInt(stat), 0) << stat;

    // Without a user and without a fixed name the tag has no picture.
    prop->m_pUser = nullptr;
    PropTaggedTrack bare = FreshTagged();
    bare.Begin(&wall);
    EXPECT_EQ(bare.GetActualTXDName(), 0u);
}

// A node that shows a whole tag again (the finished location's) shows the
// tag as it was sprayed: no new colour, no draw from the game's sequence,
// no faction picture used up. A tag not yet whole is sprayed anew.
TEST_F(PropTagRig, AWholeTagShownAgainKeepsTheLookItWasSprayedWith) {
    zones.zone = "Jocks";
    tagger.m_nPedType = kPlayerPedType;
    base::SeedRandom(3);
    PropTaggedTrack sprayed = FreshTagged();
    sprayed.Begin(&wall);
    const int counter = PropTaggedTrack::LastTagUsed(Tagging::kTagJock);
    prop->m_fProgress = 1.0f;
    const auto seed = base::sRandomSeed;
    for (int32_t scheme : {PropTaggedTrack::kSchemeRandom, PropTaggedTrack::kSchemeOpaque}) {
        PropTaggedTrack shown = FreshTagged();
        shown.m_nColorScheme = scheme;
        shown.Begin(&wall);
        EXPECT_EQ(shown.GetActualTXDName(), sprayed.GetActualTXDName());
        EXPECT_EQ(shown.GetColor(), sprayed.GetColor());
        EXPECT_EQ(base::sRandomSeed, seed) << "no draw taken";
        EXPECT_EQ(PropTaggedTrack::LastTagUsed(Tagging::kTagJock), counter);
    }
    prop->m_fProgress = 0.5f;
    PropTaggedTrack again = FreshTagged();
    again.Begin(&wall);
    EXPECT_EQ(PropTaggedTrack::LastTagUsed(Tagging::kTagJock), (counter + 1) % 9) << "a fresh picture";
    EXPECT_NE(base::sRandomSeed, seed);
}

TEST_F(PropTagRig, TheColourFollowsTheSchemeTheHourAndThePlace) {
    MI_TAGTV = kTagScreenModel;
    prop->m_nModelIndex = kTagScreenModel;
    PropTaggedTrack tv = FreshTagged();
    tv.m_nColorScheme = PropTaggedTrack::kSchemeOpaque;
    tv.Begin(&wall);
    EXPECT_EQ(tv.GetDrawStyle(), 1);
    struct Case {
        int area;
        float time, light;
        uint8_t grey;
    };
    // The TV's fifth entry, grey 64 by day and 38 by night; indoors the
    // cycle's light pulls the blend towards night.
    const Case cases[] = {
        {0, 0.0f, 0.0f, 64}, {0, 1.0f, 0.0f, 38}, {0, 0.5f, 0.0f, 51},
        {2, 1.0f, 0.5f, 51}, {2, 0.0f, 0.0f, 38}, {2, 1.0f, 0.0f, 64},
    };
    for (const Case& c : cases) {
        CGameState::currArea = c.area;
        gNormalizedTime = c.time;
        CTimeCycle::m_currentCycle.lightOnEntity = c.light;
        const CRGBA colour = tv.GetColor();
        EXPECT_EQ(colour.red, c.grey) << c.area << " " << c.time;
        EXPECT_EQ(colour.green, c.grey);
        EXPECT_EQ(colour.blue, c.grey);
        EXPECT_EQ(colour.alpha, 255);
    }

    // Any other prop takes one of the first four entries of the random
    // table; the making-a-mark pair is fixed.
    CGameState::currArea = 0;
    gNormalizedTime = 0.0f;
    prop->m_nModelIndex = kTagWallModel;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        base::SeedRandom(seed);
        PropTaggedTrack random = FreshTagged();
        random.Begin(&wall);
        const CRGBA c = random.GetColor();
        EXPECT_NE(c.red, 96);
        EXPECT_EQ(random.GetDrawStyle(), 0);
    }
    PropTaggedTrack mark = FreshTagged();
    mark.m_nColorScheme = PropTaggedTrack::kSchemeMakingAMark;
    mark.Begin(&wall);
    EXPECT_EQ(mark.GetColor().red, 43);
    EXPECT_EQ(mark.GetColor().green, 24);
    EXPECT_EQ(mark.GetColor().blue, 46);
}

TEST_F(PropTagRig, ItLivesLongAndTakesTheSlotTheTaggingGives) {
    PropTaggedTrack track = FreshTagged();
    EXPECT_EQ(track.m_bKeepNodeAlive, 1);
    EXPECT_EQ(track.m_fTimeEnd, 300.0f);
    Track* running = &track;
    EXPECT_TRUE(running->IsType(PropTaggedTrack::GetPropTaggedTrack()));
    ITagTrack* tag = dynamic_cast<ITagTrack*>(running);
    ASSERT_NE(tag, nullptr);
    tag->SetTag(5);
    tag->SetActualTXDName(1234u);
    EXPECT_EQ(track.GetTag(), 5);
    EXPECT_EQ(track.GetActualTXDName(), 1234u);
    EXPECT_TRUE(track.Update(0.1f));
}

// A tree's "Tagged" node: its tagged track, stored as the tree text gives
// it, is the one the tagging finds on the prop while the node plays.
TEST_F(PropTagRig, TheTaggingFindsTheStoredTrackOfThePlayingNode) {
    EnsureRegistries();
    RootScope root;
    std::string error;
    auto tree = test_trees::CompileTreeText(R"(
track tag PropTagged name 24 MarkOfTheMarsh s32 28 1
track keep Print s32 8 1
bank W {
  leaf Tagged play tag
  leaf Bare play keep
}
)",
                                            "TagWall.cat", &error);
    ASSERT_TRUE(tree) << error;
    root.root()->AddChildActionNode(tree.get());
    tree->SetParent(root.root());
    CPropAnim* wallProp = new CPropAnim;
    ASSERT_NE(wallProp, nullptr);
    wallProp->PreActionTreeUsage();
    ActionController& controller = wallProp->m_ActionController;
    controller.Play(ActionNode::Find("/Global/W/Bare", nullptr));
    controller.StartSequencedTracks(0.0f, false);
    EXPECT_EQ(Tagging::FindTagTrack(wallProp), nullptr);

    controller.Play(ActionNode::Find("/Global/W/Tagged", nullptr));
    controller.StartSequencedTracks(0.0f, false);
    ITagTrack* found = Tagging::FindTagTrack(wallProp);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetActualTXDName(), ActionTreeName("MarkOfTheMarsh").GetValue());
    EXPECT_EQ(found->GetDrawStyle(), 1);
    EXPECT_EQ(found->GetTag(), -1);
    controller.Update(1.0f);
    EXPECT_EQ(Tagging::FindTagTrack(wallProp), found) << "it lives as long as its node";
    controller.Kill();
    delete wallProp;
}

TEST_F(PropTagRig, PaintingAndScrubbingMoveTheProgressEvenly) {
    PropTagEffectTrack paint;
    paint.Reset();
    paint.m_nMode = 4;
    paint.m_fTimeStart = 0.0f;
    paint.m_fTimeEnd = 2.0f;
    prop->m_fProgress = 0.5f;
    paint.Begin(&wall);
    EXPECT_TRUE(paint.Update(1.0f));
    EXPECT_FLOAT_EQ(prop->m_fProgress, 0.75f);
    // A finished tag stands at 1.0 and the track ends.
    EXPECT_FALSE(paint.Update(1.0f));
    EXPECT_EQ(prop->m_fProgress, 1.0f);

    PropTagEffectTrack scrub;
    scrub.Reset();
    scrub.m_nMode = 5;
    scrub.m_fTimeEnd = 4.0f;
    scrub.Begin(&wall);
    EXPECT_TRUE(scrub.Update(1.0f));
    EXPECT_FLOAT_EQ(prop->m_fProgress, 0.75f);
    EXPECT_TRUE(scrub.Update(2.0f));
    EXPECT_FALSE(scrub.Update(1.0f));
    EXPECT_EQ(prop->m_fProgress, 0.0f);

    // A track without a time span paints at once rather than dividing by
    // nothing.
    PropTagEffectTrack instant;
    instant.Reset();
    instant.m_nMode = 4;
    instant.m_fTimeEnd = 0.0f;
    prop->m_fProgress = 0.2f;
    instant.Begin(&wall);
    EXPECT_FALSE(instant.Update(0.1f));
    EXPECT_EQ(prop->m_fProgress, 1.0f);
}

TEST_F(PropTagRig, SetModesActAtOnceAndTheSprayModesFollowThePlayer) {
    struct Case {
        int mode;
        float begin;
        bool continues;
    };
    const Case cases[] = {{0, 1.0f, false}, {1, 0.0f, false}, {2, 0.0f, true}, {3, 1.0f, false}};
    for (const Case& c : cases) {
        PropTagEffectTrack track;
        track.Reset();
        track.m_nMode = c.mode;
        prop->m_fProgress = 0.4f;
        track.Begin(&wall);
        EXPECT_EQ(prop->m_fProgress, c.begin) << c.mode;
        EXPECT_EQ(track.Update(0.1f), c.continues) << c.mode;
    }

    // The player's spray, clamped, for as long as the node plays; mode 3
    // applies its inverse once.
    tagger.m_nPedType = kPlayerPedType;
    tagger.m_PedMemory.m_pUsedProp = prop.get();
    ActionContext sprayer;
    sprayer.m_Ped = &tagger;
    PropTagEffectTrack follow;
    follow.Reset();
    follow.m_nMode = 2;
    // For as long as it follows him, his is the tag under way; a mode that
    // does not follow the spray leaves the flag alone.
    g_Tagging.SetTagUnderWay(false);
    follow.Begin(&sprayer);
    EXPECT_TRUE(g_Tagging.GetTagUnderWay());
    HUDTaggingMeter::Get()->SetDrawProgress(0.3f);
    EXPECT_TRUE(follow.Update(0.1f));
    EXPECT_FLOAT_EQ(prop->m_fProgress, 0.3f);
    HUDTaggingMeter::Get()->SetDrawProgress(1.4f);
    follow.Update(0.1f);
    EXPECT_EQ(prop->m_fProgress, 1.0f);
    follow.End();
    EXPECT_FALSE(g_Tagging.GetTagUnderWay()) << "his spray no longer followed";
    PropTagEffectTrack inverse;
    inverse.Reset();
    inverse.m_nMode = 3;
    inverse.Begin(&sprayer);
    HUDTaggingMeter::Get()->SetDrawProgress(0.25f);
    inverse.Update(0.1f);
    EXPECT_FLOAT_EQ(prop->m_fProgress, 0.75f);
    EXPECT_FALSE(g_Tagging.GetTagUnderWay());

    // Without a prop there is nothing to paint.
    ActionContext empty;
    PropTagEffectTrack none;
    none.Reset();
    none.m_nMode = 4;
    none.Begin(&empty);
    EXPECT_FALSE(none.Update(0.1f));
}

TEST_F(PropTagRig, AFinishedTagCountsByTheMetersShapeForThePlayerOnly) {
    struct Case {
        int shape;
        int stat;
    };
    const Case cases[] = {{0, 201}, {2, 202}, {3, 203}, {1, 204}};
    ActionContext player;
    player.m_Ped = &tagger;
    for (const Case& c : cases) {
        CStats::Initialise();
        HUDTaggingMeter::Get()->SetShape(c.shape);
        tagger.m_nPedType = kPlayerPedType;
        PropTagCompletedTrack track;
        EXPECT_FALSE(track.Begin(&player));
        EXPECT_EQ(CStats::GetAsInt(200), 1);
        EXPECT_EQ(CStats::GetAsInt(c.stat), 1) << c.shape;
        // Anyone else's tag is not the player's statistic.
        tagger.m_nPedType = 1;
        track.Begin(&player);
        EXPECT_EQ(CStats::GetAsInt(200), 1);
        EXPECT_EQ(CStats::GetAsInt(c.stat), 1);
    }
}

}  // namespace
