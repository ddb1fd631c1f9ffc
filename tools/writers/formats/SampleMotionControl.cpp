/*
 * Assembles a two-joint skeleton with one still animation and writes the result as four files. The
 * hierarchy's skeleton is filled first and the clump's nodes are copied from it, while the
 * animation keys use the same height constant, so rest pose, animation and clump agree on where
 * the driver is.
 */
#include "writers/formats/SampleMotionControl.h"

#include "formats/AnimGroup.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleModels.h"

namespace formats {

namespace {
// Rotations and translations, uncompressed.
constexpr int kMotionControlScheme = 1003;
}  // namespace

SampleMotionControl BuildSampleMotionControl() {
    SampleMotionControl out;
    HxdHierarchy& h = out.hierarchy;
    h.name = kMotionControlHierarchy;
    h.joints = {"Root", "Driver"};
    h.skeleton = {{0, 0, 0}, {0, 0, kMotionControlHeight}};
    h.weightSets.push_back({"All", 0.3f, std::vector<float>(2, 1.0f)});

    AnimClip hold;
    hold.scheme = kMotionControlScheme;
    hold.duration = 1.0f;
    hold.rootJoint = 1;
    hold.joints.resize(2);
    for (int j = 0; j < 2; ++j) {
        // Two equal keys, at the start and the end, hold each joint still for the whole second:
        // joint 1 at z = 1, joint 0 at z = 0.
        for (float time : {0.0f, 1.0f}) {
            AnimKey key;
            key.time = time;
            key.t[2] = j == 1 ? kMotionControlHeight : 0.0f;
            hold.joints[j].push_back(key);
        }
    }
    const EncodedAnim e = EncodeAnim(hold);
    const HxdAnimation a = EncodedHxdAnimation("Hold", hold.duration, e);
    h.animations.push_back(a);
    // The group holds just this animation, so its size is the animation's own, already rounded up
    // to whole words.
    h.groups.push_back({kMotionControlGroup, a.dataSize, 0.0f});
    out.groupFile = e.block;

    out.model.name = kMotionControlModel;
    out.model.hierarchy = kMotionControlHierarchy;

    // The skeleton hangs below the root frame, as on every animated clump:
    // the root, then the driver as its only child (the last leaf).
    ModelHierarchy skeleton;
    for (int j = 0; j < 2; ++j) {
        ModelHierarchyNode node;
        node.id = j;
        node.index = j;
        node.flags = j == 0 ? 0 : 1;
        node.t = {h.skeleton[size_t(j)][0], h.skeleton[size_t(j)][1], h.skeleton[size_t(j)][2]};
        skeleton.nodes.push_back(node);
    }
    out.clump.frames = {{"MOT_CTRL", -1}, {"Root", 0}};
    out.clump.frames[1].hierarchy = skeleton;

    return out;
}

}  // namespace formats

namespace tools {

bool GenerateSampleMotionControl(DiscBuild& build) {
    const formats::SampleMotionControl m = formats::BuildSampleMotionControl();
    bool ok = build.WriteFile(formats::kMotionControlHierarchyFile, formats::WriteHxd(m.hierarchy));
    // The call stands left of && so that an earlier failure does not skip it: the remaining files
    // are still tried, and one failure makes the result false.
    ok = build.WriteFile(formats::kMotionControlGroupFile, m.groupFile) && ok;
    ok = build.WriteFile(formats::kMotionControlModelFile, formats::WriteMxd(m.model)) && ok;
    ok = build.WriteFile(formats::kMotionControlClumpFile, formats::WriteModel({m.clump})) && ok;
    return ok;
}

}  // namespace tools
