#pragma once
// The settings in the saved game: 196 bytes, big-endian. Version 2, size
// 196, then the settings record's fields at fixed places and 32 words of
// zero padding. Vibration, the picture's shape and the language are kept
// but not given back on a load: they follow the console. The screen
// offsets come back only when the picture is of the same kind as when the
// game was saved.
#include <cstddef>
#include <cstdint>

#include "game/core/SaveRecord.h"

namespace NSaveDataStructures {

struct SSettingsSaveData : SaveRecordImage<196> {
    static constexpr const char* kName = "SettingsSaveData";
    static constexpr uint32_t kVersion = 2;
    static constexpr size_t kPadding = 68;
    static constexpr size_t kPaddingWords = 32;
};

}  // namespace NSaveDataStructures

// The settings record's fields the saved game holds, in its order.
struct SettingsSaveFields {
    uint8_t vibration = 1;
    uint8_t byte1 = 1;
    uint32_t word1 = 0;
    int32_t brightness = 215;
    uint8_t subtitles = 1;
    uint8_t byte2 = 1;
    uint8_t wideScreen = 0;
    uint8_t bytes3[6] = {0, 1, 1, 0, 2, 0};  // the fifth is the sound output mode
    int32_t effectsVolume = 8;
    int32_t musicVolume = 6;
    int8_t speechVolume = 7;
    uint8_t byte4 = 1;
    int32_t language = 0;
    int32_t languageIndex = 0;
    float offsetX = 0.0f, offsetY = 0.0f;
    uint8_t byte5 = 255;
    uint8_t languageByte = 1;
    uint8_t cameraInvert = 0;
};

// The kind of picture: PAL, and PAL at 50 Hz.
struct PictureKind {
    bool pal = false;
    bool pal50 = false;
};

void SaveSettingsToMemoryCard(NSaveDataStructures::SSettingsSaveData& record, const SettingsSaveFields& fields,
                              PictureKind picture);
// Whole or nothing: false (said once, by the record's name) and `fields`
// untouched when the header or the padding is not as written. Otherwise
// the fields given back on a load are copied into `fields`, the screen
// offsets by the picture rule against the picture now.
bool LoadSettingsFromMemoryCard(const NSaveDataStructures::SSettingsSaveData& record, SettingsSaveFields& fields,
                                PictureKind now);
