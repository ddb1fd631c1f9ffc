#pragma once
// The options screen's settings answered by the game's own: the settings
// record, the audio's front-end volumes, the music player, the video mode
// and the pads.
#include "game/frontend/GameOptions.h"
#include "game/frontend/SettingsSaveData.h"

IGameOptions& GameOptionsAnswer();

// The settings' record of the saved game from the settings, and back into
// them: a load gives the sound its output mode and three volumes again;
// false (and nothing changed) for a damaged record.
void SaveSettingsRecord(NSaveDataStructures::SSettingsSaveData& record);
bool LoadSettingsRecord(const NSaveDataStructures::SSettingsSaveData& record);
