#pragma once
// Sounds made by code from a short recipe, for the sample sound banks: no
// recording is needed, and a recipe reads as what it sounds like.
//
//   thump    a footfall: a falling low tone under a burst of dull noise
//   shatter  breaking glass: bright ringing partials over a hiss
//   pop      a sharp click with a short noise tail
//   grunt    a voiced "hmpf": a buzz through two vowel formants
//   murmur   a crowd's hum of several voices and breath, made to loop
//   blip     a clean tone with a soft edge
//
// Parameters: length (seconds), pitch (Hz), noise (0 to 1, the noise's
// share), level (0 to 1, the peak), seed (the noise's sequence) and rate
// (samples a second).
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

struct SoundRecipe {
    std::string kind = "blip";
    float length = 0.2f;
    float pitch = 440.0f;
    float noise = 0.5f;
    float level = 0.8f;
    uint32_t seed = 1;
    uint32_t rate = 32000;
};

// The recipe's samples, mono 16-bit; empty for an unknown kind, or a
// length or rate out of reason.
std::vector<int16_t> SynthesizeRecipe(const SoundRecipe& recipe);
// Whether a recipe kind is known.
bool IsRecipeKind(const std::string& kind);

}  // namespace formats
