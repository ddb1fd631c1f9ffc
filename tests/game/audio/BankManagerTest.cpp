// The bank manager over a disc of banks: names, manual and timed loads,
// background loads by priority, area changes, and loads that fail.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "formats/SampleContainer.h"
#include "game/audio/AudioWii.h"
#include "game/audio/ScreamScriptMgr.h"
#include "game/audio/SfxAudioManager.h"
#include "game/audio/SfxBankManager.h"
#include "game/audio/SoundMessages.h"
#include "game/core/GameState.h"
#include "host/Disc.h"
#include "support/SoundDisc.h"

namespace {

const char* kTinyBank = "cue Ping\n NULL\nend\n";

class BankManager : public testing::Test {
protected:
    void SetUp() override {
        AudioWii::InitHardware();
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        ForgetSoundProblems();
        CTimer::m_snTimeInMilliseconds = 10000;
        keepArea = CGameState::currArea;
        for (const char* name : {"Static", "Manual", "Low", "High", "Garbage"}) disc.Bank(name, kTinyBank);
        // Put over the sound file the loop just made, so bank 7 has a file that opens but cannot
        // be read as a bank. Bank 6 has none at all.
        disc.File("audio/WII/Garbage.sea", "not a bank at all");
        // A bank's number is its place in this list, with the # line not counted. The tests use
        // these numbers directly, so a new row belongs at the end.
        disc.Mount(
            "# two the game passes over\n"
            "A\\Zero.bnk\tSTATIC\n"
            "A\\One.bnk\tSTATIC\n"
            "SND\\Static.bnk\tSTATIC\n"    // 2
            "SND\\Manual.bnk\tMANUAL\n"    // 3
            "SND\\Low.bnk\tMANUAL\t50\n"   // 4
            "SND\\High.bnk\tMANUAL\t80\n"  // 5
            "SND\\Missing.bnk\tMANUAL\n"   // 6
            "SND\\Garbage.bnk\tMANUAL\n"   // 7
            "FEET\\FeetSnow.bnk\tAREA\n");  // 8
        cSfxBankManager::InitBankArray();
    }
    void TearDown() override {
        ScreamScriptMgrType::getInstance()->Reset();
        cSfxBankManager::Reset();
        // currArea is shared by the whole program, so the value found is put back.
        CGameState::currArea = keepArea;
        g_bUsingBuffer = false;
    }

    // Frames of the engine (and the disc's completions) until the bank's
    // background load is over, at most a hundred.
    static void Settle(int bank) {
        // A slot of -1 ends the loop too, so a failed load does not use up the hundred frames. It
        // also means the bank must already have been started by Service, or this returns at once.
        for (int i = 0; i < 100 && cSfxBankManager::GetBankInfo(bank)->m_nSlot != -1 &&
                        !cSfxBankManager::IsBankLoaded(bank);
             ++i) {
            platform::DiscPump();
            ScreamScriptMgrType::getInstance()->Process();
            AudioWii::UpdateAudioDevice();
        }
    }
    // An area change, which also gives the manager its first area.
    static void EnterArea(int area) {
        // AreaTransition takes no argument and picks up the area set here, so the order matters.
        CGameState::currArea = area;
        cSfxBankManager::AreaTransition();
    }

    SoundDisc disc;
    int keepArea = 0;
};

}  // namespace

TEST_F(BankManager, NamesMatchWholePathsWithoutRegardToCaseSlashOrExtension) {
    EXPECT_EQ(cSfxBankManager::BanksInGame(), 9);
    // The extension is dropped and not compared, so even .xyz matches; a shortened or lengthened
    // name, or one without its folder, does not.
    for (const char* name : {"FEET\\FeetSnow.bnk", "feet/feetsnow.BNK", "Feet\\FeetSnow.xyz", "FEET/FEETSNOW"})
        EXPECT_EQ(cSfxBankManager::GetBankIndex(name), 8) << name;
    for (const char* name : {"FEET\\Feet.bnk", "FEET\\FeetSno", "FEET\\FeetSnowy.bnk", "FeetSnow.bnk", ""})
        EXPECT_EQ(cSfxBankManager::GetBankIndex(name), -1) << name;
    EXPECT_EQ(cSfxBankManager::GetBankIndex(nullptr), -1);
    // An index of -1 counts as loaded, and -1 is what GetBankIndex gives for an unknown name.
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(-1));
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(3));
    // Banks 0 and 1 are never loaded by hand, nor counted.
    cSfxBankManager::LoadManualBank(1, true, false);
    cSfxBankManager::LoadManualBank(0, true, false);
    EXPECT_EQ(cSfxBankManager::GetBankInfo(1)->m_nRefCount, 0);
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(1));
    cSfxBankManager::LoadStaticBanks();
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(2));
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(0));
}

TEST_F(BankManager, AnIndexKeptByNameFollowsTheBankListReadAgain) {
    // Holds on to the name and not just the number: 8 in the first list, 1 in the second, -1 once
    // the bank is gone.
    CachedBankIndex snow{"feet/feetsnow.bnk"};
    EXPECT_EQ(snow.Get(), 8);
    // The same list read again with the bank elsewhere, then without it.
    cSfxBankManager::InitBankArrayFromText("A\\Zero.bnk\tPLAIN\nFEET\\FeetSnow.bnk\tMANUAL\n", "moved.txt");
    EXPECT_EQ(snow.Get(), 1);
    cSfxBankManager::InitBankArrayFromText("A\\Zero.bnk\tPLAIN\n", "gone.txt");
    EXPECT_EQ(snow.Get(), -1);
    cSfxBankManager::Reset();
    EXPECT_EQ(snow.Get(), -1);
}

TEST_F(BankManager, TimedLoadsKeepTheLatestExpiryAndLapse) {
    // Expires at 10000 + 5000 = 15000. The second request, made at 11000 for 2000, would end at
    // 13000, so the later 15000 stands and no second slot or reference is taken.
    cSfxBankManager::TimedBankLoad(3, 5000, true);
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(3));
    CTimer::m_snTimeInMilliseconds += 1000;
    cSfxBankManager::TimedBankLoad(3, 2000, true);
    int slots = 0;
    for (int i = 0; i < cSfxBankManager::kTimedSlots; ++i) {
        const SfxTimedLoad& t = cSfxBankManager::GetTimedLoad(i);
        if (!t.active) continue;
        ++slots;
        EXPECT_EQ(t.expiry, 15000u);
        EXPECT_EQ(t.bank, 3);
        EXPECT_EQ(i, cSfxBankManager::kTimedSlots - 1);  // the highest free slot
    }
    EXPECT_EQ(slots, 1);
    EXPECT_EQ(cSfxBankManager::GetBankInfo(3)->m_nRefCount, 1);
    EnterArea(0);
    // Past its time the load lapses and the bank goes.
    cSfxBankManager::TimedBankLoad(4, 1000, true);
    // The load was made at 11000 for 1000, so it expires at 12000. At exactly 12000 it still
    // holds; one millisecond more and it lapses.
    CTimer::m_snTimeInMilliseconds += 1000;
    cSfxBankManager::Service();
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(4));
    CTimer::m_snTimeInMilliseconds += 1;
    cSfxBankManager::Service();
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(4));
}

TEST_F(BankManager, BackgroundLoadsGoOneAtATimeByPriority) {
    EnterArea(0);
    // With the last argument true the call just queues the bank; it gets a slot when Service
    // starts it. Bank 4 asks first but has priority 50 against 80, so bank 5 goes ahead.
    cSfxBankManager::LoadManualBank(4, true, true);
    cSfxBankManager::LoadManualBank(5, true, true);
    EXPECT_EQ(cSfxBankManager::GetBankInfo(4)->m_nPending, 1);
    cSfxBankManager::Service();
    EXPECT_NE(cSfxBankManager::GetBankInfo(5)->m_nSlot, -1);  // priority 80 first
    EXPECT_EQ(cSfxBankManager::GetBankInfo(4)->m_nPending, 1);
    cSfxBankManager::Service();  // the first still loading: nothing more starts
    EXPECT_EQ(cSfxBankManager::GetBankInfo(4)->m_nSlot, -1);
    Settle(5);
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(5));
    // The buffer is let go once the bank is in, and the next Service can start bank 4.
    EXPECT_FALSE(g_bUsingBuffer);
    cSfxBankManager::Service();
    Settle(4);
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(4));
    // Loaded and unreferenced, a bank goes at the next service.
    cSfxBankManager::UnLoadManualBank(5, true, true);
    EXPECT_FALSE(cSfxBankManager::IsBankLoaded(5));
}

TEST_F(BankManager, AnAreaChangeKeepsStaticBanksAndReloadsTheManualOnes) {
    cSfxBankManager::LoadStaticBanks();
    // Kept to show that the static bank stays where it is, as a bank unloaded and loaded again
    // could also pass the loaded check.
    const int staticSlot = cSfxBankManager::GetBankInfo(2)->m_nSlot;
    for (int i = 0; i < 3; ++i) cSfxBankManager::LoadManualBank(3, true, false);
    ASSERT_EQ(cSfxBankManager::GetBankInfo(3)->m_nRefCount, 3);
    EnterArea(5);
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(2));
    EXPECT_EQ(cSfxBankManager::GetBankInfo(2)->m_nSlot, staticSlot);
    EXPECT_EQ(cSfxBankManager::GetBankInfo(3)->m_nRefCount, 1);
    EXPECT_EQ(cSfxBankManager::GetBankInfo(3)->m_nPending, 1);  // back in the background
    EXPECT_EQ(cSfxBankManager::CurrentArea(), 5);
    EXPECT_TRUE(cSfxBankManager::AreaTransitionFlag());
    cSfxBankManager::Service();
    Settle(3);
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(3));
    // Into the same area again: nothing changes.
    EnterArea(5);
    // A fresh transition would have left the bank pending, with no Service since to load it.
    EXPECT_TRUE(cSfxBankManager::IsBankLoaded(3));
}

TEST_F(BankManager, FailedLoadsFreeTheirSlotAndAreNamedOnce) {
    EnterArea(0);
    // Bank 6 fails for want of a file and bank 7 on its contents; both must end in the same state,
    // with slot and buffer given back.
    for (int bank : {6, 7}) {
        testing::internal::CaptureStderr();
        cSfxBankManager::LoadManualBank(bank, true, true);
        cSfxBankManager::Service();
        Settle(bank);
        const std::string said = testing::internal::GetCapturedStderr();
        const BankInfo* info = cSfxBankManager::GetBankInfo(bank);
        EXPECT_FALSE(cSfxBankManager::IsBankLoaded(bank)) << bank;
        EXPECT_EQ(info->m_nSlot, -1) << bank;
        EXPECT_TRUE(info->m_bFailed) << bank;
        EXPECT_FALSE(g_bUsingBuffer) << bank;
        EXPECT_NE(said.find(bank == 6 ? "audio/WII/MISSING.sea" : "audio/WII/GARBAGE.sea"), std::string::npos) << said;
        // Asked again, it is not tried again (nor said again).
        testing::internal::CaptureStderr();
        cSfxBankManager::LoadManualBank(bank, true, true);
        cSfxBankManager::Service();
        EXPECT_EQ(info->m_nPending, 0);
        EXPECT_FALSE(cSfxBankManager::LoadBank(bank));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
    // Nothing is left waiting.
    EXPECT_TRUE(cSfxBankManager::WaitForCurrentAsync(false, false, false));
}

TEST_F(BankManager, ABankLargerThanTheStagingBufferIsRefusedByName) {
    formats::SampleSource big;
    // Half the buffer size in samples plus 1000 more: at two bytes a sample that is 2000 bytes
    // over the buffer, before any header.
    big.samples.assign(AudioWii::kLoadBufferSize / 2 + 1000, 1);
    const std::vector<uint8_t> samples = formats::BuildSampleContainer({big});
    const std::vector<uint8_t> bank = formats::BuildSeaBank({}, samples);
    disc.File("audio/WII/Manual.sea", std::string(bank.begin(), bank.end()));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(cSfxBankManager::LoadBank(3));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("audio/WII/MANUAL.sea"), std::string::npos) << said;
    EXPECT_NE(said.find("staging buffer"), std::string::npos) << said;
    EXPECT_FALSE(g_bUsingBuffer);
    // In the background too.
    EnterArea(0);
    cSfxBankManager::LoadManualBank(5, true, true);
    // The bank was queued with its small file still in place; the swap is in time because the file
    // is read after Service starts the load.
    disc.File("audio/WII/High.sea", std::string(bank.begin(), bank.end()));
    cSfxBankManager::Service();
    Settle(5);
    EXPECT_TRUE(cSfxBankManager::GetBankInfo(5)->m_bFailed);
    EXPECT_FALSE(g_bUsingBuffer);
}

TEST_F(BankManager, AWaitForALoadThatNeverEndsGivesUp) {
    EnterArea(0);
    cSfxBankManager::LoadManualBank(3, true, true);
    cSfxBankManager::Service();
    ScreamScriptMgrType::getInstance()->Process();  // the read is queued
    platform::DiscInjectDriveStatus(DVD_STATE_NO_DISK);  // and stays so
    // Shortened to keep the test quick and put back below. The checks in between do not return on
    // failure, so the limit and the drive status are restored either way.
    const int keep = cSfxBankManager::ms_nWaitLimitMs;
    cSfxBankManager::ms_nWaitLimitMs = 50;
    testing::internal::CaptureStderr();
    // True here too, though the load was given up and not finished.
    EXPECT_TRUE(cSfxBankManager::WaitForCurrentAsync(false, false, false));
    const std::string said = testing::internal::GetCapturedStderr();
    // The drive works again before the last pump, so a read still queued would have its chance to
    // call back.
    platform::DiscInjectDriveStatus(std::nullopt);
    cSfxBankManager::ms_nWaitLimitMs = keep;
    EXPECT_NE(said.find("SND/MANUAL.BNK"), std::string::npos) << said;
    EXPECT_EQ(cSfxBankManager::GetBankInfo(3)->m_nSlot, -1);
    EXPECT_FALSE(g_bUsingBuffer);
    platform::DiscPump();  // the cancelled read never calls back
}

TEST_F(BankManager, OneShotsStartTheirCueWhereTheyAre) {
    cSfxBankManager::LoadStaticBanks();
    cSfxAudioManager::InitScreamer();
    // No position puts the sound in the head; a position clears m_bInHead and is kept in the
    // parameters, with the last argument as the roll-off.
    ScreamScriptInstance* at = cSfxAudioManager::StartCue(zipHashFile::Hash("Ping"), nullptr, 0);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->m_bInHead, 1);
    const CVector near(3, 4, 0);
    ScreamScriptInstance* placed = cSfxAudioManager::StartCue(zipHashFile::Hash("Ping"), &near, 2);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_bInHead, 0);
    EXPECT_EQ(placed->m_Parameters.m_nRollOff, 2);
    EXPECT_EQ(placed->m_Parameters.m_vPosition, near);
    // At 300 units the cue is not started, while near, 5 units from the origin, is accepted.
    const CVector far(300, 0, 0);
    EXPECT_EQ(cSfxAudioManager::StartCue(zipHashFile::Hash("Ping"), &far, 0), nullptr);
    EXPECT_EQ(cSfxAudioManager::StartCue(zipHashFile::Hash("Pong"), &near, 0), nullptr);
}
