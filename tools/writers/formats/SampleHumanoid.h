#pragma once
// The sample disc's humanoid: a skeleton of named joints carrying the
// sockets and IK chains people look up by name, and its idle, walk, run and
// turn cycles, its bat swing and its reel made by code. Written as the main ped hierarchy (".HXD"), its
// first group file (".AGR") and the model lists start-up registers.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/AnimGroup.h"
#include "formats/AnimFiles.h"

namespace formats {

constexpr const char* kHumanoidHierarchy = anim::kMainPedHierarchy;
constexpr const char* kHumanoidHierarchyFile = "ANIM/MAINPED.HXD";
constexpr const char* kHumanoidGroup = anim::kPlayerGroup;
constexpr const char* kHumanoidGroupFile = "ANIM/C_Player.AGR";
// The townsfolk's animation model, in the ped model list.
constexpr const char* kHumanoidModel = "MODELS/PEDS/TOWN_FOLK";
// The same model as the town's standing figures (animated props) name it,
// in the world props' list.
constexpr const char* kHumanoidPropModel = "MODELS/WPROPS/TOWN_FOLK";

// Joints by index (depth first: every parent comes before its children).
enum HumanoidJoint : int {
    kHjRoot, kHjPelvis, kHjHips,
    kHjLeftThigh, kHjLeftCalf, kHjLeftFoot,
    kHjRightThigh, kHjRightCalf, kHjRightFoot,
    kHjWaist, kHjSpine, kHjSpine1, kHjChest, kHjNeck, kHjHead, kHjJaw, kHjEyes, kHjBrow, kHjCrown,
    kHjRightClavicle, kHjRightUpperArm, kHjRightForearm, kHjRightHand, kHjRightFingers, kHjRightThumb,
    kHjRightGrip, kHjRightForeTwist,
    kHjLeftClavicle, kHjLeftUpperArm, kHjLeftForearm, kHjLeftHand, kHjLeftFingers, kHjLeftThumb,
    kHjLeftGrip, kHjLeftForeTwist,
    kHumanoidJoints
};

// The cycles, in the hierarchy's animation order.
// The swing and the reel are no cycles: a bat swung once from the right
// shoulder across to the left, and a stagger back from a blow. Nor are the
// bicycle's mount and dismount: a side step onto the saddle from the
// bicycle's right, and off it to that side again. On the saddle (the
// figure's root at the saddle's top) he pedals, one turn of the cranks a
// cycle, or coasts with the cranks level and his legs still; bent forward
// in both, his hands on the bars.
enum HumanoidCycle : int {
    kHumanoidIdle, kHumanoidWalk, kHumanoidRun, kHumanoidTurn, kHumanoidSwing, kHumanoidReel,
    kHumanoidGetOnBike, kHumanoidGetOffBike, kHumanoidRideBike, kHumanoidCoastBike, kHumanoidCycles
};
// How far to the side of the saddle the mount starts and the dismount ends.
constexpr float kHumanoidBikeSideStep = 0.75f;
// Seated, where the cranks turn (ahead of and below the saddle's point,
// y forward and z up) and how long they are.
constexpr float kHumanoidCrankAxle[2] = {0.1f, -0.55f};
constexpr float kHumanoidCrankLength = 0.15f;
// The ankle rides this far above its pedal.
constexpr float kHumanoidAnkleOverPedal = 0.07f;

struct HumanoidJointDesc {
    const char* name;
    int parent;
    float offset[3];  // from the parent, at rest (z up, facing +y)
};
const HumanoidJointDesc& HumanoidJointAt(int joint);
const char* HumanoidCycleName(int cycle);
// How a skeleton's flat node list walks to the joint's next node: 0 into
// its first child, 1 back up (a last leaf), 2 into its children with a
// sibling of its own still to come, 3 on to its sibling (a leaf).
int32_t HumanoidNodeFlag(int joint);

// One cycle as keys per joint (before encoding).
AnimClip BuildHumanoidCycle(int cycle);

struct SampleHumanoid {
    HxdHierarchy hierarchy;
    MxdModel model;
    std::vector<uint8_t> groupFile;  // the 'ANIM' blocks of group 0, in order
};
SampleHumanoid BuildSampleHumanoid();

}  // namespace formats

namespace tools {
class DiscBuild;
// The disc builder's generator of the humanoid's hierarchy, group and the
// model lists start-up reads.
bool GenerateSampleHumanoid(DiscBuild& build);
}  // namespace tools
