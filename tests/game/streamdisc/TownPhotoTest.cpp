// The photo camera on the town square: the player holds the camera to his
// eye with a townsperson a few steps ahead. The townsperson is in the
// photo's frame and a photo counts him among the townsfolk photographed;
// stepped behind the player's back he is not. Seen through the camera, the
// line of fire finds him. Then the camera played by pad 0 through the
// player's tree (data/input/town-photo.txt): drawn, raised to his eye into
// the black-and-white viewfinder, zoomed in, a townsperson photographed
// (the iris shuts over the frozen game, the photo is shown and counted),
// left unsaved, lowered and put away. Played again
// (data/input/town-photo-save.txt), the photo is saved into a fresh data
// folder, and an album opened afresh from that folder finds it and draws
// its thumbnail.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/input/Pads.h"
#include "engine/render/device/ColourRamp.h"
#include "engine/input/UserInputManager.h"
#include "formats/AnimFiles.h"
#include "game/actiontree/tracks/CameraZoomControlTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/flow/UserInputHandlers.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/peds/PedStatsManager.h"
#include "game/placement/IplStore.h"
#include "game/streaming/Streaming.h"
#include "game/visuals/ChannelFilter.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/ColStore.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ScriptTestSupport.h"
#include "game/actiontree/tracks/FirstPersonTracks.h"
#include "game/actiontree/tracks/WeaponStateTracks.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/core/CameraService.h"
#include "game/flow/TargetingPedAnswers.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "host/SaveStore.h"
#include "host/Framebuffer.h"
#include "engine/render/scenegraph/Texture.h"
#include "host/gx/GX.h"
#include "game/peds/PedEnums.h"
#include "game/tuning/GlobalButes.h"
#include "game/weapons/TargetingPeds.h"
#include "game/weapons/TargetingSystem.h"
#include "game/weapons/Weapon.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace town_photo_test {

// The player on the square's east side facing west; the townsperson seven
// steps ahead of him.
const CVector kStand(-84.0f, -388.0f, 0.2f);
const CVector kFolk(-91.0f, -388.5f, 0.2f);

constexpr int kPhotosTaken = 183, kTownsfolkPhotographed = 192;

// The photo statistics counted, stat by stat.
class PhotoStatsCount : public StatsSinkDouble {
public:
    void AddToStat(int stat, int amount) override { counts[stat] += amount; }
    std::map<int, int> counts;
};

CEntity* s_PhotoVisible[2] = {};
int s_PhotoVisibleCount = 0;
CEntity* const* PhotoVisibleNow(int* count) {
    *count = s_PhotoVisibleCount;
    return s_PhotoVisible;
}

class TownPhoto : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        // The player's targeting asks the game's answers who peds are and
        // where the camera looks.
        SetTargetingPeds(&GameTargetingPeds());
        SetCameraService(&TheCameraService());
        GlobalButes::Init();
        PutPlayerOnTheSquare(kStand, 7607, CVector(kStand.x, kStand.y, 1.6f), kFolk);
        m_player->SetPedHeading(std::atan2(-(kFolk.x - kStand.x), kFolk.y - kStand.y));
        CStreaming::RequestModel(formats::kSamplePrefectIndex, 0x10);
        CStreaming::RequestModel(formats::kSampleCameraIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        m_folk = CPopulation::AddPed(formats::kSamplePrefectIndex, kFolk, 1, nullptr);
        ASSERT_NE(m_folk, nullptr);
        m_folk->m_nPedType = PedTypeEnum::TOWNPERSON;
        ASSERT_NE(m_player->m_pWeapon, nullptr);
        m_player->m_pWeapon->Initialise(formats::kSampleCameraIndex, 0);
        ASSERT_EQ(m_player->m_pWeapon->GetModelIndex(), formats::kSampleCameraIndex) << "the camera in his hand";
        // As the camera's draw node sets them: its subjects sought within
        // twenty metres through a 30-degree cone.
        m_context.m_Ped = m_player;
        SetWeaponInfoTrack reach;
        reach.Reset();
        reach.m_fFirstPersonCone = 30.0f;
        reach.m_fRangeFull = reach.m_fRangeNone = 20.0f;
        reach.Begin(&m_context);
        g_CameraManager.m_FollowTarget = m_player;
        g_CameraManager.m_CurrentCameraType = 2;
        HUDPhoto::ms_pfnVisibleEntities = &PhotoVisibleNow;
        s_PhotoVisible[0] = m_folk;
        s_PhotoVisible[1] = nullptr;
        s_PhotoVisibleCount = 2;
    }
    void TearDown() override {
        HUDPhoto::ms_pfnVisibleEntities = nullptr;
        s_PhotoVisible[0] = nullptr;
        s_PhotoVisibleCount = 0;
        g_CameraManager.m_CurrentCameraType = 1;
        if (m_player != nullptr && m_player->m_pWeapon != nullptr) m_player->m_pWeapon->Shutdown();
        EndTown();
        GlobalButes::Shutdown();
        SetTargetingPeds(nullptr);
        SetCameraService(nullptr);
    }

    // Game frames of 33 ms for the world: the townsperson's model streams
    // in; the player stands where he was put, looking from his eyes.
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            m_player->SetPosition(kStand);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
        // He stands: no tree of his runs here to land him.
        m_player->m_PedFlags.Set(kPedFlagInAir, false);
        Look(CVector(kStand.x, kStand.y, 1.6f), kFolk);
        if (TargetingSystem* targeting = m_player->GetTargetingSystem()) targeting->Update(true);
    }

    CPed* m_folk = nullptr;
    ActionContext m_context;
};

TEST_F(TownPhoto, TheTownspersonAheadIsInTheFrameAndCounted) {
    Settle(10);
    ASSERT_TRUE(HUDPhoto::InFrame(m_folk)) << "seven steps ahead, in plain view";
    EXPECT_FALSE(HUDPhoto::InFrame(m_player)) << "the photographer is not his own subject";
    {
        PhotoStatsCount stats;
        HUDPhoto::UpdatePhotoStats();
        EXPECT_EQ(stats.counts[kPhotosTaken], 1);
        EXPECT_EQ(stats.counts[kTownsfolkPhotographed], 1) << "one townsperson in the photo";
    }

    // Seen through the camera, the line of fire finds him.
    UpdateFirstPersonTrack view;
    view.Reset();
    view.m_bLensMode = 1;
    ASSERT_TRUE(view.Begin(&m_context));
    EXPECT_TRUE(view.GetIsTargetInPath());
    view.End();

    // Behind the player's back he is in no photo.
    m_folk->SetPosition(CVector(kStand.x + 7.0f, kStand.y, kStand.z));
    Settle(2);
    EXPECT_FALSE(HUDPhoto::InFrame(m_folk));
    PhotoStatsCount stats;
    HUDPhoto::UpdatePhotoStats();
    EXPECT_EQ(stats.counts[kPhotosTaken], 1);
    EXPECT_EQ(stats.counts[kTownsfolkPhotographed], 0);
}


// The camera played on the square by pad 0 through the game's input
// handlers and the trees of the disc (data/input/town-photo.txt).
const CVector kPlayStand(-99.0f, -387.5f, 0.2f);
const CVector kPlayFolk(-91.0f, -387.5f, 0.2f);

const char* const kPhotoMainScript = R"(function gamemain()
    PlayerCreateXYZ(-99.0, -387.5, 0.2)
    PlayerFaceHeading(-1.5707963)
    Wait(0)
    CameraReset()
    while true do
        Wait(0)
    end
end
)";

std::string PhotoInputFile(const char* name = "town-photo.txt") {
    std::ifstream in(std::string(MARROWFEN_SOURCE_DIR "/data/input/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class TownPhotoPlay : public StreetView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartStreet([] {
            StartTuningTree();
            RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kObjectModelList);
            CPedStatsManager::Initialise();
        }));
        CPedStatsManager::ReloadPedStats();
        CColStore::GenerateAllBoundingBoxes();
        SetTargetingPeds(&GameTargetingPeds());
        SetCameraService(&TheCameraService());
        UserInputManager::SetHandlerFactory(&CreateGameUserInputHandler);
        g_UserInputManager.ShutDown();
        g_UserInputManager.StartUp();
        remote::ResetHost();
        CIplStore::LoadIpls(kPlayStand, false);
        CColStore::EnsureCollisionIsInMemory(CVector2D(kPlayStand.x, kPlayStand.y));
        for (int model : {formats::kSampleCameraIndex, formats::kSamplePrefectIndex})
            CStreaming::RequestModel(model, STREAMFLAGS_REQUIRED);
        CStreaming::LoadAllRequestedModels(false);
        g_CameraManager.StartUp();
        g_CameraManager.Reset();
        CWorld::Player.m_pPed = nullptr;
        m_savedPhoto = CHud::m_HUDComponentPtrArray[CHud::kPhoto];
        m_savedWeapons = CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot];
        CHud::m_HUDComponentPtrArray[CHud::kPhoto] = &m_photo;
        CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot] = &m_weapons;
        m_photo.Reset();
        ScriptManager::ForgetDirectory();
        LuaScript::ResetScriptFileForTests();
        m_scripts = std::make_unique<ScriptTestRuntime>(
            std::initializer_list<std::pair<std::string, std::string>>{{"main.lua", kPhotoMainScript}});
        m_time = CTimer::m_snTimeInMilliseconds;
        m_pauseTime = CTimer::m_snTimeInMillisecondsPauseMode;
        m_timeScale = CTimer::ms_fTimeScale;
    }
    void TearDown() override {
        m_scripts.reset();
        LuaScript::ResetScriptFileForTests();
        ScriptManager::ForgetDirectory();
        m_photo.NotifyEndZoomControl();
        for (CPed* ped : {m_folk, CWorld::Player.m_pPed}) {
            if (ped == nullptr) continue;
            ped->GetActionController()->Stop();
            CWorld::Remove(ped);
            CWorld::RemoveReferencesToDeletedObject(ped);
            delete ped;
        }
        m_folk = nullptr;
        CWorld::Player.m_pPed = nullptr;
        CHud::m_HUDComponentPtrArray[CHud::kPhoto] = m_savedPhoto;
        CHud::m_HUDComponentPtrArray[HUDWeapons::kSlot] = m_savedWeapons;
        g_CameraManager.ShutDown();
        g_UserInputManager.ShutDown();
        remote::ResetHost();
        *CPads::GetPad(0) = Pad();
        SetTargetingPeds(nullptr);
        SetCameraService(nullptr);
        CPedStatsManager::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
        ActionContext::Init();
        CColStore::RemoveAllCollision();
        CTimer::EndUserPause();
        CTimer::m_snTimeInMilliseconds = m_time;
        CTimer::m_snTimeInMillisecondsPauseMode = m_pauseTime;
        CTimer::ms_fTimeScale = m_timeScale;
        StreetView::TearDown();
    }

    // Game frames of 33 ms up to `ms` of input time, in the game step's
    // order: the pads, the scripts, the world, the weapons, the camera; then
    // what the frame's drawing does for the camera: the photo taken once
    // the shutter asks for it, and the viewfinder while the weapons element
    // is in its camera mode.
    // With `drawLast` the last frame's world is drawn (as is the frame the
    // photo is taken in, so that the photo holds the square), through the
    // screen filters, under the viewfinder.
    void PlayTo(int64_t ms, bool drawLast = false) {
        while (m_input.Now() + kFrameMs <= ms) {
            m_input.AdvanceBy(kFrameMs);
            const bool last = m_input.Now() + kFrameMs > ms;
            HandlePadUserInput(*CPads::GetPad(0));
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += kFrameMs;
            CTimer::m_snTimeInMillisecondsPauseMode += kFrameMs;
            CTimer::ms_fTimeStep = 50.0f / 30.0f * CTimer::ms_fTimeScale;
            // As the game's step: while the photo's dialog pauses the game,
            // the scripts, the world (the player's tree, which would take
            // the dialog's buttons as its own), the weapons and the camera
            // stand still.
            if (!CTimer::m_UserPause) {
                ScriptManager::Update();
                CWorld::Process();
                CWeapon::UpdateWeapons();
            }
            if (m_streaming) CStreaming::LoadAllRequestedModels(false);
            RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
            if (!CTimer::m_UserPause) g_CameraManager.Update();
            // He stands on the square (his figure here never lands itself):
            // a player in the air takes nobody as a target.
            if (CPed* player = CWorld::Player.m_pPed) player->m_PedFlags.Set(kPedFlagInAir, false);
            if ((drawLast && last) || m_photo.m_bTakePhoto) {
                DrawFrame("photo_town");
                CChannelFilter::Render();
                ColourRamp::Apply();
            }
            HUDPhoto::HandleTakingPhoto();
            if (m_weapons.m_nFirstPersonMode == 2) m_photo.DrawFP(m_weapons.m_fIrisOpen);
            m_frozen |= CTimer::ms_fTimeScale == 0.0f && m_photo.m_bPictureFreeze;
            m_closed |= m_weapons.m_fIrisOpen == 0.0f;
        }
    }
    // The scripted input loaded and the first second played: the player
    // made by the script, the camera in his pockets and the townsperson
    // eight metres ahead of him, facing him.
    void StartPlay(const char* inputName) {
        std::string error;
        const std::string input = PhotoInputFile(inputName);
        ASSERT_FALSE(input.empty());
        ASSERT_TRUE(m_input.Load(input, &error)) << error;
        m_input.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        PlayTo(1000);
        CPed* player = CWorld::Player.m_pPed;
        ASSERT_NE(player, nullptr) << "the script made the player";
        player->m_pWeaponInventory->Add(formats::kSampleCameraIndex, 1, false, false);
        m_folk = new CPed(formats::kSamplePrefectIndex);
        m_folk->m_nPedType = PedTypeEnum::TOWNPERSON;
        m_folk->SetPosition(kPlayFolk);
        m_folk->SetHeading(1.5707963f);
        m_folk->SetCurrentHeading(1.5707963f);
        CWorld::Add(m_folk);
    }
    // Plays to `ms` with the townsperson among the entities drawn.
    void PlayWithFolkSeen(int64_t ms, bool drawLast = false) {
        HUDPhoto::ms_pfnVisibleEntities = &PhotoVisibleNow;
        s_PhotoVisible[0] = m_folk;
        s_PhotoVisibleCount = 1;
        PlayTo(ms, drawLast);
        HUDPhoto::ms_pfnVisibleEntities = nullptr;
        s_PhotoVisibleCount = 0;
    }
    static int Held(const CPed* ped) { return ped->m_pWeapon != nullptr ? ped->m_pWeapon->GetModelIndex() : -1; }

    static constexpr int64_t kFrameMs = 33;
    std::unique_ptr<ScriptTestRuntime> m_scripts;
    remote::ScriptPlayer m_input;
    CPed* m_folk = nullptr;
    HUDPhoto m_photo;
    HUDWeapons m_weapons;
    HUDComponent* m_savedPhoto = nullptr;
    HUDComponent* m_savedWeapons = nullptr;
    uint32_t m_time = 0, m_pauseTime = 0;
    float m_timeScale = 1.0f;
    bool m_frozen = false, m_closed = false;
    // Whether what was asked for in a frame is loaded at its end, after the
    // player's tree has looked at it.
    bool m_streaming = false;
};

TEST_F(TownPhotoPlay, RaiseZoomPhotographATownspersonAndLower) {
    ASSERT_NO_FATAL_FAILURE(StartPlay("town-photo.txt"));
    CPed* player = CWorld::Player.m_pPed;

    PlayTo(2500);
    ASSERT_EQ(Held(player), formats::kSampleCameraIndex) << "drawn into his hand";
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, 1);

    // Raised to his eye: the view from his eyes, the viewfinder up in black
    // and white.
    PlayTo(3800);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, 2) << "the view cut to his eyes";
    EXPECT_EQ(m_weapons.m_nFirstPersonMode, 2) << "the weapons element in its camera mode";
    EXPECT_TRUE(m_photo.m_bCameraMode) << "the viewfinder up";
    EXPECT_TRUE(CChannelFilter::m_bMonochromeEnable) << "black and white";
    const float wide = g_CameraManager.GetFOV();

    // Up zooms in.
    PlayTo(5500);
    EXPECT_GT(CameraZoomControlTrack::ms_fAnalogZoomLevel, 0.0f);
    EXPECT_LT(g_CameraManager.GetFOV(), wide) << "zoomed in";
    EXPECT_GT(m_photo.m_fZoom, 0.0f) << "the zoom scale lit nearer the zoom-in mark";

    // The shutter: the iris shuts over the frozen game, the photo is taken
    // and shown; the townsperson is counted.
    PhotoStatsCount stats;
    PlayWithFolkSeen(8000);
    EXPECT_TRUE(m_closed) << "the iris shut";
    EXPECT_TRUE(m_frozen) << "the game stood still meanwhile";
    EXPECT_EQ(m_photo.m_State, HUDPhoto::kShown) << "the photo shown for saving";
    EXPECT_NE(m_photo.m_pPhoto, nullptr);
    EXPECT_TRUE(m_photo.m_bPhotoTaken);
    EXPECT_EQ(stats.counts[kPhotosTaken], 1);
    EXPECT_EQ(stats.counts[kTownsfolkPhotographed], 1) << "the townsperson in the photo";

    // Unsaved, the photo leaves by itself after four seconds, and the game
    // goes on; C lowers the camera and puts it away.
    PlayTo(10900);
    EXPECT_EQ(m_photo.m_State, HUDPhoto::kViewfinder);
    EXPECT_EQ(CTimer::ms_fTimeScale, m_timeScale) << "the game's time given back";
    PlayTo(12500);
    EXPECT_EQ(g_CameraManager.m_CurrentCameraType, 1) << "the view back behind him";
    EXPECT_FALSE(m_photo.m_bCameraMode) << "the viewfinder down";
    EXPECT_FALSE(CChannelFilter::m_bMonochromeEnable);
    EXPECT_EQ(Held(player), -1) << "put away";
}

// The camera's model not yet in memory when B is pressed for a tenth of a
// second (data/input/town-photo-draw.txt): the press asks for the model,
// which is in at the end of that frame, after the player's tree has found
// it missing; the camera is drawn all the same once he stands settled.
TEST_F(TownPhotoPlay, AQuickPressDrawsTheCameraOnceItsModelIsIn) {
    CStreaming::RemoveModel(formats::kSampleCameraIndex);
    ASSERT_FALSE(CStreaming::GetStreamingInfo(formats::kSampleCameraIndex)->IsLoaded());
    m_streaming = true;
    ASSERT_NO_FATAL_FAILURE(StartPlay("town-photo-draw.txt"));
    PlayTo(2100);
    EXPECT_EQ(Held(CWorld::Player.m_pPed), -1) << "not in his hand while its model is missing";
    PlayTo(3500);
    EXPECT_TRUE(CStreaming::GetStreamingInfo(formats::kSampleCameraIndex)->IsLoaded());
    EXPECT_EQ(Held(CWorld::Player.m_pPed), formats::kSampleCameraIndex) << "drawn into his hand";
}

// Whether every pixel of the photo's frame on the screen is grey.
bool FrameIsGrey() {
    int x0, y0, x1, y1;
    HUDPhoto::FrameBufferRect(x0, y0, x1, y1);
    const uint32_t* efb = GXHostEfbColor();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = efb[y * 640 + x];
            if ((p & 0xFF) != ((p >> 8) & 0xFF) || (p & 0xFF) != ((p >> 16) & 0xFF)) return false;
        }
    return true;
}

// The photo saved by the player, in a fresh data folder of the user's
// (XDG_DATA_HOME) that the flash store writes to; the player's record
// allows saving.
class TownPhotoSave : public TownPhotoPlay {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(TownPhotoPlay::SetUp());
        std::string folder = (std::filesystem::temp_directory_path() / "marrowfen-photo-XXXXXX").string();
        ASSERT_NE(mkdtemp(folder.data()), nullptr);
        m_folder = folder;
        if (const char* xdg = std::getenv("XDG_DATA_HOME")) m_savedXdg = xdg, m_hadXdg = true;
        setenv("XDG_DATA_HOME", m_folder.c_str(), 1);
        m_savedRoot = savestore::Folder();
        savestore::ResetFolder();
        HUDPhoto::ms_pfnUpgrades = [] { return HUDPhoto::Upgrades{false, true, false}; };
        SetPhotoGallery(&PhotoGalleryFile::Instance());
        PhotoGalleryFile::Instance().SetState(PhotoGalleryFile::kReady);
        gAlbum.UnloadAlbum();
        gAlbum.SetKnownCount(0);
    }
    void TearDown() override {
        HUDPhoto::ms_pfnUpgrades = nullptr;
        gAlbum.UnloadAlbum();
        gAlbum.SetKnownCount(0);
        savestore::Remove(PhotoGalleryFile::kFileName);
        gAlbum.LoadHeader(false);
        PhotoGalleryFile::Instance().SetState(PhotoGalleryFile::kReady);
        SetPhotoGallery(nullptr);
        if (m_hadXdg)
            setenv("XDG_DATA_HOME", m_savedXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        savestore::SetFolder(m_savedRoot);
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
        TownPhotoPlay::TearDown();
    }

    std::string m_folder, m_savedXdg, m_savedRoot;
    bool m_hadXdg = false;
};

TEST_F(TownPhotoSave, APhotoSavedIsFoundInTheAlbumAfresh) {
    ASSERT_NO_FATAL_FAILURE(StartPlay("town-photo-save.txt"));

    // Raised: the square through the viewfinder in black and white.
    PlayTo(3800, true);
    ASSERT_TRUE(m_photo.m_bCameraMode) << "the viewfinder up";
    EXPECT_TRUE(FrameIsGrey()) << "black and white";
    ExpectStoredPicture("photo-town-viewfinder");

    // Taken: the photo of the square in its border over the frozen game.
    PlayWithFolkSeen(8000, true);
    ASSERT_EQ(m_photo.m_State, HUDPhoto::kShown);
    ASSERT_NE(m_photo.m_pPhoto, nullptr);
    ExpectStoredPicture("photo-town-taken");

    // Saved: the save choice, "yes", the write; then going on leaves the
    // dialog and gives the game its time back.
    PlayTo(9000);
    EXPECT_EQ(m_photo.m_State, HUDPhoto::kSaveCheck);
    EXPECT_STREQ(m_photo.m_pLastMessage, "PHOTO_SAV") << "asked whether to save";
    PlayTo(9700);
    EXPECT_EQ(m_photo.m_State, HUDPhoto::kSaved);
    EXPECT_EQ(gAlbum.GetPhotoCount(), 1);
    PlayTo(10400);
    EXPECT_EQ(m_photo.m_State, HUDPhoto::kViewfinder);
    EXPECT_EQ(CTimer::ms_fTimeScale, m_timeScale);

    // A second photo, left with B before its time runs out: not saved, and
    // the game goes on.
    PlayTo(11900);
    ASSERT_EQ(m_photo.m_State, HUDPhoto::kShown);
    PlayTo(12400);
    EXPECT_EQ(m_photo.m_State, HUDPhoto::kViewfinder) << "left with B";
    EXPECT_FALSE(CTimer::m_UserPause);
    EXPECT_EQ(CTimer::ms_fTimeScale, m_timeScale);
    EXPECT_EQ(gAlbum.GetPhotoCount(), 1) << "the second photo not saved";
    PlayTo(14500);
    EXPECT_FALSE(m_photo.m_bCameraMode) << "lowered";

    // The gallery in the user's data folder, holding one photo.
    const std::filesystem::path file =
        std::filesystem::path(m_folder) / "marrowfen" / "save" / PhotoGalleryFile::kFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    std::vector<uint8_t> bytes(PhotoGalleryFile::kFileSize);
    ASSERT_EQ(savestore::Read(PhotoGalleryFile::kFileName, bytes.data(), bytes.size()), savestore::kOk);
    PhotoGalleryFile::Header header;
    EXPECT_EQ(PhotoGalleryFile::ParseHeader(bytes, header), 0) << "no slot refused";
    EXPECT_EQ(header.count, 1);

    // A fresh start: an album opened from the folder finds the photo, shows
    // it at the frame's size and draws its thumbnail.
    AlbumInfo album;
    ASSERT_TRUE(album.LoadHeader(true));
    ASSERT_EQ(album.GetPhotoCount(), 1);
    ASSERT_TRUE(album.SetPhotoToDisplay(0));
    ASSERT_NE(album.GetCurrentPhotoTexture(), nullptr);
    EXPECT_EQ(album.GetCurrentPhotoTexture()->GetWidth(), AlbumInfo::PhotoWidth());
    ASSERT_TRUE(album.LoadThumbnails(0));
    ASSERT_EQ(album.GetThumbnailCount(), 1);
    CTexture* thumb = album.GetThumbnail(0).GetTexture();
    ASSERT_NE(thumb, nullptr);
    rendertest::SetUpFlatDrawing();
    GXSetCopyClear(GXColor{24, 24, 28, 255}, 0xFFFFFF);
    platform::Framebuffer cleared;
    GXCopyDisp(cleared, GX_TRUE);
    // The album's row: the first of five places holds the thumbnail.
    for (int i = 0; i < AlbumInfo::kWindow; ++i) {
        const float x = 80.0f + float(i) * 100.0f, y = 200.0f;
        CSprite2d::DrawRect(CRect(x - 4.0f, y - 4.0f, x + 84.0f, y + 84.0f), CRGBA(215, 215, 215, 255));
        if (i < album.GetThumbnailCount())
            CSprite2d::DrawRect(x, y, x + 80.0f, y + 80.0f, album.GetThumbnail(i).GetTexture(),
                                CRGBA(255, 255, 255, 255), CVector2D(0.0f, 0.0f), CVector2D(1.0f, 1.0f));
        else
            CSprite2d::DrawRect(CRect(x, y, x + 80.0f, y + 80.0f), CRGBA(0, 0, 0, 255));
    }
    ExpectStoredPicture("photo-town-album-thumbnail");
    album.UnloadAlbum();
}

}  // namespace town_photo_test
