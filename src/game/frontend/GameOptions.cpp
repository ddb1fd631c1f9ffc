/*
 * Keeps the one pointer through which the settings are reached; it always has a record to point
 * at, the resting one by default.
 */
#include "game/frontend/GameOptions.h"

namespace {

IGameOptions sRestingOptions;
IGameOptions* sGameOptions = &sRestingOptions;

}  // namespace

// Leaves the volumes and the output mode as they are.
void IGameOptions::ResetSettings() {
    m_flags[SUBTITLES] = true;
    m_flags[VIBRATION] = true;
    m_flags[CAMERA_INVERT] = false;
    m_flags[WIDE_SCREEN] = false;
    m_brightness = 215;
    m_language = 0;
    m_offsetX = m_offsetY = 0.0f;
}

void SetGameOptions(IGameOptions* options) { sGameOptions = options != nullptr ? options : &sRestingOptions; }
IGameOptions& GameOptions() { return *sGameOptions; }
