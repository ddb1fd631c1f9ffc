/*
 * Builds flat, rigid models and the texture dictionaries they draw from. Each sample lists its
 * quads or triangles as parts; RigidGeometry turns them into vertex arrays, draw lists and a
 * one-bone layout, and the sample then adds a bounding sphere and the atomic that ties geometry to
 * frame. A model finds its pictures by material name, so the names here and in its dictionary must
 * change together. Two more functions make a layout drawn by a chosen joint and the hierarchy's
 * record of an animation.
 */
#include "writers/formats/SampleModels.h"

#include <array>
#include <string>

#include "formats/CharacterImage.h"
#include "formats/TexDictionary.h"

namespace formats {

// Expects a fresh layout: the bone is appended, not replaced, and JointDrawnLayout reads it back
// as bones[0]. Position data and its count are left to the caller.
void StartOneBoneGeometry(const std::string& name, ChrLayout* layout, ChrDisplayObject* object) {
    layout->actorId = 1;
    layout->paletteName = name + ".geo";  // used in place: the palette block follows
    ChrBone bone;
    bone.displayObject = 0;
    bone.control[7] = bone.control[8] = 0.0f;
    layout->bones.push_back(bone);
    object->name = name;
    object->position.quantise = 0x40;  // f32
    object->position.comps = 3;
}

std::vector<uint8_t> JointDrawnLayout(const std::string& name, const std::vector<int>& parents, int joint) {
    ChrLayout layout;
    ChrDisplayObject unused;
    StartOneBoneGeometry(name, &layout, &unused);
    // A copy, not a reference, because the clear below destroys the element.
    const ChrBone drawn = layout.bones[0];
    layout.bones.clear();
    // Joints after the drawn one are left out: joint 2 gives bones 0, 1 and 2 with displayObject
    // -1, -1 and 0. The parents list needs at least joint + 1 entries.
    for (int j = 0; j <= joint; ++j) {
        ChrBone bone = drawn;
        bone.parent = parents[static_cast<size_t>(j)];
        bone.id = static_cast<uint16_t>(j);
        bone.displayObject = j == joint ? 0 : -1;
        layout.bones.push_back(bone);
    }
    return WriteActorLayout(layout);
}

HxdAnimation EncodedHxdAnimation(const std::string& name, float length, const EncodedAnim& e) {
    HxdAnimation a;
    a.name = name;
    a.length = length;
    a.flags = e.flags;
    // Rounds up to a multiple of four: 13 becomes 16, while 16 stays 16.
    a.dataSize = (e.dataSize + 3u) & ~3u;
    a.group = 0;
    a.transFirst = e.transFirst;
    a.transSecond = e.transSecond;
    a.rootLastKey = e.rootLastKey;
    a.otherLastKey = e.otherLastKey;
    return a;
}

namespace {

struct Vertex {
    float x, y, u, v;
};

// One display object of f32 positions and coordinates; each group of
// vertices (a quad or a triangle) is drawn with its own material. Groups go
// clockwise as seen from +z, the side that faces the viewer.
struct Part {
    uint32_t material;
    uint8_t primitive;  // 0x80 quads, 0x90 triangles
    std::vector<Vertex> vertices;
};

ModelGeometry RigidGeometry(const std::string& name, const std::vector<Part>& parts,
                            const std::vector<ModelMaterial>& materials) {
    ChrLayout layout;
    ChrDisplayObject object;
    StartOneBoneGeometry(name, &layout, &object);
    ChrArray uv;
    uv.quantise = 0x40;
    uv.comps = 2;
    // Runs on across parts instead of restarting, because the parts share one set of arrays: the
    // shed's second quad uses 4 to 7.
    uint16_t index = 0;
    // World models carry their lighting in day and night vertex colours
    // (RGB565 pairs): the world draws them prelit, and scene lights do not
    // reach them. Day full white, night a dim blue-grey.
    object.hasColor = true;
    object.colorFormat = 0x50;
    object.colorComps = 3;
    ChrDisplayState desc;
    desc.type = 3;
    desc.setting = (3u << 2) | (3u << 6) | (3u << 10);  // 16-bit indices: position, colour 0, coordinate 0
    // Goes in ahead of the draws, since it tells how their index triples are laid out.
    object.states.push_back(desc);
    for (const Part& part : parts) {
        std::vector<uint8_t> verts;
        // Position, colour and coordinate each gain one entry per vertex, in step, so a single
        // index fits all three arrays and is written three times.
        for (const Vertex& v : part.vertices) {
            AppendF32(object.position.data, v.x);
            AppendF32(object.position.data, v.y);
            AppendF32(object.position.data, 0.0f);
            AppendF32(uv.data, v.u);
            AppendF32(uv.data, v.v);
            // Day first, then night: 0x3187 is red 6 of 31, green 12 of 63 and blue 7 of 31.
            AppendU16(object.colorData, 0xFFFF);
            AppendU16(object.colorData, 0x3187);
            AppendU16(verts, index);
            AppendU16(verts, index);
            AppendU16(verts, index);
            ++index;
        }
        ChrDisplayState draw;
        draw.type = 1;
        draw.setting = part.material;
        AppendDraw(draw.list, part.primitive, uint16_t(part.vertices.size()), verts);
        object.states.push_back(draw);
    }
    object.position.count = index;
    object.colorCount = index;
    uv.count = index;
    // Copied into the object here, so its data and count must be complete by now; the same holds
    // for the object when it enters the palette.
    object.texCoords.push_back(uv);
    ChrPalette palette;
    palette.objects.push_back(object);

    ModelGeometry g;
    g.materials = materials;
    g.layout = WriteActorLayout(layout);
    g.palette = WriteGeoPalette(palette);
    return g;
}

// Rows 0 and 4 take the stripe, giving two bands one pixel high; passing the same colour twice
// gives a plain picture.
std::vector<uint8_t> Tpl(uint32_t colour, uint32_t stripe) {
    TplPicture pic;
    pic.width = pic.height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) pic.rgba.push_back(y == 0 || y == 4 ? stripe : colour);
    pic.minFilter = pic.magFilter = 0;  // nearest: the pictures test plain colours
    return WriteTplImage(pic);
}

}  // namespace

ModelClump SampleShed() {
    ModelClump m;
    m.frames = {{"yard_shed", -1}};
    const std::vector<Part> parts = {
        {0, 0x80, {{-1.0f, 0.0f, 0, 1}, {-1.0f, 1.2f, 0, 0}, {1.0f, 1.2f, 1, 0}, {1.0f, 0.0f, 1, 1}}},
        {1, 0x80, {{-1.2f, 1.2f, 0, 1}, {-1.2f, 1.6f, 0, 0}, {1.2f, 1.6f, 1, 0}, {1.2f, 1.2f, 1, 1}}},
    };
    m.geometries.push_back(RigidGeometry("yard_shed", parts, {{"shed_planks"}, {"shed_roof"}}));
    // Measured from (0, 0.8), the farthest corner is the roof's (1.2, 1.6), about 1.44 away, so
    // 1.5 encloses the model.
    m.geometries[0].sphere = {0.0f, 0.8f, 0.0f, 1.5f};
    m.atomics = {{0, 0}};
    m.atomics[0].sphere = m.geometries[0].sphere;
    return m;
}

ModelClump SampleCone() {
    ModelClump m;
    m.frames = {{"trafficcone", -1}};
    const std::vector<Part> parts = {{0, 0x90, {{-0.5f, 0.0f, 0, 1}, {0.0f, 1.5f, 0.5f, 0}, {0.5f, 0.0f, 1, 1}}}};
    m.geometries.push_back(RigidGeometry("trafficcone", parts, {{"cone_stripes"}}));
    m.geometries[0].sphere = {0.0f, 0.75f, 0.0f, 0.8f};
    m.atomics = {{0, 0}};
    m.atomics[0].sphere = m.geometries[0].sphere;
    return m;
}

ModelClump SampleLocker() {
    ModelClump m;
    m.frames = {{"gym_locker", -1}};
    const std::vector<Part> parts = {
        {0, 0x80, {{-0.4f, 0.0f, 0, 1}, {0.4f, 0.0f, 1, 1}, {0.4f, 1.8f, 1, 0}, {-0.4f, 1.8f, 0, 0}}},
        {1, 0x80, {{-0.35f, 0.1f, 0, 1}, {0.35f, 0.1f, 1, 1}, {0.35f, 1.7f, 1, 0}, {-0.35f, 1.7f, 0, 0}}},
    };
    m.geometries.push_back(RigidGeometry("gym_locker", parts, {{"locker_paint"}, {"locker_door"}}));
    // The body's corners lie about 0.985 from the centre, just inside the radius of 1.
    m.geometries[0].sphere = {0.0f, 0.9f, 0.0f, 1.0f};
    m.atomics = {{0, 0}};
    m.atomics[0].sphere = m.geometries[0].sphere;
    return m;
}

std::vector<uint8_t> SampleShedDictionary() {
    return WriteTexDictionary({{"shed_planks", Tpl(kShedPlanks, kShedPlanks)}, {"shed_roof", Tpl(kShedRoof, kShedRoof)}});
}

std::vector<uint8_t> SamplePropsDictionary() {
    return WriteTexDictionary({{"cone_stripes", Tpl(kConeOrange, kConeStripe)}});
}

std::vector<uint8_t> SampleLockerDictionary() {
    return WriteTexDictionary(
        {{"locker_paint", Tpl(kLockerPaint, kLockerPaint)}, {"locker_door", Tpl(kLockerDoor, kLockerPaint)}});
}

}  // namespace formats

