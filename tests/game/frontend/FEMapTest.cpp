// The map screen: entering it shows the full map and enters the tasks and
// status tabs with it; left and right change tabs but not while zoomed, A
// zooms only on the map tab, B leaves the zoom before it leaves the screen,
// and up and down reach the tab shown. The tab row stands where the layout
// puts it, else clear of the full map.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FELayoutFile.h"
#include "game/frontend/FEMap.h"
#include "game/frontend/FrontEnd.h"
#include "game/hud/radar/HUDRadar.h"

namespace {

// Stands in for the tasks or status screen and counts what reaches it.
class BorrowedTab : public FrontEndScreen {
public:
    BorrowedTab() : FrontEndScreen(FrontEndScreenEnum::TASKS) {}
    void ReadFromArchive(Archive&) override {}
    void OnEnter() override { ++entered; }
    void OnExit() override { ++exited; }
    void OnInput() override { ++inputs; }
    void OnUpdateActive() override {}
    int entered = 0, exited = 0, inputs = 0;
};

class FEMapScreen : public testing::Test {
protected:
    void SetUp() override {
        FrontEnd::ResetInputState();
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
        savedTasks = FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::TASKS];
        savedStatus = FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::STATUS];
        FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::TASKS] = &tasks;
        FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::STATUS] = &status;
        testing::internal::CaptureStderr();  // no radar pictures here
    }
    void TearDown() override {
        testing::internal::GetCapturedStderr();
        HUDRadar::SetMapState(HUDRadar::MINIMAP);
        FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::TASKS] = savedTasks;
        FrontEnd::m_aFrontEndScreens[FrontEndScreenEnum::STATUS] = savedStatus;
        FrontEnd::ResetInputState();
        FrontEnd::m_bIsInSubMenu = false;
    }
    FrontEndScreen* savedTasks = nullptr;
    FrontEndScreen* savedStatus = nullptr;
    BorrowedTab tasks, status;
    FEMap screen;
};

TEST_F(FEMapScreen, EnteringAndLeavingCarryTheRadarAndBothTabs) {
    screen.OnEnter();
    EXPECT_EQ(HUDRadar::GetMapState(), HUDRadar::THUMBNAIL);
    EXPECT_EQ(screen.CurrentTab(), FEMap::MAP);
    EXPECT_EQ(tasks.entered, 1);
    EXPECT_EQ(status.entered, 1);
    screen.OnExit();
    EXPECT_EQ(HUDRadar::GetMapState(), HUDRadar::MINIMAP);
    EXPECT_EQ(tasks.exited, 1);
    EXPECT_EQ(status.exited, 1);
}

TEST_F(FEMapScreen, FramesThroughZoomTabsAndBack) {
    screen.OnEnter();
    FrontEnd::m_bIsInSubMenu = true;
    struct Frame {
        const char* input;  // "L", "R", "U", "A", "B"
        int tab;
        bool zoomed, inMenu, action;
        int tasksInputs, statusInputs;
    };
    const Frame frames[] = {
        {"A", FEMap::MAP, true, true, true, 0, 0},
        {"L", FEMap::MAP, true, true, false, 0, 0},     // zoomed: no tab change
        {"A", FEMap::MAP, true, true, false, 0, 0},     // already zoomed
        {"B", FEMap::MAP, false, true, true, 0, 0},     // B leaves the zoom only
        {"L", FEMap::STATUS, false, true, true, 0, 0},  // before the first, the last
        {"U", FEMap::STATUS, false, true, false, 0, 1},
        {"A", FEMap::STATUS, false, true, false, 0, 1},  // A only zooms the map
        {"L", FEMap::TASKS, false, true, true, 0, 1},
        {"U", FEMap::TASKS, false, true, false, 1, 1},
        {"R", FEMap::STATUS, false, true, true, 1, 1},
        {"R", FEMap::MAP, false, true, true, 1, 1},
        {"U", FEMap::MAP, false, true, false, 1, 1},  // the map tab has no rows
        {"B", FEMap::MAP, false, false, true, 1, 1},
    };
    for (const Frame& f : frames) {
        const std::string in = f.input;
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsLeftDown = in == "L";
        FrontEnd::ms_bIsRightDown = in == "R";
        FrontEnd::ms_bIsUpDown = in == "U";
        FrontEnd::ms_bActionPerformed = false;
        screen.Input(in == "A", in == "B");
        SCOPED_TRACE(in + " to tab " + std::to_string(f.tab));
        EXPECT_EQ(screen.CurrentTab(), f.tab);
        EXPECT_EQ(FEMap::Zoomed(), f.zoomed);
        EXPECT_EQ(FrontEnd::m_bIsInSubMenu, f.inMenu);
        EXPECT_EQ(FrontEnd::ms_bActionPerformed, f.action);
        EXPECT_EQ(tasks.inputs, f.tasksInputs);
        EXPECT_EQ(status.inputs, f.statusInputs);
    }
}

TEST(FEMapLayout, TheTabRowStandsWhereTheLayoutPutsItElseAboveTheTitle) {
    struct Case {
        const char* line;  // the block's position line, or none
        float x, y;
        bool fault;
    };
    const Case cases[] = {
        {"\tSelListPosInfo \"BOTTOM 10 -60\"\n", 330.0f, 420.0f, false},
        {"", 320.0f, 30.0f, false},                                  // missing: the default
        {"\tSelListPosInfo \"TOP across\"\n", 320.0f, 30.0f, true},  // damaged: the default
    };
    int cleanFaults = -1;  // what the other screens' missing blocks count
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string text = std::string("Map\nBEGIN\n\tDescription \"FE_MAP\"\n\tScreen Type \"StartMenu\"\n") +
                                 c.line + "END\n";
        FEMap screen;
        FrontEndScreen* screens[FrontEndScreenEnum::COUNT] = {};
        screens[FrontEndScreenEnum::MAP] = &screen;
        formats::LayoutArchive::ms_bPrintFaults = false;
        const int faults =
            FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, screens, FrontEndScreenEnum::COUNT);
        formats::LayoutArchive::ms_bPrintFaults = true;
        if (cleanFaults < 0) cleanFaults = faults;
        EXPECT_EQ(faults > cleanFaults, c.fault);
        EXPECT_FLOAT_EQ(screen.TabRowX(), c.x);
        EXPECT_FLOAT_EQ(screen.TabRowY(), c.y);
    }
}

}  // namespace
