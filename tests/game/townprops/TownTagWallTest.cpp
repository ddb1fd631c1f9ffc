// The tag location on the Gullhouse's west wall by the square, as a player
// on a tagging mission meets it: put up by its trigger with the town's
// props, it glows while it is free; sprayed, its tag shows from one end
// first and grows to the whole picture as the spray's progress grows.
// The spray track is not in the game yet, so the scene drives the tag the
// way that track would: the location plays its "Tagged" node, a track
// double names the tag's picture, and the progress is set by hand.
#include <gtest/gtest.h>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "game/core/TagServices.h"
#include "game/peds/PedStatsManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/TagTrack.h"
#include "game/weapons/Tagging.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "SquareScene.h"

namespace {

const CVector kWallTag(-98.6f, -404.1f, 1.3f);

// The tagging mission counts as passed, so free locations glow.
class TaggingMissionPassed final : public ITagServices {
public:
    int FindMission(const char*) const override { return 0; }
    bool MissionPassed(int) const override { return true; }
};

// What the spray track tells the tagging: the picture's dictionary, a
// blue, alpha blended.
class SprayedTagDouble final : public ITagTrack {
public:
    int8_t GetTag() const override { return m_entry; }
    void SetTag(int8_t entry) override { m_entry = entry; }
    uint32_t GetActualTXDName() const override { return m_txd; }
    void SetActualTXDName(uint32_t hash) override { m_txd = hash; }
    CRGBA GetColor() const override { return CRGBA(40, 70, 230, 255); }
    int GetDrawStyle() const override { return 1; }

    int8_t m_entry = -1;
    uint32_t m_txd = 0;
};

SprayedTagDouble g_sprayTrack;
ITagTrack* SprayTrackOf(CPropAnim*) { return &g_sprayTrack; }

class SquareTagWall : public SquareScene {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartPlace(kWallTag));
        // From the street west of the wall, a little to its north.
        g_CameraManager.SetTransform(kWallTag + CVector(-4.5f, 1.6f, 0.3f), kWallTag);
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }
    void BeforeStreaming() override {
        SetTagServices(&m_mission);
        Tagging::Init();
        g_sprayTrack = SprayedTagDouble();
        Tagging::SetTagTrackFinder(&SprayTrackOf);
    }
    void AfterPropsGone() override {
        Tagging::SetTagTrackFinder(nullptr);
        Tagging::Init();
        SetTagServices(nullptr);
    }
    void TearDown() override { EndPlace(); }

    static CPropAnim* TheLocation() { return FirstProp(MI_TAGSML); }

    // A frame in the game's order: the location handing itself to the
    // tagging, the tagging's update with what it asked for streamed in,
    // then the street with the tag pass.
    void Frame(CPropAnim* tag, const char* name) {
        tag->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
        Tagging::Update();
        CStreaming::LoadAllRequestedModels(false);
        DrawFrameWithTags(name);
    }

    TaggingMissionPassed m_mission;
};

TEST_F(SquareTagWall, GlowsWhileFreeAndTheSprayedTagGrowsWithItsProgress) {
    ASSERT_GE(MI_TAGSML, 0) << "the model table names the small tag location";
    CPropAnim* tag = TheLocation();
    ASSERT_NE(tag, nullptr) << "put up by its trigger on the wall";
    EXPECT_TRUE(tag->isTag());
    // The location's tree streams in over the first frames; a free
    // location then glows (the disc has no glow picture: a plain quad).
    for (int f = 0; f < 3; ++f) Frame(tag, "town_tag_free");
    ASSERT_NE(tag->m_pActionTree, nullptr) << "its tree streamed in by name";
    ExpectStoredPicture("town-tag-glow");

    // Sprayed: the location plays its tagged node and the track names the
    // square's tag; its picture is asked for on the first frame and drawn
    // once it is in.
    const int txd = CTxdStore::FindTxdSlot("TagSquare", false);
    ASSERT_GE(txd, 0) << "the disc holds the tag's picture";
    g_sprayTrack.m_txd = CTxdStore::GetHashName(txd);
    tag->PlayNode("/Global/Tag/Tagged");
    tag->PreActionTreeUsage();
    ASSERT_TRUE(tag->m_ActionController.IsPlaying(GlobalName::Tagged, true, true));
    // Half sprayed: the texels that reach the half-way reference show,
    // two thirds of the picture, paler than the finished tag.
    tag->m_fProgress = 0.5f;
    Frame(tag, "town_tag_asked");
    EXPECT_GE(g_sprayTrack.m_entry, 0) << "the tag took a picture entry";
    for (int f = 0; f < 3; ++f) Frame(tag, "town_tag_half");
    EXPECT_EQ(g_Tagging.m_tagTexturesPending, 0) << "the tag's picture is in";
    ExpectStoredPicture("town-tag-sprayed-half");

    tag->m_fProgress = 1.0f;
    Frame(tag, "town_tag_done");
    ExpectStoredPicture("town-tag-sprayed-whole");
}

}  // namespace
