// The settings' saved record through the game's settings: what a load
// gives back, what stays with the console, and a volume out of its range
// held to it.
#include <gtest/gtest.h>

#include "base/ByteReader.h"
#include "game/flow/GameOptionsAnswer.h"
#include "game/flow/Settings.h"

namespace {

TEST(GameOptionsAnswer, TheSettingsRecordComesBackIntoTheSettings) {
    const Settings saved = g_Settings;
    g_Settings.m_Brightness = 241;
    g_Settings.m_Subtitles = 0;
    g_Settings.m_OptionBytes5[2] = 1;
    g_Settings.m_ScreenOffsetX = -4.0f;
    g_Settings.m_Vibration = 0;
    NSaveDataStructures::SSettingsSaveData record;
    SaveSettingsRecord(record);
    g_Settings.Initialize();
    g_Settings.m_Vibration = 1;
    ByteReader::PutBE32(record.bytes + 36, 99);  // the music volume, out of its range
    ASSERT_TRUE(LoadSettingsRecord(record));
    EXPECT_EQ(g_Settings.m_Brightness, 241);
    EXPECT_EQ(g_Settings.m_Subtitles, 0);
    EXPECT_EQ(g_Settings.m_OptionBytes5[2], 1);
    EXPECT_FLOAT_EQ(g_Settings.m_ScreenOffsetX, -4.0f);
    EXPECT_EQ(g_Settings.m_Vibration, 1) << "vibration follows the console";
    EXPECT_EQ(GameOptionsAnswer().GetVolume(IGameOptions::MUSIC), 10);
    record.bytes[100] = 1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadSettingsRecord(record));
    testing::internal::GetCapturedStderr();
    g_Settings = saved;
}

}  // namespace
