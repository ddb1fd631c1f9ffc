/*
 * Reads model images through DffReadClump() and checks the clumps that come out, who owns their
 * geometry and skeletons, and that damaged images yield no clump. Shed() describes a model,
 * WriteModel() turns it into bytes and can report where each record landed, and StreamRead reads
 * those bytes from memory. The corruption tests change a few bytes at the reported offsets of a
 * good image and expect a null result. A test destroys each clump it gets, while the texture
 * dictionary belongs to the fixture. Words in an image are big-endian, so GetU32() and PutU32()
 * are used to look at and change them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/BufferedStream.h"
#include "base/ByteReader.h"
#include "base/Hash.h"
#include "engine/render/DffLoad.h"
#include "engine/render/TexDictLoad.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "support/CacheDisc.h"
#include "support/RenderTestSupport.h"
#include "formats/ModelImage.h"
#include "writers/formats/SampleModels.h"
#include "formats/TexDictionary.h"

namespace {

using formats::ModelClump;

// A shed: the root frame, a door and a roof below it (stored in that
// order), three atomics on the root, the door and the roof; the roof and
// the walls share one geometry.
ModelClump Shed() {
    ModelClump m;
    // The number is the index of the parent frame, -1 for the root.
    m.frames = {{"yard_shed", -1}, {"shed_door_ok", 0}, {"shed_roof", 0}};
    m.frames[1].local[12] = 2.0f;  // door 2 units along x
    // Set on one frame alone, so that the test can see the id arrive at the roof.
    m.frames[2].id = 7;
    formats::ModelGeometry walls;
    // The first name differs from the dictionary's "brick_red" in letter case, and the second is
    // in no dictionary here. The alpha of 128 shows that a material's colour is read even when its
    // texture is missing.
    walls.materials = {{"Brick_Red", {200, 40, 20, 255}}, {"no_such_texture", {255, 255, 255, 128}}};
    walls.sphere = {0, 0, 1, 3};
    formats::ModelGeometry door;
    door.materials = {{"", {90, 60, 30, 255}}};
    m.geometries = {walls, door};
    // Frame index, geometry index, flags, user value. Atomics 0 and 2 both name geometry 0, which
    // is what the sharing checks rest on.
    m.atomics = {{0, 0, 0x3, 11}, {1, 1, 0x3, 12}, {2, 0, 0x1, 13}};
    return m;
}

// Both helpers work on four bytes from at, which the caller must know to be inside the image.
uint32_t GetU32(const std::vector<uint8_t>& b, uint32_t at) { return ByteReader::BE32(b.data() + at); }
void PutU32(std::vector<uint8_t>& b, uint32_t at, uint32_t v) {
    b[at] = uint8_t(v >> 24);
    b[at + 1] = uint8_t(v >> 16);
    b[at + 2] = uint8_t(v >> 8);
    b[at + 3] = uint8_t(v);
}

struct StreamRead {
    explicit StreamRead(std::vector<uint8_t> data)
        : bytes(std::move(data)), stream(BufferedStream::OpenFromMemory(bytes.data(), int32_t(bytes.size()))) {}
    // Runs before bytes is destroyed, so the buffer is still there when the stream closes.
    ~StreamRead() { stream->Close(); }
    // The name given here is the one the corruption tests look for in the messages. A null result
    // can mean an empty list, a rejected image or the end of the stream; atEnd tells the end from
    // an empty list.
    CClump* Next(bool* atEnd = nullptr) { return DffReadClump(stream, "shed.dff", atEnd); }
    // Declared before stream because members are initialised in this order and stream is opened on
    // this buffer.
    std::vector<uint8_t> bytes;
    BufferedStream* stream;
};

std::vector<CAtomic*> Atomics(CClump* clump) {
    std::vector<CAtomic*> out;
    // The list keeps the order of the walk, which the tests rely on being the order in the model
    // description. The void pointer carries the output vector, since the callback has no captures.
    clump->ForAllAtomics(
        [](CAtomic* a, void* d) -> CAtomic* {
            static_cast<std::vector<CAtomic*>*>(d)->push_back(a);
            return a;
        },
        &out);
    return out;
}

class ModelFileTest : public rendertest::RenderWorldTest {
protected:
    void TearDown() override {
        // No dictionary may be current once it is destroyed, so this comes first. It also leaves
        // the next test without one, which WithoutADictionaryTheNamesStay needs.
        CTexDictionary::SetCurrent(nullptr);
        if (m_dict) CTexDictionary::Destroy(m_dict);
    }
    void MakeDictionaryCurrent() {
        formats::TplPicture brick;
        brick.width = brick.height = 4;
        brick.rgba.assign(16, 0xC02010FFu);
        std::vector<uint8_t> image =
            formats::WriteTexDictionary({{"brick_red", formats::WriteTplImage(brick)}});
        BufferedStream* s = BufferedStream::OpenFromMemory(image.data(), int32_t(image.size()));
        m_dict = TexDictLoadUsingStream(s);
        s->Close();
        ASSERT_NE(m_dict, nullptr);
        CTexDictionary::SetCurrent(m_dict);
    }
    CTexDictionary* m_dict = nullptr;
};

TEST_F(ModelFileTest, FirstCloneOwnsTheModelTheImageDescribed) {
    // Must come before the read: texture names are looked up while the model loads.
    MakeDictionaryCurrent();
    StreamRead read(formats::WriteModel({Shed()}));
    CClump* clump = read.Next();
    ASSERT_NE(clump, nullptr);
    EXPECT_NE(clump->m_flags & CClump::PRIVATE_FRESH_CLONE, 0) << "made by a fresh model's first clone";
    CFrame* root = clump->GetFrame();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->GetName(), "yard_shed");
    EXPECT_EQ(GetFrameHash(root), HashUCstring("yard_shed"));
    // The clone's child list is the stored one reversed.
    ASSERT_NE(root->GetFirstChild(), nullptr);
    EXPECT_STREQ(root->GetFirstChild()->GetName(), "shed_roof");
    CFrame* door = root->GetFirstChild()->GetNextSibling();
    ASSERT_NE(door, nullptr);
    EXPECT_STREQ(door->GetName(), "shed_door_ok");
    // Shed() gives the door no flag, just a name ending in _ok.
    EXPECT_EQ(GetFrameFlags(door), FRAMEFLAG_OK);
    // The root sits at the origin, so the door's world position equals its local offset of 2.
    EXPECT_FLOAT_EQ(door->GetLTM().pos.x, 2.0f);
    EXPECT_EQ(root->GetFirstChild()->m_nId, 7);

    std::vector<CAtomic*> atomics = Atomics(clump);
    ASSERT_EQ(atomics.size(), 3u);
    EXPECT_EQ(atomics[0]->m_nUser, 11u);
    EXPECT_EQ(atomics[2]->GetFlags(), 0x1u);
    EXPECT_STREQ(atomics[1]->GetFrame()->GetName(), "shed_door_ok");
    EXPECT_EQ(door->GetFirstAtomic(), atomics[1]) << "listed by the frame of its name in the new tree";
    // Fresh clones own their geometry: the shared one is copied per atomic.
    CGeometry* walls = atomics[0]->GetGeometry();
    ASSERT_NE(walls, nullptr);
    EXPECT_NE(walls, atomics[2]->GetGeometry());
    EXPECT_EQ(walls->m_nRefCount, 1);
    ASSERT_EQ(walls->GetNumMaterials(), 2u);
    // Names resolve in the current dictionary (letter case aside); a
    // missing one stays for the next fix-up.
    EXPECT_EQ(walls->GetMaterial(0)->GetTexture(), m_dict->FindNamedTexture("brick_red"));
    EXPECT_STREQ(walls->GetMaterial(1)->GetTextureName(), "no_such_texture");
    EXPECT_EQ(walls->GetMaterial(1)->m_colour.alpha, 128);
    EXPECT_EQ(atomics[1]->GetGeometry()->GetMaterial(0)->m_colour.green, 60);
    EXPECT_EQ(CClump::Destroy(clump), 1);
}

TEST_F(ModelFileTest, LoadingAndFreeingAModelAgainAndAgainKeepsNoGeometry) {
    // The sample shed is drawable; the fixture shed has no display data.
    const std::pair<const char*, ModelClump> models[] = {{"sample shed", formats::SampleShed()},
                                                         {"bare shed", Shed()}};
    for (const auto& [what, model] : models) {
        SCOPED_TRACE(what);
        const std::vector<uint8_t> image = formats::WriteModel({model});
        // The counter falls again when geometries are freed, as the last check of each round
        // needs, so it tells how many exist now. It is read after the image is written and before
        // anything is loaded.
        const int before = CGeometry::GetNumCreated();
        // Each round must come back to the same count, and the ASSERT stops at the first one that
        // does not, so a leak is reported where it starts.
        for (int round = 0; round < 20; ++round) {
            StreamRead read(image);
            CClump* clump = read.Next();
            ASSERT_NE(clump, nullptr);
            EXPECT_GT(CGeometry::GetNumCreated(), before);
            // A later clone shares the private geometry; the two let go of
            // it once each.
            CClump* instance = clump->Clone();
            ASSERT_NE(instance, nullptr);
            EXPECT_EQ(Atomics(instance)[0]->GetGeometry(), Atomics(clump)[0]->GetGeometry());
            EXPECT_EQ(Atomics(clump)[0]->GetGeometry()->m_nRefCount, 2);
            const int loaded = CGeometry::GetNumCreated();
            CClump::Destroy(clump);
            // Destroying the first clump frees no geometry, because the instance still holds a
            // reference to each. The count drops back with the second Destroy().
            EXPECT_EQ(CGeometry::GetNumCreated(), loaded);
            CClump::Destroy(instance);
            ASSERT_EQ(CGeometry::GetNumCreated(), before) << "round " << round;
        }
    }
}

TEST_F(ModelFileTest, WithoutADictionaryTheNamesStay) {
    StreamRead read(formats::WriteModel({Shed()}));
    CClump* clump = read.Next();
    ASSERT_NE(clump, nullptr);
    CGeometry* walls = Atomics(clump)[0]->GetGeometry();
    EXPECT_EQ(walls->GetMaterial(0)->GetTexture(), nullptr);
    // The name keeps the letter case of the model file; ignoring case is left to the lookup.
    EXPECT_STREQ(walls->GetMaterial(0)->GetTextureName(), "Brick_Red");
    CClump::Destroy(clump);
}

TEST_F(ModelFileTest, ImagesBackToBackAndEmptyLists) {
    ModelClump second = Shed();
    // Renamed so that the clump returned from a list of two can be recognised.
    second.frames[0].name = "garden_bench";
    std::vector<uint8_t> file = formats::WriteModel({Shed()});
    // The stream ends up holding three images: one shed, an empty list, and a list of bench and
    // shed.
    for (const auto& more : {formats::WriteModel({}), formats::WriteModel({second, Shed()})}) {
        file.insert(file.end(), more.begin(), more.end());
    }
    StreamRead read(file);
    // Starts as true so that the checks for false prove the reader wrote to it.
    bool atEnd = true;
    CClump* a = read.Next(&atEnd);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(atEnd);
    CClump* none = read.Next(&atEnd);
    EXPECT_EQ(none, nullptr) << "an empty list yields no clump";
    EXPECT_FALSE(atEnd);
    CClump* b = read.Next(&atEnd);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->GetFrame()->GetName(), "garden_bench") << "the first clump of the list";
    // The third image's second clump is not handed out: a read consumes a whole image, so the
    // stream is at its end after the bench.
    EXPECT_EQ(read.Next(&atEnd), nullptr);
    EXPECT_TRUE(atEnd);
    CClump::Destroy(a);
    CClump::Destroy(b);

    CacheDisc disc({{"Models/shed.dff", formats::WriteModel({Shed()})}});
    CClump* loaded = DffLoadSingleClump("Models/shed.dff");
    ASSERT_NE(loaded, nullptr);
    CClump::Destroy(loaded);
    EXPECT_EQ(DffLoadSingleClump("Models/missing.dff"), nullptr);
    CClump* out = nullptr;
    const std::vector<uint8_t> one = formats::WriteModel({Shed()});
    BufferedStream* s = BufferedStream::OpenFromMemory(one.data(), int32_t(one.size()));
    EXPECT_EQ(CClumpQexStreamRead1(s, &out), nullptr) << "no second step is needed";
    ASSERT_NE(out, nullptr);
    CClump::Destroy(out);
    EXPECT_EQ(CClumpQexStreamRead2(s), nullptr);
    s->Close();
}

// The shed with a three-node skeleton hung on its door frame: the hinge,
// and two panels below it (flags: push, pop, child).
ModelClump ShedWithSkeleton() {
    ModelClump m = Shed();
    formats::ModelHierarchy h;
    // Not zero, so that the later check for zero shows the flags were left out of the copy.
    h.flags = 5;
    // Id, index, flags, rotation, translation. The flags 2, 1 and 0 come back as push, pop and
    // child. The middle rotation has z and w of 0.7071, a quarter turn about z, and the two panels
    // sit at 0.5 and -0.5 along x.
    h.nodes = {{10, 0, 2, {0, 0, 0, 1}, {0, 0, 1}},
               {11, 1, 1, {0, 0, 0.70710677f, 0.70710677f}, {0.5f, 0, 0}},
               {12, 2, 0, {0, 0, 0, 1}, {-0.5f, 0, 0}}};
    m.frames[1].hierarchy = h;
    return m;
}

TEST_F(ModelFileTest, ASkeletonHungOnAFrameComesWithTheClone) {
    StreamRead read(formats::WriteModel({ShedWithSkeleton()}));
    CClump* clump = read.Next();
    ASSERT_NE(clump, nullptr);
    CAnimHierarchy* h = clump->m_pHierarchy;
    ASSERT_NE(h, nullptr) << "found below the root";
    ASSERT_NE(h->GetFrame(), nullptr);
    // The skeleton is on the door, a child frame, and the clump has to search its tree to find it.
    EXPECT_STREQ(h->GetFrame()->GetName(), "shed_door_ok");
    EXPECT_EQ(h->GetFrame()->GetAnimHierarchy(), h);
    EXPECT_EQ(h->m_nFlags, 0u) << "a copy starts its flags afresh";
    ASSERT_EQ(h->GetNumNodes(), 3);
    const int32_t ids[3] = {10, 11, 12}, flags[3] = {ANIMNODE_PUSH, ANIMNODE_POP, ANIMNODE_CHILD};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h->GetNodeInfo()[i].m_nNodeId, ids[i]) << i;
        EXPECT_EQ(h->GetNodeInfo()[i].m_nIndex, i) << i;
        EXPECT_EQ(h->GetNodeInfo()[i].m_nFlags, flags[i]) << i;
    }
    EXPECT_FLOAT_EQ(h->GetKeyFrames()[1].m_q.z, 0.70710677f);
    EXPECT_FLOAT_EQ(h->GetKeyFrames()[1].m_t.x, 0.5f);
    EXPECT_FLOAT_EQ(h->GetKeyFrames()[2].m_t.x, -0.5f);
    EXPECT_FLOAT_EQ(h->GetKeyFrames()[0].m_t.z, 1.0f);
    // The node infos drive the clone's frames from the root of its tree.
    EXPECT_EQ(h->GetNodeInfo()[0].m_pFrame, clump->GetFrame());
    for (CAtomic* a : Atomics(clump)) EXPECT_EQ(a->GetHierarchy(), h);
    // A clone of the clone has a skeleton of its own.
    CClump* copy = clump->Clone();
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->m_pHierarchy, nullptr);
    EXPECT_NE(copy->m_pHierarchy, h);
    EXPECT_EQ(copy->m_pHierarchy->GetNumNodes(), 3);
    // The copy goes first; its skeleton is a separate object, so the original clump keeps its own.
    CClump::Destroy(copy);
    CClump::Destroy(clump);
}

TEST_F(ModelFileTest, ACorruptSkeletonRejectsTheModel) {
    formats::ModelLayout at;
    const std::vector<uint8_t> good = formats::WriteModel({ShedWithSkeleton()}, &at);
    // The word at 8 holds the size of the chunk, and the damages below use it to place pointers
    // near or past the end.
    const uint32_t total = GetU32(good, 8);
    const uint32_t h = at.hierarchies[1];
    ASSERT_NE(h, 0u);
    // Guards the test itself: if the writer moved the skeleton pointer within the frame record,
    // the fixed offsets used here would damage the wrong words.
    ASSERT_EQ(GetU32(good, at.frames[1] + 168), h);
    using Damage = void (*)(std::vector<uint8_t>&, uint32_t h, uint32_t total);
    // h + 4 is the top byte of the node count, so 3 becomes 0x80000003, negative when signed, or
    // 0x7F000003, over two thousand million. The words at h + 12 and h + 16 point to the node
    // infos and the key frames. A pointer to total - 40 is itself inside the chunk, but three key
    // frames do not fit in the 40 bytes left, so the whole array has to be checked and not just
    // its start.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"negative node count", [](std::vector<uint8_t>& b, uint32_t h, uint32_t) { b[h + 4] = 0x80; }},
        {"more nodes than the image holds", [](std::vector<uint8_t>& b, uint32_t h, uint32_t) { b[h + 4] = 0x7F; }},
        {"node infos outside the chunk",
         [](std::vector<uint8_t>& b, uint32_t h, uint32_t total) { PutU32(b, h + 12, total + 64); }},
        {"key frames running off the end",
         [](std::vector<uint8_t>& b, uint32_t h, uint32_t total) { PutU32(b, h + 16, total - 40); }},
        {"nodes without arrays",
         [](std::vector<uint8_t>& b, uint32_t h, uint32_t) {
             // Unlisting the key-frame pointer and storing 0 leaves none.
             const uint32_t table = GetU32(b, 16), count = GetU32(b, 20);
             // Each table entry is the offset of a word that holds a pointer. The entry is
             // redirected and not removed, so the count at 20 stays true.
             for (uint32_t i = 0; i < count; ++i)
                 if (GetU32(b, table + 4 * i) == h + 16) PutU32(b, table + 4 * i, h + 24);
             PutU32(b, h + 16, 0);
         }},
    };
    for (const auto& c : cases) {
        // Every case starts from a fresh copy, so damages do not add up.
        std::vector<uint8_t> bad = good;
        c.damage(bad, h, total);
        testing::internal::CaptureStderr();
        StreamRead read(bad);
        CClump* clump = read.Next();
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(clump, nullptr) << c.what;
        EXPECT_NE(messages.find("shed.dff"), std::string::npos) << c.what << ": " << messages;
        // A clump gets here only if the check above failed; EXPECT goes on, so the clump is freed
        // before the next case.
        if (clump) CClump::Destroy(clump);
    }
}

TEST_F(ModelFileTest, CorruptImagesAreRejectedWhole) {
    formats::ModelLayout at;
    ModelClump shed = Shed();
    // Gives the door's geometry a palette, so that the palette block case has one to damage.
    shed.geometries[1].palette = std::vector<uint8_t>(64, 0xAB);
    const std::vector<uint8_t> good = formats::WriteModel({shed}, &at);
    const uint32_t total = GetU32(good, 8);
    using Damage = void (*)(std::vector<uint8_t>&, const formats::ModelLayout&, uint32_t total);
    // Offsets count from the start of a record: clump + 4 is the root frame, and in an atomic + 4
    // is the next link, + 8 the back link and + 12 its frame. Cutting 8 bytes leaves the old size
    // in the header, so the data is shorter than it claims. The door serves as a root with a
    // sibling because the roof follows it in the list. A material count of 0x40000000 times 4
    // bytes is 2^32, which wraps to 0 in 32 bits, so a size check done in 32 bits would let it
    // through.
    const struct {
        const char* what;
        Damage damage;
    } cases[] = {
        {"cut short", [](std::vector<uint8_t>& b, const formats::ModelLayout&, uint32_t) { b.erase(b.end() - 8, b.end()); }},
        {"clump of another kind", [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { b[l.clump] = 4; }},
        {"frame of another kind", [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { b[l.frames[2]] = 2; }},
        {"frame tree looping",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.frames[1] + 24, l.frames[0]); }},
        {"root frame with a sibling",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.clump + 4, l.frames[1]); }},
        {"atomic on a frame outside the tree",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.atomics[0] + 12, l.clump); }},
        {"atomic list looping",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.atomics[1] + 4, l.atomics[0]); }},
        {"atomic back link wrong",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.atomics[1] + 8, l.atomics[1]); }},
        {"record running off the end",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t total) { PutU32(b, l.atomics[0] + 16, total - 12); }},
        {"material count past the image",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.geometries[0] + 8, 0x40000000u); }},
        {"palette block past the image",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) { PutU32(b, l.nativeAt[1] + 76, 0x7FFFFFF0u); }},
        {"pointer outside the chunk",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t total) { PutU32(b, l.clump + 4, total + 400); }},
        {"pointer word not in the pointer table",
         [](std::vector<uint8_t>& b, const formats::ModelLayout& l, uint32_t) {
             const uint32_t table = GetU32(b, 16), count = GetU32(b, 20);
             for (uint32_t i = 0; i < count; ++i) {
                 // The pointer itself keeps its good value; just its listing is lost, and that
                 // alone must be enough to reject the image.
                 if (GetU32(b, table + 4 * i) == l.atomics[0] + 16) PutU32(b, table + 4 * i, l.atomics[0] + 24);
             }
         }},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad, at, total);
        StreamRead read(bad);
        CClump* clump = read.Next();
        EXPECT_EQ(clump, nullptr) << c.what;
        if (clump) CClump::Destroy(clump);
    }
    // The native geometry's blocks: a wrong version or a palette whose
    // display objects point outside it reject the model (the console would
    // stop); the message names the file.
    formats::ModelLayout shedAt;
    const std::vector<uint8_t> sample = formats::WriteModel({formats::SampleShed()}, &shedAt);
    // These two words of the native block hold the positions of the layout and the palette, so the
    // damage can reach the blocks themselves.
    const uint32_t layoutAt = GetU32(sample, shedAt.nativeAt[0] + 72), paletteAt = GetU32(sample, shedAt.nativeAt[0] + 80);
    const struct {
        const char* what;
        uint32_t at, value;
    } blocks[] = {
        {"layout of another version", layoutAt, 8091999},
        {"palette of another version", paletteAt, 12012001},
        {"palette's descriptors outside it", paletteAt + 16, 0x00FFFFF0u},
    };
    for (const auto& c : blocks) {
        std::vector<uint8_t> bad = sample;
        PutU32(bad, c.at, c.value);
        testing::internal::CaptureStderr();
        StreamRead read(bad);
        CClump* clump = read.Next();
        const std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(clump, nullptr) << c.what;
        // Stricter than the skeleton test: the file name and the rejection must stand together in
        // the message.
        EXPECT_NE(messages.find("shed.dff: model rejected"), std::string::npos) << c.what << ": " << messages;
        if (clump) CClump::Destroy(clump);
    }
    {
        // The control case: it shows that the rejections above come from the damage and not from
        // the sample.
        StreamRead read(sample);
        CClump* clump = read.Next();
        ASSERT_NE(clump, nullptr) << "the undamaged sample loads";
        CClump::Destroy(clump);
    }

    // Names run to their bound, not past it.
    std::vector<uint8_t> longNames = good;
    // Fills the whole 24-byte name field and leaves no terminator in it. The reader has to stop at
    // the field's end, keeping 23 characters and a terminator.
    std::memset(longNames.data() + at.frames[0] + 172, 'q', 24);
    StreamRead read(longNames);
    CClump* clump = read.Next();
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(std::strlen(clump->GetFrame()->GetName()), 23u);
    CClump::Destroy(clump);
}

}  // namespace
