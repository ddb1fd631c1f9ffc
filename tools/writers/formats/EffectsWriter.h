#pragma once
// The effect files of the disc, from the readable sources in data/effects/:
// "Effects.txt" (effect records in the effects file's own layout; the
// curves' store indexes are worked out here, so a source may leave them 0)
// and "ColStpEf.txt" (the surfaces' step effects), plus the effect texture
// dictionary, whose textures are drawn by code.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/EffectFiles.h"

namespace tools {
class DiscBuild;
}

namespace formats {

// Reads the two sources through the game's readers; false with the faults
// (each naming the source) when either does not read whole.
bool ReadEffectSources(const std::string& effectsText, const std::string& stepsText, std::vector<FxEffect>& effects,
                       std::vector<StepEffectRecord>& steps, std::vector<std::string>& faults);

// The effect texture dictionary: "dust", "grass", "glow" and "shard", and the
// props' markers "HandLogo", "Locker_Unlocked", "Locker_Locked" and "C_Square".
std::vector<uint8_t> SampleEffectTextures();

}  // namespace formats

namespace tools {
// Writes "Config/Effects.bft", "Config/FxDefCnt.ct", "Config/FxStore.st",
// "Config/Dat/ColStpEf.dat" and "TXD/Effects.TXD", each read back through
// the game's reader first.
bool GenerateSampleEffects(DiscBuild& build);
}  // namespace tools
