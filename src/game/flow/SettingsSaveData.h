#pragma once
// The settings block of the saved game (196 bytes), over the settings
// record g_Settings: one table names which of the record's fields lies at
// which byte and whether a loaded game brings it back. Bytes the table does
// not name are written as 0 and ignored on reading. Installed into the
// game-data record by InstallSettingsSaveData.
#include <cstdint>

namespace settingssave {

void Save(uint8_t* block);
// Every named value in range (booleans 0 or 1, volumes, brightness, finite
// screen offsets).
bool Check(const uint8_t* block);
// Copies back the restored fields, keeps or resets the screen offsets by the
// picture they were saved on, then applies the sound output and volumes
// and the offsets.
void Load(const uint8_t* block);

void InstallSettingsSaveData();

}  // namespace settingssave
