#include "writers/formats/SampleSocialAnims.h"

#include <string>

#include "formats/AnimGroup.h"
#include "writers/formats/SampleHumanoid.h"

namespace formats {

namespace {

// Each group's clip: the humanoid's idle, which reads as a figure standing
// its ground while it answers.
const EncodedAnim& SocialClip() {
    static const EncodedAnim clip = EncodeAnim(BuildHumanoidCycle(kHumanoidIdle));
    return clip;
}

}  // namespace

const std::vector<const char*>& SampleSocialAnimGroupNames() {
    // Their social groups by mood (hostile, sneering, any other), their
    // victim groups, their humiliator group and the first kissing group.
    static const std::vector<const char*> names = {"SAUTH_A",     "SAUTH_U",     "SAUTH_F",       "HUMIL_5-8_A",
                                                   "HUMIL_5-8_B", "HUMIL_5-8_C", "HUMIL_5-8VPLY", "KISS1"};
    return names;
}

void AddSampleSocialAnimGroups(HxdHierarchy& hierarchy) {
    const EncodedAnim& e = SocialClip();
    // Reserved sizes are kept to whole words.
    const uint32_t size = (e.dataSize + 3u) & ~3u;
    for (const char* name : SampleSocialAnimGroupNames()) {
        HxdAnimation a;
        a.name = std::string(name) + "_Idle";
        a.length = BuildHumanoidCycle(kHumanoidIdle).duration;
        a.blendTime = 0.2f;
        a.flags = e.flags;
        a.dataSize = size;
        a.group = static_cast<uint32_t>(hierarchy.groups.size());
        a.transFirst = e.transFirst;
        a.transSecond = e.transSecond;
        a.rootLastKey = e.rootLastKey;
        a.otherLastKey = e.otherLastKey;
        hierarchy.animations.push_back(a);
        hierarchy.groups.push_back({name, size, 0.0f});
    }
}

std::vector<StreamFile> SampleSocialAnimGroupFiles() {
    std::vector<StreamFile> files;
    for (const char* name : SampleSocialAnimGroupNames())
        files.push_back({std::string(name) + ".AGR", SocialClip().block, 0});
    return files;
}

}  // namespace formats
