// The post's letterbox on the main street: the game's first script puts it
// up only once the player comes near (the street's walkers meet nothing
// new before he does) and knocks it open when he stands at it; its flap
// springs up and stays open.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/core/CameraService.h"
#include "SquarePlayerScene.h"

namespace town_letterbox {

const CVector kBox(128.5f, -378.5f, 0.15f);

// The thread put in place of the first script's own: the player made
// well east of the letterbox, then the script's look for him, each frame.
const char* const kThread = R"(function gamemain()
    PlayerCreateXYZ(142.0, -381.0, 0.2)
    while true do
        F_PostLetterboxWhenNear()
        Wait(0)
    end
end
)";

class TownLetterbox : public SquarePlayerScene {
protected:
    void SetUp() override {
        m_script = MainScriptWithThread(kThread);
        ASSERT_NO_FATAL_FAILURE(StartScene(kBox, {}, m_script.c_str(),
                                           MARROWFEN_SOURCE_DIR "/data/input/town-spraycan.txt"));
        // From the pavement west of the box, a little in front of it: its
        // front (-y) and a flap standing out from it in view.
        Look(kBox + CVector(-1.3f, -1.3f, 1.35f), kBox + CVector(0.0f, -0.3f, 1.0f));
    }
    void TearDown() override { EndScene(); }

    // The letterboxes standing at the post's spot: the plan places none
    // there, so any is the script's.
    static std::vector<CPropAnim*> AtTheSpot() {
        std::vector<CPropAnim*> found;
        const int model = CModelInfo::GetModelIndex("town_letterbox");
        for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
            CPropAnim* p = CPools::ms_pPropAnimPool->GetSlot(i);
            if (p != nullptr && static_cast<int>(p->m_nModelIndex) == model &&
                (p->GetPosition() - kBox).Magnitude2D() < 0.1f)
                found.push_back(p);
        }
        return found;
    }
    static bool Plays(CPropAnim* prop, const char* node) {
        prop->PreActionTreeUsage();
        return prop->m_ActionController.IsPlaying(node, true, true);
    }
    // A frame: the pads, scripts and world, then the props near the camera
    // take their step and what they asked for streams in, and their
    // animation moves on.
    void Step() {
        StepPadsScriptsAndWorld();
        for (CPropAnim* p : AtTheSpot()) p->ProcessNearCamera(CameraService().Position(), CTimer::ms_fTimeStep);
        CStreaming::LoadAllRequestedModels(false);
        for (CPropAnim* p : AtTheSpot()) p->Update(CTimer::ms_fTimeStep / 50.0f);
        RV_AnimationManager::gAnimationManager.EndOfFrameUpdate();
    }
    // How far the flap turns out of the slot's plane.
    static float Lift(CPropAnim* box) {
        const CMatrix* flap = box->m_pAnimInstance->GetJointMatrix(1);
        return flap != nullptr ? std::fabs(std::asin(std::clamp(flap->up.y, -1.0f, 1.0f))) : -1.0f;
    }

    std::string m_script;
};

TEST_F(TownLetterbox, PutUpAsHeComesNearAndKnockedOpenWhenHeStandsAtIt) {
    for (int i = 0; i < 3; ++i) Step();
    CPed* player = Player();
    ASSERT_NE(player, nullptr) << "the script made the player";
    EXPECT_TRUE(AtTheSpot().empty()) << "nothing put up while he is far off";

    player->SetPosition(kBox.x + 8.0f, kBox.y - 3.0f, 0.2f);
    for (int i = 0; i < 5; ++i) Step();
    std::vector<CPropAnim*> boxes = AtTheSpot();
    ASSERT_EQ(boxes.size(), 1u) << "put up once as he comes near";
    CPropAnim* box = boxes[0];
    ASSERT_NE(box->m_pActionTree, nullptr) << "its tree streamed in by its record's name";
    EXPECT_TRUE(Plays(box, "Waiting")) << "flapping in the draught";
    // Drawn, it has its object and skeleton.
    DrawFrameWithTags("town-letterbox-waiting");
    Step();
    ASSERT_NE(box->m_pAnimInstance, nullptr) << "in view, with its skeleton";

    // At it: knocked, the flap springs up past the draught's lift and stays.
    player->SetPosition(kBox.x + 1.0f, kBox.y - 1.5f, 0.2f);
    Step();
    EXPECT_TRUE(Plays(box, "KnockedOpen"));
    EXPECT_FALSE(Plays(box, "Waiting"));
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_GT(Lift(box), 1.3f) << "sprung well open";
    player->SetPosition(kBox.x + 1.5f, kBox.y - 6.0f, 0.2f);
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_TRUE(Plays(box, "KnockedOpen")) << "it stays open";
    EXPECT_GT(Lift(box), 1.3f);
    EXPECT_EQ(AtTheSpot().size(), 1u) << "one letterbox, knocked once";
    DrawFrameWithTags("town-letterbox-open");
    ExpectStoredPicture("town-letterbox-open");
}

}  // namespace town_letterbox
