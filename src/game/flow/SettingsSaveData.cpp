/*
 * Moves the settings between g_Settings and a block of bytes, driven by a table that gives each
 * field its offset, width and allowed range. Save writes the rows, then the screen offsets and two
 * bytes describing the picture in use. Check reads the block alone and changes nothing. Load
 * copies back the rows marked as restored and passes sound and offsets on to the devices; it makes
 * no range tests itself, so Check has to have accepted the block first.
 */
#include "game/flow/SettingsSaveData.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "base/ByteReader.h"
#include "engine/render/device/Gu.h"
#include "game/audio/SfxAudioManager.h"
#include "game/flow/Settings.h"
#include "game/frontend/GameData.h"
#include "host/Settings.h"
#include "host/Video.h"

namespace settingssave {
namespace {

enum class Kind { U8, S8, U32, S32, F32 };
enum class Range { Any, Bool, Volume, Brightness };

// A row with restored false is still written by Save and tested by Check; Load merely skips it, so
// the running game's value stays.
struct Field {
    uint32_t offset;
    Kind kind;
    bool restored;
    Range range;
    // A function instead of a typed pointer lets members of different types share one table. Store
    // and Restore cast its result by kind, so kind has to match the member's real width.
    void* (*at)();  // the field of g_Settings
};

template <auto Member>
void* FieldOf() {
    return &(g_Settings.*Member);
}
// An array element cannot be named by a pointer to member, so the two option arrays get templates
// of their own that take the index.
template <int I>
void* OptionByte3() {
    return &g_Settings.m_OptionBytes3[I];
}
template <int I>
void* OptionByte5() {
    return &g_Settings.m_OptionBytes5[I];
}

// The settings record's fields by their byte in the block. Offsets 52 and
// 56 (the screen offsets) and 63 and 64 (the picture they were saved on)
// follow their own rule below.
const Field kFields[] = {
    {8, Kind::U8, false, Range::Bool, &FieldOf<&Settings::m_Vibration>},
    {9, Kind::U8, true, Range::Any, &FieldOf<&Settings::m_OptionByte1>},
    {12, Kind::S32, true, Range::Any, &FieldOf<&Settings::m_OptionWord1>},
    {16, Kind::S32, true, Range::Brightness, &FieldOf<&Settings::m_Brightness>},
    {20, Kind::U8, true, Range::Bool, &FieldOf<&Settings::m_Subtitles>},
    {21, Kind::U8, true, Range::Any, &FieldOf<&Settings::m_OptionByte2>},
    {22, Kind::U8, false, Range::Bool, &FieldOf<&Settings::m_WideScreen>},
    {23, Kind::U8, true, Range::Any, &OptionByte3<0>},
    {24, Kind::U8, true, Range::Any, &OptionByte3<1>},
    {25, Kind::U8, true, Range::Any, &OptionByte3<2>},
    {26, Kind::U8, true, Range::Any, &OptionByte3<3>},
    {27, Kind::U8, true, Range::Any, &OptionByte3<4>},  // the sound output mode
    {32, Kind::S32, true, Range::Volume, &FieldOf<&Settings::m_FirstVolume>},
    {36, Kind::S32, true, Range::Volume, &FieldOf<&Settings::m_SecondVolume>},
    {40, Kind::S8, true, Range::Volume, &FieldOf<&Settings::m_SpeechVolume>},
    {41, Kind::U8, true, Range::Any, &FieldOf<&Settings::m_OptionByte4>},
    {44, Kind::S32, false, Range::Any, &FieldOf<&Settings::m_Language>},
    {48, Kind::S32, false, Range::Any, &FieldOf<&Settings::m_ConsoleLanguage>},
    {60, Kind::U8, true, Range::Any, &OptionByte5<0>},
    {61, Kind::U8, false, Range::Any, &OptionByte5<1>},  // depends on the language
    {62, Kind::U8, true, Range::Bool, &OptionByte5<2>},  // camera inversion
};
constexpr uint32_t kOffsetX = 52, kOffsetY = 56, kSaved50Hz = 63, kSavedPal = 64;
// Generous bounds: the options screen sets far smaller values.
constexpr int kMaxVolume = 10;  // the options screen's levels
constexpr uint32_t kOutputMode = 27;

// Widens each value to a signed 64-bit number so that Check can compare all kinds alike. The byte
// 0xFF reads as 255 for U8 but as -1 for S8, which the volume range then refuses.
int64_t Stored(const uint8_t* block, const Field& f) {
    switch (f.kind) {
        case Kind::U8: return block[f.offset];
        case Kind::S8: return int8_t(block[f.offset]);
        case Kind::U32: return ByteReader::BE32(block + f.offset);
        case Kind::S32: return int32_t(ByteReader::BE32(block + f.offset));
        case Kind::F32: return 0;
    }
    return 0;
}

// Signed and unsigned kinds share a case because only the bits move. Four-byte values are written
// with the high byte first: 215 becomes 00 00 00 D7.
void Store(uint8_t* block, const Field& f) {
    const void* p = f.at();
    switch (f.kind) {
        case Kind::U8:
        case Kind::S8: block[f.offset] = *static_cast<const uint8_t*>(p); break;
        case Kind::U32:
        case Kind::S32: ByteReader::PutBE32(block + f.offset, *static_cast<const uint32_t*>(p)); break;
        case Kind::F32: break;
    }
}

// The mirror of Store: a kind added to one needs its case in the other and in Stored.
void Restore(const uint8_t* block, const Field& f) {
    void* p = f.at();
    switch (f.kind) {
        case Kind::U8:
        case Kind::S8: *static_cast<uint8_t*>(p) = block[f.offset]; break;
        case Kind::U32:
        case Kind::S32: *static_cast<uint32_t*>(p) = ByteReader::BE32(block + f.offset); break;
        case Kind::F32: break;
    }
}

float F(const uint8_t* block, uint32_t at) { return std::bit_cast<float>(ByteReader::BE32(block + at)); }
bool PicturePal() { return VIGetTvFormat() == VI_TVFORMAT_PAL || VIGetTvFormat() == VI_TVFORMAT_EURGB60; }
// The 60 Hz European format counts as PAL too, so this also needs the console's 60 Hz mode to be
// off.
bool Picture50Hz() { return PicturePal() && SCGetEuRgb60Mode() == 0; }

}  // namespace

// Touches just the named bytes, so the caller has to pass a zeroed block for the gaps to be 0.
void Save(uint8_t* block) {
    for (const Field& f : kFields) Store(block, f);
    ByteReader::PutBE32(block + kOffsetX, std::bit_cast<uint32_t>(g_Settings.m_ScreenOffsetX));
    ByteReader::PutBE32(block + kOffsetY, std::bit_cast<uint32_t>(g_Settings.m_ScreenOffsetY));
    block[kSaved50Hz] = Picture50Hz() ? 1 : 0;
    block[kSavedPal] = PicturePal() ? 1 : 0;
}

bool Check(const uint8_t* block) {
    for (const Field& f : kFields) {
        const int64_t v = Stored(block, f);
        // The upper bound is enough, since the Bool rows are all unsigned bytes.
        if (f.range == Range::Bool && v > 1) return false;
        if (f.range == Range::Volume && (v < 0 || v > kMaxVolume)) return false;
        if (f.range == Range::Brightness && (v < 0 || v > 1024)) return false;
    }
    // The unnamed bytes between the fields are not looked at.
    return std::isfinite(F(block, kOffsetX)) && std::isfinite(F(block, kOffsetY)) && block[kSaved50Hz] <= 1 &&
           block[kSavedPal] <= 1;
}

void Load(const uint8_t* block) {
    for (const Field& f : kFields)
        if (f.restored) Restore(block, f);
    // Offsets saved on another kind of picture are not this one's.
    const bool savedPal = block[kSavedPal] != 0;
    // On a PAL picture both saved bytes must agree with the present one: a save made at 60 Hz and
    // loaded at 50 Hz resets the offsets to 0. On any other picture it is enough that the save was
    // not PAL, and the 50 Hz byte is ignored.
    const bool keep = PicturePal() ? savedPal && (block[kSaved50Hz] != 0) == Picture50Hz() : !savedPal;
    g_Settings.m_ScreenOffsetX = keep ? F(block, kOffsetX) : 0.0f;
    g_Settings.m_ScreenOffsetY = keep ? F(block, kOffsetY) : 0.0f;
    // Without the audio manager the values still stand in g_Settings but are not applied here.
    if (gpScreamer != nullptr) {
        gpScreamer->FrontEnd_SetOutputMode(block[kOutputMode]);
        gpScreamer->FrontEnd_SetVolume(4, g_Settings.m_FirstVolume);
        gpScreamer->FrontEnd_SetVolume(1, g_Settings.m_SecondVolume);
        gpScreamer->FrontEnd_SetVolume(2, int8_t(g_Settings.m_SpeechVolume));
    }
    // The fraction is cut towards zero and the result kept as 16 bits, so -3.7 goes out as -3, or
    // 0xFFFD. The call is made after a reset as well, which clears an offset still in force.
    cGu::SetVideoOffset(uint16_t(int16_t(int(g_Settings.m_ScreenOffsetX))),
                        uint16_t(int16_t(int(g_Settings.m_ScreenOffsetY))));
}

void InstallSettingsSaveData() {
    NSaveDataStructures::SettingsRecordHooks hooks;
    hooks.save = &Save;
    hooks.check = &Check;
    hooks.load = &Load;
    NSaveDataStructures::SetSettingsRecordHooks(hooks);
}

}  // namespace settingssave
