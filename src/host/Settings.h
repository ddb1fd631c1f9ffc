#pragma once
// The console settings (system configuration) as the game reads them. On
// this host they come from the command line (platform::Options); the
// defaults are those of a European console as it leaves the factory, except
// that 60 Hz is chosen.
#include <cstdint>

// SCGetLanguage values (the console's numbering, not the game's).
enum : uint8_t {
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH = 1,
    SC_LANG_GERMAN = 2,
    SC_LANG_FRENCH = 3,
    SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5,
    SC_LANG_DUTCH = 6,
};

// SCGetAspectRatio values.
enum : uint8_t { SC_ASPECT_RATIO_4x3 = 0, SC_ASPECT_RATIO_16x9 = 1 };

// SCGetSoundMode values.
enum : uint8_t { SC_SOUND_MODE_MONO = 0, SC_SOUND_MODE_STEREO = 1, SC_SOUND_MODE_SURROUND = 2 };

// SCCheckStatus values.
enum : int32_t { SC_STATUS_READY = 0, SC_STATUS_BUSY = 1, SC_STATUS_FATAL = 2 };

void SCInit();
int32_t SCCheckStatus();  // always ready on this host
uint8_t SCGetLanguage();
uint8_t SCGetAspectRatio();
uint8_t SCGetSoundMode();
uint8_t SCGetProgressiveMode();  // 1 when progressive output is chosen
uint8_t SCGetEuRgb60Mode();      // 1 for 60 Hz, 0 for 50 Hz

namespace platform {

struct ConsoleSettings {
    uint8_t language = SC_LANG_ENGLISH;
    uint8_t aspectRatio = SC_ASPECT_RATIO_4x3;
    uint8_t soundMode = SC_SOUND_MODE_STEREO;
    bool progressive = false;
    bool euRgb60 = true;
};

void SetConsoleSettings(const ConsoleSettings& settings);
const ConsoleSettings& GetConsoleSettings();

}  // namespace platform
