// Every reader of this layer fed damaged copies of a good file: bytes flipped
// at seeded random places and the file cut at random lengths. Each must
// refuse or read what it can without touching memory outside its data.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "base/BinArchive.h"
#include "base/BufferedStream.h"
#include "support/CacheDisc.h"
#include "base/RelocatableChunk.h"
#include "base/TextFileArchive.h"
#include "base/Vector.h"
#include "formats/ArchiveWriters.h"
#include "formats/ChunkImage.h"
#include "formats/ModelInfoFile.h"
#include "formats/PlacementFile.h"
#include "writers/formats/SampleLevel.h"
#include "game/streaming/ModelInfo.h"
#include "engine/render/TexDictLoad.h"
#include "game/streaming/Directory.h"
#include "game/world/FileLoader.h"
#include "game/world/InStream.h"
#include "game/placement/IplDef.h"
#include "game/placement/IplFileFormat.h"
#include "game/core/ModelIndices.h"

namespace {

// The loops over small images use this count; the level test has a shorter loop of 40 rounds.
constexpr int kRounds = 150;

// Returns a damaged copy and leaves the good bytes alone. About one copy in three is first cut to
// a length from 0 to size - 1, then 1 to 6 bytes are changed. Every random choice is drawn from
// rng, so the seed and the order of draws fix the whole series: one extra draw here changes all
// later cases of a test. Two changes may hit the same byte, so a copy can also come out equal to
// the original.
std::vector<uint8_t> Damage(const std::vector<uint8_t>& good, std::mt19937& rng) {
    std::vector<uint8_t> bad = good;
    if (bad.empty()) return bad;
    if (rng() % 3 == 0) bad.resize(rng() % bad.size());
    const int flips = 1 + static_cast<int>(rng() % 6);
    // The cut above can leave nothing, and a remainder by a size of 0 is undefined, so emptiness
    // is tested again here.
    for (int i = 0; i < flips && !bad.empty(); ++i) {
        uint8_t& b = bad[rng() % bad.size()];
        b = rng() % 2 ? static_cast<uint8_t>(rng()) : static_cast<uint8_t>(b ^ 0x80);
    }
    return bad;
}

// There are no expectations on the result: the test passes if the loader returns from all 150
// damaged copies.
TEST(CorruptInput, ModelInformationMembers) {
    const int32_t uv[3] = {1, 2, 3};
    formats::ModelInfoMember m;
    m.Record(formats::modelinfo::kObjects, {formats::ObjectEntry(2, 50, "crate", "t", 5, 0x3, 255, uv)}, 1, 2);
    m.Record(formats::modelinfo::kPeds, {formats::PedEntry(60, "Student")});
    m.Record(formats::modelinfo::kVehicles, {formats::VehicleEntry(70, "taxicab", "car", 1, 1)});
    m.Record(formats::modelinfo::kWeapons, {formats::WeaponEntry(80, "bat", "w", 1, 0, 1)});
    const std::vector<uint8_t> good = m.Build();
    std::mt19937 rng(1);
    for (int i = 0; i < kRounds; ++i) {
        std::vector<uint8_t> bad = Damage(good, rng);
        // The loader gets the data from byte 4 on. With a copy cut to 3 bytes, size - 4 would wrap
        // to a huge unsigned length, so such copies are left out.
        if (bad.size() < 4) continue;
        CFileLoader::LoadBinObjectTypes(bad.data() + 4, static_cast<uint32_t>(bad.size() - 4), "fuzz.IMG");
    }
    // What the damaged copies registered stays in static model information, so it is set up afresh
    // for the tests that run after this one.
    CModelInfo::Initialise();
    InitModelIndices();
}

// Hands the reader real section loaders, so that damaged sections are parsed and not just passed
// over. The same member objects are returned whatever the index, so a wildly wrong element count
// costs no memory here, and the loaders live as long as the PassAll they belong to.
class PassAll : public IplFileFormat::IplLoader {
public:
    using IplLoader::IplLoader;
    IplFileFormat::SectionLoader* BeginSectionsElement(int) override { return &m_sections; }

private:
    struct Sections : IplFileFormat::SectionLoader {
        IplFileFormat::ObjectInstanceLoader objects;
        IplFileFormat::PathLoader paths;
        IplFileFormat::PathPointsLoader points;
        IplFileFormat::ObjectInstanceLoader* BeginObjectInstancesElement(int) override { return &objects; }
        IplFileFormat::PathLoader* BeginPathsElement(int) override { return &paths; }
    } m_sections;
};

TEST(CorruptInput, PlacementFiles) {
    formats::PlacedTrigger trig;
    trig.name = "t";
    std::vector<formats::PlacedObject> objects(3);
    const std::vector<uint8_t> good = formats::PlacementBuilder()
                                          .Instances(objects)
                                          .Triggers({trig})
                                          .Paths("p", 2)
                                          .Pois("q", 1)
                                          .Rails("r", 0, {1, 2, 3})
                                          .Perimeters("m", {1, 2})
                                          .Points("pt", "x")
                                          .Build();
    std::mt19937 rng(2);
    for (int i = 0; i < kRounds; ++i) {
        std::vector<uint8_t> bad = Damage(good, rng);
        IplDef slot;
        slot.worldDataEnabled = 1;
        slot.loadWholeNext = 1;
        PassAll file(&slot);
        // The stream reads from the bytes of bad, which therefore has to outlive it. A copy cut to
        // nothing gives a stream of length 0.
        InStream s(bad.data(), static_cast<int>(bad.size()));
        file.Read(&s);
        // However the counts and lengths in the file were changed, the read position must not pass
        // the end of the cut copy.
        EXPECT_LE(s.GetOffset(), static_cast<int>(bad.size()));
    }
}

TEST(CorruptInput, ChunksDirectoriesAndArchives) {
    formats::ChunkBuilder b;
    uint32_t target = b.AddWord(1);
    b.AddPointer(target);
    b.AddPointer(0);
    const std::vector<uint8_t> chunk = b.Build(0x54444354u);
    const formats::DirImage dir = formats::BuildDirImage({{"a", {1}}, {"b", {2}}});
    formats::TextArchiveWriter w;
    w.Archive().Write(3, "Count");
    CVector v(1, 2, 3);
    w.Archive().Write(v, "Pos");
    const std::string text = w.Text();
    const std::vector<uint8_t> bin = formats::BuildBinArchive({{"A", {0, 0, 0, 1}}, {"B", {}}});
    const std::vector<uint8_t> cache = formats::BuildFileCache({{"x", {1, 2}}, {"y", {3}}});

    std::mt19937 rng(3);
    for (int i = 0; i < kRounds; ++i) {
        // The braces evaluate their elements from left to right, so the four calls of Damage draw
        // from rng in a fixed order and a round can be repeated.
        CacheDisc disc({{"c.txd", Damage(chunk, rng)},
                        {"d.DIR", Damage(dir.dir, rng)},
                        {"t.dat", Damage(std::vector<uint8_t>(text.begin(), text.end()), rng)},
                        {"b.bin", Damage(bin, rng)}});
        // The result goes on without a check, so Destroy has to accept whatever a failed load
        // returns.
        CTexDictionary::Destroy(TexDictLoad("c.txd"));
        CDirectory d(4);
        d.ReadDirFile("d.DIR", -1);
        FileArchive* a = FileArchive::Create("t.dat", FileArchive::Mode::Read, false);
        // A damaged archive may be refused. If it opens, the names may no longer match, so the
        // values read are not looked at.
        if (a != nullptr) {
            int count;
            CVector pos;
            a->Read(&count, "Count");
            a->Read(&pos, "Pos");
            FileArchive::Release(a);
        }
        BinArchive::Release(BinArchive::Create("b.bin", 0));
    }
    // The cache image itself, damaged.
    for (int i = 0; i < kRounds; ++i) {
        AlignedBufferFactory::Instance().AdoptCache(Damage(cache, rng), "fuzz cache");
        // Damage to the image can lose the entry, and then the round has nothing to read.
        if (const FileCacheEntry* e = AlignedBufferFactory::Instance().GetCachedFile("x")) {
            BufferedStream* s = BufferedStream::OpenForRead("x", 0x20000);
            uint8_t out[8];
            // The good file holds 2 bytes, but the entry's size may itself be damaged. The read
            // asks for 8, the room in out, and may not give more than the entry claims.
            EXPECT_LE(s->Read(out, 8), static_cast<int32_t>(e->size));
            s->Close();
        }
    }
    // The last damaged image would otherwise remain the cache for later tests.
    AlignedBufferFactory::Instance().ReleaseCacheFile();
}

TEST(CorruptInput, LevelFilesAndImages) {
    std::vector<formats::CachedFile> files = formats::BuildSampleLevel(5, 5);
    ASSERT_TRUE(formats::AddSampleLevelSources(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc", files));
    std::mt19937 rng(4);
    for (int i = 0; i < 40; ++i) {
        // Each round starts again from the good files, so damage does not pile up from one round
        // to the next.
        std::vector<formats::CachedFile> bad = files;
        for (auto& f : bad) f.bytes = Damage(f.bytes, rng);
        CacheDisc disc(bad);
        CFileLoader::LoadLevel("Config/Dat/default.dat");
        CFileLoader::LoadLevel("Config/world.dat");
    }
    CModelInfo::Initialise();
    InitModelIndices();
    CTexDictionary::Destroy(CTexDictionary::m_current);
}

}  // namespace
