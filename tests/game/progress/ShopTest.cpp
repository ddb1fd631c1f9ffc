// The shop: the clerk made once its model is in memory, browsing across
// shelves, the refusals and their flash, bike confirmation, normal and
// carnival purchases with their statistics, stopping and ending; and the
// display's price-line rules, money line and refusal flash.
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base/Timer.h"
#include "base/Trace.h"
#include "engine/input/UserInputManager.h"
#include "game/camera/CameraManager.h"
#include "game/core/GameState.h"
#include "game/core/HudService.h"
#include "game/core/ModelIndices.h"
#include "game/core/StoreServices.h"
#include "game/hud/ConversationSystem.h"
#include "game/hud/Font.h"
#include "game/peds/PlayerPed.h"
#include "game/progress/PlayerInfo.h"
#include "game/progress/Shop.h"
#include "game/progress/Stats.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/PedModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/VehicleModelInfo.h"
#include "game/streaming/StreamingInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "support/StandIns.h"

namespace {

using physical_fixture::ModelIndexOverride;

constexpr int kShopClerkModel = 9711;
// Goods: plain objects in the object range, one a bike, a soda, tickets.
constexpr int kShopFirstObject = 7500, kShopLastObject = 7599;
// The five goods lie inside the object range 7500 to 7599 and the bike just past it, so the shop
// can tell a vehicle from an object by index alone.
constexpr int kShopMarker = 7501, kShopKite = 7502, kShopYoyo = 7503, kShopSoda = 7504, kShopTicket = 7505,
              kShopBike = 7600;
// The control numbers the shop asks the input about; Press puts one of them in the pressed set for
// a single step.
constexpr int kShopAccept = 9, kShopBack = 7;

// The menus' input as a test holds it: directions, pressed controls, and
// what the shop asked of the front end.
class ShopInput final : public IStoreServices {
public:
    bool IsLeftDown() const override { return left; }
    bool IsRightDown() const override { return right; }
    bool IsUpDown() const override { return up; }
    bool IsDownDown() const override { return down; }
    // Constantly ready, so a test can press on one step and again on the next.
    bool IsInputReady() const override { return true; }
    bool IsControlPressed(int control) const override { return pressed.count(control) != 0; }
    // Kept apart from the refusals, so a test can tell an accepted purchase from a refused one.
    void SetActionPerformed(int type) override { actions.push_back(type); }
    void GenerateNegativeFeedback() override { ++refusals; }
    // Lets go of directions and controls but keeps the recorded actions and refusals, which the
    // tests read after the press is over.
    void Release() { left = right = up = down = false, pressed.clear(); }
    bool left = false, right = false, up = false, down = false;
    std::set<int> pressed;
    std::vector<int> actions;
    int refusals = 0;
};

// The HUD's item counts (tickets and carried objects).
class ShopHud final : public NoHudService {
public:
    // Looks up without inserting, as a const method must; an item that was not set counts as none
    // carried.
    int ItemCount(int item) const override {
        const auto it = counts.find(item);
        return it != counts.end() ? it->second : 0;
    }
    void SetItemCount(int item, int count) override { counts[item] = count; }
    std::map<int, int> counts;
};

// Runs the real shop singleton against a test world, with input and HUD replaced by doubles. A
// test calls Stock to fill and open the shop, then Press or Hold for one step at a time, and reads
// the result from the shop, the statistics and m_playedNode. The shop, statistics, area and
// services are shared state, so SetUp and TearDown both put them in order.
class ShopTest : public physical_fixture::PhysicalWorld {
protected:
    void SetUp() override {
        PhysicalWorld::SetUp();
        // The models' records in one block, as a level's are: a record
        // stands at its block's place, not at the model's own index.
        CStreaming::ResetIndex();
        // One block from the first good to the clerk inclusive: 9711 + 1 - 7501 = 2211 records,
        // with the bike's in between.
        CStreaming::NewStreamingInfoBlock(kShopMarker, kShopClerkModel + 1 - kShopMarker);
        CStreaming::SetLists();
        // Leaves both lists empty, each start joined straight to its end. This relies on the end
        // marker standing right after the start in memory.
        for (CStreamingInfo* start : {CStreaming::ms_pStartLoadedList, CStreaming::ms_pStartRequestedList}) {
            start->m_next = start + 1;
            (start + 1)->m_prev = start;
        }
        // Both services are members of the fixture, so TearDown must take these pointers away
        // before the members are destroyed.
        SetStoreServices(&m_input);
        SetHudService(&m_hud);
        CStats::Initialise();
        CWorld::Player.Clear();
        m_player = SetupPlayerPed();
        ASSERT_NE(m_player, nullptr);
        CPedModelInfo* clerk = CModelInfo::AddPedModel(kShopClerkModel, "fen_clerk", false);
        ASSERT_NE(clerk, nullptr);
        // The clerk is there to talk to.
        CStreaming::GetStreamingInfo(kShopClerkModel)->m_status = STREAMSTATE_LOADED;
        // The carry limit of 10 is what the case of a player already carrying the most is measured
        // against.
        for (int model : {kShopMarker, kShopKite, kShopYoyo, kShopSoda, kShopTicket}) Goods(model, 10);
        CVehicleModelInfo* bike = CModelInfo::AddVehicleModel(kShopBike, "fen_bike", false);
        ASSERT_NE(bike, nullptr);
        bike->m_vehicleClass = 1;
        CStreaming::GetStreamingInfo(kShopBike)->m_status = STREAMSTATE_LOADED;
        // The area decides which spending statistic a purchase adds to, and tests change it, so
        // the old value is kept for TearDown.
        m_savedArea = CGameState::currArea;
        CGameState::currArea = 0;
        // An accept during a fade does nothing, so a fade left over from elsewhere would make
        // purchases fail.
        g_CameraManager.m_fFadeAlpha = 0.0f;
        // The shop is a singleton that outlives each test; without this, items and selection from
        // the last one would remain.
        cShop::getInstance().Reset();
    }
    void TearDown() override {
        // The shop ends while the world, the player and the services still exist, since ending it
        // takes away the clerk and the goods.
        cShop::getInstance().EndShop();
        cShop::getInstance().Reset();
        g_ConversationSystem.End();  // the tests start the clerk's conversation themselves
        g_UserInputManager.SetInputEnabledFromShop(true);
        if (m_player != nullptr) {
            CWorld::Remove(m_player);
            delete m_player;
        }
        CWorld::Player.Clear();
        CGameState::currArea = m_savedArea;
        CStats::Initialise();
        // The doubles die with the fixture, so nothing may keep pointing at them.
        SetHudService(nullptr);
        SetStoreServices(nullptr);
        CStreaming::ResetIndex();
        PhysicalWorld::TearDown();
    }
    // An object model in memory with its carry limit.
    void Goods(int model, int capacity) {
        // The model keeps a pointer to this record, so it lives in the deque, where later
        // additions do not move it.
        ObjectButes& butes = m_butes.emplace_back();
        butes.Reset();
        butes.m_nMaxCarried = capacity;
        butes.m_nWeaponModel = -1;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_goods", MODELINFO_SIMPLE)->m_pButes = &butes;
        CStreaming::GetStreamingInfo(model)->m_status = STREAMSTATE_LOADED;
    }
    static cShop& Shop() { return cShop::getInstance(); }
    // A normal shop with one shelf of the given items (stock, price, units).
    struct Ware {
        // A negative stock means the item does not run out; zero means sold out.
        int model, stock, price, units;
    };
    // Each inner list is one shelf, numbered from 0, with its wares half a unit apart. The shop
    // starts after the shelves are filled and goes straight into browsing, so a test begins with
    // shelf 0, item 0 selected.
    void Stock(std::initializer_list<std::initializer_list<Ware>> shelves, int type = cShop::kShopNormal) {
        cShop& shop = Shop();
        shop.SetShopKeepInfo(kShopClerkModel, CVector(0.0f, 2.0f, 0.0f), CVector(180.0f, 0.0f, 0.0f));
        // After the tree and its root come the nodes for leaving, a purchase, too little money, a
        // full inventory and no stock, in that order. The tests recognise the shop's decision by
        // which of these is played.
        shop.SetConversationTree("Act/Conv/Stall.act", "Stall", "Bye", "Sold", "Broke", "Full", "Empty");
        int shelf = 0;
        for (const auto& wares : shelves) {
            float x = 0.0f;
            for (const Ware& w : wares) {
                // A failed assertion returns from this helper only and the calling test goes on,
                // with the shop not started.
                ASSERT_NE(shop.AddItem(shelf, uint32_t(w.model), CVector(x, 1.0f, 1.0f), CVector(90.0f, 0.0f, 0.0f),
                                       w.stock, w.price, w.units),
                          nullptr);
                x += 0.5f;
            }
            ++shelf;
        }
        shop.StartShop(type);
        Browse();
    }
    // Browsing starts, as the clerk's conversation sets it.
    void Browse() {
        // Setting the state is not enough by itself; the Update that follows carries it out,
        // turning on the money display and the store camera.
        Shop().SetState(cShop::kStateShopping);
        Shop().Update();
    }
    // One step with a single control down. Everything is released before, so no earlier input
    // mixes in, and after, so a later plain Update does not repeat the press.
    void Press(int control) {
        m_input.Release();
        m_input.pressed.insert(control);
        UpdateNoting();
        m_input.Release();
    }
    // Takes a pointer to one of the input's direction flags, so Hold(&ShopInput::left) is one step
    // with left held.
    void Hold(bool ShopInput::*direction) {
        m_input.Release();
        m_input.*direction = true;
        UpdateNoting();
        m_input.Release();
    }
    // A shop step, noting the last node its conversation plays on the
    // player, who leads it.
    void UpdateNoting() { Noting([] { Shop().Update(); }); }
    template <class F>
    void Noting(F step) {
        // Old calls are dropped and tracing is on only around the step, so any node found below
        // was played by that step.
        trace::Clear();
        trace::Enable(true);
        step();
        trace::Enable(false);
        const std::string prefix = "CPed::SetActionNode(";
        // A later match overwrites an earlier one, so the last node wins. With no match
        // m_playedNode keeps its old value, which tests use to show that a press played nothing.
        for (const std::string& call : trace::Take()) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // starts-with test.
            if (call.rfind(prefix, 0) != 0) continue;
            // The node is the text between the prefix and the first comma: a call beginning
            // CPed::SetActionNode(/Global/Stall/Sold, gives /Global/Stall/Sold.
            const size_t comma = call.find(", ", prefix.size());
            m_playedNode = call.substr(prefix.size(), comma - prefix.size());
        }
    }
    // The clerk's conversation started as the shop would start it.
    void StartTalk(const char* node) {
        // Run through Noting so that the starting node is recorded too and a following press has
        // something known to be compared with.
        Noting([this, node] {
            g_ConversationSystem.End();
            g_ConversationSystem.SetMovePeds(false);
            g_ConversationSystem.Start(m_player, Shop().GetClerk(), "Act/Conv/Stall.act", node);
        });
    }
    std::string m_playedNode;
    // The full path as the trace shows it: NodeOf("Sold") is /Global/Stall/Sold.
    static std::string NodeOf(const char* name) { return std::string("/Global/Stall/") + name; }

    // Installed as the fixture is built, before SetUp registers any model. The vehicle range holds
    // one index, the bike's, so it is the one ware treated as a vehicle.
    ModelIndexOverride m_first{MI_FIRSTOBJECT, kShopFirstObject}, m_last{MI_LASTOBJECT, kShopLastObject},
        m_soda{MI_ITEM_SODA_CAN, kShopSoda}, m_ticket{MI_ITEM_TICKET, kShopTicket},
        m_firstVehicle{MI_FIRSTCAR, kShopBike}, m_lastVehicle{MI_LASTCAR, kShopBike};
    std::deque<ObjectButes> m_butes;
    ShopInput m_input;
    ShopHud m_hud;
    // Null until SetUp makes the player, which is how TearDown knows whether there is one to
    // remove.
    CPlayerPed* m_player = nullptr;
    int32_t m_savedArea = 0;
};

TEST_F(ShopTest, TheClerkIsMadeOnceItsModelIsInMemory) {
    // Undoes the loaded mark from SetUp; with the size of 1 below, the shop has something to wait
    // for.
    CStreaming::GetStreamingInfo(kShopClerkModel)->m_status = STREAMSTATE_NOTLOADED;
    CStreaming::GetStreamingInfo(kShopClerkModel)->m_size = 1;  // a file on the disc to stream in
    Stock({{{kShopMarker, 3, 100, 1}}});
    EXPECT_TRUE(Shop().IsActive());
    EXPECT_EQ(Shop().GetClerk(), nullptr) << "no clerk before its model is loaded";

    CStreaming::GetStreamingInfo(kShopClerkModel)->m_status = STREAMSTATE_LOADED;
    // A single step after the model arrives is enough to make the clerk.
    Shop().Update();
    CPed* clerk = Shop().GetClerk();
    ASSERT_NE(clerk, nullptr);
    EXPECT_EQ(clerk->GetPedType(), 10);
    EXPECT_NEAR(clerk->GetPosition().y, 2.0f, 1e-5f);
    // A further step has to find the existing clerk; a second one would show as a different
    // pointer.
    Shop().Update();
    EXPECT_EQ(Shop().GetClerk(), clerk) << "made once";
    ASSERT_NE(Shop().m_aItems[0].Object(), nullptr) << "the goods stand on the shelf";

    // Ending clears the item table as well as the clerk, unlike stopping, which ends browsing but
    // leaves the shop active.
    Shop().EndShop();
    EXPECT_FALSE(Shop().IsActive());
    EXPECT_EQ(Shop().GetClerk(), nullptr);
    EXPECT_EQ(Shop().m_aItems[0].Object(), nullptr);
    EXPECT_FALSE(Shop().m_aItems[0].m_bInUse);
    EXPECT_EQ(Shop().m_nItemCount, 0);
}

// A figure with no file on the disc never streams in: its clerk is made at
// once rather than waited for for ever.
TEST_F(ShopTest, AClerkWhoseModelHasNoFileIsMadeAtOnce) {
    CStreaming::GetStreamingInfo(kShopClerkModel)->m_status = STREAMSTATE_NOTLOADED;
    // The size of 0 is what tells a model without a file from one still to be streamed; the status
    // is not loaded in both cases.
    CStreaming::GetStreamingInfo(kShopClerkModel)->m_size = 0;
    Stock({{{kShopMarker, 3, 100, 1}}});
    ASSERT_NE(Shop().GetClerk(), nullptr);
    EXPECT_EQ(Shop().GetClerk()->GetPedType(), 10);
    Shop().EndShop();
}

// Left and right move within a shelf, up and down between shelves, and both wrap at the ends.
TEST_F(ShopTest, SelectionWrapsOnAShelfAndAcrossShelves) {
    Stock({{{kShopMarker, 3, 1, 1}, {kShopKite, 3, 1, 1}, {kShopYoyo, 3, 1, 1}}, {{kShopSoda, 3, 1, 1}}});
    struct Step {
        bool ShopInput::*direction;
        int shelf, item;
    };
    // From item 0 of shelf 0, left wraps to 2, right wraps back to 0 and then goes to 1. Up
    // reaches shelf 1, which has one item, so item 1 becomes 0. With two shelves, another up
    // returns to shelf 0 and down wraps to shelf 1. Right stays put there, and the last down
    // returns to shelf 0.
    for (const Step s : {Step{&ShopInput::left, 0, 2}, Step{&ShopInput::right, 0, 0}, Step{&ShopInput::right, 0, 1},
                         Step{&ShopInput::up, 1, 0}, Step{&ShopInput::up, 0, 0}, Step{&ShopInput::down, 1, 0},
                         Step{&ShopInput::right, 1, 0}, Step{&ShopInput::down, 0, 0}}) {
        Hold(s.direction);
        EXPECT_EQ(Shop().m_nCurrentShelf, s.shelf);
        EXPECT_EQ(Shop().m_nCurrentItem, s.item);
    }
    // An item index past a shorter shelf is brought inside it.
    Shop().m_nCurrentShelf = 0;
    Shop().m_nCurrentItem = 2;
    Hold(&ShopInput::up);
    EXPECT_EQ(Shop().m_nCurrentShelf, 1);
    EXPECT_EQ(Shop().m_nCurrentItem, 0);
}

// Accept only decides and plays a node; no money moves until BuyItem runs.
TEST_F(ShopTest, AcceptRefusesInOrderOrPlaysThePurchase) {
    struct Case {
        const char* what;
        Ware ware;
        int carried, money;
        const char* node;
        int flash;
    };
    // Each refusal has one cause: stock 0 with 5000 against a price of 100; 10 carried of a limit
    // of 10 with endless stock; a price of 6000 against 5000. The last case costs exactly the 5000
    // held and is accepted, so having just enough is enough.
    for (const Case c : {Case{"out of stock though affordable", {kShopMarker, 0, 100, 1}, 0, 5000, "Empty", 2},
                         Case{"carrying the most already", {kShopKite, -1, 100, 3}, 10, 5000, "Full", 2},
                         Case{"too dear", {kShopYoyo, 5, 6000, 1}, 0, 5000, "Broke", 1},
                         Case{"bought", {kShopYoyo, 5, 5000, 1}, 0, 5000, "Sold", 0}}) {
        SCOPED_TRACE(c.what);
        // The cases share one shop, so the clerk, goods and flash of the case before must go
        // first.
        Shop().EndShop();
        Shop().Reset();
        m_input.refusals = 0;
        m_input.actions.clear();
        m_hud.counts.clear();
        // The carried count comes from the HUD double, not from the player's inventory.
        m_hud.counts[c.ware.model] = c.carried;
        m_player->m_nMoneyCents = uint32_t(c.money);
        Stock({{c.ware}});
        Press(kShopAccept);
        EXPECT_EQ(m_playedNode, NodeOf(c.node));
        EXPECT_EQ(cShop::ms_eFlashTypeEnum, c.flash);
        EXPECT_EQ(m_input.refusals, c.flash != 0 ? 1 : 0);
        EXPECT_EQ(m_input.actions.empty(), c.flash != 0) << "a purchase is the front end's accepted action";
        EXPECT_EQ(m_player->m_nMoneyCents, uint32_t(c.money)) << "the purchase node's track charges, not accept";
    }
}

// Covers an accept ignored during a fade and then, with the fade gone, the way out through the
// back control.
TEST_F(ShopTest, AcceptDuringAFadeAndBackGoToTheirNodes) {
    Stock({{{kShopMarker, 3, 100, 1}}});
    m_player->m_nMoneyCents = 1000;
    g_CameraManager.m_fFadeAlpha = 128.0f;
    // Puts Idle in m_playedNode, so finding it unchanged after the press shows that accept played
    // no node.
    StartTalk("/Global/Stall/Idle");
    Press(kShopAccept);
    EXPECT_EQ(m_playedNode, NodeOf("Idle")) << "nothing is bought through a fade";
    EXPECT_TRUE(g_ConversationSystem.IsRunning());
    g_CameraManager.m_fFadeAlpha = 0.0f;
    Press(kShopBack);
    EXPECT_EQ(m_playedNode, NodeOf("Bye"));
}

// Calls BuyItem directly, the step that charges, counts and takes stock. The money runs 10000 -
// 200 = 9800, then two kites at 100 leave 9600, and the bike at 9000 leaves 600.
TEST_F(ShopTest, NormalPurchasesChargeCountAndSpendStock) {
    Stock({{{kShopMarker, 2, 200, 1}, {kShopKite, -1, 100, 1}, {kShopBike, 1, 9000, 1}}});
    m_player->m_nMoneyCents = 10000;
    // The area picks the statistic for money spent: 59 here, and 61 for the kites bought in area
    // 30.
    CGameState::currArea = 26;
    Shop().BuyItem();
    EXPECT_EQ(m_player->m_nMoneyCents, 9800u);
    EXPECT_EQ(Shop().m_aItems[0].m_nStock, 1);
    EXPECT_EQ(CStats::GetAsInt(64), 1);
    EXPECT_EQ(CStats::GetAsInt(59), 200) << "money spent in area 26";
    EXPECT_TRUE(cShop::ms_bDisplayMoney);

    CGameState::currArea = 30;
    Hold(&ShopInput::right);
    // Bought twice, so that a stock of -1 being counted down would show as -3.
    Shop().BuyItem();
    Shop().BuyItem();
    EXPECT_EQ(Shop().m_aItems[1].m_nStock, -1) << "a negative stock never runs out";
    EXPECT_EQ(CStats::GetAsInt(61), 200);
    EXPECT_EQ(CStats::GetAsInt(64), 3);

    Hold(&ShopInput::right);
    EXPECT_EQ(Shop().GetPurchaseableQty(), 1) << "a vehicle is always one";
    Shop().BuyItem();
    EXPECT_EQ(m_player->m_nMoneyCents, 600u);
    EXPECT_EQ(CStats::GetAsInt(65), 1) << "bikes bought";
    // The bike's price goes to statistic 58, although it is bought in the same area as the kites.
    EXPECT_EQ(CStats::GetAsInt(58), 9000);
    EXPECT_EQ(CStats::GetAsInt(64), 3) << "a bike is not an item";
    // The bike had a stock of 1, so one sale empties it.
    EXPECT_EQ(Shop().m_aItems[2].m_nStock, 0);
}

TEST_F(ShopTest, ABikeWhileTheGarageHoldsOneAsksFirst) {
    // No model is registered for this index; it just has to differ from the bike on sale.
    constexpr int kOtherBike = 7601;
    struct Case {
        int stored;
        const char* text;
        bool yes;
    };
    // The first case stores the same bike as the one sold and answers yes; the second stores
    // another and keeps the offered no.
    for (const Case c : {Case{kShopBike, "STO_BSAME", true}, Case{kOtherBike, "STO_BOTHER", false}}) {
        SCOPED_TRACE(c.text);
        Shop().EndShop();
        Shop().Reset();
        standins::SetStoredBike(c.stored);
        m_player->m_nMoneyCents = 10000;
        Stock({{{kShopBike, 1, 9000, 1}}});
        // The stock has to come first, because the conversation needs the clerk. Idle is then the
        // noted node, and it stays so when the answer is no.
        StartTalk("/Global/Stall/Idle");
        Press(kShopAccept);
        EXPECT_EQ(Shop().GetState(), cShop::kStateConfirmBike);
        ASSERT_NE(Shop().m_pDialogText, nullptr);
        EXPECT_STREQ(Shop().m_pDialogText, c.text);
        EXPECT_EQ(Shop().m_eDialogOption, cShop::kOptionNo) << "no is offered first";
        EXPECT_TRUE(cShop::IsShopping()) << "the clock still stands";
        // The choice starts on no, so one step down moves it to yes before the second accept.
        if (c.yes) Hold(&ShopInput::down);
        Press(kShopAccept);
        EXPECT_EQ(Shop().GetState(), cShop::kStateShopping);
        EXPECT_EQ(m_playedNode, NodeOf(c.yes ? "Sold" : "Idle"));
    }
    // The stored bike is kept outside the fixture and would otherwise carry over into later tests.
    standins::SetStoredBike(-1);
}

TEST_F(ShopTest, SodasCountAndAreFreeOnceTheirObjectiveIsComplete) {
    Stock({{{kShopSoda, -1, 100, 1}}});
    m_player->m_nMoneyCents = 100000;
    // One short of 100, so a single purchase brings the count to 100.
    CStats::SetAsInt(40, 99);
    Shop().BuyItem();
    EXPECT_EQ(CStats::GetAsInt(40), 100);
    EXPECT_EQ(CStats::GetAsInt(194), 1);
    Shop().Update();
    // A count of 100 does not change the price; the shop looks at the objective's own flag.
    EXPECT_EQ(Shop().m_aItems[0].m_nPrice, 100) << "the objective is not complete yet";
    CWorld::Player.SetIsMiniObjectiveComplete(1, true);
    // The price is looked at again on each step while browsing, so the item becomes free without
    // restocking the shop.
    Shop().Update();
    EXPECT_EQ(Shop().m_aItems[0].m_nPrice, 0);
    CWorld::Player.SetIsMiniObjectiveComplete(1, false);
}

// In a carnival shop prices are in tickets, read from the HUD's count of the ticket item.
TEST_F(ShopTest, ACarnivalStallTakesExactlyItsTickets) {
    Stock({{{kShopKite, 4, 7, 1}}}, cShop::kShopCarnival);
    m_hud.counts[kShopTicket] = 7;
    // With no money at all, the purchase can succeed only if tickets alone are considered.
    m_player->m_nMoneyCents = 0;
    EXPECT_TRUE(Shop().CanPurchase(7));
    EXPECT_FALSE(Shop().CanPurchase(8));
    Press(kShopAccept);
    EXPECT_EQ(m_playedNode, NodeOf("Sold"));
    Shop().BuyItem();
    EXPECT_EQ(m_hud.counts[kShopTicket], 0);
    // Statistic 231 takes the tickets spent, 7, and 232 the number of prizes, 1.
    EXPECT_EQ(CStats::GetAsInt(231), 7);
    EXPECT_EQ(CStats::GetAsInt(232), 1);
    EXPECT_EQ(Shop().m_aItems[0].m_nStock, 3);
    EXPECT_FALSE(Shop().CanPurchase(7));
}

TEST_F(ShopTest, StoppingPutsInputCameraAndGoodsBack) {
    Stock({{{kShopMarker, 3, 100, 1}}});
    EXPECT_TRUE(cShop::IsShopping());
    EXPECT_TRUE(cShop::ms_bDisplayMoney) << "the money shows once browsing starts";
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_STORE);
    // At 50 steps to the second, 25 is half a second, and half a turn a second makes that a
    // quarter turn, pi / 2.
    CTimer::ms_fTimeStep = 25.0f;
    Shop().Draw();
    EXPECT_NEAR(Shop().m_aItems[0].m_fSpinAngle, Shop().m_aItems[0].Heading() + 3.14159265f / 2.0f, 1e-4f)
        << "half a turn a second";
    // The time step is a global, so it goes back to an ordinary frame before the next Update.
    CTimer::ms_fTimeStep = 1.0f;

    Shop().SetState(cShop::kStateStop);
    // The stop state lasts for this one step, which puts everything back and leaves the state at
    // none.
    Shop().Update();
    EXPECT_EQ(Shop().GetState(), cShop::kStateNone);
    EXPECT_FALSE(cShop::IsShopping());
    EXPECT_FALSE(cShop::ms_bDisplayMoney);
    // The goods return to their own heading instead of staying where the spin left them.
    EXPECT_NEAR(Shop().m_aItems[0].m_fSpinAngle, Shop().m_aItems[0].Heading(), 1e-6f);
    EXPECT_EQ(g_CameraManager.m_DesiredChange.m_Type, CAMERA_FOLLOW);
    EXPECT_TRUE(Shop().IsActive()) << "stopping browsing keeps the shop";
}

// AddItem returns null and leaves the table alone for a shelf out of range, a full shelf or a full
// table.
TEST_F(ShopTest, ABadShelfOrAFullTableAddsNothing) {
    cShop& shop = Shop();
    EXPECT_EQ(shop.AddItem(5, kShopMarker, CVector(), CVector(), 1, 1, 1), nullptr);
    EXPECT_EQ(shop.AddItem(-1, kShopMarker, CVector(), CVector(), 1, 1, 1), nullptr);
    for (int i = 0; i < cShelf::kMaxItems; ++i) ASSERT_NE(shop.AddItem(0, kShopMarker, CVector(), CVector(), 1, 1, 1), nullptr);
    EXPECT_EQ(shop.AddItem(0, kShopMarker, CVector(), CVector(), 1, 1, 1), nullptr) << "20 items a shelf";
    // The remaining 30 - 20 = 10 items go five to a shelf: i / 5 is 0 for the first five and 1 for
    // the rest, so shelves 1 and 2.
    for (int i = 0; i < cShop::kMaxItems - cShelf::kMaxItems; ++i)
        ASSERT_NE(shop.AddItem(1 + i / 5, kShopMarker, CVector(), CVector(), 1, 1, 1), nullptr);
    // Shelf 4 is a valid shelf and still empty, so the refusal comes from the whole table being
    // full.
    EXPECT_EQ(shop.AddItem(4, kShopMarker, CVector(), CVector(), 1, 1, 1), nullptr) << "30 items in all";
    // Shelves 0, 1 and 2 hold goods; the refused addition to shelf 4 does not raise the count.
    EXPECT_EQ(shop.m_nShelfCount, 3);
}

// ChoosePriceLine works from its arguments alone, so no shop, player or world is needed.
TEST(ShopDisplay, PriceLineRules) {
    struct Case {
        int price, stock, quantity;
        bool tickets;
        const char* key;
        bool showsPrice;
        const char* unitKey;
        const char* priceKey;
    };
    // A negative price gives no line at all. Zero stock is reported next, then a quantity of 0 as
    // a full inventory; a stock of -1 is not out of stock. Free goods have keys of their own, and
    // the refusals in tickets end in T. Otherwise quantity picks unit or units, and a price of 1
    // ticket picks the singular.
    for (const Case c : {Case{-1, 3, 1, false, nullptr, false, nullptr, nullptr},
                         Case{0, 0, 1, false, "STO_FREEOUTOFSTOCK", false, nullptr, nullptr},
                         Case{200, 0, 1, false, "STO_OUTOFSTOCK", true, nullptr, nullptr},
                         Case{2, 0, 1, true, "STO_OUTOFSTOCKT", true, nullptr, nullptr},
                         Case{0, 3, 0, false, "STO_FREEINVENTORYFULL", false, nullptr, nullptr},
                         Case{200, 3, 0, false, "STO_INVENTORYFULL", true, nullptr, nullptr},
                         Case{2, -1, 0, true, "STO_INVENTORYFULLT", true, nullptr, nullptr},
                         Case{0, 3, 2, false, "STO_FREE", false, nullptr, nullptr},
                         Case{200, 3, 1, false, "STO_UNITPRICE", false, "STO_UNIT", "STO_MONEY"},
                         Case{1, 3, 2, true, "STO_UNITPRICE", false, "STO_UNITS", "STO_TICKET"},
                         Case{2, 3, 2, true, "STO_UNITPRICE", false, "STO_UNITS", "STO_TICKETS"}}) {
        SCOPED_TRACE(testing::Message() << c.price << " " << c.stock << " " << c.quantity << " " << c.tickets);
        const cShop::PriceLine line = cShop::ChoosePriceLine(c.price, c.stock, c.quantity, c.tickets);
        // This comparison accepts null on both sides, which the case without a line and the rows
        // without a unit or price key rely on.
        EXPECT_STREQ(line.key, c.key);
        // True for the refusals that have a price to show; the unit price line is false because it
        // names its price through priceKey.
        EXPECT_EQ(line.showsPrice, c.showsPrice);
        EXPECT_STREQ(line.unitKey, c.unitKey);
        EXPECT_STREQ(line.priceKey, c.priceKey);
    }
}

// Each call for the colour also moves the flash on by a frame, so the number of calls is the time
// that passes.
TEST(ShopDisplay, ARefusalFlashFadesBackWithinAThirdOfASecond) {
    const float savedStep = CTimer::ms_fTimeStepNonClipped;
    CTimer::ms_fTimeStepNonClipped = 5.0f;  // 0.1 s a frame
    const CRGBA normal{75, 75, 75, 255}, flash{200, 40, 40, 255};
    cShop::NegativeAction(cShop::kFlashCannotAfford);
    // The first call gives the full flash colour; the fade begins after it.
    const CRGBA first = cShop::FlashUpdateGetColour(normal, flash);
    EXPECT_EQ(first.red, 200);
    EXPECT_EQ(first.green, 40);
    cShop::FlashUpdateGetColour(normal, flash);
    cShop::FlashUpdateGetColour(normal, flash);
    EXPECT_EQ(cShop::ms_eFlashTypeEnum, cShop::kFlashCannotAfford) << "0.3 s not yet passed";
    // The fourth call passes the end: it returns the normal colour and clears the flash type by
    // itself.
    const CRGBA last = cShop::FlashUpdateGetColour(normal, flash);
    EXPECT_EQ(last.red, 75);
    EXPECT_EQ(last.green, 75);
    EXPECT_EQ(cShop::ms_eFlashTypeEnum, cShop::kFlashNone);
    cShop::ResetNegativeAction();
    CTimer::ms_fTimeStepNonClipped = savedStep;
}

// Counts printed strings before and after, so it checks whether the line is drawn and not what it
// says.
TEST(ShopDisplay, TheMoneyLineWaitsForBrowsingUnlessForced) {
    // After a reset nobody is browsing, so the money display is off and only the force argument in
    // the second call can bring the line out.
    cShop::getInstance().Reset();
    const int before = CFont::ms_nPrinted;
    cShop::DrawMoney(100.0f, 100.0f, false, false);
    EXPECT_EQ(CFont::ms_nPrinted, before);
    cShop::DrawMoney(100.0f, 100.0f, true, false);
    EXPECT_GT(CFont::ms_nPrinted, before);
}

// Areas 16, 26 and 56 show money and area 50 shows tickets; 0 and 57 show neither, 57 being a near
// miss for 56.
TEST(ShopDisplay, MoneyAndTicketHudsByArea) {
    const int32_t saved = CGameState::currArea;
    cShop::getInstance().Reset();
    for (int area : {0, 16, 26, 50, 56, 57}) {
        CGameState::currArea = area;
        const bool money = area == 16 || area == 26 || area == 56;
        EXPECT_EQ(cShop::ShouldShowMoneyHud(), money) << area;
        EXPECT_EQ(cShop::ShouldShowTicketsHud(), area == 50) << area;
    }
    CGameState::currArea = 0;
    // Being in a shop is enough by itself: area 0 showed no money in the loop above.
    cShop::getInstance().SetIsPlayerInShop(true);
    EXPECT_TRUE(cShop::ShouldShowMoneyHud());
    // Clears the in-shop flag, which would otherwise stay on in the singleton for later tests.
    cShop::getInstance().Reset();
    CGameState::currArea = saved;
}

}  // namespace
