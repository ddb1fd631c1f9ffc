// The spray can before the square's tag wall: the game's first script puts
// it out on the pavement only once the player comes near (the square's
// crowd meets nothing new before he does), and walking over it puts it in
// his pockets, so that he can tag the wall.
#include <gtest/gtest.h>

#include <string>

#include "game/physics/Object.h"
#include "game/progress/Pickups.h"
#include "game/weapons/WeaponInventory.h"
#include "writers/formats/SampleKinds.h"
#include "SquarePlayerScene.h"

namespace town_spray_can {

const CVector kCan(-100.6f, -402.6f, 0.2f);

// The thread put in place of the first script's own: the player made
// well away from the can, then the script's look for him coming near, each
// frame.
const char* const kThread = R"(function gamemain()
    PlayerCreateXYZ(-115.0, -402.6, 0.2)
    while true do
        F_PutOutSprayCanWhenNear()
        Wait(0)
    end
end
)";

class TownSprayCan : public SquarePlayerScene {
protected:
    void SetUp() override {
        CPickups::Init();
        m_script = MainScriptWithThread(kThread);
        ASSERT_NO_FATAL_FAILURE(StartScene(kCan, {formats::kSampleSprayCanIndex}, m_script.c_str(),
                                           MARROWFEN_SOURCE_DIR "/data/input/town-spraycan.txt"));
    }
    void TearDown() override {
        EndScene();
        CPickups::Init();
    }
    // A frame: the pads, scripts and world, the pickups, and the can's
    // object's pre-render pass (where a dropped pickup settles onto the
    // ground), its model streamed in.
    void Step() {
        StepPadsScriptsAndWorld();
        CPickups::Update();
        for (const CPickup& p : CPickups::aPickUps)
            if (p.Has(CPickup::kInUse) && p.m_pObject != nullptr) CPickups::DoPickUpEffects(p.m_pObject);
        CStreaming::LoadAllRequestedModels(false);
    }
    static const CPickup* TheCan() {
        for (const CPickup& p : CPickups::aPickUps)
            if (p.Has(CPickup::kInUse) && p.m_nModel == formats::kSampleSprayCanIndex) return &p;
        return nullptr;
    }
    static int Carried(const CPed* ped) {
        return ped->m_pWeaponInventory->FindGetCount(formats::kSampleSprayCanIndex);
    }

    std::string m_script;
};

TEST_F(TownSprayCan, PutOutWhenHeComesNearAndTakenByWalkingOverIt) {
    for (int i = 0; i < 3; ++i) Step();
    CPed* player = Player();
    ASSERT_NE(player, nullptr) << "the script made the player";
    EXPECT_EQ(TheCan(), nullptr) << "nothing put out while he is far off";

    player->SetPosition(kCan.x - 7.0f, kCan.y, kCan.z);
    Step();
    const CPickup* can = TheCan();
    ASSERT_NE(can, nullptr) << "put out as he comes near";
    EXPECT_LT((can->m_vecPos - kCan).Magnitude2D(), 0.01f);
    EXPECT_EQ(Carried(player), 0);
    for (int i = 0; i < 5; ++i) Step();
    EXPECT_EQ(TheCan(), can) << "put out once";

    player->SetPosition(kCan.x, kCan.y, kCan.z);
    for (int i = 0; i < 30 && Carried(player) == 0; ++i) {
        player->SetPosition(kCan.x, kCan.y, kCan.z);
        Step();
    }
    EXPECT_EQ(Carried(player), 1) << "in his pockets";
    EXPECT_EQ(TheCan(), nullptr) << "taken from the pavement, for good";
}

}  // namespace town_spray_can
