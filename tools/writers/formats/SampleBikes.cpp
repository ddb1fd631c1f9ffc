#include "writers/formats/SampleBikes.h"

#include <array>

#include "formats/AnimGroup.h"
#include "formats/VehicleFrames.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleKinds.h"

namespace formats {

namespace {

// The skeleton, depth first; offsets from the parent. The wheels sit on
// the ground at rest, the handlebars above the front wheel; the last joint
// is the one the bike levels each frame.
struct BikeJoint {
    const char* name;
    int parent;
    float offset[3];
};
constexpr float kBikeWheelZ = 0.5f * kSampleBikeWheelScale;
constexpr BikeJoint kBikeJoints[] = {
    {"Root", -1, {0, 0, 0}},
    {"Frame", 0, {0, 0, 0.5f}},
    {"Handlebars", 1, {0, 0.55f, 0.45f}},
    {"Front_Wheel", 2, {0, kSampleBikeFrontWheelY - 0.55f, kBikeWheelZ - 0.95f}},
    {"Front_Mud", 2, {0, kSampleBikeFrontWheelY - 0.55f, kBikeWheelZ + 0.32f - 0.95f}},
    {"Rear_Wheel", 1, {0, kSampleBikeRearWheelY, kBikeWheelZ - 0.5f}},
    {"Level", 0, {0, 0, 0}},
};
constexpr int kBikeJointCount = static_cast<int>(sizeof kBikeJoints / sizeof kBikeJoints[0]);
constexpr int kBikeJointFrame = 1, kBikeJointFrontWheel = 3, kBikeJointRearWheel = 5;

// The clump node's push and pop flags: 0 children and no later sibling, 2
// children and a sibling, 1 a last leaf, 3 a leaf with a sibling.
int32_t BikeNodeFlag(int joint) {
    const bool children = joint + 1 < kBikeJointCount && kBikeJoints[joint + 1].parent == joint;
    bool sibling = false;
    for (int k = joint + 1; k < kBikeJointCount; ++k) sibling = sibling || kBikeJoints[k].parent == kBikeJoints[joint].parent;
    if (children) return sibling ? 2 : 0;
    return sibling ? 3 : 1;
}

// The rest pose held for a second, uncompressed.
EncodedAnim BikeRestPose() {
    constexpr int kUncompressed = 1003;
    AnimClip clip;
    clip.scheme = kUncompressed;
    clip.duration = 1.0f;
    clip.rootJoint = 1;
    clip.joints.resize(kBikeJointCount);
    for (int j = 0; j < kBikeJointCount; ++j) {
        for (float time : {0.0f, 1.0f}) {
            AnimKey key;
            key.time = time;
            for (int k = 0; k < 3; ++k) key.t[k] = kBikeJoints[j].offset[k];
            clip.joints[size_t(j)].push_back(key);
        }
    }
    return EncodeAnim(clip);
}

Rgba BikePaint(uint32_t rgba) {
    return {uint8_t(rgba >> 24), uint8_t(rgba >> 16), uint8_t(rgba >> 8), uint8_t(rgba)};
}

}  // namespace

ModelClump SampleBikeClump(const SampleBikeDesc& bike) {
    namespace vf = vehicleframes;
    ModelClump m;
    const float r = kBikeWheelZ;
    m.frames = {
        SampleFrameAt(bike.name, -1, 0, 0, 0),                               // 0
        SampleFrameAt("Root", 0, 0, 0, 0),                                   // 1: the skeleton
        SampleFrameAt("chassis_dummy", 0, 0, 0, 0.5f),                       // 2
        SampleFrameAt("wheel_front", 0, 0, kSampleBikeFrontWheelY, r),       // 3
        SampleFrameAt("wheel_rear", 0, 0, kSampleBikeRearWheelY, r),         // 4
        SampleFrameAt("handlebars", 0, 0, 0.55f, 0.95f),                     // 5
        SampleFrameAt(vf::kFrontSeat, 0, 0, -0.15f, 0.8f),                   // 6
    };
    ModelHierarchy skeleton;
    for (int j = 0; j < kBikeJointCount; ++j) {
        ModelHierarchyNode node;
        node.id = j;
        node.index = j;
        node.flags = BikeNodeFlag(j);
        node.t = {kBikeJoints[j].offset[0], kBikeJoints[j].offset[1], kBikeJoints[j].offset[2]};
        skeleton.nodes.push_back(node);
    }
    m.frames[1].hierarchy = skeleton;
    if (bike.exhausts > 0) {
        m.frames.push_back(SampleFrameAt("headlights", 0, 0, 0.7f, 0.9f));
        m.frames.push_back(SampleFrameAt("taillights", 0, 0, -0.8f, 0.7f));
    }
    // The frame from the rear hub up to the seat and over to the
    // handlebars, and a dark wedge for each wheel.
    const Rgba paint = BikePaint(bike.paint), tyre{30, 30, 30, 255};
    const std::string name = bike.name;
    m.geometries.push_back(SampleTriangle(name + "_frame",
                                          {{{0, kSampleBikeRearWheelY, r}, {0, -0.15f, 0.8f}, {0, 0.55f, 0.95f}}},
                                          paint));
    m.geometries.push_back(SampleTriangle(name + "_front", {{{0, -r, -r}, {0, r, -r}, {0, 0, r}}}, tyre));
    m.geometries.push_back(SampleTriangle(name + "_rear", {{{0, -r, -r}, {0, r, -r}, {0, 0, r}}}, tyre));
    m.atomics = {{0, 0}, {3, 1}, {4, 2}};
    for (ModelAtomic& a : m.atomics) a.sphere = m.geometries[static_cast<size_t>(a.geometry)].sphere;
    return m;
}

HxdHierarchy SampleBikeHierarchy(const SampleBikeDesc& bike, std::vector<uint8_t>* groupFile) {
    HxdHierarchy h;
    h.name = bike.hierarchy;
    h.weightSets.push_back({"All", 0.3f, std::vector<float>(kBikeJointCount, 1.0f)});
    for (const BikeJoint& j : kBikeJoints) {
        h.joints.emplace_back(j.name);
        h.skeleton.push_back({j.offset[0], j.offset[1], j.offset[2]});
    }
    const EncodedAnim pose = BikeRestPose();
    std::vector<const char*> names = {"PROPS/BASE"};
    if (bike.ownBase != nullptr) names.push_back(bike.ownBase);
    uint32_t groupSize = 0;
    for (const char* animName : names) {
        HxdAnimation a;
        a.name = animName;
        a.length = 1.0f;
        a.flags = pose.flags;
        // Reserved sizes are kept to whole words.
        a.dataSize = (pose.dataSize + 3u) & ~3u;
        a.group = 0;
        a.transFirst = pose.transFirst;
        a.transSecond = pose.transSecond;
        a.rootLastKey = pose.rootLastKey;
        a.otherLastKey = pose.otherLastKey;
        groupSize += a.dataSize;
        h.animations.push_back(a);
        if (groupFile != nullptr) groupFile->insert(groupFile->end(), pose.block.begin(), pose.block.end());
    }
    h.groups.push_back({bike.group, groupSize, 0.0f});
    return h;
}

MxdModel SampleBikeAnimModel(const SampleBikeDesc& bike) {
    MxdModel m;
    m.name = SampleAnimModelName("MODELS/VEHICLES/", bike.name);
    m.hierarchy = bike.hierarchy;
    struct Socket {
        const char* name;
        int joint;
        float offset[3];
    };
    std::vector<Socket> sockets = {{"frontwheel", kBikeJointFrontWheel, {0, 0, 0}},
                                   {"backwheel", kBikeJointRearWheel, {0, 0, 0}},
                                   {"Seat", kBikeJointFrame, {0, -0.15f, 0.3f}}};
    if (bike.exhausts > 0) sockets.push_back({"Exhaust_left", kBikeJointFrame, {-0.15f, -0.75f, -0.2f}});
    if (bike.exhausts > 1) sockets.push_back({"Exhaust_right", kBikeJointFrame, {0.15f, -0.75f, -0.2f}});
    for (const Socket& s : sockets) {
        MxdSocket socket;
        socket.name = s.name;
        socket.joint = static_cast<uint32_t>(s.joint);
        for (int k = 0; k < 3; ++k) socket.offset[k] = s.offset[k];
        m.sockets.push_back(socket);
    }
    return m;
}

std::vector<NamedBytes> SampleBikeArchiveMembers() {
    std::vector<NamedBytes> members;
    for (const SampleBikeDesc& bike : kSampleBikes) {
        const std::string name = bike.name;
        const std::string texture = name + "_paint";
        members.push_back({name + ".txd", SampleDictionary({{texture.c_str(), bike.paint}})});
        members.push_back({name + ".dff", WriteModel({SampleBikeClump(bike)})});
    }
    return members;
}

std::vector<StreamFile> SampleBikeAnimGroupFiles() {
    std::vector<StreamFile> files;
    for (const SampleBikeDesc& bike : kSampleBikes) {
        std::vector<uint8_t> group;
        SampleBikeHierarchy(bike, &group);
        files.push_back({std::string(bike.group) + ".AGR", std::move(group), 0});
    }
    return files;
}

void AddSampleBikeRecords(ModelInfoMember& member) {
    std::vector<Fields> records;
    for (const SampleBikeDesc& bike : kSampleBikes) {
        Fields f;
        f.s32(bike.index).str(bike.name).str(bike.name).str("bike").str(bike.handling).str(bike.display);
        f.str(bike.group).str("null").str("BIKE").u32(0).skip().u32(0).u32(0xFFFFFFFFu).f32(kSampleBikeWheelScale);
        records.push_back(f);
    }
    member.Record(modelinfo::kVehicles, records, kSampleBicycleIndex, kSampleCopBikeIndex);
}

}  // namespace formats

namespace tools {

bool GenerateSampleBikes(DiscBuild& build) {
    bool ok = true;
    for (const formats::SampleBikeDesc& bike : formats::kSampleBikes) {
        std::vector<uint8_t> group;
        const formats::HxdHierarchy h = formats::SampleBikeHierarchy(bike, &group);
        ok = build.WriteFile(std::string(bike.hierarchy) + ".HXD", formats::WriteHxd(h)) && ok;
        // The hierarchy loads its first group from the file beside it.
        const std::string hierarchy = bike.hierarchy;
        const std::string dir = hierarchy.substr(0, hierarchy.rfind('/') + 1);
        ok = build.WriteFile(dir + bike.group + ".AGR", group) && ok;
    }
    return ok;
}

}  // namespace tools
