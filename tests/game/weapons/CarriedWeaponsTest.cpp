// Weapons carried on the body: the table "Config/Dat/acswpn.dat" and its
// faults, arming new peds by chance, season and place, and knocking the
// weapons off.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "formats/WeaponAccessoryTable.h"
#include "game/anim/AnimRenObj.h"
#include "game/anim/AnimResources.h"
#include "game/core/GameState.h"
#include "game/core/ModelIndices.h"
#include "game/core/GameTime.h"
#include "game/core/PropEffects.h"
#include "game/core/VisibleArea.h"
#include "game/peds/Ped.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponAccessoryContainer.h"
#include "game/weapons/WeaponAccessoryManager.h"
#include "game/world/WorldQueryFixture.h"
#include "support/CacheDisc.h"
#include "support/DamagedText.h"
#include "support/JoinText.h"
#include "support/StreamingRecords.h"

namespace {

using formats::WeaponAccessoryPairRecord;

// Follows carried weapons from table text to the ped's slots. Load serves a text as the table on a
// test disc, has the manager read it and match its names to models, and returns what was said on
// stderr. NewPed then arms a ped from the pairs held at that moment, so a test loads its table and
// sets area, season and draw before calling it. Slot 0 of the container is the held weapon and
// carried ones follow. Manager, model range and services are global, so TearDown undoes what SetUp
// installed.
constexpr int kTownie = 640, kCatapult = 650, kBat = 651;
constexpr const char* kTable = "Config/Dat/acswpn.dat";

// The defaults make a pair that a new ped carries outside winter: chance 100, and \"Back\" is the
// one socket the fixture's ped model has.
WeaponAccessoryPairRecord Pair(const char* ped, const char* weapon, int probability = 100, bool winterOnly = false) {
    WeaponAccessoryPairRecord p;
    p.ped = ped;
    p.weapon = weapon;
    p.socketOnPed = "Back";
    p.socketOnWeapon = "Grip";
    p.probability = probability;
    p.winterOnly = winterOnly;
    return p;
}

// A season and a random draw the test sets.
class Season : public IGameTime {
public:
    int CurrentSeason() const override { return m_season; }
    int m_season = 1;
};
class Draws : public IPropEffects {
public:
    float EffectRandomFloat() override { return m_draw; }
    // A draw of 0 passes even a chance of 0, so weapons are carried by default unless season,
    // place or socket forbids it.
    float m_draw = 0.0f;
};

class CarriedWeapons : public query_fixture::QueryWorld {
protected:
    void SetUp() override {
        QueryWorld::SetUp();
        StartStreamingRecords();
        AddTestModel(kTownie, "townie", MODELINFO_PED);
        AddTestModel(kCatapult, "catapult", MODELINFO_WEAPON);
        AddTestModel(kBat, "bat", MODELINFO_WEAPON);
        // The two indices bound the weapon models inclusively; a test that adds another weapon
        // must move the upper one, as the sample table's test does.
        MI_FIRSTWEAPON = kCatapult;
        MI_LASTWEAPON = kBat;
        for (int m : {kCatapult, kBat}) CStreaming::GetStreamingInfo(m)->m_status = STREAMSTATE_LOADED;
        // Sockets are stored by the hash of their name, so a pair naming any other socket finds
        // none on this model.
        socket_.m_hash = HashUCstring("Back");
        pedModel_.m_pSockets = &socket_;
        pedModel_.m_numSockets = 1;
        pedObject_.m_pModel = &pedModel_;
        savedArea_ = CGameState::currArea;
        SetGameTime(&season_);
        SetPropEffects(&draws_);
    }
    void TearDown() override {
        // Weapons knocked off fly as projectiles: none may outlive the test.
        CProjectileInfo::RemoveAllProjectiles();
        // The peds share pedObject_, which belongs to the fixture. The pointer is cleared first so
        // that no ped's destructor can reach it.
        for (CPed* p : peds_) {
            p->m_pAnimInstance = nullptr;
            delete p;
        }
        peds_.clear();
        // The services go only after the projectiles and peds, so both are still installed while
        // those are destroyed.
        SetPropEffects(nullptr);
        SetGameTime(nullptr);
        CGameState::currArea = savedArea_;
        disc_.clear();
        MI_FIRSTWEAPON = MI_LASTWEAPON = -1;
        CStreaming::ResetIndex();
        QueryWorld::TearDown();
    }
    // Serves the text as the table and loads it; what the load said.
    std::string Load(const std::string& text) {
        // The old disc is destroyed before the new one is made, so two never exist together.
        // Capture starts after that and spans both the reading and the matching, so faults found
        // in either step are returned.
        disc_.clear();
        disc_.emplace_back(std::vector<formats::CachedFile>{{kTable, Bytes(text)}});
        testing::internal::CaptureStderr();
        g_WeaponAccessoryManager.LoadWeaponAccessoryFile(kTable);
        g_WeaponAccessoryManager.MatchLookupToIndex();
        return testing::internal::GetCapturedStderr();
    }
    CPed* NewPed() {
        auto* ped = new CPed;
        ped->m_pAnimInstance = &pedObject_;
        ped->SetModelIndexNoCreate(kTownie);
        g_WeaponAccessoryManager.AddWeaponAccessoriesToEntity(ped, ped->m_pWeaponAccessoryContainer);
        peds_.push_back(ped);
        return ped;
    }
    // The carried weapons, not counting the empty held one's slot.
    static int Carried(const CPed* ped) { return ped->m_pWeaponAccessoryContainer->GetNumberOfWeaponAccessories() - 1; }
    // Returns the first area that is outdoors or indoors as asked, or -1 if there is none, so that
    // tests need not fix area numbers.
    static int OutsideArea(bool outside) {
        for (int a = 0; a < VisibleAreaEnum::kNumAreas; ++a) {
            if (CGameState::IsOutSide(a) == outside) return a;
        }
        return -1;
    }

    Season season_;
    Draws draws_;
    std::vector<CacheDisc> disc_;
    std::vector<CPed*> peds_;
    AM_SocketOffSet socket_;
    AM_Model pedModel_;
    AM_RenObj pedObject_;
    int32_t savedArea_ = 0;
};

TEST_F(CarriedWeapons, TheTableReadsItsLabelsAndKeepsEachNameOnce) {
    ASSERT_EQ(Load(formats::BuildWeaponAccessoryTable({Pair("townie", "catapult", 35, true), Pair("townie", "bat")})),
              "");
    ASSERT_EQ(g_WeaponAccessoryManager.GetNumPairs(), 2);
    const WeaponAccessoryPedPair& first = g_WeaponAccessoryManager.GetPair(0);
    EXPECT_EQ(first.m_pedModel, kTownie);
    EXPECT_EQ(first.m_weaponModel, kCatapult);
    EXPECT_EQ(first.m_probability, 35);
    EXPECT_TRUE(first.IsWinterOnly());
    EXPECT_STREQ(g_WeaponAccessoryManager.Names().GetEntry(first.m_socketOnPed), "Back");
    EXPECT_EQ(g_WeaponAccessoryManager.GetPair(1).m_weaponModel, kBat);
    EXPECT_FALSE(g_WeaponAccessoryManager.GetPair(1).IsWinterOnly());
    // Two pairs hold eight names, of which townie, Back and Grip come twice, leaving five.
    EXPECT_EQ(g_WeaponAccessoryManager.Names().GetCount(), 5) << "townie, catapult, Back, Grip, bat";
}

TEST_F(CarriedWeapons, AFaultyTableIsNamedWithItsBlockAndKeepsWhatIsSound) {
    const std::string good = formats::BuildWeaponAccessoryTable({Pair("townie", "catapult")});
    // The pairs are identical, so they use only four names and the pair limit is reached before
    // the name limit.
    std::vector<WeaponAccessoryPairRecord> many(WeaponAccessoryManager::kMaxPairs + 1, Pair("townie", "catapult"));
    std::vector<WeaponAccessoryPairRecord> names;
    // Each pair brings two new socket names beside the shared townie and catapult. After 24 pairs
    // there are 2 + 48 = 50 names, so block 25 is the first that does not fit.
    for (int i = 0; i < 30; ++i) {
        WeaponAccessoryPairRecord p = Pair("townie", "catapult");
        p.socketOnPed = JoinText("P", std::to_string(i));
        p.socketOnWeapon = JoinText("W", std::to_string(i));
        names.push_back(p);
    }
    // A block without its last label.
    std::string noWinter = good;
    const size_t winter = noWinter.find("WinterOnly");
    // Cuts the whole line holding the label. With the line break before it at p and the one after
    // it at q, q - p characters go from p + 1, which takes the closing break too and leaves no
    // blank line.
    noWinter.erase(noWinter.rfind('\n', winter) + 1, noWinter.find('\n', winter) - noWinter.rfind('\n', winter));
    struct Case {
        const char* name;
        std::string text;
        int pairs;
        const char* message;  // part of what is said; "" for nothing
    };
    // The pair counts show what survives a fault: pairs before a cut or a limit stay, a good block
    // after a faulty one is still read, and an unknown name drops only its own pair.
    const Case cases[] = {
        {"sound", good, 1, ""},
        {"a block cut short", good + good.substr(0, good.size() / 2), 1, "cut short; the pairs read are used"},
        {"101 pairs", formats::BuildWeaponAccessoryTable(many), 100, "block 101: more than 100 weapon pairs"},
        {"51 names", formats::BuildWeaponAccessoryTable(names), 24, "block 25: more than 50 names"},
        {"a block without a label", noWinter + good, 1, "block 1 lacks one of its six labels"},
        {"an unknown ped", formats::BuildWeaponAccessoryTable({Pair("stranger", "catapult")}), 0,
         "pair 1 names the ped \"stranger\", which is no model"},
        {"an unknown weapon", formats::BuildWeaponAccessoryTable({Pair("townie", "trebuchet"), Pair("townie", "bat")}),
         1, "names the weapon \"trebuchet\""},
        {"binary", NoiseBytes(300), 0, "not a table of weapon pairs; no ped carries"},
        {"empty", "", 0, "empty; no ped carries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string said = Load(c.text);
        EXPECT_EQ(g_WeaponAccessoryManager.GetNumPairs(), c.pairs);
        if (c.message[0] == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_NE(said.find(kTable), std::string::npos) << said;
            EXPECT_NE(said.find(c.message), std::string::npos) << said;
            // One fault gives one line, however many blocks or pairs follow it.
            EXPECT_EQ(LinesNaming(said, kTable), 1) << said;
        }
    }
}

TEST_F(CarriedWeapons, ChanceSeasonAndPlaceDecide) {
    const int outside = OutsideArea(true), inside = OutsideArea(false);
    ASSERT_GE(outside, 0);
    ASSERT_GE(inside, 0);
    struct Case {
        int area, season;
        bool winterOnly;
        int probability;
        float draw;
        int carried;
    };
    // A winter-only pair needs both winter and an outdoor area. An ordinary pair is left off only
    // outdoors in winter; indoors it is carried even then. The draw passes when it is at most the
    // chance divided by 100: at chance 40, 0.4 passes and 0.41 fails; at chance 0, only a draw of
    // exactly 0 passes.
    const Case cases[] = {
        {outside, kSeasonWinter, true, 100, 0.99f, 1}, {inside, kSeasonWinter, true, 100, 0.0f, 0},
        {outside, 1, true, 100, 0.0f, 0},              {outside, kSeasonWinter, false, 100, 0.0f, 0},
        {inside, kSeasonWinter, false, 100, 0.5f, 1},  {outside, 3, false, 100, 0.5f, 1},
        {outside, 1, false, 0, 0.0f, 1},               {outside, 1, false, 0, 0.001f, 0},
        {outside, 1, false, 40, 0.4f, 1},              {outside, 1, false, 40, 0.41f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.area << " season " << c.season << " winter-only " << c.winterOnly
                                        << " chance " << c.probability << " draw " << c.draw);
        // The table is loaded anew for each case because chance and the winter flag are part of
        // it, while area, season and draw are read when the ped is armed.
        ASSERT_EQ(Load(formats::BuildWeaponAccessoryTable({Pair("townie", "catapult", c.probability, c.winterOnly)})),
                  "");
        CGameState::currArea = c.area;
        season_.m_season = c.season;
        draws_.m_draw = c.draw;
        EXPECT_EQ(Carried(NewPed()), c.carried);
    }
}

TEST_F(CarriedWeapons, AModelWithoutTheSocketIsNamedOnceAndCarriesNothing) {
    WeaponAccessoryPairRecord pair = Pair("townie", "catapult");
    pair.socketOnPed = "Tail";
    ASSERT_EQ(Load(formats::BuildWeaponAccessoryTable({pair})), "");
    // Loading has already passed in silence, as a missing socket shows only when a ped is armed.
    // The second ped proves that the message is not repeated.
    testing::internal::CaptureStderr();
    EXPECT_EQ(Carried(NewPed()), 0);
    EXPECT_EQ(Carried(NewPed()), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(LinesNaming(said, kTable), 1) << said;
    EXPECT_NE(said.find("no socket \"Tail\""), std::string::npos) << said;
}

TEST_F(CarriedWeapons, TheHeldWeaponCountsButIsNeverFoundRemovedOrKnockedOff) {
    ASSERT_EQ(Load(formats::BuildWeaponAccessoryTable({Pair("townie", "catapult"), Pair("townie", "bat")})), "");
    CPed* ped = NewPed();
    CWeaponAccessoryContainer& slots = *ped->m_pWeaponAccessoryContainer;
    // Slot 0 is the held weapon, 1 the catapult and 2 the bat, in the order of the table.
    ASSERT_EQ(slots.GetNumberOfWeaponAccessories(), 3) << "the held weapon's slot counts";
    EXPECT_EQ(slots.GetWeaponAccessory(0), ped->m_pWeapon);
    EXPECT_EQ(slots.FindByWeaponType(kBat), 2);
    EXPECT_EQ(slots.FindByWeaponType(-1), -1) << "the empty held weapon is not found";
    // Both carried weapons hang on socket 0; the first match is returned.
    EXPECT_EQ(slots.FindBySocketIndex(0), 1);
    // The held slot, an index past the container and the first unfilled slot all give null and
    // leave the count at 3.
    EXPECT_EQ(slots.Remove(0), nullptr);
    EXPECT_EQ(slots.Remove(7), nullptr);
    EXPECT_EQ(slots.Remove(3), nullptr);

    // The draw is still 0 here, which would pass a chance of 0 in the table. Knocking must
    // therefore let nothing fall at zero or below, whatever the draw.
    slots.KnockWeaponAccessories(0.0f);
    slots.KnockWeaponAccessories(-2.0f);
    EXPECT_EQ(slots.GetNumberOfWeaponAccessories(), 3);
    // Even a draw near 1 passes once the chance is limited to 1, so both carried weapons fall and
    // only the held one stays.
    draws_.m_draw = 0.99f;
    slots.KnockWeaponAccessories(2.0f);  // certain: limited to 1
    EXPECT_EQ(slots.GetNumberOfWeaponAccessories(), 1);
    EXPECT_EQ(slots.GetWeaponAccessory(0), ped->m_pWeapon);
    EXPECT_EQ(slots.m_legacySlot, 0);

    // Unlike knocking, this empties slot 0 too, so the count drops to 0, but the held weapon still
    // belongs to the ped.
    slots.KillAllWeaponAccessories();
    EXPECT_EQ(slots.GetNumberOfWeaponAccessories(), 0);
    EXPECT_NE(ped->m_pWeapon, nullptr) << "the held weapon is only forgotten";
}

TEST_F(CarriedWeapons, AFullContainerTakesNoMore) {
    // Six pairs for a container of five slots: one goes to the held weapon and four are filled, so
    // the last two pairs find no room.
    ASSERT_EQ(Load(formats::BuildWeaponAccessoryTable(std::vector<WeaponAccessoryPairRecord>(6, Pair("townie", "bat")))),
              "");
    CPed* ped = NewPed();
    EXPECT_EQ(Carried(ped), 4) << "four beside the held weapon";
    EXPECT_FALSE(ped->m_pWeaponAccessoryContainer->HasRoomForOneMore());
    auto* spare = new CWeapon;
    // A full container answers with the slot count, an index no slot has, and does not take the
    // weapon, so the caller still owns it and deletes it.
    EXPECT_EQ(ped->m_pWeaponAccessoryContainer->AddWeaponAccessoryToEntity(spare), CWeaponAccessoryContainer::kNumSlots);
    delete spare;
    // The manager signals the same refusal differently, with -1, so callers must not mix up the
    // two results.
    EXPECT_EQ(g_WeaponAccessoryManager.AddWeaponAccessoryToEntity(ped, ped->m_pWeaponAccessoryContainer, kBat, 0, 0),
              -1);
}

TEST_F(CarriedWeapons, TheSampleTableArmsTheTownsfolkWithSlingshots) {
    std::string text;
    {
        // Reads the table from the source tree, not from a test disc. A single read of up to 4096
        // bytes is made, so the table has to fit in that.
        FILE* f = std::fopen((std::string(MARROWFEN_SOURCE_DIR) + "/data/disc/" + kTable).c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char buffer[4096];
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        std::fclose(f);
        text.assign(buffer, n);
    }
    // The load must say nothing, and a name without a model would be reported, so the models the
    // sample names have to exist before Load.
    AddTestModel(kTownie + 1, "prefect", MODELINFO_PED);
    AddTestModel(kBat + 1, "slingshot", MODELINFO_WEAPON);
    MI_LASTWEAPON = kBat + 1;
    EXPECT_EQ(Load(text), "");
    ASSERT_EQ(g_WeaponAccessoryManager.GetNumPairs(), 2);
    EXPECT_EQ(g_WeaponAccessoryManager.GetPair(0).m_weaponModel, kBat + 1);
    EXPECT_FALSE(g_WeaponAccessoryManager.GetPair(0).IsWinterOnly());
    EXPECT_TRUE(g_WeaponAccessoryManager.GetPair(1).IsWinterOnly()) << "one pair is winter-only";
}

}  // namespace
