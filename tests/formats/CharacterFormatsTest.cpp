// The character files' readers: the fields they read, and tables of
// corrupt blocks each refused without reading outside them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "formats/CharacterImage.h"
#include "formats/CharacterImage.h"
#include "writers/formats/SampleCharacter.h"

using namespace formats;

namespace {

// Writes big-endian, high byte first, with no bounds check, so the four bytes from `at` must lie
// inside the block. The corruption tables below share one path: a writer makes a good block, Put32
// or Put16 spoils a field in a copy, and Exact hands that copy to a Read function that must return
// false.
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24), b[at + 1] = uint8_t(v >> 16), b[at + 2] = uint8_t(v >> 8), b[at + 3] = uint8_t(v);
}
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) { b[at] = uint8_t(v >> 8), b[at + 1] = uint8_t(v); }
// Follows the offsets a writer stored, so the corruption tables can find a record without fixing
// its address in the test. Each byte is widened before its shift because a byte of 0x80 or more,
// promoted to int, would not fit after a shift by 24.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The three Read functions share one signature so that Exact and the truncation table can take
// them as plain function pointers. They drop the parsed struct and pass on only whether the block
// was accepted.
bool ReadLayout(const std::vector<uint8_t>& b) {
    ACTLayout l;
    return ActorLayoutFixup(l, b.data(), uint32_t(b.size()), "test layout");
}
bool ReadPalette(const std::vector<uint8_t>& b) {
    GEOPalette p;
    return LoadGeoPaletteFixup(p, b.data(), uint32_t(b.size()), "test palette");
}
bool ReadSkin(const std::vector<uint8_t>& b) {
    SKHeader s;
    return SKNLoadFixup(s, b.data(), uint32_t(b.size()), "test skin");
}

// Copies of the block in a buffer of exactly its size, so that the sanitizer
// sees any read past it.
bool Exact(const std::vector<uint8_t>& b, bool (*read)(const std::vector<uint8_t>&)) {
    std::vector<uint8_t> copy(b);
    // Spare capacity would be memory the vector owns, and an overrun into it could go unnoticed.
    copy.shrink_to_fit();
    return read(copy);
}

// Gives the tests a character with three bones and twelve vertices. It is built afresh on each
// call, so a test can alter its copy freely.
SampleCharacter Sample() {
    SampleCharacter c = BuildSampleCharacter(4, 3, 3, 1.0f, 2.0f);
    // One accumulation group as well, adding into two vertices.
    ChrAccGroup acc;
    acc.bone = 2;
    acc.output = 0;
    acc.vertices.resize(2);
    // The vertex, index and weight arrays run in parallel, one entry per vertex, so all three must
    // have the same length. The write-back list below names the same two vertices.
    acc.indices = {1, 5};
    acc.weights = {64, 64};
    c.skin.acc.push_back(acc);
    c.skin.accOutput = 0;
    c.skin.accSize = 96;
    c.skin.writeBack = {1, 5};
    return c;
}

}  // namespace

TEST(CharacterFormats, LayoutReadsBonesControlsAndPaletteName) {
    SampleCharacter c = Sample();
    // Only bone 1 is altered, so a reader that steps by the wrong record size would show these
    // values on another bone or not at all.
    c.layout.bones[1].priority = 9;
    c.layout.bones[1].displayObject = 0;
    std::vector<uint8_t> b = WriteActorLayout(c.layout);
    ACTLayout l;
    ASSERT_TRUE(ActorLayoutFixup(l, b.data(), uint32_t(b.size()), "layout"));
    EXPECT_EQ(l.numBones, 3);
    EXPECT_EQ(l.actorId, 7);
    EXPECT_STREQ(l.paletteName, kSampleCharacterPalette);
    EXPECT_EQ(l.rootBone, 0);
    // The bones form a chain, with -1 for a missing link. The block holds links as byte offsets
    // and the reader turns them into indices: records of 28 bytes follow a 32-byte header, so
    // offset 60 reads back as 1.
    EXPECT_EQ(l.bones[0].firstChild, 1);
    EXPECT_EQ(l.bones[0].nextSibling, -1);
    EXPECT_EQ(l.bones[2].firstChild, -1);
    EXPECT_EQ(l.bones[1].priority, 9);
    EXPECT_EQ(l.bones[1].displayObject, 0);
    EXPECT_EQ(l.bones[2].boneId, 102);
    EXPECT_EQ(l.bones[1].control.type, CTRLControl::kTranslate);
    EXPECT_FLOAT_EQ(l.bones[1].control.Translation()[1], 2.0f / 3.0f);
}

TEST(CharacterFormats, LayoutWithoutPaletteNameHasNone) {
    SampleCharacter c = Sample();
    c.layout.paletteName.clear();
    std::vector<uint8_t> b = WriteActorLayout(c.layout);
    ACTLayout l;
    ASSERT_TRUE(ActorLayoutFixup(l, b.data(), uint32_t(b.size()), "layout"));
    // A missing name comes back as a null pointer rather than an empty string, so code using
    // paletteName has to test for null first.
    EXPECT_EQ(l.paletteName, nullptr);
}

TEST(CharacterFormats, PaletteReadsArraysStatesAndNames) {
    SampleCharacter c = Sample();
    // With the flag clear, the word at byte 8 may hold anything. The value planted there lies far
    // outside the block, so a reader that checked or followed it would fail the ASSERT_TRUE.
    c.palette.userDataFlag = 0;
    std::vector<uint8_t> b = WriteGeoPalette(c.palette);
    Put32(b, 8, 0x7FFFFFF0u);  // user data not flagged: never followed
    GEOPalette p;
    ASSERT_TRUE(LoadGeoPaletteFixup(p, b.data(), uint32_t(b.size()), "palette"));
    ASSERT_EQ(p.objects.size(), 1u);
    EXPECT_STREQ(p.names[0], "quillby_body");
    const DOLayout& d = p.objects[0];
    EXPECT_EQ(d.position.comps, 6);
    EXPECT_EQ(d.position.count, 12);
    // Six components of two bytes make 12 bytes a vertex, so twelve vertices take 144 bytes.
    EXPECT_EQ(d.position.bytes, 12u * 12u);
    EXPECT_EQ(p.skinnedArray, d.position.data);
    ASSERT_TRUE(d.hasNormal);
    // Normals have no array of their own here: they are interleaved with the positions and start
    // six into the same data.
    EXPECT_EQ(d.normal.data, d.position.data + 6);
    ASSERT_EQ(d.numTexCoords, 1);
    EXPECT_STREQ(d.texCoords[0].paletteName, "Chr/quillby.tpl");
    ASSERT_EQ(d.states.size(), 2u);
    EXPECT_EQ(d.states[0].type, DODisplayState::kVertexDesc);
    EXPECT_EQ(d.states[1].type, DODisplayState::kMaterial);
    // The sum is 3 + 144 = 147, so the expected size is the list's exact length, not one rounded
    // up.
    EXPECT_EQ(d.states[1].listSize, 3u + 6 * 4 * 3 * 2);  // six quads of three 16-bit indices
}

TEST(CharacterFormats, SkinKeepsOutputOffsetsAsStored) {
    SampleCharacter c = Sample();
    c.skin.one[0].lead = 4;
    c.skin.one[0].output = 64;
    // The base and the group's own offset differ so that mixing them would show: adding them would
    // give 408, and making one relative to the other would give 8. Both must come back unchanged.
    c.skin.accOutput = 200;
    c.skin.acc[0].output = 208;
    std::vector<uint8_t> b = WriteSkinData(c.skin);
    SKHeader s;
    ASSERT_TRUE(SKNLoadFixup(s, b.data(), uint32_t(b.size()), "skin"));
    EXPECT_EQ(s.fracBits, 12);
    ASSERT_EQ(s.one.size(), 3u);  // rows 0, 2 and the last
    ASSERT_EQ(s.two.size(), 1u);
    ASSERT_EQ(s.acc.size(), 1u);
    EXPECT_EQ(s.one[0].output, 64u + 4u);  // the lead moves the first vertex
    EXPECT_EQ(s.accOutput, 200u);
    EXPECT_EQ(s.acc[0].output, 208u);
    EXPECT_EQ(s.writeBackCount, 2u);
    // The two bones of this group are neighbours in the chain, the second one index after the
    // first.
    EXPECT_EQ(s.two[0].bones[1], s.two[0].bones[0] + 1);
}

TEST(CharacterFormats, OutputSizeIsTheLargestEndOverAllGroups) {
    SKHeader s;
    // An output vertex takes 12 bytes, so two vertices starting at 100 end at 100 + 24 = 124. The
    // size expected below is 128, because the end is rounded up.
    s.one.push_back({nullptr, 100, 0, 2});   // ends 124
    s.two.push_back({nullptr, nullptr, 12, {0, 0}, 1});  // ends 24: not the last to end
    EXPECT_EQ(s.OutputSize(), 128u);
    // The accumulation area counts as well: 120 + 40 = 160 now passes the 128 reached by the
    // groups.
    s.accOutput = 120, s.accSize = 40;
    EXPECT_EQ(s.OutputSize(), 160u);
}

TEST(CharacterFormats, VersionsAreChecked) {
    SampleCharacter c = Sample();
    // The layout gets a version one too high and the palette one too low. Nothing else in either
    // block is changed, so the version alone must cause the refusal.
    c.layout.version = kChrLayoutVersion + 1;
    c.palette.version = kChrPaletteVersion - 1;
    EXPECT_FALSE(ReadLayout(WriteActorLayout(c.layout)));
    EXPECT_FALSE(ReadPalette(WriteGeoPalette(c.palette)));
}

TEST(CharacterFormats, EveryTruncationIsRefusedWithoutOverrun) {
    SampleCharacter c = Sample();
    struct Reader {
        const char* name;
        std::vector<uint8_t> bytes;
        bool (*read)(const std::vector<uint8_t>&);
    } readers[] = {{"layout", WriteActorLayout(c.layout), ReadLayout},
                   {"palette", WriteGeoPalette(c.palette), ReadPalette},
                   {"skin", WriteSkinData(c.skin), ReadSkin}};
    for (const Reader& r : readers) {
        // The whole block has to be accepted first; otherwise a reader that refused everything
        // would pass the loop below.
        ASSERT_TRUE(Exact(r.bytes, r.read)) << r.name;
        // Every cut short of the last record's end must fail; the trailing
        // padding may go.
        size_t lastNeeded = r.bytes.size();
        while (lastNeeded > 0 && r.bytes[lastNeeded - 1] == 0) --lastNeeded;
        // For a 100-byte block ending in four zeros, lastNeeded is 96 and cuts of 0 to 95 bytes
        // are tried, each losing at least one non-zero byte. The cut of length 0 hands the reader
        // an empty vector, whose data() may be null.
        for (size_t n = 0; n < lastNeeded; ++n) {
            std::vector<uint8_t> cut(r.bytes.begin(), r.bytes.begin() + long(n));
            EXPECT_FALSE(Exact(cut, r.read)) << r.name << " cut to " << n;
        }
    }
}

TEST(CharacterFormats, CorruptLayoutsAreRefused) {
    SampleCharacter c = Sample();
    const std::vector<uint8_t> good = WriteActorLayout(c.layout);
    // Bone 1 follows the 32-byte header and one 28-byte record, at 60. By the same sum, the root
    // offset 33 falls inside the first record, and 32 + 28 * 3 = 116 is just past the third and
    // last one.
    const size_t bone1 = 32 + 28;
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> corrupt;
    } cases[] = {
        {"bone count beyond the block", [](auto& b) { Put16(b, 6, 0xFFFF); }},
        {"root between records", [](auto& b) { Put32(b, 12, 33); }},
        {"root beyond the records", [](auto& b) { Put32(b, 12, 32 + 28 * 3); }},
        {"sibling beyond the records", [&](auto& b) { Put32(b, bone1 + 8, 32 + 28 * 7); }},
        {"child below the header", [&](auto& b) { Put32(b, bone1 + 16, 4); }},
        {"control outside the block", [&](auto& b) { Put32(b, bone1, uint32_t(b.size() - 20)); }},
        {"palette name outside the block", [](auto& b) { Put32(b, 16, 0xFFFFFF00u); }},
        {"palette name without its end", [](auto& b) {
             // The name now starts on the block's last byte, and that byte is made non-zero. A
             // search for the terminator that is not limited by the block's size would run on past
             // its end.
             Put32(b, 16, uint32_t(b.size() - 1));
             b.back() = 'x';
         }},
    };
    for (const Case& k : cases) {
        // Each case starts from a fresh copy, so a refusal can come only from that case's own
        // damage.
        std::vector<uint8_t> b = good;
        k.corrupt(b);
        EXPECT_FALSE(Exact(b, ReadLayout)) << k.what;
    }
}

// A NaN or infinity in a bone's control would make every skin matrix below
// it NaN: the layout is refused as it is read.
TEST(CharacterFormats, NonFiniteControlsAreRefused) {
    // NaN needs a case of its own because every ordered comparison with it is false, so a check
    // written as "refuse if above the limit" would let it through while still catching the
    // infinities.
    const float bad[] = {std::nanf(""), INFINITY, -INFINITY};
    for (int field : {0, 3, 11}) {
        for (float v : bad) {
            SampleCharacter c = Sample();
            c.layout.bones[1].control[field] = v;
            const std::vector<uint8_t> b = WriteActorLayout(c.layout);
            EXPECT_FALSE(Exact(b, ReadLayout)) << "field " << field << " value " << v;
        }
    }
}

TEST(CharacterFormats, CorruptPalettesAreRefused) {
    SampleCharacter c = Sample();
    const std::vector<uint8_t> good = WriteGeoPalette(c.palette);
    const size_t obj = Get32(good, 20);  // the first display-object layout
    // Offsets inside an object layout count from the layout's start, not the block's. A stored
    // 0x20 in a layout at 0x40 leads to 0x60, which is why `obj` is added each time.
    const size_t pos = obj + Get32(good, obj), tex = obj + Get32(good, obj + 8),
                 disp = obj + Get32(good, obj + 16);
    // State records take 16 bytes, so `states + 16` in the table is the second one, the material
    // state that owns a display list. Its list offset is at +8 and its list size at +12.
    const size_t states = obj + Get32(good, disp + 4);
    struct Case {
        const char* what;
        // Offsets near the top of the 32-bit range test the reader's arithmetic: 0xFFFFFFF0 added
        // to a base in 32 bits wraps to 16 below that base and can look in range. A bounds check
        // must therefore not rely on a sum that can wrap.
        std::function<void(std::vector<uint8_t>&)> corrupt;
    } cases[] = {
        {"descriptor count beyond the block", [](auto& b) { Put32(b, 12, 0x10000000u); }},
        {"descriptors outside the block", [](auto& b) { Put32(b, 16, 0xFFFFFFF0u); }},
        {"object layout outside the block", [](auto& b) { Put32(b, 20, uint32_t(b.size() - 8)); }},
        {"object name outside", [](auto& b) { Put32(b, 24, 0x80000000u); }},
        {"position count beyond the block", [&](auto& b) { Put16(b, pos + 4, 0xFFFF); }},
        {"position data outside", [&](auto& b) { Put32(b, pos, 0xFFFFFFF0u); }},
        {"position component type 9", [&](auto& b) { b[pos + 6] = 0x90; }},
        {"position of 4 components", [&](auto& b) { b[pos + 7] = 4; }},
        {"nine coordinate arrays", [&](auto& b) { b[obj + 20] = 9; }},
        {"coordinate data outside", [&](auto& b) { Put32(b, tex, 0x7FFFFFFFu); }},
        {"coordinate palette name outside", [&](auto& b) { Put32(b, tex + 8, 0x7FFFFFFFu); }},
        {"colour header outside", [&](auto& b) { Put32(b, obj + 4, 0x7FFFFFFFu); }},
        {"state count beyond the block", [&](auto& b) { Put16(b, disp + 8, 0xFFFF); }},
        {"display list longer than the block", [&](auto& b) { Put32(b, states + 16 + 12, 0x00100000u); }},
        {"display list outside", [&](auto& b) { Put32(b, states + 16 + 8, 0xFFFFFF00u); }},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> b = good;
        k.corrupt(b);
        EXPECT_FALSE(Exact(b, ReadPalette)) << k.what;
    }
}

TEST(CharacterFormats, CorruptSkinsAreRefused) {
    SampleCharacter c = Sample();
    const std::vector<uint8_t> good = WriteSkinData(c.skin);
    // These offsets count from the start of the block, unlike those inside a palette's object
    // layout, so they serve directly as the base of each group's fields.
    const size_t one = Get32(good, 8), two = Get32(good, 12), acc = Get32(good, 16);
    struct Case {
        const char* what;
        // Some cases store an offset equal to the block's size, the first byte outside it, so a
        // check that refuses only greater offsets would not be enough. The lead case sets a lead
        // of 255 along with a count of 60, since both decide how far the source data reaches.
        std::function<void(std::vector<uint8_t>&)> corrupt;
    } cases[] = {
        {"one-bone groups beyond the block", [](auto& b) { Put16(b, 0, 0xFFFF); }},
        {"two-bone groups outside", [](auto& b) { Put32(b, 12, 0xFFFFFF00u); }},
        {"accumulation groups outside", [](auto& b) { Put32(b, 16, uint32_t(b.size())); }},
        {"sixteen fractional bits", [](auto& b) { b[6] = 16; }},
        {"write-back list beyond the block", [](auto& b) { Put32(b, 32, 0x40000000u); }},
        {"one-bone source outside", [&](auto& b) { Put32(b, one + 48, 0xFFFFFFE0u); }},
        {"one-bone count beyond the block", [&](auto& b) { Put16(b, one + 58, 0xFFFF); }},
        {"one-bone lead past the data", [&](auto& b) { b[one + 60] = 0xFF; Put16(b, one + 58, 60); }},
        {"two-bone weights outside", [&](auto& b) { Put32(b, two + 100, uint32_t(b.size() - 1)); }},
        {"two-bone count beyond the block", [&](auto& b) { Put16(b, two + 112, 0x8000); }},
        {"accumulation indices outside", [&](auto& b) { Put32(b, acc + 52, 0xFFFFFFFEu); }},
        {"accumulation weights outside", [&](auto& b) { Put32(b, acc + 60, uint32_t(b.size())); }},
        {"accumulation count beyond the block", [&](auto& b) { Put16(b, acc + 66, 0xFFFF); }},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> b = good;
        k.corrupt(b);
        EXPECT_FALSE(Exact(b, ReadSkin)) << k.what;
    }
}
