// The bank sets: the four configuration files read with bounds (bad lines
// named by file and line), and the rules that apply them: area banks,
// mission banks, the weather's bank, trigger banks entered and left, and a
// weapon's bank released a while after use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Timer.h"
#include "formats/BankSetFiles.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/Pools.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"
#include "support/SoundServicesDouble.h"

namespace {

// Every bank on the fixture's disc gets this same one-cue script, because these tests look at
// reference counts, bank numbers and messages rather than at what sounds.
const char* kSetsBank = "cue Ping\n NULL\nend\n";

// Missions, a trigger volume and the weather as the bank sets read them.
class World : public SoundServicesDouble {
public:
    // Two names are known and the rest give -1, which is what makes the "Nobody" row of the
    // mission test a bad line. The 3 returned for "Errand" is the number that test later passes to
    // LoadMissionBanks.
    int FindMission(const char* name) const override {
        const std::string n = name;
        return n == "Errand" ? 3 : n == "Parade" ? 4 : -1;
    }
    // Answers 1 inside, 0 outside and -1 for a trigger other than 12. The edges are exclusive and
    // the height is ignored, so (5, 5) is inside while (10, 5) and (20, 20) are outside.
    int TriggerContains(int trigger, const CVector& p) const override {
        if (trigger != 12) return -1;
        return p.x > 0.0f && p.x < 10.0f && p.y > 0.0f && p.y < 10.0f ? 1 : 0;
    }
    int WeatherType() const override { return weather; }
    bool ForcedSnow() const override { return snow; }
    bool PlayerMovingTooFast() const override { return tooFast; }
    int weather = 0;
    bool snow = false;
    bool tooFast = false;
};

class BankSets : public testing::Test {
protected:
    // The files and the bank list go onto the disc before InitBankArray, which numbers the banks
    // from that list. The expectations below use those numbers directly.
    void SetUp() override {
        CPools::Initialise();
        FreshSoundEngine();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        for (const char* name : {"Static", "Hall", "Square", "Rain", "Snow", "Errand", "slingsht"})
            disc.Bank(name, kSetsBank);
        // A bank's number is its row counted from 0 with the comment line left out, so Static is 2
        // and the slingshot's bank is 8. Inserting or moving a row shifts the numbers used
        // throughout the tests.
        disc.Mount(
            "# banks 0 and 1 are never loaded by hand\n"
            "A\\Zero.bnk\tPLAIN\n"
            "A\\One.bnk\tPLAIN\n"
            "SND\\Static.bnk\tSTATIC\n"  // 2
            "SND\\Hall.bnk\tAREA\n"      // 3
            "SND\\Square.bnk\tMANUAL\n"  // 4
            "SND\\Rain.bnk\tMANUAL\n"    // 5
            "SND\\Snow.bnk\tMANUAL\n"    // 6
            "SND\\Errand.bnk\tMISSION\n"  // 7
            "weapons\\slingsht.bnk\tMANUAL\n");  // 8
        cSfxBankManager::InitBankArray();
        cSfxAudioManager::InitScreamer();
        world.hasPlayer = true;
    }
    // The script manager, the bank manager and the current area are static state that outlives the
    // fixture, so they are cleared or put back here before the next test.
    void TearDown() override {
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        cSfxBankManager::ClearBankTriggerList();
        CGameState::currArea = keepArea;
    }
    // The result of GetBankInfo is used without a null test, so the number must be one of the rows
    // mounted in SetUp, 0 to 8.
    static int Refs(int bank) { return cSfxBankManager::GetBankInfo(bank)->m_nRefCount; }
    // Runs one of the loaders over text under the name cfg.txt and returns what it wrote to
    // stderr. The rules it loaded stay in the bank manager, so a test checks the message first and
    // then the behaviour of the rows that were accepted.
    static std::string Said(void (*load)(std::string_view, const char*), const std::string& text) {
        ForgetSoundProblems();
        testing::internal::CaptureStderr();
        load(text, "cfg.txt");
        return testing::internal::GetCapturedStderr();
    }

    SoundDisc disc;
    World world;
    int keepArea = 0;
};

TEST(BankSetLines, BadLinesAreNamedByFileAndLineAndTheRestStand) {
    const std::string longWord(70, 'x');
    const std::string longLine(300, 'y');
    // Line by line: 1 is a comment, 2 is too short and passes silently, 3 is good, 4 has 300
    // characters, 5 has a 70-character word, 6 has a space but no tab and so lacks its second
    // word, and 7 is good. That gives two records and three errors.
    const std::string text = "# a comment\n"
                             "short\n"
                             "Alpha\tBeta\r\n" +
                             longLine + "\n" + "Gamma\t" + longWord + "\n" + "Delta only\n" + "Eps\tZeta\n";
    std::vector<std::string> errors;
    const std::vector<formats::BankSetLine> lines = formats::ReadBankSetLines(text, "f.txt", 2, 7, errors);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].words[1], "Beta");
    // The stored number counts from 1 and includes comments and rejected lines, so it matches what
    // an editor shows.
    EXPECT_EQ(lines[1].number, 7);
    ASSERT_EQ(errors.size(), 3u);
    // Searching backwards from position 0 can match only at the start, so this tests that the
    // message begins with the file and line.
    EXPECT_EQ(errors[0].rfind("f.txt:4:", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1].rfind("f.txt:5:", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2].rfind("f.txt:6:", 0), 0u) << errors[2];
    EXPECT_EQ(formats::SeasonNumber("WINTER"), 2);
    // The words are matched without regard to case, as the capitals above and the small letters
    // here show. An unknown word gives -1.
    EXPECT_EQ(formats::WeatherNumber("extrasunny"), 4);
    EXPECT_EQ(formats::WeatherNumber("drizzle"), -1);
}

TEST_F(BankSets, AreaBanksAreTiedUntilAnUnknownBankEndsTheFile) {
    // The two kinds of bad row differ: the unknown area in row 2 is reported and reading goes on,
    // while the unknown bank in row 3 is reported and ends the file, so the good row 4 is not
    // taken.
    const std::string said = Said(cSfxBankManager::LoadAreaBankText,
                                  "Tenement\tSND\\Hall.bnk\n"
                                  "Nowhere\tSND\\Hall.bnk\n"
                                  "MainMap\tSND\\Missing.bnk\n"
                                  "MainMap\tSND\\Square.bnk\n");
    EXPECT_NE(said.find("cfg.txt:2"), std::string::npos) << said;
    EXPECT_NE(said.find("cfg.txt:3"), std::string::npos) << said;
    // Area 36 is the one the "Tenement" row is tied to, and area 0 is "MainMap".
    CGameState::currArea = 36;
    EXPECT_TRUE(cSfxBankManager::IsBankValidForCurArea(3));
    CGameState::currArea = 0;
    EXPECT_FALSE(cSfxBankManager::IsBankValidForCurArea(4));  // after the end
    // The hall's bank loads at its door (the area change).
    CGameState::currArea = 36;
    cSfxBankManager::AreaTransition();
    EXPECT_EQ(Refs(3), 1);
}

TEST_F(BankSets, MissionBanksLoadForTheMissionAndOnlyStaticBanksAreReleased) {
    // A leading minus asks for the bank to be released during the mission instead of loaded. Rain
    // is listed as MANUAL, so its release row is refused, and "Nobody" is no known mission.
    const std::string said = Said(cSfxBankManager::LoadMissionBankText,
                                  "Errand\tSND\\Errand.bnk\n"
                                  "Errand\t-SND\\Static.bnk\n"
                                  "Errand\t-SND\\Rain.bnk\n"  // not static
                                  "Nobody\tSND\\Rain.bnk\n");
    EXPECT_NE(said.find("cfg.txt:3"), std::string::npos) << said;
    EXPECT_NE(said.find("cfg.txt:4"), std::string::npos) << said;
    // The two accepted rows name the same mission and share one record.
    EXPECT_EQ(cSfxBankManager::MissionBankRecords(), 1);
    // The static bank has to be held before the mission starts, or its release could not be seen.
    // Its count then goes 1, 0 and back to 1.
    cSfxBankManager::LoadStaticBanks();
    SettleSound();
    EXPECT_EQ(Refs(2), 1);
    cSfxBankManager::LoadMissionBanks(3);
    EXPECT_EQ(Refs(7), 1);
    EXPECT_EQ(Refs(2), 0);
    // The refused release row must leave this count at 0 rather than take it below.
    EXPECT_EQ(Refs(5), 0);
    // Ending the mission undoes both halves: the mission's bank is let go and the static bank is
    // taken again.
    cSfxBankManager::UnLoadMissionBanks(3);
    EXPECT_EQ(Refs(7), 0);
    EXPECT_EQ(Refs(2), 1);
}

TEST_F(BankSets, TheWeatherBankFollowsTheSeasonAndForcedSnowUsesTheWinterRow) {
    const std::string said = Said(cSfxBankManager::LoadWeatherBankText,
                                  "summer\trainy\tSND\\Rain.bnk\tRainLoop\n"
                                  "winter\trainy\tSND\\Snow.bnk\tSnowLoop\n"
                                  "monsoon\trainy\tSND\\Rain.bnk\tRainLoop\n");
    EXPECT_NE(said.find("cfg.txt:3"), std::string::npos) << said;
    CGameState::currArea = 0;
    cSfxBankManager::AreaTransition();
    // Weather 2 selects the "rainy" rows. The test sets no season, so the first expectation of
    // bank 5 relies on the season in force being summer.
    world.weather = 2;
    cSfxBankManager::UpdateWeather(false, false);
    EXPECT_EQ(cSfxBankManager::m_nWeatherBank, 5);
    // The weather number stays at 2, so the move from bank 5 to bank 6 comes from the forced snow
    // alone.
    world.snow = true;
    cSfxBankManager::UpdateWeather(false, false);
    EXPECT_EQ(cSfxBankManager::m_nWeatherBank, 6);
    // Indoors the last bank stays.
    CGameState::currArea = 36;
    cSfxBankManager::AreaTransition();
    cSfxBankManager::UpdateWeather(false, false);
    EXPECT_EQ(cSfxBankManager::m_nWeatherBank, 6);
}

TEST_F(BankSets, TriggerBanksLoadWhileTheListenerIsInsideAndGoWhenItLeaves) {
    // Row 2 is reported and skipped for its unknown area. Row 3 names an unknown bank and ends the
    // file, so "LastVol" is not read and one trigger bank remains.
    const std::string said = Said(cSfxBankManager::LoadTriggerBankText,
                                  "SquareVol\tMainMap\tSND\\Square.bnk\n"
                                  "SquareVol\tNowhere\tSND\\Square.bnk\n"
                                  "OtherVol\tMainMap\tSND\\Missing.bnk\n"
                                  "LastVol\tMainMap\tSND\\Square.bnk\n");
    EXPECT_NE(said.find("cfg.txt:2"), std::string::npos) << said;
    EXPECT_NE(said.find("cfg.txt:3"), std::string::npos) << said;
    EXPECT_EQ(cSfxBankManager::TriggerBankCount(0), 1);
    const uint32_t hash = HashUCstring("SquareVol");
    // The file gives the volume by name only. This ties the name's hash to trigger 12, the one the
    // World double answers for, and without it the position checks below would have no volume to
    // ask about.
    cSfxAudioManager::SetTriggerIndex(hash, 12);
    CGameState::currArea = 0;
    cSfxBankManager::AreaTransition();
    world.player = CVector(20, 20, 0);
    cSfxBankManager::CheckBankTriggers();
    EXPECT_EQ(Refs(4), 0);
    // Moving too fast requests nothing.
    world.player = CVector(5, 5, 0);
    world.tooFast = true;
    // The player already stands inside at (5, 5), so the count of 0 here and 1 after the flag is
    // cleared shows that speed alone held the request back.
    cSfxBankManager::CheckBankTriggers();
    EXPECT_EQ(Refs(4), 0);
    world.tooFast = false;
    cSfxBankManager::CheckBankTriggers();
    EXPECT_EQ(Refs(4), 1);
    // A count of 1 means the bank was requested. The loaded test needs the sound engine to finish
    // its work first.
    SettleSound();
    EXPECT_TRUE(cSfxBankManager::AreTriggerBanksLoaded(hash));
    // The area number is changed without calling AreaTransition, which is how things stand midway
    // through a change. The banks must then read as not loaded.
    CGameState::currArea = 36;  // an area change under way
    EXPECT_FALSE(cSfxBankManager::AreTriggerBanksLoaded(hash));
    CGameState::currArea = 0;
    world.player = CVector(20, 20, 0);
    cSfxBankManager::CheckBankTriggers();
    EXPECT_EQ(Refs(4), 0);
}

TEST_F(BankSets, AWeaponTakesOverAPropsBankAndReleasesItThreeSecondsLater) {
    // The model numbers are globals that TearDown does not restore, so the last lines put them
    // back. Keep the checks between as EXPECT, since a failed ASSERT would return before that.
    const int keepFirst = MI_FIRSTWEAPON;
    const int keepLast = MI_LASTWEAPON;
    const int keepSling = MI_WEAPON_SLINGSHOT;
    MI_FIRSTWEAPON = 300;
    MI_LASTWEAPON = 350;
    MI_WEAPON_SLINGSHOT = 310;
    EXPECT_EQ(cSfxBankManager::GetWeaponBankIndex(310), 8);
    EXPECT_EQ(cSfxBankManager::GetWeaponBankIndex(-1), -1);
    EXPECT_FALSE(cSfxBankManager::TransferPropToWeaponUnload(8, 310));  // not loaded
    cSfxBankManager::LoadManualBank(8, true, false);
    // The transfer takes over the reference that LoadManualBank made and adds none, so the count
    // is still 1 two seconds later and a single expiry brings it to 0.
    EXPECT_TRUE(cSfxBankManager::TransferPropToWeaponUnload(8, 310));
    EXPECT_FALSE(cSfxBankManager::TransferPropToWeaponUnload(8, 310));  // already timed
    EXPECT_FALSE(cSfxBankManager::TransferPropToWeaponUnload(8, 200));  // not a weapon
    CTimer::m_snTimeInMilliseconds += 2000;
    cSfxBankManager::ExpireWeaponBanks();
    EXPECT_EQ(Refs(8), 1);
    // The total is now 3500 ms, past the three-second hold, whereas the check at 2000 ms fell
    // short of it.
    CTimer::m_snTimeInMilliseconds += 1500;
    cSfxBankManager::ExpireWeaponBanks();
    EXPECT_EQ(Refs(8), 0);
    MI_FIRSTWEAPON = keepFirst;
    MI_LASTWEAPON = keepLast;
    MI_WEAPON_SLINGSHOT = keepSling;
}

}  // namespace
