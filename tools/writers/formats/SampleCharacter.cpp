/*
 * Builds a flat skinned strip in memory as a bone layout, a display palette and skin groups, and
 * writes those with a checkered texture. The rest vertices are made once, row by row, and feed
 * both the body's position array and the skin groups, so that order ties the two together: a group
 * names its place in the array by byte offset. SampleCharacterRowBone decides which bone a row
 * belongs to, and needs the counts that BuildSampleCharacter stores first. GenerateSampleCharacter
 * picks the disc's size and writes the four files.
 */
#include "writers/formats/SampleCharacter.h"

#include <cmath>

#include "writers/DiscBuilder.h"

namespace formats {

// Spreads the rows evenly over the bones by integer division: with 12 rows and 6 bones, row 5
// gives 5 * 6 / 12 = 2 and row 11 gives 5. The clamp only matters for a row past the end. The rows
// must not be zero.
uint16_t SampleCharacterRowBone(const SampleCharacter& c, uint16_t row) {
    uint32_t b = uint32_t(row) * c.bones / c.rows;
    return uint16_t(b < c.bones ? b : c.bones - 1);
}

SampleCharacter BuildSampleCharacter(uint16_t rows, uint16_t columns, uint16_t bones, float width, float height,
                                     const std::string& paletteName) {
    SampleCharacter c;
    c.rows = rows, c.columns = columns, c.bones = bones, c.width = width, c.height = height;
    const float unit = float(1u << c.fracBits);
    const float boneLength = height / float(bones);

    c.layout.actorId = 7;
    c.layout.paletteName = paletteName;
    c.layout.skinIndex = 0;
    for (uint16_t b = 0; b < bones; ++b) {
        ChrBone bone;
        // Each bone hangs on the one before it and the first has no parent, so the chain is in
        // parent-first order.
        bone.parent = b == 0 ? -1 : b - 1;
        bone.id = uint16_t(100 + b);
        bone.inherit = 1;
        bone.priority = 0;
        bone.controlType = 0x08;
        bone.control[7] = 0.0f;
        // The root stays at 0 and the others sit one bone length on, 0.5 for a height of 3 over 6
        // bones.
        bone.control[8] = b == 0 ? 0.0f : boneLength;
        c.layout.bones.push_back(bone);
    }

    ChrDisplayObject body;
    body.name = "quillby_body";
    // The low four bits carry the fraction bits, so 12 gives 0x3C. At that scale a 16-bit
    // coordinate reaches just short of 8 units, and a larger strip needs fewer fraction bits.
    body.position.quantise = uint8_t(0x30 | c.fracBits);
    body.position.comps = 6;
    // Counts and indices are 16-bit, so rows times columns must stay within 65535.
    body.position.count = uint16_t(rows * columns);
    body.hasNormal = true;
    body.normal.quantise = uint8_t(0x30 | kChrNormalFracBits);
    // Each vertex is its position followed by its normal in one array, six 16-bit values, which
    // the skin's output offsets below count on.
    body.normalsInterleaved = true;
    body.normal.comps = 3;
    body.normal.count = uint16_t(rows * columns);
    ChrArray uv;
    uv.quantise = 0x40;  // f32
    uv.comps = 2;
    uv.count = uint16_t(rows * columns);
    uv.paletteName = "Chr/quillby.tpl";
    std::vector<ChrSkinVertex> rest;
    for (uint16_t r = 0; r < rows; ++r) {
        for (uint16_t col = 0; col < columns; ++col) {
            // The last column and row land exactly on the far edges because the division is by one
            // less than the count, which is why both need at least two.
            float x = -width / 2 + width * float(col) / float(columns - 1);
            float y = height * float(r) / float(rows - 1);
            ChrSkinVertex v;
            v.p[0] = int16_t(std::lround(x * unit));
            v.p[1] = int16_t(std::lround(y * unit));
            v.p[2] = 0;
            v.n[2] = int16_t(1 << kChrNormalFracBits);
            rest.push_back(v);
            for (int16_t k : v.p) AppendS16(body.position.data, k);
            for (int16_t k : v.n) AppendS16(body.position.data, k);
            AppendF32(uv.data, float(col) / float(columns - 1));
            AppendF32(uv.data, float(r) / float(rows - 1));
        }
    }
    body.texCoords.push_back(uv);
    // Quads of 16-bit indices: position, normal, coordinate 0.
    std::vector<uint8_t> verts;
    uint16_t quadVerts = 0;
    for (uint16_t r = 0; r + 1 < rows; ++r)
        for (uint16_t col = 0; col + 1 < columns; ++col) {
            // The corners go round the quad, not across it: with 6 columns the first is 0, 1, 7,
            // 6.
            const uint16_t corners[4] = {uint16_t(r * columns + col), uint16_t(r * columns + col + 1),
                                         uint16_t((r + 1) * columns + col + 1), uint16_t((r + 1) * columns + col)};
            for (uint16_t i : corners) {
                // One index serves position, normal and coordinate, since all three were appended
                // in the same vertex order.
                AppendU16(verts, i);
                AppendU16(verts, i);
                AppendU16(verts, i);
            }
            quadVerts = uint16_t(quadVerts + 4);
        }
    ChrDisplayState desc;
    desc.type = 3;
    desc.setting = (3u << 2) | (3u << 4) | (3u << 10);
    ChrDisplayState draw;
    draw.type = 1;
    AppendDraw(draw.list, 0x80, quadVerts, verts);
    body.states = {desc, draw};
    c.palette.objects.push_back(body);

    // The skin's vertices are copies of the rest positions, so they must be read at the same
    // scale.
    c.skin.fracBits = c.fracBits;
    for (uint16_t r = 0; r < rows; ++r) {
        uint16_t b = SampleCharacterRowBone(c, r);
        std::vector<ChrSkinVertex> row(rest.begin() + r * columns, rest.begin() + (r + 1) * columns);
        // A byte offset into the body's array, 12 bytes a vertex: row 2 of 6 columns starts at
        // 144.
        uint32_t output = uint32_t(r) * columns * 12u;
        // An odd row on the last bone has no next bone to blend with, so it goes to a single bone
        // too; with 12 rows and 6 bones that is row 11.
        if (r % 2 == 0 || b + 1 >= bones) {
            ChrOneBoneGroup g;
            g.bone = b;
            g.output = output;
            g.vertices = row;
            c.skin.one.push_back(g);
        } else {
            ChrTwoBoneGroup g;
            g.bones[0] = b;
            g.bones[1] = uint16_t(b + 1);
            g.output = output;
            g.vertices = row;
            for (size_t i = 0; i < row.size(); ++i) {
                // One pair of weights for each vertex, equal halves that add up to 256.
                g.weights.push_back(128);
                g.weights.push_back(128);
            }
            c.skin.two.push_back(g);
        }
    }
    return c;
}

}  // namespace formats

namespace tools {

bool GenerateSampleCharacter(DiscBuild& build) {
    formats::SampleCharacter c = formats::BuildSampleCharacter(12, 6, 6, 1.0f, 3.0f);
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // Squares of two texels, so the 8 x 8 picture has four along each side.
            bool light = ((x / 2) + (y / 2)) % 2 == 0;
            rgba.insert(rgba.end(), {uint8_t(light ? 230 : 40), uint8_t(light ? 180 : 90), uint8_t(light ? 60 : 150), 255});
        }
    bool ok = build.WriteFile(formats::kSampleCharacterLayout, formats::WriteActorLayout(c.layout));
    // The write stands before "&& ok" so that one failed file doesn't keep the later ones from
    // being tried.
    ok = build.WriteFile(formats::kSampleCharacterPalette, formats::WriteGeoPalette(c.palette)) && ok;
    ok = build.WriteFile(formats::kSampleCharacterSkin, formats::WriteSkinData(c.skin)) && ok;
    ok = build.WriteFile(formats::kSampleCharacterTexture, formats::WriteTexPalette(8, 8, rgba)) && ok;
    return ok;
}

}  // namespace tools
