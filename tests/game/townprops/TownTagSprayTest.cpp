// A tag sprayed on the square's wall by pad 0 through the game's input
// handlers and the trees of the disc (data/input/town-tag.txt): the player
// stands before the tag location on the Gullhouse's west wall with a spray
// can in his pockets; the action button draws the can, the location takes
// its picture and the tagging meter comes up; as he paints the meter's
// strokes the tag on the wall grows with his spray, in the colour of the
// hour; once the meter is done the tag stands whole, the location can be
// tagged no more, the statistic counts the tag and the can goes back into
// his pockets.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "base/Random.h"
#include "game/actiontree/tracks/PropTagTracks.h"
#include "game/core/CameraService.h"
#include "game/core/ModelIndices.h"
#include "game/hud/Font.h"
#include "game/hud/HUDTaggingMeter.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/progress/Stats.h"
#include "game/streaming/TxdStore.h"
#include "game/visuals/TimeOfDay.h"
#include "game/weapons/Tagging.h"
#include "game/weapons/WeaponInventory.h"
#include "support/WalkableMeshes.h"
#include "writers/formats/SampleKinds.h"
#include "SquarePlayerScene.h"

namespace town_tag_spray {

const CVector kWallTag(-98.6f, -404.1f, 1.3f);
constexpr int kTagsSprayed = 200;

// The player made on the pavement west of the wall; the test puts him on
// the location's own standing place.
const char* const kTagScript = R"(function gamemain()
    PlayerCreateXYZ(-99.4, -404.1, 0.2)
    PlayerFaceHeading(-1.5707963)
    while true do
        Wait(0)
    end
end
)";

class TownTagSpray : public SquarePlayerScene {
protected:
    void SetUp() override {
        m_savedHour = gNormalizedTime;
        m_savedStat = CStats::GetAsInt(kTagsSprayed);
        // The tag's colours are drawn from the game's sequence: the same
        // whatever ran before.
        m_savedSeed = base::sRandomSeed;
        base::sRandomSeed = 4242;
        // The square with the tag location, and the can to be drawn.
        ASSERT_NO_FATAL_FAILURE(StartScene(kWallTag, {formats::kSampleSprayCanIndex}, kTagScript,
                                           MARROWFEN_SOURCE_DIR "/data/input/town-tag.txt"));
        // The HUD, the meter with its layout among it.
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        m_meter = HUDTaggingMeter::Get();
        ASSERT_TRUE(m_meter->HasRecord()) << "the disc's layout places the meter";
    }
    // The tagging, and the square's ground joining the walkable mesh (as
    // the game's navigation has it: the tagger's stand is reached on it).
    void BeforeStreaming() override {
        Tagging::Init();
        m_navigation = std::make_unique<navtest::WalkableMeshNavigation>();
    }
    void BeforeUnload() override {
        m_meter->Reset();
        m_meter->Clear();
        // The fonts' pictures go with the level's dictionaries.
        CFont::DrawFonts();
        CFont::Shutdown();
        Tagging::Init();
        PropTaggedTrack::ResetFactionCounters();
    }
    void AfterUnload() override { m_navigation.reset(); }
    void TearDown() override {
        EndScene();
        CStats::SetAsInt(kTagsSprayed, m_savedStat);
        base::sRandomSeed = m_savedSeed;
        gNormalizedTime = m_savedHour;
    }

    static CPropAnim* TheLocation() { return FirstProp(MI_TAGSML); }
    static bool Plays(CPropAnim* prop, const char* node) {
        prop->PreActionTreeUsage();
        return prop->m_ActionController.IsPlaying(node, true, true);
    }
    // From the square north-west of the wall, past the player's shoulder,
    // the tag to one side of the meter in the screen's middle.
    static void LookAtTheWall() { Look(kWallTag + CVector(-4.0f, 2.6f, 0.5f), kWallTag + CVector(0.0f, -1.6f, 0.0f)); }

    // One game frame of 33 ms, in the game step's order: the pads, the
    // scripts, the world, the weapons, the spray tags, the animation; the
    // frame's scan of what the camera sees (the location near it takes its
    // step and streams in its tree); with a picture, the world and its tags
    // drawn (else only the tag pass); then the HUD's tagging meter, which
    // reads the pad as it draws.
    void Step(const char* picture) {
        StepPadsScriptsAndWorld();
        Tagging::Update();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
        LookAtTheWall();
        if (CPropAnim* tag = TheLocation()) tag->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
        CStreaming::LoadAllRequestedModels(false);
        if (picture != nullptr) {
            DrawFrameWithTags(picture);
        } else {
            // The tag pass every frame, as the game's: a tag picture no
            // frame draws is let go by the tagging's next update.
            CRenderer::ConstructRenderList();
            Tagging::Render(false);
        }
        if (m_meter->m_bVisible) m_meter->Draw();
    }
    void PlayTo(int64_t ms) {
        while (m_input.Now() + kFrameMs <= ms) Step(nullptr);
    }
    void Picture(const char* name) {
        Step(name);
        ExpectStoredPicture(name);
    }

    HUDTaggingMeter* m_meter = nullptr;
    std::unique_ptr<navtest::WalkableMeshNavigation> m_navigation;
    int m_savedStat = 0;
    int32_t m_savedSeed = 0;
    float m_savedHour = 0.0f;
};

TEST_F(TownTagSpray, HeSpraysTheSquaresTagWhichGrowsInTheColourOfTheHourAndIsCounted) {
    // Late in the afternoon: the tag's colour lies a fifth of the way to
    // its night colour.
    gNormalizedTime = 0.2f;
    PlayTo(1000);
    CPed* player = Player();
    ASSERT_NE(player, nullptr) << "the script made the player";
    CPropAnim* tag = TheLocation();
    ASSERT_NE(tag, nullptr) << "put up by its trigger on the wall";
    ASSERT_NE(tag->m_pActionTree, nullptr) << "its tree streamed in by name";
    ASSERT_NE(tag->m_pAnimInstance, nullptr) << "near the camera, it has its sockets";
    CMatrix front;
    ASSERT_TRUE(G_GetSocketMat(tag, HashUCstring("Front"), &front, false));
    EXPECT_LT(front.pos.x, kWallTag.x - 0.5f) << "its tagger stands on the square's side";
    player->SetPosition(CVector(front.pos.x, front.pos.y, player->GetPosition().z));
    player->SetPedHeading(-1.5707963f);  // facing it (east)
    player->m_pWeaponInventory->Add(formats::kSampleSprayCanIndex, 1, false, false);
    const int sprayed = CStats::GetAsInt(kTagsSprayed);
    EXPECT_TRUE(Plays(tag, "Untagged"));

    // The action button: the can in his hand, the location's picture, the
    // meter up with the tag's first stroke waiting for A.
    PlayTo(2300);
    EXPECT_EQ(Held(player), formats::kSampleSprayCanIndex) << "the can drawn";
    EXPECT_TRUE(Plays(tag, "Tagged"));
    EXPECT_FALSE(Plays(tag, "NotUseable"));
    EXPECT_TRUE(m_meter->m_bVisible);
    EXPECT_TRUE(m_meter->m_bActive);
    EXPECT_TRUE(g_Tagging.GetTagUnderWay());
    ITagTrack* track = Tagging::FindTagTrack(tag);
    ASSERT_NE(track, nullptr) << "the location's tagged track";
    EXPECT_EQ(track->GetActualTXDName(), HashUCstring("TagSquare")) << "the square's own picture";
    EXPECT_EQ(tag->m_fProgress, 0.0f);
    const CVector stood = player->GetPosition();

    // Half way through his strokes the tag on the wall has grown with the
    // meter; its colour is the hour's blend.
    PlayTo(5200);
    const float half = m_meter->GetDrawProgress();
    EXPECT_GT(half, 0.2f);
    EXPECT_LT(half, 0.8f);
    // The wall takes the meter's progress as the world steps, before the
    // meter paints the frame's stroke: it is a frame behind.
    EXPECT_NEAR(tag->m_fProgress, half, 0.02f) << "the wall follows his spray";
    EXPECT_LE(tag->m_fProgress, half);
    const CRGBA colour = track->GetColor();
    EXPECT_EQ(colour.alpha, 255);
    Picture("town-tag-spraying");
    EXPECT_LT((player->GetPosition() - stood).Magnitude2D(), 0.05f) << "he stands while he sprays";

    // The meter done: a whole tag, booked once; the location is tagged for
    // good and the can put away.
    PlayTo(9000);
    EXPECT_FALSE(m_meter->m_bActive);
    EXPECT_FALSE(g_Tagging.GetTagUnderWay());
    EXPECT_EQ(tag->m_fProgress, 1.0f);
    EXPECT_TRUE(Plays(tag, "NotUseable")) << "tagged, it can be tagged no more";
    EXPECT_TRUE(Plays(tag, "Tagged"));
    EXPECT_EQ(CStats::GetAsInt(kTagsSprayed), sprayed + 1) << "the statistic counts it";
    unsigned trigger = 0, by = 0;
    EXPECT_TRUE(g_Tagging.GetTagCompleted(&trigger, &by)) << "the scripts may hear of it";
    EXPECT_EQ(by, player->GetUniqueId());
    EXPECT_EQ(Held(player), -1) << "the can put away";
    EXPECT_EQ(player->m_pWeaponInventory->FindGetCount(formats::kSampleSprayCanIndex), 1) << "in his pockets";
    Picture("town-tag-sprayed");

}

}  // namespace town_tag_spray
