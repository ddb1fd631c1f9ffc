// The interactive music's fights, trouble and chases come from the game
// itself: peds put in combat through their own task trees, aimed at the
// player or at a follower on the secondary health bar, as the game's sound
// services count them; the music player is asked for the matching piece.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "formats/IMusicFile.h"
#include "game/audio/InteractiveMusic.h"
#include "game/audio/MusicPlayer.h"
#include "game/core/GameState.h"
#include "game/core/ZipHashFile.h"
#include "game/flow/SoundServicesImpl.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/HudServiceImpl.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PedFlags.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/HandlingDataMgr.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

using IM = InteractiveMusic;

uint32_t Tune(const char* name) { return zipHashFile::Hash(name, true); }

// A task tree with a combat node and a stroll, each held while it plays.
constexpr const char* kTasks = R"(track hold Print s32 8 1
bank Tasks {
  playable Combat {
    leaf Brawl play hold
  }
  leaf Stroll play hold
}
)";

formats::IMusicEvent Event(int number, int priority, int firstPiece, int intensities = 1) {
    formats::IMusicEvent e;
    e.event = static_cast<int8_t>(number);
    e.priority = static_cast<uint8_t>(priority);
    for (int i = 0; i < intensities; ++i) e.intensities[i] = {0, 0, 1, 255, static_cast<uint16_t>(firstPiece + i), 0, 0};
    return e;
}

class MusicFight : public query_fixture::QueryWorld {
protected:
    MusicFight() { keepModelTable_ = true; }
    void SetUp() override {
        QueryWorld::SetUp();
        EnsureRegistries();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(kTasks, &image, &error)) << error;
        tree_.reset(CompressedActionTree::decompress(image.data(), image.size(), "Tasks.cat", &error));
        ASSERT_TRUE(tree_) << error;

        SetSoundServices(&TheSoundServices());
        keepArea_ = CGameState::currArea;
        CGameState::currArea = 0;
        CTimer::m_snTimeInMilliseconds = 100000;
        MusicPlayer::InitPlayers();
        player_ = NewPed({0.0f, 0.0f, 1.0f});
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        g_Controller0Ped = player_;
        // The player record's ped comes first in the game's search for the
        // player; another test's may still be there.
        keepPlayer_ = CWorld::Player.m_pPed;
        CWorld::Player.m_pPed = player_;

        formats::IMusicData d;
        d.pieces = {Tune("STREET"),      Tune("FIGHT_JOCK"),  Tune("TROUBLE_LOW"), Tune("TROUBLE_MID"),
                    Tune("TROUBLE_HIGH"), Tune("CHASE_LOW"), Tune("CHASE_MID"),   Tune("CHASE_HIGH")};
        d.events = {Event(IM::EventDefault, 30, 0), Event(IM::EventFightingFirst + 2, 10, 1),
                    Event(IM::EventInTrouble, 5, 2, 3), Event(IM::EventBeingChasedOnBike, 3, 5, 3)};
        const std::vector<uint8_t> bytes = formats::BuildIMusic(d);
        ASSERT_TRUE(IM::InitFromBytes(bytes.data(), bytes.size(), "IMusic.bin"));
        IM::CurrentPedInfo = IM::PedInfoType{};
    }
    void TearDown() override {
        IM::Kill();
        IM::CurEvent = IM::CurEventType{};
        IM::NoChangesUntilTime = 0;
        MusicPlayer::InitPlayers();
        HUDSecondaryHealthBar::Get().Reset();
        for (CPed* p : peds_) delete p;
        peds_.clear();
        bike_.reset();
        g_Controller0Ped = nullptr;
        CWorld::Player.m_pPed = keepPlayer_;
        SetSoundServices(nullptr);
        CGameState::currArea = keepArea_;
        CTimer::m_snTimeInMilliseconds = 0;
        QueryWorld::TearDown();
    }

    CPed* NewPed(const CVector& at, int type = PedTypeEnum::STUDENT) {
        CPed* ped = new CPed(static_cast<unsigned int>(-1), 1);
        peds_.push_back(ped);
        ped->SetPosition(at);
        ped->m_nPedType = type;
        if (ActionContext* context = ped->GetContext()) context->m_Ped = ped;
        return ped;
    }
    // A ped of a type in combat against the target, through its task tree.
    CPed* Attacker(int type, const CVector& at, CPed* target) {
        CPed* ped = NewPed(at, type);
        Fight(ped, target);
        return ped;
    }
    void Fight(CPed* ped, CPed* target) {
        ped->m_PedMemory.SetTarget(target);
        ped->GetTaskController()->Play(ActionNode::Find(target != nullptr ? "./Combat/Brawl" : "./Stroll", tree_.get()));
    }
    // Decisions every 100 ms for ms.
    static void Run(uint32_t ms) {
        for (uint32_t t = 0; t < ms; t += 100) {
            CTimer::m_snTimeInMilliseconds += 100;
            IM::Update();
        }
    }
    // The piece the music player was last asked for.
    static uint32_t Asked() {
        const MusicPlayer& p = MusicPlayer::Player(0);
        return p.Pending().m_eState != MusicPlayerState::IDLE ? p.Pending().m_nHash : p.Current().m_nHash;
    }
    static int Current() { return IM::CurEvent.event != nullptr ? IM::CurEvent.event->data.event : int(IM::EventNone); }

    std::unique_ptr<ActionNodeBankWithCompressedData> tree_;
    std::vector<CPed*> peds_;
    std::unique_ptr<CAutomobile> bike_;
    tHandlingData handling_;
    CPed* player_ = nullptr;
    CPed* keepPlayer_ = nullptr;
    int keepArea_ = 0;
};

TEST_F(MusicFight, JocksFightingHimStartTheFightAndAPrefectJoiningBringsTrouble) {
    Run(500);
    ASSERT_EQ(Current(), IM::EventDefault);
    EXPECT_EQ(Asked(), Tune("STREET"));

    // A jock that targets him but strolls, and a dead one in combat, are no
    // attackers.
    CPed* idle = NewPed({3.0f, 0.0f, 1.0f}, PedTypeEnum::JOCK);
    idle->m_PedMemory.SetTarget(player_);
    idle->GetTaskController()->Play(ActionNode::Find("./Stroll", tree_.get()));
    Attacker(PedTypeEnum::JOCK, {0.0f, 3.0f, 1.0f}, player_)->m_bIsDead = true;
    Run(500);
    EXPECT_EQ(IM::CurrentPedInfo.attackers, 0);
    EXPECT_EQ(Current(), IM::EventDefault);

    Attacker(PedTypeEnum::JOCK, {4.0f, 0.0f, 1.0f}, player_);
    Attacker(PedTypeEnum::JOCK, {0.0f, 12.0f, 1.0f}, player_);
    Run(500);
    EXPECT_EQ(IM::CurrentPedInfo.attackersOfType[PedTypeEnum::JOCK], 2);
    EXPECT_EQ(IM::CurrentPedInfo.close, 1);
    EXPECT_EQ(Current(), IM::EventFightingFirst + 2);
    EXPECT_EQ(Asked(), Tune("FIGHT_JOCK"));

    // A prefect joins: the authorities are fewer than all attackers, so the
    // fight goes on, but trouble matters more, at its high intensity.
    Attacker(PedTypeEnum::PREFECT, {-3.0f, 0.0f, 1.0f}, player_);
    Run(500);
    EXPECT_TRUE(IM::GetEventInfo(IM::EventFightingFirst + 2)->raw);
    EXPECT_EQ(Current(), IM::EventInTrouble);
    EXPECT_EQ(Asked(), Tune("TROUBLE_HIGH"));
}

TEST_F(MusicFight, AFollowersAttackersCountAndTheFightEndsFiveSecondsAfterTheyDrawOff) {
    CPed* follower = NewPed({40.0f, 0.0f, 1.0f});
    CPed* jock = Attacker(PedTypeEnum::JOCK, {43.0f, 0.0f, 1.0f}, follower);
    Run(500);
    EXPECT_EQ(IM::CurrentPedInfo.attackers, 0) << "the follower is not on the bar";

    ASSERT_EQ(HUDSecondaryHealthBar::Get().AddAlly(follower, nullptr), 0);
    Run(500);
    EXPECT_EQ(IM::CurrentPedInfo.close, 1) << "measured from the ped it fights";
    ASSERT_EQ(Current(), IM::EventFightingFirst + 2);

    // Off beyond 10 m: the fight holds for 5 s after the last close moment.
    jock->SetPosition(CVector(60.0f, 0.0f, 1.0f));
    Run(4500);
    EXPECT_EQ(Current(), IM::EventFightingFirst + 2);
    Run(1000);
    EXPECT_EQ(Current(), IM::EventDefault);
    EXPECT_EQ(Asked(), Tune("STREET"));

    // The follower leaves the bar: its attackers no longer count.
    HUDSecondaryHealthBar::Get().RemoveAlly(follower);
    Run(200);
    EXPECT_EQ(IM::CurrentPedInfo.attackers, 0);
}

TEST_F(MusicFight, PedsClosingInOnHimOnHisBikeMakeAChase) {
    handling_.m_flags = 0x10000u;  // a bicycle's appearance
    bike_ = std::make_unique<CAutomobile>();
    bike_->m_pHandling = &handling_;
    player_->m_pMyVehicle = bike_.get();
    player_->m_bInVehicle = true;

    struct Case {
        int chasing;
        int event;
        const char* piece;
    };
    // Of four attackers, more than three quarters must close in: none or
    // two is no chase; four is a chase at the high intensity (three or more).
    const Case cases[] = {{0, IM::EventFightingFirst + 2, "FIGHT_JOCK"},
                          {2, IM::EventFightingFirst + 2, "FIGHT_JOCK"},
                          {4, IM::EventBeingChasedOnBike, "CHASE_HIGH"}};
    std::vector<CPed*> jocks;
    for (int i = 0; i < 4; ++i) jocks.push_back(Attacker(PedTypeEnum::JOCK, {2.0f + i, 2.0f, 1.0f}, player_));
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) jocks[i]->m_PedFlags.Set(kPedFlagChasingTarget, i < c.chasing);
        Run(600);
        EXPECT_EQ(IM::CurrentPedInfo.closingIn, c.chasing);
        EXPECT_EQ(Current(), c.event) << c.chasing;
        EXPECT_EQ(Asked(), Tune(c.piece)) << c.chasing;
    }
    player_->m_pMyVehicle = nullptr;
    player_->m_bInVehicle = false;
}

// The player's own fields, as the music reads them.
TEST_F(MusicFight, ThePlayersStanceWeaponsAndNeighboursComeFromHisPed) {
    const ISoundServices& services = TheSoundServices();
    MusicWorld w = services.MusicState();
    EXPECT_TRUE(w.player);
    EXPECT_FALSE(w.crouching || w.postAnimCollision || w.stealthPedNearby || w.minigameRunning);

    player_->m_PedFlags.Set(kPedFlagCrouching, true);
    player_->m_PedFlags.Set(kPedFlagAnchoredToVehicle, true);
    player_->m_nPunishmentPoints = 240;
    CPed* guard = NewPed({5.0f, 0.0f, 1.0f});
    player_->m_PedMemory.m_apKnownPeds[0] = guard;
    player_->m_PedMemory.m_nKnownPeds = 1;
    w = services.MusicState();
    EXPECT_TRUE(w.crouching);
    EXPECT_TRUE(w.postAnimCollision);
    EXPECT_EQ(w.punishmentPoints, 240);
    EXPECT_FALSE(w.stealthPedNearby) << "an ordinary ped";
    guard->m_bStealthMissionPed = true;
    EXPECT_TRUE(services.MusicState().stealthPedNearby);
    player_->m_PedMemory.m_nKnownPeds = 0;
    player_->m_PedMemory.m_apKnownPeds[0] = nullptr;
}

// The allies' HUD fills the bar's two slots in turn and frees a follower's
// slot with its blip, which follows the follower.
TEST_F(MusicFight, FollowersTakeTheBarsSlotsInTurnAndLeaveWithTheirBlips) {
    HUDRadar::InitBlips();
    CPed* a = NewPed({1.0f, 0.0f, 1.0f});
    CPed* b = NewPed({2.0f, 0.0f, 1.0f});
    CPed* c = NewPed({3.0f, 0.0f, 1.0f});
    const int blipA = TheHudService().AddAllyHud(a);
    ASSERT_GE(blipA, 0);
    ASSERT_NE(HUDRadar::Blip(blipA), nullptr);
    EXPECT_EQ(HUDRadar::Blip(blipA)->handle, CPools::ms_pPedPool->GetIndexFromPool(a)) << "the radar follows its slot";
    ASSERT_GE(TheHudService().AddAllyHud(b), 0);
    ASSERT_GE(TheHudService().AddAllyHud(c), 0);
    HUDSecondaryHealthBar& bar = HUDSecondaryHealthBar::Get();
    EXPECT_EQ(bar.GetPed(0), a);
    EXPECT_EQ(bar.GetPed(1), b) << "the third has no slot";
    EXPECT_TRUE(bar.GetVisibility());
    TheHudService().ClearAllyHud(a, blipA);
    EXPECT_EQ(bar.GetPed(0), nullptr);
    EXPECT_TRUE(bar.GetVisibility()) << "one follower is left";
    EXPECT_EQ(bar.AddAlly(c, nullptr), 0);
    bar.RemoveAlly(b);
    bar.RemoveAlly(c);
    EXPECT_FALSE(bar.GetVisibility()) << "both slots empty hide the bar";
    HUDRadar::InitBlips();
}

}  // namespace
