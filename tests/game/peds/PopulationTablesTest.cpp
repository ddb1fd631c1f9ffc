/*
 * Checks the tables that say how many peds and vehicles an area wants in each period, and the list
 * of population triggers an area keeps. Records are written to a text archive in memory and read
 * back through a small cached disc, whole and cut short. Other tests exhaust the record pools and
 * the trigger list to pin their capacities. The last ones load the population file's lines into an
 * array of 64 areas, first from a table built by hand and then from the sample disc, which has to
 * be mounted first.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/FileMgr.h"
#include "base/Pool.h"
#include "base/TextFileArchive.h"
#include "formats/ArchiveWriters.h"
#include "formats/PedPopFile.h"
#include "game/areas/Trigger.h"
#include "game/peds/AreaAmbientVehicleInfo.h"
#include "game/peds/AreaPopulationInfo.h"
#include "game/peds/PedEnums.h"
#include "host/Disc.h"
#include "support/CacheDisc.h"

namespace {

// Reads text as a "Config/pop.dat" text archive into object's block label.
template <class T>
bool ReadRecord(const std::string& text, T& object, const char* label) {
    CacheDisc disc({{"Config/pop.dat", Bytes(text)}});
    // The archive is released before the function returns, while the disc it was opened from is
    // still alive. A file that cannot be opened counts as a record not found.
    FileArchive* archive = FileArchive::Create("Config/pop.dat", FileArchive::Mode::Read, false);
    if (archive == nullptr) return false;
    const bool found = archive->Read(&object, label);
    FileArchive::Release(archive);
    return found;
}

// The counterpart of ReadRecord: the text it returns can be handed straight back for a round trip.
template <class T>
std::string WriteRecord(const T& object, const char* label) {
    formats::TextArchiveWriter w;
    w.Archive().Write(object, label);
    return w.Text();
}

TEST(PopulationTables, RecordsRoundTripAndReadingReplacesTheNumbers) {
    CAreaPopulationInfo written;
    CPopulationInfo& night = written.GetInfo(2);
    night.m_nTotal = 7;
    night.SetNumOfType(0, 3);
    night.SetNumOfType(2, 300);  // only the low 8 bits stay: 44
    night.m_nCars = 2;
    night.m_nBikes = 1;
    const std::string text = WriteRecord(written, "POPULATIONDATA");
    // Types past the stored three are written as 0.
    EXPECT_NE(text.find("GRISP"), std::string::npos);

    CAreaPopulationInfo read;
    // Fills the target with values the text does not hold, so that anything a read fails to
    // overwrite shows: type 11 would still answer 9 where 0 is expected.
    for (int t = 0; t < 12; ++t) read.GetInfo(2).SetNumOfType(t, 9);
    read.GetInfo(2).m_nCars = 5;
    ASSERT_TRUE(ReadRecord(text, read, "POPULATIONDATA"));
    const CPopulationInfo& got = read.GetInfo(2);
    EXPECT_EQ(got.m_nTotal, 7);
    EXPECT_EQ(got.m_aNumbers.GetSize(), 12u);  // replaced, never appended to
    EXPECT_EQ(got.GetNumOfType(0), 3);
    EXPECT_EQ(got.GetNumOfType(2), 44);
    EXPECT_EQ(got.GetNumOfType(11), 0);
    EXPECT_EQ(got.m_nCars, 2);
    EXPECT_EQ(got.m_nBikes, 1);
    EXPECT_EQ(read.GetInfo(0).m_nTotal, 0);

    CAreaAmbientVehicleInfo vehicles;
    vehicles.m_aInfo[3].m_nTotal = 4;
    // Vehicle numbers keep 8 bits as well: 257 - 256 leaves 1.
    vehicles.m_aInfo[3].SetNumOfType(2, 257);
    CAreaAmbientVehicleInfo vehiclesRead;
    ASSERT_TRUE(ReadRecord(WriteRecord(vehicles, "AMBIENTVEHICLEDATA"), vehiclesRead, "AMBIENTVEHICLEDATA"));
    EXPECT_EQ(vehiclesRead.GetInfo(3).m_nTotal, 4);
    EXPECT_EQ(vehiclesRead.GetInfo(3).GetNumOfType(2), 1);
    EXPECT_EQ(vehiclesRead.GetInfo(3).m_aNumbers.GetSize(), 3u);
}

TEST(PopulationTables, TruncatedRecordLeavesNothingHalfRead) {
    CAreaPopulationInfo written;
    written.GetInfo(0).m_nTotal = 6;
    // Type t gets t + 1, so type 11 holds 12, the largest number in the record and the bound
    // checked after each cut.
    for (int t = 0; t < 12; ++t) written.GetInfo(0).SetNumOfType(t, t + 1);
    const std::string text = WriteRecord(written, "POPULATIONDATA");
    for (size_t cut : {size_t(0), text.size() / 3, text.size() / 2, text.size() - 3}) {
        CAreaPopulationInfo read;
        // The result is ignored because a cut text may or may not count as found. What matters is
        // that no list grows past 12 entries and no number exceeds what was written.
        ReadRecord(text.substr(0, cut), read, "POPULATIONDATA");
        for (int p = 0; p < 4; ++p) {
            EXPECT_LE(read.GetInfo(p).m_aNumbers.GetSize(), 12u) << cut;
            EXPECT_LE(read.GetInfo(p).GetNumOfType(11), 12) << cut;
        }
    }
}

TEST(PopulationTables, PoolsHoldSeventyAndElevenRecords) {
    CAreaPopulationInfo::Init();
    CAreaAmbientVehicleInfo::Init();
    // These loops rely on new giving null once the class's pool is full, which is what ends them.
    // The number of records gathered is then the pool's capacity.
    std::vector<CAreaPopulationInfo*> people;
    while (CAreaPopulationInfo* info = new CAreaPopulationInfo) people.push_back(info);
    std::vector<CAreaAmbientVehicleInfo*> traffic;
    while (CAreaAmbientVehicleInfo* info = new CAreaAmbientVehicleInfo) traffic.push_back(info);
    EXPECT_EQ(people.size(), 70u);
    EXPECT_EQ(traffic.size(), 11u);
    for (auto* p : people) delete p;
    for (auto* v : traffic) delete v;
    EXPECT_EQ(CAreaPopulationInfo::s_pCAreaPopulationInfoPool->GetNoOfUsedSpaces(), 0);
}

// Triggers outside the world data's pool, for the lists that only keep them.
struct LooseTriggers {
    explicit LooseTriggers(size_t n) : storage(n) {
        // The global placement new builds each trigger in the raw slots and so goes past the
        // class's own allocation. The vector is sized once in the initialiser, so the slots do not
        // move and the pointers stay good.
        for (auto& s : storage) triggers.push_back(::new (static_cast<void*>(&s)) Trigger());
    }
    ~LooseTriggers() {
        // Objects built by placement new need their destructors called by hand; the bytes go with
        // the vector afterwards.
        for (Trigger* t : triggers) t->~Trigger();
    }
    Trigger* operator[](size_t i) { return triggers[i]; }
    // Raw bytes with a Trigger's size and alignment, so the vector can hold room for one without
    // constructing it.
    struct alignas(Trigger) Slot {
        unsigned char bytes[sizeof(Trigger)];
    };
    std::vector<Slot> storage;
    std::vector<Trigger*> triggers;
};

TEST(PopulationTables, AreaTakesFortyTriggersOnceEachAndSaysOnceWhenFull) {
    CVisibleAreaPopulationInfo area;
    LooseTriggers loose(42);
    std::vector<Trigger*> triggers;
    for (int i = 0; i < 42; ++i) {
        triggers.push_back(loose[size_t(i)]);
        // The hashes run from 1000 to 1041. The first 40 triggers fit, so 1005 is found later and
        // 1041, the last one refused, is not.
        triggers.back()->m_nNameHash = 1000u + static_cast<uint32_t>(i);
    }
    testing::internal::CaptureStderr();
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(area.AddTrigger(triggers[size_t(i)]));
    EXPECT_FALSE(area.AddTrigger(triggers[3]));  // already there
    EXPECT_FALSE(area.AddTrigger(triggers[40]));
    EXPECT_FALSE(area.AddTrigger(triggers[41]));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(area.m_aTriggers.GetSize(), 40u);
    // The first and last match are at the same place unless the message was printed twice,
    // although two triggers were refused for lack of room.
    EXPECT_EQ(said.find("40 population triggers"), said.rfind("40 population triggers"));
    EXPECT_EQ(area.m_aTriggers[0].m_eTurfPedType, 15);
    EXPECT_TRUE(area.SetTriggerPedType(1005u, 4));
    EXPECT_FALSE(area.SetTriggerPedType(1041u, 4));
    // Taking one out frees a place, so the trigger refused before is now accepted.
    EXPECT_TRUE(area.RemoveTrigger(triggers[0]));
    EXPECT_TRUE(area.AddTrigger(triggers[40]));
}

TEST(PopulationTables, FileLinesLoadIntoTheirAreasByteByByte) {
    formats::PedPopTable table;
    formats::PedPopArea block;
    block.area = 36;
    // Each line is a total followed by twelve numbers by type, so the 513 belongs to type 9. Only
    // two lines count as read, which leaves periods 2 and 3 untouched.
    block.periods = {"0 1 1 1 1 1 1 1 1 1 1 1 1", "12 0 0 0 0 0 0 0 0 0 513 0 0", "", ""};
    block.periodsRead = 2;
    table.areas.push_back(block);
    block.area = 99;  // out of range: ignored
    table.areas.push_back(block);
    static CVisibleAreaPopulationInfo areas[64];
    areas[36].m_Info.GetInfo(3).m_nTotal = 8;
    CVisibleAreaPopulationInfo::LoadAreaNumbers(table, areas, 64);
    EXPECT_EQ(areas[36].m_Info.GetInfo(0).m_nTotal, 0);  // total 0: nobody
    // Every type has the number 1 here, yet with a total of 0 there is nothing to draw and the
    // index is -1.
    EXPECT_EQ(areas[36].m_Info.GetInfo(0).GetRandomIndex(), -1);
    EXPECT_EQ(areas[36].m_Info.GetInfo(1).GetNumOfType(9), 1);  // 513 & 0xFF
    EXPECT_EQ(areas[36].m_Info.GetInfo(3).m_nTotal, 8);         // missing line: as it was
}

// The sample disc's table reads without a word into the town's areas.
TEST(PopulationTables, SampleDiscTableFillsTheTownsAreas) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    static CVisibleAreaPopulationInfo areas[64];
    formats::PedPopTable table;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(CVisibleAreaPopulationInfo::LoadPopulationFile(table, areas, 64));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(table.faults.empty());
    EXPECT_EQ(table.samplesPerLink, 3);
    EXPECT_EQ(areas[0].m_Info.GetInfo(0).m_nTotal, 18);                  // MainMap by day
    EXPECT_EQ(areas[0].m_Info.GetInfo(0).GetNumOfType(PedTypeEnum::PREFECT), 18);
    EXPECT_EQ(areas[36].m_Info.GetInfo(3).m_nTotal, 0);                  // the hall at curfew
    // An empty period still has its full list of numbers; being empty comes from the total.
    EXPECT_EQ(areas[36].m_Info.GetInfo(3).m_aNumbers.GetSize(), 12u);
}

}  // namespace
