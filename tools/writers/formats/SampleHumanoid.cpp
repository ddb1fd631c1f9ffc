#include "writers/formats/SampleHumanoid.h"
#include "writers/formats/SampleDodgeballAnims.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/SampleSocialAnims.h"
#include "writers/formats/SampleTown.h"
#include "writers/formats/TownModels.h"
#include "writers/formats/TownPlan.h"
#include "writers/formats/TownPropRigs.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "writers/DiscBuilder.h"

namespace formats {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;
// Keys per cycle (the last at the end of the cycle).
constexpr int kKeys = 16;
// The layout the cycles are stored in: 16-bit rotations with translations.
constexpr int kCycleScheme = agr::kScheme2x;

// Faces +y with z up, so its right is +x; lengths in metres.
const HumanoidJointDesc kJoints[kHumanoidJoints] = {
    {"Root", -1, {0, 0, 0}},
    {"Pelvis", kHjRoot, {0, 0, 0.95f}},
    {"Hips", kHjPelvis, {0, 0, 0}},
    {"LeftThigh", kHjHips, {-0.1f, 0, -0.05f}},
    {"LeftCalf", kHjLeftThigh, {0, 0, -0.42f}},
    {"LeftFoot", kHjLeftCalf, {0, 0, -0.43f}},
    {"RightThigh", kHjHips, {0.1f, 0, -0.05f}},
    {"RightCalf", kHjRightThigh, {0, 0, -0.42f}},
    {"RightFoot", kHjRightCalf, {0, 0, -0.43f}},
    {"Waist", kHjHips, {0, 0, 0.05f}},
    {"Spine", kHjWaist, {0, 0, 0.12f}},
    {"Spine1", kHjSpine, {0, 0, 0.12f}},
    {"Chest", kHjSpine1, {0, 0, 0.12f}},
    {"Neck", kHjChest, {0, 0, 0.14f}},
    {"Head", kHjNeck, {0, 0, 0.1f}},
    {"Jaw", kHjHead, {0, 0.06f, 0.02f}},
    {"Eyes", kHjHead, {0, 0.08f, 0.08f}},
    {"Brow", kHjHead, {0, 0.09f, 0.12f}},
    {"Crown", kHjHead, {0, 0, 0.2f}},
    {"RightClavicle", kHjChest, {0.04f, 0, 0.1f}},
    {"RightUpperArm", kHjRightClavicle, {0.16f, 0, 0}},
    {"RightForearm", kHjRightUpperArm, {0, 0, -0.28f}},
    {"RightHand", kHjRightForearm, {0, 0, -0.26f}},
    {"RightFingers", kHjRightHand, {0, 0, -0.08f}},
    {"RightThumb", kHjRightHand, {0, 0.03f, -0.04f}},
    {"RightGrip", kHjRightHand, {0, 0, -0.05f}},
    {"RightForeTwist", kHjRightForearm, {0, 0, -0.13f}},
    {"LeftClavicle", kHjChest, {-0.04f, 0, 0.1f}},
    {"LeftUpperArm", kHjLeftClavicle, {-0.16f, 0, 0}},
    {"LeftForearm", kHjLeftUpperArm, {0, 0, -0.28f}},
    {"LeftHand", kHjLeftForearm, {0, 0, -0.26f}},
    {"LeftFingers", kHjLeftHand, {0, 0, -0.08f}},
    {"LeftThumb", kHjLeftHand, {0, 0.03f, -0.04f}},
    {"LeftGrip", kHjLeftHand, {0, 0, -0.05f}},
    {"LeftForeTwist", kHjLeftForearm, {0, 0, -0.13f}},
};

struct CycleDesc {
    const char* name;
    float duration;
};
const CycleDesc kCycles[kHumanoidCycles] = {{"Idle", 3.0f}, {"Walk", 1.0f}, {"Run", 0.7f}, {"Turn", 1.0f},
                                               {"Swing", 0.9f}, {"Reel", 0.8f}, {"GetOnBike", 0.7f},
                                               {"GetOffBike", 0.8f}, {"RideBike", 0.8f},
                                               {"CoastBike", 2.0f}};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
};
Quat About(int axis, float degrees) {
    Quat q;
    const float h = 0.5f * degrees * kDeg;
    (axis == 0 ? q.x : axis == 1 ? q.y : q.z) = std::sin(h);
    q.w = std::cos(h);
    return q;
}
// a then b (b applied in a's frame).
Quat Then(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// One joint's local pose at a point of a cycle.
struct JointPose {
    Quat q;
    float t[3];
};

// A two-bone limb from its root towards a point, in the side view (y
// forward, z up; angles from straight down, positive forward): the first
// bone's angle and the second's against it. `bendBack` folds the joint
// backwards, as a knee does (an elbow folds the other way); a point out of
// reach straightens the limb towards it.
struct LimbAngles {
    float upper, lower;
};
LimbAngles ReachInSideView(float dy, float dz, float upperLength, float lowerLength, bool bendBack) {
    const float d = std::clamp(std::sqrt(dy * dy + dz * dz), std::fabs(upperLength - lowerLength) + 0.001f,
                               upperLength + lowerLength - 0.001f);
    const float towards = std::atan2(dy, -dz);
    const float a = std::acos(std::clamp((upperLength * upperLength + d * d - lowerLength * lowerLength) /
                                             (2.0f * upperLength * d), -1.0f, 1.0f));
    const float b = std::acos(std::clamp((lowerLength * lowerLength + d * d - upperLength * upperLength) /
                                             (2.0f * lowerLength * d), -1.0f, 1.0f));
    const float sign = bendBack ? 1.0f : -1.0f;
    return {(towards + sign * a) / kDeg, -sign * (a + b) / kDeg};
}

// The pose of every joint at phase p (0 to 1) of the cycle. Positive turns
// about x swing a hanging limb forward and lean an upright one back.
std::vector<JointPose> PoseAt(int cycle, float p) {
    std::vector<JointPose> pose(kHumanoidJoints);
    for (int j = 0; j < kHumanoidJoints; ++j) std::copy(kJoints[j].offset, kJoints[j].offset + 3, pose[j].t);
    const float s = std::sin(2.0f * kPi * p), c = std::cos(2.0f * kPi * p);
    auto set = [&](int joint, int axis, float degrees) { pose[joint].q = Then(pose[joint].q, About(axis, degrees)); };
    // Arms hang a little away from the body in every cycle.
    set(kHjRightUpperArm, 1, -8.0f);
    set(kHjLeftUpperArm, 1, 8.0f);
    switch (cycle) {
    case kHumanoidIdle:
        // Breathing, a glance from side to side and a slow shift of weight.
        set(kHjSpine1, 0, 2.0f * s);
        set(kHjChest, 0, 1.5f * s);
        set(kHjHead, 2, 12.0f * std::sin(2.0f * kPi * p + 0.5f));
        set(kHjRightUpperArm, 0, 4.0f * s);
        set(kHjLeftUpperArm, 0, -4.0f * s);
        set(kHjRightForearm, 0, 8.0f + 3.0f * s);
        set(kHjLeftForearm, 0, 8.0f - 3.0f * s);
        pose[kHjPelvis].t[0] += 0.02f * c;
        pose[kHjPelvis].t[2] += 0.008f * s;
        break;
    case kHumanoidWalk:
    case kHumanoidRun: {
        const bool run = cycle == kHumanoidRun;
        const float stride = run ? 3.0f : 1.4f, swing = run ? 40.0f : 25.0f, knee = run ? 70.0f : 35.0f;
        pose[kHjPelvis].t[1] += stride * p;
        pose[kHjPelvis].t[2] += (run ? 0.06f : 0.03f) * std::fabs(c) - (run ? 0.08f : 0.02f);
        set(kHjWaist, 0, run ? -12.0f : -3.0f);
        set(kHjSpine, 2, 6.0f * s);
        set(kHjLeftThigh, 0, swing * s);
        set(kHjRightThigh, 0, -swing * s);
        // The knee folds while its leg swings forward.
        set(kHjLeftCalf, 0, -knee * std::max(0.0f, c) - 5.0f);
        set(kHjRightCalf, 0, -knee * std::max(0.0f, -c) - 5.0f);
        set(kHjLeftFoot, 0, -0.3f * swing * s);
        set(kHjRightFoot, 0, 0.3f * swing * s);
        set(kHjLeftUpperArm, 0, -0.8f * swing * s);
        set(kHjRightUpperArm, 0, 0.8f * swing * s);
        set(kHjLeftForearm, 0, run ? 75.0f : 15.0f);
        set(kHjRightForearm, 0, run ? 75.0f : 15.0f);
        break;
    }
    case kHumanoidTurn: {
        // A quarter turn to the left on the spot in two steps.
        const float step = std::sin(4.0f * kPi * p);
        set(kHjPelvis, 2, 90.0f * p);
        set(kHjLeftThigh, 0, 15.0f * std::max(0.0f, step));
        set(kHjRightThigh, 0, 15.0f * std::max(0.0f, -step));
        set(kHjLeftCalf, 0, -25.0f * std::max(0.0f, step));
        set(kHjRightCalf, 0, -25.0f * std::max(0.0f, -step));
        set(kHjHead, 2, 15.0f * std::sin(kPi * p));
        break;
    }
    case kHumanoidSwing: {
        // Wound up over the right shoulder, the bat sweeps down and across
        // the body, level with the waist ahead, and follows through to the
        // left; then the arm comes back down. Keyed poses, eased between.
        struct SwingKey {
            float at, armUp, armAcross, elbow, twist, lean;
        };
        static constexpr SwingKey kSwingKeys[] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
                                                  {0.3f, 115.0f, -75.0f, 40.0f, -40.0f, 0.0f},
                                                  {0.45f, 55.0f, -15.0f, 5.0f, -10.0f, 15.0f},
                                                  {0.6f, 50.0f, 60.0f, 5.0f, 35.0f, 15.0f},
                                                  {0.8f, 40.0f, 75.0f, 25.0f, 30.0f, 5.0f},
                                                  {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}};
        int k = 0;
        while (k + 2 < static_cast<int>(std::size(kSwingKeys)) && p > kSwingKeys[k + 1].at) ++k;
        const SwingKey& a = kSwingKeys[k];
        const SwingKey& b = kSwingKeys[k + 1];
        const float u = std::clamp((p - a.at) / (b.at - a.at), 0.0f, 1.0f);
        const float w = u * u * (3.0f - 2.0f * u);
        auto mix = [w](float x, float y) { return x + (y - x) * w; };
        set(kHjWaist, 0, -mix(a.lean, b.lean));
        set(kHjSpine1, 2, mix(a.twist, b.twist));
        // Across first, then up in that turned frame: the raised arm points
        // ahead and turns from the right side to the left.
        set(kHjRightUpperArm, 2, mix(a.armAcross, b.armAcross));
        set(kHjRightUpperArm, 0, mix(a.armUp, b.armUp));
        set(kHjRightForearm, 0, mix(a.elbow, b.elbow));
        // The wrist turns the bat from upright in the fist to the line of
        // the arm, so that it reaches out along the sweep.
        set(kHjRightHand, 0, -180.0f * std::min(1.0f, 4.0f * std::min(p, 1.0f - p)));
        // The left hand comes along a little, as if it helped.
        set(kHjLeftUpperArm, 0, 0.4f * mix(a.armUp, b.armUp));
        set(kHjLeftForearm, 0, 0.5f * mix(a.elbow, b.elbow) + 20.0f * w);
        // Feet planted, the knees give a little through the sweep.
        set(kHjLeftThigh, 0, 0.1f * mix(a.lean, b.lean));
        set(kHjRightThigh, 0, -0.2f * mix(a.lean, b.lean));
        break;
    }
    case kHumanoidReel: {
        // Thrown back at once, arms flung out and the head snapped back,
        // then slowly upright again.
        const float jolt = p < 0.15f ? p / 0.15f : std::max(0.0f, 1.0f - (p - 0.15f) / 0.85f);
        const float k = jolt * jolt * (3.0f - 2.0f * jolt);
        pose[kHjPelvis].t[1] -= 0.2f * k;
        set(kHjWaist, 0, 35.0f * k);
        set(kHjChest, 0, 15.0f * k);
        set(kHjHead, 0, 30.0f * k);
        set(kHjRightUpperArm, 1, -70.0f * k);
        set(kHjLeftUpperArm, 1, 70.0f * k);
        set(kHjRightForearm, 0, 30.0f * k);
        set(kHjLeftForearm, 0, 30.0f * k);
        set(kHjLeftThigh, 0, 15.0f * k);
        set(kHjLeftCalf, 0, -20.0f * k);
        break;
    }
    case kHumanoidGetOnBike:
    case kHumanoidGetOffBike: {
        // A side step between the saddle and the bicycle's right, the far
        // leg lifted high over the saddle on the way; eased at both ends.
        const bool on = cycle == kHumanoidGetOnBike;
        const float k = p * p * (3.0f - 2.0f * p);
        const float lift = std::sin(kPi * p);
        pose[kHjPelvis].t[0] += (on ? -kHumanoidBikeSideStep : kHumanoidBikeSideStep) * k;
        const int thigh = on ? kHjRightThigh : kHjLeftThigh;
        const int calf = on ? kHjRightCalf : kHjLeftCalf;
        set(thigh, 0, 75.0f * lift);
        set(thigh, 1, (on ? 20.0f : -20.0f) * lift);
        set(calf, 0, -50.0f * lift);
        set(kHjWaist, 0, -10.0f * lift);
        set(kHjWaist, 1, (on ? -8.0f : 8.0f) * lift);
        // Both hands stay forward on the bars.
        set(kHjRightUpperArm, 0, 45.0f);
        set(kHjLeftUpperArm, 0, 45.0f);
        set(kHjRightForearm, 0, 30.0f);
        set(kHjLeftForearm, 0, 30.0f);
        break;
    }
    case kHumanoidRideBike:
    case kHumanoidCoastBike: {
        // Seated: the pelvis just above the saddle's top (the hips' lowest
        // point on it), the body bent forward from the waist so that the
        // hands reach the bars, the head raised to look ahead. Each foot
        // follows its pedal, the two half a turn apart; coasting, the
        // cranks stand level, the right one forward, and only his breath
        // moves.
        constexpr float kSeatHeight = 0.15f, kLean = 40.0f;
        const bool pedalling = cycle == kHumanoidRideBike;
        pose[kHjPelvis].t[2] = kSeatHeight + (pedalling ? 0.0f : 0.004f * s);
        set(kHjWaist, 0, -kLean + (pedalling ? 2.0f * std::sin(4.0f * kPi * p) : 1.0f * s));
        set(kHjNeck, 0, 25.0f);
        set(kHjHead, 0, 12.0f);
        const float hipZ = kSeatHeight + kJoints[kHjRightThigh].offset[2];
        const float thigh = -kJoints[kHjRightCalf].offset[2], calf = -kJoints[kHjRightFoot].offset[2];
        const float turn = pedalling ? 2.0f * kPi * p : 0.5f * kPi;
        for (int side = 0; side < 2; ++side) {
            const float a = turn + (side == 0 ? 0.0f : kPi);  // 0 up, a quarter forward
            const float y = kHumanoidCrankAxle[0] + kHumanoidCrankLength * std::sin(a);
            const float z = kHumanoidCrankAxle[1] + kHumanoidCrankLength * std::cos(a) + kHumanoidAnkleOverPedal;
            const LimbAngles leg = ReachInSideView(y, z - hipZ, thigh, calf, true);
            set(side == 0 ? kHjRightThigh : kHjLeftThigh, 0, leg.upper);
            set(side == 0 ? kHjRightCalf : kHjLeftCalf, 0, leg.lower);
            // The sole stays near level, the toes dipping as the pedal
            // goes down the front.
            set(side == 0 ? kHjRightFoot : kHjLeftFoot, 0, -(leg.upper + leg.lower) - 10.0f * std::sin(a));
        }
        // The hands on the bars' grips: ahead of and below the saddle,
        // reached from the shoulders of the bent body. The arms hang in the
        // chest's frame, turned forward with it.
        constexpr float kGrip[2] = {0.7f, 0.17f};
        const float shoulderUp = kJoints[kHjSpine].offset[2] + kJoints[kHjSpine1].offset[2] +
                                 kJoints[kHjChest].offset[2] + kJoints[kHjRightClavicle].offset[2];
        const float waistZ = kSeatHeight + kJoints[kHjWaist].offset[2];
        const float shoulderY = shoulderUp * std::sin(kLean * kDeg);
        const float shoulderZ = waistZ + shoulderUp * std::cos(kLean * kDeg);
        const float upperArm = -kJoints[kHjRightForearm].offset[2];
        const float forearm = -kJoints[kHjRightHand].offset[2] - kJoints[kHjRightGrip].offset[2];
        const LimbAngles arm = ReachInSideView(kGrip[0] - shoulderY, kGrip[1] - shoulderZ, upperArm, forearm, false);
        for (int upper : {kHjRightUpperArm, kHjLeftUpperArm}) set(upper, 0, arm.upper + kLean);
        for (int lower : {kHjRightForearm, kHjLeftForearm}) set(lower, 0, arm.lower);
        break;
    }
    default: break;
    }
    return pose;
}

}  // namespace

const HumanoidJointDesc& HumanoidJointAt(int joint) {
    return kJoints[std::clamp(joint, 0, kHumanoidJoints - 1)];
}

const char* HumanoidCycleName(int cycle) { return kCycles[std::clamp(cycle, 0, kHumanoidCycles - 1)].name; }

int32_t HumanoidNodeFlag(int joint) {
    if (joint < 0 || joint >= kHumanoidJoints) return 1;
    const bool children = joint + 1 < kHumanoidJoints && kJoints[joint + 1].parent == joint;
    bool sibling = false;
    for (int k = joint + 1; k < kHumanoidJoints; ++k) sibling = sibling || kJoints[k].parent == kJoints[joint].parent;
    if (children) return sibling ? 2 : 0;
    return sibling ? 3 : 1;
}

AnimClip BuildHumanoidCycle(int cycle) {
    AnimClip clip;
    clip.scheme = kCycleScheme;
    clip.duration = kCycles[std::clamp(cycle, 0, kHumanoidCycles - 1)].duration;
    clip.rootJoint = kHjPelvis;
    clip.joints.resize(kHumanoidJoints);
    for (int k = 0; k < kKeys; ++k) {
        const float p = static_cast<float>(k) / static_cast<float>(kKeys - 1);
        const std::vector<JointPose> pose = PoseAt(cycle, p);
        for (int j = 0; j < kHumanoidJoints; ++j) {
            AnimKey key;
            key.time = p;
            const Quat& q = pose[j].q;
            key.q[0] = q.x, key.q[1] = q.y, key.q[2] = q.z, key.q[3] = q.w;
            std::copy(pose[j].t, pose[j].t + 3, key.t);
            clip.joints[j].push_back(key);
        }
    }
    return clip;
}

SampleHumanoid BuildSampleHumanoid() {
    SampleHumanoid out;
    HxdHierarchy& h = out.hierarchy;
    h.name = kHumanoidHierarchy;
    h.weightSets.push_back({"FullBody", 0.3f, std::vector<float>(kHumanoidJoints, 1.0f)});
    for (const HumanoidJointDesc& j : kJoints) {
        h.joints.emplace_back(j.name);
        h.skeleton.push_back({j.offset[0], j.offset[1], j.offset[2]});
    }
    uint32_t groupSize = 0;
    for (int c = 0; c < kHumanoidCycles; ++c) {
        const EncodedAnim e = EncodeAnim(BuildHumanoidCycle(c));
        HxdAnimation a = EncodedHxdAnimation(kCycles[c].name, kCycles[c].duration, e);
        a.blendTime = 0.2f;
        // Walking, running and the side steps on and off the bicycle carry
        // the figure: the pelvis's travel is taken out as its motion.
        if (c == kHumanoidWalk || c == kHumanoidRun || c == kHumanoidGetOnBike || c == kHumanoidGetOffBike) {
            a.flags |= agr::kFlagRootMotion;
        }
        groupSize += a.dataSize;
        h.animations.push_back(a);
        out.groupFile.insert(out.groupFile.end(), e.block.begin(), e.block.end());
    }
    h.groups.push_back({kHumanoidGroup, groupSize, 0.0f});
    AddSampleSocialAnimGroups(h);
    AddSampleDodgeballAnimGroup(h);
    // Two-bone chains: the middle joint and the end, reaching from a
    // folded limb to a straight one.
    h.chains = {{"RightLeg", kHjRightCalf, kHjRightFoot, 0.15f, 0.85f},
                {"LeftLeg", kHjLeftCalf, kHjLeftFoot, 0.15f, 0.85f},
                {"Right", kHjRightForearm, kHjRightHand, 0.1f, 0.54f},
                {"LeftArm", kHjLeftForearm, kHjLeftHand, 0.1f, 0.54f}};

    MxdModel& m = out.model;
    m.name = kHumanoidModel;
    m.hierarchy = kHumanoidHierarchy;
    const std::pair<const char*, int> sockets[] = {
        {anim::kSocketRightHand, kHjRightGrip}, {anim::kSocketLeftHand, kHjLeftGrip},
        {anim::kSocketRightFoot, kHjRightFoot}, {anim::kSocketLeftFoot, kHjLeftFoot},
        {anim::kSocketPelvis, kHjPelvis},       {anim::kSocketRoot, kHjRoot},
        {"Camera", kHjEyes}};
    for (const auto& [name, joint] : sockets) {
        MxdSocket s;
        s.name = name;
        s.joint = static_cast<uint32_t>(joint);
        m.sockets.push_back(s);
    }
    // Where the head looks: its third axis turned from the head's up onto
    // its front (+y), so a head at rest looks straight ahead.
    MxdSocket look;
    look.name = "HeadDir";
    look.joint = static_cast<uint32_t>(kHjHead);
    const Quat q = About(0, -90.0f);
    look.rotation[0] = q.x, look.rotation[1] = q.y, look.rotation[2] = q.z, look.rotation[3] = q.w;
    m.sockets.push_back(look);
    return out;
}

}  // namespace formats

namespace tools {

bool GenerateSampleHumanoid(DiscBuild& build) {
    const formats::SampleHumanoid humanoid = formats::BuildSampleHumanoid();
    bool ok = build.WriteFile(formats::kHumanoidHierarchyFile, formats::WriteHxd(humanoid.hierarchy));
    ok = build.WriteFile(formats::kHumanoidGroupFile, humanoid.groupFile) && ok;
    // A model file carries its own name's key. The player's ped is the
    // same humanoid.
    formats::MxdModel player = humanoid.model;
    player.name = formats::kSamplePlayerAnimModel;
    formats::MxdModel prefect = humanoid.model;
    prefect.name = formats::kSamplePrefectAnimModel;
    std::vector<formats::MgrEntry> peds = {{formats::kHumanoidModel, formats::WriteMxd(humanoid.model)},
                                           {formats::kSamplePlayerAnimModel, formats::WriteMxd(player)},
                                           {formats::kSamplePrefectAnimModel, formats::WriteMxd(prefect)}};
    for (const formats::SampleTownFigure& f : formats::kSampleTownFigures) {
        formats::MxdModel figure = humanoid.model;
        figure.name = formats::SampleAnimModelName("MODELS/PEDS/", f.name);
        peds.push_back({figure.name, formats::WriteMxd(figure)});
    }
    ok = build.WriteFile(formats::anim::kPedModelList, formats::WriteMgr(peds)) && ok;
    // The world props' list: the town's standing figures are the humanoid;
    // the rigged props (doors, gate, lockers, crate) name their rigs; every
    // other animated prop of the town a model of its own, without a
    // skeleton.
    std::vector<formats::MgrEntry> props;
    for (const formats::TownModelEntry& e : formats::SampleTownPlan().models) {
        if (!e.animated) continue;
        const std::string name = formats::SampleAnimModelName("MODELS/WPROPS/", e.name);
        if (name == formats::kHumanoidPropModel) {
            formats::MxdModel prop = humanoid.model;
            prop.name = name;
            props.push_back({name, formats::WriteMxd(prop)});
        } else if (const formats::TownPropRig* rig = formats::FindTownPropRig(e.name)) {
            // The rigged props name their skeleton's hierarchy.
            props.push_back({name, formats::WriteMxd(formats::TownPropRigAnimModel(*rig, name))});
        } else {
            // The hall's readable props carry where a reader stands and
            // where the board's card starts.
            std::vector<formats::SampleSocket> sockets;
            for (const formats::TownPropSocket& s : formats::TownPropSockets(e.name))
                sockets.push_back({s.name, {s.offset[0], s.offset[1], s.offset[2]}});
            props.push_back({name, formats::WriteMxd(formats::SampleRigidAnimModel(name, sockets))});
        }
    }
    // The rails' and beams' one model draws nothing and has no skeleton:
    // a plain entry, so that the model is found in the list.
    if (!formats::SampleTownPlan().rails.empty()) {
        const std::string rail = formats::SampleAnimModelName("MODELS/WPROPS/", "town_rail");
        props.push_back({rail, formats::WriteMxd(formats::SampleRigidAnimModel(rail, {}))});
    }
    const std::string locker = formats::SampleAnimModelName("MODELS/WPROPS/", formats::kSampleLockerName);
    props.push_back({locker, formats::WriteMxd(formats::SampleRigidAnimModel(locker, {}))});
    ok = build.WriteFile(formats::anim::kWPropModelList, formats::WriteMgr(props)) && ok;
    // The other kinds' samples: each its own model, with the sockets their
    // descriptions look up.
    for (const auto& [list, entries] : formats::SampleKindModelLists()) {
        std::vector<formats::MgrEntry> mgr;
        for (const formats::MxdModel& m : entries) mgr.push_back({m.name, formats::WriteMxd(m)});
        ok = build.WriteFile(list, formats::WriteMgr(mgr)) && ok;
    }
    return ok;
}

}  // namespace tools
