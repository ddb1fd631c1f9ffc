#pragma once
// The player record's parts of the saved game, as big-endian images written
// and read field by field: the script slots, the errands and the
// mini-objectives are whole records of their own; of the general record the
// player's fields (physical state, failed classes, photo upgrades and the
// cheat-used bit, class grades, respect). A record whose header, counts or
// reserved words differ from what is written here, or that is short, is
// ignored as a whole and the record keeps its values.
#include <cstddef>
#include <cstdint>

class CPlayerInfo;

namespace playersave {

constexpr size_t kGeneralSize = 364;
constexpr size_t kScriptSize = 188;
constexpr size_t kErrandSize = 412;
constexpr size_t kMiniObjectiveSize = 72;

// Each writer fills exactly its record's size and is false (writing
// nothing) when `size` is smaller. The general writer writes the header,
// the player's fields and the reserved words, and leaves the other owners'
// fields as they are.
bool SaveGeneral(const CPlayerInfo& player, bool cheatUsed, uint8_t* out, size_t size);
bool SaveScript(const CPlayerInfo& player, uint8_t* out, size_t size);
bool SaveErrands(const CPlayerInfo& player, uint8_t* out, size_t size);
bool SaveMiniObjectives(const CPlayerInfo& player, uint8_t* out, size_t size);

// False when the record is refused; nothing is changed then.
bool LoadGeneral(CPlayerInfo& player, bool* cheatUsed, const uint8_t* in, size_t size);
bool LoadScript(CPlayerInfo& player, const uint8_t* in, size_t size);
bool LoadErrands(CPlayerInfo& player, const uint8_t* in, size_t size);
// Each flag goes through SetIsMiniObjectiveComplete, so a completed one
// calls the callback registered at that moment.
bool LoadMiniObjectives(CPlayerInfo& player, const uint8_t* in, size_t size);

}  // namespace playersave
