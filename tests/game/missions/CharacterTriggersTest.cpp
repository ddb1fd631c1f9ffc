// Character triggers: the table's limits and bounded texts, the ped made in
// the camera's spawn ring and removed beyond it, blips, the choice of the
// nearest trigger whose attitude test holds, gifts, and removal.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Trace.h"
#include "engine/input/Pads.h"
#include "game/collision/ColModel.h"
#include "game/core/HudService.h"
#include "game/core/Pools.h"
#include "game/hud/ConversationSystem.h"
#include "game/missions/CharacterTriggers.h"
#include "game/missions/TriggerWorldLinks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/Population.h"
#include "game/vehicles/Automobile.h"
#include "game/world/Building.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "game/missions/TriggerFixture.h"
#include "host/remote/RemoteHost.h"
#include "host/remote/RemoteScript.h"
#include "support/ModelInfoTestSupport.h"
#include "support/ServiceDoubles.h"
#include "support/StandIns.h"
#include "support/TextSlots.h"

namespace {

// Only the position and the fade status are answered here. SetUp stores the service in use before
// it as m_inner, and a test moves the camera or starts a fade by writing the two members before
// calling Update.
class CameraAt : public standins::CameraServiceForwarder {
public:
    const CVector& Position() const override { return m_position; }
    int ScreenFadeStatus() const override { return m_fade; }
    CVector m_position;
    int m_fade = 0;
};

// Holds a single gift kind. A query for m_giftType returns m_item, and any other kind returns -1,
// which means no such item is carried. m_removed keeps the last index passed to RemoveItem, so -1
// there shows that nothing was taken.
class GiftItems : public NoHudService {
public:
    int HasItemOfGiftType(int giftType) const override { return giftType == m_giftType ? m_item : -1; }
    void RemoveItem(int index) override { m_removed = index; }
    int m_giftType = -1;
    int m_item = -1;
    int m_removed = -1;
};

// Stands in for streaming and ped creation. The members are static because the link table holds
// plain function addresses with no object behind them, so their values survive from one test to
// the next and SetUp has to reset them. lastRequestFlags is not reset and means something only
// after a Request.
struct PedMaker {
    static inline int state = 1;
    static inline int requests = 0;
    static inline int lastRequestFlags = -1;
    static inline int made = 0;
    static int ModelState(int) { return state; }
    static void Request(int, int flags) {
        ++requests;
        lastRequestFlags = flags;
    }
    // The model number is ignored, so any model a test invents gives a ped. The ped is allocated
    // with new and is released through Delete, the last entry of the link table.
    static CPed* Create(int, const CVector& position, float heading) {
        ++made;
        auto* ped = new CPed(static_cast<unsigned>(-1), 2);
        ped->SetPosition(position);
        ped->SetHeading(heading);
        return ped;
    }
    static void Delete(CEntity* entity) { delete entity; }
};
// The entries are matched by position, so their order must follow the fields of TriggerWorldLinks.
// The fourth link is left null.
const TriggerWorldLinks kPedLinks{&PedMaker::ModelState, &PedMaker::Request, &PedMaker::Create, nullptr,
                                  &PedMaker::Delete};

constexpr int kEqual = 0;
// With a trigger at the origin, a camera at y 30 or 59 falls between these two distances and the
// ped is made. At y 10 it is too near, and at y 61 too far.
constexpr float kSpawnMin = 20.0f;
constexpr float kSpawnMax = 60.0f;

class CharacterTriggerTest : public TriggerFixture {
protected:
    // A ped put back on its spot is stood on the ground the world finds there.
    static void SetUpTestSuite() { CWorld::Initialise(); }
    // The base fixture runs first, because the player and the current camera service are used
    // further down. Links, ranges and camera must all be in place before a test calls Update,
    // which reads them to decide whether a ped is made.
    void SetUp() override {
        TriggerFixture::SetUp();
        PedMaker::state = 1;
        PedMaker::requests = 0;
        PedMaker::made = 0;
        SetTriggerWorldLinks(&kPedLinks);
        CPopulation::ms_afRanges[CPopulation::RANGE_VISIBLE_SPAWN_MIN] = kSpawnMin;
        CPopulation::ms_afRanges[CPopulation::RANGE_VISIBLE_SPAWN_MAX] = kSpawnMax;
        CPopulation::ms_fVerticalTolerance = 10.0f;
        // The current service is taken before this one is installed. The other way round, m_inner
        // would point at m_camera itself and forwarded calls would never end.
        m_camera.m_inner = &CameraService();
        SetCameraService(&m_camera);
        // From y -25 a trigger at y 5 is 30 away and one at y 30 is 55 away, both inside the 20 to
        // 60 ring, so their peds appear on the first Update. A trigger at y 40 is 65 away and gets
        // none.
        m_camera.m_position = CVector(0.0f, -25.0f, 0.0f);
        player->m_PedSense.SetVision(2.0f, 50.0f);  // facing +y, where the triggers stand
    }
    // The triggers go first, while the link that deletes their peds and the fixture's world are
    // still there. The table is a singleton, so whatever stayed in it would also be found by the
    // next test.
    void TearDown() override {
        triggers->ShutDown();
        // m_camera dies with the fixture, so the earlier service has to be back before then.
        SetCameraService(m_camera.m_inner);
        CPopulation::SetStopPedProduction(false);
        // The conversation system is global, and a running conversation suppresses the talk
        // prompt. One left over from a test that stopped early would make later tests fail.
        g_ConversationSystem.End();
        TriggerFixture::TearDown();
    }
    // A trigger straight ahead of the player, no gift, attitude 2 (what a
    // ped without a set holds) compared for equality.
    void Add(unsigned model, const CVector& at, float radius = 10.0f, int attitude = 2, int icon = -1,
             int mission = -1) {
        // The 0 after the model is the area code, which RemoveCharacterTrigger compares. The flags
        // that follow the icon leave out the gift menu, the hiding during other missions and the
        // moving of the peds.
        triggers->AddCharacterTrigger(model, 0, at, 0.0f, radius, "Greet", "Act/Conv/Porch.act", attitude, kEqual,
                                      icon, false, false, 0, nullptr, nullptr, false, mission, false, -1, nullptr);
    }
    // Goes through the id and not a kept pointer, so a ped that has been deleted, or was never
    // made, comes back as null.
    CPed* PedOf(uint32_t i) const { return FindPedById(triggers->GetTrigger(i).m_nPed); }

    CharacterTriggers* triggers = CharacterTriggers::getInstance();
    CameraAt m_camera;
};

TEST_F(CharacterTriggerTest, TheTableRefusesDuplicatesAStoppedPopulationAndATwentyFifth) {
    // Model and x both change on each pass, so no add can be refused as a duplicate and the limit
    // alone decides the count.
    for (unsigned i = 0; i < 25; ++i) Add(100 + i, CVector(float(i), 40.0f, 0.0f));
    EXPECT_EQ(triggers->GetCount(), CharacterTriggers::kMaxTriggers);
    // Empties the full table, otherwise the adds below would be refused for lack of room and the
    // duplicate rule would go untested.
    triggers->ShutDown();

    Add(7, CVector(1.0f, 2.0f, 0.0f));
    Add(7, CVector(1.0f, 2.0f, 9.0f));  // same model, x and y
    Add(8, CVector(1.0f, 2.0f, 0.0f));  // another model may stand there
    EXPECT_EQ(triggers->GetCount(), 2u);
    // Model 9 and its spot are both new and the table has room, so the stopped population is the
    // one reason left for refusing the next add.
    CPopulation::SetStopPedProduction(true);
    Add(9, CVector(5.0f, 5.0f, 0.0f));
    EXPECT_EQ(triggers->GetCount(), 2u);
}

// Each long text exceeds what its field keeps: 100 characters are cut to 63 for the node, 64 to 63
// for the file and 40 to 23 for the gift key. The file name is just one character too long, which
// catches a copy that forgets the room for the terminator.
TEST_F(CharacterTriggerTest, TextsAreCopiedWithinTheirFields) {
    const std::string longNode(100, 'n');
    const std::string longFile(64, 'f');
    const std::string longKey(40, 'k');
    triggers->AddCharacterTrigger(3, 0, CVector(0.0f, 4.0f, 0.0f), 0.0f, 5.0f, longNode.c_str(), longFile.c_str(), 2,
                                  kEqual, -1, false, true, 23, longKey.c_str(), "GIFT_NO", false, -1, false, -1,
                                  nullptr);
    // Covers two cases at once: a null start node must read back as an empty text, and the gift
    // keys must be dropped because the gift menu flag is false, although both are passed.
    triggers->AddCharacterTrigger(4, 0, CVector(0.0f, 8.0f, 0.0f), 0.0f, 5.0f, nullptr, "Porch", 2, kEqual, -1, false,
                                  false, 0, "GIFT_YES", "GIFT_NO", false, -1, false, -1, nullptr);
    const CharacterTrigger& gift = triggers->GetTrigger(0);
    EXPECT_EQ(std::string(gift.m_acStartNode), longNode.substr(0, 63));
    EXPECT_EQ(std::string(gift.m_acConversationFile), longFile.substr(0, 63));
    EXPECT_EQ(std::string(gift.m_acAcceptText), longKey.substr(0, 23));
    EXPECT_EQ(std::string(gift.m_acRefuseText), "GIFT_NO");
    const CharacterTrigger& plain = triggers->GetTrigger(1);
    EXPECT_EQ(std::string(plain.m_acStartNode), "");
    EXPECT_EQ(std::string(plain.m_acAcceptText), "") << "texts only with a gift menu";
    EXPECT_EQ(std::string(plain.m_acRefuseText), "");
}

TEST_F(CharacterTriggerTest, ThePedComesInTheCamerasSpawnRingAndGoesBeyondIt) {
    struct Case {
        CVector camera;
        int fade;
        bool made;
    };
    // The second row combines both limits: 59 along y and 5 up is about 59.2 in a straight line,
    // still under 60, and 5 is within the vertical tolerance of 10. The row with z 12 fails on
    // height alone, as its y of 30 is well inside the ring.
    const Case cases[] = {
        {CVector(0.0f, 30.0f, 0.0f), 0, true},
        {CVector(0.0f, 59.0f, 5.0f), 0, true},
        {CVector(0.0f, 10.0f, 0.0f), 0, false},  // too close to be seen arriving
        {CVector(0.0f, 10.0f, 0.0f), 2, true},   // unless a fade covers it
        {CVector(0.0f, 30.0f, 12.0f), 0, false},  // above the height limit
        {CVector(0.0f, 61.0f, 0.0f), 0, false},
    };
    for (const Case& c : cases) {
        // Every row starts from an empty table, so a ped made for the row before cannot pass for
        // one made in this row.
        triggers->ShutDown();
        Add(5, CVector(0.0f, 0.0f, 0.0f));
        m_camera.m_position = c.camera;
        m_camera.m_fade = c.fade;
        triggers->Update();
        EXPECT_EQ(PedOf(0) != nullptr, c.made) << "camera y " << c.camera.y << " z " << c.camera.z << " fade " << c.fade;
    }
    // The last row left the trigger without a ped, since its camera stood at y 61. Moving the
    // camera to y 30 with no fade must therefore make one now, with no new trigger added.
    m_camera.m_fade = 0;
    m_camera.m_position = CVector(0.0f, 30.0f, 0.0f);
    triggers->Update();
    CPed* ped = PedOf(0);
    ASSERT_NE(ped, nullptr);
    EXPECT_TRUE(triggers->IsPedTrigger(ped));
    EXPECT_FALSE(triggers->IsPedTrigger(player));
    // Streaming's clean-up asks through the mission lookups.
    {
        // The double forwards to the static hook, which finds the trigger table by itself and
        // needs no instance. The enclosing braces end the double's life before the rest of the
        // test runs.
        struct TriggerLookups final : MissionLookupsDouble {
            bool IsCharacterTrigger(const CPed* p) override { return CharacterTriggers::IsPedTriggerHook(p); }
        } lookups;
        EXPECT_TRUE(MissionLookups().IsCharacterTrigger(ped));
        EXPECT_FALSE(MissionLookups().IsCharacterTrigger(player));
    }
    // PedMaker::Create sets neither flag, so they must have been put on the ped by the trigger
    // code after it was made.
    EXPECT_TRUE(ped->m_PedFlags.Get(kPedFlagInvulnerable) && ped->m_PedFlags.Get(kPedFlagIgnoreAttacks));

    // Pushed away, it is put back on its spot.
    ped->SetPosition(CVector(3.0f, 0.0f, 0.0f));
    triggers->Update();
    EXPECT_LT(ped->GetPosition().x, 0.5f);

    // The id is saved now because the next Update deletes the ped. From then on the pointer must
    // not be used, and the id is the way to ask whether the ped still exists.
    const uint32_t id = ped->GetUniqueId();
    m_camera.m_position = CVector(0.0f, 61.0f, 0.0f);
    triggers->Update();
    EXPECT_EQ(triggers->GetTrigger(0).m_nPed, CharacterTrigger::kNoPed);
    EXPECT_EQ(FindPedById(id), nullptr) << "deleted";
}

TEST_F(CharacterTriggerTest, APedPushedOffItsSpotIsPutBackOnTheGroundUnderIt) {
    // A floor whose top lies half a metre under the trigger's point.
    constexpr int kFloor = 7100;
    // The model table has to be set up before the floor model is added to it, and the model must
    // exist before the building takes its index.
    CModelInfo::Initialise();
    std::unique_ptr<CColModel> floor(query_fixture::BoxModel({-20, -20, -1}, {20, 20, 0}));
    AddTestModel(kFloor, "ct_floor", MODELINFO_SIMPLE)->SetColModel(*floor, false);
    auto* ground = new CBuilding();
    ground->SetModelIndexNoCreate(kFloor);
    ground->SetPosition(CVector(0.0f, 0.0f, 3.0f));
    ground->SetFlag(EF_USES_COLLISION, true);
    CWorld::Add(ground);

    Add(5, CVector(0.0f, 0.0f, 3.5f));
    // The camera shares the trigger's height, so the distance of 30 alone decides that the ped is
    // made.
    m_camera.m_position = CVector(0.0f, 30.0f, 3.5f);
    triggers->Update();
    CPed* ped = PedOf(0);
    ASSERT_NE(ped, nullptr);
    ped->SetPosition(CVector(3.0f, 0.0f, 3.5f));
    triggers->Update();
    EXPECT_LT(ped->GetPosition().x, 0.5f);
    EXPECT_NEAR(ped->GetPosition().z, 3.0f, 1e-3f) << "on the floor, not in the air at the point's height";

    // The trigger's ped goes first, while the floor still exists. The building is then taken out
    // of the world before it is deleted, so the world never holds a freed entity.
    triggers->ShutDown();
    CWorld::Remove(ground);
    delete ground;
    // Done while floor is still alive, because the test model was given that collision model by
    // reference.
    CModelInfo::Initialise();
}

// Three model states are played through: 0 makes Update issue one request, 2 makes it wait, and 1
// lets it create the ped. The trigger stays in the table throughout, so a late model costs time
// but not the trigger.
TEST_F(CharacterTriggerTest, AModelNotLoadedIsRequestedAndOnlyDelaysThePed) {
    Add(5, CVector(0.0f, 0.0f, 0.0f));
    PedMaker::state = 0;
    triggers->Update();
    EXPECT_EQ(PedOf(0), nullptr);
    EXPECT_EQ(PedMaker::requests, 1);
    EXPECT_EQ(PedMaker::lastRequestFlags, 0x10);
    PedMaker::state = 2;  // requested: waits without asking again
    triggers->Update();
    // The counter is a running total, so still reading 1 proves that the second Update sent no
    // further request.
    EXPECT_EQ(PedMaker::requests, 1);
    PedMaker::state = 1;
    triggers->Update();
    EXPECT_NE(PedOf(0), nullptr);
}

// The three triggers are 65, 70 and 75 from the camera at y -25, beyond the ring, so blips are
// tested here without peds. Trigger 1 has an icon and gets its blip when added, while trigger 0
// has none and waits for Update. Trigger 2 belongs to mission 4 and follows that mission's radar
// flag.
TEST_F(CharacterTriggerTest, BlipsFollowTheIconAndTheMissionsRadarFlag) {
    Add(5, CVector(0.0f, 40.0f, 0.0f), 10.0f, 2, -1);
    Add(6, CVector(0.0f, 45.0f, 0.0f), 10.0f, 2, 12);
    Add(7, CVector(0.0f, 50.0f, 0.0f), 10.0f, 2, -1, 4);
    EXPECT_EQ(triggers->GetTrigger(0).m_nBlip, -1);
    const RadarBlip* given = standins::RadarBlip(triggers->GetTrigger(1).m_nBlip);
    ASSERT_NE(given, nullptr);
    EXPECT_EQ(given->icon, 12);
    EXPECT_EQ(given->scale, 5);
    EXPECT_FALSE(standins::CanSee(*given));

    standins::SetMissionHidden(4, true);
    triggers->Update();
    const RadarBlip* first = standins::RadarBlip(triggers->GetTrigger(0).m_nBlip);
    ASSERT_NE(first, nullptr) << "a trigger without an icon gets its blip on the first update";
    EXPECT_EQ(first->icon, CharacterTrigger::kDefaultRadarIcon);
    EXPECT_EQ(first->type, 4);
    EXPECT_EQ(triggers->GetTrigger(2).m_nBlip, -1) << "its mission is hidden from the radar";

    standins::SetMissionHidden(4, false);
    triggers->Update();
    const RadarBlip* back = standins::RadarBlip(triggers->GetTrigger(2).m_nBlip);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mission, 4);
    // The blip exists by now, so this checks that hiding the mission removes a blip already shown.
    // The first pass checked only that none was created.
    standins::SetMissionHidden(4, true);
    triggers->Update();
    EXPECT_EQ(triggers->GetTrigger(2).m_nBlip, -1);
}

// The attitude asked for must equal the 2 that the ped holds. Trigger 0 at distance 3 asks for 4
// and is passed over, so the talk goes to trigger 1 at distance 5, although trigger 2 at 8 is also
// within its radius of 10.
TEST_F(CharacterTriggerTest, TheNearestTriggerWhoseAttitudeHoldsOffersTalk) {
    Add(5, CVector(0.0f, 3.0f, 0.0f), 10.0f, 4);  // nearest, but the ped holds no adoration
    Add(6, CVector(0.0f, 5.0f, 0.0f), 10.0f, 2);
    Add(7, CVector(0.0f, 8.0f, 0.0f), 10.0f, 2);  // farther, inside its radius too
    Add(8, CVector(0.0f, 30.0f, 0.0f), 10.0f, 2);  // outside its radius
    triggers->Update();
    ASSERT_NE(PedOf(1), nullptr);
    EXPECT_TRUE(triggers->IsPromptShown());
    // Trigger 0 fails the attitude test, yet its blip is hidden just like that of the chosen
    // trigger 1. Being passed over for the talk does not bring the blip back.
    EXPECT_FALSE(standins::CanSee(*standins::RadarBlip(triggers->GetTrigger(0).m_nBlip)));
    EXPECT_FALSE(standins::CanSee(*standins::RadarBlip(triggers->GetTrigger(1).m_nBlip)));
    EXPECT_TRUE(standins::CanSee(*standins::RadarBlip(triggers->GetTrigger(2).m_nBlip)))
        << "a farther trigger inside its radius keeps its blip";
    EXPECT_TRUE(standins::CanSee(*standins::RadarBlip(triggers->GetTrigger(3).m_nBlip)));

    // Empties the slot first, so the text read below can come only from RenderTriggerMenu.
    textslots::TakeHelpText();
    triggers->RenderTriggerMenu();
    EXPECT_EQ(textslots::TakeHelpText(), "TALK");
}

TEST_F(CharacterTriggerTest, NoTalkFromAVehicleOrDuringAConversationOrWhenHidden) {
    Add(5, CVector(0.0f, 5.0f, 0.0f));
    triggers->Update();
    // Shows that the prompt is up under plain conditions. Without this, the checks below could
    // pass with a prompt that never appeared at all.
    ASSERT_TRUE(triggers->IsPromptShown());

    auto* cart = new CAutomobile();
    player->SetVehicle(cart);
    player->m_bInVehicle = true;
    triggers->Update();
    EXPECT_FALSE(triggers->IsPromptShown()) << "in a vehicle";
    // The player lets go of the vehicle before it is deleted and so keeps no pointer to freed
    // memory.
    player->SetVehicle(nullptr);
    delete cart;

    // Started directly and with another file than the trigger's own, which shows that the prompt
    // gives way to a conversation the trigger did not begin.
    g_ConversationSystem.Start(player, PedOf(0), "Act/Conv/Other.act", "Chat");
    triggers->Update();
    EXPECT_FALSE(triggers->IsPromptShown()) << "a conversation runs";
    g_ConversationSystem.End();

    // While another mission runs, a trigger shown only when idle loses its ped.
    triggers->ShutDown();
    triggers->AddCharacterTrigger(5, 0, CVector(0.0f, 5.0f, 0.0f), 0.0f, 10.0f, "Greet", "Porch", 2, kEqual, -1,
                                  false, false, 0, nullptr, nullptr, true, 3, false, -1, nullptr);
    triggers->Update();
    ASSERT_NE(PedOf(0), nullptr);
    // The trigger belongs to mission 3, so a primary mission 9 counts as another one and the next
    // Update takes the ped away.
    standins::SetPrimaryMission(9);
    triggers->Update();
    EXPECT_EQ(PedOf(0), nullptr);
    EXPECT_FALSE(triggers->IsPromptShown());
}

// The last argument of AcceptGift tells asking from taking: false only answers, true also removes
// the money or the item. Carrying exactly the price is enough: 499 against 500 is refused and
// stays 499, 500 leaves 0, and 150 against 100 leaves 50.
TEST_F(CharacterTriggerTest, GiftsOfMoneyAndItems) {
    CPed* ped = new CPed(static_cast<unsigned>(-1), 2);
    struct Case {
        int gift;
        uint32_t carried;
        bool accepted;
        uint32_t left;
    };
    const Case cases[] = {
        {CharacterTriggers::kGiftMoney500, 499, false, 499},
        {CharacterTriggers::kGiftMoney500, 500, true, 0},
        {CharacterTriggers::kGiftMoney100, 150, true, 50},
        {CharacterTriggers::kGiftMoney1000, 999, false, 999},
        {5, 5000, false, 5000},  // an item kind the player does not carry
    };
    for (const Case& c : cases) {
        player->m_nMoneyCents = c.carried;
        // Preset to the opposite of the expected answer, so the check at the end of the pass
        // succeeds only if AcceptGift really wrote the flag, for a refusal as well as for an
        // acceptance.
        ped->m_bAcceptedGift = !c.accepted;
        EXPECT_EQ(triggers->AcceptGift(ped, c.gift, false), c.accepted) << c.gift << " with " << c.carried;
        EXPECT_EQ(player->m_nMoneyCents, c.carried) << "asking takes nothing";
        EXPECT_EQ(triggers->AcceptGift(ped, c.gift, true), c.accepted);
        EXPECT_EQ(player->m_nMoneyCents, c.left);
        EXPECT_EQ(ped->m_bAcceptedGift, c.accepted);
    }

    GiftItems items;
    // Installed after the table above, whose last row needs a player without the item. From here
    // on kind 5 is carried as item 7.
    SetHudService(&items);
    items.m_giftType = 5;
    items.m_item = 7;
    EXPECT_TRUE(triggers->AcceptGift(ped, 5, true));
    EXPECT_EQ(items.m_removed, 7);
    // Cleared because the 7 from the first gift would otherwise still stand here and hide whether
    // the second call removed anything.
    items.m_removed = -1;
    items.m_item = CharacterTriggers::kAlwaysHeldItem;
    EXPECT_TRUE(triggers->AcceptGift(ped, 5, true));
    EXPECT_EQ(items.m_removed, -1) << "the item always held is never taken";
    EXPECT_FALSE(triggers->AcceptGift(nullptr, 5, true));
    // items is a local object, so the service is unset before it goes out of scope.
    SetHudService(nullptr);
    delete ped;
}

TEST_F(CharacterTriggerTest, AGiftTriggerShowsWhetherTheGiftCanBeGiven) {
    triggers->AddCharacterTrigger(5, 0, CVector(0.0f, 5.0f, 0.0f), 0.0f, 10.0f, "Greet", "Porch", 2, kEqual, -1, false,
                                  true, CharacterTriggers::kGiftMoney500, "GIFT_GIVE", "GIFT_SHORT", false, -1, false,
                                  -1, nullptr);
    // One cent short of the gift. The menu still opens and shows the refusal text, but the prompt
    // stays off. With 500 the next Update, on the same trigger, turns the prompt on and swaps the
    // text.
    player->m_nMoneyCents = 499;
    triggers->Update();
    EXPECT_TRUE(triggers->IsGiftMenuShown());
    EXPECT_FALSE(triggers->IsPromptShown());
    EXPECT_EQ(textslots::SmallMessage(), "GIFT_SHORT");
    player->m_nMoneyCents = 500;
    triggers->Update();
    EXPECT_TRUE(triggers->IsPromptShown());
    EXPECT_EQ(textslots::SmallMessage(), "GIFT_GIVE");
    textslots::TakeHelpText();
    triggers->RenderTriggerMenu();
    EXPECT_EQ(textslots::TakeHelpText(), "") << "the gift text stands in for the talk prompt";
}

// Pad 0 with the talk button (A) held from the first frame.
class TalkHeld {
public:
    // The order matters. The host is cleared, the script's two entries at time 0 connect the pad
    // and press A, and the pad is initialised. Only after a further advance of 20 does Update read
    // the button, so it is already down when a test first looks.
    TalkHeld() {
        remote::ResetHost();
        std::string error;
        EXPECT_TRUE(m_script.Load("0 0 connect\n0 0 press A\n", &error)) << error;
        m_script.AdvanceTo(0);
        CPads::GetPad(0)->Init(0);
        m_script.AdvanceBy(20);
        CPads::GetPad(0)->Update();
    }
    // The host is reset before the pad is initialised again, so the pad does not pick the held
    // button up anew. Clearing the previous state keeps the press from showing up as a change in a
    // later test.
    ~TalkHeld() {
        remote::ResetHost();
        CPads::GetPad(0)->Init(0);
        CPads::GetPad(0)->ClearPreviousState();
    }

private:
    remote::ScriptPlayer m_script;
};

// Follows one gift through: 1200 less 500 leaves 700, and this must stay 700 during the
// conversation and after it. The button is held for the whole second half, so repeated Updates are
// what could charge the player twice.
TEST_F(CharacterTriggerTest, TalkStartsTheConversationAndAGiftIsGivenOnce) {
    triggers->AddCharacterTrigger(5, 0, CVector(0.0f, 5.0f, 0.0f), 0.0f, 10.0f, "Porch/Thanks", "Act/Conv/Porch.act", 2,
                                  kEqual, -1, false, true, CharacterTriggers::kGiftMoney500, "GIFT_GIVE", "GIFT_SHORT",
                                  false, -1, true, -1, nullptr);
    player->m_nMoneyCents = 1200;
    triggers->Update();
    EXPECT_FALSE(g_ConversationSystem.IsRunning()) << "nothing without the talk button";
    // Created only after the first Update, which had to make the ped without starting a talk. Its
    // destructor releases the button when the test ends.
    TalkHeld talk;
    ASSERT_GT(Platform_GetUserInputState(UserInput::INPUT_A, 0), 0.0f);

    // Cleared right before the one Update under test, so the count of SetActionNode calls below
    // covers that call alone.
    trace::Clear();
    trace::Enable(true);
    triggers->Update();
    const std::vector<std::string> calls = trace::Take();
    trace::Enable(false);
    ASSERT_TRUE(g_ConversationSystem.IsRunning());
    EXPECT_STREQ(g_ConversationSystem.GetFile(), "Act/Conv/Porch.act");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CPed::SetActionNode(Porch/Thanks, Act/Conv/Porch.act)"), 1)
        << "the node plays on the player, who leads";
    EXPECT_EQ(g_ConversationSystem.GetPed(0), player);
    EXPECT_EQ(g_ConversationSystem.GetPed(1), PedOf(0));
    EXPECT_TRUE(g_ConversationSystem.GetMovePeds());
    EXPECT_EQ(player->m_nMoneyCents, 700u);
    EXPECT_TRUE(PedOf(0)->m_bAcceptedGift);

    triggers->Update();
    EXPECT_EQ(player->m_nMoneyCents, 700u) << "nothing more while it runs";
    // With the conversation over and the button still held, m_bAcceptedGift on the ped is what
    // keeps the talk and the payment from happening again.
    g_ConversationSystem.End();
    triggers->Update();
    EXPECT_FALSE(g_ConversationSystem.IsRunning()) << "a ped that took its gift does not talk again";
    EXPECT_EQ(player->m_nMoneyCents, 700u);
}

TEST_F(CharacterTriggerTest, RemovalTakesPedAndBlipAndKeepsTheOthersInOrder) {
    Add(5, CVector(0.0f, 4.0f, 0.0f), 10.0f, 2, 1);
    triggers->AddCharacterTrigger(6, 3, CVector(2.0f, 4.0f, 0.0f), 0.0f, 10.0f, "Greet", "Porch", 2, kEqual, 1,
                                  false, false, 0, nullptr, nullptr, false, -1, false, -1, nullptr);
    Add(7, CVector(4.0f, 4.0f, 0.0f), 10.0f, 2, 1);
    triggers->Update();
    ASSERT_NE(PedOf(1), nullptr);
    // Read before the removal, because afterwards index 1 refers to the trigger with model 7 and
    // the old ids could no longer be reached through the table.
    const uint32_t id = triggers->GetTrigger(1).m_nPed;
    const int blip = triggers->GetTrigger(1).m_nBlip;
    triggers->RemoveCharacterTrigger(0, CVector(2.0f, 4.0f, 0.0f));  // wrong area code
    EXPECT_EQ(triggers->GetCount(), 3u);
    triggers->RemoveCharacterTrigger(3, CVector(2.0f, 4.0f, 50.0f));  // height is not compared
    ASSERT_EQ(triggers->GetCount(), 2u);
    EXPECT_EQ(triggers->GetTrigger(0).m_nModel, 5u);
    EXPECT_EQ(triggers->GetTrigger(1).m_nModel, 7u);
    EXPECT_EQ(FindPedById(id), nullptr) << "its ped is deleted";
    // After the removal these are the peds of models 5 and 7. Both must survive, which shows that
    // the shift in the table moved each ped's id along with its trigger.
    EXPECT_NE(PedOf(0), nullptr);
    EXPECT_NE(PedOf(1), nullptr);
    EXPECT_EQ(standins::RadarBlip(blip), nullptr);
}

}  // namespace
