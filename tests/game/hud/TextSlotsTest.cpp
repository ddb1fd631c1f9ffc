// The HUD's text element and the texts that reach it: the first key of a
// frame winning a style with its parameters, the small script message and
// its time, the subtitle manager's timing and the small script text's
// layout record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "game/hud/Font.h"
#include "game/hud/HUDSmallScriptText.h"
#include "game/hud/HUDText.h"
#include "game/hud/Hud.h"
#include "game/hud/SubtitleMgr.h"
#include "game/hud/TextManager.h"

namespace {

class TextSlots : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 40000;
        saved = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT];
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT] = &text;
        text.Reset();
        small.Reset();
        savedWanted = SubtitleMgr::ms_pfnSubtitlesWanted;
        SubtitleMgr::ms_pfnSubtitlesWanted = nullptr;
    }
    void TearDown() override {
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT] = saved;
        CTimer::m_snTimeInMilliseconds = savedClock;
        SubtitleMgr::Init();
        SubtitleMgr::SetActive(false);
        SubtitleMgr::ms_pfnSubtitlesWanted = savedWanted;
        CFont::DrawFonts();
    }
    bool (*savedWanted)() = nullptr;
    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    HUDComponent* saved = nullptr;
    HUDText text;
    HUDSmallScriptText small;
};

// Two parts set one style in a frame: the first key and its parameters
// stand; the second's are dropped until the slot has been drawn.
TEST_F(TextSlots, TheFirstKeyOfAFrameWinsItsStyle) {
    const int help = TextDisplayStyleEnum::HELP;
    text.AddParameter(help, "MSN_TITLE");
    text.AddParameter(help, 2.0f);
    text.AddParameter(help, u"wide");
    text.AddParameter(help, 9.0f);
    text.SetString(help, "FIRST_HELP");
    text.AddParameter(help, "LATE");
    text.SetString(help, "SECOND_HELP");
    EXPECT_EQ(text.GetString(help), "FIRST_HELP");
    const HUDText::Slot& slot = text.GetSlot(help);
    ASSERT_EQ(slot.paramCount, 3) << "three at most, none once the key is set";
    EXPECT_EQ(slot.params[0].kind, HUDText::kKey);
    EXPECT_STREQ(slot.params[0].key, "MSN_TITLE");
    EXPECT_EQ(slot.params[1].kind, HUDText::kNumber);
    EXPECT_EQ(slot.params[2].kind, HUDText::kWide);
    EXPECT_EQ(text.GetString(TextDisplayStyleEnum::HELP_R), "") << "other styles are their own";

    text.Draw();
    EXPECT_EQ(text.GetString(help), "") << "drawn once, then free";
    EXPECT_EQ(text.GetSlot(help).paramCount, 0);
    text.SetString(help, "SECOND_HELP");
    EXPECT_EQ(text.GetString(help), "SECOND_HELP");
    text.SetString(help, nullptr);
    EXPECT_EQ(text.GetString(help), "") << "a null key frees the slot";
    text.SetString(help, std::string(200, 'k').c_str());
    EXPECT_EQ(text.GetString(help).size(), 127u);
}

// The small message: parameters before it (one added while it shows
// clears it), the key handed to the small subtitle style each frame while
// it lasts, then hidden and cleared; a time of 0 lasts the current second.
TEST_F(TextSlots, SmallScriptMessagesLastTheirTime) {
    small.AddParameter(3.0f);
    small.AddParameter("BAIT_NAME");
    small.DisplayNewTextMessage("CATCH_COUNT", 1.5f);
    EXPECT_TRUE(small.GetVisibility());
    small.Draw();
    EXPECT_EQ(text.GetString(HUDSmallScriptText::kTextStyle), "CATCH_COUNT");
    EXPECT_EQ(text.GetSlot(HUDSmallScriptText::kTextStyle).paramCount, 2);
    text.Clear();

    CTimer::m_snTimeInMilliseconds += 1500;
    small.Draw();
    EXPECT_EQ(text.GetString(0), "CATCH_COUNT") << "its last moment still shows";
    text.Clear();
    CTimer::m_snTimeInMilliseconds += 1;
    small.Draw();
    EXPECT_EQ(text.GetString(0), "");
    EXPECT_FALSE(small.GetVisibility());
    EXPECT_STREQ(small.GetMessage(), "");

    small.DisplayNewTextMessage("BRIEF", 0.0f);
    small.Draw();
    EXPECT_EQ(text.GetString(0), "BRIEF");
    text.Clear();
    small.AddParameter(1.0f);
    EXPECT_FALSE(small.IsActive()) << "a parameter after the message clears it";
    EXPECT_STREQ(small.GetMessage(), "");
    EXPECT_EQ(small.GetParameterCount(), 1);
    for (float v : {2.0f, 3.0f, 4.0f}) small.AddParameter(v);
    EXPECT_EQ(small.GetParameterCount(), 3);
}

TEST_F(TextSlots, TheHudsSmallTextCallsReachTheComponent) {
    CHud::SetSmallTextParam(4);
    CHud::SetSmallTextParam("KEY_PARAM");
    CHud::SetSmallTextMessage("COLLECTED", 2.0f);
    const HUDSmallScriptText& component = HUDSmallScriptText::Get();
    EXPECT_STREQ(component.GetMessage(), "COLLECTED");
    ASSERT_EQ(component.GetParameterCount(), 2);
    EXPECT_EQ(component.GetParameter(0).number, 4.0f);
    CHud::ClearSmallTextMessage();
    EXPECT_STREQ(component.GetMessage(), "");
    EXPECT_FALSE(component.GetVisibility());
}

// The record is read whole or not at all: a cut one leaves the layout.
TEST_F(TextSlots, TheSmallTextRecordIsReadWholeOrNotAtAll) {
    formats::ByteWriter b;
    for (uint8_t c : {10, 20, 30, 255}) b.u8(c);
    for (int16_t v : {12, 40, 7}) b.u16(uint16_t(v));
    b.fixed("Left", 8);
    b.fixed("Top", 8);
    std::vector<uint8_t> whole = b.data(), cut(whole.begin(), whole.end() - 5);
    BinArchive archive;
    ASSERT_TRUE(archive.LoadFromMemory(formats::BuildBinArchive({{"SmallText_ForScript", whole}, {"Cut", cut}}), "t.htb"));
    HUDSmallScriptText read;
    archive.Read(&read, "SmallText_ForScript");
    EXPECT_EQ(read.m_Colour.green, 20);
    EXPECT_EQ(read.m_StyleWord, 7);
    HUDSmallScriptText kept;
    archive.Read(&kept, "Cut");
    EXPECT_EQ(kept.m_Colour.green, 255) << "a cut record changes nothing";
    EXPECT_EQ(kept.m_StyleWord, 0);
}

// A subtitle shows from its start for its duration, then the area clears
// and the manager goes quiet; one added at no duration is handed over on
// the next frame only.
TEST_F(TextSlots, SubtitlesLastTheirDuration) {
    SubtitleMgr::Init();
    EXPECT_FALSE(SubtitleMgr::IsActive());
    SubtitleMgr::AddText("S1042", 800, 0);
    EXPECT_TRUE(SubtitleMgr::IsActive());
    SubtitleMgr::Draw();
    EXPECT_EQ(text.GetString(TextDisplayStyleEnum::SUBTITLE_SMALL), "S1042");
    text.Clear();
    CTimer::m_snTimeInMilliseconds += 800;
    SubtitleMgr::Draw();
    EXPECT_EQ(text.GetString(0), "S1042") << "its last millisecond";
    text.Clear();
    CTimer::m_snTimeInMilliseconds += 1;
    SubtitleMgr::Draw();
    EXPECT_EQ(text.GetString(0), "") << "cleared, it frees the style";
    EXPECT_FALSE(SubtitleMgr::IsActive());
    EXPECT_STREQ(SubtitleMgr::Area(0).key, "");

    SubtitleMgr::AddText("S7", 0, 0);
    SubtitleMgr::Draw();
    EXPECT_EQ(text.GetString(0), "S7") << "drawn the frame after";
    EXPECT_FALSE(SubtitleMgr::IsActive());
    text.Clear();
    SubtitleMgr::Draw();
    EXPECT_EQ(text.GetString(0), "");

    SubtitleMgr::AddText(std::string(200, 'q').c_str(), 500, 0);
    EXPECT_EQ(std::string(SubtitleMgr::Area(0).key).size(), 127u);
    SubtitleMgr::ms_pfnSubtitlesWanted = [] { return false; };
    SubtitleMgr::Draw();
    EXPECT_EQ(text.GetString(0), "") << "subtitles off";
    EXPECT_TRUE(SubtitleMgr::IsActive()) << "the timing goes on";
}

}  // namespace
