#include "writers/formats/HumanoidFigure.h"

#include <cmath>
#include <utility>

#include "writers/formats/SampleHumanoid.h"

namespace formats {

namespace {

enum FigureMaterial { kShirt, kTrousers, kSkin, kFigureMaterials };

// A box of the body, in model space at rest, and the joint it follows.
struct FigureBox {
    int joint;
    int material;
    float min[3], max[3];
    // The band of the texture's rows the box's faces show (all of it unless
    // a worn part lays skin and cloth out in bands).
    float v0 = 0.0f, v1 = 1.0f;
};

// Right is +x; the left side mirrors the right.
const FigureBox kRightAndMiddle[] = {
    {kHjHips, kTrousers, {-0.17f, -0.1f, 0.86f}, {0.17f, 0.1f, 1.02f}},
    {kHjRightThigh, kTrousers, {0.03f, -0.07f, 0.48f}, {0.17f, 0.07f, 0.9f}},
    {kHjRightCalf, kTrousers, {0.045f, -0.055f, 0.07f}, {0.155f, 0.055f, 0.48f}},
    {kHjRightFoot, kTrousers, {0.05f, -0.06f, 0.0f}, {0.15f, 0.17f, 0.07f}},
    {kHjSpine, kShirt, {-0.16f, -0.1f, 1.02f}, {0.16f, 0.1f, 1.2f}},
    {kHjSpine1, kShirt, {-0.17f, -0.1f, 1.2f}, {0.17f, 0.11f, 1.32f}},
    {kHjChest, kShirt, {-0.19f, -0.11f, 1.32f}, {0.19f, 0.11f, 1.5f}},
    {kHjNeck, kSkin, {-0.045f, -0.045f, 1.5f}, {0.045f, 0.045f, 1.6f}},
    {kHjHead, kSkin, {-0.1f, -0.1f, 1.6f}, {0.1f, 0.11f, 1.82f}},
    {kHjRightUpperArm, kShirt, {0.155f, -0.05f, 1.18f}, {0.25f, 0.05f, 1.48f}},
    {kHjRightForearm, kShirt, {0.165f, -0.045f, 0.93f}, {0.245f, 0.045f, 1.18f}},
    {kHjRightHand, kSkin, {0.175f, -0.035f, 0.82f}, {0.235f, 0.035f, 0.93f}},
};

int Mirror(int joint) {
    switch (joint) {
    case kHjRightThigh: return kHjLeftThigh;
    case kHjRightCalf: return kHjLeftCalf;
    case kHjRightFoot: return kHjLeftFoot;
    case kHjRightUpperArm: return kHjLeftUpperArm;
    case kHjRightForearm: return kHjLeftForearm;
    case kHjRightHand: return kHjLeftHand;
    default: return -1;  // a middle joint has no mirror
    }
}

// The boxes and the mirrors of those on the right side.
std::vector<FigureBox> Mirrored(std::vector<FigureBox> boxes) {
    const size_t given = boxes.size();
    for (size_t i = 0; i < given; ++i) {
        const FigureBox b = boxes[i];
        const int left = Mirror(b.joint);
        if (left < 0) continue;
        boxes.push_back({left, b.material, {-b.max[0], b.min[1], b.min[2]}, {-b.min[0], b.max[1], b.max[2]}, b.v0,
                         b.v1});
    }
    return boxes;
}

std::vector<FigureBox> Boxes() {
    return Mirrored(std::vector<FigureBox>(std::begin(kRightAndMiddle), std::end(kRightAndMiddle)));
}

// The figure's boxes of these joints, each showing a band of the texture.
std::vector<FigureBox> BoxesOf(const std::vector<std::pair<int, float>>& jointsAndBands) {
    std::vector<FigureBox> boxes;
    for (const auto& [joint, band] : jointsAndBands) {
        for (FigureBox b : kRightAndMiddle) {
            if (b.joint != joint) continue;
            b.material = 0;
            b.v0 = band + 0.05f;
            b.v1 = band + kHumanoidBandHeight - 0.05f;
            boxes.push_back(b);
        }
    }
    return Mirrored(std::move(boxes));
}

// Outward normal axis and sign, and the two edges (u × v along the normal)
// that make each face counter-clockwise seen from outside; its corners are
// listed the other way round, clockwise, which the GPU takes as the face
// turned to the camera (the town's models turn theirs so).
struct FaceAxes {
    int normal;
    float sign;
    int u, v;
};
const FaceAxes kFaces[6] = {{0, 1, 1, 2}, {0, -1, 2, 1}, {1, 1, 2, 0}, {1, -1, 0, 2}, {2, 1, 0, 1}, {2, -1, 1, 0}};

constexpr uint8_t kFracBits = 12;

}  // namespace

void HumanoidJointRestPosition(int joint, float out[3]) {
    out[0] = out[1] = out[2] = 0.0f;
    // Parents come first, so the walk up ends.
    for (int j = joint; j >= 0 && j < kHumanoidJoints; j = HumanoidJointAt(j).parent) {
        for (int k = 0; k < 3; ++k) out[k] += HumanoidJointAt(j).offset[k];
    }
}

namespace {

HumanoidFigure BuildFigureOf(const std::vector<FigureBox>& boxes, std::vector<std::string> materials) {
    HumanoidFigure f;
    f.materials = std::move(materials);
    const float unit = float(1u << kFracBits);

    f.layout.actorId = 9;
    // The palette and skin travel in the model's geometry; a layout names
    // its palette for them to be taken.
    f.layout.paletteName = "Chr/figure.geo";
    f.layout.skinIndex = 0;
    for (int j = 0; j < kHumanoidJoints; ++j) {
        const HumanoidJointDesc& d = HumanoidJointAt(j);
        ChrBone bone;
        bone.parent = d.parent;
        bone.id = uint16_t(j);
        bone.controlType = 0x08;
        for (int k = 0; k < 3; ++k) bone.control[7 + k] = d.offset[k];
        f.layout.bones.push_back(bone);

        ModelHierarchyNode node;
        node.id = j;
        node.index = j;
        node.flags = HumanoidNodeFlag(j);
        for (int k = 0; k < 3; ++k) node.t[size_t(k)] = d.offset[k];
        f.hierarchy.nodes.push_back(node);
    }

    ChrDisplayObject body;
    body.name = "figure_body";
    body.position.quantise = uint8_t(0x30 | kFracBits);
    body.position.comps = 6;
    body.hasNormal = true;
    body.normal.quantise = uint8_t(0x30 | kChrNormalFracBits);
    body.normalsInterleaved = true;
    body.normal.comps = 3;
    ChrArray uv;
    uv.quantise = 0x40;  // f32
    uv.comps = 2;
    std::vector<uint8_t> lists[kFigureMaterials];
    uint16_t listVerts[kFigureMaterials] = {};
    const int materialCount = int(f.materials.size());
    uint16_t vertex = 0;
    f.skin.fracBits = kFracBits;
    for (const FigureBox& b : boxes) {
        ChrOneBoneGroup group;
        group.bone = uint16_t(b.joint);
        group.output = uint32_t(vertex) * 12u;
        for (const FaceAxes& face : kFaces) {
            float centre[3], half[3];
            for (int k = 0; k < 3; ++k) {
                centre[k] = 0.5f * (b.min[k] + b.max[k]);
                half[k] = 0.5f * (b.max[k] - b.min[k]);
            }
            centre[face.normal] += face.sign * half[face.normal];
            const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
            for (const auto& c : corners) {
                float p[3] = {centre[0], centre[1], centre[2]};
                p[face.u] += c[0] * half[face.u];
                p[face.v] += c[1] * half[face.v];
                ChrSkinVertex v;
                for (int k = 0; k < 3; ++k) v.p[k] = int16_t(std::lround(p[k] * unit));
                v.n[face.normal] = int16_t(face.sign * float(1u << kChrNormalFracBits));
                group.vertices.push_back(v);
                for (int16_t k : v.p) AppendS16(body.position.data, k);
                for (int16_t k : v.n) AppendS16(body.position.data, k);
                AppendF32(uv.data, 0.5f + 0.5f * c[0]);
                AppendF32(uv.data, b.v0 + (b.v1 - b.v0) * (0.5f + 0.5f * c[1]));
                // Position, normal and coordinate share the index.
                for (int a = 0; a < 3; ++a) AppendU16(lists[b.material], vertex);
                ++vertex;
            }
            listVerts[b.material] = uint16_t(listVerts[b.material] + 4);
            f.triangles += 2;
        }
        f.skin.one.push_back(group);
    }
    body.position.count = body.normal.count = uv.count = vertex;
    body.texCoords.push_back(uv);
    ChrDisplayState desc;
    desc.type = 3;
    desc.setting = (3u << 2) | (3u << 4) | (3u << 10);
    body.states.push_back(desc);
    // Each draw takes the next material.
    for (int m = 0; m < materialCount && m < kFigureMaterials; ++m) {
        ChrDisplayState draw;
        draw.type = 1;
        AppendDraw(draw.list, 0x80, listVerts[m], lists[m]);
        body.states.push_back(draw);
    }
    f.palette.objects.push_back(body);
    return f;
}

ModelClump FigureClump(const std::string& name, const HumanoidFigure& f, size_t* triangles) {
    ModelGeometry g;
    // A world pass draws only atomics with a textured material.
    for (const std::string& t : f.materials) g.materials.push_back({t});
    g.layout = WriteActorLayout(f.layout);
    g.palette = WriteGeoPalette(f.palette);
    g.skin = WriteSkinData(f.skin);
    g.sphere = {0.0f, 0.0f, 0.9f, 1.0f};
    ModelClump clump;
    clump.frames = {{name, -1}, {"Root", 0}};
    clump.frames[1].hierarchy = f.hierarchy;
    clump.geometries.push_back(g);
    clump.atomics = {{0, 0}};
    clump.atomics[0].sphere = g.sphere;
    if (triangles != nullptr) *triangles = f.triangles;
    return clump;
}

}  // namespace

HumanoidFigure BuildHumanoidFigure(const std::string& shirt, const std::string& trousers, const std::string& skin) {
    return BuildFigureOf(Boxes(), {shirt, trousers, skin});
}

ModelClump HumanoidFigureClump(const std::string& name, const std::string& shirt, const std::string& trousers,
                               const std::string& skin, size_t* triangles) {
    return FigureClump(name, BuildHumanoidFigure(shirt, trousers, skin), triangles);
}

ModelClump HumanoidPartClump(const std::string& name, HumanoidPart part, const std::string& texture) {
    std::vector<FigureBox> boxes;
    switch (part) {
    case HumanoidPart::kUpperBody:
        boxes = BoxesOf({{kHjSpine, kHumanoidClothBand},
                         {kHjSpine1, kHumanoidClothBand},
                         {kHjChest, kHumanoidClothBand},
                         {kHjRightUpperArm, kHumanoidClothBand},
                         {kHjRightForearm, kHumanoidForearmBand},
                         {kHjNeck, kHumanoidSkinBand},
                         {kHjHead, kHumanoidSkinBand},
                         {kHjRightHand, kHumanoidSkinBand}});
        break;
    case HumanoidPart::kLegs:
        boxes = BoxesOf({{kHjHips, kHumanoidClothBand}, {kHjRightThigh, kHumanoidClothBand},
                         {kHjRightCalf, kHumanoidClothBand}});
        break;
    case HumanoidPart::kFeet:
        boxes = BoxesOf({{kHjRightFoot, kHumanoidClothBand}});
        break;
    case HumanoidPart::kHat:
        // A crown over the top of the head.
        boxes = {{kHjHead, 0, {-0.11f, -0.11f, 1.76f}, {0.11f, 0.12f, 1.86f}, 0.05f, kHumanoidBandHeight - 0.05f}};
        break;
    case HumanoidPart::kLeftWrist:
    case HumanoidPart::kRightWrist: {
        // A band round the forearm just above the hand, a little wider than
        // the arm; the left one mirrors the right.
        FigureBox band{kHjRightForearm, 0, {0.16f, -0.05f, 0.93f}, {0.25f, 0.05f, 0.99f}, 0.05f,
                       kHumanoidBandHeight - 0.05f};
        if (part == HumanoidPart::kLeftWrist) {
            band = {kHjLeftForearm, 0, {-0.25f, -0.05f, 0.93f}, {-0.16f, 0.05f, 0.99f}, band.v0, band.v1};
        }
        boxes = {band};
        break;
    }
    case HumanoidPart::kHair:
        // A cap of hair over the crown with a fringe over the forehead (inside
        // a hat's crown), and the back of the head down to the neck.
        boxes = {{kHjHead, 0, {-0.105f, -0.105f, 1.76f}, {0.105f, 0.115f, 1.845f}, 0.05f, kHumanoidBandHeight - 0.05f},
                 {kHjHead, 0, {-0.105f, -0.105f, 1.62f}, {0.105f, 0.0f, 1.76f}, 0.05f, kHumanoidBandHeight - 0.05f}};
        break;
    }
    return FigureClump(name, BuildFigureOf(boxes, {texture}), nullptr);
}

}  // namespace formats
