#pragma once
// The sample disc's town seen from a camera in its streets, shared by the
// tests that draw its figures: the level started as the game starts it
// (start-up's registrations run first), the 640 x 480 view installed as the
// stages install it, a frame's world passes drawn over a cleared picture,
// and everything given back afterwards.
#include <gtest/gtest.h>

#include "engine/render/DefinedState.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Camera.h"
#include "game/areas/DATManager.h"
#include "game/camera/CameraManager.h"
#include "game/camera/CameraServiceImpl.h"
#include "game/flow/RenderGame.h"
#include "game/placement/IplStore.h"
#include "game/render/Renderer.h"
#include "game/render/VisibilityPlugins.h"
#include "host/Framebuffer.h"
#include "support/RenderTestSupport.h"
#include "support/StandIns.h"
#include "SampleDiscSetup.h"

class StreetView : public rendertest::RenderWorldTest {
protected:
    static constexpr GXColor kStreetClear{30, 60, 200, 255};

    void StartStreet(void (*beforeLevel)()) {
        RenderWorldTest::SetUp();
        CAtomic::Init();
        ASSERT_NO_FATAL_FAILURE(sample_disc::StartLevel(&m_levelTextures, beforeLevel));
        CRenderer::Init();
        CVisibilityPlugins::Initialise();
        m_camera = CCamera::Create(640, 480, false);
        ASSERT_NE(m_camera, nullptr);
        CameraSize(m_camera, nullptr, 0.7f, 4.0f / 3.0f);
        m_camera->m_fNearClip = 0.5f;
        m_camera->m_fFarClip = 300.0f;
        g_CameraManager.SetQvlCamera(m_camera);
        SetCameraService(&TheCameraService());  // the view, as the stages install it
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

    CTexDictionary* m_levelTextures = nullptr;
    CCamera* m_camera = nullptr;
};
