// One frame, the fade and brightness overlay, the game-flow steps around the
// frame loop, the settings record and the start-up's file readers.
#include <gtest/gtest.h>

#include "support/ScriptMadePlayer.h"
#include "support/SkeletonHost.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "base/Trace.h"
#include "game/flow/Game.h"
#include "game/flow/GameMain.h"
#include "game/flow/LoadingScreen.h"
#include "game/flow/RenderGame.h"
#include "game/flow/Settings.h"
#include "base/Timer.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/Hud.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/frontend/WiiLoadSave.h"
#include "host/Disc.h"
#include "host/Settings.h"
#include "support/TempDir.h"
#include "engine/render/homemenu/HomeButtonMenu.h"
#include "game/missions/MissionMgr.h"
#include "support/MissionTestSupport.h"

namespace {

// The search starts at the beginning on each call, so this tells whether a call was recorded, not
// when. Tests that care about order keep their own position and use FindInOrder directly.
bool Contains(const std::vector<std::string>& calls, const std::string& pattern) {
    size_t from = 0;
    return FindInOrder(calls, pattern, &from);
}

// Without a fade the overlay's alpha is 255 - brightness: 215 gives 40, while 100 is first raised
// to 150 and gives 105. At 300 the difference would be negative and the alpha stays at 0. A full
// fade stays at 255 whatever the brightness would add.
TEST(FadeColour, FollowsFadeLevelAndBrightness) {
    struct Case {
        int fade;
        uint8_t colour[4];
        int brightness;
        CRGBA expected;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 255}, 215, {0, 0, 0, 40}},       // default brightness darkens a little
        {255, {0, 0, 0, 255}, 215, {0, 0, 0, 255}},    // faded out
        {128, {255, 0, 0, 255}, 256, {255, 0, 0, 127}},
        {0, {0, 0, 0, 255}, 100, {0, 0, 0, 105}},      // brightness kept at 150 or more
        {0, {0, 0, 0, 255}, 300, {0, 0, 0, 0}},        // no fade, full brightness
    };
    for (const Case& c : cases) {
        const CRGBA got = ComputeFadeColour(c.fade, c.colour, c.brightness);
        EXPECT_TRUE(got == c.expected) << "fade " << c.fade << " brightness " << c.brightness << ": " << int(got.red)
                                       << "," << int(got.alpha);
    }
}

class Frame : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        // Story mode on and the menus off let RenderGame run the game's own frame.
        FrontEnd::m_bStoryModeActive = true;
        FrontEnd::m_bFrontEndAndSelectScreensEnabled = false;
        // The screamer outlives a single test, so it is made only when there is none yet.
        if (gpScreamer == nullptr) cSfxAudioManager::InitScreamer();
        // Recording starts after the host is prepared, so the tests see only the calls they cause
        // themselves.
        trace::Clear();
        trace::Enable(true);
    }
    // These are globals shared with the other tests, so whatever a test in this fixture changes
    // has to be put back here or by the test itself.
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        FrontEnd::m_bStoryModeActive = false;
        FrontEnd::m_bFrontEndAndSelectScreensEnabled = true;
        FrontEnd::m_bWantsToLoad = false;
        FrontEnd::m_bTitleScreenFlag = false;
        CWiiLoadSave::ms_bSavedGameRead = false;
        CHomeButtonMenu::getInstance()->OnExit();
        bJustLeftHBM = false;
        g_Settings.m_Brightness = 215;
        // Cleared at once, which also stops the loading icon a covered
        // screen started.
        if (g_CameraManager.GetScreenFadeStatus() != 0) {
            // State and target are both set to 1, the faded-out status, so that the clearing fade
            // starts from a finished fade-out rather than from one still under way.
            g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 1;
            g_CameraManager.SetScreenFade(0.0f, 0, false);
        }
        // Done whatever the status was, because the overlay test writes the alpha directly.
        g_CameraManager.m_fFadeAlpha = 0.0f;
        g_CameraManager.m_FadeState = g_CameraManager.m_FadeTarget = 0;
        CTimer::m_UserPause = false;
    }
};

// trace::Take hands over the calls and empties the record, so each check sees only the DoFade just
// before it.
TEST_F(Frame, FadeOverlayDrawsOnlyWhenItDarkens) {
    g_Settings.m_Brightness = 256;
    DoFade();
    EXPECT_FALSE(Contains(trace::Take(), "CSprite2d::DrawRect*"));
    g_Settings.m_Brightness = 215;
    DoFade();
    EXPECT_TRUE(Contains(trace::Take(), "CSprite2d::DrawRect(0, 0, 0, 40)"));
    // The flag holds for one overlay only: DoFade draws nothing and clears it, so the next call
    // draws again.
    g_bSkipFade = true;
    DoFade();
    EXPECT_FALSE(Contains(trace::Take(), "CSprite2d::DrawRect*"));
    EXPECT_FALSE(g_bSkipFade);
    // A full fade-out draws the loading icon on top.
    g_CameraManager.m_fFadeAlpha = 255.0f;
    DoFade();
    const std::vector<std::string> calls = trace::Take();
    EXPECT_TRUE(Contains(calls, "CSprite2d::DrawRect(0, 0, 0, 255)"));
    EXPECT_TRUE(Contains(calls, "LoadIconRender"));
}

TEST_F(Frame, FrameUpdatesThenDrawsAndAdvancesTheClock) {
    RenderGame();
    // Read after a first frame, so the check below measures exactly one frame's step.
    const uint32_t frames = CTimer::m_FrameCounter;
    RenderGame();
    EXPECT_TRUE(CGame::ms_bSystemReady);
    EXPECT_EQ(CTimer::m_FrameCounter, frames + 1);
    size_t from = 0;
    // Nothing was taken between the two frames, so the record holds the calls of both.
    const std::vector<std::string> calls = trace::Take();
    // The position moves on with each match, so the steps must appear in this order. A new step
    // belongs at its place in the frame, not at the end of the list.
    for (const char* step : {"CModelInfo::Update", "CStats::UpdateUnpausedTimers", "CCamera::ShowRaster",
                             "cSfxAudioManager::Service", "CObject::UpdateAll", "CFont::InitPerFrame",
                             "CRenderer::ConstructRenderList", "CRenderer::PreRender(true)", "CHud::Draw",
                             "CSprite2d::DrawRect(0, 0, 0, 40)", "Credits::Render",
                             "RV_AnimationManager::EndOfFrameUpdate"}) {
        EXPECT_TRUE(FindInOrder(calls, step, &from)) << step;
    }
}

// The photo camera raised: the world is drawn under the viewfinder; once a
// photo is taken and its dialog is up, the world is not drawn again.
TEST_F(Frame, TheWorldIsDrawnUnderTheViewfinderButNotUnderThePhotosDialog) {
    HUDPhoto photo;
    HUDComponent* saved = CHud::m_HUDComponentPtrArray[CHud::kPhoto];
    // The global array points at a local object from here on. The checks are EXPECT, not ASSERT,
    // so that a failure still reaches the lines that put the saved pointer back before the object
    // is gone.
    CHud::m_HUDComponentPtrArray[CHud::kPhoto] = &photo;
    photo.m_bCameraMode = true;
    const struct {
        int32_t state;
        bool drawn;
    } cases[] = {{HUDPhoto::kViewfinder, true}, {HUDPhoto::kShown, false}, {HUDPhoto::kSaveCheck, false}};
    RenderGame();
    for (const auto& c : cases) {
        photo.m_State = c.state;
        // Drops the calls of the frame before, so the check covers only the frame drawn in this
        // state.
        trace::Take();
        RenderGame();
        EXPECT_EQ(Contains(trace::Take(), "CRenderer::ConstructRenderList"), c.drawn) << "dialog state " << c.state;
    }
    photo.m_bCameraMode = false;
    photo.m_State = HUDPhoto::kViewfinder;
    CHud::m_HUDComponentPtrArray[CHud::kPhoto] = saved;
}

// The models are still updated, but the frame returns before the overlay, the animations'
// end-of-frame update and the clock's step. The frame counter therefore keeps its value.
TEST_F(Frame, FrameThatLoadsASavedGameEndsAfterTheMenus) {
    FrontEnd::m_bWantsToLoad = true;
    const uint32_t frames = CTimer::m_FrameCounter;
    RenderGame();
    const std::vector<std::string> calls = trace::Take();
    EXPECT_TRUE(Contains(calls, "CModelInfo::Update"));
    EXPECT_FALSE(Contains(calls, "CSprite2d::DrawRect*"));
    EXPECT_FALSE(Contains(calls, "RV_AnimationManager::EndOfFrameUpdate"));
    EXPECT_EQ(CTimer::m_FrameCounter, frames);
}

// The script step comes first, then the data is handed out, and only then does the normal frame
// update. The flag must be cleared, otherwise the next frame would hand the same data out again.
TEST_F(Frame, ReadSavedGameIsDistributedAfterOneScriptStep) {
    CWiiLoadSave::ms_bSavedGameRead = true;
    RenderGame();
    size_t from = 0;
    const std::vector<std::string> calls = trace::Take();
    EXPECT_TRUE(FindInOrder(calls, "ScriptManager::Update", &from));
    EXPECT_TRUE(FindInOrder(calls, "NSaveDataStructures::DistributeGameDataStructure", &from));
    EXPECT_TRUE(FindInOrder(calls, "CModelInfo::Update", &from));
    EXPECT_FALSE(CWiiLoadSave::ms_bSavedGameRead);
}

// Three frames are told apart: with the menu open nothing is updated, the first one after it draws
// the overlay but still updates nothing, and the second runs in full.
TEST_F(Frame, HomeMenuStopsTheGameAndTheFirstFrameAfterItDrawsOnlyTheFade) {
    CHomeButtonMenu::getInstance()->OnEnter();
    RenderGame();
    EXPECT_FALSE(Contains(trace::Take(), "CModelInfo::Update"));
    // The flag is raised by the frame drawn while the menu is open, not by OnExit.
    EXPECT_TRUE(bJustLeftHBM);
    CHomeButtonMenu::getInstance()->OnExit();
    RenderGame();
    const std::vector<std::string> calls = trace::Take();
    EXPECT_FALSE(Contains(calls, "CModelInfo::Update"));
    EXPECT_TRUE(Contains(calls, "CSprite2d::DrawRect(0, 0, 0, 40)"));
    // The fade-only frame clears the flag itself, which is what lets the next one update again.
    EXPECT_FALSE(bJustLeftHBM);
    RenderGame();
    EXPECT_TRUE(Contains(trace::Take(), "CModelInfo::Update"));
}

TEST_F(Frame, FirstMissionIsMarkedAndTheScreenStartsFadedOut) {
    // Without missions there is nothing to mark, so the positioning mechanism must keep the 0 set
    // below. The screen still starts faded out, with an opaque fade colour.
    g_MissionMgr.Term();
    CGame::m_sPlayerPositioningMechanism = 0;
    CGame::ResetShouldMovePlayer();
    WaitForStart();
    EXPECT_EQ(CGame::m_sPlayerPositioningMechanism, 0);
    EXPECT_EQ(g_CameraManager.GetScreenFadeStatus(), 1);
    EXPECT_EQ(g_CameraManager.m_FadeColour[3], 255);

    // The mission marked is "1_01", which stands at index 3 behind "1_00" and "1_02". The order of
    // this list is therefore part of the check, and moving a name changes the expected 3 below.
    auto missions = missiontest::NamedMissions({"0_01", "1_00", "1_02", "1_01", "2_01"});
    WaitForStart();
    EXPECT_EQ(CGame::m_sPlayerPositioningMechanism, 2);
    EXPECT_TRUE(CGame::ShouldMovePlayer());
    EXPECT_TRUE(Contains(trace::Take(), "CMissionMgr::SetAutoStart(3)"));
    EXPECT_EQ(g_MissionMgr.Data(3).m_bAutoStart, 1);
}

// Story mode is already on from the fixture. The check itself loads nothing, it only raises the
// two requests.
TEST_F(Frame, SavedGameReadInStoryModeRestartsIntoIt) {
    CWiiLoadSave::ms_bSavedGameRead = true;
    CheckForSavedGame();
    EXPECT_TRUE(FrontEnd::m_bWantsToLoad);
    EXPECT_TRUE(FrontEnd::m_bRestartRequested);
    // The fixture's TearDown does not reset this flag, so the test does.
    FrontEnd::m_bRestartRequested = false;
}

TEST_F(Frame, RestartIntoASavedGameSkipsTheCameraResetAndDrawsOneBlackFrame) {
    // A restart's shut-down deletes the player first; the main script then
    // makes the new one.
    script_player::RemoveMade();
    FrontEnd::m_bWantsToLoad = true;
    CGame::InitialiseWhenRestarting();
    const std::vector<std::string> calls = trace::Take();
    size_t from = 0;
    // ASSERT is used for the searches because the range cut out below depends on the positions
    // they find.
    ASSERT_TRUE(FindInOrder(calls, "CameraManager::Reset", &from));  // the one before the variables
    ASSERT_TRUE(FindInOrder(calls, "PersistentEntities::Clear", &from));
    // None among the variables; once the scripts start, the main script may
    // place the player and restart the camera on him.
    size_t scripts = from;
    ASSERT_TRUE(FindInOrder(calls, "ScriptManager::Init", &scripts));
    EXPECT_FALSE(Contains(std::vector<std::string>(calls.begin() + long(from), calls.begin() + long(scripts)),
                          "CameraManager::Reset"));
    // The black frame has alpha 255, unlike the 40 that the default brightness alone would give.
    EXPECT_TRUE(Contains(calls, "CSprite2d::DrawRect(0, 0, 0, 255)"));
    // The request is used up by the restart, so the frames after it are drawn in full again.
    EXPECT_FALSE(FrontEnd::m_bWantsToLoad);
}

// Languages the game does not offer fall back to 0: Japanese and Dutch get the same settings as
// English. Subtitles are on for German, French, Italian and Spanish, and the second option byte is
// 0 only for German and French.
TEST(GameSettings, LanguageAndPictureFollowTheConsole) {
    struct Case {
        uint8_t console;
        int32_t language;
        uint8_t subtitles;
        uint8_t secondOption;
    };
    const Case cases[] = {
        {SC_LANG_JAPANESE, 0, 0, 1}, {SC_LANG_ENGLISH, 0, 0, 1}, {SC_LANG_DUTCH, 0, 0, 1},
        {SC_LANG_GERMAN, 2, 1, 0},   {SC_LANG_FRENCH, 1, 1, 0},  {SC_LANG_ITALIAN, 3, 1, 1},
        {SC_LANG_SPANISH, 4, 1, 1},
    };
    const platform::ConsoleSettings saved = platform::GetConsoleSettings();
    for (const Case& c : cases) {
        platform::ConsoleSettings console = saved;
        console.language = c.console;
        console.aspectRatio = SC_ASPECT_RATIO_16x9;
        // The console's settings must be in place before the Settings object is made, since its
        // constructor takes the language and the picture shape from them.
        platform::SetConsoleSettings(console);
        Settings settings;
        EXPECT_EQ(settings.m_Language, c.language) << int(c.console);
        EXPECT_EQ(settings.m_ConsoleLanguage, c.language);
        EXPECT_EQ(settings.m_Subtitles, c.subtitles) << int(c.console);
        EXPECT_EQ(settings.m_OptionBytes5[1], c.secondOption) << int(c.console);
        EXPECT_EQ(settings.m_WideScreen, 1);
        EXPECT_EQ(settings.m_Brightness, 215);
    }
    // The console's settings are shared by the whole test program, so the saved ones go back
    // before the name checks.
    platform::SetConsoleSettings(saved);
    // Language 2 is the German of the table above.
    EXPECT_STREQ(LoadingScreenImage(2, true), "wloadsde");
    EXPECT_STREQ(LoadingScreenImage(0, false), "loadscam");
    char name[256];
    BuildStingMovieName(name, true);
    EXPECT_STREQ(name, "MOVIES/STING_WS.BIK");
    BuildTitleMovieName(name, 3);
    EXPECT_STREQ(name, "MOVIES/GRSPIT.BIK");
    // 9 lies outside the languages 0 to 4 and gets the GRSPEN film instead of a name of its own.
    BuildTitleMovieName(name, 9);
    EXPECT_STREQ(name, "MOVIES/GRSPEN.BIK");
}

class PropHierarchies : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareSkeletonHost();
        trace::Clear();
        trace::Enable(true);
    }
    void TearDown() override {
        trace::Enable(false);
        trace::Clear();
        // Load mounts the test's own directory in place of the sample disc, so the sample disc is
        // mounted again for the tests that follow.
        platform::DiscMount(SAMPLE_DISC_DIR);
    }
    // Writes the list file, mounts the directory holding it and runs the two start-up steps in
    // their order: the table is sized first, then filled. The calls are taken on return, so
    // repeated loads in one test do not mix.
    std::vector<std::string> Load(const char* file) {
        // With null no file is written, which is how the missing file is tested.
        if (file != nullptr) m_disc.Write("Config/Dat/PropHXDs.dat", file);
        platform::DiscMount(m_disc.Path().string());
        InitHXDList();
        LoadPropHXDs();
        return trace::Take();
    }
    TempDir m_disc;
};

// The table has 18 entries before the props, so three names make 21 and the first prop gets index
// 18. The comment, the empty line and the line starting with a tab are passed over without using a
// number, which keeps LOCKER at 19 and BEAM at 20.
TEST_F(PropHierarchies, CommentsAndEmptyLinesTakeNoIndex) {
    const std::vector<std::string> calls = Load("3\n# doors\nPROPS/DOOR\n\n\tindented\nPROPS/LOCKER\nPROPS/BEAM\nPROPS/EXTRA");
    size_t from = 0;
    EXPECT_TRUE(FindInOrder(calls, "CStreaming::InitHXDList(21)", &from));
    for (const char* step : {"RV_AnimationManager::RegisterHierarchy(0, PROPS/DOOR, _, _)", "CStreaming::SetHXD(_, 18)",
                             "RV_AnimationManager::RegisterHierarchy(0, PROPS/LOCKER, _, _)", "CStreaming::SetHXD(_, 19)",
                             "RV_AnimationManager::RegisterHierarchy(0, PROPS/BEAM, _, _)", "CStreaming::SetHXD(_, 20)"}) {
        EXPECT_TRUE(FindInOrder(calls, step, &from)) << step;
    }
    // Names beyond the announced count would overrun the index table.
    EXPECT_FALSE(Contains(calls, "*PROPS/EXTRA*"));
    EXPECT_FALSE(Contains(calls, "*indented*"));
}

// The count line ends in a carriage return and a line feed, and the name ends with the file.
// Neither may change the name: no stray character added, no final V cut off.
TEST_F(PropHierarchies, LastLineWithoutLineEndKeepsItsLastLetter) {
    const std::vector<std::string> calls = Load("1\r\nPROPS/TV");
    EXPECT_TRUE(Contains(calls, "RV_AnimationManager::RegisterHierarchy(0, PROPS/TV, _, _)"));
}

// The table grows by the smaller of the announced count and the names present. Adding 18 to
// 2147483630 would give 2147483648, one more than a 32-bit int holds, yet with one name listed the
// table must be 19. Twenty nines do not fit 64 bits either and still give 18 + 2. A negative count
// or a word counts as none, even with a name following.
TEST_F(PropHierarchies, CountIsHeldToTheNamesTheFileLists) {
    struct Case {
        const char* file;
        const char* table;
        int names;
    };
    const Case cases[] = {
        {"2147483647\n", "CStreaming::InitHXDList(18)", 0},  // 11 bytes announcing the int range
        {"2147483630\nPROPS/CRATE\n", "CStreaming::InitHXDList(19)", 1},
        {"99999999999999999999\nPROPS/CRATE\n# note\nPROPS/BIN", "CStreaming::InitHXDList(20)", 2},
        {"-4\nPROPS/CRATE\n", "CStreaming::InitHXDList(18)", 0},
        {"lots\nPROPS/CRATE\n", "CStreaming::InitHXDList(18)", 0},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> calls = Load(c.file);
        EXPECT_TRUE(Contains(calls, c.table)) << c.file;
        int registered = 0;
        // rfind with position 0 matches only at the start of the call, and the comparison adds 1
        // or 0.
        for (const std::string& call : calls) registered += call.rfind("CStreaming::SetHXD", 0) == 0;
        EXPECT_EQ(registered, c.names) << c.file;
    }
}

// The table is still made, with its 18 other entries.
TEST_F(PropHierarchies, MissingFileMeansNoPropHierarchies) {
    const std::vector<std::string> calls = Load(nullptr);
    EXPECT_TRUE(Contains(calls, "CStreaming::InitHXDList(18)"));
    EXPECT_FALSE(Contains(calls, "CStreaming::SetHXD*"));
}

}  // namespace

// This test has no fixture, so it starts and stops the recording itself.
TEST(LoadingScreenLoadingFile, ShowsTheFileNameOnlyWhileASplashScreenIsUp) {
    PrepareSkeletonHost();
    trace::Clear();
    trace::Enable(true);
    DestroySplashScreen();
    // Drops whatever removing the splash screen recorded, so the record is empty before the first
    // call under test.
    trace::Take();
    LoadingScreenLoadingFile("Act/Weapons/Bat.cat");
    EXPECT_TRUE(trace::Take().empty());
    LoadSplash("splash");
    // The splash screen's own calls are dropped too, because the check below compares the whole
    // record and not just one entry.
    trace::Take();
    LoadingScreenLoadingFile("Act/Weapons/Bat.cat");
    // Only the part after the last slash is shown: Act/Weapons/Bat.cat becomes Bat.cat.
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"LoadingScreen(Loading the Game, Loading Bat.cat, null)"});
    DestroySplashScreen();
    trace::Enable(false);
    trace::Clear();
}
