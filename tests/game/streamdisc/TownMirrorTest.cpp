// The tailor's long mirror as the game's frame draws it: with the camera in
// the mirror's zone in the shop, the scene is drawn once more through the
// camera mirrored in its plane and the room then over it, so the player
// standing before the mirror shows in it. Entering by the door opens the
// store screen at once, so the scene puts him and the camera inside.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/DefinedState.h"
#include "game/core/GameState.h"
#include "game/flow/ReflectionPass.h"
#include "game/flow/RenderGame.h"
#include "game/visuals/ReflectionManager.h"
#include "host/gx/GX.h"
#include "writers/formats/SampleKinds.h"
#include "TownSquareView.h"

namespace {

constexpr int kTailors = 34;
// Before the mirror on the shop's east wall, facing it; the camera a few
// steps behind him, looking at the glass over his shoulder.
const CVector kBeforeTheMirror(404.4f, -373.2f, 0.2f);
const CVector kMirrorEye(401.6f, -372.5f, 1.75f);
const CVector kGlass(405.98f, -373.0f, 1.4f);

class TailorsMirror : public TownSquareView {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartTown());
        m_area = CGameState::currArea;
        CGameState::currArea = kTailors;
        m_sceneCamera = Scene.camera;
        Scene.camera = m_camera;  // the reflected pass draws through the scene's camera
        ReflectionManager::Create();
        ReflectionManager::LoadData();
        InstallReflectionPass();
        // His figure loaded and bound to him as the game binds it.
        CStreaming::RequestModel(formats::kSamplePlayerIndex, 0x10);
        CStreaming::LoadAllRequestedModels(false);
        PutPlayerOnTheSquare(kBeforeTheMirror, 3301, kMirrorEye, kGlass);
        GiveThePlayerHisFigure(formats::kSamplePlayerIndex);
        m_player->SetPedHeading(-1.5707964f);  // facing east, into the glass
        for (int i = 0; i < 5; ++i) {
            m_player->SetPosition(kBeforeTheMirror);
            ++CTimer::m_FrameCounter;
            CTimer::m_snTimeInMilliseconds += 33;
            CTimer::ms_fTimeStep = 50.0f / 30.0f;
            CWorld::Process();
            CStreaming::Update();
            CStreaming::LoadAllRequestedModels(false);
        }
        m_player->m_PedFlags.Set(kPedFlagInAir, false);
        LookAtTheGlass();
    }
    void TearDown() override {
        ReflectionManager::ms_hooks = ReflectionDrawHooks{};
        ReflectionManager::ms_pClothingVisible = nullptr;
        ReflectionManager::Destroy();
        ReflectionManager::Create();
        Scene.camera = m_sceneCamera;
        CGameState::currArea = m_area;
        EndTown();
        m_timer.Restore();
    }
    static void LookAtTheGlass() {
        g_CameraManager.SetTransform(kMirrorEye, kGlass);
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }

    // The frame in the game's order: the mirror chosen by where the camera
    // stands, the reflected scene and the depth prepared for the glass,
    // then the room over it. Without the mirror pass the room alone.
    bool DrawRoom(bool withMirror, const char* dumpName) {
        CVisibilityPlugins::SetQvlCamera(m_camera);
        for (int pass = 0; pass < 3; ++pass) {
            CRenderer::ConstructRenderList();
            CStreaming::LoadAllRequestedModels(false);
        }
        GXSetCopyClear(kStreetClear, 0xFFFFFF);
        platform::Framebuffer picture;
        GXCopyDisp(picture, GX_TRUE);
        bool reflected = false;
        bool preRendered = false;
        if (withMirror && ReflectionManager::CheckForMirrors()) {
            CRenderer::ConstructRenderList();
            CRenderer::PreRender(true);
            preRendered = true;
            reflected = ReflectionManager::RenderReflectedScene();
        }
        // The view sized as each frame sizes it (the reflected pass sized
        // it for the mirror).
        CameraSize(m_camera, nullptr, std::tan(g_CameraManager.GetFOV() * 3.14159265f / 360.0f), 4.0f / 3.0f);
        LookAtTheGlass();
        CRenderer::ConstructRenderList();
        m_camera->BeginUpdate(true);
        CRenderer::PreRender(!preRendered);
        DefinedState();
        RenderScene();
        rendertest::DumpEfbPicture(dumpName);
        return reflected;
    }
    static std::vector<uint32_t> Picture() { return {GXHostEfbColor(), GXHostEfbColor() + 640 * 480}; }
    void PlayerShows(bool shows) { m_player->m_flags.Set(EF_VISIBLE, shows); }

    int m_area = 0;
    CCamera* m_sceneCamera = nullptr;
    SavedTimer m_timer;
};

TEST_F(TailorsMirror, ShowsThePlayerStandingBeforeIt) {
    ASSERT_GE(ReflectionManager::NumMirrors(), 1) << "the disc's mirror file has the tailor's mirror";
    ASSERT_TRUE(ReflectionManager::CheckForMirrors()) << "the camera stands in the mirror's zone";
    ASSERT_NE(ReflectionManager::CurrentMirrorInfo(), nullptr);
    EXPECT_EQ(ReflectionManager::CurrentMirrorInfo()->area, kTailors);

    // What the player adds to the room with and without the mirror pass:
    // the pixels he changes only when the mirror is drawn are his image in
    // the glass.
    PlayerShows(false);
    ASSERT_TRUE(DrawRoom(true, "tailor_mirror_empty"));
    const std::vector<uint32_t> mirrorEmpty = Picture();
    DrawRoom(false, "tailor_room_empty");
    const std::vector<uint32_t> roomEmpty = Picture();
    PlayerShows(true);
    DrawRoom(false, "tailor_room");
    const std::vector<uint32_t> room = Picture();
    ASSERT_TRUE(DrawRoom(true, "tailor_mirror"));
    const std::vector<uint32_t> mirror = Picture();
    int inTheGlass = 0;
    for (size_t i = 0; i < mirror.size(); ++i)
        inTheGlass += mirror[i] != mirrorEmpty[i] && room[i] == roomEmpty[i] ? 1 : 0;
    EXPECT_GT(inTheGlass, 400) << "his reflection shows in the glass";
    ASSERT_NO_FATAL_FAILURE(ExpectStoredPicture("town-tailor-mirror"));

    // A step out of the zone, the room is drawn without the pass.
    g_CameraManager.SetTransform(CVector(393.0f, -370.0f, 1.7f), kGlass);
    EXPECT_FALSE(ReflectionManager::CheckForMirrors());
}

}  // namespace
