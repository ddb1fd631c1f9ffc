// The senses in the sample town: its buildings, with their own collision,
// stand in the world, and the sample tuning's stimulus records are loaded.
// A thrown pebble becomes the current stimulus of the townsfolk who can see
// where it lands, and a shop between two peds blocks their sight.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionNode.h"
#include "formats/ArchiveWriters.h"
#include "game/ai/PedSense.h"
#include "game/ai/StimulusBuffer.h"
#include "game/collision/ColModel.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Object.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/PedButes.h"
#include "game/world/Building.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/World.h"
#include "support/CacheDisc.h"
#include "support/TestSupport.h"
#include "support/TownStage.h"
#include "support/WorldTestSupport.h"
#include "writers/actiontree/CatText.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownPlan.h"

namespace {

constexpr float kPi = 3.1415927f;
// Facing (heading) south, north, west and east.
constexpr float kSouth = kPi, kNorth = 0.0f, kWest = kPi / 2.0f, kEast = -kPi / 2.0f;

class TownSenses : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        EnsureRegistries();
        std::ifstream in(MARROWFEN_SOURCE_DIR "/data/act/Globals.txt");
        std::stringstream text;
        text << in.rdbuf();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(text.str(), &image, &error)) << error;
        formats::DirImage archive = formats::BuildDirImage({{"Globals.cat", image}});
        CacheDisc disc({{"Act/Act.DIR", archive.dir}, {"Act/Act.IMG", archive.img}});
        ActionNode::Init();
        GlobalButes::Init();
        CStimulusBuffer::Shutdown();
        CStimulusBuffer::Initialise();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    static void TearDownTestSuite() { CStimulusBuffer::Shutdown(); }

    void SetUp() override {
        ASSERT_TRUE(town_.Stand(SampleTownStage::Buildings));
        CTimer::m_snTimeInMilliseconds = 60000;
        CStimulusBuffer::Flush();
    }
    void TearDown() override {
        CStimulusBuffer::Flush();
        for (CPed* p : peds_) delete p;
        peds_.clear();
        town_.TakeDown();
    }
    // A townsperson with a 120-degree cone of 30 m.
    CPed* Townsperson(float x, float y, float heading) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nPedType = PedTypeEnum::TOWNPERSON;
        ped->SetPosition(CVector(x, y, 1.0f));
        ped->SetHeading(heading);
        ped->m_PedSense.SetVision(kPi * 2.0f / 3.0f, 30.0f);
        return ped;
    }

    SampleTownStage town_;
    std::vector<CPed*> peds_;
};

TEST_F(TownSenses, AThrownPebbleIsTheCurrentStimulusOfThoseWhoSeeWhereItLands) {
    ASSERT_GT(town_.StandingBuildings().size(), 10u);
    const StimulusButes* clatter = CStimulusBuffer::GetAttributes(kStimulusObjectHit);
    ASSERT_GT(clatter->m_fVisionRange, clatter->m_fDefaultRange) << "the sample record of kind 2";

    // In the square: the thrower, and a pebble landing 5 m east of him.
    CPed* thrower = Townsperson(-90.5f, -387.5f, kEast);
    std::unique_ptr<CObject> pebble(new CObject());
    pebble->SetPosition(CVector(-85.5f, -387.5f, 0.5f));
    CPed* watching = Townsperson(-85.5f, -370.0f, kSouth);     // 17.5 m north, looking at it
    CPed* turnedAway = Townsperson(-85.5f, -370.0f, kNorth);
    CPed* nearby = Townsperson(-85.5f, -385.0f, kNorth);      // within hearing, back turned
    CPed* tooFar = Townsperson(-85.5f, -350.0f, kSouth);      // 37.5 m: beyond its eyes' reach
    CStimulusBuffer::AddStimulus(kStimulusObjectHit, thrower, pebble.get(), nullptr, -1.0f, -1.0f);
    CStimulus* landed = CStimulusBuffer::FindStimulus(thrower, kStimulusObjectHit, -1);
    ASSERT_NE(landed, nullptr);
    EXPECT_EQ(landed->m_vecLocation, pebble->GetPosition());

    for (CPed* ped : peds_) CStimulusBuffer::UpdatePedStimulus(ped, &ped->m_pCurrentStimulus);
    EXPECT_EQ(watching->m_pCurrentStimulus, landed);
    EXPECT_EQ(nearby->m_pCurrentStimulus, landed);
    EXPECT_EQ(turnedAway->m_pCurrentStimulus, nullptr);
    EXPECT_EQ(tooFar->m_pCurrentStimulus, nullptr);
    EXPECT_EQ(thrower->m_pCurrentStimulus, nullptr) << "its subject";

    // Gone by the record's lifetime, and from everyone holding it.
    CTimer::m_snTimeInMilliseconds += static_cast<uint32_t>(clatter->m_fLifetime * 1000.0f) + 1;
    CStimulusBuffer::Update();
    EXPECT_EQ(watching->m_pCurrentStimulus, nullptr);
    EXPECT_EQ(CStimulusBuffer::GetNumStimuli(), 0u);
}

TEST_F(TownSenses, AShopBetweenTwoPedsBlocksTheirSight) {
    // The tea room (x -98.5 to -82.5, y -414 to -401) stands between the
    // square and the street behind it.
    CPed* inSquare = Townsperson(-90.5f, -392.0f, kSouth);
    CPed* behindShop = Townsperson(-90.5f, -420.0f, kNorth);
    CPed* onCorner = Townsperson(-75.0f, -395.0f, kWest);
    EXPECT_FALSE(inSquare->m_PedSense.CanSee(behindShop));
    EXPECT_FALSE(behindShop->m_PedSense.OurPedCanSeeThisOne(inSquare, true));
    EXPECT_TRUE(onCorner->m_PedSense.CanSee(inSquare));

    // Without the tea room they see each other.
    for (CBuilding* b : town_.StandingBuildings()) {
        if (std::fabs(b->GetPosition().x + 90.5f) < 0.01f && std::fabs(b->GetPosition().y + 407.5f) < 0.01f)
            CWorld::Remove(b);
    }
    inSquare->m_PedSense.Clear();
    EXPECT_TRUE(inSquare->m_PedSense.CanSee(behindShop));
    EXPECT_TRUE(behindShop->m_PedSense.OurPedCanSeeThisOne(inSquare, true));
}

}  // namespace
