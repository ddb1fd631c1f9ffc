/*
 * Turns the settings into a fixed big-endian record and back. Saving writes each field at its own
 * offset; loading checks the record's header and padding first, then walks the same offsets with a
 * ByteReader and seeks past what is not given back. The offsets in the two functions have to stay
 * in step.
 */
#include "game/frontend/SettingsSaveData.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/ByteReader.h"

using NSaveDataStructures::SSettingsSaveData;

namespace {

// Both the writer and the check use these two words, so a record of another version or size is
// refused on load.
constexpr uint32_t kSettingsHeader[2] = {SSettingsSaveData::kVersion, SSettingsSaveData::kSize};

void PutSettingsFloat(uint8_t* p, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    ByteReader::PutBE32(p, bits);
}

// A stored offset is held to the range the options screen gives it (a
// damaged one, not a number, to 0).
float ClampedOffset(float v, float lo, float hi) {
    // A NaN would fail both comparisons below and come through unchanged; an infinity also becomes
    // 0, not the nearer limit.
    if (!std::isfinite(v)) return 0.0f;
    return v < lo ? lo : v > hi ? hi : v;
}

}  // namespace

void SaveSettingsToMemoryCard(SSettingsSaveData& record, const SettingsSaveFields& f, PictureKind picture) {
    uint8_t* b = record.bytes;
    // Bytes between the fields, such as 10, 11 and 29 to 31, are written by nothing else and stay
    // zero.
    std::memset(b, 0, SSettingsSaveData::kSize);
    WriteSaveRecordWords(b, kSettingsHeader, 2, SSettingsSaveData::kPadding, SSettingsSaveData::kPaddingWords);
    b[8] = f.vibration;
    b[9] = f.byte1;
    ByteReader::PutBE32(b + 12, f.word1);
    ByteReader::PutBE32(b + 16, uint32_t(f.brightness));
    b[20] = f.subtitles;
    b[21] = f.byte2;
    b[22] = f.wideScreen;
    std::memcpy(b + 23, f.bytes3, 6);
    ByteReader::PutBE32(b + 32, uint32_t(f.effectsVolume));
    ByteReader::PutBE32(b + 36, uint32_t(f.musicVolume));
    b[40] = uint8_t(f.speechVolume);
    b[41] = f.byte4;
    ByteReader::PutBE32(b + 44, uint32_t(f.language));
    ByteReader::PutBE32(b + 48, uint32_t(f.languageIndex));
    PutSettingsFloat(b + 52, f.offsetX);
    PutSettingsFloat(b + 56, f.offsetY);
    b[60] = f.byte5;
    b[61] = f.languageByte;
    b[62] = f.cameraInvert;
    b[63] = picture.pal50 ? 1 : 0;
    b[64] = picture.pal ? 1 : 0;
}

bool LoadSettingsFromMemoryCard(const SSettingsSaveData& record, SettingsSaveFields& fields, PictureKind now) {
    if (!SaveRecordWordsValid(record.bytes, SSettingsSaveData::kSize, kSettingsHeader, 2, SSettingsSaveData::kPadding,
                              SSettingsSaveData::kPaddingWords)) {
        std::fprintf(stderr, "%s: the saved settings are damaged and were not loaded; the settings stay as they are\n",
                     SSettingsSaveData::kName);
        return false;
    }
    ByteReader in(record.bytes, SSettingsSaveData::kSize);
    // Starting from the caller's values keeps the fields that are not read below, and working on a
    // copy leaves the caller's untouched if reading fails.
    SettingsSaveFields f = fields;
    in.Seek(9);
    f.byte1 = in.U8();
    in.Seek(12);
    f.word1 = in.U32();
    f.brightness = in.S32();
    f.subtitles = in.U8();
    f.byte2 = in.U8();
    in.Seek(23);
    for (uint8_t& byte : f.bytes3) byte = in.U8();
    in.Seek(32);
    f.effectsVolume = in.S32();
    f.musicVolume = in.S32();
    f.speechVolume = in.S8();
    f.byte4 = in.U8();
    // Jumps over the two language words at 44 and 48.
    in.Seek(52);
    const float x = in.F32();
    const float y = in.F32();
    f.byte5 = in.U8();
    in.Seek(62);
    f.cameraInvert = in.U8();
    const bool savedPal50 = in.U8() != 0;
    const bool savedPal = in.U8() != 0;
    if (!in.Ok()) return false;
    // The offsets fit only the kind of picture they were set on.
    const bool keep = savedPal == now.pal && (!now.pal || savedPal50 == now.pal50);
    // When kept, a stored 14 across becomes 10 and a stored -3 down becomes 0.
    f.offsetX = keep ? ClampedOffset(x, -10.0f, 10.0f) : 0.0f;
    f.offsetY = keep ? ClampedOffset(y, 0.0f, 10.0f) : 0.0f;
    fields = f;
    return true;
}
