// The cutscene manager over small cutscene archives written by the
// project's cutscene writer: what it loads (objects, facial marks, winter
// models, hierarchies and groups, subtitles), its audio clock, subtitles,
// pause, prop animations, mini cutscenes and tear-down.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "formats/ArchiveDirectory.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/anim/cutscene/CutsceneLinks.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/World.h"
#include "host/Disc.h"
#include "support/StandIns.h"
#include "support/TempDir.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/CutsceneWriter.h"

namespace {

class RecordingHud : public NoHudService {
public:
    // A null key is noted as an empty string, so a call that clears the subtitle still counts as a
    // call. A test that expects nothing shown therefore expects no call at all.
    void SetCutsceneSubtitle(const char* key) override { shown.emplace_back(key != nullptr ? key : ""); }
    void LoadConversationText(const char* name) override { conversation = name; }
    // An empty name stands for no text loaded, which is how the tests see that a tear-down
    // released it.
    void UnloadConversationText() override { conversation.clear(); }
    std::vector<std::string> shown;
    std::string conversation;
};

// The cutscene camera's side of the service: takes any path and notes what
// the manager asks.
class CutsceneCameraRecorder final : public standins::CameraServiceForwarder {
public:
    bool LoadCutsceneCameraPath(const char* text, size_t size, const char* fileName) override {
        // Copies by size, so the text needs no terminator and outlives the manager's buffer.
        path.assign(text, size);
        file = fileName;
        return true;
    }
    // Every request goes into one list as text, so a single comparison checks both the values and
    // their order.
    void SetControlMode(CameraMode mode) override { calls.push_back("mode " + std::to_string(int(mode))); }
    void SetWideScreenBorders(bool on, float from) override {
        calls.push_back(std::string(on ? "borders on from " : "borders off from ") + std::to_string(int(from)));
    }
    void Reset() override { calls.emplace_back("reset"); }
    void UnloadCutsceneCamera() override { calls.emplace_back("unload"); }
    std::string path, file;
    std::vector<std::string> calls;
};

// The links are plain function pointers and carry no state, so a test steers their answers through
// these globals. SetUp puts both back to false.
bool g_winter = false;
bool g_menus = false;
bool IsWinterNow() { return g_winter; }
bool MenusHold() { return g_menus; }
bool SubtitlesAlwaysOn() { return true; }

// What the manager asked of the game above it.
struct Asked {
    // Keeps the requests in the order they came; tests assign an empty Asked between steps to look
    // at one step alone.
    std::vector<std::string> calls;
    CVector pedsCentre;
    float pedsRadius = 0;
};
Asked g_asked;
// Gives a position away from the origin, so a sphere centred on the player can be told from one
// centred on a zero vector.
bool PlayerStandsAt(CVector* p) {
    *p = CVector(40.0f, -12.0f, 3.0f);
    return true;
}
void NotePeds(const CVector& centre, float radius) {
    g_asked.calls.emplace_back("peds");
    g_asked.pedsCentre = centre;
    g_asked.pedsRadius = radius;
}
void NoteTidy(unsigned long bytes) { g_asked.calls.push_back("tidy " + std::to_string(bytes)); }
void NotePlayer(bool held) { g_asked.calls.emplace_back(held ? "player held" : "player free"); }
void NoteWeapons(bool request) { g_asked.calls.emplace_back(request ? "weapons requested" : "weapons deletable"); }

// The plan most tests start from. Only the crier has a face animation; the miller and the player
// have winter models, the crier none. The subtitle ranges touch without overlapping, 30 to 60 and
// 61 to 90, so one frame separates the end of the first from the start of the second.
formats::CutscenePlan TownPlan(const std::string& name) {
    formats::CutscenePlan p;
    p.name = name;
    p.objects = {{"crier", 1, 2.0f, true, false}, {"miller", 0, 3.0f, false, true}, {"CS_PLAYER", 0, 3.0f, false, true}};
    p.subtitles = {{30, 60, "CUT_A"}, {61, 90, "CUT_B"}};
    return p;
}

class CutsceneMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        RV_AnimationManager::gAnimationManager.Init();
        m_links.isWinter = &IsWinterNow;
        m_links.gamePausedByMenus = &MenusHold;
        m_links.subtitlesOn = &SubtitlesAlwaysOn;
        // The manager is given the address of a fixture member, so TearDown has to take it away
        // again before the fixture goes.
        SetCutsceneLinks(&m_links);
        SetHudService(&m_hud);
        g_winter = g_menus = false;
    }
    void TearDown() override {
        // Runs while the links and the HUD are still set, because deleting and finishing may call
        // back through them. It also cleans up after a test that stopped at a failed assertion or
        // left its cutscene loaded.
        CCutsceneMgr::DeleteCutsceneData();
        CCutsceneMgr::FinishMiniCutscene();
        // The prop test leaves made-up pointers in the list; a count of 0 keeps later tests from
        // reaching them.
        CCutsceneMgr::ms_numPropAnimsToUpdate = 0;
        SetCutsceneLinks(nullptr);
        SetHudService(nullptr);
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        CTimer::ms_fTimeScale = 1.0f;
        // Mount points the disc at the temporary directory, so the sample disc is put back for
        // whatever test runs next.
        platform::DiscMount(SAMPLE_DISC_DIR);
    }
    // Writes the archive of these members and reads its directory.
    void Mount(const std::vector<formats::NamedBytes>& members) {
        const formats::DirImage archive = formats::BuildDirImage(members);
        // A failed assertion here leaves Mount but not the test that called it.
        ASSERT_TRUE(archive.error.empty()) << archive.error;
        m_disc.Write(formats::kCutsDirectoryName, std::string(archive.dir.begin(), archive.dir.end()));
        m_disc.Write(formats::kCutsImageName, std::string(archive.img.begin(), archive.img.end()));
        platform::DiscMount(m_disc.Path().string());
        // Must follow the mount, since this is where the manager reads the directory of the
        // archive just written. Mounting again within one test replaces the earlier archive.
        CCutsceneMgr::Initialise();
    }
    static std::vector<std::string> Objects() {
        std::vector<std::string> names;
        for (int i = 0; i < CCutsceneMgr::ms_numObjectNames; ++i) names.emplace_back(CCutsceneMgr::ms_CutsceneObjectNames[i]);
        return names;
    }
    // The frame the audio is at: the stand-in's audio follows the
    // cutscene's own clock.
    static void AudioAt(uint32_t ms) { CCutsceneMgr::ms_cutsceneTimer = static_cast<float>(ms) / 1000.0f; }

    CutsceneLinks m_links;
    RecordingHud m_hud;
    TempDir m_disc;
};

TEST_F(CutsceneMgrTest, TextDescriptionLoadsObjectsModelsAndGroups) {
    Mount(formats::BuildCutsceneMembers(TownPlan("9-01T")));
    CCutsceneMgr::LoadCutsceneData("9-01T", true);
    // The facial name goes to the end, uncounted, and marks its object.
    EXPECT_EQ(Objects(), (std::vector<std::string>{"crier", "miller", "CS_PLAYER", "f_crier"}));
    EXPECT_TRUE(CCutsceneMgr::ms_CutsceneObjectHasFacialAnim[0]);
    EXPECT_FALSE(CCutsceneMgr::ms_CutsceneObjectHasFacialAnim[1]);
    EXPECT_TRUE(CCutsceneMgr::ms_loaded);
    EXPECT_TRUE(CCutsceneMgr::ms_cutsceneProcessing);
    // Three models share the cutscene's own copy of one hierarchy, whose
    // group was loaded.
    ASSERT_NE(CCutsceneMgr::ms_pModels[0], nullptr);
    ASSERT_NE(CCutsceneMgr::ms_pModels[2], nullptr);
    EXPECT_EQ(CCutsceneMgr::ms_pModels[0]->m_pHierarchy, CCutsceneMgr::ms_pHierarchies[0]);
    EXPECT_EQ(CCutsceneMgr::ms_numHierarchies, 1);
    EXPECT_TRUE(CCutsceneMgr::ms_animLoaded);
    AM_Hierarchy* h = CCutsceneMgr::ms_pHierarchies[0];
    ASSERT_NE(h->GetAnimation(0u, "9-01T/crier", nullptr), nullptr);
    EXPECT_TRUE(h->GetAnimation(0u, "9-01T/F_crier", nullptr)->IsLoaded());
    EXPECT_EQ(CCutsceneMgr::ms_iNumSubtitles, 2);
    // The text's name is the cutscene's name with "_SUB" added, just as the sound's name adds
    // ".vkx".
    EXPECT_EQ(m_hud.conversation, "9-01T_SUB");
    EXPECT_EQ(cSfxAudioManager::ms_cutsceneSound, "9-01T.vkx");

    // The tear-down must undo all that the load set up: flags, hierarchies, models, subtitle
    // index, text and audio.
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_FALSE(CCutsceneMgr::ms_loaded);
    EXPECT_FALSE(CCutsceneMgr::ms_cutsceneProcessing);
    EXPECT_EQ(CCutsceneMgr::ms_numHierarchies, 0);
    EXPECT_EQ(CCutsceneMgr::ms_pModels[0], nullptr);
    EXPECT_EQ(CCutsceneMgr::ms_iCurrentSubtitle, -1);
    EXPECT_TRUE(m_hud.conversation.empty());
    EXPECT_TRUE(g_bAfterCutScene);
    EXPECT_EQ(cSfxAudioManager::ms_nCutsceneAudioActive, 0);
}

TEST_F(CutsceneMgrTest, WinterChoosesWinterModelsButNeverThePlayers) {
    struct Case {
        bool winter;
        const char* cutscene;
        bool secondWinter;  // the second object's winter model is used
    };
    const Case cases[] = {
        {false, "9-02T", false},
        {true, "9-02T", true},
        // The one object of one cutscene that keeps its ordinary model.
        {true, CCutsceneMgr::kWinterExceptCutscene, false},
    };
    for (const Case& c : cases) {
        formats::CutscenePlan p = TownPlan(c.cutscene);
        // Object 0 gets a name without a winter model, while object 1 gets the excepted name in
        // every case. The second case shows that this name alone does not stop the winter model:
        // the cutscene has to match too.
        p.objects[0].name = "baker";
        p.objects[1].name = CCutsceneMgr::kWinterExceptObject;
        Mount(formats::BuildCutsceneMembers(p));
        // Set before the load, because the load is what chooses the models and sets the marks.
        g_winter = c.winter;
        CCutsceneMgr::LoadCutsceneData(c.cutscene, false);
        SCOPED_TRACE(c.cutscene);
        EXPECT_FALSE(CCutsceneMgr::ms_CutsceneObjectUsesWinterModel[0]);  // has no winter model
        EXPECT_EQ(CCutsceneMgr::ms_CutsceneObjectUsesWinterModel[1], c.secondWinter);
        EXPECT_FALSE(CCutsceneMgr::ms_CutsceneObjectUsesWinterModel[2]);  // the player, though it has one
        // Deleted inside the loop so that marks from one case cannot pass for results of the next.
        CCutsceneMgr::DeleteCutsceneData();
    }
}

TEST_F(CutsceneMgrTest, BinaryDescriptionAndItsWinterForm) {
    formats::CutscenePlan plain = TownPlan("9-03T");
    plain.binary = true;
    plain.cameraPath = "0,\n;\n";
    std::vector<formats::NamedBytes> members = formats::BuildCutsceneMembers(plain);
    // A winter ".CUT" naming one object fewer.
    formats::CutscenePlan snowy = plain;
    // The last object is the player, who has no face animation, so the winter list is shorter by
    // exactly one name.
    snowy.objects.pop_back();
    for (formats::NamedBytes& m : formats::BuildCutsceneMembers(snowy)) {
        // Only the description is taken from the second build. Models, hierarchy and subtitles
        // stay those of the plain plan and serve both seasons.
        if (m.name == "9-03T.CUT") members.push_back({"9-03T_W.CUT", m.bytes});
    }
    Mount(members);
    for (bool winter : {false, true}) {
        // The archive stays the same in both rounds; the season alone decides which description is
        // read.
        g_winter = winter;
        CCutsceneMgr::LoadCutsceneData("9-03T", false);
        // The plain list has three objects and the crier's facial name, four in all; the winter
        // one lacks the player and has three.
        EXPECT_EQ(Objects().size(), winter ? 3u : 4u);
        EXPECT_EQ(CCutsceneMgr::ms_iNumSubtitles, 2);
        EXPECT_EQ(CCutsceneMgr::ms_numHierarchies, 1);
        ASSERT_NE(CCutsceneMgr::ms_pModels[0], nullptr);
        EXPECT_EQ(CCutsceneMgr::ms_pModels[0]->m_pHierarchy, CCutsceneMgr::ms_pHierarchies[0]);
        // A binary description sets no winter marks.
        EXPECT_FALSE(CCutsceneMgr::ms_CutsceneObjectUsesWinterModel[1]);
        CCutsceneMgr::DeleteCutsceneData();
    }
}

TEST_F(CutsceneMgrTest, DescriptionsWithoutObjectsOrHierarchies) {
    // A ".CUT" without "HXD": its models find no hierarchy and keep none.
    formats::CutFileContents cut;
    cut.objects = {"crier"};
    formats::MxdModel model;
    model.name = "CUTS/MODELS/crier";
    // The model asks for a hierarchy by name, but the description brings none, so the pointer must
    // stay null instead of the load failing.
    model.hierarchy = "ANIM/MAINPED";
    cut.models = {{"crier", formats::WriteMxd(model)}};
    // In the ".INF" a line follows the count of 0, which shows that the count and not the number
    // of lines decides how many names are read.
    Mount({{"9-04T.CUT", formats::WriteCutFile(cut)}, {"9-05T.INF", {'0', '\n', 'x', '\n'}}});
    CCutsceneMgr::LoadCutsceneData("9-04T", false);
    EXPECT_EQ(CCutsceneMgr::ms_numHierarchies, 0);
    ASSERT_NE(CCutsceneMgr::ms_pModels[0], nullptr);
    EXPECT_EQ(CCutsceneMgr::ms_pModels[0]->m_pHierarchy, nullptr);
    CCutsceneMgr::DeleteCutsceneData();
    // An ".INF" whose count is 0 names nothing, and a missing cutscene loads
    // empty.
    for (const char* name : {"9-05T", "9-06T"}) {
        // The second name is not in the archive at all, so this also covers a description that
        // cannot be found.
        CCutsceneMgr::LoadCutsceneData(name, false);
        EXPECT_TRUE(Objects().empty()) << name;
        EXPECT_EQ(CCutsceneMgr::ms_numHierarchies, 0) << name;
        EXPECT_EQ(CCutsceneMgr::ms_iNumSubtitles, 0) << name;
        CCutsceneMgr::DeleteCutsceneData();
    }
}

TEST_F(CutsceneMgrTest, AudioClockAndSubtitleWindow) {
    Mount(formats::BuildCutsceneMembers(TownPlan("9-07T")));
    CCutsceneMgr::LoadCutsceneData("9-07T", true);
    CCutsceneMgr::StartCutscene();
    ASSERT_TRUE(CCutsceneMgr::ms_running);
    EXPECT_EQ(cSfxAudioManager::ms_nCutsceneAudioActive, 1);
    // The first update after the start takes the whole audio time.
    AudioAt(1500);
    const float step = CTimer::ms_fTimeStepNonClipped;
    // With a step of 0 the frame adds no time of its own, and the audio time read stays at exactly
    // 1500 ms. The old step is put back afterwards.
    CTimer::ms_fTimeStepNonClipped = 0.0f;
    CCutsceneMgr::Update();
    EXPECT_TRUE(CCutsceneMgr::ms_bInitializedScreamOldTime);
    EXPECT_EQ(CCutsceneMgr::ms_ScreamOldTime, 1500u);
    CTimer::ms_fTimeStepNonClipped = step;

    // Frames at 30 a second: {30..60} "CUT_A", {61..90} "CUT_B".
    struct Case {
        uint32_t ms;
        const char* shown;  // null: nothing
    };
    const Case cases[] = {
        {900, nullptr},   // frame 27
        {1000, "CUT_A"},  // frame 30, the first frame
        {2000, "CUT_A"},  // frame 60, the last frame
        {2020, "CUT_A"},  // frame 60.6, truncated to 60
        {2050, "CUT_B"},  // frame 61: the index moves on and the next shows at once
        {3000, "CUT_B"},  // frame 90
        {3100, nullptr},  // past the last: the index runs off the end
        {5000, nullptr},
    };
    for (const Case& c : cases) {
        // Emptied for each case so that only the keys from this one draw are counted.
        m_hud.shown.clear();
        // The cases must stay in rising time order: the current subtitle carries over from one
        // draw to the next, and moves on once the frame is past the end of its range. At 2050 ms
        // the frame is 61.5, cut to 61, which is past 60.
        AudioAt(c.ms);
        CCutsceneMgr::DrawSubtitles();
        SCOPED_TRACE(c.ms);
        if (c.shown == nullptr) {
            EXPECT_TRUE(m_hud.shown.empty());
        } else {
            // Exactly one key is expected, so moving on to the next subtitle must not also show
            // the old one in the same draw.
            ASSERT_EQ(m_hud.shown.size(), 1u);
            EXPECT_EQ(m_hud.shown[0], c.shown);
        }
    }
    // Having run off the end, the index equals the count of 2, one past the last entry.
    EXPECT_EQ(CCutsceneMgr::ms_iCurrentSubtitle, CCutsceneMgr::ms_iNumSubtitles);
}

// The objects a level's special characters would make, made by hand: the
// start plays each its own body animation (and the crier his face on a
// layer of its own) and stands it where its animation begins.
TEST_F(CutsceneMgrTest, StartPlaysEachObjectsAnimations) {
    // Cutscene objects live in a pool, which an earlier test may already have started; it is
    // started only when there is none.
    if (CPools::ms_pCutScenePool == nullptr) test_world::StartPoolsAndWorld();
    Mount(formats::BuildCutsceneMembers(TownPlan("9-11T")));
    CCutsceneMgr::LoadCutsceneData("9-11T", false);
    ASSERT_EQ(CCutsceneMgr::ms_numHierarchies, 1);
    AM_Hierarchy* h = CCutsceneMgr::ms_pHierarchies[0];
    for (int i = 0; i < 3; ++i) {
        auto* object = new CCutsceneObject;
        ASSERT_NE(object, nullptr);
        object->m_nModelIndex = static_cast<int16_t>(600 + i);
        // Object, model and name share the same index i. The start relies on this match to find
        // each object's animation.
        object->m_animObject.m_pModel = CCutsceneMgr::ms_pModels[i];
        CCutsceneMgr::ms_CutsceneObjectModelIndexes[i] = 600 + i;
        CCutsceneMgr::ms_pCutsceneObjects[i] = object;
    }
    // Set by hand as well, since filling the slots does not change the count.
    CCutsceneMgr::ms_numCutsceneObjs = 3;
    CCutsceneMgr::StartCutscene();
    EXPECT_TRUE(CWorld::bProcessCutsceneOnly);
    const char* const names[] = {"9-11T/crier", "9-11T/miller", "9-11T/CS_PLAYER"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[i]);
        unsigned body = 0;
        // Also writes the index of the animation found into body, which is then compared with the
        // id the object was given.
        ASSERT_NE(h->GetAnimation(0u, names[i], &body), nullptr);
        CCutsceneObject* object = CCutsceneMgr::ms_pCutsceneObjects[i];
        EXPECT_EQ(object->m_nAnimId, static_cast<int>(body));
        // Track 0 carries the body; the face has track 1, which stays null for objects without a
        // facial animation.
        const AM_AnimTrack* base = object->m_animObject.m_apAnimTracks[0];
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->m_aTrackers[0].m_pAnimation, h->GetAnimation(body));
        CVector start;
        // Reads the root joint's translation at key 0, the place where the object has to stand
        // before the first frame is drawn.
        h->GetTranslationFromKFOfAnim(h->GetAnimation(body), h->GetAnimation(body)->GetRootJoint(), &start, 0);
        EXPECT_EQ(object->GetPosition().z, start.z);
        const AM_AnimTrack* face = object->m_animObject.m_apAnimTracks[1];
        if (i == 0) {
            unsigned facial = 0;
            ASSERT_NE(h->GetAnimation(0u, "9-11T/F_crier", &facial), nullptr);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->m_aTrackers[0].m_pAnimation, h->GetAnimation(facial));
        } else {
            EXPECT_EQ(face, nullptr);
        }
    }
    // Clears the object slots too, and lets the whole world be processed again.
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_EQ(CCutsceneMgr::ms_pCutsceneObjects[0], nullptr);
    EXPECT_FALSE(CWorld::bProcessCutsceneOnly);
}

TEST_F(CutsceneMgrTest, CameraPathGoesToTheCutsceneCamera) {
    formats::CutscenePlan plan = TownPlan("9-12T");
    plan.cameraPath = "0,\n; none\n";
    Mount(formats::BuildCutsceneMembers(plan));
    CutsceneCameraRecorder camera;
    // The recorder is a local, so the service is set back to null at the end of the test, before
    // it goes out of scope.
    SetCameraService(&camera);
    CCutsceneMgr::LoadCutsceneData("9-12T", false);
    // The name handed over is the archive's path, a colon and the member's name.
    EXPECT_EQ(camera.file, "Cuts/Cuts.img: 9-12T.DAT");
    // Only the front is compared, because the text handed over may run on past the path that was
    // written.
    EXPECT_EQ(camera.path.substr(0, plan.cameraPath.size()), plan.cameraPath);
    CCutsceneMgr::StartCutscene();
    CCutsceneMgr::DeleteCutsceneData();
    // The start asks for the first two calls, the tear-down for the last two. The list would
    // differ if either came in another order.
    EXPECT_EQ(camera.calls, (std::vector<std::string>{"mode 3", "borders on from 0", "reset", "unload"}));
    // Without a path the camera is left alone.
    camera.calls.clear();
    camera.file.clear();
    plan.name = "9-13T";
    plan.cameraPath.clear();
    Mount(formats::BuildCutsceneMembers(plan));
    CCutsceneMgr::LoadCutsceneData("9-13T", false);
    CCutsceneMgr::StartCutscene();
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_TRUE(camera.calls.empty());
    EXPECT_TRUE(camera.file.empty());
    SetCameraService(nullptr);
}

TEST_F(CutsceneMgrTest, MenusPauseAndResume) {
    // Set by hand, without a load, to put the manager in the state in which the menus matter.
    CCutsceneMgr::ms_cutsceneProcessing = true;
    // A scale other than 1 shows that resuming restores the saved value and does not merely reset
    // it to normal speed.
    CTimer::ms_fTimeScale = 0.75f;
    Platform_PadStartVibration(0, 500, 200, false);
    ASSERT_TRUE(Platform_PadIsVibrating());
    g_menus = true;
    CCutsceneMgr::UpdateFrameInfo();
    EXPECT_EQ(CTimer::ms_fTimeScale, 0.0f);
    EXPECT_TRUE(CTimer::m_UserPause);
    EXPECT_FALSE(Platform_PadIsVibrating()) << "the pad keeps shaking through the pause";
    // If this second held frame saved the scale again, it would save 0 and the game would stay
    // stopped after the menus close.
    CCutsceneMgr::UpdateFrameInfo();  // held: the saved scale is kept
    g_menus = false;
    CCutsceneMgr::UpdateFrameInfo();
    EXPECT_EQ(CTimer::ms_fTimeScale, 0.75f);
    EXPECT_FALSE(CTimer::m_UserPause);
    CCutsceneMgr::ms_cutsceneProcessing = false;
}

// Needs no disc or manager, since it only reads plan text. A place is optional and defaults to the
// origin, but once "at" is given it must be followed by three numbers.
TEST(CutscenePlan, WhereAFigureStands) {
    struct Case {
        const char* line;
        bool ok;
        float at[3];
    } cases[] = {
        {"object crier Walk 6 facial at -59.5 -396.5 0", true, {-59.5f, -396.5f, 0.0f}},
        {"object miller Idle 6", true, {0.0f, 0.0f, 0.0f}},
        {"object miller Idle 6 at 4 5", false, {}},
        {"object miller Idle 6 at north", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        formats::CutscenePlan plan;
        std::string error;
        // The line under test is the second one, after the cutscene's name, which is why the error
        // must begin with "t.plan:2: ".
        const bool ok = formats::ReadCutscenePlan(std::string("cutscene 9-20T\n") + c.line + "\n", "t.plan", plan, error);
        ASSERT_EQ(ok, c.ok) << error;
        if (!ok) {
            // Searching backwards from position 0 can match only at the start, so this checks the
            // prefix.
            EXPECT_EQ(error.rfind("t.plan:2: ", 0), 0u) << error;
            continue;
        }
        ASSERT_EQ(plan.objects.size(), 1u);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(plan.objects[0].at[k], c.at[k]);
    }
}

TEST_F(CutsceneMgrTest, TheAnimatedCameraObjectIsMarked) {
    if (CPools::ms_pCutScenePool == nullptr) test_world::StartPoolsAndWorld();
    AM_Model cameraModel, figureModel;
    // The key is hashed from the model's full path, folder included, so the bare model name would
    // give a different key.
    cameraModel.m_nNameKey = HashUCstring((std::string("Cuts/Models/") + CCutsceneMgr::kAnimatedCameraModel).c_str());
    figureModel.m_nNameKey = HashUCstring("Cuts/Models/crier");
    // The camera stands second, so marking simply the first object would fail the test.
    AM_Model* models[] = {&figureModel, &cameraModel};
    for (int i = 0; i < 2; ++i) {
        auto* object = new CCutsceneObject;
        ASSERT_NE(object, nullptr);
        object->m_animObject.m_pModel = models[i];
        CCutsceneMgr::ms_pCutsceneObjects[i] = object;
    }
    CCutsceneMgr::setupAM_AnimatedCam();
    EXPECT_EQ(CCutsceneMgr::ms_pCutsceneObjects[0]->m_bIsCamera, 0);
    EXPECT_EQ(CCutsceneMgr::ms_pCutsceneObjects[1]->m_bIsCamera, 1);
    for (int i = 0; i < 2; ++i) {
        // The models are locals of this test, so each object lets go of its model before it is
        // deleted. The slot is emptied afterwards so that TearDown finds no deleted object.
        CCutsceneMgr::ms_pCutsceneObjects[i]->m_animObject.m_pModel = nullptr;
        delete CCutsceneMgr::ms_pCutsceneObjects[i];
        CCutsceneMgr::ms_pCutsceneObjects[i] = nullptr;
    }
}

TEST_F(CutsceneMgrTest, RoomIsMadeOnceAndThePlayerIsGivenBack) {
    // SetUp leaves these links unset; only this test installs them, and the manager sees them at
    // once because it holds the address of m_links.
    m_links.playerPosition = &PlayerStandsAt;
    m_links.removePedsInSphere = &NotePeds;
    m_links.drasticTidyUpMemory = &NoteTidy;
    m_links.setPlayerInCutscene = &NotePlayer;
    m_links.playerWeaponModels = &NoteWeapons;
    g_asked = {};
    CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory();
    // People go first, then the weapon models may be dropped, and the memory tidy-up runs last.
    EXPECT_EQ(g_asked.calls, (std::vector<std::string>{"peds", "weapons deletable", "tidy 1800000"}));
    EXPECT_EQ(g_asked.pedsRadius, 120.0f);
    // The x of PlayerStandsAt, so the sphere is centred on the player.
    EXPECT_EQ(g_asked.pedsCentre.x, 40.0f);
    // Everything is gone already: only the tidy-up runs again.
    g_asked = {};
    CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory();
    EXPECT_EQ(g_asked.calls, (std::vector<std::string>{"tidy 1800000"}));

    // A load holds the player and a tear-down gives him back (and forgets
    // that everything was removed).
    Mount(formats::BuildCutsceneMembers(TownPlan("9-09T")));
    g_asked = {};
    CCutsceneMgr::LoadCutsceneData("9-09T", false);
    // Only the last request is checked, because the load may ask for other things before it holds
    // the player.
    EXPECT_EQ(g_asked.calls.back(), "player held");
    g_asked = {};
    CCutsceneMgr::DeleteCutsceneData();
    EXPECT_EQ(g_asked.calls, (std::vector<std::string>{"player free", "weapons requested"}));
    g_asked = {};
    // Clearing people out first again shows that the tear-down reset the mark that made the second
    // call above skip it.
    CCutsceneMgr::RemoveEverythingBecauseCutsceneDoesntFitInMemory();
    EXPECT_EQ(g_asked.calls.front(), "peds");
}

TEST_F(CutsceneMgrTest, PropAnimationsForTheNextCutscene) {
    CPropAnim* props[11];
    // Made-up addresses, each different. The list only stores and returns the pointers, so they
    // must not be followed.
    for (int i = 0; i < 11; ++i) props[i] = reinterpret_cast<CPropAnim*>(static_cast<uintptr_t>(0x1000 + 16 * i));
    CCutsceneMgr::AddPAnimToNextCutscene(nullptr);
    for (CPropAnim* p : props) CCutsceneMgr::AddPAnimToNextCutscene(p);
    // Twelve calls leave ten entries: null is ignored and the eleventh prop finds no room. Had
    // null taken a slot, index 9 below would hold props[8].
    EXPECT_EQ(CCutsceneMgr::GetNumberOfPropAnimsToUpdate(), 10);
    EXPECT_EQ(CCutsceneMgr::GetNthPropAnimToUpdate(9), props[9]);
    EXPECT_EQ(CCutsceneMgr::GetNthPropAnimToUpdate(10), nullptr);
    EXPECT_EQ(CCutsceneMgr::GetNthPropAnimToUpdate(-1), nullptr);
}

TEST_F(CutsceneMgrTest, MiniCutsceneOnStreamFour) {
    trace::Enable(true);
    // Drops whatever was traced before, so that the list holds only this test's calls.
    trace::Clear();
    CCutsceneMgr::SetMiniCutsceneSound("Mill_Gossip", 0.8f, 0);
    EXPECT_TRUE(CCutsceneMgr::m_MiniSoundReady);
    EXPECT_TRUE(CCutsceneMgr::ms_cutsceneProcessing);
    CCutsceneMgr::StartMiniCutscene();
    EXPECT_TRUE(CCutsceneMgr::ms_running);
    EXPECT_TRUE(CCutsceneMgr::ms_MiniRunning);
    CCutsceneMgr::FinishMiniCutscene();
    // One check covers all three flags: it fails if any of them is still set.
    EXPECT_FALSE(CCutsceneMgr::ms_running || CCutsceneMgr::ms_MiniRunning || CCutsceneMgr::ms_cutsceneProcessing);
    std::vector<std::string> streams;
    for (const std::string& e : trace::Take()) {
        // Other traced calls are passed over, so only the order of the stream calls is compared.
        if (e.rfind("StreamManager::", 0) == 0) streams.push_back(e);
    }
    trace::Enable(false);
    // The slot is emptied, the sound preloaded on it, and emptied at the end.
    const std::vector<std::string> expected = {"StreamManager::StopStream(4)",
                                               "StreamManager::PreloadStream(Mill_Gossip, 0.800000, 4, 0)",
                                               "StreamManager::StopStream(4)"};
    EXPECT_EQ(streams, expected);
}

TEST_F(CutsceneMgrTest, DamagedMembersAreLeftOut) {
    // A description cut short, a model of garbage: named, left out, no
    // crash.
    std::vector<formats::NamedBytes> members = formats::BuildCutsceneMembers(TownPlan("9-08T"));
    for (formats::NamedBytes& m : members) {
        // The bytes are replaced in the member list before the archive is built, so the directory
        // itself stays valid and only the contents are bad.
        if (m.name == "crier.mxd") m.bytes.assign(40, 0xEE);
        if (m.name == "9-08T.SUB") m.bytes.resize(5);
    }
    Mount(members);
    CCutsceneMgr::LoadCutsceneData("9-08T", false);
    EXPECT_EQ(CCutsceneMgr::ms_pModels[0], nullptr);
    // The crier's empty slot is kept rather than closed up, so the miller's model stays at index
    // 1.
    EXPECT_NE(CCutsceneMgr::ms_pModels[1], nullptr);
    EXPECT_EQ(CCutsceneMgr::ms_iNumSubtitles, 0);
}

// Members the readers refuse by their version, and empty text members: each
// stream is closed once, by the loader that opened it, and an empty text is
// read as no text.
TEST_F(CutsceneMgrTest, NewerVersionsAndEmptyTextsAreLeftOut) {
    std::vector<formats::NamedBytes> members = formats::BuildCutsceneMembers(TownPlan("9-09T"));
    for (formats::NamedBytes& m : members) {
        const bool hierarchy = m.name.size() > 4 && m.name.compare(m.name.size() - 4, 4, ".hxd") == 0;
        // Version 9.0, big-endian.
        if (m.name == "crier.mxd" || hierarchy) m.bytes = {0x41, 0x10, 0x00, 0x00, 0, 0, 0, 0};
        if (m.name == "9-09T.SUB") m.bytes.clear();
    }
    std::vector<formats::NamedBytes> emptyDescription = formats::BuildCutsceneMembers(TownPlan("9-10T"));
    for (formats::NamedBytes& m : emptyDescription) {
        if (m.name == "9-10T.INF") m.bytes.clear();
        // Both cutscenes go into one archive, so the second load also shows that the refused
        // members of the first leave the manager usable.
        members.push_back(m);
    }
    Mount(members);
    CCutsceneMgr::LoadCutsceneData("9-09T", false);
    EXPECT_EQ(CCutsceneMgr::ms_pModels[0], nullptr);
    // The miller's own model was left intact; it is missing only because the hierarchy it needs
    // could not be read.
    EXPECT_EQ(CCutsceneMgr::ms_pModels[1], nullptr) << "its hierarchy is refused";
    EXPECT_EQ(CCutsceneMgr::ms_iNumSubtitles, 0);
    CCutsceneMgr::DeleteCutsceneData();
    CCutsceneMgr::LoadCutsceneData("9-10T", false);
    EXPECT_EQ(CCutsceneMgr::ms_numObjectNames, 0);
}

}  // namespace
