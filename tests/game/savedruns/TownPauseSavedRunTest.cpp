// The pause pages over a game of the player's own, as the built game plays
// them. The level is brought up here as the game's start brings it; the
// player is given pocket money and the slingshot, may keep photos and has
// passed the photography class. On the town square the game's camera
// takes a photo from his eyes (the frame drawn, copied and kept in the
// album), and photographs a townsperson of the yearbook before him; then
// the game is saved into slot 1 of a folder of the run's own. The built
// game (data/input/town-saved-pause.txt) loads it at start-up: the
// inventory shows the money and the slingshot, the yearbook the
// townsperson's photo and his own, the album the square's photo, deleted
// after its question; "Quit to Title" and "Story" then load the save again.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "game/camera/CameraManager.h"
#include "game/flow/EngineHooks.h"
#include "game/flow/Game.h"
#include "game/flow/RenderGame.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/PhotoGalleryFile.h"
#include "game/hud/photo/AlbumInfo.h"
#include "game/hud/photo/HUDPhoto.h"
#include "game/frontend/YearBookPhotos.h"
#include "game/missions/MissionMgr.h"
#include "game/peds/Ped.h"
#include "game/peds/PlayerPed.h"
#include "game/peds/PedEnums.h"
#include "game/peds/Population.h"
#include "game/placement/IplStore.h"
#include "game/script/LuaScript.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/World.h"
#include "host/OSTime.h"
#include "host/SaveStore.h"
#include "support/GameProcess.h"
#include "support/InputScriptEnd.h"
#include "support/MinigameRun.h"
#include "support/ScriptMadePlayer.h"
#include "support/SkeletonHost.h"
#include "SaveSlotOne.h"
#include "writers/formats/SampleKinds.h"

namespace town_pause_saved_run {

namespace fs = std::filesystem;

const std::string kInput = MARROWFEN_SOURCE_DIR "/data/input/town-saved-pause.txt";
constexpr int kFrames = 2300;
// The player on the square's east side facing west; a townsperson seven
// steps ahead of him, facing him.
const CVector kStand(-84.0f, -388.0f, 0.2f);
const CVector kFolk(-91.0f, -388.5f, 0.2f);
// The townsperson he photographs for the yearbook, three steps ahead: a
// figure of the cutscenes' slots, under the name of one of the book's
// characters (the town has none of them about). Photo 18, on the book's
// second double page; his own is 27, on its third.
const CVector kNamedFolk(-87.0f, -388.0f, 0.2f);
constexpr int kNamedPhoto = 18;
constexpr uint32_t kMoneyCents = 1275;

// The inventory's weapons; the yearbook's second and third double pages;
// the album with the photo, its question with "Yes" chosen, the album
// emptied; the street after "Story", his money on the HUD.
const minigamerun::Still kStills[] = {{"town-saved-pause-inventory", 330},
                                      {"town-saved-pause-yearbook-folk", 610},
                                      {"town-saved-pause-yearbook-own", 730},
                                      {"town-saved-pause-album", 1050},
                                      {"town-saved-pause-album-question", 1250},
                                      {"town-saved-pause-album-emptied", 1610},
                                      {"town-saved-pause-story", 2290}};

// The photo the shutter asks for, taken in the next frame the game draws
// (as the camera's own photo is, after the scene and before the HUD), and
// kept in the album of the folder the store writes to.
bool PhotographTheSquare() {
    HUDPhoto* photo = HUDPhoto::Get();
    if (photo == nullptr) return false;
    const int camera = g_CameraManager.m_CurrentCameraType;
    g_CameraManager.m_CurrentCameraType = 2;
    photo->m_bTakePhoto = true;
    RenderGame();
    g_CameraManager.m_CurrentCameraType = camera;
    CTimer::EndUserPause();
    const bool kept = photo->m_pPhoto != nullptr && gAlbum.LoadHeader(false) && gAlbum.AddPhoto(photo->m_pPhoto);
    photo->DestroyPhoto();
    photo->m_State = HUDPhoto::kViewfinder;
    return kept;
}

// The level as the game's start brings it up, the player's things given
// and the square photographed, the game saved into slot 1 of `folder`.
void SaveHisGame(const fs::path& folder) {
    ASSERT_TRUE(StartTheLevel());
    const std::string kept = savestore::Folder();
    savestore::SetFolder(folder.string());
    SetPhotoGallery(&PhotoGalleryFile::Instance());
    PhotoGalleryFile::Instance().SetState(PhotoGalleryFile::kReady);
    gAlbum.UnloadAlbum();

    CPed* player = FindPlayerPed();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->m_pWeaponInventory, nullptr);
    player->m_nMoneyCents = kMoneyCents;
    player->m_pWeaponInventory->GiveNewWeapon(formats::kSampleSlingshotIndex, false, false);
    ASSERT_GT(player->m_pWeaponInventory->FindGetCount(formats::kSampleSlingshotIndex), 0) << "in his pockets";
    CWorld::Player.m_bPhotoSaveLevel1 = true;

    // Frames of a retrace each, their models all in before the next, so
    // the photo is the same on every run.
    OSSetFixedClock(true);
    player->SetPosition(kStand);
    player->SetHeading(float(M_PI_2));
    player->SetCurrentHeading(float(M_PI_2));
    CStreaming::RequestModel(formats::kSamplePrefectIndex, STREAMFLAGS_REQUIRED);
    CStreaming::LoadAllRequestedModels(false);
    CPed* folk = CPopulation::AddPed(formats::kSamplePrefectIndex, kFolk, 1, nullptr);
    ASSERT_NE(folk, nullptr);
    folk->m_nPedType = PedTypeEnum::TOWNPERSON;
    folk->SetHeading(float(-M_PI_2));
    folk->SetCurrentHeading(float(-M_PI_2));
    for (int i = 0; i < 30; ++i) {
        player->SetPosition(kStand);
        g_CameraManager.ResetActiveCamera();
        RenderGame();
        CStreaming::LoadAllRequestedModels(false);
    }
    ASSERT_TRUE(PhotographTheSquare());

    // He has passed the photography class, so the camera counts the
    // yearbook's characters.
    const int photography = g_MissionMgr.FindMission("C_Photography_1");
    ASSERT_TRUE(g_MissionMgr.IsValidMission(photography));
    g_MissionMgr.State(photography).m_nSuccesses = 1;
    const int slot = formats::kSampleFirstSpecialIndex + 1;
    CStreaming::RequestSpecialModel(slot, "crier", STREAMFLAGS_REQUIRED);
    CStreaming::LoadAllRequestedModels(false);
    CBaseModelInfo* named = CModelInfo::GetModelInfo(slot);
    ASSERT_NE(named, nullptr);
    named->SetModelName(YearBookPhotos::Name(kNamedPhoto));
    ASSERT_TRUE(CStreaming::GetStreamingInfoOrNull(slot)->IsLoaded());
    CPed* sitter = new CPed(slot);
    sitter->m_nPedType = PedTypeEnum::TOWNPERSON;
    sitter->SetPosition(kNamedFolk);
    CWorld::Add(sitter);
    sitter->SetHeading(float(-M_PI_2));
    sitter->SetCurrentHeading(float(-M_PI_2));
    folk->SetPosition(CVector(kFolk.x, kFolk.y - 6.0f, kFolk.z));
    for (int i = 0; i < 10; ++i) {
        player->SetPosition(kStand);
        g_CameraManager.ResetActiveCamera();
        RenderGame();
        CStreaming::LoadAllRequestedModels(false);
    }
    static_cast<CPlayerPed*>(player)->OnPhotograph();
    OSSetFixedClock(false);
    int a = 0, b = 0, c = 0;
    YearBookPhotos::Mask(kNamedPhoto, a, b, c);
    ASSERT_NE(CWorld::Player.GetUnlockPlayerUpgrade(YearBookPhotos::kFirstSlot) & a, 0)
        << "the photo counted for the yearbook";

    const int state = SaveSlotOne();
    for (CPed* ped : {folk, sitter}) {
        CWorld::Remove(ped);
        CWorld::RemoveReferencesToDeletedObject(ped);
        delete ped;
    }
    gAlbum.UnloadAlbum();
    SetPhotoGallery(nullptr);
    savestore::SetFolder(kept);
    // The placements the frames streamed in go while the area's triggers
    // their props point at are still there: the next start of the level
    // frees the triggers first.
    CIplStore::RemoveAllIpls();
    ASSERT_EQ(state, CWiiLoadSave::SaveDone);
}

TEST(TownPauseSavedRun, TheFileReadsAndLetsGoAtItsEnd) { EXPECT_FALSE(ExpectInputLetsGoAtItsEnd(kInput).empty()); }

TEST(TownPauseSavedRun, HisSaveShowsHisThingsAndPhotoAndStoryLoadsItAgain) {
    if (!fs::exists(gameprocess::kGame)) GTEST_SKIP() << "the game executable is not built";
    const fs::path dir = fs::path(MARROWFEN_BINARY_DIR) / "townsavedpause";
    fs::remove_all(dir);
    fs::create_directories(dir);
    ASSERT_NO_FATAL_FAILURE(SaveHisGame(dir / "save"));
    ASSERT_TRUE(fs::is_regular_file(dir / "save" / PhotoGalleryFile::kFileName));

    std::string trace;
    ASSERT_TRUE(minigamerun::Run("townsavedpause", kInput, kFrames, kStills, trace,
                                 {"--save-dir", (dir / "save").string()},
                                 "NSaveDataStructures::DistributeGameDataStructure,FrontEnd::SwitchToGameTitleMenu"));
    // Read at start-up, and again when "Story" is chosen on the title menu
    // he quit to.
    EXPECT_EQ(minigamerun::CountStarting(trace, "NSaveDataStructures::DistributeGameDataStructure"), 2) << trace;
    EXPECT_EQ(minigamerun::CountExact(trace, "FrontEnd::SwitchToGameTitleMenu"), 2) << trace;
    // The photo deleted from the gallery.
    const std::string kept = savestore::Folder();
    savestore::SetFolder((dir / "save").string());
    AlbumInfo album;
    SetPhotoGallery(&PhotoGalleryFile::Instance());
    PhotoGalleryFile::Instance().SetState(PhotoGalleryFile::kReady);
    EXPECT_TRUE(album.LoadHeader(true));
    EXPECT_EQ(album.GetPhotoCount(), 0);
    SetPhotoGallery(nullptr);
    savestore::SetFolder(kept);
    minigamerun::CompareStills("townsavedpause", kStills);
    fs::remove_all(dir / "save");
}

}  // namespace town_pause_saved_run
