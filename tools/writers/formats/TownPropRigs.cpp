#include "writers/formats/TownPropRigs.h"

#include <cmath>

#include "formats/AnimGroup.h"
#include "formats/CharacterImage.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

// Every rig is two joints: the root, and the one that moves.
constexpr int kRigJoints = 2;
constexpr int kMovingJoint = 1;

const TownPropRig kRigs[] = {
    {"town_door", "ANIM/TOWNDOOR", "TownDoor", "door"},
    {"town_gate", "ANIM/TOWNDOOR", "TownDoor", "door"},
    {"town_locker", "ANIM/TOWNLOCK", "TownLock", "locker"},
    {"town_crate", "ANIM/TOWNCRAT", "TownCrat", "crate"},
    {"town_letterbox", "ANIM/TOWNLBOX", "TownLBox", "letterbox"},
    {"BikeGar", "ANIM/GARDOOR", "GarDoor", "door"},
};

// Where the moving joint stands in the root's space.
Vec3 MovingJointAt(const TownPropRig& rig) {
    // The locker's door hangs on its front's left edge (its front faces -x).
    if (std::string(rig.hierarchy) == "ANIM/TOWNLOCK") return {-0.25f, 0.25f, 0.0f};
    // The letterbox's flap hangs from the top of its slot on the front (-y).
    if (std::string(rig.hierarchy) == "ANIM/TOWNLBOX") return {0.0f, -0.25f, 1.06f};
    return {0.0f, 0.0f, 0.0f};
}

struct Pose {
    float q[4] = {0, 0, 0, 1};
    Vec3 t{0, 0, 0};
};

Pose TurnedAbout(int axis, float radians, Vec3 t = {0, 0, 0}) {
    Pose p;
    p.q[axis] = std::sin(0.5f * radians);
    p.q[3] = std::cos(0.5f * radians);
    p.t = t;
    return p;
}

// The moving joint from one pose to another over the animation, in even
// steps (so that a time read off the parameter turns it evenly); the root
// holds still.
// With `andBack` the joint goes out to `to` and back to `from` over the
// animation, easing at both ends (a loop of it runs on without a jump).
AnimClip Swing(const TownPropRig& rig, float duration, int axis, float from, float to, Vec3 t0 = {0, 0, 0},
               Vec3 t1 = {0, 0, 0}, bool andBack = false) {
    constexpr int kSteps = 8;
    AnimClip clip;
    clip.scheme = agr::kScheme2x;  // uncompressed
    clip.duration = duration;
    clip.rootJoint = 1;
    clip.joints.resize(kRigJoints);
    const Vec3 at = MovingJointAt(rig);
    for (int i = 0; i <= kSteps; ++i) {
        const float f = static_cast<float>(i) / kSteps;
        AnimKey root;
        root.time = f;
        clip.joints[0].push_back(root);
        Vec3 t;
        for (size_t k = 0; k < 3; ++k) t[k] = at[k] + t0[k] + (t1[k] - t0[k]) * f;
        const float turned = andBack ? 0.5f - 0.5f * std::cos(6.2831853f * f) : f;
        const Pose p = TurnedAbout(axis, from + (to - from) * turned, t);
        AnimKey key;
        key.time = f;
        for (int k = 0; k < 4; ++k) key.q[k] = p.q[k];
        for (size_t k = 0; k < 3; ++k) key.t[k] = p.t[k];
        clip.joints[kMovingJoint].push_back(key);
    }
    return clip;
}

struct NamedClip {
    const char* name;
    AnimClip clip;
};

std::vector<NamedClip> Clips(const TownPropRig& rig) {
    const std::string h = rig.hierarchy;
    constexpr int kX = 0, kZ = 2;
    // Each starts in its rest pose, its directory's idle animation.
    if (h == "ANIM/TOWNDOOR") {
        // The leaf reaches along +x from the hinge; it swings away from the
        // side the door faces (+y), as a push from that side takes it.
        // The same swing open under each model's own name, as the props'
        // trees ask for it ("town_door/OPEN").
        return {{"DOOR/IDLE", Swing(rig, 1.0f, kZ, 0.0f, 0.0f)},
                {"DOOR/OPEN", Swing(rig, 1.0f, kZ, 0.0f, -kTownDoorOpenAngle)},
                {"DOOR/CLOSE", Swing(rig, 1.0f, kZ, -kTownDoorOpenAngle, 0.0f)},
                {"town_door/OPEN", Swing(rig, 1.0f, kZ, 0.0f, -kTownDoorOpenAngle)},
                {"town_gate/OPEN", Swing(rig, 1.0f, kZ, 0.0f, -kTownDoorOpenAngle)}};
    }
    if (h == "ANIM/GARDOOR") {
        // The garage's leaf hangs from a hinge along its top and tilts up
        // and in (towards -x) until it lies nearly flat under the roof.
        constexpr int kY = 1;
        constexpr float kUp = 1.5f;
        return {{"DOOR/IDLE", Swing(rig, 1.0f, kY, 0.0f, 0.0f)},
                {"DOOR/OPEN", Swing(rig, 1.5f, kY, 0.0f, kUp)},
                {"DOOR/CLOSE", Swing(rig, 1.5f, kY, kUp, 0.0f)}};
    }
    if (h == "ANIM/TOWNLOCK") {
        // The door reaches along -y from the hinge and swings out towards its
        // user at -x.
        return {{"LOCKER/IDLE", Swing(rig, 1.0f, kZ, 0.0f, 0.0f)}, {"LOCKER/OPEN", Swing(rig, 0.5f, kZ, 0.0f, -1.9f)}};
    }
    if (h == "ANIM/TOWNLBOX") {
        // The flap lifts outwards (towards -y) on its top edge and falls
        // back, under the model's own name as its tree asks for it.
        return {{"LETTERBOX/IDLE", Swing(rig, 1.0f, kX, 0.0f, 0.0f)},
                {"town_letterbox/FLAP", Swing(rig, 1.6f, kX, 0.0f, -0.9f, {0, 0, 0}, {0, 0, 0}, true)},
                // Knocked, the flap springs up past the draught's lift and
                // stays there.
                {"town_letterbox/OPEN", Swing(rig, 0.3f, kX, 0.0f, -1.5f)}};
    }
    // The crate leans forward and sinks a little at each stage, and
    // slumps as it breaks (leaving the third stage, the last it has).
    return {{"CRATE/IDLE", Swing(rig, 1.0f, kX, 0.0f, 0.0f)},
            {"CRATE/DAMAGE01", Swing(rig, 0.3f, kX, 0.0f, 0.12f, {0, 0, 0}, {0, 0, -0.04f})},
            {"CRATE/DAMAGE02", Swing(rig, 0.3f, kX, 0.12f, 0.3f, {0, 0, -0.04f}, {0, 0, -0.12f})},
            {"CRATE/DAMAGE03", Swing(rig, 0.3f, kX, 0.3f, 0.7f, {0, 0, -0.12f}, {0, 0, -0.3f})}};
}

}  // namespace

const TownPropRig* FindTownPropRig(const std::string& model) {
    for (const TownPropRig& rig : kRigs)
        if (model == rig.model) return &rig;
    return nullptr;
}

const char* TownPropAnimDirectory(const std::string& model) {
    const TownPropRig* rig = FindTownPropRig(model);
    return rig != nullptr ? rig->animDirectory : "locker";
}

HxdHierarchy TownPropRigHierarchy(const TownPropRig& rig, std::vector<uint8_t>* groupFile) {
    HxdHierarchy h;
    h.name = rig.hierarchy;
    h.weightSets.push_back({"All", 0.3f, std::vector<float>(kRigJoints, 1.0f)});
    h.joints = {"Root", "Moving"};
    const Vec3 at = MovingJointAt(rig);
    h.skeleton = {{0.0f, 0.0f, 0.0f}, {at[0], at[1], at[2]}};
    uint32_t groupSize = 0;
    for (const NamedClip& c : Clips(rig)) {
        const EncodedAnim e = EncodeAnim(c.clip);
        HxdAnimation a = EncodedHxdAnimation(c.name, c.clip.duration, e);
        a.blendTime = 0.0f;
        groupSize += a.dataSize;
        h.animations.push_back(a);
        if (groupFile != nullptr) groupFile->insert(groupFile->end(), e.block.begin(), e.block.end());
    }
    h.groups.push_back({rig.group, groupSize, 0.0f});
    return h;
}

MxdModel TownPropRigAnimModel(const TownPropRig& rig, const std::string& animModelName) {
    MxdModel m;
    m.name = animModelName;
    m.hierarchy = rig.hierarchy;
    if (std::string(rig.hierarchy) == "ANIM/TOWNDOOR") {
        // Where a walker stands before the leaf's middle on the side it
        // faces (+y), turned towards it: he pushes it from there.
        MxdSocket outside;
        outside.name = "Outside";
        outside.offset[0] = 0.65f;
        outside.offset[1] = 0.7f;
        outside.rotation[2] = 1.0f;
        outside.rotation[3] = 0.0f;
        m.sockets.push_back(outside);
    }
    if (std::string(rig.model) == "town_gate") {
        // The leaf's far end at hip height, carried by the hinge joint: the
        // part of a swinging gate that strikes whoever stands in its way.
        MxdSocket end;
        end.name = "LeafEnd";
        end.joint = kMovingJoint;
        end.offset[0] = 2.3f;
        end.offset[2] = 0.6f;
        m.sockets.push_back(end);
    }
    if (std::string(rig.hierarchy) == "ANIM/TOWNLOCK") {
        // Where its user stands before its front (which faces -x), turned
        // towards it, clear of the door's swing: the point a user walks to,
        // and the feet's sync point there, by which a player takes it as
        // his target.
        MxdSocket front;
        front.name = "Front";
        front.offset[0] = -0.8f;
        front.rotation[2] = -0.70710677f;
        front.rotation[3] = 0.70710677f;
        m.sockets.push_back(front);
        front.name = "FeetSync";
        m.sockets.push_back(front);
    }
    return m;
}

ModelClump TownPropRigClump(const TownPropRig& rig, const TownMesh& fixed, const TownMesh& moving) {
    ModelClump m;
    m.frames = {SampleFrameAt(rig.model, -1, 0, 0, 0), SampleFrameAt("Root", 0, 0, 0, 0)};
    ModelHierarchy skeleton;
    const Vec3 at = MovingJointAt(rig);
    for (int j = 0; j < kRigJoints; ++j) {
        ModelHierarchyNode node;
        node.id = j;
        node.index = j;
        // The root has one child; the moving joint is the last leaf.
        node.flags = j == 0 ? 0 : 1;
        if (j == kMovingJoint) node.t = {at[0], at[1], at[2]};
        skeleton.nodes.push_back(node);
    }
    m.frames[1].hierarchy = skeleton;
    if (fixed.Triangles() > 0) {
        m.geometries.push_back(fixed.Geometry(std::string(rig.model) + "_fixed"));
        m.atomics.push_back({0, static_cast<int>(m.geometries.size()) - 1});
    }
    // The moving part is drawn by its joint's bone (the root's draws
    // nothing of it).
    const std::string movingName = std::string(rig.model) + "_moving";
    ModelGeometry g = moving.Geometry(movingName);
    g.layout = JointDrawnLayout(movingName, {-1, 0}, kMovingJoint);
    // Its bound reaches round the joint, wherever the part swings.
    const float reach = std::hypot(g.sphere[0], g.sphere[1]) + g.sphere[3];
    g.sphere = {at[0], at[1], g.sphere[2], reach};
    m.geometries.push_back(std::move(g));
    m.atomics.push_back({1, static_cast<int>(m.geometries.size()) - 1});
    for (ModelAtomic& a : m.atomics) a.sphere = m.geometries[static_cast<size_t>(a.geometry)].sphere;
    return m;
}

}  // namespace formats

namespace tools {

bool GenerateTownPropRigs(DiscBuild& build) {
    bool ok = true;
    for (const formats::TownPropRig& rig : formats::kRigs) {
        // The door and the gate share theirs: written once.
        bool first = true;
        for (const formats::TownPropRig& other : formats::kRigs) {
            if (&other == &rig) break;
            if (std::string(other.hierarchy) == rig.hierarchy) first = false;
        }
        if (!first) continue;
        std::vector<uint8_t> group;
        const formats::HxdHierarchy h = formats::TownPropRigHierarchy(rig, &group);
        ok = build.WriteFile(std::string(rig.hierarchy) + ".HXD", formats::WriteHxd(h)) && ok;
        // The hierarchy loads its first group from the file beside it.
        const std::string hierarchy = rig.hierarchy;
        ok = build.WriteFile(hierarchy.substr(0, hierarchy.rfind('/') + 1) + rig.group + ".AGR", group) && ok;
    }
    return ok;
}

}  // namespace tools
