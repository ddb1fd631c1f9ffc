/*
 * Takes the settings through a 196-byte saved block and checks what comes back. Save fills the
 * block from the global g_Settings, Check accepts or refuses its bytes, and Load writes a part of
 * them into g_Settings again. Between saving and loading the tests change the global, so that a
 * value found afterwards shows whether it came from the block or stayed as it was. The screen
 * offsets also depend on the console settings in force at each of the two steps.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "base/ByteReader.h"
#include "game/flow/Settings.h"
#include "game/flow/SettingsSaveData.h"
#include "host/Platform.h"
#include "host/Settings.h"

namespace {

// gtest makes a new fixture for each test, so the block starts out zeroed and a byte that Save
// leaves alone reads as 0.
class SettingsSave : public ::testing::Test {
protected:
    // Both the game settings and the console settings are process-wide, so they are put back here
    // even when an ASSERT ended the test early.
    void TearDown() override {
        g_Settings.Initialize();
        platform::SetConsoleSettings(platform::ConsoleSettings{});
    }
    uint8_t block[196] = {};
};

// What a loaded game brings back and what it leaves as the running game
// has it.
TEST_F(SettingsSave, OnlyTheRestoredFieldsComeBack) {
    g_Settings.m_Vibration = 0;
    g_Settings.m_Brightness = 180;
    g_Settings.m_Subtitles = 0;
    g_Settings.m_WideScreen = 1;
    g_Settings.m_FirstVolume = 3;
    g_Settings.m_SpeechVolume = 2;
    g_Settings.m_Language = 2;
    g_Settings.m_OptionBytes5[2] = 1;
    settingssave::Save(block);
    // The brightness is a big-endian 32-bit word: 180 is stored as the bytes 0, 0, 0, 0xB4 at
    // offsets 16 to 19.
    EXPECT_EQ(ByteReader::BE32(block + 16), 180u);
    EXPECT_EQ(block[62], 1);
    EXPECT_EQ(block[28], 0) << "a byte the table does not name";

    g_Settings.Initialize();
    // These three now differ from what was saved (1 against 0, 0 against 1, 1 against 2), so a
    // Load that restored them would be noticed.
    g_Settings.m_Vibration = 1;
    g_Settings.m_WideScreen = 0;
    g_Settings.m_Language = 1;
    block[28] = 0x55;  // unnamed: ignored
    ASSERT_TRUE(settingssave::Check(block));
    settingssave::Load(block);
    EXPECT_EQ(g_Settings.m_Brightness, 180);
    EXPECT_EQ(g_Settings.m_Subtitles, 0);
    EXPECT_EQ(g_Settings.m_FirstVolume, 3);
    EXPECT_EQ(g_Settings.m_SpeechVolume, 2);
    EXPECT_EQ(g_Settings.m_OptionBytes5[2], 1);
    EXPECT_EQ(g_Settings.m_Vibration, 1) << "not taken from a saved game";
    EXPECT_EQ(g_Settings.m_WideScreen, 0) << "not taken from a saved game";
    EXPECT_EQ(g_Settings.m_Language, 1) << "not taken from a saved game";

    // One byte out of range is enough for a refusal. Offset 62, for example, holds the option byte
    // saved above as 1, and 7 is not accepted there.
    const struct {
        uint32_t offset;
        uint8_t value;
    } bad[] = {{20, 2}, {62, 7}, {8, 3}, {40, 0xF0}, {64, 2}};
    for (const auto& b : bad) {
        uint8_t copy[196];
        // A fresh copy for each entry keeps the changes apart, so a refusal comes from that one
        // byte.
        std::memcpy(copy, block, sizeof(copy));
        copy[b.offset] = b.value;
        EXPECT_FALSE(settingssave::Check(copy)) << b.offset;
    }
}

// Screen offsets are kept only on the kind of picture they were saved on.
TEST_F(SettingsSave, ScreenOffsetsFollowThePictureTheyWereSavedOn) {
    // The offsets survive when the 60 Hz setting is the same at saving and loading and the block
    // is also marked as PAL. In the last case the 60 Hz settings agree, yet the cleared mark alone
    // loses them.
    const struct {
        bool saved60;
        bool load60;
        bool savedPal;
        bool kept;
    } cases[] = {{true, true, true, true},
                 {false, false, true, true},
                 {true, false, true, false},
                 {false, true, true, false},
                 {true, true, false, false}};
    for (const auto& c : cases) {
        platform::ConsoleSettings console;
        console.euRgb60 = c.saved60;
        platform::SetConsoleSettings(console);
        g_Settings.m_ScreenOffsetX = 6.0f;
        g_Settings.m_ScreenOffsetY = -4.0f;
        settingssave::Save(block);
        // Byte 64 is the mark Save has just written; clearing it gives a block that was not saved
        // on a PAL picture.
        if (!c.savedPal) block[64] = 0;
        console.euRgb60 = c.load60;
        platform::SetConsoleSettings(console);
        // 1.0 is neither expected result, so both the 6.0 of a kept offset and the 0.0 of a
        // dropped one must have been written by Load.
        g_Settings.m_ScreenOffsetX = 1.0f;
        settingssave::Load(block);
        EXPECT_EQ(g_Settings.m_ScreenOffsetX, c.kept ? 6.0f : 0.0f) << c.saved60 << c.load60 << c.savedPal;
        EXPECT_EQ(g_Settings.m_ScreenOffsetY, c.kept ? -4.0f : 0.0f);
    }
}

}  // namespace
