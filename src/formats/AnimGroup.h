#pragma once
// Writer of animation group files (".AGR"): each animation an 'ANIM' block
// whose key frames are encoded in one of the stored layouts (1 float, 999
// to 1004), in the order the interpolator needs them.
#include <cstdint>
#include <vector>

namespace formats {

namespace agr {
// The stored key-frame layouts, by the number an animation names.
enum Scheme : int32_t {
    kSchemeStandard = 1,
    kSchemeAMKeyFrame = 999,
    kSchemeNoT = 1000,
    kScheme2xNoT = 1001,
    kScheme3xNoT = 1002,
    kScheme2x = 1003,
    kScheme3x = 1004,
};
// An animation's flags in its hierarchy record.
inline constexpr uint32_t kFlagQuant16 = 1u << 0;        // 16-bit rotations (1001, 1003)
inline constexpr uint32_t kFlagPacked10 = 1u << 1;       // packed rotations (1002, 1004)
inline constexpr uint32_t kFlagRootMotion = 1u << 2;     // the root joint's travel is the figure's motion
inline constexpr uint32_t kFlagNoTranslation = 1u << 3;  // translations in the table (1000 to 1002)
inline constexpr uint32_t kFlagMotionJoint = 1u << 6;    // the last joint's translations in the table's second part
}  // namespace agr

struct AnimKey {
    float time = 0.0f;  // fraction of the length, 0 to 1
    float q[4] = {0, 0, 0, 1};
    float t[3] = {0, 0, 0};
};

// One animation as keys per joint (every joint at least two keys, the
// first at 0 and the last at 1).
struct AnimClip {
    int scheme = agr::kScheme3x;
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
