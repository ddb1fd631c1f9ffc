// A step into each kind of liquid volume: the tread it splashes, the print
// surface the feet carry away from it and what the footstep sound is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/actiontree/tracks/LocomotionEventTrack.h"
#include "game/areas/LiquidManager.h"
#include "game/core/GameEffects.h"
#include "game/peds/Ped.h"
#include "WorldDataFixture.h"

namespace {

using formats::DatFile;
using formats::DatTriggerGroup;

// Tread effects by name, as the steps start them.
class TreadsSeen : public NoGameEffects {
public:
    void CreateEffectAt(uint16_t effect, const CVector&) override {
        started.push_back(effect < names.size() ? names[effect] : "?");
    }
    uint16_t EffectId(const char* name) const override {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<uint16_t>(i);
        names.emplace_back(name);
        return static_cast<uint16_t>(names.size() - 1);
    }
    mutable std::vector<std::string> names;
    std::vector<std::string> started;
};

// Three 4 x 4 volumes, each from 1 to 4 high: a pond of water at x 0, a bog
// of mud at x 20 and a vat of acid at x 40, in an area indoors so that
// nothing below 0 counts as the sea.
class LiquidStep : public WorldDataTest {
protected:
    void SetUp() override {
        std::vector<std::pair<std::string, std::string>> dats;
        for (const auto& [name, x] : {std::pair{"Pond", 0.0f}, std::pair{"Bog", 20.0f}, std::pair{"Vat", 40.0f}}) {
            DatFile f;
            formats::DatPerimeter square;
            square.height = 1.0f;
            square.depth = 2.0f;
            square.corners = {{-2.0f, -2.0f}, {2.0f, -2.0f}, {2.0f, 2.0f}, {-2.0f, 2.0f}};
            f.groups.push_back(DatTriggerGroup{square, {NamedTrigger(name, x, 0.0f, 3.0f)}});
            dats.emplace_back(std::string(name) + ".dat", formats::BuildDatText(f));
        }
        const std::string liquids =
            formats::BuildLiquidsText({{"Pond", "WATER"}, {"Bog", "MUD"}, {"Vat", "ACID"}});
        Mount(dats, {{formats::kLiquidsFile, std::vector<uint8_t>(liquids.begin(), liquids.end())}});
        testing::internal::CaptureStderr();
        LiquidManager::LoadLiquidFile(formats::kLiquidsFile);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        ASSERT_EQ(LiquidManager::m_nLiquidCount, 3);
        CGame::currArea = 2;
        SetGameEffects(&m_treads);
        m_savedTime = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 100000;
    }
    void TearDown() override {
        SetGameEffects(nullptr);
        CTimer::m_snTimeInMilliseconds = m_savedTime;
        WorldDataTest::TearDown();
    }
    TreadsSeen m_treads;
    uint32_t m_savedTime = 0;
};

TEST_F(LiquidStep, EachLiquidTreadsItsOwnWayAndWaterAndMudLeavePrints) {
    // The surfaces lie at 4; the feet stand 0.3 into the liquid.
    struct Case {
        float x;
        LiquidEnum::Type liquid;
        const char* tread;
        int printSurface;  // -1: the feet carry none away
    };
    const Case cases[] = {
        {0.0f, LiquidEnum::WATER, "TreadWater", 31},
        {20.0f, LiquidEnum::MUD, "TreadMud", 5},
        {40.0f, LiquidEnum::ACID, "TreadAcid", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tread);
        CPed ped;
        ped.SetPosition(c.x, 0.0f, 3.7f);
        ped.m_fLastGroundHeight = 3.5f;
        m_treads.started.clear();
        float depth = 9.0f;
        LiquidEnum::Type liquid = LiquidEnum::ANY;
        CreateFootStepEffect(&ped, &depth, &liquid);
        EXPECT_EQ(liquid, c.liquid);
        EXPECT_NEAR(depth, -0.3f, 1e-5f);
        EXPECT_EQ(m_treads.started, std::vector<std::string>{c.tread});
        EXPECT_EQ(ped.m_nFootprintSurface, c.printSurface);
        EXPECT_EQ(ped.m_nLiquidKind, c.liquid);
        if (c.printSurface >= 0) {
            EXPECT_EQ(ped.m_nFootprintTime, CTimer::m_snTimeInMilliseconds);
        }

        // Wading out far below the surface: the liquid is still heard, but
        // nothing treads and no print is taken up.
        CPed wader;
        wader.SetPosition(c.x, 0.0f, 1.5f);
        wader.m_fLastGroundHeight = 3.0f;
        m_treads.started.clear();
        CreateFootStepEffect(&wader, &depth, &liquid);
        EXPECT_EQ(liquid, c.liquid);
        EXPECT_NEAR(depth, -2.5f, 1e-5f);
        EXPECT_TRUE(m_treads.started.empty());
        EXPECT_EQ(wader.m_nFootprintSurface, -1);
    }
}

TEST_F(LiquidStep, MudOnTheFeetIsForgottenFiveSecondsOnDryGround) {
    CPed ped;
    ped.SetPosition(20.0f, 0.0f, 3.7f);
    ped.m_fLastGroundHeight = 3.5f;
    CreateFootStepEffect(&ped, nullptr, nullptr);
    ASSERT_EQ(ped.m_nFootprintSurface, 5);

    // Out on dry ground: the mud stays on the feet for five seconds.
    ped.SetPosition(10.0f, 10.0f, 0.5f);
    ped.m_nSurfaceTypeStandingOn = 0;
    float depth = 9.0f;
    LiquidEnum::Type liquid = LiquidEnum::ANY;
    CTimer::m_snTimeInMilliseconds += 4999;
    CreateFootStepEffect(&ped, &depth, &liquid);
    EXPECT_EQ(liquid, LiquidEnum::NONE);
    EXPECT_EQ(depth, 0.0f);
    EXPECT_EQ(ped.m_nFootprintSurface, 5);
    EXPECT_EQ(ped.m_nLiquidKind, -1);
    CTimer::m_snTimeInMilliseconds += 1;
    CreateFootStepEffect(&ped, &depth, &liquid);
    EXPECT_EQ(ped.m_nFootprintSurface, -1);
}

}  // namespace
