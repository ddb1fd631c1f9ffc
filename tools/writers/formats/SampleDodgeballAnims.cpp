#include "writers/formats/SampleDodgeballAnims.h"

#include <string>

#include "formats/AnimGroup.h"
#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleModels.h"

namespace formats {

namespace {

struct DodgeballClip {
    const char* name;
    int cycle;  // the humanoid movement it is made from
    float speed;  // played faster (above 1) or slower than that movement
};

// The throw is the swing, snapped; the catch the reel of a blow taken on
// the chest; the duck the crouch of getting onto a bicycle, held low; the
// dodge a quick turn aside.
const DodgeballClip kClips[] = {
    {kDodgeballThrowAnim, kHumanoidSwing, 1.5f},
    {kDodgeballCatchAnim, kHumanoidReel, 1.0f},
    {kDodgeballDuckAnim, kHumanoidGetOnBike, 0.8f},
    {kDodgeballDodgeAnim, kHumanoidTurn, 2.0f},
};

AnimClip ClipFor(const DodgeballClip& c) {
    // Keys lie at fractions of the length: a faster clip is only shorter.
    AnimClip clip = BuildHumanoidCycle(c.cycle);
    clip.duration /= c.speed;
    return clip;
}

}  // namespace

void AddSampleDodgeballAnimGroup(HxdHierarchy& hierarchy) {
    const uint32_t group = static_cast<uint32_t>(hierarchy.groups.size());
    uint32_t size = 0;
    for (const DodgeballClip& c : kClips) {
        const AnimClip clip = ClipFor(c);
        const EncodedAnim e = EncodeAnim(clip);
        HxdAnimation a = EncodedHxdAnimation(c.name, clip.duration, e);
        a.blendTime = 0.1f;
        a.group = group;
        size += a.dataSize;
        hierarchy.animations.push_back(a);
    }
    hierarchy.groups.push_back({kDodgeballAnimGroup, size, 0.0f});
}

StreamFile SampleDodgeballAnimGroupFile() {
    std::vector<uint8_t> bytes;
    for (const DodgeballClip& c : kClips) {
        const EncodedAnim e = EncodeAnim(ClipFor(c));
        bytes.insert(bytes.end(), e.block.begin(), e.block.end());
    }
    return {std::string(kDodgeballAnimGroup) + ".AGR", std::move(bytes), 0};
}

}  // namespace formats
