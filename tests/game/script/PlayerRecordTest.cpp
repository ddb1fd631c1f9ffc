// The player record: slot bounds, the mini-objective callback, 16-bit
// errands, Clear and the reward store, the FindPlayer answers, the physical
// state's clamp, and its parts of the saved game with every way a stored
// record can be wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "base/Timer.h"
#include "game/ai/ObjectiveTestSupport.h"
#include "game/ai/PedTargetLinks.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/PlayerSaveRecords.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace {

using objective_test::RecordingScripts;

// Works on the global CWorld::Player, cleared before and after each test, with a recorder
// installed as the script events so that callbacks made and released can be counted. Peds made
// through Ped() belong to peds_ and live until TearDown.
class PlayerRecord : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        SetScriptEvents(&scripts_);
        CWorld::Player.Clear();
    }
    void TearDown() override {
        // Clear comes while the recorder is still installed, because it releases a mini-objective
        // callback that a test left set. Only then are the script events taken away and the peds
        // deleted.
        CWorld::Player.Clear();
        SetScriptEvents(nullptr);
        for (CPed* p : peds_) delete p;
        peds_.clear();
    }
    // Makes a ped with -1 where a model id would go, sets just its type, and keeps ownership; a
    // test must not delete it.
    CPed* Ped(int pedType) {
        auto* ped = new CPed(static_cast<unsigned>(-1), 1);
        ped->m_nPedType = pedType;
        peds_.push_back(ped);
        return ped;
    }
    RecordingScripts scripts_;
    std::vector<CPed*> peds_;
};

TEST_F(PlayerRecord, ScriptSlotsAnswerOnlyInsideTheTable) {
    CPlayerInfo& p = CWorld::Player;
    const struct {
        int slot;
        // The table has 29 slots, 0 to 28. Outside it a write is dropped and a read gives -1,
        // which differs from the 0 of a slot inside that was never set.
        int expected;
    } cases[] = {{-1, -1}, {0, 7}, {28, 7}, {29, -1}, {1000, -1}};
    for (const auto& c : cases) {
        p.SetUnlockPlayerUpgrade(c.slot, 7);
        EXPECT_EQ(p.GetUnlockPlayerUpgrade(c.slot), c.expected) << c.slot;
    }
    // The writes outside changed no neighbour.
    EXPECT_EQ(p.GetUnlockPlayerUpgrade(1), 0);
    EXPECT_EQ(p.GetUnlockPlayerUpgrade(27), 0);
}

TEST_F(PlayerRecord, ACompletedMiniObjectiveCallsBackEveryTimeAndFalseNever) {
    CPlayerInfo& p = CWorld::Player;
    p.SetMiniObjectiveCallback(scripts_.Make());
    p.SetIsMiniObjectiveComplete(5, false);
    EXPECT_TRUE(scripts_.calls_.empty());
    p.SetIsMiniObjectiveComplete(5, true);
    // The same objective is completed twice on purpose: the callback follows the call, not a
    // change of the stored value, so two calls are recorded.
    p.SetIsMiniObjectiveComplete(5, true);
    ASSERT_EQ(scripts_.calls_.size(), 2u);
    EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{5});
    EXPECT_TRUE(p.GetIsMiniObjectiveComplete(5));
    // Out of range: nothing stored, nothing called.
    p.SetIsMiniObjectiveComplete(20, true);
    p.SetIsMiniObjectiveComplete(-1, true);
    EXPECT_EQ(scripts_.calls_.size(), 2u);
    EXPECT_FALSE(p.GetIsMiniObjectiveComplete(20));
    // Clear releases the callback.
    const int freed = RecordingScripts::freed_;
    p.Clear();
    EXPECT_EQ(RecordingScripts::freed_, freed + 1);
    p.SetIsMiniObjectiveComplete(3, true);
    EXPECT_EQ(scripts_.calls_.size(), 2u);
}

TEST_F(PlayerRecord, ErrandCountersKeepSixteenBits) {
    CPlayerInfo& p = CWorld::Player;
    p.SetErrandAttempts(49, 70000);
    p.SetErrandCompletions(49, 65535);
    // Only the low sixteen bits are kept: 70000 - 65536 = 4464, and further down 65536 becomes 0.
    // The largest count that survives is 65535.
    EXPECT_EQ(p.GetErrandAttempts(49), 4464);
    EXPECT_EQ(p.GetErrandCompletions(49), 65535);
    p.SetErrandCompletions(49, 65536);
    EXPECT_EQ(p.GetErrandCompletions(49), 0);
    p.SetErrandAttempts(50, 3);
    // Errands run from 0 to 49. An index outside answers 0 here, unlike the script slots with
    // their -1.
    EXPECT_EQ(p.GetErrandAttempts(50), 0);
}

TEST_F(PlayerRecord, ClearResetsProgressButKeepsTheRewardStore) {
    CPlayerInfo& p = CWorld::Player;
    p.ResetRewardStore();
    p.m_nRewardItem = 412;
    p.SetUnlockPlayerUpgrade(3, 9);
    p.SetClassFailed(2, true);
    p.SetRespectPct(4, 80);
    p.SetSuppressFailDisplay(true);
    p.m_nFlags |= 0x01;  // a low bit is not the record's to clear
    p.Clear();
    // These four belong to the reward store, which has its own ResetRewardStore; Clear must leave
    // them as they were.
    EXPECT_EQ(p.m_nRewardItem, 412);
    EXPECT_EQ(p.m_nRewardSlot, 15);
    EXPECT_EQ(p.m_nRewardClothingKind, 6);
    EXPECT_TRUE(p.m_bRewardFlags[3]);
    EXPECT_EQ(p.GetUnlockPlayerUpgrade(3), 0);
    EXPECT_FALSE(p.GetClassFailed(2));
    EXPECT_EQ(p.GetRespectPct(4), 0);
    EXPECT_FALSE(p.GetSuppressFailDisplay());
    // An exact comparison: the bits that belong to the record must be gone, and the low bit set
    // above must be the one that stays.
    EXPECT_EQ(p.m_nFlags, 0x01);
}

TEST_F(PlayerRecord, PhysicalStateIsClampedAndResetsItsTimersMarks) {
    CPlayerInfo& p = CWorld::Player;
    const struct {
        int given, state;
    } cases[] = {{5, 2}, {-1, 0}, {1, 1}, {127, 2}};
    for (const auto& c : cases) {
        // Both flags and the entered state are set anew for each row, so a reset that did not
        // happen would show. The row that gives 1 also has 1 as the entered state: setting the
        // state already entered still makes the next update enter it again.
        p.SetFlag(CPlayerInfo::kFlagRefreshed, true);
        p.SetFlag(CPlayerInfo::kFlagCollapseStarted, true);
        p.m_nEnteredState = 1;
        p.SetPhysicalState(static_cast<char>(c.given));
        EXPECT_EQ(p.GetPhysicalState(), c.state) << c.given;
        EXPECT_EQ(p.m_nEnteredState, CPlayerInfo::kStateNotEntered);
        EXPECT_FALSE(p.GetFlag(CPlayerInfo::kFlagRefreshed));
        EXPECT_FALSE(p.GetFlag(CPlayerInfo::kFlagCollapseStarted));
    }
}

TEST_F(PlayerRecord, ButtonLockAllowsTheListedInputsAndAlwaysThirtyAndThirtyOne) {
    CPlayerInfo& p = CWorld::Player;
    p.m_ButtonAllowed[7] = true;
    // The inputs run from 0 to 41, so 41 is the last that can be exempted. 42 and -5 lie outside
    // and must be passed over without a write; 42 then still reads as locked. 30 and 31 are not in
    // the list and stay free all the same.
    const int allowed[] = {3, 41, 42, -5};
    p.LockButtons(true, allowed, 4);
    EXPECT_FALSE(p.IsButtonLocked(3));
    EXPECT_FALSE(p.IsButtonLocked(41));
    EXPECT_FALSE(p.IsButtonLocked(30));
    EXPECT_FALSE(p.IsButtonLocked(31));
    EXPECT_TRUE(p.IsButtonLocked(7)) << "locking clears the old exemptions";
    EXPECT_TRUE(p.IsButtonLocked(42));
    // Letting the player go ends the lock itself, so 7 is free again though it is no longer
    // exempt. The table of exemptions is not touched by this.
    p.MakePlayerSafe(false);
    EXPECT_FALSE(p.IsButtonLocked(7));
    EXPECT_TRUE(p.m_ButtonAllowed[3]) << "the exemptions stay";
}

// Made safe, the player is no target for the authorities until let go.
TEST_F(PlayerRecord, APlayerMadeSafeIsNoTargetForTheAuthorities) {
    // Made here and not through Ped() because PlayerMayBeTargeted is asked about a CPlayerPed. The
    // test owns it, and takes it out of the record before deleting it.
    auto* player = new CPlayerPed();
    CWorld::Player.m_pPed = player;
    EXPECT_TRUE(PedTargetPeds().PlayerMayBeTargeted(*player));
    CWorld::Player.MakePlayerSafe(true);
    EXPECT_FALSE(PedTargetPeds().PlayerMayBeTargeted(*player));
    // The proof flags the blasts and vehicle damage read: explosions,
    // collisions and blows, the fifth kind.
    const int proof[] = {10, 20, 19};
    for (const int flag : proof) EXPECT_TRUE(player->GetFlag(flag)) << flag;
    CWorld::Player.MakePlayerSafe(false);
    EXPECT_TRUE(PedTargetPeds().PlayerMayBeTargeted(*player));
    for (const int flag : proof) EXPECT_FALSE(player->GetFlag(flag)) << flag;
    CWorld::Player.m_pPed = nullptr;
    delete player;
}

TEST_F(PlayerRecord, OnlyAPlayerTypePedHasAPlayerVehicleAndOnlyOneMovesTooFast) {
    CAutomobile car;
    car.SetPosition(CVector(40, 5, 0));
    car.m_vecMoveSpeed = CVector(0, 3, 0);
    CPed* nerd = Ped(PedTypeEnum::NERD);
    nerd->m_pMyVehicle = &car;
    // The nerd does have a vehicle; his type alone makes the answer null.
    EXPECT_EQ(FindPlayerVehicle(nerd), nullptr);

    CPed* player = Ped(PedTypeEnum::PLAYER1);
    player->SetPosition(CVector(1, 2, 3));
    player->m_vecMoveSpeed = CVector(9, 0, 0);
    CWorld::Player.m_pPed = player;
    // On foot, however fast.
    CWorld::Player.m_fMoveAmount = 5.0f;
    EXPECT_FALSE(FindPlayerIsMovingTooFast());
    EXPECT_EQ(FindPlayerEntity(), player);
    EXPECT_EQ(FindPlayerCoors().x, 1.0f);
    EXPECT_EQ(FindPlayerSpeed().x, 9.0f);

    player->m_pMyVehicle = &car;
    // With a null ped the question is about the player in CWorld::Player. From here on the entity,
    // position and speed are the car's: x is 40 and not 1, and the speed is along y.
    EXPECT_EQ(FindPlayerVehicle(nullptr), &car);
    EXPECT_EQ(FindPlayerEntity(), &car);
    EXPECT_EQ(FindPlayerCoors().x, 40.0f);
    EXPECT_EQ(FindPlayerSpeed().y, 3.0f);
    EXPECT_EQ(FindPlayerCentreOfWorld(nullptr).x, 40.0f);
    EXPECT_TRUE(FindPlayerIsMovingTooFast());
    CWorld::Player.m_fMoveAmount = 0.01f;
    EXPECT_FALSE(FindPlayerIsMovingTooFast());
    // The car is a local and goes before TearDown deletes the peds, so both must let go of it
    // first.
    player->m_pMyVehicle = nullptr;
    nerd->m_pMyVehicle = nullptr;
}

TEST_F(PlayerRecord, ProcessWithoutAPedDoesNothingAndWithOneSamplesTheMove) {
    CPlayerInfo& p = CWorld::Player;
    p.m_vecLastPosition = CVector(1, 1, 1);
    p.Process();
    // The last position must stay, as the second half of the test measures the move from it.
    EXPECT_EQ(p.m_vecLastPosition.x, 1.0f);

    CPed* player = Ped(PedTypeEnum::PLAYER1);
    player->SetPosition(CVector(4, 5, 9));
    p.m_pPed = player;
    CTimer::ms_fTimeStep = 1.0f;
    p.Process();
    // The move from (1,1,1) to (4,5,9) is (3,4,8). The amount leaves out height: sqrt(9 + 16) = 5,
    // and a time step of 1 is a fiftieth of a second, which gives 0.1. The direction does use
    // height: its length is sqrt(9 + 16 + 64) = sqrt(89), so z is 8 / sqrt(89).
    EXPECT_NEAR(p.m_fMoveAmount, 5.0f / 50.0f, 1e-5f) << "2D distance times the frame in seconds";
    EXPECT_NEAR(p.m_vecMoveDirection.z, 8.0f / std::sqrt(89.0f), 1e-5f);
    EXPECT_EQ(p.m_vecLastPosition.z, 9.0f);
}

// The saved images: a round trip, then each kind of damage to each record.
struct RecordCase {
    const char* name;
    size_t size;
    bool (*save)(const CPlayerInfo&, uint8_t*, size_t);
    bool (*load)(CPlayerInfo&, const uint8_t*, size_t);
    size_t reservedAt;
    int headerWords;
};

// The general record also carries a cheat mark, so its functions take one argument more than the
// others. These two wrappers give it the common signature; a load may pass null when the mark is
// not wanted.
bool SaveGeneralNoCheat(const CPlayerInfo& p, uint8_t* out, size_t size) {
    return playersave::SaveGeneral(p, false, out, size);
}
bool LoadGeneralNoCheat(CPlayerInfo& p, const uint8_t* in, size_t size) {
    return playersave::LoadGeneral(p, nullptr, in, size);
}

// The order matters, since the round trip reads images[0] as general and images[1] as script. The
// reserved offsets follow from the contents: script 12 header bytes + 29 slots * 4 = 128, errands
// 12 + 50 * 2 counters * 2 bytes = 212, mini-objectives 12 + 20 = 32.
const RecordCase kRecords[] = {
    {"general", playersave::kGeneralSize, SaveGeneralNoCheat, LoadGeneralNoCheat, 244, 5},
    {"script", playersave::kScriptSize, playersave::SaveScript, playersave::LoadScript, 128, 3},
    {"errands", playersave::kErrandSize, playersave::SaveErrands, playersave::LoadErrands, 212, 3},
    {"mini-objectives", playersave::kMiniObjectiveSize, playersave::SaveMiniObjectives,
     playersave::LoadMiniObjectives, 32, 3},
};

// Values at the edges of what can be stored: first and last slots, negative numbers, the largest
// errand count and a full percentage. A wrong offset, width or sign in a record then shows after
// loading.
void FillProgress(CPlayerInfo& p) {
    p.SetPhysicalState(2);
    p.SetClassFailed(6, true);
    p.m_bPhotoColour = true;
    p.m_bPhotoSaveLevel2 = true;
    p.SetClassGrade(9, -3);
    p.SetRespectPct(14, 100);
    p.SetUnlockPlayerUpgrade(28, -77);
    p.SetUnlockPlayerUpgrade(0, 123456789);
    p.SetErrandAttempts(0, 65535);
    p.SetErrandCompletions(49, 12);
    p.SetIsMiniObjectiveComplete(19, true);
}

TEST_F(PlayerRecord, SavedRecordsRoundTripFieldByField) {
    CPlayerInfo& p = CWorld::Player;
    FillProgress(p);
    std::vector<std::vector<uint8_t>> images;
    for (const RecordCase& r : kRecords) {
        // The buffer starts as 0xEE and not zero. A load refuses reserved bytes that are not zero,
        // so a save that left some of them unwritten would fail the round trip.
        images.emplace_back(r.size, 0xEE);
        ASSERT_TRUE(r.save(p, images.back().data(), r.size)) << r.name;
    }
    // Big-endian: the script record's slot 0 after its three header words.
    EXPECT_EQ(images[1][12], 0x07);
    EXPECT_EQ(images[1][15], 0x15);
    EXPECT_EQ(images[0][107], 0x60) << "save level 2 and colour";
    p.Clear();
    // The callback has to be set after Clear, which would release it, and before the loads, which
    // are expected to call it.
    p.SetMiniObjectiveCallback(scripts_.Make());
    for (size_t i = 0; i < images.size(); ++i)
        EXPECT_TRUE(kRecords[i].load(p, images[i].data(), images[i].size())) << kRecords[i].name;
    EXPECT_EQ(p.GetPhysicalState(), 2);
    EXPECT_TRUE(p.GetClassFailed(6));
    EXPECT_TRUE(p.m_bPhotoColour && p.m_bPhotoSaveLevel2 && !p.m_bPhotoSaveLevel1);
    EXPECT_EQ(p.GetClassGrade(9), -3);
    EXPECT_EQ(p.GetRespectPct(14), 100);
    EXPECT_EQ(p.GetUnlockPlayerUpgrade(28), -77);
    EXPECT_EQ(p.GetUnlockPlayerUpgrade(0), 123456789);
    EXPECT_EQ(p.GetErrandAttempts(0), 65535);
    EXPECT_EQ(p.GetErrandCompletions(49), 12);
    EXPECT_TRUE(p.GetIsMiniObjectiveComplete(19));
    ASSERT_EQ(scripts_.calls_.size(), 1u) << "a loaded completed objective calls back";
    EXPECT_EQ(scripts_.calls_[0].args, std::vector<int>{19});

    bool cheated = false;
    ASSERT_TRUE(playersave::SaveGeneral(p, true, images[0].data(), images[0].size()));
    EXPECT_EQ(images[0][107] & 0x10, 0x10);
    ASSERT_TRUE(playersave::LoadGeneral(p, &cheated, images[0].data(), images[0].size()));
    EXPECT_TRUE(cheated);
}

TEST_F(PlayerRecord, ADamagedRecordIsIgnoredWhole) {
    CPlayerInfo& p = CWorld::Player;
    for (const RecordCase& r : kRecords) {
        FillProgress(p);
        std::vector<uint8_t> good(r.size);
        ASSERT_TRUE(r.save(p, good.data(), r.size));
        EXPECT_FALSE(r.save(p, good.data(), r.size - 1)) << r.name << ": a short buffer is not written";
        std::vector<std::vector<uint8_t>> bad;
        for (int w = 0; w < r.headerWords; ++w) {  // each header word off by one
            // Each bad image is a fresh copy of the good one with a single byte changed, so a
            // refusal can only come from that byte. The words are big-endian, so byte 4 * w + 3 is
            // the lowest of word w: byte 11 for the third.
            bad.push_back(good);
            bad.back()[4 * size_t(w) + 3] ^= 1;
        }
        bad.push_back(good);  // the first and the last reserved byte
        bad.back()[r.reservedAt] = 1;
        bad.push_back(good);
        bad.back()[r.size - 1] = 0x80;
        // FillProgress left its values in the record. They must go before the loads, or the checks
        // below could not tell them from data that a refused image let in.
        p.Clear();
        for (const auto& image : bad) EXPECT_FALSE(r.load(p, image.data(), image.size())) << r.name;
        EXPECT_FALSE(r.load(p, good.data(), r.size - 1)) << r.name << ": truncated";
        EXPECT_FALSE(r.load(p, nullptr, r.size)) << r.name;
        // Nothing of the refused records arrived.
        EXPECT_EQ(p.GetPhysicalState(), 0) << r.name;
        EXPECT_EQ(p.GetUnlockPlayerUpgrade(28), 0) << r.name;
        EXPECT_EQ(p.GetErrandAttempts(0), 0) << r.name;
        EXPECT_FALSE(p.GetIsMiniObjectiveComplete(19)) << r.name;
    }
    // The general record's flag byte keeps its low four bits clear.
    std::vector<uint8_t> general(playersave::kGeneralSize);
    ASSERT_TRUE(playersave::SaveGeneral(p, false, general.data(), general.size()));
    // The record was cleared, so its flag byte is otherwise free of set flags. Bit 0x02 lies below
    // the cheat mark 0x10 and the photo bits 0x60, and it alone must have the whole image refused.
    general[107] |= 0x02;
    EXPECT_FALSE(playersave::LoadGeneral(p, nullptr, general.data(), general.size()));
}

}  // namespace
