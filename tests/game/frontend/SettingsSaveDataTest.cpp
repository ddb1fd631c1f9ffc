// The settings in the saved game: what comes back and what stays with the
// console, the screen offsets by the kind of picture, and damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "game/frontend/SettingsSaveData.h"

namespace {

// Sets each field away from its default, so that a field that is not restored can be told from one
// that is.
SettingsSaveFields Changed() {
    SettingsSaveFields f;
    f.vibration = 0;
    f.brightness = 267;
    f.subtitles = 0;
    f.wideScreen = 1;
    f.bytes3[4] = 1;
    f.effectsVolume = 3;
    f.musicVolume = 2;
    f.speechVolume = 9;
    f.language = 3;
    f.offsetX = -6.0f;
    f.offsetY = 4.0f;
    f.cameraInvert = 1;
    return f;
}

TEST(SettingsSaveData, TheRestoredFieldsComeBackAndTheConsolesStay) {
    NSaveDataStructures::SSettingsSaveData record;
    SaveSettingsToMemoryCard(record, Changed(), PictureKind{});
    // Words are stored high byte first, so version 2 and size 196 appear in the last byte of each
    // of the first two words.
    EXPECT_EQ(record.bytes[3], 2);
    EXPECT_EQ(record.bytes[7], 196);
    SettingsSaveFields now;
    ASSERT_TRUE(LoadSettingsFromMemoryCard(record, now, PictureKind{}));
    EXPECT_EQ(now.brightness, 267);
    EXPECT_EQ(now.subtitles, 0);
    EXPECT_EQ(now.bytes3[4], 1);
    EXPECT_EQ(now.effectsVolume, 3);
    EXPECT_EQ(now.musicVolume, 2);
    EXPECT_EQ(now.speechVolume, 9);
    EXPECT_EQ(now.cameraInvert, 1);
    EXPECT_FLOAT_EQ(now.offsetX, -6.0f);
    EXPECT_FLOAT_EQ(now.offsetY, 4.0f);
    // Vibration, the shape and the language follow the console.
    EXPECT_EQ(now.vibration, 1);
    EXPECT_EQ(now.wideScreen, 0);
    EXPECT_EQ(now.language, 0);
}

TEST(SettingsSaveData, OffsetsComeBackOnlyOnTheSameKindOfPicture) {
    struct Case {
        PictureKind saved, now;
        bool kept;
    };
    // Both flags have to match. An offset tuned for one kind of picture would be wrong on another,
    // so a mismatch gives 0 while the load itself still succeeds.
    const Case cases[] = {
        {{false, false}, {false, false}, true}, {{true, false}, {false, false}, false},
        {{false, false}, {true, true}, false},  {{true, true}, {true, true}, true},
        {{true, false}, {true, true}, false},   {{true, false}, {true, false}, true},
    };
    for (const Case& c : cases) {
        NSaveDataStructures::SSettingsSaveData record;
        SaveSettingsToMemoryCard(record, Changed(), c.saved);
        SettingsSaveFields now;
        ASSERT_TRUE(LoadSettingsFromMemoryCard(record, now, c.now));
        EXPECT_FLOAT_EQ(now.offsetX, c.kept ? -6.0f : 0.0f) << c.saved.pal << c.saved.pal50 << c.now.pal << c.now.pal50;
    }
}

TEST(SettingsSaveData, DamagedRecordsAreRefusedWholeAndOffsetsHeldToTheirRange) {
    NSaveDataStructures::SSettingsSaveData good;
    SaveSettingsToMemoryCard(good, Changed(), PictureKind{});
    // One byte each from the version, the size, the first reserved word at 68 and the very end of
    // the record.
    for (size_t at : {size_t(3), size_t(7), size_t(68), size_t(195)}) {
        NSaveDataStructures::SSettingsSaveData bad = good;
        bad.bytes[at] ^= 0x10;
        SettingsSaveFields now;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadSettingsFromMemoryCard(bad, now, PictureKind{})) << at;
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("SettingsSaveData"), std::string::npos) << said;
        // 215 is the default: a refused record must leave the fields untouched, not half loaded.
        EXPECT_EQ(now.brightness, 215);
    }
    // Neither NaN nor -300 is a usable offset. The record is still accepted, and each offset comes
    // back as 0 instead of being cut to the nearest limit.
    SettingsSaveFields wild = Changed();
    wild.offsetX = std::numeric_limits<float>::quiet_NaN();
    wild.offsetY = -300.0f;
    NSaveDataStructures::SSettingsSaveData record;
    SaveSettingsToMemoryCard(record, wild, PictureKind{});
    SettingsSaveFields now;
    ASSERT_TRUE(LoadSettingsFromMemoryCard(record, now, PictureKind{}));
    EXPECT_FLOAT_EQ(now.offsetX, 0.0f);
    EXPECT_FLOAT_EQ(now.offsetY, 0.0f);
}

}  // namespace
