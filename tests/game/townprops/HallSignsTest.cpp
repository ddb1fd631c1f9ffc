// The hall's readable props as a player meets them: the disc's triggers put
// up the notice board, the fortune machine and the globe when the hall is
// the area; a script makes the player before one and sets the cards' key
// counts, and by scripted input (data/input/hall-signs.txt) he presses the
// action button there: his own tree opens the sign close-up, the card flies
// to the camera with its text while the game stands paused, and B puts the
// view away and the game runs on. The board shows its first unread message
// and marks it read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Random.h"
#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/GlobalName.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "game/anim/AnimationManager.h"
#include "engine/render/BlockedRendering.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/core/BulletinBoard.h"
#include "game/core/CameraService.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/SyncPointEnum.h"
#include "game/core/Pools.h"
#include "game/core/ModelIndices.h"
#include "game/flow/UserInputHandlers.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2DSigns.h"
#include "game/hud/Hud.h"
#include "game/hud/TextManager.h"
#include "game/peds/Ped.h"
#include "game/peds/PedStatsManager.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/Doors.h"
#include "game/weapons/PropAnim.h"
#include "game/weapons/PropLocker.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ScriptMadePlayer.h"
#include "support/WalkableMeshes.h"
#include "support/ScriptTestSupport.h"
#include "writers/formats/SampleHudCards.h"
#include "SquarePlayerScene.h"

namespace {

constexpr int kHall = 36;
const CVector kHallMiddle(400.0f, -400.0f, 0.1f);

// The test's main script: the player made in the hall and the cards' key
// counts set (cards 1 to 3 of each).
const char* const kMainScript = R"(
function gamemain()
    PlayerCreateXYZ(400.0, -401.0, 0.1)
    HUDSetNumGlobeKeys(4)
    HUDSetNumFortuneTellerKeys(4)
    while true do
        Wait(0)
    end
end
)";

class HallSigns : public SquarePlayerScene {
protected:
    void SetUp() override {
        // In the hall, with its room, furniture and floor streamed in (the
        // floor joining the walkable mesh, as the game's navigation has it)
        // and its props put up from the town's world data.
        ASSERT_NO_FATAL_FAILURE(StartScene(kHallMiddle, {}, kMainScript,
                                           MARROWFEN_SOURCE_DIR "/data/input/hall-signs.txt", kHall));

        // The HUD with its texts and fonts.
        CFont::Initialize();
        TextManager::Init();
        ASSERT_TRUE(TextManager::Load());
        CHud::Initialize();
        m_signs = dynamic_cast<HUD2DSigns*>(CHud::m_HUDComponentPtrArray[HUD2DSigns::kSlot]);
        ASSERT_NE(m_signs, nullptr);

        // The board's card and three notices, as a mission's script posts
        // them.
        CBulletinBoardMgr::Initialise();
        CBulletinBoardMgr::SetBulletinTexture(formats::kSampleBulletinTxd);
        for (const char* key : {"BB_HALL01", "BB_HALL02", "BB_HALL03"})
            CBulletinBoardMgr::AddBulletinMessage(key, nullptr);
        SetBulletinBoard(&CBulletinBoardMgr::Answer());
    }
    void BeforeStreaming() override { m_navigation = std::make_unique<navtest::WalkableMeshNavigation>(); }
    void TearDown() override {
        if (m_transitions) {
            theAreaTransitionManager().Reset();
            g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
            BlockedRendering::getInstance().clearBlocked("HallSignsTest", __LINE__);
            g_CameraManager.SetScreenFade(0.0f, 0, false);
        }
        if (m_signs != nullptr && m_signs->m_bVisible) m_signs->SetVisibility(false);
        CTimer::m_UserPause = false;
        EndScene();
    }
    void BeforeUnload() override {
        SetBulletinBoard(nullptr);
        CBulletinBoardMgr::Initialise();
        CFont::DrawFonts();
        // The fonts' pictures go with the level's dictionaries.
        CFont::Shutdown();
    }
    void AfterUnload() override { m_navigation.reset(); }

    // The prop seen from the room, drawn and given its frames near the
    // camera, so that it has its animated instance and its sockets.
    void InView(CPropAnim* prop, const CVector& eye, const char* dumpName) {
        Look(eye, prop->GetPosition());
        DrawFrame(dumpName);
        for (int f = 0; f < 2; ++f) {
            prop->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
            CStreaming::LoadAllRequestedModels(false);
        }
        DrawFrame(dumpName);
    }

    // Game frames of 33 ms up to `ms` of input time, in the game's order:
    // the pads; while the game is not paused, the scripts and the world;
    // then the frame's scan of what the camera sees and the HUD's sign
    // element, as the frame draws it.
    void PlayTo(int64_t ms) {
        while (m_input.Now() + kFrameMs <= ms) {
            m_input.AdvanceBy(kFrameMs);
            HandlePadUserInput(*CPads::GetPad(0));
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMillisecondsPauseMode += kFrameMs;
            if (!CTimer::m_UserPause) {
                CTimer::m_snTimeInMilliseconds += kFrameMs;
                CTimer::ms_fTimeStep = 50.0f / 30.0f;
                ScriptManager::Update();
                CWorld::Process();
                if (m_transitions) {
                    // The change of area with the camera's fades, which end
                    // at once.
                    theAreaTransitionManager().Update();
                    g_CameraManager.Update();
                    g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
                }
                RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            }
            CRenderer::ConstructRenderList();
            CStreaming::LoadAllRequestedModels(false);
            if (m_signs->m_bVisible) {
                CFont::InitPerFrame();
                m_signs->Draw();
                CFont::DrawFonts();
            }
        }
    }

    bool m_transitions = false;  // the frames run the area transitions too
    HUD2DSigns* m_signs = nullptr;
    std::unique_ptr<navtest::WalkableMeshNavigation> m_navigation;
};

// The input's times in each round: the action button pressed before the
// prop (held until the view is open), the card in front of the camera, B
// pressed (the view gone once it is let go).
constexpr int64_t kRound = 6000;
constexpr int64_t kPressAction = 2000;
constexpr int64_t kOpenBy = 3200;
constexpr int64_t kCardArrived = 3500;
constexpr int64_t kStepBack = 4000;

TEST_F(HallSigns, TheTriggersPutUpTheHallsReadablePropsWithTheirSockets) {
    ASSERT_GE(MI_2DSIGN, 0) << "the model table names the board";
    ASSERT_GE(MI_FORTUNE_TELLER, 0);
    ASSERT_GE(MI_GLOBE, 0);
    for (int model : {MI_2DSIGN, MI_FORTUNE_TELLER, MI_GLOBE}) {
        SCOPED_TRACE(model);
        CPropAnim* prop = FirstProp(model);
        ASSERT_NE(prop, nullptr) << "placed by its trigger in the hall";
        InView(prop, prop->GetPosition() + CVector(2.5f, 0.0f, 1.5f), "hall_signs_props");
        ASSERT_NE(prop->m_pAnimInstance, nullptr);
        CMatrix front;
        ASSERT_TRUE(G_GetSocketMat(prop, HashUCstring("Front"), &front, false));
        EXPECT_GT(front.pos.x, prop->GetPosition().x + 0.5f) << "the reader stands on the room's side";
    }
    CMatrix sign;
    ASSERT_TRUE(G_GetSocketMat(FirstProp(MI_2DSIGN), HashUCstring("Sign"), &sign, false));
    EXPECT_NEAR(sign.pos.z, FirstProp(MI_2DSIGN)->GetPosition().z + 1.45f, 0.01f) << "the board's face";
}

// Before each prop in turn: the action button opens its close-up through
// the player's tree, the card arrives with the game paused, B closes it.
TEST_F(HallSigns, ThePlayerReadsEachPropAndStepsBack) {
    struct Case {
        const char* name;
        int model;
        const char* picture;
    };
    const Case cases[] = {{"notice board", MI_2DSIGN, "hall-notice-board"},
                          {"fortune machine", MI_FORTUNE_TELLER, "hall-fortune-card"},
                          {"globe", MI_GLOBE, "hall-globe-card"}};
    PlayTo(1000);
    ASSERT_NE(Player(), nullptr) << "the script made the player";
    int64_t round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t at = round;
        round += kRound;
        CPropAnim* prop = FirstProp(c.model);
        ASSERT_NE(prop, nullptr);
        InView(prop, prop->GetPosition() + CVector(2.5f, 0.4f, 1.4f), c.picture);
        CMatrix front;
        ASSERT_TRUE(G_GetSocketMat(prop, HashUCstring("Front"), &front, false));
        Player()->SetPosition(CVector(front.pos.x, front.pos.y, Player()->GetPosition().z));
        Look(CVector(front.pos) + CVector(1.6f, 0.4f, 1.4f), prop->GetPosition());
        PlayTo(at + kPressAction - kFrameMs);
        ASSERT_FALSE(m_signs->m_bVisible);
        // The card drawn the same whatever ran before (its picture is kept).
        base::SeedRandom(7);
        PlayTo(at + kOpenBy);
        ASSERT_TRUE(m_signs->m_bVisible) << "the action button held before it opened the close-up";
        EXPECT_TRUE(CTimer::m_UserPause) << "the game stands paused";
        ASSERT_NE(m_signs->CurrentSign(), nullptr);
        const bool board = c.model == MI_2DSIGN;
        if (board) {
            EXPECT_EQ(m_signs->CurrentSign(), &m_signs->m_BulletinBoard);
            EXPECT_EQ(m_signs->m_BulletinBoard.MessageCount(), 3);
            EXPECT_EQ(m_signs->m_BulletinBoard.CurrentMessage(), 0);
        } else {
            const auto* card = static_cast<HUD2DSigns::CCardSign*>(m_signs->CurrentSign());
            EXPECT_GE(card->m_nCard, 1);
            EXPECT_LE(card->m_nCard, 3);
        }
        const uint32_t pausedAt = CTimer::m_snTimeInMilliseconds;
        PlayTo(at + kCardArrived);
        EXPECT_TRUE(m_signs->HasCard()) << "its card streamed in";
        EXPECT_EQ(m_signs->Approach(), 1.0f) << "before the camera";
        EXPECT_EQ(CTimer::m_snTimeInMilliseconds, pausedAt) << "the game's clock held";
        if (board) {
            EXPECT_EQ(CBulletinBoardMgr::GetMessageKeyHash(0), HashUCstring("BB_HALL01"));
            int indexes[IBulletinBoard::kMaxMessages], count = 0, firstUnread = 0;
            CBulletinBoardMgr::GetBulletinBoardMsgData(indexes, count, firstUnread);
            EXPECT_EQ(firstUnread, 1) << "the first notice read; the others unread behind it";
            EXPECT_EQ(indexes[0], 0);
        }
        DrawFrame(c.picture);
        CFont::InitPerFrame();
        m_signs->Draw();
        CFont::DrawFonts();
        ExpectStoredPicture(c.picture);

        PlayTo(at + kStepBack + 10 * kFrameMs);
        EXPECT_FALSE(m_signs->m_bVisible) << "B put it away";
        EXPECT_FALSE(CTimer::m_UserPause) << "the game runs on";
        EXPECT_FALSE(m_signs->HasCard());
        EXPECT_GT(CTimer::m_snTimeInMilliseconds, pausedAt);
    }
}

// The help messages the player's targeting shows, as the HUD is told them.
class HallHelpLog : public NoHudService {
public:
    void SetNewHelpMessage(const char* key) override { last = key != nullptr ? key : ""; }
    std::string last;
};

// The feet's sync points named as start-up names them (the player's
// targeting finds a prop to use by them), for one scene.
struct HallSyncNames {
    HallSyncNames() {
        std::copy(std::begin(CPAnimModelInfo::sSyncHashNames), std::end(CPAnimModelInfo::sSyncHashNames), saved);
        for (int i = 0; i < CPAnimModelInfo::kNumSyncs; ++i)
            CPAnimModelInfo::sSyncHashNames[i] = HashUCstring(SyncPointEnum::GetName(i));
    }
    ~HallSyncNames() { std::copy(std::begin(saved), std::end(saved), CPAnimModelInfo::sSyncHashNames); }
    uint32_t saved[CPAnimModelInfo::kNumSyncs] = {};
};

// Before the north locker's front, the locker's tree tells the player how to
// open it, and the action button (data/input/hall-locker.txt) opens it
// through his tree: the chapter keeps it opened, so when the hall's props go
// and come back the locker made again opens at once; the other stays shut.
TEST_F(HallSigns, ThePlayerOpensALockerWhichStaysOpenedWhenTheHallComesBack) {
    std::string error;
    ASSERT_TRUE(m_input.LoadFile(MARROWFEN_SOURCE_DIR "/data/input/hall-locker.txt", &error)) << error;
    PlayTo(1000);
    ASSERT_NE(Player(), nullptr) << "the script made the player";
    const int lockerModel = CModelInfo::GetModelIndex("town_locker");
    auto lockers = [&] {
        std::vector<CPropAnim*> found;
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i);
            if (p != nullptr && static_cast<int>(p->m_nModelIndex) == lockerModel) found.push_back(p);
        }
        std::sort(found.begin(), found.end(),
                  [](CPropAnim* a, CPropAnim* b) { return a->GetPosition().y > b->GetPosition().y; });
        return found;
    };
    auto plays = [](CPropAnim* prop, const char* node) {
        prop->PreActionTreeUsage();
        return prop->m_ActionController.IsPlaying(node, true, true);
    };
    std::vector<CPropAnim*> found = lockers();
    ASSERT_EQ(found.size(), 2u);
    CPropAnim* north = found[0];
    const CVector northAt = north->GetPosition();
    InView(north, northAt + CVector(-2.4f, -0.6f, 1.5f), "hall_locker");
    CMatrix front;
    ASSERT_TRUE(G_GetSocketMat(north, HashUCstring("FeetSync"), &front, false));
    EXPECT_LT(front.pos.x, northAt.x - 0.5f) << "its user stands in the room";
    Player()->SetPosition(CVector(front.pos.x, front.pos.y, Player()->GetPosition().z));
    Player()->SetPedHeading(-1.5707964f);  // facing it (east)

    HallSyncNames syncs;
    HallHelpLog help;
    SetHudService(&help);
    PlayTo(1900);
    EXPECT_EQ(Player()->m_PedMemory.m_InteractiveTarget.m_pEntity.Get(), north) << "his target";
    EXPECT_EQ(help.last, "USE_LOCKER") << "the locker's tree names its use";
    SetHudService(nullptr);
    EXPECT_TRUE(plays(north, "Closed"));

    PlayTo(3000);
    EXPECT_TRUE(north->GetPropFlag(PropFlag::kLockerStored)) << "the chapter keeps it opened";
    EXPECT_TRUE(plays(north, "Opened")) << "the action button opened it";
    EXPECT_FALSE(found[1]->GetPropFlag(PropFlag::kLockerStored));

    // The hall's props go with the area and come back with it.
    auto enter = [](int area) {
        CGameState::currArea = area;
        g_AreaTransitionManager->ClearAreaProps(VisibleAreaEnum(area));
        g_AreaTransitionManager->CreateAreaProps(VisibleAreaEnum(area));
    };
    enter(0);
    EXPECT_TRUE(lockers().empty());
    enter(kHall);
    found = lockers();
    ASSERT_EQ(found.size(), 2u);
    for (CPropAnim* locker : found) InView(locker, northAt + CVector(-2.4f, -0.6f, 1.5f), "hall_locker_back");
    EXPECT_TRUE(found[0]->GetPropFlag(PropFlag::kLockerStored));
    EXPECT_TRUE(plays(found[0], "Opened")) << "made again, it opens at once";
    EXPECT_FALSE(plays(found[1], "Opened"));
}

// The hall's side door leads out to the lane: before it, the action button
// (data/input/hall-door.txt) plays its open node through the player's tree,
// and the change of area starts on the frame the door starts to swing, not
// once it is open; the door swings on through the fade, and the player
// comes out on the lane.
TEST_F(HallSigns, ThePlayerOpensTheSideDoorAndTheAreaChangesAsItSwings) {
    std::string error;
    ASSERT_TRUE(m_input.LoadFile(MARROWFEN_SOURCE_DIR "/data/input/hall-door.txt", &error)) << error;
    theAreaTransitionManager().Reset();
    theAreaTransitionManager().ResetTranstionPoints();
    g_CameraManager.SetScreenFade(0.0f, 0, false);
    m_transitions = true;
    PlayTo(1000);
    ASSERT_NE(Player(), nullptr) << "the script made the player";
    Trigger* trigger = g_TriggerManager.GetTrigger("DT_HallSideDoor");
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(theAreaTransitionManager().GetTeleportAreaCode(trigger), 0) << "it leads out to the streets";
    CPropAnim* door = FirstProp(CModelInfo::GetModelIndex("town_door"));
    ASSERT_NE(door, nullptr) << "put up by its trigger in the hall";
    EXPECT_EQ(door->m_pTrigger, trigger);
    EXPECT_TRUE(door->GetPropFlag(PropFlag::kAreaTransition));
    const CVector eye = door->GetPosition() + CVector(3.2f, 2.6f, 1.6f);
    InView(door, eye, "hall_side_door");
    CMatrix outside;
    ASSERT_TRUE(G_GetSocketMat(door, HashUCstring("Outside"), &outside, false));
    EXPECT_GT(outside.pos.y, door->GetPosition().y + 0.5f) << "its user stands in the room";
    Player()->SetPosition(CVector(outside.pos.x, outside.pos.y, Player()->GetPosition().z));
    Player()->SetPedHeading(3.1415927f);  // facing it (south)
    auto plays = [door](const char* node) {
        door->PreActionTreeUsage();
        return door->m_ActionController.IsPlaying(node, true, true);
    };
    PlayTo(1900);
    EXPECT_FALSE(plays("OPEN"));
    EXPECT_EQ(theAreaTransitionManager().GetTransitionTrigger(), nullptr);

    // Frame by frame from the press: the transition is asked for on the
    // frame the open node starts.
    int openedAt = -1, askedAt = -1;
    for (int frame = 0; frame < 12 && openedAt < 0; ++frame) {
        PlayTo(m_input.Now() + kFrameMs);
        if (plays("OPEN")) openedAt = frame;
        if (askedAt < 0 && theAreaTransitionManager().IsLoading()) askedAt = frame;
    }
    ASSERT_GE(openedAt, 0) << "the action button opened it by its open node";
    EXPECT_EQ(askedAt, openedAt) << "the change of area starts as it begins to swing";
    EXPECT_EQ(CGameState::currArea, kHall) << "the hall stays while the screen fades";

    // Part way through its swing.
    PlayTo(m_input.Now() + 8 * kFrameMs);
    EXPECT_EQ(CGameState::currArea, kHall);
    // From along the wall, so the leaf's turn shows.
    Look(door->GetPosition() + CVector(4.2f, 1.6f, 2.4f), door->GetPosition() + CVector(0.3f, -0.6f, 1.0f));
    DrawFrame("hall_side_door_swinging");
    ExpectStoredPicture("hall-side-door-swinging");

    // Through the fade and out on the lane.
    for (int frame = 0; frame < 300 && theAreaTransitionManager().IsLoading(); ++frame)
        PlayTo(m_input.Now() + kFrameMs);
    EXPECT_FALSE(theAreaTransitionManager().IsLoading());
    EXPECT_EQ(CGameState::currArea, 0);
    const CVector at = Player()->GetPosition();
    EXPECT_NEAR(at.x, -101.0f, 0.05f);
    EXPECT_NEAR(at.y, -409.0f, 0.05f);
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled()) << "his controls back";
}

}  // namespace
