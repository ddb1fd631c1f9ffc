#pragma once
// The music lesson's action sets on the sample disc: each text source
// "Config/MusicClassData/<name>.txt" (one "type label time" line a record,
// the last one "END") becomes the binary set "Config/MusicClassData/<name>"
// that the lesson's script names, checked with the game's reader.
namespace tools {
class DiscBuild;
bool GenerateMusicActionSets(DiscBuild& build);
}  // namespace tools
