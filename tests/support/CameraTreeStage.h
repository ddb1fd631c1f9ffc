#pragma once
// The camera's change protocol as the game runs it: the sample disc's camera
// tree under the tree root, a player for it to follow, the frame clock at a
// plain 50 steps a second and the camera manager started. Controllers are
// the test's to install; Start then resets the manager.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "game/camera/CameraBlendInfo.h"
#include "game/camera/CameraManager.h"
#include "game/peds/PlayerPed.h"
#include "game/world/World.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

class CameraTreeStage {
public:
    // Fails the test when the tree does not compile.
    void SetUp() {
        EnsureRegistries();
        std::ifstream in(std::string(MARROWFEN_SOURCE_DIR) + "/data/act/CameraActions.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(text.str(), &image, &error)) << error;
        m_tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "CameraActions.cat", &error));
        ASSERT_TRUE(m_tree) << error;
        m_root.root()->AddChildActionNode(m_tree.get());
        m_tree->SetParent(m_root.root());

        CTimer::m_snTimeInMilliseconds = 10000;
        CTimer::ms_fTimeStep = 1.0f;
        CTimer::m_UserPause = CTimer::m_CodePause = false;
        m_player = new CPlayerPed();
        m_player->m_nPedType = 13;
        CWorld::Add(m_player);
        g_Controller0Ped = m_player;
        g_CameraManager.StartUp();
    }
    void TearDown() {
        g_CamBlendInfo.Stop();
        g_CameraManager.ShutDown();
        g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
        g_CameraManager.m_DesiredChange = CameraManager::CameraDesiredChange();
        g_CameraManager.m_bEnabled = true;
        g_CameraManager.m_bAllowScriptedChange = false;
        g_CameraManager.SetFollowTarget(nullptr);
        g_Controller0Ped = nullptr;
        if (m_player != nullptr) CWorld::Remove(m_player);
        delete m_player;
        m_player = nullptr;
    }
    void Frame(int ms = 20) {
        CTimer::m_snTimeInMilliseconds += ms;
        g_CameraManager.Update();
    }

    CPlayerPed* m_player = nullptr;

private:
    RootScope m_root;
    std::unique_ptr<ActionNodeBankWithCompressedData> m_tree;
};
