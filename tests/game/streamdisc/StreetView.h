#pragma once
// The sample disc's town seen from a camera in its streets, shared by the
// tests that draw its figures: the level started as the game starts it
// (start-up's registrations run first), the 640 x 480 view installed as the
// stages install it, a frame's world passes drawn over a cleared picture,
// and everything given back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/DefinedState.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "formats/AnimFiles.h"
#include "game/anim/AnimationManager.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/flow/RenderGame.h"
#include "game/peds/PedStatsManager.h"
#include "game/placement/IplStore.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/Streaming.h"
#include "game/tuning/GlobalButes.h"
#include "game/visuals/ChannelFilter.h"
#include "game/vehicles/AmbientVehicles.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"
#include "host/Framebuffer.h"
#include "host/Png.h"
#include "support/PngDecode.h"
#include "support/RenderTestSupport.h"
#include "support/StandIns.h"
#include "support/TestSupport.h"
#include "writers/formats/SampleBikes.h"
#include "SampleDiscSetup.h"

class StreetView : public rendertest::RenderWorldTest {
protected:
    // The clock's time, the frame before's, frame count and steps as a
    // scene found them, given back at its end.
    struct SavedTimer {
        uint32_t time = CTimer::m_snTimeInMilliseconds, previous = CTimer::m_snPreviousTimeInMilliseconds,
                 frame = CTimer::m_FrameCounter;
        float step = CTimer::ms_fTimeStep, unclipped = CTimer::ms_fTimeStepNonClipped;
        void Restore() const {
            CTimer::m_snTimeInMilliseconds = time;
            CTimer::m_snPreviousTimeInMilliseconds = previous;
            CTimer::m_FrameCounter = frame;
            CTimer::ms_fTimeStep = step;
            CTimer::ms_fTimeStepNonClipped = unclipped;
        }
    };

    // A scene's vehicle and the player's ped it made, taken out of the world
    // and deleted (the ped is the scene's to delete, not the seat's).
    static void DeleteVehicleAndPed(CVehicle*& vehicle, CPed*& ped) {
        if (CWorld::Player.m_pPed == ped) CWorld::Player.m_pPed = nullptr;
        if (vehicle != nullptr) {
            vehicle->m_seatList.RemoveDriver();
            CWorld::Remove(vehicle);
            delete vehicle;
            vehicle = nullptr;
        }
        if (ped != nullptr) {
            CWorld::Remove(ped);
            delete ped;
            ped = nullptr;
        }
    }

    static constexpr GXColor kStreetClear{30, 60, 200, 255};
    static constexpr float kStreetFov = 60.0f;

    // As start-up does before the level names its models: the animation
    // manager and the model lists of the props and the peds (a StartStreet
    // beforeLevel for streets with figures in them).
    static void StartAnimationModelLists() {
        // Start-up registers the lists once; a scene that registered them
        // again on top of an earlier scene's would fill the registry.
        RV_AnimationManager::gAnimationManager.ResetRegistries();
        RV_AnimationManager::gAnimationManager.Init();
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kWPropModelList);
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kPedModelList);
    }

    // As start-up does before the level for streets with vehicles: the
    // model lists with the vehicles', and the bikes' hierarchies the list
    // names (their base animations' groups are members of the streaming
    // archive, numbered after the hierarchies that hold them).
    static void StartVehicleModelLists() {
        StartAnimationModelLists();
        CStreaming::InitHXDList(std::size(formats::kSampleBikes));
        unsigned slot = 0;
        for (const formats::SampleBikeDesc& bike : formats::kSampleBikes) {
            void* hierarchy = nullptr;
            RV_AnimationManager::gAnimationManager.RegisterHierarchy(0, bike.hierarchy, &hierarchy, nullptr);
            CStreaming::SetHXD(hierarchy, slot++);
        }
        RV_AnimationManager::gAnimationManager.LoadMGRFile(formats::anim::kVehicleModelList);
    }

    // As start-up does before the level: the model lists and the tuning
    // tree, in which the models find their records by name (a StartStreet
    // beforeLevel for streets whose objects and weapons need their tuning).
    static void StartTuningTree() {
        StartAnimationModelLists();
        EnsureRegistries();
        ActionNode::Init();
        GlobalButes::Init();
    }

    // A street with its figures, as start-up makes it: the animation model
    // lists and the stat profiles before the level, whose ped descriptions
    // name theirs (a ped's pace runs its trees). PedStatsManager's Shutdown
    // gives the profiles back.
    void StartStreetWithFigures() {
        StartStreet([] {
            StartAnimationModelLists();
            CPedStatsManager::Initialise();
        });
        CPedStatsManager::ReloadPedStats();
    }

    void StartStreet(void (*beforeLevel)()) {
        RenderWorldTest::SetUp();
        CAtomic::Init();
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartLevel(&m_levelTextures, beforeLevel));
        // The screen filters as a new game sets them: the scene before left
        // its last picture in the screen pass, which this scene's first
        // frame would otherwise blur and blend from.
        CChannelFilter::Reset();
        CRenderer::Init();
        CVisibilityPlugins::Initialise();
        m_camera = CCamera::Create(640, 480, false);
        ASSERT_NE(m_camera, nullptr);
        CameraSize(m_camera, nullptr, 0.7f, 4.0f / 3.0f);
        m_camera->m_fNearClip = 0.5f;
        m_camera->m_fFarClip = 300.0f;
        g_CameraManager.SetQvlCamera(m_camera);
        // The culling frustum's angle as a start without tuning has it: a
        // scene whose camera reset read the tuning tree's angle leaves it
        // behind, and the wider frustum lets in what the picture's edge
        // should cull.
        g_CameraManager.SetOverrideFOV(false, 0.0f);
        g_CameraManager.SetFOV(kStreetFov);
        // The camera where a fresh start has it, at the origin looking along
        // +y: a scene's first frame judges which figures are off screen by
        // it, and a scene that plays without drawing keeps that judgement,
        // so a view left by the scene before would change how they step.
        g_CameraManager.SetTransform(CVector(0.0f, 0.0f, 0.0f), CVector(0.0f, 1.0f, 0.0f));
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
        SetCameraService(&TheCameraService());  // the view, as the stages install it
        HoldTrafficOff(true);
    }
    // The town's scenes are set without traffic: nothing is wanted, so no
    // vehicle drives in and no generator makes one. A traffic scene lets it
    // in.
    static void HoldTrafficOff(bool off) {
        static const int kNoTraffic[] = {0, 0, 0, 0};
        if (off) {
            CAmbientVehicles::Override(kNoTraffic);
        } else {
            CAmbientVehicles::DisableOverride();
        }
    }
    void TearDown() override {
        sample_disc::EndLevel(m_levelTextures);
        SetCameraService(nullptr);
        g_CameraManager.SetQvlCamera(nullptr);
        CCamera::Destroy(m_camera);
        CVisibilityPlugins::Shutdown();
        CRenderer::Shutdown();
    }

    // The camera at eye, looking at the point at (0.9 high).
    static void Look(const CVector& eye, const CVector& at) {
        g_CameraManager.SetTransform(eye, CVector(at.x, at.y, 0.9f));
        g_CameraManager.UpdateInverseMatrix();
        g_CameraManager.UpdateFrustum();
    }

    // One frame's world: the lists built (models they ask for streamed in,
    // then built again) and drawn over a cleared picture.
    void DrawFrame(const char* dumpName) {
        // As the game's frame does once the camera has moved: the ped and
        // vehicle detail distances are measured from where it now stands.
        CVisibilityPlugins::SetQvlCamera(m_camera);
        for (int pass = 0; pass < 3; ++pass) {
            CRenderer::ConstructRenderList();
            CStreaming::LoadAllRequestedModels(false);
        }
        m_camera->BeginUpdate(true);
        GXSetCopyClear(kStreetClear, 0xFFFFFF);
        platform::Framebuffer picture;
        GXCopyDisp(picture, GX_TRUE);
        CRenderer::PreRender(false);
        // The frame's states, as the game's world frame sets them.
        DefinedState();
        RenderScene();
        rendertest::DumpEfbPicture(dumpName);
    }

    // How many pixels the entities cover: the frame drawn with and without
    // them (the frame with them is drawn last, so it is the one left).
    int PixelsOf(const std::vector<CEntity*>& entities) {
        DrawFrame("street_with");
        const std::vector<uint32_t> with(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        for (CEntity* e : entities) e->m_flags.Set(EF_VISIBLE, false);
        DrawFrame("street_without");
        for (CEntity* e : entities) e->m_flags.Set(EF_VISIBLE, true);
        int count = 0;
        for (size_t i = 0; i < with.size(); ++i) count += with[i] != GXHostEfbColor()[i] ? 1 : 0;
        DrawFrame("street_with");
        return count;
    }

    // The picture drawn against the stored one of that name
    // (tests/data/pictures); with MARROWFEN_UPDATE_PICTURES=1 it is stored
    // instead (scripts/update-pictures.sh runs it so).
    static void ExpectStoredPicture(const char* name) {
        SCOPED_TRACE(name);
        const std::filesystem::path dir = MARROWFEN_SOURCE_DIR "/tests/data/pictures";
        const std::filesystem::path out = MARROWFEN_BINARY_DIR "/pictures";
        std::vector<uint32_t> pixels(GXHostEfbColor(), GXHostEfbColor() + 640 * 480);
        const std::vector<uint8_t> png = platform::EncodePng(640, 480, pixels.data());
        const std::filesystem::path stored = dir / (std::string(name) + ".png");
        const std::filesystem::path actual = out / (std::string(name) + ".actual.png");
        auto write = [&](const std::filesystem::path& path) {
            std::filesystem::create_directories(path.parent_path());
            FILE* f = std::fopen(path.string().c_str(), "wb");
            ASSERT_NE(f, nullptr) << path;
            std::fwrite(png.data(), 1, png.size(), f);
            std::fclose(f);
        };
        const char* updating = std::getenv("MARROWFEN_UPDATE_PICTURES");
        if (updating != nullptr && std::string(updating) == "1") {
            write(stored);
            std::printf("stored %s\n", stored.string().c_str());
            return;
        }
        DecodedPng drawn, kept;
        ASSERT_EQ(DecodePng(png, &drawn), "");
        ASSERT_EQ(DecodePngFile(stored.string(), &kept), "")
            << "no stored picture " << stored << ": run scripts/update-pictures.sh";
        size_t differing = 0;
        for (size_t i = 0; i + 2 < kept.rgb.size() && i + 2 < drawn.rgb.size(); i += 3) {
            if (drawn.rgb[i] != kept.rgb[i] || drawn.rgb[i + 1] != kept.rgb[i + 1] || drawn.rgb[i + 2] != kept.rgb[i + 2])
                ++differing;
        }
        ASSERT_EQ(drawn.rgb.size(), kept.rgb.size());
        if (differing != 0) write(actual);
        EXPECT_EQ(differing, 0u) << "pixels differ from " << stored << "; drawn: " << actual;
    }

    CTexDictionary* m_levelTextures = nullptr;
    CCamera* m_camera = nullptr;
};
