// The scripts' texts: the big message (its parameters, its time, handed to
// the text element) and the five generic texts (slots, rows, expiry).
#include <gtest/gtest.h>

#include <string>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "game/hud/Font.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDBigScriptText.h"
#include "game/hud/HUDGenericText.h"
#include "game/hud/HUDText.h"

namespace {

class ScriptTexts : public ::testing::Test {
protected:
    void SetUp() override {
        CTimer::m_snTimeInMilliseconds = 20000;
        saved = CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT];
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT] = &text;
    }
    void TearDown() override {
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::TEXT] = saved;
        CTimer::m_snTimeInMilliseconds = savedClock;
        CFont::DrawFonts();
    }
    uint32_t savedClock = CTimer::m_snTimeInMilliseconds;
    HUDComponent* saved = nullptr;
    HUDText text;
};

// Parameters come first: one added while a message is up clears it; a
// fourth is ignored; the message and its parameters reach the large
// subtitle style each frame while it lasts.
TEST_F(ScriptTexts, BigMessageTakesItsParametersFirst) {
    HUDBigScriptText big;
    big.AddParameter(2.5f);
    big.AddParameter("KEY_TWO");
    big.AddParameter(u"three");
    big.AddParameter(4.0f);
    EXPECT_EQ(big.GetParameterCount(), 3);
    big.DisplayNewTextMessage("BIG_HELLO", 2.0f);
    EXPECT_TRUE(big.IsMessageDisplayed());
    EXPECT_EQ(big.GetParameterCount(), 3);

    big.Draw();
    EXPECT_EQ(text.GetString(HUDBigScriptText::kTextStyle), "BIG_HELLO");
    const HUDText::Slot& slot = text.GetSlot(HUDBigScriptText::kTextStyle);
    ASSERT_EQ(slot.paramCount, 3);
    EXPECT_EQ(slot.params[0].number, 2.5f);
    EXPECT_STREQ(slot.params[1].key, "KEY_TWO");
    EXPECT_EQ(std::u16string(slot.params[2].wide), u"three");

    big.AddParameter(9.0f);  // after the message: the message goes
    EXPECT_FALSE(big.IsMessageDisplayed());
    EXPECT_STREQ(big.GetMessage(), "");
    EXPECT_EQ(big.GetParameterCount(), 1);
}

// A message of 0 seconds is drawn in the frame it is set, then cleared.
TEST_F(ScriptTexts, BigMessageEndsAfterItsTime) {
    HUDBigScriptText big;
    big.DisplayNewTextMessage("BIG_NOW", 0.0f);
    big.Draw();
    EXPECT_EQ(text.GetString(HUDBigScriptText::kTextStyle), "BIG_NOW");
    text.Clear();
    CTimer::m_snTimeInMilliseconds += 16;
    big.Draw();
    EXPECT_EQ(text.GetString(HUDBigScriptText::kTextStyle), "");
    EXPECT_FALSE(big.GetVisibility());
    EXPECT_STREQ(big.GetMessage(), "");
}

// Five slots: a sixth text is dropped; a custom-style text answers -1; a
// plain text keeps its slot's row when earlier ones empty; a text is drawn
// once more in the frame it expires and goes after.
TEST_F(ScriptTexts, GenericTextsKeepTheirSlotsUntilTheyExpire) {
    HUDGenericText generic;
    generic.m_nLineSpacing = 30;
    generic.m_Position = CVector2D(100.0f, 50.0f);
    EXPECT_EQ(generic.DisplayString(u"one", 1.0f, HUDGenericText::kPlain), 0);
    EXPECT_EQ(generic.DisplayString(u"two", 1.0f, 2), -1);  // custom style
    EXPECT_EQ(generic.DisplayString(u"three", 2.0f, HUDGenericText::kPlain), 2);
    EXPECT_EQ(generic.DisplayString(u"four", 1.0f, HUDGenericText::kPlain), 3);
    EXPECT_EQ(generic.DisplayString(u"five", 1.0f, HUDGenericText::kPlain), 4);
    EXPECT_EQ(generic.DisplayString(u"six", 1.0f, HUDGenericText::kPlain), -1);
    EXPECT_EQ(std::u16string(generic.GetString(4)), u"five");
    generic.RemoveString(0);
    generic.RemoveString(7);  // ignored
    generic.RemoveString(1);
    EXPECT_EQ(generic.RowY(2), 110);

    const struct {
        uint32_t ms;
        int printed;
        bool threeLeft;
    } frames[] = {{1000, 3, true}, {1001, 3, true}, {2000, 1, true}, {2001, 1, false}, {2002, 0, false}};
    for (const auto& f : frames) {
        CTimer::m_snTimeInMilliseconds = 20000 + f.ms;
        CFont::DrawFonts();
        generic.Draw();
        EXPECT_EQ(CFont::ms_nPrinted, f.printed) << f.ms;
        EXPECT_EQ(generic.GetString(2)[0] != 0, f.threeLeft) << f.ms;
    }
    // Negative or huge times are held to what the clock counts.
    HUDGenericText odd;
    odd.DisplayString(u"gone", -3.0f, HUDGenericText::kPlain);
    odd.DisplayString(u"kept", 1.0e12f, HUDGenericText::kPlain);
    EXPECT_EQ(odd.GetExpiry(0), CTimer::m_snTimeInMilliseconds);
    EXPECT_EQ(odd.GetExpiry(1), CTimer::m_snTimeInMilliseconds + 4000000000u);
}

// The layout blocks; cut short, the component keeps what it had.
TEST_F(ScriptTexts, ReadLayoutBlocks) {
    formats::ByteWriter b;
    for (uint8_t c : {10, 20, 30, 255}) b.u8(c);
    for (int16_t v : {12, 40, 25, 300}) b.u16(uint16_t(v));
    b.fixed("Left", 8);
    b.fixed("Top", 8);
    BinArchive archive;
    std::vector<uint8_t> whole = b.data(), cut(whole.begin(), whole.end() - 4);
    ASSERT_TRUE(archive.LoadFromMemory(formats::BuildBinArchive({{"Generic_Text", whole}, {"Cut", cut}}), "t.htb"));
    HUDGenericText generic;
    archive.Read(&generic, "Generic_Text");
    EXPECT_EQ(generic.m_nLineSpacing, 25);
    EXPECT_EQ(generic.m_nWrapWidth, 300);
    EXPECT_EQ(generic.m_Colour.green, 20);
    HUDGenericText kept;
    archive.Read(&kept, "Cut");
    EXPECT_EQ(kept.m_nLineSpacing, 20);
}

}  // namespace
