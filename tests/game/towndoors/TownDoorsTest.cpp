// The town's two walk-in doors on the sample disc, as a player meets them:
// the disc's scripts register the area scripts, the player stands in the
// door's trigger, the area transition loads the area's script and the
// script takes over. At the Gullhouse the crier's cutscene plays and the
// player has his controls back when it ends; at the tailor's the clothing
// store opens, a purchase is made, and leaving the store rebuilds the
// player in it and sets him back on the pavement. The hall is drawn after
// the cutscene and must match its stored picture (tests/data/pictures).
// The radar's mini-map shows the street's map outside and the hall's floor
// inside, where a blip on the square shows at the hall's door.
// They run in a program of their own, with a disc of their own mounted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "engine/input/UserInputManager.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/areas/AreaRegistry.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/PointListManager.h"
#include "game/areas/Trigger.h"
#include "game/areas/TriggerManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ScriptEvents.h"
#include "game/core/StoreServices.h"
#include "game/hud/HUDStoreHosts.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/placement/IplStore.h"
#include "game/peds/ClothingManager.h"
#include "game/peds/PlayerPed.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptEventsImpl.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/Streaming.h"
#include "game/world/ColStore.h"
#include "game/world/World.h"
#include "support/PadPress.h"
#include "support/TestSupport.h"
#include "support/TownGarage.h"
#include "game/streamdisc/StreetView.h"

namespace {

// The cutscene's subtitles as a viewer notes them: each change once.
class SubtitleNotes : public NoHudService {
public:
    void SetCutsceneSubtitle(const char* key) override {
        if (shown.empty() || shown.back() != key) shown.emplace_back(key);
    }
    std::vector<std::string> shown;
};

bool SubtitlesOn() { return true; }

// The front end's menu input as the store reads it: the controls the test
// presses, always ready.
class StorePresses final : public IStoreServices {
public:
    bool IsRightDown() const override { return right; }
    bool IsControlPressed(int control) const override { return pressed.count(control) != 0; }
    bool right = false;
    std::set<int> pressed;
};

class TownDoors : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet(&StreetView::StartAnimationModelLists));
        m_links.subtitlesOn = &SubtitlesOn;
        SetCutsceneLinks(&m_links);
        SetHudService(&m_hud);
        SetScriptEvents(&TheScriptEvents());
        EnsureRegistries();
        ArchiveFileRecord::Init();
        theAreaTransitionManager().Reset();
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        m_player->SetPosition(-62.5f, -387.5f, 0.2f);
        CWorld::Add(m_player);
        CWorld::Player.m_pPed = m_player;
        g_Controller0Ped = m_player;
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CCutsceneMgr::Initialise();
        CColStore::GenerateAllBoundingBoxes();
        padpress::ReleasePad0();

        // The town's world data, and the disc's scripts as the game starts
        // them; the first script launches the town's area registrations.
        DATManager::LoadDat("town.dat", 0);
        DATManager::InitAfterLoad();
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::Init();
        ASSERT_NE(ScriptManager::LoadScript("TownAreas.lua", true), nullptr);
        Frame();
    }
    void TearDown() override {
        if (HUDClothing::Get().m_bVisible) HUDClothing::Get().OnClose();
        CClothingManager::UnloadClothingOverlay();
        SetStoreServices(nullptr);
        SetStoreScreenFactory(nullptr);
        for (HUDComponent*& element : CHud::m_HUDComponentPtrArray) element = nullptr;
        ScriptManager::Purge();
        TakeDownTownGarage();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        NArea::CAreaRegistry::SetScriptForArea(36, "");
        NArea::CAreaRegistry::SetScriptForArea(34, "");
        CCutsceneMgr::DeleteCutsceneData();
        theAreaTransitionManager().Reset();
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        g_CameraManager.ShutDown();
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.SetFollowTarget(nullptr);
        g_Controller0Ped = nullptr;
        CWorld::Player.m_pPed = nullptr;
        CWorld::Remove(m_player);
        delete m_player;
        SetScriptEvents(nullptr);
        SetCutsceneLinks(nullptr);
        SetHudService(nullptr);
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        CTimer::m_UserPause = false;
        CColStore::RemoveAllCollision();
        HUDRadar::ReleaseTextures();
        StreetView::TearDown();
        CGameState::currArea = 0;
    }

    // One game frame of 33 ms: the transition, the scripts, the cutscene,
    // the cameras, the subtitles and the HUD; fades end at once.
    void Frame() {
        CTimer::m_snTimeInMilliseconds += 33;
        CTimer::m_snTimeInMillisecondsPauseMode += 33;
        ++CTimer::m_FrameCounter;
        CTimer::ms_fTimeStep = CTimer::ms_fTimeStepNonClipped = 50.0f / 30.0f;
        theAreaTransitionManager().Update();
        ScriptManager::Update();
        CCutsceneMgr::Update();
        g_CameraManager.Update();
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget;
        CCutsceneMgr::DrawSubtitles();
        CHud::Draw();
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }

    // The player stood in the named trigger, as if he had walked there.
    void StepInto(const char* name) {
        const Trigger* trigger = g_TriggerManager.GetTrigger(name);
        ASSERT_NE(trigger, nullptr) << name;
        m_player->SetPosition(trigger->m_vecPosition);
    }

    RootScope m_root;  // the trees' root, the camera's tree under it
    CutsceneLinks m_links;
    SubtitleNotes m_hud;
    CPlayerPed* m_player = nullptr;
};

TEST_F(TownDoors, TheHallsDoorPlaysTheCrierAndHandsControlBack) {
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(36), "Gullhouse.lua");
    ASSERT_NO_FATAL_FAILURE(StepInto("SV_GullhouseIn"));

    int startedAt = -1, endedAt = -1;
    for (int frame = 0; frame < 900 && endedAt < 0; ++frame) {
        Frame();
        if (startedAt < 0 && CCutsceneMgr::ms_running) {
            startedAt = frame;
            EXPECT_EQ(CGameState::currArea, 36) << "the hall loaded before the cutscene";
            EXPECT_NE(ScriptManager::GetScriptByName("Gullhouse.lua"), nullptr);
        }
        if (startedAt >= 0 && !CCutsceneMgr::ms_running) endedAt = frame;
        if (startedAt >= 0 && endedAt < 0 && frame == startedAt + 30) {
            EXPECT_EQ(g_CameraManager.m_CurrentCameraType, CAMERA_CUTSCENE) << "the cutscene's camera took over";
        }
    }
    ASSERT_GE(startedAt, 0) << "the hall's script started the cutscene";
    ASSERT_GE(endedAt, 0) << "and it ended";
    EXPECT_GE(endedAt - startedAt, 170) << "it played its six seconds";
    EXPECT_EQ(m_hud.shown, (std::vector<std::string>{"CUT_CRIER_01", "CUT_CRIER_02"}));

    // Control is the player's again: the cutscene's data gone, the world
    // stepped whole, input on, and the player still in the hall.
    EXPECT_FALSE(CCutsceneMgr::ms_loaded);
    EXPECT_FALSE(CWorld::bProcessCutsceneOnly);
    EXPECT_TRUE(g_UserInputManager.IsInputEnabled());
    EXPECT_FALSE(theAreaTransitionManager().IsLoading());
    EXPECT_EQ(CGameState::currArea, 36);
    LuaScript* hall = ScriptManager::GetScriptByName("Gullhouse.lua");
    ASSERT_NE(hall, nullptr) << "the hall's script stays while the player is inside";
    EXPECT_EQ(hall->ExecuteFunctionCall("CrierPlayed", 0, false), 1);

    // The hall as he sees it from its door once the cutscene is over.
    CIplStore::LoadIpls(m_player->GetPosition(), false);
    CStreaming::LoadAllRequestedModels(false);
    Look(CVector(399.0f, -404.5f, 1.7f), CVector(400.0f, -396.0f, 1.0f));
    DrawFrame("town_hall_after_cutscene");
    ExpectStoredPicture("town_hall_after_cutscene");
}

// The section picture the mini-map draws under the player now, by name.
std::string MapUnderPlayer(const CVector& at) {
    int column = 0, row = 0;
    HUDRadar::SectionOf(CVector2D(at.x, at.y), column, row);
    const CTexture* t = HUDRadar::SectionTexture(column, row, HUDRadar::LookForInteriorTxd());
    return t != nullptr ? t->GetName() : "";
}

TEST_F(TownDoors, TheRadarShowsTheStreetsAndInsideTheHallItsFloorWithTheSquareAtItsDoor) {
    CHud::Initialize();
    HUDRadar::Initialize();
    // The offered mission's mark on the square.
    const CVector mark(-76.5f, -390.5f, 0.2f);
    const int blip = HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, mark, CRGBA(), BlipStyleEnum::RADAR,
                                                      RadarIconEnum::MISSION, false);
    ASSERT_NE(blip, -1);

    // On the main street the frame asks for the sections round him and,
    // once they are in, draws the street's map.
    Frame();
    CStreaming::LoadAllRequestedModels(false);
    Frame();
    EXPECT_EQ(HUDRadar::Get().m_RadarCentre.x, m_player->GetPosition().x) << "the radar follows him";
    EXPECT_EQ(MapUnderPlayer(m_player->GetPosition()), "radar289");
    EXPECT_EQ(HUDRadar::GetBlipCoordBasedOnZone(mark).x, mark.x) << "on the street the mark is where it is";

    // Through the hall's door, the cutscene over: the hall's floor, and the
    // square's mark at the hall's own door.
    ASSERT_NO_FATAL_FAILURE(StepInto("SV_GullhouseIn"));
    bool played = false;
    for (int frame = 0; frame < 900 && !(played && !CCutsceneMgr::ms_running); ++frame) {
        Frame();
        played = played || CCutsceneMgr::ms_running;
    }
    ASSERT_TRUE(played);
    ASSERT_EQ(CGameState::currArea, 36);
    Frame();
    CStreaming::LoadAllRequestedModels(false);
    Frame();
    EXPECT_TRUE(HUDRadar::LookForInteriorTxd()) << "inside, on the ground floor";
    const CVector& at = m_player->GetPosition();
    int column = 0, row = 0;
    HUDRadar::SectionOf(CVector2D(at.x, at.y), column, row);
    char floor[16];
    std::snprintf(floor, sizeof floor, "1stradar%02d", column + row * HUDRadar::Get().Sections());
    EXPECT_EQ(MapUnderPlayer(at), floor);
    const CVector shown = HUDRadar::GetBlipCoordBasedOnZone(mark);
    EXPECT_NEAR(shown.x, 399.0f, 0.01f) << "the hall's door";
    EXPECT_NEAR(shown.y, -405.4f, 0.01f);
    HUDRadar::InitBlips();
}

// The icons one frame's radar drew: an icon's draw that goes on to put a
// picture or a dot on the screen.
std::set<int> RadarIconsDrawn(const std::vector<std::string>& entries) {
    std::set<int> icons;
    const std::string sprite = "HUDRadar::DrawRadarSprite(";
    for (size_t i = 0; i + 1 < entries.size(); ++i) {
        if (entries[i].rfind(sprite, 0) != 0) continue;
        const std::string& next = entries[i + 1];
        if (next.rfind("CSprite2d::DrawTexturedRect", 0) == 0 || next.rfind("HUDRadar::ShowRadarTraceWithHeight", 0) == 0)
            icons.insert(std::atoi(entries[i].c_str() + sprite.size()));
    }
    return icons;
}

// Along the main street from the square to the tailor's, turning as he
// goes with the camera put behind him at each turn: the mini-map turns with
// the camera (what lies ahead of it is up on the map), over the street's
// map, with the offered mission's mark and the tailor's blip on it.
TEST_F(TownDoors, TheRadarTurnsWithThePlayerAlongTheStreet) {
    CHud::Initialize();
    HUDRadar::Initialize();
    const CVector mark(-76.5f, -390.5f, 0.2f), tailor(11.0f, -400.0f, 0.0f);
    constexpr int kTailorIcon = 14;
    ASSERT_NE(HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, mark, CRGBA(), BlipStyleEnum::RADAR,
                                               RadarIconEnum::MISSION, false),
              -1);
    ASSERT_NE(HUDRadar::SetCoordBlipWithSprite(BlipTypeEnum::COORD, tailor, CRGBA(), BlipStyleEnum::RADAR, kTailorIcon,
                                               false),
              -1);
    const struct {
        CVector at;
        float heading;
    } route[] = {
        {CVector(-62.5f, -387.5f, 0.2f), 0.0f},
        {CVector(-40.0f, -392.0f, 0.2f), -1.5708f},
        {CVector(-15.0f, -395.0f, 0.2f), 3.1416f},
        {CVector(5.0f, -396.0f, 0.2f), 1.5708f},
    };
    HUDRadar& radar = HUDRadar::Get();
    bool sawMark[2] = {false, false};
    for (const auto& step : route) {
        SCOPED_TRACE(step.at.x);
        m_player->SetPosition(step.at);
        m_player->SetHeading(step.heading);
        g_CameraManager.Reset();  // behind him, facing his way
        for (int frame = 0; frame < 90; ++frame) Frame();
        CStreaming::LoadAllRequestedModels(false);
        trace::Clear();
        trace::Enable(true);
        Frame();
        trace::Enable(false);
        const std::set<int> drawn = RadarIconsDrawn(trace::Take());

        // The camera behind him, looking his way.
        const CVector cam = g_CameraManager.GetPosition();
        CVector2D look(step.at.x - cam.x, step.at.y - cam.y);
        const float length = look.Magnitude();
        ASSERT_GT(length, 0.1f);
        look = CVector2D(look.x / length, look.y / length);
        const CVector forward = m_player->GetForwardVector();
        EXPECT_GT(look.x * forward.x + look.y * forward.y, 0.9f) << "the camera turned with him";

        const CVector2D ahead =
            radar.TransformRealWorldPointToRadarSpace(CVector2D(step.at.x + 10.0f * look.x, step.at.y + 10.0f * look.y));
        EXPECT_GT(ahead.y, 0.0f) << "ahead of the camera is up on the map";
        EXPECT_LT(std::fabs(ahead.x), 0.05f * ahead.y);
        // The mark is up on the map when it lies ahead of him, down when behind.
        const CVector2D onMap = radar.TransformRealWorldPointToRadarSpace(CVector2D(mark.x, mark.y));
        const bool markAhead = (mark.x - step.at.x) * look.x + (mark.y - step.at.y) * look.y > 0.0f;
        EXPECT_EQ(onMap.y > 0.0f, markAhead);
        sawMark[markAhead] = true;

        int column = 0, row = 0;
        HUDRadar::SectionOf(CVector2D(step.at.x, step.at.y), column, row);
        char street[16];
        std::snprintf(street, sizeof street, "radar%d", column + row * HUDRadar::Get().Sections());
        EXPECT_EQ(MapUnderPlayer(step.at), street) << "the street's map under him";
        EXPECT_EQ(drawn, (std::set<int>{RadarIconEnum::MISSION, kTailorIcon})) << "the mark and the tailor's";
    }
    EXPECT_TRUE(sawMark[0] && sawMark[1]) << "the route had the mark both behind and ahead";
    HUDRadar::InitBlips();
}

TEST_F(TownDoors, TheTailorsDoorOpensTheStoreAndLeavingRebuildsThePlayerOutside) {
    EXPECT_STREQ(NArea::CAreaRegistry::GetScriptForArea(34), "TailorShop.lua");
    // The store screens as the game installs them.
    StorePresses presses;
    SetStoreScreenFactory(&TheStoreScreenFactory());
    SetStoreServices(&presses);
    CHud::Initialize();
    testing::internal::CaptureStderr();
    CClothingManager::Init();
    testing::internal::GetCapturedStderr();
    m_player->SetMoneyCarriedInCents(2000);

    ASSERT_NO_FATAL_FAILURE(StepInto("SV_TailorIn"));
    HUDClothing& host = HUDClothing::Get();
    for (int frame = 0; frame < 300 && !host.m_bVisible; ++frame) Frame();
    ASSERT_TRUE(host.m_bVisible) << "the shop's script opened the store; area " << CGameState::currArea;
    EXPECT_EQ(CGameState::currArea, 34) << "inside the tailor's";
    HUDClothingImpl* store = host.GetHUDClothingImpl();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->storeMode);

    // Right from what he wears to the cap, shown on him once the preview's
    // time is up, then bought.
    Frame();
    presses.right = true;
    Frame();
    presses.right = false;
    for (int frame = 0; frame * 33 < int(HUDStoreScreen::kPreviewDelayMs) + 100; ++frame) Frame();
    const CClothingItemKey cap = [] {
        CClothingItemKey key;
        key.Init("MF_Peakcap_H", ClothingEnum::HEAD);
        return key;
    }();
    ASSERT_EQ(CClothingManager::getInstance()->currentItems[ClothingEnum::HEAD].nameHash, cap.nameHash);
    presses.pressed = {HUDStoreScreen::kBuyControl};
    Frame();
    presses.pressed.clear();
    EXPECT_EQ(m_player->m_nMoneyCents, 1400u) << "bought";

    // B leaves: the store closes, he wears the cap, nothing is left to
    // rebuild, and he stands on the pavement outside in the town.
    remote::ScriptPlayer pad;
    ASSERT_NO_FATAL_FAILURE(padpress::PressOnPad0(pad, "B"));
    Frame();
    padpress::ReleasePad0();
    EXPECT_FALSE(host.m_bVisible);
    EXPECT_TRUE(CClothingManager::getInstance()->IsOwned(cap));
    EXPECT_EQ(CClothingManager::getInstance()->currentItems[ClothingEnum::HEAD].nameHash, cap.nameHash);
    EXPECT_EQ(CClothingManager::getInstance()->rebuildRequested, 0) << "rebuilt on leaving";
    for (int frame = 0; frame < 300 && (theAreaTransitionManager().IsLoading() || CGameState::currArea != 0); ++frame)
        Frame();
    EXPECT_EQ(CGameState::currArea, 0);
    const CVector& at = m_player->GetPosition();
    EXPECT_NEAR(at.x, 11.5f, 0.01f);
    EXPECT_NEAR(at.y, -397.5f, 0.01f);
    EXPECT_EQ(ScriptManager::GetScriptByName("TailorShop.lua"), nullptr) << "the shop's script ended";
    // Clear of the door: the next frames take him nowhere.
    for (int frame = 0; frame < 10; ++frame) Frame();
    EXPECT_EQ(CGameState::currArea, 0);
    EXPECT_FALSE(host.m_bVisible);
}

}  // namespace
