#pragma once
// The older particles' systems ("Config/PARTICLE.CFG"), text. Lines end at a
// line feed (a carriage return before it is dropped). A line beginning
// ";the end" ends the file; the end of the data ends it too. Other lines
// beginning with ';' are comments, and empty lines are passed over.
//
// A data line is split into tokens at blanks and tabs; token k (0..40) sets
// a field of the system being filled, token 0 (a name, not kept) starting
// the next system. After token 40 the count wraps to 0, so a 42nd token
// starts another system. At most kParticleSystems systems are read; tokens
// of a later system are passed over, named with file and line. A line
// longer than kParticleLineMax characters, or holding a byte that is not
// text (a control character other than tab), is passed over, named.
// Missing tokens leave their fields 0; numbers read as the standard
// conversions read them (text that is not a number gives 0).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace formats {

constexpr const char* kParticleConfigFile = "Config/PARTICLE.CFG";
constexpr int kParticleSystems = 6;
constexpr size_t kParticleLineMax = 255;
constexpr const char* kParticleEndLine = ";the end";

struct ParticleSystemConfig {
    uint8_t red = 0, green = 0, blue = 0;  // tokens 1-3
    float initialSize = 0.0f;              // 9
    float sizeChange = 0.0f;               // 10
    uint8_t initialAlpha = 0;              // 14
    uint16_t fadeDivisor = 0;              // 15
    int16_t fadeAmount = 0;                // 16
    uint16_t frameDelay = 0;               // 23, in updates
    uint8_t lastFrame = 0;                 // 25
    float gravity = 0.0f;                  // 27
    uint8_t damping = 0;                   // 28: code 0-6 (see DampingCode)
    int32_t lifeSpan = 0;                  // 29, ms
    float positionJitter = 0.0f;           // 30
    float velocityJitter = 0.0f;           // 31
    float stretch = 0.0f;                  // 35
    float widthGrowth = 0.0f;              // 36
    float heightGrowth = 0.0f;             // 37
    float windFactor = 0.0f;               // 38
    float creationRangeSquared = 0.0f;     // 39, stored squared
    uint32_t flags = 0;                    // 40
};

struct ParticleConfig {
    std::vector<ParticleSystemConfig> systems;  // in file order, at most six
    bool ended = false;                         // ";the end" was met
    std::vector<std::string> faults;            // each names file and line
};

// The damping code of a percentage: 50 → 1, 80 → 2, 90 → 3, 95 → 4,
// 96 → 5, 99 → 6, anything else 0.
uint8_t DampingCode(int percent);

ParticleConfig ReadParticleConfig(const char* text, size_t size, const char* file);

}  // namespace formats
