/*
 * Tests how the object damage table is read from text into CObjectData and found again by model
 * index. SetUp registers four named models first, because a record is linked to its model by name
 * while the table is read. A test typically builds a table with the formats helpers, reads it
 * through Load from a temporary disc, and compares both the loaded records and the text reported
 * while reading. The tables are static and outlive a single Load, so one test can read several
 * tables in a row.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "engine/actiontree/GlobalName.h"
#include "game/streaming/ModelInfo.h"
#include "game/physics/ObjectData.h"
#include "support/CacheDisc.h"
#include "support/DamagedText.h"
#include "formats/ObjectData.h"
#include "support/ModelInfoTestSupport.h"
#include "game/audio/SfxAudioManager.h"
#include "support/Captured.h"

namespace {

constexpr int kCone = 2100, kBin = 2101, kBox = 2102, kSling = 2103;

class ObjectDataTable : public ::testing::Test {
protected:
    void SetUp() override {
        GlobalNameInit();
        CModelInfo::Initialise();
        AddTestModel(kCone, "cone", MODELINFO_SIMPLE);
        AddTestModel(kBin, "bin", MODELINFO_SIMPLE);
        AddTestModel(kBox, "box", MODELINFO_SIMPLE);
        // The weapon column holds a model name too, so the catapult must be registered for the
        // name to turn into kSling.
        AddTestModel(kSling, "catapult", MODELINFO_WEAPON);
    }
    void TearDown() override { CModelInfo::Initialise(); }

    // Reads text as the table; answers what was reported.
    static std::string Load(const std::string& text) {
        // The disc is a local that outlasts the read but not Load itself, so later checks see what
        // Initialise kept in its own tables.
        CacheDisc disc({{"Config/Dat/OBJECT.DAT", Bytes(text)}});
        return Captured([] { CObjectData::Initialise("Config/Dat/OBJECT.DAT"); });
    }
};

formats::ObjectDataRecord Record(const std::string& model, int hits) {
    formats::ObjectDataRecord r;
    r.model = model;
    r.hitPoints = hits;
    return r;
}

TEST_F(ObjectDataTable, ReadsEveryColumnAndTheOptionalOnes) {
    formats::ObjectDataRecord full = Record("cone", 250);
    full.weaponModel = "catapult";
    full.targetable = 3;  // only bit 0 kept
    full.playerWeaponOnly = 1;
    // Heights are stored in 256ths: 0.5 * 256 = 128 and -1.25 * 256 = -320. The pickup height uses
    // the same scale, so 1.0 gives 256.
    full.breakEffectHeight[0] = 0.5f;
    full.breakEffectHeight[1] = -1.25f;
    // Stored squared, 15 * 15 = 225, ready to be compared with a squared distance.
    full.bankRadius = 15;
    full.loopSound = "Ambient/Hum.VKX";
    full.streamShare = 1.7f;  // clamped to 1
    full.loopVolume = "JUMBO";
    full.breakVolume = "speech";
    full.className = "Crate";
    // A list name that matches nothing leaves the pointer null and is not reported: Load still
    // returns an empty string.
    full.pickupList = "NoSuchList";
    full.pickupHeight = 1.0f;
    formats::ObjectDataRecord plain = Record("bin", 7);
    // A keyword in the sound column: it sets a flag, and neither a sound id nor a stream is
    // stored.
    plain.loopSound = "AttachToEmitter";
    plain.loopVolume = "whatever";
    plain.breakVolume = "generic";
    EXPECT_EQ(Load(formats::BuildObjectData({full, plain}, {})), "");
    ASSERT_EQ(CObjectData::ms_nObjectIndex, 2);

    const CObjectData* a = CObjectData::GetObjectData(kCone);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetHitPoints(), 250);
    EXPECT_TRUE(a->IsTargetable());
    EXPECT_TRUE(a->IsPlayerWeaponOnly());
    EXPECT_EQ(a->m_weaponModel, kSling);
    EXPECT_EQ(a->m_breakEffectHeight[0], 128);
    EXPECT_EQ(a->m_breakEffectHeight[1], -320);
    EXPECT_EQ(a->m_bankRadiusSquared, 225);
    EXPECT_TRUE(a->IsStream());
    EXPECT_EQ(a->m_loopSound, cSfxAudioManager::GetSfxID("Ambient/Hum.VKX"));
    EXPECT_EQ(a->GetStreamShare(), 100);
    EXPECT_EQ(a->GetLoopVolumeTable(), 8);
    EXPECT_EQ(a->GetBreakVolumeTable(), 4);
    EXPECT_EQ(a->m_className, HashUCstring("Crate"));
    EXPECT_EQ(a->m_pPickupList, nullptr);
    EXPECT_EQ(a->m_pickupHeight, 256);

    const CObjectData* b = CObjectData::GetObjectData(kBin);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->AttachesToEmitter());
    EXPECT_FALSE(b->IsStream());
    EXPECT_EQ(b->m_loopSound, 0u);
    EXPECT_EQ(b->m_weaponModel, -1);
    EXPECT_EQ(b->GetLoopVolumeTable(), 1);  // an unknown word
    EXPECT_EQ(b->GetBreakVolumeTable(), 0);
    EXPECT_EQ(b->m_className, GlobalName::DAMAGEABLE.GetValue());
    EXPECT_EQ(b->m_pickupHeight, 51);
    EXPECT_EQ(b->m_breakEffect[0], 0xFFFF);

    EXPECT_FALSE(CObjectData::IsSimpleDamageable(kBox));
    EXPECT_TRUE(CObjectData::IsSimpleDamageable(kBin));
}

// Records are numbered in file order: 0 is "nothing", 1 and 2 are both "bin". The box's reuse line
// takes the earlier match, so it gets record 1 with 9 points and not record 2 with 11.
TEST_F(ObjectDataTable, ReuseLinesTakeTheFirstRecordOfTheirModel) {
    const std::string text =
        formats::BuildObjectData({Record("nothing", 5), Record("bin", 9), Record("bin", 11)},
                                 {{"box", "bin"}, {"cone", "nothing"}});
    EXPECT_EQ(Load(text), "");
    ASSERT_EQ(CObjectData::ms_nReuseObjectIndex, 2);
    EXPECT_EQ(CObjectData::ms_aReuseObjectInfo[0].m_record, 1);
    const CObjectData* box = CObjectData::GetObjectData(kBox);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetHitPoints(), 9);
    // A record whose name is no model is never linked, and reusing a name
    // that is no model reuses nothing.
    EXPECT_EQ(CObjectData::ms_aObjectInfo[0].m_modelIndex, -1);
    EXPECT_EQ(CObjectData::ms_aReuseObjectInfo[1].m_record, -1);
    EXPECT_EQ(CObjectData::GetObjectData(kCone), nullptr);
}

TEST_F(ObjectDataTable, ColumnCountsOtherThanSixOrEighteenToTwentyOneAreSkipped) {
    const std::string good = formats::ObjectDataLine(Record("cone", 5));  // 18 columns
    std::string text = "; a comment line is not counted as a record\n\n   \t\n" + good;
    // 5 and 7 sit on either side of the accepted 6, 17 and 22 on either side of 18 to 21, and 1 is
    // a line with nothing but a name.
    std::vector<int> bad = {1, 5, 7, 17, 22};
    for (int columns : bad) {
        std::string line = "bin";
        for (int c = 1; c < columns; ++c) line += " 1";
        text += line + "\n";
    }
    const std::string log = Load(text);
    EXPECT_EQ(CObjectData::ms_nObjectIndex, 1);
    EXPECT_EQ(CObjectData::ms_nReuseObjectIndex, 0);
    EXPECT_EQ(CObjectData::GetObjectData(kBin), nullptr);
    // One line for the file: the first such line and how many there are.
    EXPECT_NE(log.find("Config/Dat/OBJECT.DAT: line 5: 1 columns where a record has 6 or 18 to 21; 5 such lines "
                       "skipped; the records read are used"),
              std::string::npos)
        << log;
    EXPECT_EQ(LinesNaming(log, "OBJECT.DAT"), 1) << log;
}

TEST_F(ObjectDataTable, DamagedFilesSayOnceWhatIsWrong) {
    // The table holds a reuse line as well as records, and is read undamaged first to show that it
    // reports nothing by itself.
    const std::string good = formats::BuildObjectData({Record("cone", 5), Record("bin", 9), Record("box", 2)},
                                                      {{"catapult", "cone"}});
    EXPECT_EQ(Load(good), "");
    for (const DamagedText& d : DamagedVersions(good)) {
        const std::string log = Load(d.text);
        EXPECT_EQ(LinesNaming(log, "Config/Dat/OBJECT.DAT: "), 1) << d.damage << ": " << log;
    }
    EXPECT_NE(Load("").find("OBJECT.DAT: empty; no object can be damaged"), std::string::npos);
    EXPECT_NE(Load("; only a comment\n").find("OBJECT.DAT: no object record; no object can be damaged"),
              std::string::npos);
}

TEST_F(ObjectDataTable, FullTablesSkipFurtherLinesByName) {
    // 335 records fit and 337 are written. The fillers carry an unregistered name and the cone
    // comes last, so its record lies past the limit and is not taken.
    std::vector<formats::ObjectDataRecord> records(CObjectData::kNumRecords + 2, Record("nothing", 1));
    records.back() = Record("cone", 77);
    // The fillers use up the 170 reuse slots, which leaves no room for the 171st line, box to
    // cone.
    std::vector<formats::ObjectDataReuse> reuses(CObjectData::kNumReuseRecords, {"nothing", "nothing"});
    reuses.push_back({"box", "cone"});
    const std::string log = Load(formats::BuildObjectData(records, reuses));
    EXPECT_EQ(CObjectData::ms_nObjectIndex, CObjectData::kNumRecords);
    EXPECT_EQ(CObjectData::ms_nReuseObjectIndex, CObjectData::kNumReuseRecords);
    EXPECT_EQ(CObjectData::GetObjectData(kCone), nullptr);
    EXPECT_EQ(CObjectData::GetObjectData(kBox), nullptr);
    EXPECT_NE(log.find("Config/Dat/OBJECT.DAT: line 338: more than 335 object records"), std::string::npos) << log;
    EXPECT_NE(log.find("more than 170 reuse lines"), std::string::npos) << log;
}

TEST_F(ObjectDataTable, OutOfRangeNumbersSaturateAndBadStreamNamesWarn) {
    // Numbers are cut to the range of their field instead of wrapping: 99999 points and a height
    // of 1e9 both become 32767, the largest signed 16-bit value, and the squared radius 100000 *
    // 100000 = 1e10 becomes 0x7FFFFFFF.
    formats::ObjectDataRecord r = Record("cone", 99999);
    r.breakEffectHeight[0] = 1e9f;
    r.bankRadius = 100000;
    r.streamShare = -3.0f;
    r.loopSound = "hum.wav";
    std::string line = formats::ObjectDataLine(r);
    // The bin's line is written by hand to get nan and inf into number columns; it has 18 columns,
    // the shortest full record. As a height nan becomes 0 and inf saturates at 32767, and a nan
    // stream share becomes 0.
    const std::string log = Load(line + "bin None 1 0 0 None None nan inf None None 1 None nan None None small small\n");
    EXPECT_NE(log.find("Warning! hum.wav is invalid stream name in object.dat."), std::string::npos) << log;
    const CObjectData* a = CObjectData::GetObjectData(kCone);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetHitPoints(), 32767);
    EXPECT_EQ(a->m_breakEffectHeight[0], 32767);
    EXPECT_EQ(a->m_bankRadiusSquared, 0x7FFFFFFF);
    EXPECT_EQ(a->m_loopSound, 0u);
    EXPECT_EQ(a->m_streamFlags, 0);
    const CObjectData* b = CObjectData::GetObjectData(kBin);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_breakEffectHeight[0], 0);
    EXPECT_EQ(b->m_breakEffectHeight[1], 32767);
    EXPECT_EQ(b->GetStreamShare(), 0);
}

TEST_F(ObjectDataTable, MissingFileLeavesEmptyTablesWithAMessage) {
    // One record is read first, so that the zero count below shows an old table being emptied and
    // not one that was never filled.
    Load(formats::BuildObjectData({Record("cone", 5)}, {}));
    ASSERT_NE(CObjectData::GetObjectData(kCone), nullptr);
    CModelInfo::Initialise();
    SetUp();
    CacheDisc disc({});
    const std::string log = Captured([] { CObjectData::Initialise("Config/Dat/NOPE.DAT"); });
    EXPECT_NE(log.find("Config/Dat/NOPE.DAT"), std::string::npos);
    EXPECT_EQ(CObjectData::ms_nObjectIndex, 0);
    EXPECT_EQ(CObjectData::GetObjectData(kCone), nullptr);
}

TEST_F(ObjectDataTable, SampleTableReadsCleanly) {
    AddTestModel(2104, "trafficcone", MODELINFO_SIMPLE);
    AddTestModel(2105, "GarbCanA", MODELINFO_SIMPLE);
    AddTestModel(2106, "RMailbox", MODELINFO_SIMPLE);
    std::ifstream source(std::string(MARROWFEN_SOURCE_DIR) + "/data/disc/" + formats::kObjectDataFile, std::ios::binary);
    const std::vector<uint8_t> text{std::istreambuf_iterator<char>(source), {}};
    // A stream that failed to open gives an empty vector, so a missing sample stops the test here.
    ASSERT_FALSE(text.empty());
    CacheDisc disc({{formats::kObjectDataFile, text}});
    EXPECT_EQ(Captured([] { CObjectData::Initialise(formats::kObjectDataFile); }), "");
    ASSERT_NE(CObjectData::GetObjectData(2106), nullptr);
    // The same pointer for both shows that the two models share one record instead of holding
    // equal copies.
    EXPECT_EQ(CObjectData::GetObjectData(2106), CObjectData::GetObjectData(2105));
}

}  // namespace
