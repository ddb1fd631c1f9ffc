// Punishment points from stimuli: the records a stimulus matches, victim
// classes, weapon factors and the limits on hits, things fair to hit, the
// point limiter, the detention message and the script settings.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/Timer.h"
#include "game/ai/StimulusBuffer.h"
#include "support/ServiceDoubles.h"
#include "game/core/ModelIndices.h"
#include "game/hud/HUDDetention.h"
#include "game/world/HitRecord.h"
#include "game/peds/PedEnums.h"
#include "game/physics/Object.h"
#include "game/script/Punish.h"
#include "game/streaming/PedModelInfo.h"
#include "game/tuning/GlobalButes.h"
#include "game/tuning/ObjectButes.h"
#include "game/tuning/PedButes.h"
#include "game/world/WorldQueryFixture.h"
#include "support/TuningTreeDisc.h"

namespace {

using query_fixture::QueryWorld;
using query_fixture::SphereModel;

constexpr int kBoyModel = 2640, kGirlModel = 2641, kLightWeapon = 2642, kHeavyWeapon = 2643, kGnomeModel = 2644;
// The values are the m_nStimulusKind numbers of the tree below. Kind 30 has a stimulus record but
// no punishment record, so it can be raised and costs nothing.
constexpr StimulusEnum kShown = 0, kHit = 4, kWreck = 60, kExcusedA = 61, kUnpunished = 30;

// Each record names itself by its crime so that a test sees which matched.
const char* const kPunishTree = R"(
track stim_shown StimulusButes m_nStimulusKind 0 m_fLifetime 5.0 m_fDefaultRange 10.0
track stim_hit StimulusButes m_nStimulusKind 4 m_fLifetime 5.0 m_fDefaultRange 10.0 m_fDefaultAuthorityRange 20.0
track stim_shout StimulusButes m_nStimulusKind 30 m_fLifetime 5.0 m_fDefaultRange 10.0
track stim_wreck StimulusButes m_nStimulusKind 60 m_fLifetime 5.0 m_fDefaultRange 10.0
track stim_excused StimulusButes m_nStimulusKind 61 m_fLifetime 5.0 m_fDefaultRange 10.0 m_fDefaultAuthorityRange 20.0
track p_risky PunishmentButes m_nStimulusKind 4 m_nHighRisk 1 m_nVictimClass 0 m_nPoints 90 m_nPointLimit 300 m_sCrimeName "RISKY"
track p_seen PunishmentButes m_nStimulusKind 4 m_nStimulusFlag 1 m_nVictimClass 0 m_nPoints 40 m_nPointLimit 250 m_sCrimeName "SEEN"
track p_boy PunishmentButes m_nStimulusKind 4 m_nVictimClass 1 m_nPoints 20 m_nPointLimit 200 m_sCrimeName "BOY"
track p_girl PunishmentButes m_nStimulusKind 4 m_nVictimClass 2 m_nPoints 150 m_nPointLimit 300 m_sCrimeName "GIRL"
track p_town PunishmentButes m_nStimulusKind 4 m_nVictimClass 3 m_nPoints 30 m_nPointLimit 300 m_sCrimeName "TOWN"
track p_auth PunishmentButes m_nStimulusKind 4 m_nVictimClass 4 m_nPoints 60 m_nPointLimit 300 m_sCrimeName "AUTH"
track p_never PunishmentButes m_nStimulusKind 4 m_nVictimClass 9 m_nPoints 99 m_nPointLimit 300 m_sCrimeName "NEVER"
track p_any PunishmentButes m_nStimulusKind 4 m_nVictimClass 0 m_nPoints 10 m_nPointLimit 300 m_sCrimeName "ANY"
track p_shown PunishmentButes m_nStimulusKind 0 m_nVictimClass 0 m_nPoints 40 m_nPointLimit 300 m_sCrimeName "SHOWN"
track p_wreck PunishmentButes m_nStimulusKind 60 m_nVictimClass 0 m_nPoints 50 m_nPointLimit 300 m_sCrimeName "WRECK"
track p_excused PunishmentButes m_nStimulusKind 61 m_nVictimClass 0 m_nPoints 15 m_nPointLimit 300 m_sCrimeName "EXCUSED"
track p_excused_seen PunishmentButes m_nStimulusKind 61 m_nStimulusFlag 1 m_nVictimClass 0 m_nPoints 15 m_nPointLimit 300 m_sCrimeName "EXCUSED"
bank GlobalsBank {
  playable Globals {
    bank Stimuli {
      leaf Shown play stim_shown
      leaf Hit play stim_hit
      leaf Shout play stim_shout
      leaf Wreck play stim_wreck
      leaf Excused play stim_excused
    }
    bank Punishment {
      leaf Risky play p_risky
      leaf Seen play p_seen
      leaf Boy play p_boy
      leaf Girl play p_girl
      leaf Town play p_town
      leaf Auth play p_auth
      leaf Never play p_never
      leaf Any play p_any
      leaf Shown play p_shown
      leaf Wreck play p_wreck
      leaf Excused play p_excused
      leaf ExcusedSeen play p_excused_seen
    }
  }
}
)";

// A stimulus says who did what to whom, and Punish finds the first record that fits and charges
// the subject. The fixture raises stimuli with Offend, which charges, or Matched, which looks up
// the record and stops there. In the tree the order of leaves counts: RISKY and SEEN stand before
// the records for a victim class, and ANY after them.
class Punishment : public QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        MountTuningTree(kPunishTree);
        CStimulusBuffer::Initialise();
    }
    static void TearDownTestSuite() {
        CStimulusBuffer::Shutdown();
        Punish::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AddModel(kBoyModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        AddModel(kGirlModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
        // The area flag is what sets the girl model apart from the boy model; a student victim who
        // uses it matches the GIRL record.
        static_cast<CPedModelInfo*>(CModelInfo::GetModelInfo(kGirlModel))->m_areaFlag = 1;
        AddModel(kGnomeModel, MODELINFO_SIMPLE, SphereModel({0, 0, 0}, 0.3f));
        for (int model : {kLightWeapon, kHeavyWeapon}) {
            AddModel(model, MODELINFO_WEAPON, SphereModel({0, 0, 0}, 0.2f));
            // The model infos point at members of this test object, which dies after the test, so
            // TearDown must set the pointers back to null.
            CModelInfo::GetModelInfo(model)->m_pButes = model == kLightWeapon ? &lightButes : &heavyButes;
        }
        lightButes.Reset();
        lightButes.m_fHitPunishmentFactor = 0.5f;
        heavyButes.Reset();
        heavyButes.m_fHitPunishmentFactor = 2.0f;
        savedWeapons[0] = MI_FIRSTWEAPON, savedWeapons[1] = MI_LASTWEAPON, savedGnome = MI_ITEM_GARDEN_GNOMEA;
        MI_FIRSTWEAPON = kLightWeapon, MI_LASTWEAPON = kHeavyWeapon, MI_ITEM_GARDEN_GNOMEA = kGnomeModel;
        CTimer::m_snTimeInMilliseconds = 10000;
        CStimulusBuffer::Flush();
        Punish::Initialise();
        HUDDetention::Get().Reset();
    }
    void TearDown() override {
        for (int model : {kLightWeapon, kHeavyWeapon}) CModelInfo::GetModelInfo(model)->m_pButes = nullptr;
        MI_FIRSTWEAPON = savedWeapons[0], MI_LASTWEAPON = savedWeapons[1], MI_ITEM_GARDEN_GNOMEA = savedGnome;
        CStimulusBuffer::Flush();
        Punish::ReInitialise();
        HUDDetention::Get().Reset();
        QueryWorld::TearDown();
    }

    CPed* PedAt(const CVector& at, int type, int model = kBoyModel) {
        CPed* ped = Place<CPed>(model, at);
        ped->m_nPedType = type;
        return ped;
    }
    // Raises the stimulus and hands the new one to punishment as its
    // creation would.
    static CStimulus* Offend(StimulusEnum kind, CEntity* subject, CEntity* object) {
        CStimulusBuffer::AddStimulus(kind, subject, object, nullptr, -1.0f, -1.0f);
        // A new stimulus goes to the end of the buffer, hence the count minus one. The pointer
        // stays the buffer's: a flush, or a gnome hit that clears the subject's stimuli, ends its
        // use.
        CStimulus* s = CStimulusBuffer::GetStimulus(CStimulusBuffer::GetNumStimuli() - 1);
        // Called by hand because nothing in the tests that use Offend forwards a new stimulus to
        // Punish; the test of the hooks installs a double that does.
        Punish::OnStimulusCreation(s);
        return s;
    }
    // Looks up the record without charging, so the offender's points do not change. A null result
    // becomes "none", which keeps the crime name from being read through a null pointer.
    static std::string Matched(StimulusEnum kind, CEntity* subject, CEntity* object) {
        CStimulusBuffer::AddStimulus(kind, subject, object, nullptr, -1.0f, -1.0f);
        CStimulus* s = CStimulusBuffer::GetStimulus(CStimulusBuffer::GetNumStimuli() - 1);
        const PunishmentButes* b = Punish::GetButesForStimulus(s);
        return b == nullptr ? "none" : b->m_sCrimeName.GetString();
    }

    ObjectButes lightButes, heavyButes;
    int32_t savedWeapons[2] = {-1, -1};
    int32_t savedGnome = -1;
};

TEST_F(Punishment, AStimulusMatchesTheFirstRecordOfItsKindFlagRiskAndVictim) {
    CPed* bully = PedAt({0, 0, 0}, PedTypeEnum::GREASER);
    // The victim's type is weighed before the model: a shopkeeper with the girl model is still
    // TOWN. DEFAULT fits none of the classes and falls through to ANY, whose class is 0. SEEN and
    // RISKY also have class 0 but are passed over, as these hits were not seen by an authority and
    // high risk is off.
    const struct {
        int type, model;
        const char* record;
    } victims[] = {
        {PedTypeEnum::NERD, kBoyModel, "BOY"},        {PedTypeEnum::PREPPY, kGirlModel, "GIRL"},
        {PedTypeEnum::TOWNPERSON, kBoyModel, "TOWN"}, {PedTypeEnum::SHOPKEEP, kGirlModel, "TOWN"},
        {PedTypeEnum::PREFECT, kBoyModel, "AUTH"},    {PedTypeEnum::DEFAULT, kBoyModel, "ANY"},
    };
    for (const auto& v : victims) {
        CPed* victim = PedAt({1, 0, 0}, v.type, v.model);
        EXPECT_EQ(Matched(kHit, bully, victim), v.record) << "victim type " << v.type;
    }
    // Seen by an authority, the flagged record comes first; high risk
    // selects its own records only.
    CPed* nerd = PedAt({2, 0, 0}, PedTypeEnum::NERD);
    CStimulusBuffer::AddStimulus(kHit, bully, nerd, nullptr, -1.0f, -1.0f);
    CStimulus* s = CStimulusBuffer::GetStimulus(CStimulusBuffer::GetNumStimuli() - 1);
    // Set by hand in place of a sighting. SEEN stands before BOY in the tree and takes any victim
    // class, so it wins over the BOY record this nerd would otherwise match.
    s->m_bRegisteredByAuthority = true;
    EXPECT_STREQ(Punish::GetButesForStimulus(s)->m_sCrimeName.GetString(), "SEEN");
    s->m_bRegisteredByAuthority = false;
    Punish::SetHighRisk(true);
    EXPECT_STREQ(Punish::GetButesForStimulus(s)->m_sCrimeName.GetString(), "RISKY");
    Punish::SetHighRisk(false);
    // A dog or rat victim matches nothing; a kind without records neither.
    CPed* rat = PedAt({3, 0, 0}, PedTypeEnum::DEFAULT);
    // His type is DEFAULT, which matched ANY in the table above, so the rat flag alone makes the
    // difference.
    rat->m_bIsRat = true;
    EXPECT_EQ(Matched(kHit, bully, rat), "none");
    EXPECT_EQ(Matched(kUnpunished, bully, nerd), "none");
    EXPECT_EQ(Punish::Get()->m_nPunishmentCount, 12);
}

TEST_F(Punishment, PointsAreLimitedPerOffenceAndShownToThePlayer) {
    // have, offered, limit -> added
    const struct {
        // The limiter cuts the offer to the room left under the limit: 195 of 200 leaves 5 of the
        // 20 offered. A ped already above it, such as 210, gets 0 and not a negative amount, so
        // the limiter does not take points away.
        int have, points, limit, added;
    } cases[] = {{195, 20, 200, 5}, {210, 20, 200, 0}, {0, 20, 200, 20}, {200, 20, 200, 0}, {199, 1, 200, 1}};
    CPed* ped = PedAt({0, 0, 0}, PedTypeEnum::JOCK);
    for (const auto& c : cases) {
        ped->m_nPunishmentPoints = c.have;
        int points = c.points;
        Punish::ProcessPointLimiter(ped, points, c.limit);
        EXPECT_EQ(points, c.added) << c.have << " + " << c.points;
    }
    CPed* player = PedAt({1, 0, 0}, PedTypeEnum::PLAYER1);
    CPed* nerd = PedAt({2, 0, 0}, PedTypeEnum::NERD);
    // BOY is worth 20 with a limit of 200, so from 195 the hit adds 5, and the message shows those
    // 5 and not the record's 20.
    player->m_nPunishmentPoints = 195;
    Offend(kHit, player, nerd);
    EXPECT_EQ(player->m_nPunishmentPoints, 200);
    EXPECT_STREQ(HUDDetention::Get().GetLastCrimeName(), "BOY");
    EXPECT_EQ(HUDDetention::Get().GetLastPoints(), 5);
    // Over the limit: the message still shows what was added (nothing).
    CStimulus* again = Offend(kHit, player, PedAt({3, 0, 0}, PedTypeEnum::NERD));
    EXPECT_EQ(player->m_nPunishmentPoints, 200);
    EXPECT_EQ(HUDDetention::Get().GetLastPoints(), 0);
    EXPECT_FALSE(again->m_bReported);
    // A non-player gets its points without a message; an authority
    // offender none at all.
    const uint32_t shown = HUDDetention::Get().GetMessageCount();
    CPed* jock = PedAt({4, 0, 0}, PedTypeEnum::JOCK);
    CStimulus* first = Offend(kHit, jock, nerd);
    EXPECT_EQ(jock->m_nPunishmentPoints, 20);
    EXPECT_TRUE(first->m_bReported);
    CPed* prefect = PedAt({5, 0, 0}, PedTypeEnum::PREFECT);
    Offend(kHit, prefect, nerd);
    EXPECT_EQ(prefect->m_nPunishmentPoints, 0);
    EXPECT_EQ(HUDDetention::Get().GetMessageCount(), shown);
}

TEST_F(Punishment, WeaponFactorsAndTheLimitsOnHittingGirlsAndSmallKids) {
    CPed* bully = PedAt({0, 0, 0}, PedTypeEnum::GREASER);
    CPed* girl = PedAt({1, 0, 0}, PedTypeEnum::PREPPY, kGirlModel);
    HitRecord* hit = girl->GetHitRecord();
    ASSERT_NE(hit, nullptr);
    // The GIRL record gives 150 before the factor: 75 is 150 x 0.5 and 300 is 150 x 2, which also
    // just meets the record's own limit of 300.
    const struct {
        int weapon;
        int expected;
    } cases[] = {
        {-1, 150},  // bare hands: limited by no weapon rule but the record's own
        {kLightWeapon, 75},
        {kHeavyWeapon, 300},  // factor above 1: weapon violence, no cap at the second threshold
    };
    for (const auto& c : cases) {
        // Points are charged on top of what the offender has, so a total left from the case before
        // would run into the limit of 300.
        bully->m_nPunishmentPoints = 0;
        hit->m_DamageType = c.weapon;
        HUDDetention::Get().Reset();
        Offend(kHit, bully, girl);
        CStimulusBuffer::Flush();
        EXPECT_EQ(bully->m_nPunishmentPoints, c.expected) << "weapon " << c.weapon;
    }
    // A bare-handed hit worth more than the second threshold stops there.
    int thresholds[3] = {0, 120, 300};
    Punish::Override(thresholds);
    bully->m_nPunishmentPoints = 0;
    hit->m_DamageType = -1;
    Offend(kHit, bully, girl);
    EXPECT_EQ(bully->m_nPunishmentPoints, 120);
    EXPECT_EQ(Punish::GetThreshold(0), 100) << "Override leaves the first threshold";

    // The player's weapon violence names its own crime.
    CPed* player = PedAt({2, 0, 0}, PedTypeEnum::PLAYER1);
    // A weapon factor above 1 replaces the record's crime name: the victim is still the girl of
    // the GIRL record, and CRIME_WEAPONVIOLENCE appears in no record of the tree.
    hit->m_DamageType = kHeavyWeapon;
    Offend(kHit, player, girl);
    EXPECT_STREQ(HUDDetention::Get().GetLastCrimeName(), "CRIME_WEAPONVIOLENCE");
}

TEST_F(Punishment, ShowingAWeaponCostsByItsFactorAndExemptionsExcuse) {
    CPed* kid = PedAt({0, 0, 0}, PedTypeEnum::DROPOUT);
    // Nothing held: showing nothing costs nothing.
    Offend(kShown, kid, nullptr);
    EXPECT_EQ(kid->m_nPunishmentPoints, 0);
    // A hit of kind 60 by the offender's own model: the factor of a model
    // without tuning is 1.
    CObject* crate = Place<CObject>(kGnomeModel, {1, 0, 0});
    // Gives the gnome index back its old value, so the object placed above is no gnome to Punish.
    // Otherwise the hits on the crate below would clear the kid's stimuli and cost nothing
    // whatever the exemption said.
    MI_ITEM_GARDEN_GNOMEA = savedGnome;  // here just a crate
    CPed* nerd = PedAt({2, 0, 0}, PedTypeEnum::NERD);
    Offend(kWreck, kid, nerd);
    EXPECT_EQ(kid->m_nPunishmentPoints, 50);
    kid->m_nPunishmentPoints = 0;
    // The same offence is raised twice with just the exemption changed: 0 points with it, the
    // record's 15 without.
    kid->m_bPunishmentExempt = true;
    Offend(kExcusedA, kid, crate);
    EXPECT_EQ(kid->m_nPunishmentPoints, 0);
    kid->m_bPunishmentExempt = false;
    CStimulusBuffer::Flush();
    Offend(kExcusedA, kid, crate);
    EXPECT_EQ(kid->m_nPunishmentPoints, 15);
}

TEST_F(Punishment, HittingAGardenGnomeClearsTheOffendersStimuliAndCostsNothing) {
    CPed* kid = PedAt({0, 0, 0}, PedTypeEnum::DROPOUT);
    CPed* other = PedAt({3, 0, 0}, PedTypeEnum::JOCK);
    CObject* gnome = Place<CObject>(kGnomeModel, {1, 0, 0});
    CStimulusBuffer::AddStimulus(kUnpunished, kid, other, nullptr, -1.0f, -1.0f);
    CStimulusBuffer::AddStimulus(kUnpunished, other, nullptr, nullptr, -1.0f, -1.0f);
    // A gnome hit takes the offender's stimuli out of the buffer, the one being handled too: three
    // were raised, two by the kid, and one is left. For the same reason the pointer that Offend
    // returns here must not be used.
    Offend(kExcusedA, kid, gnome);
    EXPECT_EQ(kid->m_nPunishmentPoints, 0);
    ASSERT_EQ(CStimulusBuffer::GetNumStimuli(), 1u) << "only the other ped's stimulus stays";
    EXPECT_EQ(CStimulusBuffer::GetStimulus(0)->m_pSubject.Get(), other);
}

TEST_F(Punishment, TheStagesHooksPunishRaisedAndSightedStimuli) {
    // While this double lives, AddStimulus and the sightings reach Punish by themselves, so the
    // test raises stimuli directly; going through Offend would hand the same one over twice.
    struct StimuliPunished final : PunishmentServiceDouble {
        void StimulusCreated(CStimulus* stimulus) override { Punish::OnStimulusCreation(stimulus); }
        void StimulusSeen(CStimulus* stimulus) override { Punish::OnStimulusRegistered(stimulus); }
    } punishment;
    CPed* bully = PedAt({0, 0, 0}, PedTypeEnum::GREASER);
    CPed* nerd = PedAt({1, 0, 0}, PedTypeEnum::NERD);
    CPed* prefect = PedAt({2, 0, 0}, PedTypeEnum::PREFECT);
    CStimulusBuffer::AddStimulus(kHit, bully, nerd, nullptr, -1.0f, -1.0f);
    EXPECT_EQ(bully->m_nPunishmentPoints, 20);
    CStimulus* s = CStimulusBuffer::GetStimulus(0);
    // The prefect stands within the authority range: the flagged record.
    s->m_bReported = false;
    s->UpdateRegisteredByAuthority(prefect);
    EXPECT_TRUE(s->m_bRegisteredByAuthority);
    EXPECT_EQ(bully->m_nPunishmentPoints, 60);
    // Dealt with: a second sighting adds nothing.
    s->UpdateRegisteredByAuthority(prefect);
    EXPECT_EQ(bully->m_nPunishmentPoints, 60);
    // Disabled, nothing is punished.
    Punish::ms_bDisabled = true;
    CStimulusBuffer::AddStimulus(kHit, bully, PedAt({3, 0, 0}, PedTypeEnum::NERD), nullptr, -1.0f, -1.0f);
    EXPECT_EQ(bully->m_nPunishmentPoints, 60);

    // Raised unpunished, a kick at a gnome that the prefect then notices
    // clears the kicker's stimuli while the prefect weighs them all.
    CObject* gnome = Place<CObject>(kGnomeModel, {0.5f, 0, 0});
    // Added while punishment is still disabled, so the gnome rule does not act yet and both new
    // stimuli wait in the buffer for the prefect.
    CStimulusBuffer::AddStimulus(kExcusedA, bully, gnome, nullptr, -1.0f, -1.0f);
    CStimulusBuffer::AddStimulus(kHit, nerd, prefect, nullptr, -1.0f, -1.0f);
    Punish::ms_bDisabled = false;
    prefect->m_PedSense.SetVision(3.1415927f, 20.0f);
    // The hard case: the prefect goes through the buffer while the sighting hook removes entries
    // from it. His current stimulus is passed by address and must not end up pointing at a removed
    // one.
    CStimulusBuffer::UpdatePedStimulus(prefect, &prefect->m_pCurrentStimulus);
    // Having no current stimulus is accepted too. Otherwise the loop must find the chosen pointer
    // among the stimuli still in the buffer.
    bool currentLives = prefect->m_pCurrentStimulus == nullptr;
    for (uint32_t i = 0; i < CStimulusBuffer::GetNumStimuli(); ++i) {
        EXPECT_NE(CStimulusBuffer::GetStimulus(i)->m_pSubject.Get(), bully);
        currentLives = currentLives || CStimulusBuffer::GetStimulus(i) == prefect->m_pCurrentStimulus;
    }
    EXPECT_TRUE(currentLives) << "the prefect's choice is one of the stimuli left";
    EXPECT_EQ(bully->m_nPunishmentPoints, 60);
}

TEST_F(Punishment, ScriptSettingsAndTheirReset) {
    // The table is indexed by area, and area 1 has no authority by default. 64 is out of range,
    // and reading it gives kNoAuthority.
    EXPECT_EQ(Punish::GetPedType(0), PedTypeEnum::COP);
    EXPECT_EQ(Punish::GetPedType(2), PedTypeEnum::PREFECT);
    EXPECT_EQ(Punish::GetPedType(19), PedTypeEnum::PREFECT);
    EXPECT_EQ(Punish::GetPedType(35), PedTypeEnum::TEACHER);
    EXPECT_EQ(Punish::GetPedType(1), Punish::kNoAuthority);
    EXPECT_EQ(Punish::GetPedType(64), Punish::kNoAuthority);
    Punish::SetPedType(1, PedTypeEnum::COP);
    Punish::SetPedType(64, PedTypeEnum::COP);  // ignored
    Punish::SetPedType(-1, PedTypeEnum::COP);  // ignored
    EXPECT_EQ(Punish::GetPedType(1), PedTypeEnum::COP);
    // The first entry, 5, is ignored and the first threshold stays 100. The third drops from 300
    // to 250, which is where the 400 points added below are cut off.
    const int raised[3] = {5, 150, 250};
    Punish::Override(raised);
    EXPECT_EQ(Punish::GetThreshold(0), 100);
    EXPECT_EQ(Punish::GetThreshold(2), 250);
    // The ped's own meter stops at the third threshold.
    CPed* ped = PedAt({0, 0, 0}, PedTypeEnum::JOCK);
    ped->IncPunishmentPoints(400);
    EXPECT_EQ(ped->m_nPunishmentPoints, 250);
    Punish::SetLastPunishmentType(3);
    Punish::SetLastPunishmentType(-1);
    EXPECT_EQ(Punish::GetLastPunishmentType(), 3);
    Punish::ReInitialise();
    EXPECT_EQ(Punish::GetThreshold(2), 300);
    EXPECT_EQ(Punish::GetPedType(1), Punish::kNoAuthority);
    EXPECT_EQ(Punish::GetLastPunishmentType(), Punish::kNoPunishmentType);
    ped->m_nPunishmentPoints = 0;
    ped->IncPunishmentPoints(400);
    EXPECT_EQ(ped->m_nPunishmentPoints, 300);
}

}  // namespace

namespace {

// The sample disc's own records: the standing offences are all priced and
// a hit is priced by its victim.
class SamplePunishment : public QueryWorld {
protected:
    // Reads the sample data from the source tree; the directory macro and the literal are joined
    // at compile time. If the file cannot be opened the text is empty and holds no records.
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        std::ifstream in(MARROWFEN_SOURCE_DIR "/data/act/Globals.txt");
        std::stringstream text;
        text << in.rdbuf();
        MountTuningTree(text.str().c_str());
        // Both are shut down before they are started, so records kept from an earlier suite's tree
        // are replaced by those of the tree just mounted.
        CStimulusBuffer::Shutdown();
        CStimulusBuffer::Initialise();
        Punish::Shutdown();
        Punish::Initialise();
    }
    static void TearDownTestSuite() {
        CStimulusBuffer::Shutdown();
        Punish::Shutdown();
        GlobalButes::Shutdown();
        ActionNode::Shutdown();
    }
};

TEST_F(SamplePunishment, EveryStandingOffenceIsPricedAndHitsByTheirVictim) {
    const Punish* punish = Punish::Get();
    for (const PunishmentButes* record : {punish->m_pTrespassing, punish->m_pLateForClass, punish->m_pSkippingClass,
                                          punish->m_pCurfew, punish->m_pMisconduct})
        EXPECT_NE(record, nullptr);
    // This fixture has no SetUp of its own, so the test adds the two models itself, the girl flag
    // included.
    AddModel(kBoyModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
    AddModel(kGirlModel, MODELINFO_PED, SphereModel({0, 0, 0}, 0.4f));
    static_cast<CPedModelInfo*>(CModelInfo::GetModelInfo(kGirlModel))->m_areaFlag = 1;
    const struct {
        int type, model;
        const char* crime;
    } victims[] = {{PedTypeEnum::NERD, kBoyModel, "CRIME_PEDATTACKSTUDENT"},
                   {PedTypeEnum::PREPPY, kGirlModel, "CRIME_PEDATTACKGIRL"},
                   {PedTypeEnum::TOWNPERSON, kBoyModel, "CRIME_PEDATTACKADULT"},
                   {PedTypeEnum::TEACHER, kBoyModel, "CRIME_PEDATTACKAUTHORITY"}};
    CPed* bully = Place<CPed>(kBoyModel, {0, 0, 0});
    bully->m_nPedType = PedTypeEnum::GREASER;
    for (const auto& v : victims) {
        CPed* victim = Place<CPed>(v.model, {1, 0, 0});
        victim->m_nPedType = v.type;
        CStimulusBuffer::AddStimulus(kHit, bully, victim, nullptr, -1.0f, -1.0f);
        const PunishmentButes* record =
            Punish::GetButesForStimulus(CStimulusBuffer::GetStimulus(CStimulusBuffer::GetNumStimuli() - 1));
        ASSERT_NE(record, nullptr) << v.crime;
        EXPECT_STREQ(record->m_sCrimeName.GetString(), v.crime);
        // The crime name is text in the data and is looked up in the enumeration by that text, so
        // a name the enumeration does not know fails here.
        EXPECT_GE(PunishmentTypesEnum::GetValue(v.crime), 0) << "a known punishment type";
    }
    // The stimuli refer to peds placed by this test, and this fixture has no TearDown of its own
    // to empty the buffer.
    CStimulusBuffer::Flush();
}

}  // namespace
