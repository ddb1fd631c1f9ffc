// The effect lights (at most five registered, the least important giving
// way) and the effect timer's two clocks (the title menu's clock while the
// title menu or screen is up).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "base/Trace.h"
#include "game/core/FrameServices.h"
#include "game/effects/EffectDefinitions.h"
#include "game/effects/EffectLightManager.h"
#include "game/effects/EffectTimer.h"

namespace {

// Lights of effects of a given importance and detail.
struct Lights {
    static constexpr int kCount = 8;
    EffectDefinition definitions[kCount];
    EffectFX effects[kCount];
    LightPrimitive lights[kCount];
    Lights() { EffectLightManager::Reset(); }
    ~Lights() { EffectLightManager::Reset(); }
    LightPrimitive* Make(int i, int importance, float detail) {
        definitions[i].m_nFlags = static_cast<uint8_t>((definitions[i].m_nFlags & ~0x0E) | (importance << 1));
        effects[i].m_pDefinition = &definitions[i];
        effects[i].m_fDetail = detail;
        lights[i].m_pEffect = &effects[i];
        return &lights[i];
    }
};

TEST(EffectLights, AFullTableGivesWayOnlyToAMoreImportantLight) {
    struct Case {
        const char* name;
        int importance;
        float detail;
        bool replaces;
    };
    // Five lights of importance 2, the least detailed (0.2) in slot 2.
    const Case cases[] = {
        {"higher detail, same importance", 2, 0.5f, true},
        {"same detail, same importance", 2, 0.2f, false},
        {"lower importance", 1, 1.0f, false},
        {"higher importance", 3, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Lights l;
        const float details[5] = {0.9f, 0.6f, 0.2f, 0.7f, 0.2f};
        for (int i = 0; i < 5; ++i) EffectLightManager::AddEffectLight(l.Make(i, 2, details[i]));
        ASSERT_EQ(EffectLightManager::GetCount(), 5);
        LightPrimitive* newcomer = l.Make(5, c.importance, c.detail);
        EffectLightManager::AddEffectLight(newcomer);
        EXPECT_EQ(EffectLightManager::GetCount(), 5);
        EXPECT_EQ(newcomer->m_bRegistered, c.replaces);
        // The first of the two least detailed lights gives way; the last
        // registered moves into its slot and the newcomer takes the last.
        EXPECT_EQ(l.lights[2].m_bRegistered, !c.replaces);
        EXPECT_TRUE(l.lights[4].m_bRegistered);
        if (c.replaces) {
            EXPECT_EQ(EffectLightManager::GetNth(2), &l.lights[4]);
            EXPECT_EQ(l.lights[4].m_nLightSlot, 2);
            EXPECT_EQ(EffectLightManager::GetNth(4), newcomer);
            EXPECT_EQ(newcomer->m_nLightSlot, 4);
        }
    }
}

TEST(EffectLights, RegisteringTwiceAndRemovingKeepTheTablePacked) {
    Lights l;
    for (int i = 0; i < 3; ++i) EffectLightManager::AddEffectLight(l.Make(i, 0, 1.0f));
    EffectLightManager::AddEffectLight(&l.lights[1]);
    EXPECT_EQ(EffectLightManager::GetCount(), 3) << "registered once";
    EffectLightManager::RemoveEffectLight(&l.lights[0]);
    EXPECT_FALSE(l.lights[0].m_bRegistered);
    EXPECT_EQ(l.lights[0].m_nLightSlot, -1);
    EXPECT_EQ(EffectLightManager::GetCount(), 2);
    EXPECT_EQ(EffectLightManager::GetNth(0), &l.lights[2]) << "the last moved into the freed slot";
    EXPECT_EQ(l.lights[2].m_nLightSlot, 0);
    EffectLightManager::RemoveEffectLight(&l.lights[0]);  // not registered: nothing
    EffectLightManager::RemoveEffectLight(&l.lights[1]);  // the last slot
    EXPECT_EQ(EffectLightManager::GetCount(), 1);
    EXPECT_EQ(EffectLightManager::GetNth(0), &l.lights[2]);

    // Each frame every registered light is given to the scene.
    trace::Clear();
    trace::Enable(true);
    EffectLightManager::Update();
    trace::Enable(false);
    EXPECT_EQ(trace::Take(), std::vector<std::string>{"LightPrimitive::ApplyLight"});
}

class TitleMenu : public IFrameServices {
public:
    bool InTitleMenu() const override { return up; }
    bool up = false;
};

// The two clocks, put back at the end.
struct Clocks {
    uint32_t game = CTimer::m_snTimeInMilliseconds;
    uint32_t menu = CTimer::m_snTimeInMillisecondsPauseMode;
    TitleMenu title;
    Clocks() { SetFrameServices(&title); }
    ~Clocks() {
        SetFrameServices(nullptr);
        CTimer::m_snTimeInMilliseconds = game;
        CTimer::m_snTimeInMillisecondsPauseMode = menu;
    }
};

// Across the title menu's opening the elapsed time is measured from the
// start last made under the menu clock; closing it, the game clock's start
// holds again, and the menu's time did not count on it.
TEST(EffectTimer, TheTitleMenuRunsTheTimersOnTheMenuClock) {
    Clocks clocks;
    CTimer::m_snTimeInMilliseconds = 10000;
    CTimer::m_snTimeInMillisecondsPauseMode = 50000;
    EffectTimer timer;
    timer.Start();  // game clock: 10 s
    clocks.title.up = true;
    timer.Start();  // menu clock: 50 s
    CTimer::m_snTimeInMilliseconds = 10500;
    clocks.title.up = false;
    EXPECT_NEAR(timer.GetTimeElapsed(), 0.5f, 1e-4f);

    clocks.title.up = true;
    CTimer::m_snTimeInMillisecondsPauseMode = 52000;
    EXPECT_NEAR(timer.GetTimeElapsed(), 2.0f, 1e-4f) << "from the menu clock's start";
    timer.Advance(0.25f);
    EXPECT_NEAR(timer.GetTimeElapsed(), 2.25f, 1e-4f);

    clocks.title.up = false;
    EXPECT_NEAR(timer.GetTimeElapsed(), 0.5f, 1e-4f) << "the game clock stood still meanwhile";
}

}  // namespace
