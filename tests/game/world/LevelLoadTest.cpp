/*
 * Exercises the way a level reaches memory: text lines become directives, directives load
 * model-information images and texture dictionaries, and model files then hand their clumps and
 * atomics to the models those images declared. Most tests build their input in memory with the
 * format writers, present it as a disc, run one loader and look at the global model, streaming and
 * texture tables. Because those tables are shared, the fixture resets them before and after each
 * test. Damaged input is checked through the exact lines written to stderr. The last tests cover
 * the model index table and the ownership of textures.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>

#include "support/CacheDisc.h"
#include "base/Hash.h"
#include "formats/ByteWriter.h"
#include "formats/ChunkImage.h"
#include "formats/ModelInfoFile.h"
#include "formats/ModelImage.h"
#include "formats/TexDictionary.h"
#include "host/Disc.h"
#include "support/TempDir.h"
#include "game/visuals/Clouds.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "engine/render/TexDictLoad.h"
#include "game/world/FileLoader.h"
#include "base/BufferedStream.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/core/ModelIndices.h"
#include "support/GameEffectsService.h"

namespace {

constexpr int32_t kNoUv[3] = {0, 0, 0};

// A model image of one clump: a root frame of that name carrying one atomic.
std::vector<uint8_t> ClumpChunk(const std::string& frameName) {
    // Parent -1 makes the frame a root, and the pair {0, 0} ties the atomic to frame 0 and
    // geometry 0. The frame's name matters because the model file loaders find the model to fill
    // by it.
    formats::ModelClump clump;
    clump.frames = {{frameName, -1}};
    clump.geometries.resize(1);
    clump.geometries[0].materials = {{"wall", {255, 255, 255, 255}}};
    clump.atomics = {{0, 0}};
    return formats::WriteModel({clump});
}

// The lines a call writes to stderr.
std::vector<std::string> Messages(const std::function<void()>& call) {
    // Everything written to stderr during the call is held back and split at line ends. A closing
    // newline adds no empty entry, and a silent call gives an empty list, so callers can compare
    // the number of lines directly.
    testing::internal::CaptureStderr();
    call();
    std::istringstream out(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) all += l + "\n";
    return all;
}

// The tables are reset on both sides of a test, so neither a test that stopped early nor the tests
// outside this fixture affect the counts. Image supplies the same three models to most tests: 100
// "trafficcone" and 101 "Hero" are simple models, and 102 "Tree" is a clump model.
class Level : public ::testing::Test {
protected:
    // The sky dome's layers the level files name, as the stages install them.
    void SetUp() override {
        Reset();
        InstallGameEffects();
    }
    void TearDown() override {
        RemoveGameEffects();
        Reset();
        // Frees the dictionary that a level load, or the test itself, left as the current one.
        CTexDictionary::Destroy(CTexDictionary::m_current);
    }
    static void Reset() {
        CModelInfo::Initialise();
        InitModelIndices();
        CStreaming::ResetIndex();
        Clouds::ClearSkyDome();
    }
    // The two members take one 2048-byte sector each, so the image is 4096 bytes. Entry 0 of the
    // result is the directory and entry 1 the image, an order that the tests damaging one of them
    // rely on.
    static std::vector<formats::CachedFile> Image(const std::string& name) {
        formats::ModelInfoMember a;
        a.Record(formats::modelinfo::kObjects, {formats::ObjectEntry(0, 100, "trafficcone", "props", 50, 0, 255, kNoUv)}, 5, 5);
        formats::ModelInfoMember b;
        b.Record(formats::modelinfo::kObjects, {formats::ObjectEntry(0, 101, "Hero", "props", 50, 0, 255, kNoUv)});
        b.Record(formats::modelinfo::kAccessories, {formats::NamedEntry(102, "Tree", "props")});
        formats::DirImage img = formats::BuildModelInfoImage({{"a.ide", a.Build()}, {"b.ide", b.Build()}});
        return {{name + ".DIR", img.dir}, {name + ".IMG", img.img}};
    }
};

TEST_F(Level, LoadLineBlanksControlsAndCommas) {
    // Blanks and control bytes at the start are dropped, the carriage return at the end goes too,
    // and a comma reads as a space. The third line is empty and the fourth holds only blanks: both
    // give an empty string, so only the null pointer marks the end of the file.
    CacheDisc disc({{"t.dat", Bytes("  \tIMGIDE,Config/x\r\n\x01\x90word\n\n   \n")}});
    int h = CFileMgr::OpenFile("t.dat", "r");
    EXPECT_STREQ(CFileLoader::LoadLine(h), "IMGIDE Config/x");
    EXPECT_STREQ(CFileLoader::LoadLine(h), "word");
    EXPECT_STREQ(CFileLoader::LoadLine(h), "");
    EXPECT_STREQ(CFileLoader::LoadLine(h), "");
    EXPECT_EQ(CFileLoader::LoadLine(h), nullptr);
    CFileMgr::CloseFile(h);
}

TEST_F(Level, DirectivesCommentsAndExit) {
    std::vector<formats::CachedFile> files = Image("Config/Img/props");
    std::vector<formats::CachedFile> other = Image("Config/Img/late");
    files.insert(files.end(), other.begin(), other.end());
    // Directives may be indented, as SKY_DOME is, or separated by a comma, as the IMGIDE for props
    // is. Names are matched by case, so the lower-case imgide is no directive, and EXIT ends the
    // reading before the last line.
    files.push_back({"Config/Dat/default.dat",
                     Bytes(formats::BuildLevelFile({"# a comment",
                                                    "",
                                                    "   SKY_DOME clouds1",
                                                    "#IMGIDE Config/Img/late",
                                                    "imgide Config/Img/late",
                                                    "COLFILE 0 whatever",
                                                    "IMGIDE,Config/Img/props",
                                                    "EXIT",
                                                    "IMGIDE Config/Img/late"}))});
    CacheDisc disc(files);
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
    EXPECT_NE(CModelInfo::GetModelInfo(100), nullptr);
    EXPECT_NE(CModelInfo::GetModelInfo(102), nullptr);
    EXPECT_EQ(CModelInfo::CountModels(), 3);  // nothing from "late"
    // Declaring a model also sets the global index that goes with its name, so "trafficcone" at
    // index 100 ends up here.
    EXPECT_EQ(MI_TRAFFICCONE, 100);
    ASSERT_EQ(Clouds::g_iSkyDomeCount, 1);
    EXPECT_EQ(Clouds::g_SkyDome[0].name, "clouds1");
    ASSERT_EQ(CStreaming::ms_StreamingInfoBlocksCount, 1u);
    EXPECT_NE(CTexDictionary::m_current, nullptr);
    EXPECT_FALSE(CFileLoader::LoadLevel("Config/missing.dat"));
    // Every file handle must be free again, also after the failed attempt to open a missing level
    // file.
    for (int i = 0; i < CFileMgr::kNumHandles; ++i) EXPECT_EQ(CFileMgr::m_pStream[i], nullptr);
}

TEST_F(Level, CommentOnlyLevelKeepsTheLevelDictionary) {
    CacheDisc disc({{"c.dat", Bytes("# nothing\n\n#HIERFILE x\n")}});
    CTexDictionary* before = CTexDictionary::Create();
    // Made current before the load so that a replacement would be noticed. It is still current at
    // the end, which leaves it to TearDown to free.
    CTexDictionary::m_current = before;
    ASSERT_TRUE(CFileLoader::LoadLevel("c.dat"));
    EXPECT_EQ(CTexDictionary::m_current, before);
    EXPECT_EQ(CModelInfo::CountModels(), 0);
}

TEST_F(Level, BrokenImagesLoadNothingOrSkipTheBadMember) {
    std::vector<formats::CachedFile> files = Image("good");
    std::vector<formats::CachedFile> shortImg = Image("short");
    // Entry 1 is the image. The directory stays intact and lists more bytes than the image now
    // holds, so the whole image is refused.
    shortImg[1].bytes.resize(shortImg[1].bytes.size() - 100);  // the image is shorter than listed
    std::vector<formats::CachedFile> badMember = Image("badm");
    // The length word starts with its most significant byte, so 0x7F there claims about two
    // thousand million bytes in a member of one sector. Only this member is dropped, and with it
    // model 100.
    badMember[1].bytes[0] = 0x7F;  // first member's length beyond its sectors
    files.insert(files.end(), shortImg.begin(), shortImg.end());
    files.insert(files.end(), badMember.begin(), badMember.end());
    files.push_back({"nodir.IMG", {}});
    CacheDisc disc(files);
    CFileLoader::LoadIDEimage("nodir");
    CFileLoader::LoadIDEimage("short");
    // Checked before "badm" is loaded, because that image does add models.
    EXPECT_EQ(CModelInfo::CountModels(), 0);
    CFileLoader::LoadIDEimage("badm");
    EXPECT_EQ(CModelInfo::GetModelInfo(100), nullptr);
    EXPECT_NE(CModelInfo::GetModelInfo(101), nullptr);  // the second member still loads
}

// Lines that are not directives are skipped and counted, one message a
// file; a file with nothing to load says so.
TEST_F(Level, LevelFilesSayOnceWhatTheySkipped) {
    // A fixed seed gives the same 600 bytes on every run, which the line counts expected for
    // junk.dat depend on.
    std::mt19937 rng(7);
    std::vector<uint8_t> junk(600);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(rng());
    std::vector<formats::CachedFile> files = Image("good");
    files.push_back({"empty.dat", {}});
    files.push_back({"comments.dat", Bytes("# nothing here\n\n")});
    files.push_back({"junk.dat", junk});
    files.push_back({"mixed.dat", Bytes("# c\nIMGIDE good\nthis is not a directive\nimgide good\n\nSKY_DOME s\n")});
    CacheDisc disc(files);
    struct Case {
        const char* file;
        std::vector<std::string> expected;  // a trailing '*': the line starts so
    };
    // The order of the expected lines matters as well: what a directive reports while it runs,
    // such as the two missing sky dome files, comes before the summary of skipped lines at the end
    // of the file.
    const Case cases[] = {
        {"empty.dat", {"empty.dat: empty; nothing loaded"}},
        {"comments.dat", {"comments.dat: no directives; nothing loaded"}},
        {"junk.dat",
         {"junk.dat: 4 of 5 lines are not directives and were skipped (the first is line *",
          "junk.dat: no directives; nothing loaded"}},
        {"mixed.dat",
         {"MODELS/SKYDOME/s.TXD: texture dictionary not loaded", "MODELS/SKYDOME/s.DFF: *",
          "mixed.dat: 2 of 6 lines are not directives and were skipped (the first is line 3: "
          "\"this is not a directive\")"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Messages([&] { EXPECT_TRUE(CFileLoader::LoadLevel(c.file)); });
        // The number of lines is settled first, which keeps the indexing below within both lists
        // and shows the whole output when it differs.
        ASSERT_EQ(lines.size(), c.expected.size()) << c.file << "\n" << Joined(lines);
        for (size_t i = 0; i < lines.size(); ++i) {
            const std::string& want = c.expected[i];
            // The star itself is left out: the line only has to begin with the text before it.
            // This serves messages whose ending quotes random bytes or gives a reason not fixed
            // here.
            if (!want.empty() && want.back() == '*') {
                EXPECT_EQ(lines[i].substr(0, want.size() - 1), want.substr(0, want.size() - 1)) << c.file;
            } else {
                EXPECT_EQ(lines[i], want) << c.file;
            }
        }
    }
    EXPECT_EQ(CModelInfo::CountModels(), 3);  // "good", twice over the same models
}

// A model-information image that cannot be loaded gets one message, naming
// the file at fault and what is wrong with it, and loads nothing.
TEST_F(Level, ImageMessagesNameTheFileAtFault) {
    // Builds a directory by hand, so that it can hold records a proper writer would not produce.
    // Each record is 32 bytes: offset and size, both counted in sectors of 2048 bytes, and a name
    // of 24 bytes.
    auto dirOf = [](std::vector<std::tuple<uint32_t, uint32_t, std::string>> records) {
        formats::ByteWriter w;
        for (const auto& [offset, size, name] : records) {
            w.u32(offset);
            w.u32(size);
            w.fixed(name, 24);
        }
        return w.data();
    };
    std::mt19937 rng(9);
    // 64 bytes make exactly two records, so the directory passes the length check and is refused
    // for what its records contain.
    std::vector<uint8_t> random(64);
    for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
    std::vector<formats::CachedFile> files;
    auto add = [&](const std::string& name, std::vector<uint8_t> dir, std::vector<uint8_t> img) {
        files.push_back({name + ".DIR", std::move(dir)});
        files.push_back({name + ".IMG", std::move(img)});
    };
    const std::vector<formats::CachedFile> good = Image("x");
    // Takes its argument by value, so the good image stays whole for the other cases. Cutting more
    // than there is gives an empty file.
    auto cutBy = [](std::vector<uint8_t> bytes, size_t n) {
        bytes.resize(bytes.size() > n ? bytes.size() - n : 0);
        return bytes;
    };
    // One record more than the 80 allowed. The count is refused before the records are looked at,
    // which is why this message differs from the one for three zero records.
    add("zeros81", std::vector<uint8_t>(81 * 32, 0), {});
    add("zeros3", std::vector<uint8_t>(3 * 32, 0), {});
    add("random", random, good[1].bytes);
    // The two records take 64 bytes, and 64 - 24 = 40 is not a multiple of 32.
    add("cut", cutBy(good[0].bytes, 24), good[1].bytes);
    add("empty", dirOf({{0, 0, "a.ide"}}), good[1].bytes);
    add("huge", dirOf({{0, 0x7FFFFFFF, "a.ide"}}), good[1].bytes);
    // The records claim 3 + 1 sectors, or 8192 bytes, where the image has 4096. The second also
    // starts at sector 1, inside the first, so the message carries both complaints.
    add("sizes", dirOf({{0, 3, "a.ide"}, {1, 1, "b.ide"}}), good[1].bytes);
    // The image keeps 4096 - 100 = 3996 bytes, the figure that the message must show against the
    // 4096 listed.
    add("short", good[0].bytes, cutBy(good[1].bytes, 100));
    std::vector<uint8_t> badLengths = good[1].bytes;
    badLengths[0] = 0x7F;
    // The second member begins at byte 2048, the next sector. Replacing the top byte of a length
    // of 84 gives 0x7F000054, the 2130706516 in the message.
    badLengths[2048] = 0x7F;
    add("lengths", good[0].bytes, badLengths);
    files.push_back({"noimg.DIR", good[0].bytes});
    files.push_back({"nodir.IMG", good[1].bytes});
    files.push_back({"none.DIR", {}});
    CacheDisc disc(files);
    TempDir emptyDisc;  // files not in the cache are looked for here
    // Mounting a folder with nothing in it makes the missing halves of "noimg" and "nodir" truly
    // missing, whatever an earlier test had mounted.
    ASSERT_TRUE(platform::DiscMount(emptyDisc.Path().string()));
    struct Case {
        const char* name;
        std::string message;
    };
    const Case cases[] = {
        {"zeros81",
         "zeros81.DIR: damaged: 81 records, more than the 80 a model-information directory may list; model "
         "information not loaded"},
        {"zeros3",
         "zeros3.DIR: damaged: 3 of 3 records are unusable; the first: record 0 has no readable name; model "
         "information not loaded"},
        {"random", "random.DIR: damaged: 2 of 2 records are unusable; the first: record 0 has no readable name; "
                   "model information not loaded"},
        {"cut", "cut.DIR: damaged: 40 bytes are not a whole number of 32-byte records; model information not loaded"},
        {"empty", "empty.DIR: damaged: 1 of 1 records are unusable; the first: record 0 (\"a.ide\") is 0 sectors "
                  "long, too short for a member; model information not loaded"},
        {"huge", "huge.DIR: damaged: 1 of 1 records are unusable; the first: record 0 (\"a.ide\") is 2147483647 "
                 "sectors long, more than a disc file can hold; model information not loaded"},
        {"sizes", "sizes.DIR: damaged: its records list 8192 bytes of members, more than the 4096 of sizes.IMG, "
                  "and do not follow each other; model information not loaded"},
        {"short", "short.IMG: cut short: holds 3996 bytes, short.DIR lists 4096; model information not loaded"},
        {"lengths", "lengths.IMG: 2 of 2 members skipped: their length word does not fit their sectors (the first: "
                    "member 0 (\"a.ide\") gives 2130706516 bytes in 2048)"},
        {"noimg", "noimg.IMG: missing; model information not loaded"},
        {"nodir", "nodir.DIR: missing; model information not loaded"},
        {"none", "none.DIR: empty; no model information loaded"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = Messages([&] { CFileLoader::LoadIDEimage(c.name); });
        // The whole output is compared, so a second message for the same image fails the case as
        // surely as a wrong one.
        EXPECT_EQ(Joined(lines), c.message + "\n") << c.name;
    }
    // Not one of the cases may add a model, including "lengths", where the directory is sound and
    // both members are skipped one by one.
    EXPECT_EQ(CModelInfo::CountModels(), 0);
}

// Files on a disc folder that are not regular files, or too big to be what
// they claim, are refused with what they are, and nothing waits on a pipe.
TEST_F(Level, DiscFilesThatAreNoFilesSayWhatTheyAre) {
    TempDir dir;
    const std::filesystem::path root = dir.Path();
    ASSERT_FALSE(root.empty());
    std::vector<formats::CachedFile> img = Image("x");
    ASSERT_TRUE(formats::WriteHostFile((root / "Config/Ide/pipe.DIR").string(), img[0].bytes));
    // Opening a named pipe for reading normally waits until something writes to it. The loader has
    // to recognise the pipe before it reads, or the test would hang here instead of failing.
    ASSERT_EQ(mkfifo((root / "Config/Ide/pipe.IMG").c_str(), 0644), 0);
    std::filesystem::create_directories(root / "Config/Ide/folder.DIR");
    std::filesystem::create_directories(root / "Config/level.dat");
    // mkfifo creates no folders, so this one must exist before the pipe is made in it.
    std::filesystem::create_directories(root / "Models");
    ASSERT_EQ(mkfifo((root / "Models/pipe.dff").c_str(), 0644), 0);
    // A directory of 32 MB of zeros, sparse: refused before it is read.
    ASSERT_TRUE(formats::WriteHostFile((root / "Config/Ide/big.DIR").string(), std::string()));
    // The file grows without data being written. Its 32 MB divided by 32 bytes a record gives the
    // 1048576 records in the message.
    std::filesystem::resize_file(root / "Config/Ide/big.DIR", 32u << 20);
    ASSERT_TRUE(platform::DiscMount(root.string()));
    CFileMgr::Initialise();
    // Five loads run under one capture, so the comparison below also fixes the order of the
    // messages and allows exactly one for each load.
    const std::vector<std::string> lines = Messages([] {
        CFileLoader::LoadIDEimage("Config/Ide/pipe");
        CFileLoader::LoadIDEimage("Config/Ide/folder");
        CFileLoader::LoadIDEimage("Config/Ide/big");
        EXPECT_FALSE(CFileLoader::LoadLevel("Config/level.dat"));
        CFileLoader::LoadClumpFile("Models/pipe.dff");
    });
    EXPECT_EQ(Joined(lines),
              "Config/Ide/pipe.IMG: is a named pipe, socket or device, not a file; model information not loaded\n"
              "Config/Ide/folder.DIR: is a folder, not a file; model information not loaded\n"
              "Config/Ide/big.DIR: damaged: 1048576 records, more than the 80 a model-information directory may "
              "list; model information not loaded\n"
              "Config/level.dat: is a folder, not a file; level file not loaded\n"
              "Models/pipe.dff: is a named pipe, socket or device, not a file; model file not loaded\n");
    EXPECT_EQ(CModelInfo::CountModels(), 0);
    platform::DiscShutdown();
}

TEST_F(Level, HierFileHandsEveryClumpToItsModel) {
    std::vector<uint8_t> file;
    // Three clumps stand one after another in one file. The first names a simple model, the second
    // a clump model and the third no model at all, and a clump without a taker must not upset the
    // loading.
    for (const char* name : {"Hero", "Tree", "Nobody"}) {
        std::vector<uint8_t> c = ClumpChunk(name);
        file.insert(file.end(), c.begin(), c.end());
    }
    std::vector<formats::CachedFile> files = Image("img");
    files.push_back({"Models/world.dff", file});
    std::vector<uint8_t> cut = ClumpChunk("Hero");
    // Two bytes are missing at the end. A file cut like this must give nothing to the model.
    cut.resize(cut.size() - 2);
    files.push_back({"Models/cut.dff", cut});
    files.push_back({"Models/one.dff", ClumpChunk("hero")});
    CacheDisc disc(files);
    CFileLoader::LoadIDEimage("img");
    CFileLoader::LoadClumpFile("Models/world.dff");
    // A simple model takes no clump; the clump model takes its own.
    EXPECT_EQ(CModelInfo::GetModelInfo(101)->GetQvlObject(), nullptr);
    CClumpModelInfo* tree = CModelInfo::GetClumpModelInfo(102);
    ASSERT_NE(tree->m_pClump, nullptr);
    EXPECT_STREQ(tree->m_pClump->GetFrame()->GetName(), "Tree");
    CFileLoader::LoadClumpFile("Models/cut.dff");
    EXPECT_EQ(CModelInfo::GetModelInfo(101)->GetQvlObject(), nullptr);
    // The frame here is called "hero" while the model is "Hero": names are matched without regard
    // to case.
    CFileLoader::LoadAtomicFile("Models/one.dff");
    // The simple model keeps the atomic, labelled with its model index.
    CSimpleModelInfo* hero = CModelInfo::GetSimpleModelInfo(101);
    ASSERT_NE(hero->m_pAtomic, nullptr);
    EXPECT_EQ(hero->m_pAtomic->m_nUser, 101u);
    // The atomic was taken out of the clump it was loaded in, so it no longer points to one.
    EXPECT_EQ(hero->m_pAtomic->GetClump(), nullptr);
    ASSERT_NE(hero->m_pAtomic->GetGeometry(), nullptr);
    EXPECT_STREQ(hero->m_pAtomic->GetGeometry()->GetMaterial(0)->GetTextureName(), "wall");
    // An instance is a clone sharing the loaded geometry.
    NrBase* instance = hero->CreateInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_type, NRTYPE_ATOMIC);
    // The test owns the instances it asks for, and each kind goes back through the function for
    // its own type.
    CAtomic::Destroy(static_cast<CAtomic*>(instance));
    instance = tree->CreateInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->m_type, NRTYPE_CLUMP);
    CClump::Destroy(static_cast<CClump*>(instance));
}

TEST_F(Level, StreamedModelsReachTheirDescriptions) {
    std::vector<formats::CachedFile> files = Image("img");
    CacheDisc disc(files);
    CFileLoader::LoadIDEimage("img");
    // The frame name fits no model in the image, so whatever finds its place below did so by the
    // index passed in.
    const std::vector<uint8_t> tree = ClumpChunk("SomeOtherName");
    auto stream = [&](const std::vector<uint8_t>& bytes) {
        return BufferedStream::OpenFromMemory(bytes.data(), int32_t(bytes.size()));
    };
    BufferedStream* s = stream(tree);
    EXPECT_TRUE(CFileLoader::LoadClumpFile(s, 102));
    s->Close();
    EXPECT_NE(CModelInfo::GetModelInfo(102)->GetQvlObject(), nullptr) << "streamed clumps go by index, not name";
    s = stream(tree);
    EXPECT_TRUE(CFileLoader::LoadAtomicFile(s, 101));
    s->Close();
    CAtomic* atomic = CModelInfo::GetSimpleModelInfo(101)->m_pAtomic;
    ASSERT_NE(atomic, nullptr);
    EXPECT_EQ(atomic->GetFrame(), nullptr) << "a streamed atomic leaves its frame";
    EXPECT_EQ(atomic->m_nUser, 101u) << "labelled by its model's own name";
    s = stream(tree);
    // False from the start call means that no second step is waiting, not that the load failed.
    // The finish call then has nothing pending and returns false too, and the model still holds
    // its clump.
    EXPECT_FALSE(CFileLoader::StartLoadClumpFile(s, 102)) << "complete after the first step";
    EXPECT_FALSE(CFileLoader::FinishLoadClumpFile(s, 102));
    s->Close();
    EXPECT_NE(CModelInfo::GetModelInfo(102)->GetQvlObject(), nullptr);
    s = stream(tree);
    EXPECT_FALSE(CFileLoader::LoadClumpFile(s, 101)) << "a simple model takes no clump";
    s->Close();
    std::vector<uint8_t> bad = tree;
    // A single changed byte makes the clump record one the reader does not accept. The caller
    // learns of it through the false result, not through a crash or a half-filled model.
    bad[48] = 9;  // the clump record is of another kind
    s = stream(bad);
    EXPECT_FALSE(CFileLoader::LoadClumpFile(s, 102)) << "a rejected model is reported to the streaming system";
    s->Close();
    s = stream(tree);
    EXPECT_FALSE(CFileLoader::LoadClumpFile(s, 12345)) << "no description: the clone is dropped";
    s->Close();
}

// Two atomics for one simple model, from a model file and streamed: the model
// keeps the one handed last, and the replaced one is freed once, after the
// clump's frames stopped listing it.
TEST_F(Level, TwoAtomicsForOneSimpleModelKeepTheLastOne) {
    formats::ModelClump twice;
    // The names differ only in case, so both frames belong to the model "Hero". Each atomic has
    // its own frame and geometry, and the texture names "wall" and "roof" tell which of the two
    // was kept.
    twice.frames = {{"Hero", -1}, {"hero", 0}};
    twice.geometries.resize(2);
    twice.geometries[0].materials = {{"wall", {255, 255, 255, 255}}};
    twice.geometries[1].materials = {{"roof", {255, 255, 255, 255}}};
    twice.atomics = {{0, 0}, {1, 1}};
    const std::vector<uint8_t> file = formats::WriteModel({twice});
    std::vector<formats::CachedFile> files = Image("img");
    files.push_back({"Models/twice.dff", file});
    CacheDisc disc(files);
    CFileLoader::LoadIDEimage("img");
    CSimpleModelInfo* hero = CModelInfo::GetSimpleModelInfo(101);
    // Missing parts give "(none)", so a load that left nothing shows up as a failed comparison and
    // not as a crash in the test.
    auto keptTexture = [hero]() -> std::string {
        if (hero->m_pAtomic == nullptr || hero->m_pAtomic->GetGeometry() == nullptr) return "(none)";
        return hero->m_pAtomic->GetGeometry()->GetMaterial(0)->GetTextureName();
    };

    CFileLoader::LoadAtomicFile("Models/twice.dff");
    EXPECT_EQ(keptTexture(), "roof");
    EXPECT_EQ(hero->m_pAtomic->m_nUser, 101u);

    // The model already holds the atomic from the file load. The streamed pair must replace it and
    // then replace each other, and again the second one stays.
    BufferedStream* s = BufferedStream::OpenFromMemory(file.data(), int32_t(file.size()));
    EXPECT_TRUE(CFileLoader::LoadAtomicFile(s, 101));
    s->Close();
    EXPECT_EQ(keptTexture(), "roof");
    EXPECT_EQ(hero->m_pAtomic->GetFrame(), nullptr);
    hero->DeleteQvlObject();
}

TEST_F(Level, GetFilename) {
    // The text after the backslash is returned even though it still contains a slash. Slashes are
    // cut only where there is no backslash, and then at the last one.
    EXPECT_STREQ(CFileLoader::GetFilename("a/b\\c/d.txd"), "c/d.txd");
    EXPECT_STREQ(CFileLoader::GetFilename("a/b/d.txd"), "d.txd");
    EXPECT_STREQ(CFileLoader::GetFilename("d.txd"), "d.txd");
}

TEST_F(Level, DirectivePathsStayInsideTheDisc) {
    TempDir dir;
    const std::filesystem::path base = dir.Path();
    ASSERT_FALSE(base.empty());
    std::vector<formats::CachedFile> img = Image("x");
    // A complete and valid image lies next to the mounted folder, not inside it. If either path in
    // the level file climbed out of the root, models would load and the count at the end would not
    // be 0.
    ASSERT_TRUE(formats::WriteHostFile((base / "outside.DIR").string(), img[0].bytes));
    ASSERT_TRUE(formats::WriteHostFile((base / "outside.IMG").string(), img[1].bytes));
    ASSERT_TRUE(formats::WriteHostFile((base / "root/Config/world.dat").string(),
                                       std::string("IMGIDE ../outside\nIMGIDE /../outside\n")));
    ASSERT_TRUE(platform::DiscMount((base / "root").string()));
    CFileMgr::Initialise();
    // The level itself still loads: a path leading outside fails its own directive and not the
    // whole file.
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/world.dat"));
    EXPECT_EQ(CModelInfo::CountModels(), 0);
}

TEST(ModelIndices, NameTableAndIndexFile) {
    InitModelIndices();
    EXPECT_EQ(&MI_START, &g_aModelIndexGlobals[0]);
    EXPECT_EQ(&MI_END, &g_aModelIndexGlobals[kNumModelIndexGlobals - 1]);
    EXPECT_EQ(MatchModelStringToModelIndexGlobalShitASSVariable("vflytrap"), &MI_PLANT25);
    // The text "NULL" is treated as no name, so it must not find an index to set.
    EXPECT_EQ(MatchModelStringToModelIndexGlobalShitASSVariable("NULL"), nullptr);
    EXPECT_EQ(MatchModelStringToModelIndexGlobalShitASSVariable("nosuchmodel"), nullptr);
    // Matching ignores case here as well, and the given index is stored in the global that belongs
    // to the name. MI_PXVFLYTRAP stays at -1, since a similar name is not enough.
    MatchModelString("VFLYTRAP", 77);
    EXPECT_EQ(MI_PLANT25, 77);
    EXPECT_EQ(MI_PXVFLYTRAP, -1);
    EXPECT_TRUE(IsMIPlant(77));
    EXPECT_FALSE(IsMIWindow(77));
    MatchModelString("DPE_DomesticGlsI", 90);
    EXPECT_TRUE(IsMIWindow(90));
    MatchModelString("RBandBall", 91);
    EXPECT_TRUE(IsMIUnlimitedAmmo(91));

    // The index file starts with the number of bytes that follow, here 8 for two indices. They
    // fill the globals from the first one on, in table order.
    formats::ByteWriter w;
    w.u32(8);
    w.s32(5);
    w.s32(6);
    EXPECT_TRUE(LoadModelIndexList(w.data().data(), static_cast<uint32_t>(w.size()), "MIListF.bin"));
    EXPECT_EQ(MI_START, 5);
    EXPECT_EQ(MI_TRAFFICCONE, 6);
    // Back to -1 everywhere, so that the last check can tell whether either refused file wrote
    // anything.
    InitModelIndices();
    formats::ByteWriter big;
    // The data is complete, but 433 indices are more than the table takes.
    big.u32(4 * 433);
    big.zeros(4 * 433);
    EXPECT_FALSE(LoadModelIndexList(big.data().data(), static_cast<uint32_t>(big.size()), "MIListF.bin"));
    formats::ByteWriter cut;
    // Announces 16 bytes and carries 4. The single index it does hold is 1, which must not reach
    // MI_START.
    cut.u32(16);
    cut.s32(1);
    EXPECT_FALSE(LoadModelIndexList(cut.data().data(), static_cast<uint32_t>(cut.size()), "MIListF.bin"));
    EXPECT_EQ(MI_START, -1);
}

// The screen worked out when the program is built lets every row's name
// through, in either case, so that skipping names it turns away changes
// nothing; and it does turn most other names away.
TEST(ModelIndices, ScreenPassesEveryRowName) {
    for (int i = 0; i < kNumModelIndexGlobals; ++i) {
        const char* name = g_StupidModelStringToModelGlobalShitASSVariableArray[i].name;
        if (name == nullptr) continue;
        std::string upper(name);
        // The cast to unsigned char is needed because toupper is undefined for negative values
        // other than EOF.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The screen may let a wrong name through, which costs only a full search, but it must not
        // turn a real one away, since that model's index would then stay unset.
        EXPECT_TRUE(ModelStringMayMatch(HashUCstring(name))) << name;
        EXPECT_TRUE(ModelStringMayMatch(HashUCstring(upper.c_str()))) << name;
        EXPECT_NE(MatchModelStringToModelIndexGlobalShitASSVariable(upper.c_str()), nullptr) << name;
    }
    int passed = 0;
    for (int i = 0; i < 1000; ++i) {
        passed += ModelStringMayMatch(HashUCstring(("Prop" + std::to_string(i)).c_str())) ? 1 : 0;
    }
    // A loose limit: fewer than a fifth of these invented names may pass, or the screen would save
    // little work.
    EXPECT_LT(passed, 200);
}

}  // namespace

TEST(LevelTextures, MoveTexturesEmptiesTheLoadedDictionaryIntoTheLevelOne) {
    CTexDictionary* level = CTexDictionary::Create();
    CTexDictionary* loaded = CTexDictionary::Create();
    ASSERT_NE(level, nullptr);
    ASSERT_NE(loaded, nullptr);
    CTexture a;
    CTexture b;
    ASSERT_TRUE(loaded->AddTexture(&a));
    ASSERT_TRUE(loaded->AddTexture(&b));

    // Each call moves the texture it is given out of the dictionary being walked, so the walk must
    // cope with the list shrinking under it. Both textures arriving in their old order shows that
    // none was missed.
    loaded->ForAllTextures(CFileLoader::MoveTexturesCB, level);

    EXPECT_EQ(loaded->GetNumTextures(), 0);
    EXPECT_EQ(level->GetNumTextures(), 2);
    EXPECT_EQ(level->FindTextureAt(0), &a);
    EXPECT_EQ(level->FindTextureAt(1), &b);
    EXPECT_EQ(a.m_pDictionary, level);
    // Both textures are local variables, so they leave the dictionary before it is destroyed and
    // it never has to deal with objects it did not allocate.
    level->RemoveTexture(&a);
    level->RemoveTexture(&b);
    CTexDictionary::Destroy(loaded);
    CTexDictionary::Destroy(level);
}

// A dictionary file's textures live in its image block, which goes when the
// loaded dictionary is destroyed after the move: the level dictionary keeps
// copies that own their pictures.
TEST(LevelTextures, TexdictionTexturesOutliveTheirFile) {
    formats::TplPicture pic;
    pic.width = pic.height = 4;
    pic.rgba.assign(16, 0x336699FFu);
    // The second entry has no picture at all. It still counts as a texture and has to be moved
    // along with the other.
    CacheDisc disc({{"Txd/yard.txd", formats::WriteTexDictionary({{"gravel", formats::WriteTplImage(pic)},
                                                                  {"no_picture", {}}})},
                    {"Config/tex.dat", Bytes("TEXDICTION Txd/yard.txd\nEXIT\n")}});
    CTexDictionary* level = CTexDictionary::Create();
    // The level load moves textures into whichever dictionary is current, so this one is put in
    // place first and is expected to stay there.
    CTexDictionary::m_current = level;
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/tex.dat"));
    EXPECT_EQ(CTexDictionary::m_current, level);
    ASSERT_EQ(level->GetNumTextures(), 2);
    CTexture* gravel = level->FindNamedTexture("GRAVEL");
    ASSERT_NE(gravel, nullptr);
    // Pixel data that still pointed into the image block would be gone by now, so the texture has
    // to report a copy of its own.
    EXPECT_EQ(gravel->GetOwnership(), CTexture::PixelDataOwnership::Copied);
    EXPECT_EQ(gravel->GetWidth(), 4u);
    EXPECT_EQ(gravel->GetPixelData()[0], 0x00) << "the copy's header is readable after its file went";
    EXPECT_NE(level->FindNamedTexture("no_picture"), nullptr);
    // Cleared before the dictionary is destroyed, so the global does not keep a dangling pointer.
    // No fixture does this for a plain TEST.
    CTexDictionary::m_current = nullptr;
    CTexDictionary::Destroy(level);
}
