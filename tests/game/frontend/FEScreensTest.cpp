// The 28 screens from the factory, each reading its own block of the layout
// file: its title's hash and its menu type; a missing block or a damaged
// value leaves the screen's zeroed start, and the manager's block gives
// the font colours, the font sizes and the input-repeat delays.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "formats/FrontEndLayout.h"
#include "game/frontend/FEBackground.h"
#include "game/frontend/FEDraw.h"
#include "game/frontend/FELayoutFile.h"
#include "game/frontend/FrontEnd.h"
#include "game/frontend/FrontEndScreenFactory.h"
#include "game/hud/FontSizes.h"

namespace {

// Makes one screen of each kind, for a test to load a layout into without touching the front end's
// own table. Both vectors are indexed by the screen's number: the first owns the screens, the
// second holds plain pointers in the form the loader takes, valid only while the set lives.
struct FEScreenSet {
    std::vector<std::unique_ptr<FrontEndScreen>> owned;
    std::vector<FrontEndScreen*> screens;
    FEScreenSet() {
        for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) {
            owned.emplace_back(CreateFrontEndScreen(i));
            screens.push_back(owned.back().get());
        }
    }
};

std::string ScreenBlock(const char* name, const char* description, const char* type) {
    // The text goes in as it is, without escaping, so a quote inside the description or type would
    // end the value early.
    return std::string(name) + "\nBEGIN\n\tDescription \"" + description + "\"\n\tScreen Type \"" + type + "\"\nEND\n";
}

TEST(FEScreenFactory, MakesTheTwentyEightScreensAndNothingElse) {
    FEScreenSet set;
    for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) {
        ASSERT_NE(set.screens[size_t(i)], nullptr) << i;
        EXPECT_EQ(set.screens[size_t(i)]->GetTitleHash(), 0u);
        EXPECT_EQ(set.screens[size_t(i)]->GetScreenType(), ScreenTypeEnum::START_MENU);
    }
    // One screen is checked for its real class, since title and type are alike on all fresh
    // screens and could not tell them apart.
    EXPECT_NE(dynamic_cast<FEBackground*>(set.screens[FrontEndScreenEnum::BACKGROUND]), nullptr);
    for (int outside : {-1, 28, 1000}) EXPECT_EQ(CreateFrontEndScreen(outside), nullptr) << outside;
}

TEST(FEScreenFactory, EachScreenReadsItsOwnBlock) {
    // Faults are wanted here, so their printing is turned off; it is turned on again right after
    // the load, because the switch is shared with the other tests.
    formats::LayoutArchive::ms_bPrintFaults = false;
    std::string text;
    for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) {
        if (i == FrontEndScreenEnum::TASKS) continue;  // missing
        const std::string key = std::string("FE_KEY_") + std::to_string(i);
        // The types run in a cycle of six, so neighbouring screens differ: screen 8 gets type 2
        // and screen 9 type 3. Together with the numbered titles, this shows up a screen that
        // reads another one's block. The map gets a type the loader does not know.
        text += ScreenBlock(FrontEndScreenEnum::GetName(i), key.c_str(), i == FrontEndScreenEnum::MAP ? "Sidebar"
                                                                   : formats::kScreenTypeNames[i % 6]);
    }
    FEScreenSet set;
    const int faults = FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, set.screens.data(),
                                          FrontEndScreenEnum::COUNT);
    formats::LayoutArchive::ms_bPrintFaults = true;
    EXPECT_EQ(faults, 3);  // no manager block, no Tasks block, the map's type
    for (int i = 0; i < FrontEndScreenEnum::COUNT; ++i) {
        SCOPED_TRACE(FrontEndScreenEnum::GetName(i));
        const FrontEndScreen& screen = *set.screens[size_t(i)];
        if (i == FrontEndScreenEnum::TASKS) {
            EXPECT_EQ(screen.GetTitleHash(), 0u);
            EXPECT_EQ(screen.GetScreenType(), ScreenTypeEnum::START_MENU);
            continue;
        }
        // The block holds FE_KEY_ and the check hashes fe_key_, so this also shows that the hash
        // takes no notice of case.
        EXPECT_EQ(screen.GetTitleHash(), HashUCstring((std::string("fe_key_") + std::to_string(i)).c_str()));
        // The map's unknown type leaves the type it started with, yet its title was read above:
        // one damaged value does not lose the rest of the block.
        EXPECT_EQ(screen.GetScreenType(), i == FrontEndScreenEnum::MAP ? ScreenTypeEnum::START_MENU
                                                                       : ScreenTypeEnum::Enum(i % 6));
    }
}

TEST(FEScreenFactory, TheSampleLayoutReadsWithoutAFault) {
    std::ifstream in(MARROWFEN_SOURCE_DIR "/data/frontend/Frontend.HDT", std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    ASSERT_FALSE(text.empty());
    // The load writes colours and delays into statics that other tests use, so they are copied
    // first and put back at the end.
    CRGBA savedColours[TextColourEnum::COUNT];
    for (int i = 0; i < TextColourEnum::COUNT; ++i) savedColours[i] = FEDraw::m_FontColours[i];
    const uint16_t savedDelays[2] = {FrontEnd::ms_iTimeInputDelayedFirst, FrontEnd::ms_iTimeInputDelayed};
    FEScreenSet set;
    // The loader's messages are captured so that a failure of the fault count can print which
    // values were refused.
    testing::internal::CaptureStderr();
    const int faults = FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, set.screens.data(),
                                          FrontEndScreenEnum::COUNT);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(faults, 0) << said;
    EXPECT_EQ(set.screens[FrontEndScreenEnum::STORY]->GetTitleHash(), HashUCstring("FE_STORY"));
    EXPECT_EQ(set.screens[FrontEndScreenEnum::STORY]->GetScreenType(), ScreenTypeEnum::GAME_TITLE_MENU);
    EXPECT_EQ(set.screens[FrontEndScreenEnum::BACKGROUND]->GetScreenType(), ScreenTypeEnum::BACKGROUND_MENU);
    EXPECT_GT(FrontEnd::ms_iTimeInputDelayedFirst, FrontEnd::ms_iTimeInputDelayed);
    for (int i = 0; i < TextColourEnum::COUNT; ++i) FEDraw::m_FontColours[i] = savedColours[i];
    FrontEnd::ms_iTimeInputDelayedFirst = savedDelays[0];
    FrontEnd::ms_iTimeInputDelayed = savedDelays[1];
}

TEST(FEScreenFactory, TheManagersBlockSetsColoursSizesAndDelays) {
    const CRGBA savedColour = FEDraw::m_FontColours[TextColourEnum::YELLOW];
    const CRGBA savedRed = FEDraw::m_FontColours[TextColourEnum::RED];
    const float savedSize = CFontSizes::m_Sizes[TextSizeEnum::LARGE];
    const uint16_t savedDelays[2] = {FrontEnd::ms_iTimeInputDelayedFirst, FrontEnd::ms_iTimeInputDelayed};
    formats::LayoutArchive::ms_bPrintFaults = false;
    // Each value has its own edge. Alpha 300 is cut to a byte, 300 - 256 = 44. Red has two numbers
    // instead of four and is refused whole, so the old colour stays. The first delay does not fit
    // 16 bits and becomes 70000 - 65536 = 4464, while 120 is taken as it stands.
    const std::string text =
        "FrontEnd\nBEGIN\n\tYellow \"(250, 240, 10, 300)\"\n\tRed \"(1, 2)\"\n\tLarge 0.9\n"
        "\tTimeInputDelayedFirst 70000\n\tTimeInputDelayed 120\nEND\n";
    // Any value but 0 would do: the check below must see that reading the delays also resets the
    // time of the next input.
    FrontEnd::ms_iNextInputTime = 99;
    // No screens are passed, with a count of 0, so only the manager's block is read.
    FELoadFrontEndText(text.data(), text.size(), "Frontend.HDT", nullptr, nullptr, 0);
    formats::LayoutArchive::ms_bPrintFaults = true;
    const CRGBA yellow = FEDraw::m_FontColours[TextColourEnum::YELLOW];
    EXPECT_EQ(yellow.red, 250);
    EXPECT_EQ(yellow.alpha, 44);
    EXPECT_EQ(FEDraw::m_FontColours[TextColourEnum::RED].red, savedRed.red);
    EXPECT_FLOAT_EQ(CFontSizes::m_Sizes[TextSizeEnum::LARGE], 0.9f);
    EXPECT_EQ(FrontEnd::ms_iTimeInputDelayedFirst, uint16_t(70000));
    EXPECT_EQ(FrontEnd::ms_iTimeInputDelayed, 120);
    EXPECT_EQ(FrontEnd::ms_iNextInputTime, 0u);

    FEDraw::m_FontColours[TextColourEnum::YELLOW] = savedColour;
    CFontSizes::m_Sizes[TextSizeEnum::LARGE] = savedSize;
    FrontEnd::ms_iTimeInputDelayedFirst = savedDelays[0];
    FrontEnd::ms_iTimeInputDelayed = savedDelays[1];
}

TEST(FEScreenFactory, AFileThatCannotBeReadLeavesTheDefaultsAndSaysSo) {
    FEScreenSet set;
    testing::internal::CaptureStderr();
    // A file that cannot be read counts as one fault in all, not one for each screen's missing
    // block, and the screens keep their zeroed start.
    const int faults = FELoadFrontEndData(nullptr, set.screens.data(), FrontEndScreenEnum::COUNT,
                                          "Config/hdt/NoSuchLayout.HDT");
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(faults, 1);
    EXPECT_NE(said.find("Config/hdt/NoSuchLayout.HDT: cannot be read"), std::string::npos) << said;
    EXPECT_EQ(set.screens[0]->GetTitleHash(), 0u);
}

}  // namespace
