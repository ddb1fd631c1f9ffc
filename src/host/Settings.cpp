/*
 * Answers the console's settings calls from one process-wide copy that is replaced as a whole.
 * Nothing locks it, so set it before other threads read it.
 */
#include "host/Settings.h"

namespace {
platform::ConsoleSettings gSettings;
}

void SCInit() {}
int32_t SCCheckStatus() { return SC_STATUS_READY; }
uint8_t SCGetLanguage() { return gSettings.language; }
uint8_t SCGetAspectRatio() { return gSettings.aspectRatio; }
uint8_t SCGetSoundMode() { return gSettings.soundMode; }
uint8_t SCGetProgressiveMode() { return gSettings.progressive ? 1 : 0; }
uint8_t SCGetEuRgb60Mode() { return gSettings.euRgb60 ? 1 : 0; }

namespace platform {
void SetConsoleSettings(const ConsoleSettings& settings) { gSettings = settings; }
// The reference is to the live copy, so a later SetConsoleSettings shows through it.
const ConsoleSettings& GetConsoleSettings() { return gSettings; }
}  // namespace platform
