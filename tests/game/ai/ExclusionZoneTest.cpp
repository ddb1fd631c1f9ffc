// Exclusion zones: the zone list file, zones following their triggers as
// DATs load and unload, who is kept out of where, and trespassing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/FileMgr.h"
#include "base/Trace.h"
#include "formats/ExcluderFile.h"
#include "formats/WorldData.h"
#include "game/ai/AttackObjectives.h"
#include "game/ai/ExclusionManager.h"
#include "game/ai/SimpleObjectives.h"
#include "game/ai/StimulusBuffer.h"
#include "game/areas/DATManager.h"
#include "game/areas/Trigger.h"
#include "game/peds/Attitudes.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "support/CacheDisc.h"
#include "support/StandIns.h"
#include "support/WorldTestSupport.h"
#include "writers/formats/ExcluderWriter.h"
#include "writers/formats/SampleWorldData.h"

namespace {

// The boy and girl models are registered alike except that SetUpTestSuite sets m_areaFlag on the
// girl's. Where two peds share a type and creator, the model is what sets them apart in a male or
// female zone.
constexpr int kBoyModel = 2610, kGirlModel = 2611;
// LoadZones files the DAT under this kind, and UnloadDat takes the same number to drop its
// triggers again.
constexpr int kDatKind = 2;

// Two zones of 20 m square: the girls' dormitory at x 0, the staff room at
// x 100; a third trigger, the yard at x 200, is listed nowhere.
formats::DatFile ZoneDat() {
    // The corners are offsets from each trigger's position, so one square serves all three:
    // DormWest spans x -10 to 10, StaffNook 90 to 110 and PlainYard 190 to 210.
    formats::DatPerimeter square;
    square.height = 10.0f;
    square.depth = 1.0f;
    square.corners = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    auto zone = [](const char* name, float x) {
        formats::DatTrigger t;
        t.name = name;
        t.position = {x, 0.0f, 0.0f};
        return t;
    };
    formats::DatFile f;
    f.groups.push_back(formats::DatTriggerGroup{square, {zone("DormWest", 0.0f), zone("StaffNook", 100.0f),
                                                         zone("PlainYard", 200.0f)}});
    return f;
}

// kDorm and kDormFar lie in the same square, which lets a test move a ped within one zone.
// kOutside at x 50 is 40 m from the nearest edge of either listed zone, at 10 and at 90.
const CVector kDorm(2.0f, 0.0f, 1.0f), kDormFar(-6.0f, 5.0f, 1.0f), kStaff(101.0f, 0.0f, 1.0f),
    kYard(200.0f, 0.0f, 1.0f), kOutside(50.0f, 0.0f, 1.0f);

// The exclusion manager is one global object, so names or zones left by one test would be seen by
// the next; it is reset both before and after. The fixture also owns the peds and the disc a test
// makes.
class ExclusionZones : public ::testing::Test {
protected:
    // Runs once for the whole suite. The pools have to stand before a test creates a ped, and the
    // models have to be registered before a ped is given their index.
    static void SetUpTestSuite() {
        test_world::StartPoolsAndWorld();
        CModelInfo::Initialise();
        CModelInfo::AddPedModel(kBoyModel, "zoneboy", false);
        static_cast<CPedModelInfo*>(CModelInfo::AddPedModel(kGirlModel, "zonegirl", false))->m_areaFlag = 1;
    }
    void SetUp() override { gExclusionManager.Reset(); }
    void TearDown() override {
        // Peds go first, while the zones and the DAT manager still stand. A non-null disc_ also
        // marks that the DAT manager is running, so a test that starts it without setting disc_
        // has to shut it down itself.
        for (CPed* p : peds_) delete p;
        peds_.clear();
        if (disc_) {
            DATManager::Shutdown();
            disc_.reset();
        }
        gExclusionManager.Reset();
    }

    // Goes through the written text and ReadNames, the same way a file's contents are read. Each
    // test lists its names before any trigger loads, because OnTriggerLoad matches a trigger
    // against the names by hash.
    void List(const std::vector<formats::ExcluderPair>& pairs) {
        const std::string text = formats::WriteExcluderText(pairs);
        gExclusionManager.ReadNames(text.data(), static_cast<uint32_t>(text.size()));
    }
    // The disc has to exist before LoadDat reads from it, and it is kept in disc_ so that TearDown
    // shuts the manager down before the disc goes.
    void LoadZones() {
        disc_ = std::make_unique<CacheDisc>(
            formats::BuildWorldDataArchive({{"zones.dat", formats::BuildDatText(ZoneDat())}}));
        DATManager::Init();
        DATManager::LoadDat("zones.dat", kDatKind);
    }
    // The ped belongs to the fixture and lives until TearDown, even where a test calls this in a
    // loop. The model, type and creator are what the zone types go by; the position decides
    // whether the ped already stands inside a zone.
    CPed* Ped(int model, int type, uint8_t createdBy, const CVector& at) {
        CPed* ped = new CPed;
        peds_.push_back(ped);
        ped->m_nModelIndex = static_cast<int16_t>(model);
        ped->m_nPedType = type;
        ped->m_nCreatedBy = createdBy;
        ped->SetPosition(at);
        return ped;
    }
    // Boy and Girl share type NERD and creator 1, so only the model can make a zone treat them
    // differently.
    CPed* Boy(const CVector& at = kOutside) { return Ped(kBoyModel, PedTypeEnum::NERD, 1, at); }
    CPed* Girl(const CVector& at = kOutside) { return Ped(kGirlModel, PedTypeEnum::NERD, 1, at); }

    // Owning pointers, deleted in TearDown.
    std::vector<CPed*> peds_;
    std::unique_ptr<CacheDisc> disc_;
};

TEST_F(ExclusionZones, EachZoneTypeKeepsOutItsOwnKindOfPed) {
    struct Case {
        const char* type;
        int model, pedType;
        uint8_t createdBy;
        bool excluded;
    };
    // The creator value decides the mission and ambient rows: a ped created by 1 is kept out of
    // MissionOnly and let into AmbientOnly, and one created by 2 the reverse. A type name that is
    // not known keeps nobody out.
    const Case cases[] = {
        {"MaleOnly", kGirlModel, PedTypeEnum::NERD, 1, true},
        {"MaleOnly", kBoyModel, PedTypeEnum::NERD, 1, false},
        {"FemaleOnly", kBoyModel, PedTypeEnum::NERD, 1, true},
        {"FemaleOnly", kGirlModel, PedTypeEnum::NERD, 1, false},
        {"MissionOnly", kBoyModel, PedTypeEnum::NERD, 1, true},
        {"MissionOnly", kBoyModel, PedTypeEnum::NERD, 2, false},
        {"AmbientOnly", kBoyModel, PedTypeEnum::NERD, 2, true},
        {"AmbientOnly", kBoyModel, PedTypeEnum::NERD, 1, false},
        {"Everyone", kGirlModel, PedTypeEnum::TEACHER, 2, true},
        {"MaleOnly_Restricted", kGirlModel, PedTypeEnum::NERD, 1, true},
        {"FemaleOnly_Restricted", kBoyModel, PedTypeEnum::NERD, 1, true},
        {"Player_Restricted", kBoyModel, PedTypeEnum::PLAYER1, 0, true},
        {"Player_Restricted", kBoyModel, PedTypeEnum::NERD, 1, false},
        {"NoSuchType", kBoyModel, PedTypeEnum::NERD, 1, false},
    };
    for (const Case& c : cases) {
        // Clears the last round's name, so exactly one zone type is listed in each round.
        gExclusionManager.Reset();
        List({{c.type, "DormWest"}});
        LoadZones();
        CPed* ped = Ped(c.model, c.pedType, c.createdBy, kOutside);
        // The ped stands at kOutside, so the allowance for a ped already inside a zone cannot
        // affect the answer.
        EXPECT_EQ(gExclusionManager.IsPointExcluded(ped, kDorm, false), c.excluded) << c.type;
        EXPECT_FALSE(gExclusionManager.IsPointExcluded(ped, kOutside, false)) << c.type;
        EXPECT_FALSE(gExclusionManager.IsPointExcluded(ped, kYard, true)) << c.type << ": the yard is not listed";
        // A ped that ignores zones (flag 97), or none at all, is never kept out.
        ped->m_PedFlags.Set(97, true);
        EXPECT_FALSE(gExclusionManager.IsPointExcluded(ped, kDorm, true)) << c.type;
        EXPECT_FALSE(gExclusionManager.IsPointExcluded(nullptr, kDorm, true)) << c.type;
        // LoadZones starts the DAT manager afresh each round, so it is shut down here. Emptying
        // disc_ as well keeps TearDown from shutting it down a second time after the last round.
        DATManager::Shutdown();
        disc_.reset();
    }
}

TEST_F(ExclusionZones, SteeringIntoAZoneClosedToThePedStandsItStill) {
    List({{"FemaleOnly", "DormWest"}});
    LoadZones();
    CPed* boy = Boy();
    ActionIntention* intention = boy->GetActionIntention();
    ASSERT_NE(intention, nullptr);
    // Set to a non-zero value first, so that the 0 read afterwards must have been written by the
    // refused call.
    intention->m_fThrottle = 0.5f;
    EXPECT_FALSE(boy->m_SteeringBehaviour.MakeForTarget(kDorm, 0, 0.5f, 0.3f, nullptr, 0));
    EXPECT_EQ(intention->m_fThrottle, 0.0f);
    // Nor does he flee from a point inside it.
    intention->m_fThrottle = 0.5f;
    EXPECT_FALSE(boy->m_SteeringBehaviour.MoveAwayFromTarget(kDorm, false, 0, 0.5f, 0.3f, 5.0f, 10.0f));
    EXPECT_EQ(intention->m_fThrottle, 0.0f);
    // A girl walks in.
    CPed* girl = Girl();
    EXPECT_TRUE(girl->m_SteeringBehaviour.MakeForTarget(kDorm, 0, 0.5f, 0.3f, nullptr, 0));
    // The test never sets her throttle, so the 0.5 is the one handed to MakeForTarget.
    EXPECT_FLOAT_EQ(girl->GetActionIntention()->m_fThrottle, 0.5f);
}

TEST_F(ExclusionZones, APedAlreadyInsideMayMoveWithinButNotWhenSimple) {
    List({{"FemaleOnly", "DormWest"}, {"FemaleOnly_Restricted", "StaffNook"}});
    LoadZones();
    CPed* boy = Boy(kDorm);
    // The boy at (2, 0) and the point at (-6, 5) are in the same square, so with false he may move
    // there. With true the same question ignores where he stands and he is kept out.
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(boy, kDormFar, false));
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(boy, kDormFar, true));
    EXPECT_FALSE(boy->m_PedFlags.Get(102)) << "the dormitory is not a restricted zone";
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(boy, kStaff, false)) << "inside one zone, not the other";

    CPed* trespasser = Boy(kStaff);
    // The point is (104, 3), still inside the staff room's 90 to 110.
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(trespasser, kStaff + CVector(3, 3, 0), false));
    // Read after the query, since asking IsPointExcluded has a side effect: it raises flag 102 on
    // a ped standing in a restricted zone that is closed to it.
    EXPECT_TRUE(trespasser->m_PedFlags.Get(102)) << "inside a restricted zone";
}

TEST_F(ExclusionZones, AnAuthorityFollowsItsTargetInWhereOthersStandDown) {
    List({{"MaleOnly_Restricted", "DormWest"}});
    LoadZones();
    CPed* player = Ped(kGirlModel, PedTypeEnum::PLAYER1, 0, kDorm);
    // The prefect has the girl's model, which this zone keeps out, so only the target inside can
    // open it to her.
    CPed* prefect = Ped(kGirlModel, PedTypeEnum::PREFECT, 1, kOutside);
    standins::SetTarget(*prefect, player);
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(prefect, kDormFar, false)) << "chasing the player in";
    player->SetPosition(kOutside + CVector(0, 5, 0));
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(prefect, kDormFar, false)) << "the target came out";

    // Anyone else gives up: the attack on the player and the exchange with
    // him end, and he is no longer worth the bother.
    player->SetPosition(kDorm);
    CPed* bully = Ped(kGirlModel, PedTypeEnum::NERD, 1, kOutside);
    standins::SetTarget(*bully, player);
    // The queue keeps the order of adding: the attack is at the head and the idle objective behind
    // it. Both belong to the queue from here on.
    bully->m_ObjectiveQueue.AddObjective(new AttackPedObjective(bully, player, 0));
    bully->m_ObjectiveQueue.AddObjective(new IdleObjective(bully));
    // The exchange is set up by hand, partner and state both, so that the query below has
    // something to end.
    bully->m_PedSocial.m_pSocialPartner = player;
    bully->m_PedSocial.m_nState = CPedSocial::kStateInitiate;
    bully->SetAttitudeTo(PedTypeEnum::PLAYER1, 0);
    // This one call does all the standing down that the next lines check. Asking whether a point
    // is excluded can therefore change the ped's objectives, its exchange and its attitude.
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(bully, kDormFar, false));
    // Has to stop the test on failure, because the next line reads the current objective and there
    // may be none.
    ASSERT_EQ(bully->m_ObjectiveQueue.GetNumObjectives(), 1u);
    EXPECT_EQ(bully->m_ObjectiveQueue.GetCurrentObjective()->GetKind(), kObjectiveIdle);
    EXPECT_FALSE(bully->m_PedSocial.IsInExchange());
    EXPECT_EQ(bully->m_PedSocial.GetSocialPartner(), nullptr);
    EXPECT_EQ(bully->GetAttitudeTo(PedTypeEnum::PLAYER1), CAttitudes::kDispassionate);

    // Only an attack at the head is dropped; a ped target leaves attitudes be.
    CPed* rival = Ped(kGirlModel, PedTypeEnum::NERD, 1, kDorm);
    // The order is turned round here: idle leads and the attack waits second, so both are still
    // queued after the query. The target is a NERD and not the player, so the attitude stays at 0.
    CPed* sneak = Ped(kGirlModel, PedTypeEnum::NERD, 1, kOutside);
    standins::SetTarget(*sneak, rival);
    sneak->m_ObjectiveQueue.AddObjective(new IdleObjective(sneak));
    sneak->m_ObjectiveQueue.AddObjective(new AttackPedObjective(sneak, rival, 0));
    sneak->SetAttitudeTo(PedTypeEnum::NERD, 0);
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(sneak, kDormFar, false));
    EXPECT_EQ(sneak->m_ObjectiveQueue.GetNumObjectives(), 2u);
    EXPECT_EQ(sneak->GetAttitudeTo(PedTypeEnum::NERD), 0);
}

TEST_F(ExclusionZones, OnlyRestrictedZonesCountAsTrespassingAndNeverForAuthorities) {
    // Everyone closes the staff room to the player as well, yet it is not one of the _Restricted
    // types, so being there is no trespass.
    List({{"Player_Restricted", "DormWest"}, {"Everyone", "StaffNook"}});
    LoadZones();
    CPed* player = Ped(kBoyModel, PedTypeEnum::PLAYER1, 0, kOutside);
    CPed* teacher = Ped(kBoyModel, PedTypeEnum::TEACHER, 1, kOutside);
    EXPECT_TRUE(gExclusionManager.IsPointRestricted(player, kDorm));
    EXPECT_FALSE(gExclusionManager.IsPointRestricted(player, kStaff)) << "excluded, but not restricted";
    EXPECT_FALSE(gExclusionManager.IsPointRestricted(player, kOutside));
    EXPECT_FALSE(gExclusionManager.IsPointRestricted(teacher, kDorm));
    EXPECT_FALSE(gExclusionManager.IsPointRestricted(nullptr, kDorm));
}

TEST_F(ExclusionZones, ZonesWorkOnlyWhileTheirTriggerIsLoaded) {
    List({{"Everyone", "DormWest"}, {"Everyone", "StaffNook"}});
    CPed* boy = Boy();
    LoadZones();
    // The count is of loaded triggers under a type, not of listed names: it is 2 after loading and
    // 0 after unloading, while the list itself stays.
    EXPECT_EQ(gExclusionManager.GetNumZones(ExcluderTypeEnum::Everyone), 2u);
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(boy, kStaff, true));
    // Unloading has to take the triggers out of the manager too, or it would go on testing points
    // against triggers that are gone.
    DATManager::UnloadDat(kDatKind);
    EXPECT_EQ(gExclusionManager.GetNumZones(ExcluderTypeEnum::Everyone), 0u);
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(boy, kStaff, true));
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(boy, kDorm, true));
}

TEST_F(ExclusionZones, AThirtyThirdTriggerOfOneTypeIsRefused) {
    List({{"Everyone", "DormWest"}});
    DATManager::Init();  // the trigger pool
    std::vector<std::unique_ptr<Trigger>> triggers;
    // One trigger more than the 32 places of a type.
    for (int i = 0; i < 33; ++i) {
        triggers.emplace_back(new Trigger());
        ASSERT_NE(triggers.back(), nullptr);
        // All of them take the hash of the single listed name, so each one matches DormWest and
        // competes for the same type's places.
        triggers.back()->m_nNameHash = gExclusionManager.GetName(0).nameHash;
        gExclusionManager.OnTriggerLoad(triggers.back().get());
    }
    EXPECT_EQ(gExclusionManager.GetNumZones(ExcluderTypeEnum::Everyone), ExclusionManager::kMaxZonesPerType);
    gExclusionManager.OnTriggerLoad(triggers[0].get());
    EXPECT_EQ(gExclusionManager.GetNumZones(ExcluderTypeEnum::Everyone), ExclusionManager::kMaxZonesPerType)
        << "a trigger loaded twice is held once";
    gExclusionManager.OnTriggerRemove(triggers[5].get());
    EXPECT_EQ(gExclusionManager.GetNumZones(ExcluderTypeEnum::Everyone), ExclusionManager::kMaxZonesPerType - 1);
    // The triggers leave the manager before they are deleted, and are deleted before the pool is
    // shut down. The loop also names trigger 5, already removed, so removing one that is not held
    // must do no harm.
    for (auto& t : triggers) gExclusionManager.OnTriggerRemove(t.get());
    triggers.clear();
    DATManager::Shutdown();
}

TEST(ExcluderText, PairsTokensOfAnyLengthAndDropsAnOddLastToken) {
    const std::string longName(5000, 'Q');
    struct Case {
        std::string text;
        std::vector<std::pair<std::string, std::string>> pairs;
    };
    // The first token is a heading and is dropped; the rest are taken two by two. Spaces, tabs,
    // commas and line ends all separate, and a run of them counts once: "H\tMaleOnly,,Dorm
    // FemaleOnly\nNook\n" gives MaleOnly with Dorm and FemaleOnly with Nook.
    const Case cases[] = {
        {"", {}},
        {"Heading", {}},
        {"Heading\r\nEveryone, Yard\r\n", {{"Everyone", "Yard"}}},
        {"H\tMaleOnly,,Dorm  FemaleOnly\nNook\n", {{"MaleOnly", "Dorm"}, {"FemaleOnly", "Nook"}}},
        {"H Everyone Yard MaleOnly", {{"Everyone", "Yard"}}},
        {"H Bogus " + longName, {{"Bogus", longName}}},
    };
    for (const Case& c : cases) {
        const std::vector<formats::ExcluderPair> got = formats::ReadExcluderText(c.text);
        // Stops on a wrong count, as the loop indexes both lists by it. The message is cut to 40
        // characters because one row is over 5000 long.
        ASSERT_EQ(got.size(), c.pairs.size()) << c.text.substr(0, 40);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].type, c.pairs[i].first);
            EXPECT_EQ(got[i].trigger, c.pairs[i].second);
        }
    }
    // Both pairs come back, so the writer must put a heading of its own in front; without one the
    // reader would drop AmbientOnly.
    const std::vector<formats::ExcluderPair> written = {{"AmbientOnly", "Porch"}, {"Player_Restricted", "Vault"}};
    const std::vector<formats::ExcluderPair> back = formats::ReadExcluderText(formats::WriteExcluderText(written));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1].type, "Player_Restricted");
    EXPECT_EQ(back[1].trigger, "Vault");
}

TEST_F(ExclusionZones, TheFileIsReadBoundedAndBadFilesListNothing) {
    const std::string good = formats::WriteExcluderText({{"Everyone", "DormWest"}, {"Unheard", "StaffNook"}});
    std::string oversize = good;
    // Spaces only separate tokens, so the padding adds no names and the size alone decides: a file
    // of exactly kExcluderMaxBytes is read and one byte more is refused whole.
    oversize.resize(formats::kExcluderMaxBytes + 1, ' ');
    std::string exact = good;
    exact.resize(formats::kExcluderMaxBytes, ' ');
    CacheDisc disc({{"data/good.dat", Bytes(good)},
                    {"data/empty.dat", Bytes("")},
                    {"data/odd.dat", Bytes("Excluders Everyone")},
                    {"data/oversize.dat", Bytes(oversize)},
                    {"data/exact.dat", Bytes(exact)}});
    gExclusionManager.Init("data/good.dat");
    ASSERT_EQ(gExclusionManager.GetNumNames(), 2u);
    EXPECT_EQ(gExclusionManager.GetName(0).type, ExcluderTypeEnum::Everyone);
    EXPECT_EQ(gExclusionManager.GetName(1).type, -1) << "an unknown type is kept as -1";

    // The order of the rows counts. empty.dat follows good.dat and missing.dat follows exact.dat,
    // each of which left two names, so a 0 also shows that Init forgets the earlier list even when
    // it reads nothing.
    const struct {
        const char* name;
        uint32_t names;
    } cases[] = {
        {"data/empty.dat", 0}, {"data/odd.dat", 0}, {"data/oversize.dat", 0},
        {"data/exact.dat", 2}, {"data/missing.dat", 0},
    };
    for (const auto& c : cases) {
        gExclusionManager.Init(c.name);
        EXPECT_EQ(gExclusionManager.GetNumNames(), c.names) << c.name;
    }
}

TEST_F(ExclusionZones, TheSampleTownsBackYardKeepsEveryoneOut) {
    std::vector<formats::CachedFile> files = formats::BuildSampleWorldData();
    const std::string list = formats::WriteExcluderText(formats::SampleExcluderPairs());
    files.push_back({"data/excluder.dat", Bytes(list)});
    // Kept in disc_ and not in a local, so that TearDown shuts down the DAT manager started below.
    disc_ = std::make_unique<CacheDisc>(files);
    // Without a path, Init reads data/excluder.dat, the name the list was given above.
    gExclusionManager.Init();
    ASSERT_EQ(gExclusionManager.GetNumNames(), 1u);
    DATManager::Init();
    DATManager::LoadDat("town.dat", kDatKind);
    EXPECT_EQ(gExclusionManager.GetNumZones(ExcluderTypeEnum::Everyone), 1u);
    CPed* townsman = Boy(CVector(-62.5f, -430.0f, 1.0f));
    // The townsman stands at y -430 and the point asked about is at y -452, inside the yard, so
    // the allowance for peds already inside does not apply.
    EXPECT_TRUE(gExclusionManager.IsPointExcluded(townsman, CVector(-60.0f, -452.0f, 1.0f), false));
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(townsman, CVector(-62.5f, -430.0f, 1.0f), false));
    DATManager::UnloadDat(kDatKind);
    EXPECT_FALSE(gExclusionManager.IsPointExcluded(townsman, CVector(-60.0f, -452.0f, 1.0f), false));
}

TEST_F(ExclusionZones, APedPaysNoHeedToStimuliInAZoneKeepingItOut) {
    List({{"FemaleOnly", "DormWest"}});
    LoadZones();
    CStimulusBuffer::Initialise();
    CPed* boy = Boy(kOutside);
    CPed* girl = Girl(kOutside);
    CPed* shouter = Girl(kDormFar);
    // The stimulus lies at kDorm and both listeners stand at the same place, so distance cannot
    // separate them; only the zone can.
    CStimulusBuffer::AddStimulus(40, shouter, nullptr, &kDorm, 100.0f, 100.0f);
    CStimulusBuffer::UpdatePedStimulus(boy, &boy->m_pCurrentStimulus);
    CStimulusBuffer::UpdatePedStimulus(girl, &girl->m_pCurrentStimulus);
    EXPECT_EQ(boy->m_pCurrentStimulus, nullptr);
    EXPECT_NE(girl->m_pCurrentStimulus, nullptr);
    // The fixture knows nothing of the buffer, so it is shut down here while the peds still exist.
    // It also has to clear the pointer held in the ped, which would otherwise outlive the
    // stimulus.
    CStimulusBuffer::Shutdown();
    EXPECT_EQ(girl->m_pCurrentStimulus, nullptr) << "deleted with the buffer";
}

}  // namespace
