#include <gtest/gtest.h>

#include "writers/formats/SampleKinds.h"
#include "writers/formats/SampleLevel.h"
#include "writers/formats/SampleTown.h"
#include "host/Disc.h"
#include "game/visuals/Clouds.h"
#include "game/streaming/ModelInfo.h"
#include "engine/render/TexDictLoad.h"
#include "game/world/FileLoader.h"
#include "base/FileMgr.h"
#include "game/world/InStream.h"
#include "game/placement/IplDef.h"
#include "game/placement/IplFileFormat.h"
#include "game/core/ModelIndices.h"
#include "support/GameEffectsService.h"

namespace {

struct Counter : IplFileFormat::SectionLoader {
    struct Objects : IplFileFormat::ObjectInstanceLoader {
        int created = 0;
        void Create(IplFileFormat::ObjectInstanceFileObject* o) override {
            created += CModelInfo::GetModelInfo(o->modelIndex) != nullptr ? 1 : 0;
        }
    } objects;
    IplFileFormat::ObjectInstanceLoader* BeginObjectInstancesElement(int) override { return &objects; }
};

struct Placement : IplFileFormat::IplLoader {
    Counter sections;
    using IplLoader::IplLoader;
    IplFileFormat::SectionLoader* BeginSectionsElement(int) override { return &sections; }
};

TEST(SampleLevel, BootsFromTheSampleDisc) {
    const ScopedGameEffects effects;  // the sky dome's layers, as the stages install them
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    CModelInfo::Initialise();
    InitModelIndices();
    Clouds::ClearSkyDome();

    testing::internal::CaptureStderr();
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
    ASSERT_TRUE(CFileLoader::LoadLevel("CONFIG/WORLD.DAT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the sample level loads without a word";
    // The locker prop, the go-kart, the three two-wheelers and the mower, five peds (the
    // prefect, the player, the two drivers and the constable), an accessory, clothing, the five sample
    // weapons (ball, firework, bat and its stump, photo camera), the
    // dodgeball, the spray can and the darts' dart, the special
    // characters' slots, the town's models (and the rail model when it has rails), and
    // the two cars with their wheels.
    const int railModel = formats::SampleTownPlan().rails.empty() ? 0 : 1;
    EXPECT_EQ(CModelInfo::CountModels(), 6 + 5 + 3 + 1 + 4 + 5 + 1 + 1 + 1 + 4 + 3 + formats::kSampleSpecialChars +
                                             static_cast<int>(formats::SampleTownPlan().models.size()) + railModel);
    EXPECT_EQ(MI_FIRSTSPECIALCHAR, formats::kSampleFirstSpecialIndex);
    EXPECT_EQ(MI_LASTSPECIALCHAR, formats::kSampleFirstSpecialIndex + formats::kSampleSpecialChars - 1);
    EXPECT_EQ(MI_TRAFFICCONE, 2000);
    EXPECT_EQ(MI_WEAPON_SLINGSHOT, 300);
    EXPECT_EQ(MI_ITEM_TICKET, 400);
    EXPECT_EQ(Clouds::g_iSkyDomeCount, 3);

    int handle = CFileMgr::OpenFile(formats::kSamplePlacementFile, "rb");
    ASSERT_NE(handle, 0);
    std::vector<unsigned char> bytes(static_cast<size_t>(CFileMgr::GetFileSize(handle)));
    ASSERT_EQ(CFileMgr::Read(handle, reinterpret_cast<char*>(bytes.data()), static_cast<int>(bytes.size())),
              static_cast<int>(bytes.size()));
    CFileMgr::CloseFile(handle);
    IplDef slot;
    slot.worldDataEnabled = 1;
    slot.loadWholeNext = 1;
    Placement file(&slot);
    InStream s(bytes.data(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(file.Read(&s));
    EXPECT_EQ(file.sections.objects.created, 12);

    CModelInfo::Initialise();
    CTexDictionary::Destroy(CTexDictionary::m_current);
}

// Every file a directive of the sample level names is on the sample disc,
// those the loader ignores today (collision files) included.
TEST(SampleLevel, NamesOnlyFilesTheDiscHolds) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    int directives = 0;
    for (const char* level : {"Config/Dat/default.dat", "Config/world.dat"}) {
        const int handle = CFileMgr::OpenFile(level, "r");
        ASSERT_NE(handle, 0) << level;
        while (const char* line = CFileLoader::LoadLine(handle)) {
            const std::string text = line;
            if (text.rfind("EXIT", 0) == 0) break;
            const size_t blank = text.find(' ');
            if (text.empty() || text[0] == '#' || blank == std::string::npos) continue;
            const std::string keyword = text.substr(0, blank);
            const std::string file = text.substr(text.rfind(' ') + 1);  // COLFILE has an area number first
            std::vector<std::string> named;
            if (keyword == "IMGIDE") {
                named = {file + ".DIR", file + ".IMG"};
            } else if (keyword == "COLFILE" || keyword == "MODELFILE" || keyword == "HIERFILE" ||
                       keyword == "TEXDICTION") {
                named = {file};
            }
            for (const std::string& path : named) {
                ++directives;
                EXPECT_EQ(platform::DiscOpenFailure(path.c_str()), "") << level << ": " << text;
            }
        }
        CFileMgr::CloseFile(handle);
    }
    EXPECT_GT(directives, 0);
    platform::DiscShutdown();
}

}  // namespace
