#pragma once
// The older particles' systems "Config/PARTICLE.CFG", from the readable
// source "data/particles/particles.txt" (the same text, checked through the
// game's reader), and their texture dictionary "TXD/PARTICLE.TXD": the
// particles' pictures, the skid marks' ribbons and the ground shadows and
// light pools, drawn by code.
#include <cstdint>
#include <vector>

namespace tools {
class DiscBuild;
}

namespace formats {

constexpr const char* kParticleTexturesFile = "TXD/PARTICLE.TXD";

// "rainsmall", "smokeII_3", "collisionsmoke", "cardebris_01" to "_04",
// "rubber1" to "rubber5", "particleskid" and "skateskid"; the ground
// shadows "shad_car", "shad_ped", "shad_bike" and the light pools
// "shad_exp", "headlight", "lamp_shad_64".
std::vector<uint8_t> SampleParticleTextures();

}  // namespace formats

namespace tools {
bool GenerateParticleConfig(DiscBuild& build);
}  // namespace tools
