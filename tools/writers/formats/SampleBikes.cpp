/*
 * Builds the sample bikes from one small joint table and a description per bike. The table feeds
 * the clump's skeleton, the animation hierarchy and its rest pose, while the tyres and sockets
 * refer to its joints by index, so its order matters throughout. A bike's clump holds a frame mesh
 * and two tyres and is archived beside a dictionary with its two textures. The rest pose's bytes
 * make up the animation group, which goes out both as a loose file beside the hierarchy and as a
 * streamed file. The bikes' model records are added separately.
 */
#include "writers/formats/SampleBikes.h"

#include <array>
#include <cmath>

#include "formats/AnimGroup.h"
#include "formats/VehicleFrames.h"
#include "writers/DiscBuilder.h"
#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleModels.h"
#include "writers/formats/TownMesh.h"

namespace formats {

namespace {

// The skeleton, depth first; offsets from the parent. The wheels sit on
// the ground at rest, the handlebars above the front wheel; the last joint
// is the one the bike levels each frame.
struct BikeJoint {
    const char* name;
    // Index into the same table, -1 for the root; a parent stands before its children.
    int parent;
    // x runs across the bike, y towards the front and z up.
    float offset[3];
};
// The wheel's radius, and so also the height of its hub: the tyre's outer ring then just reaches
// the ground at z = 0.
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
// Positions in the table above, kept by hand: inserting or moving a joint means changing these
// too, or the tyres and sockets attach to the wrong joint.
constexpr int kBikeJointFrame = 1, kBikeJointFrontWheel = 3, kBikeJointRearWheel = 5;

// The clump node's push and pop flags: 0 children and no later sibling, 2
// children and a sibling, 1 a last leaf, 3 a leaf with a sibling.
int32_t BikeNodeFlag(int joint) {
    // Looking at the next joint alone is enough because the table is depth first: a first child
    // directly follows its parent. Handlebars has a child next and Rear_Wheel as a later sibling,
    // so it gets 2; Front_Wheel gets 3, Front_Mud and Rear_Wheel get 1, and Root gets 0.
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
        // Two equal keys, at the start and the end of the clip, hold the joint still. Only time
        // and translation are set; the key's other fields keep their defaults.
        for (float time : {0.0f, 1.0f}) {
            AnimKey key;
            key.time = time;
            for (int k = 0; k < 3; ++k) key.t[k] = kBikeJoints[j].offset[k];
            clip.joints[size_t(j)].push_back(key);
        }
    }
    return EncodeAnim(clip);
}

Vec3 Minus(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 Plus(const Vec3& a, const Vec3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }
Vec3 Times(const Vec3& a, float k) { return {a[0] * k, a[1] * k, a[2] * k}; }
float Dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
// Needs a vector of non-zero length, so a tube's two ends must differ.
Vec3 Unit(const Vec3& a) { return Times(a, 1.0f / std::sqrt(Dot(a, a))); }

// A quad turned to face `out`, whichever way its corners were listed.
void FaceOut(TownMesh& mesh, int material, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
             const Vec3& out) {
    // The cross product gives the normal of the first three corners. If it points away from `out`,
    // the other branch swaps b and d, which reverses the winding and keeps the same quad. The
    // corners must still be listed in order round the edge.
    if (Dot(Cross(Minus(b, a), Minus(c, a)), out) >= 0.0f) {
        mesh.Face(material, a, b, c, d, 1.0f, 1.0f);
    } else {
        mesh.Face(material, a, d, c, b, 1.0f, 1.0f);
    }
}

// A square tube of half-width `half` from p to q, its ends closed.
void Tube(TownMesh& mesh, int material, const Vec3& p, const Vec3& q, float half) {
    const Vec3 along = Unit(Minus(q, p));
    // The helper axis must not be parallel to the tube, or the cross product would vanish. The
    // frame's tubes have no x part and use the x axis; the handlebar runs along x and falls back
    // to z.
    const Vec3 side = Unit(Cross(along, std::fabs(along[0]) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}));
    const Vec3 up = Cross(along, side);
    // The corners go round the section in order, so neighbours in this list share a side of the
    // tube.
    const float signs[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
    Vec3 offset[4];
    for (int k = 0; k < 4; ++k) offset[k] = Times(Plus(Times(side, signs[k][0]), Times(up, signs[k][1])), half);
    for (int k = 0; k < 4; ++k) {
        const Vec3 &o0 = offset[k], &o1 = offset[(k + 1) % 4];
        // The sum of two neighbouring corner offsets points from the axis through the middle of
        // the side between them, which is that side's outward direction.
        FaceOut(mesh, material, Plus(p, o0), Plus(p, o1), Plus(q, o1), Plus(q, o0), Plus(o0, o1));
    }
    FaceOut(mesh, material, Plus(p, offset[0]), Plus(p, offset[1]), Plus(p, offset[2]), Plus(p, offset[3]),
            Times(along, -1.0f));
    FaceOut(mesh, material, Plus(q, offset[0]), Plus(q, offset[1]), Plus(q, offset[2]), Plus(q, offset[3]), along);
}

// A tyre about its hub, rolling about x: a ring of segments, each a tread,
// an inside and two walls. The clump's skeleton places its pieces by bone,
// so the tyre is drawn by the bone of its wheel's joint (the bones before
// it draw nothing) and turns and steers with it.
ModelGeometry Tyre(const std::string& name, const std::string& texture, float halfWidth, int joint) {
    constexpr int kSegments = 8;
    constexpr float kTwoPi = 6.2831853f;
    // The tyre is modelled round the origin, with its hub at zero, since its joint supplies the
    // place. The hole has three quarters of the outer radius.
    const float outer = kBikeWheelZ, inner = 0.75f * kBikeWheelZ;
    TownMesh mesh;
    const int material = mesh.Material(texture);
    for (int i = 0; i < kSegments; ++i) {
        const float a0 = kTwoPi * float(i) / kSegments, a1 = kTwoPi * float(i + 1) / kSegments;
        // The middle angle gives the facing of the flat tread: the first segment spans 0 to 45
        // degrees and faces 22.5. The inside surface uses the opposite direction, towards the hub.
        const float am = 0.5f * (a0 + a1);
        auto at = [](float x, float radius, float angle) {
            return Vec3{x, radius * std::cos(angle), radius * std::sin(angle)};
        };
        const float w = halfWidth;
        const Vec3 radial{0, std::cos(am), std::sin(am)};
        FaceOut(mesh, material, at(-w, outer, a0), at(w, outer, a0), at(w, outer, a1), at(-w, outer, a1), radial);
        FaceOut(mesh, material, at(-w, inner, a0), at(w, inner, a0), at(w, inner, a1), at(-w, inner, a1),
                Times(radial, -1.0f));
        FaceOut(mesh, material, at(w, inner, a0), at(w, outer, a0), at(w, outer, a1), at(w, inner, a1), {1, 0, 0});
        FaceOut(mesh, material, at(-w, inner, a0), at(-w, outer, a0), at(-w, outer, a1), at(-w, inner, a1),
                {-1, 0, 0});
    }
    ModelGeometry g = mesh.Geometry(name);
    std::vector<int> parents;
    // The layout is given the parents of the whole skeleton, not just the wheel's, because `joint`
    // is an index into the full table.
    for (const BikeJoint& j : kBikeJoints) parents.push_back(j.parent);
    g.layout = JointDrawnLayout(name, parents, joint);
    return g;
}

// The painted frame in the clump's space: tubes from the rear hub up to the
// seat, over to the handlebars and down to the front hub; the bar across
// and the saddle dark.
ModelGeometry BikeFrame(const std::string& name, const std::string& paint, const std::string& dark, float half) {
    const float r = kBikeWheelZ;
    // These points repeat the places of the clump's wheel, seat and handlebar frames, so a change
    // to one needs the same change in the other.
    const Vec3 rearHub{0, kSampleBikeRearWheelY, r}, frontHub{0, kSampleBikeFrontWheelY, r};
    const Vec3 seat{0, -0.15f, 0.8f}, bars{0, 0.55f, 0.95f};
    TownMesh mesh;
    const int frame = mesh.Material(paint), black = mesh.Material(dark);
    Tube(mesh, frame, rearHub, seat, half);
    Tube(mesh, frame, seat, bars, half);
    Tube(mesh, frame, bars, frontHub, half);
    // The crossbar is raised by half a tube's width above the point where the two frame tubes
    // meet, and is a little thinner than they are.
    Tube(mesh, black, {-0.24f, bars[1], bars[2] + half}, {0.24f, bars[1], bars[2] + half}, 0.8f * half);
    mesh.Box(black, {-0.07f, seat[1] - 0.13f, seat[2]}, {0.07f, seat[1] + 0.12f, seat[2] + 0.06f}, 1.0f);
    return mesh.Geometry(name);
}

// The meshes' materials and the bike's dictionary both take their texture names from these two
// functions; the names must match for the textures to be found.
std::string PaintTexture(const SampleBikeDesc& bike) { return std::string(bike.name) + "_paint"; }
std::string TyreTexture(const SampleBikeDesc& bike) { return std::string(bike.name) + "_tyre"; }
constexpr uint32_t kTyreColour = 0x1E1E1EFFu;

}  // namespace

ModelClump SampleBikeClump(const SampleBikeDesc& bike) {
    namespace vf = vehicleframes;
    ModelClump m;
    const float r = kBikeWheelZ;
    // Apart from the bike's own frame, these all hang from frame 0, so their offsets are places in
    // the clump's space and not the joint-to-joint steps of the table. The atomics below refer to
    // frames by number, so the order is fixed.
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
        // Id and index both equal the joint's place in the table, the same number the tyres are
        // given as their joint.
        node.id = j;
        node.index = j;
        node.flags = BikeNodeFlag(j);
        node.t = {kBikeJoints[j].offset[0], kBikeJoints[j].offset[1], kBikeJoints[j].offset[2]};
        skeleton.nodes.push_back(node);
    }
    m.frames[1].hierarchy = skeleton;
    // A bike with an exhaust counts as a motor bike and gets lamps. They are appended at the end,
    // which leaves the numbers of the earlier frames unchanged.
    if (bike.exhausts > 0) {
        m.frames.push_back(SampleFrameAt("headlights", 0, 0, 0.7f, 0.9f));
        m.frames.push_back(SampleFrameAt("taillights", 0, 0, -0.8f, 0.7f));
    }
    // Motor bikes have the stouter frame and the wider tyres.
    const bool motor = bike.exhausts > 0;
    const std::string name = bike.name;
    m.geometries.push_back(BikeFrame(name + "_frame", PaintTexture(bike), TyreTexture(bike), motor ? 0.04f : 0.025f));
    m.geometries.push_back(Tyre(name + "_front", TyreTexture(bike), motor ? 0.05f : 0.03f, kBikeJointFrontWheel));
    m.geometries.push_back(Tyre(name + "_rear", TyreTexture(bike), motor ? 0.05f : 0.03f, kBikeJointRearWheel));
    // Pairs of frame and geometry: the bike's body on frame 0, the front tyre on frame 3 and the
    // rear tyre on frame 4.
    m.atomics = {{0, 0}, {3, 1}, {4, 2}};
    // Copies each geometry's bounding sphere to its atomic, so the geometries must be in place
    // before this.
    for (ModelAtomic& a : m.atomics) a.sphere = m.geometries[static_cast<size_t>(a.geometry)].sphere;
    return m;
}

// Returns the hierarchy and, when groupFile is not null, appends the group's animation data to it.
// Nothing is cleared first, so the caller should pass an empty vector.
HxdHierarchy SampleBikeHierarchy(const SampleBikeDesc& bike, std::vector<uint8_t>* groupFile) {
    HxdHierarchy h;
    h.name = bike.hierarchy;
    // One weight for each joint, all at full strength, so the list's length must follow the joint
    // count.
    h.weightSets.push_back({"All", 0.3f, std::vector<float>(kBikeJointCount, 1.0f)});
    for (const BikeJoint& j : kBikeJoints) {
        h.joints.emplace_back(j.name);
        h.skeleton.push_back({j.offset[0], j.offset[1], j.offset[2]});
    }
    const EncodedAnim pose = BikeRestPose();
    // A bike with its own base animation gets a second entry with the same pose. Its group then
    // holds the pose's block twice, in the order of the entries, and groupSize counts both.
    std::vector<const char*> names = {"PROPS/BASE"};
    if (bike.ownBase != nullptr) names.push_back(bike.ownBase);
    uint32_t groupSize = 0;
    for (const char* animName : names) {
        const HxdAnimation a = EncodedHxdAnimation(animName, 1.0f, pose);
        groupSize += a.dataSize;
        h.animations.push_back(a);
        if (groupFile != nullptr) groupFile->insert(groupFile->end(), pose.block.begin(), pose.block.end());
    }
    h.groups.push_back({bike.group, groupSize, 0.0f});
    return h;
}

// Sockets are placed relative to a joint. The seat hangs 0.3 above the frame joint, which is
// itself at 0.5, and so meets the clump's seat frame at 0.8.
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
    // The exhaust count decides the sockets: none for 0, the left one for 1, both for 2 or more.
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

// Gives two members per bike, the dictionary and then the model, both under the bike's name.
std::vector<NamedBytes> SampleBikeArchiveMembers() {
    std::vector<NamedBytes> members;
    for (const SampleBikeDesc& bike : kSampleBikes) {
        const std::string name = bike.name;
        const std::string paint = PaintTexture(bike), tyre = TyreTexture(bike);
        members.push_back(
            {name + ".txd", SampleDictionary({{paint.c_str(), bike.paint}, {tyre.c_str(), kTyreColour}})});
        members.push_back({name + ".dff", WriteModel({SampleBikeClump(bike)})});
    }
    return members;
}

std::vector<StreamFile> SampleBikeAnimGroupFiles() {
    std::vector<StreamFile> files;
    for (const SampleBikeDesc& bike : kSampleBikes) {
        std::vector<uint8_t> group;
        // Called only for the bytes it puts into `group`; the returned hierarchy is dropped here.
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
        // In the traffic's bike list: a few bicycles, one scooter or police bike.
        const uint32_t limit = bike.index == kSampleBicycleIndex ? 3 : 1;
        // The wheel scale is the same constant that sets the tyre's radius, so the record and the
        // mesh agree on the wheel's size.
        f.str(bike.group).str("null").str("BIKE").u32(limit).skip().u32(0).u32(0xFFFFFFFFu).f32(kSampleBikeWheelScale);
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
        // One call yields both the hierarchy and its group data, so the sizes recorded in the one
        // belong to the bytes of the other.
        const formats::HxdHierarchy h = formats::SampleBikeHierarchy(bike, &group);
        // The write stands before `&& ok` so that it still runs after an earlier failure; the
        // function tries every file and returns false if one of them failed.
        ok = build.WriteFile(std::string(bike.hierarchy) + ".HXD", formats::WriteHxd(h)) && ok;
        // The hierarchy loads its first group from the file beside it.
        const std::string hierarchy = bike.hierarchy;
        // Keeps the folder with its slash: "A/B" gives "A/". Without a slash, rfind returns npos,
        // adding 1 wraps to 0, and the folder is empty.
        const std::string dir = hierarchy.substr(0, hierarchy.rfind('/') + 1);
        ok = build.WriteFile(dir + bike.group + ".AGR", group) && ok;
    }
    return ok;
}

}  // namespace tools
