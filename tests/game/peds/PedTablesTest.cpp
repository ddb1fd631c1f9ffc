// The ped type records, the stat profiles, the name tables, the flag block
// and the ped categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "base/FileMgr.h"
#include "engine/render/TexDictLoad.h"
#include "base/Hash.h"
#include "formats/PedData.h"
#include "formats/PedStats.h"
#include "support/ServiceDoubles.h"
#include "game/core/ModelIndices.h"
#include "game/peds/PedCategories.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PedStatsManager.h"
#include "game/peds/PedType.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/world/FileLoader.h"
#include "host/Disc.h"
#include "support/DamagedText.h"
#include "writers/formats/SampleKinds.h"

namespace {

// Feeds small text tables to the ped type records and the stat profiles, then checks the values
// that come out, along with the enum name lookups, the flag block and the ped categories. The
// helpers turn strings into the buffer, length and file name that the loaders take, and two
// builders compose profile lines. The type records, profiles and models live in static state, so
// tests that touch them share a fixture that resets it on both sides. Within a test the order
// counts: models, missions and records must exist before the text that refers to them is read.
void LoadTypes(const std::string& text) { CPedType::LoadPedData(text.data(), text.size(), "types.dat"); }
// A full load sizes the profile array to the lines it counts and replaces what was there, so
// loading three profiles twice leaves three, not six.
void LoadProfiles(const std::string& text) { CPedStatsManager::LoadPedStats(text.data(), text.size(), "stats.dat"); }
// A reload writes into the array that the last load made, so LoadProfiles has to come first; the
// count and the profile addresses stay as they were.
void ReloadProfiles(const std::string& text) {
    CPedStatsManager::ReloadPedStats(text.data(), text.size(), "stats.dat");
}

// A profile line: the name, then the given fields, the first being the
// model name.
std::string Profile(const std::string& name, const std::vector<std::string>& fields) {
    // A short field list gives a short line, which the tests use on purpose: STAT_GAPPY with
    // nosuch, 5 and 6 becomes "STAT_GAPPY nosuch 5 6" and a newline, leaving fields 3 and up
    // unfilled.
    std::string line = name;
    for (const std::string& f : fields) line += " " + f;
    return line + "\n";
}

// 64 fields: every number its field's index, but the named ones given.
std::vector<std::string> AllFields(const std::vector<std::pair<int, std::string>>& named) {
    std::vector<std::string> f;
    // Using the index as the value exposes a shifted field: if the reader slipped by one place,
    // m_stats[4] would no longer be 4. Fields that take a word ask the format's own token kind, so
    // the line stays valid for the loader.
    for (int k = 0; k < CPedStatProfile::kNumStats; ++k) {
        switch (formats::PedStatTokenKind(k)) {
            case formats::PedStatToken::Integer:
                f.push_back(std::to_string(k));
                break;
            case formats::PedStatToken::FightClass:
                f.push_back("Ranged");
                break;
            case formats::PedStatToken::Mission:
                f.push_back("INIT");
                break;
            default:
                f.push_back("none");
        }
    }
    // Overrides go in last, replacing the filler already at that index; {17, "Melee"} turns field
    // 17 from Ranged to Melee. The index isn't checked, so it must lie in 0 to 63.
    for (const auto& [k, token] : named) f[size_t(k)] = token;
    return f;
}

// The shutdowns before a test give it the state with no records and no manager, which two tests
// assert first; those after it keep loaded tables and added models from reaching the next test.
class PedTables : public ::testing::Test {
protected:
    void SetUp() override {
        CModelInfo::Initialise();
        CPedType::Shutdown();
        CPedStatsManager::Shutdown();
    }
    void TearDown() override {
        CPedType::Shutdown();
        CPedStatsManager::Shutdown();
        CModelInfo::Initialise();
    }
};

// One mission, "eelrun", the seventh.
class EelRunMission final : public MissionLookupsDouble {
public:
    // The match is exact, and -1 stands for a mission not found, the same number that the word
    // INIT yields in a profile.
    int FindMission(const char* name) override { return std::string(name) == "eelrun" ? 7 : -1; }
};

TEST_F(PedTables, PedTypesAreScaledAndTheirIntegersSwapped) {
    ASSERT_EQ(CPedType::Get(0), nullptr) << "no records before Initialise";
    CPedType fresh;
    // A bare record holds -1 in its float values, unlike the records Initialise makes, whose
    // defaults are checked further down.
    for (float v : fresh.m_afValues) EXPECT_EQ(v, -1.0f);
    EXPECT_EQ(fresh.m_anValues[0], 0);

    // A disc without the file: the records keep their defaults.
    const std::filesystem::path empty = std::filesystem::path(testing::TempDir()) / "pedtables_empty_disc";
    // The directory has to exist before it can be mounted; it is left empty so that Initialise
    // finds no ped data file.
    std::filesystem::create_directories(empty);
    ASSERT_TRUE(platform::DiscMount(empty.string()));
    CFileMgr::Initialise();
    // Initialise is expected to name the missing file on stderr and still create the records, so
    // the lookup of COP below must succeed.
    testing::internal::CaptureStderr();
    CPedType::Initialise();
    EXPECT_NE(testing::internal::GetCapturedStderr().find(formats::kPedDataFile), std::string::npos);
    const CPedType* cop = CPedType::Get(PedTypeEnum::COP);
    ASSERT_NE(cop, nullptr);
    const float defaults[5] = {0.0f, 0.0f, -1.0f, 0.0f, 0.0f};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(cop->m_afValues[k], defaults[k]) << k;

    testing::internal::CaptureStderr();
    // The first three numbers are divided by 50: 100, 50 and 25 become 2.0, 1.0 and 0.5. The next
    // two are kept as written, and the closing integers are stored in reverse, so 11 22 ends up as
    // 22, 11.
    LoadTypes("COP 100 50 25 3.5 -4 11 22\n"
              "cop 1 1 1 1 1 1 1\n"        // names match letter case: not a type
              "VILLAGER 1 1 1 1 1 1 1\n"   // not a type at all
              "PLAYER2 200 100\n");        // the rest keep their values
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "an unknown type is passed over without a word";
    // The cop pointer was taken before the load, so these checks also show that loading updates
    // the records in place instead of making new ones.
    EXPECT_EQ(cop->m_afValues[0], 2.0f);
    EXPECT_EQ(cop->m_afValues[1], 1.0f);
    EXPECT_EQ(cop->m_afValues[2], 0.5f);
    EXPECT_EQ(cop->m_afValues[3], 3.5f);
    EXPECT_EQ(cop->m_afValues[4], -4.0f);
    EXPECT_EQ(cop->m_anValues[0], 22);
    EXPECT_EQ(cop->m_anValues[1], 11);
    const CPedType* player = CPedType::Get(PedTypeEnum::PLAYER2);
    EXPECT_EQ(player->m_afValues[0], 4.0f);
    EXPECT_EQ(player->m_afValues[1], 2.0f);
    // The PLAYER2 line stops after two numbers, so the third value is still the -1 that Initialise
    // gave it.
    EXPECT_EQ(player->m_afValues[2], -1.0f);
    // Had the "cop" or "VILLAGER" line landed in some record, its first value would be 1 / 50 =
    // 0.02 instead of the default 0.
    for (int t = 0; t < CPedType::kNumPedTypes; ++t) {
        if (t == PedTypeEnum::COP || t == PedTypeEnum::PLAYER2) continue;
        EXPECT_EQ(CPedType::Get(t)->m_afValues[0], 0.0f) << PedTypeEnum::GetName(t);
    }
    EXPECT_EQ(CPedType::Get(CPedType::kNumPedTypes), nullptr);
    EXPECT_EQ(CPedType::Get(-1), nullptr);
}

TEST_F(PedTables, ProfilesTakeOneCountedLineEach) {
    ASSERT_EQ(CPedStatsManager::GetPedStatsProfile("STAT_X"), nullptr) << "no manager yet";
    // The model must be registered before the profiles load, because reedbasket is turned into its
    // index, 2100, while the line is read.
    CModelInfo::AddSimpleModel(2100, "reedbasket");
    // Has to be alive while the text loads, since field 48 is resolved then: eelrun becomes 7.
    EelRunMission missions;

    // Comment lines, blank lines and the commented-out STAT_HIDDEN don't count, which leaves three
    // profiles. The second STAT_TWIN takes a slot of its own, though a lookup by name stops at the
    // first.
    const std::string text = "# comment\n\n   \n" +
                             Profile("STAT_TWIN", AllFields({{0, "reedbasket"}, {41, "reedbasket"}, {42, "nosuch"},
                                                             {48, "eelrun"}, {40, "unarmed"}})) +
                             "#STAT_HIDDEN none\n" + Profile("STAT_GAPPY", {"nosuch", "5", "6"}) +
                             Profile("STAT_TWIN", {"none", "1"});
    LoadProfiles(text);
    ASSERT_EQ(CPedStatsManager::GetNumProfiles(), 3);
    CPedStatProfile* twin = CPedStatsManager::GetPedStatsProfile("STAT_TWIN");
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin, &CPedStatsManager::m_spInstance->m_pProfiles[0]) << "the first of two of one name";
    EXPECT_EQ(CPedStatsManager::GetPedStatsProfile("stat_twin"), nullptr) << "names match letter case";
    EXPECT_EQ(CPedStatsManager::GetPedStatsProfile("STAT_HIDDEN"), nullptr);
    EXPECT_EQ(twin->m_nameHash, HashUCstring("STAT_TWIN"));
    EXPECT_EQ(twin->m_stats[0], 2100);
    EXPECT_EQ(twin->m_stats[41], 2100);
    EXPECT_EQ(twin->m_stats[42], 0) << "an unknown extra model gives 0";
    EXPECT_EQ(twin->m_stats[43], 0) << "so does none";
    EXPECT_EQ(twin->m_stats[17], FightClassEnum::Ranged);
    // The word unarmed is stored as -1, not as 0 like the extra models that aren't found.
    EXPECT_EQ(twin->m_stats[40], -1);
    EXPECT_EQ(twin->m_stats[48], 7);
    EXPECT_EQ(twin->m_stats[52], -1) << "init, in any case";
    EXPECT_EQ(twin->m_stats[4], 4);
    EXPECT_EQ(twin->m_stats[63], 63);

    CPedStatProfile* gappy = CPedStatsManager::GetPedStatsProfile("STAT_GAPPY");
    ASSERT_NE(gappy, nullptr);
    // Field 0 and the extra model fields treat the same unknown name differently: nosuch gives -1
    // here but 0 in field 42 above.
    EXPECT_EQ(gappy->m_stats[0], -1) << "an unknown model in field 0 is the lookup's -1";
    EXPECT_EQ(gappy->m_stats[2], 6);
    EXPECT_EQ(gappy->m_stats[3], 0) << "fields the line lacks stay 0";
    const CPedStatProfile fresh;
    EXPECT_EQ(fresh.m_nameHash, 0xFFFFFFFFu);
    EXPECT_EQ(fresh.m_name[0], '\0');
}

TEST_F(PedTables, ReloadFillsOnlyTheProfilesCountedAtLoad) {
    LoadProfiles(Profile("STAT_ONE", {"none", "1", "2", "3"}) + Profile("STAT_TWO", {"none", "4"}));
    ASSERT_EQ(CPedStatsManager::GetNumProfiles(), 2);
    CPedStatProfile* first = CPedStatsManager::GetPedStatsProfile("STAT_ONE");

    testing::internal::CaptureStderr();
    // The refused second line must not cost STAT_TWO its update: its field 2, absent at load and
    // so 0, has to become 7. STAT_THREE is then one sound line more than the two slots.
    ReloadProfiles(Profile("STAT_ONE", {"none", "9"}) + "STAT_BROKEN none x\n" + Profile("STAT_TWO", {"none", "8", "7"}) +
                   Profile("STAT_THREE", {"none", "5"}));
    const std::string said = testing::internal::GetCapturedStderr();
    // The message gives the file name and a line number counted from 1.
    EXPECT_NE(said.find("stats.dat: line 2: "), std::string::npos) << said;
    EXPECT_EQ(CPedStatsManager::GetNumProfiles(), 2) << "the array keeps its size";
    EXPECT_EQ(CPedStatsManager::GetPedStatsProfile("STAT_ONE"), first) << "and its place";
    EXPECT_EQ(first->m_stats[1], 9);
    EXPECT_EQ(first->m_stats[2], 2) << "a field the new line lacks keeps its value";
    EXPECT_EQ(first->m_stats[3], 3);
    EXPECT_EQ(CPedStatsManager::GetPedStatsProfile("STAT_TWO")->m_stats[2], 7);
    EXPECT_EQ(CPedStatsManager::GetPedStatsProfile("STAT_THREE"), nullptr) << "lines past the count are passed over";

    // A modifiable array, not a literal, is handed over, so the reader is free to cut the line up
    // in place.
    char line[] = "STAT_SOLO none 42";
    CPedStatProfile solo;
    EXPECT_TRUE(solo.LoadStats(line));
    EXPECT_STREQ(solo.m_name, "STAT_SOLO");
    EXPECT_EQ(solo.m_stats[1], 42);
    // The 43 is sound and stands before the bad word, so a reader that stored fields as it went
    // would leave 43 behind. The values may be kept only once the whole line has been accepted.
    char bad[] = "STAT_SOLO none 43 forty-four";
    EXPECT_FALSE(solo.LoadStats(bad));
    EXPECT_EQ(solo.m_stats[1], 42) << "a refused line changes nothing";
}

// Damaged tables load as far as they are sound; a reload of a damaged file
// over good profiles keeps the array and every name within its width.
TEST_F(PedTables, DamagedTablesLoadWhatIsSound) {
    const std::string types = "PREFECT 100 50 25 1 2 3 4\nCOP 50 50 50 1 1 1 1\nPLAYER1 10 10 10 1 1 1 1\n";
    const std::string profiles = Profile("STAT_SEDGE", AllFields({{17, "Melee"}, {45, "unarmed"}})) +
                                 Profile("STAT_RUSH", AllFields({})) + Profile("STAT_BOG", {"none", "1", "2"});
    // The records must exist before the loop, as LoadTypes fills them and doesn't create them.
    // They carry over from one damaged text to the next, so only their presence is checked.
    CPedType::Initialise();
    for (const DamagedText& d : DamagedVersions(types)) {
        testing::internal::CaptureStderr();
        LoadTypes(d.text);
        // The text is dropped, but the call is needed: it ends the capture, and gtest allows one
        // stderr capture at a time.
        testing::internal::GetCapturedStderr();
        for (int t = 0; t < CPedType::kNumPedTypes; ++t) ASSERT_NE(CPedType::Get(t), nullptr) << d.damage;
    }
    for (const DamagedText& d : DamagedVersions(profiles)) {
        testing::internal::CaptureStderr();
        // Starts each round from the three good profiles, since the damaged load at the end of the
        // previous round may have left fewer.
        LoadProfiles(profiles);
        ReloadProfiles(d.text);
        // Noted before the next load replaces the array: a reload must keep all three slots
        // whatever the damage, while a fresh load may count fewer.
        const int reloaded = CPedStatsManager::GetNumProfiles();
        LoadProfiles(d.text);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(reloaded, 3) << d.damage;
        EXPECT_LE(CPedStatsManager::GetNumProfiles(), 3) << d.damage;
        for (int i = 0; i < CPedStatsManager::GetNumProfiles(); ++i)
            EXPECT_LT(std::strlen(CPedStatsManager::m_spInstance->m_pProfiles[i].m_name), CPedStatProfile::kNameSize);
    }
}

TEST(PedEnums, NamesLookUpByCaseAndOutOfRange) {
    struct Case {
        const char* what;
        int got, want;
    };
    // The lookups run while the table is built. Most want the exact spelling and return -1
    // otherwise; GetType_NoCase accepts "like" as well as "Dislike", and a null or empty name also
    // gives -1.
    const Case cases[] = {
        {"COP", PedTypeEnum::GetValue("COP"), 7},
        {"cop", PedTypeEnum::GetValue("cop"), -1},
        {"PLAYER2 by type", PedTypeEnum::GetType("PLAYER2"), 14},
        {"null", PedTypeEnum::GetType(nullptr), -1},
        {"like, any case", ClothingOpinionTypeEnum::GetType_NoCase("like"), 0},
        {"Dislike, any case", ClothingOpinionTypeEnum::GetType_NoCase("Dislike"), 2},
        {"Melee", FightClassEnum::GetValue("Melee"), 4},
        {"melee", FightClassEnum::GetValue("melee"), -1},
        {"Small", CharacterSizeEnum::GetValue("Small"), 0},
        {"MEDIUM", CharacterSizeEnum::GetValue("MEDIUM"), -1},
        {"Specific_Event", POITypeEnum::GetValue("Specific_Event"), 15},
        {"Female", GenderEnum::GetValue("Female"), 2},
        {"Player_Restricted", ExcluderTypeEnum::GetType("Player_Restricted"), 7},
        {"Adore", AttitudeEnum::GetType("Adore"), 4},
        {"LAST_STORY_MISSION_COMPLETED", ScriptSaveDataEnum::GetValue("LAST_STORY_MISSION_COMPLETED"), 28},
        {"TATTOO", ClothingStyleTypeEnum::GetType("TATTOO"), 10},
        {"CRIME_WEAPONVIOLENCE", PunishmentTypesEnum::GetValue("CRIME_WEAPONVIOLENCE"), 45},
        {"CRIME_PEDATTACKSTUDENT", PunishmentTypesEnum::GetValue("CRIME_PEDATTACKSTUDENT"), 0},
        {"empty", PunishmentTypesEnum::GetValue(""), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

    EXPECT_STREQ(PedTypeEnum::GetName(15), "INVALID");
    EXPECT_STREQ(PedTypeEnum::GetName(-1), "INVALID");
    EXPECT_STREQ(PedTypeEnum::GetName(11), "GRISP");
    EXPECT_STREQ(FactionEnum::GetName(5), "GRISP");
    EXPECT_STREQ(FactionEnum::GetName(6), "INVALID");
    EXPECT_STREQ(SyncPointEnum::GetName(4), "FeetSyncRight");
    EXPECT_STREQ(SyncPointEnum::GetName(5), "INVALID");
    // The factions are ped types 1 to 5 and 11 by name.
    for (int f = 0; f < FactionEnum::kCount; ++f)
        EXPECT_EQ(PedTypeEnum::GetValue(FactionEnum::GetName(f)), f < 5 ? f + 1 : PedTypeEnum::GRISP);
}

TEST(PedFlagBlock, ClearSetsTheStartingFlagsAndRefusesStrayNumbers) {
    CPedFlags flags;
    const std::vector<int> setOnClear = {8, 10, 21, 40, 41, 43, 63, 79, 81, 98, 106, 111, 117, 133};
    // A newly constructed block must already match the list, without a call to Clear.
    for (int f = 0; f < CPedFlags::kNumFlags; ++f) {
        const bool expected = std::find(setOnClear.begin(), setOnClear.end(), f) != setOnClear.end();
        EXPECT_EQ(flags.Get(f), expected) << f;
    }
    // Even flags go on and odd ones off, so Clear has work in both directions: flag 21 has to come
    // back on and flag 0 has to go off.
    for (int f = 0; f < CPedFlags::kNumFlags; ++f) EXPECT_TRUE(flags.Set(f, f % 2 == 0));
    flags.Clear();
    for (int f = 0; f < CPedFlags::kNumFlags; ++f) {
        const bool expected = std::find(setOnClear.begin(), setOnClear.end(), f) != setOnClear.end();
        EXPECT_EQ(flags.m_flags[f], expected ? 1 : 0) << "after Clear: " << f;
    }
    const CPedFlags before = flags;
    // 144 is the first number past the end, as 143 is accepted below. Set reports a stray number
    // by returning false, and Get answers false for it.
    for (int stray : {-1, 144, 1000, INT32_MIN}) {
        EXPECT_FALSE(flags.Set(stray, true)) << stray;
        EXPECT_FALSE(flags.Get(stray)) << stray;
    }
    EXPECT_EQ(std::memcmp(before.m_flags, flags.m_flags, sizeof flags.m_flags), 0) << "nothing written";
    EXPECT_TRUE(flags.Set(kPedFlagOnBalanceBeam, true));
    // Pins the named flag to number 141: that flag is off after Clear, so it reads true only if
    // the line above set it.
    EXPECT_TRUE(flags.Get(143 - 2));
    EXPECT_TRUE(flags.Set(143, true));
}

TEST_F(PedTables, CategoriesFollowTypeAndDescription) {
    using namespace pedcategory;
    struct Case {
        int type;
        bool player, authority, kid;
    };
    // The categories may overlap or be absent: PLAYER1 is both a player and a school kid, PLAYER2
    // is a player alone, and TOWNPERSON, DEFAULT and -1 belong to none.
    const Case cases[] = {
        {PedTypeEnum::PREFECT, false, true, false}, {PedTypeEnum::NERD, false, false, true},
        {PedTypeEnum::STUDENT, false, false, true}, {PedTypeEnum::COP, false, true, false},
        {PedTypeEnum::TEACHER, false, true, false}, {PedTypeEnum::TOWNPERSON, false, false, false},
        {PedTypeEnum::GRISP, false, false, true},   {PedTypeEnum::DEFAULT, false, false, false},
        {PedTypeEnum::PLAYER1, true, false, true},  {PedTypeEnum::PLAYER2, true, false, false},
        {-1, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsPlayerType(c.type), c.player) << c.type;
        EXPECT_EQ(IsAuthorityType(c.type), c.authority) << c.type;
        EXPECT_EQ(IsSchoolKidType(c.type), c.kid) << c.type;
    }
    EXPECT_FALSE(IsSmallSchoolKid(PedTypeEnum::NERD, nullptr));
    EXPECT_FALSE(IsElderly(nullptr));

    // Both profiles have the same single field, so the name is all that can make IsElderly tell
    // them apart.
    LoadProfiles(Profile("STAT_CV_FEMALE_OLD", {"none"}) + Profile("STAT_YOUNG", {"none"}));
    CPedModelInfo* small = CModelInfo::AddPedModel(2200, "smallkid", false);
    ASSERT_NE(small, nullptr);
    small->SetPedSize(CharacterSizeEnum::Small);
    // Type and size must both fit: a small TEACHER fails on the type, and a medium NERD fails on
    // the size.
    EXPECT_TRUE(IsSmallSchoolKid(PedTypeEnum::NERD, small));
    EXPECT_FALSE(IsSmallSchoolKid(PedTypeEnum::TEACHER, small));
    small->SetPedSize(CharacterSizeEnum::Medium);
    EXPECT_FALSE(IsSmallSchoolKid(PedTypeEnum::NERD, small));
    EXPECT_FALSE(IsElderly(small)) << "no profile";
    small->m_pStatsProfile = CPedStatsManager::GetPedStatsProfile("STAT_YOUNG");
    EXPECT_FALSE(IsElderly(small));
    small->m_pStatsProfile = CPedStatsManager::GetPedStatsProfile("STAT_CV_FEMALE_OLD");
    EXPECT_TRUE(IsElderly(small));
    EXPECT_EQ(PedModelInfoOf(2200), small);
    CModelInfo::AddSimpleModel(2201, "notaped");
    // A model that exists but isn't a ped gives null, just like an index with no model.
    EXPECT_EQ(PedModelInfoOf(2201), nullptr);
    EXPECT_EQ(PedModelInfoOf(-1), nullptr);
}

// The sample disc's tables read without a word, and the level's ped
// description finds the profile it names, its model resolved on reload.
TEST_F(PedTables, SampleDiscTablesServeTheSamplePed) {
    ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
    CFileMgr::Initialise();
    InitModelIndices();
    testing::internal::CaptureStderr();
    CPedType::Initialise();
    // The profiles go in before the levels, because a ped description looks its profile up by name
    // while the level loads.
    CPedStatsManager::Initialise();
    ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
    ASSERT_TRUE(CFileLoader::LoadLevel("CONFIG/WORLD.DAT"));
    // The models now exist, so field 0 can resolve to an index. The ped's m_pStatsProfile stays
    // valid because a reload leaves the profiles at their addresses.
    CPedStatsManager::ReloadPedStats();
    const std::string said = testing::internal::GetCapturedStderr();
    // Just the two table names are searched for, so messages about other files of the level don't
    // fail the test.
    EXPECT_EQ(said.find("PED.DAT"), std::string::npos) << said;
    EXPECT_EQ(said.find("PEDSTATS.DAT"), std::string::npos) << said;

    EXPECT_EQ(CPedType::Get(PedTypeEnum::PREFECT)->m_afValues[0], 2.0f);
    CPedModelInfo* prefect = CModelInfo::GetPedModelInfo(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect, nullptr);
    ASSERT_NE(prefect->m_pStatsProfile, nullptr);
    EXPECT_STREQ(prefect->m_pStatsProfile->m_name, formats::kSamplePrefectProfile);
    EXPECT_EQ(prefect->m_pStatsProfile->m_stats[0], formats::kSamplePrefectIndex);
    EXPECT_EQ(prefect->m_pedType, PedTypeEnum::PREFECT);
    EXPECT_EQ(prefect->GetPedSize(), CharacterSizeEnum::Medium);
    EXPECT_NE(CPedStatsManager::GetPedStatsProfile("STAT_CV_MALE_OLD"), nullptr);
    // The fixture's TearDown doesn't cover texture dictionaries, so the current one is released
    // here.
    CTexDictionary::Destroy(CTexDictionary::m_current);
}

}  // namespace
