#pragma once
// Writer of animation group files (".AGR"): each animation an 'ANIM' block
// whose key frames are encoded in one of the stored layouts (1 float, 999
// to 1004), in the order the interpolator needs them.
#include <cstdint>
#include <vector>

namespace formats {

struct AnimKey {
    float time = 0.0f;  // fraction of the length, 0 to 1
    float q[4] = {0, 0, 0, 1};
    float t[3] = {0, 0, 0};
};

// One animation as keys per joint (every joint at least two keys, the
// first at 0 and the last at 1).
struct AnimClip {
    int scheme = 1004;
    float duration = 1.0f;
    int rootJoint = 1;
    bool motionJoint = false;  // the last joint's translations go to the table's second part
    std::vector<std::vector<AnimKey>> joints;
};

// An encoded animation with what its hierarchy record must say.
struct EncodedAnim {
    std::vector<uint8_t> block;  // the 'ANIM' block of the group file
    uint32_t dataSize = 0;       // bytes it takes in memory (20-byte header, key frames, table)
    uint16_t transFirst = 0;
    uint16_t transSecond = 0;
    uint16_t rootLastKey = 0;
    uint16_t otherLastKey = 0;
    uint32_t flags = 0;  // layout bits 0, 1 and 3, and 6 with a motion joint
};

int AnimSchemeFrameSize(int scheme);
EncodedAnim EncodeAnim(const AnimClip& clip);

}  // namespace formats
