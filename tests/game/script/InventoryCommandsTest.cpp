// The scripts' inventory commands: a model of the weapon range goes to the
// player's weapon inventory, one of the object range to his carried items,
// any other to nothing; optional counts and flags count by the number of
// arguments; the weapon in hand.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>

#include "game/core/ModelIndices.h"
#include "game/hud/HUDItems.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/Hud.h"
#include "game/peds/PedEnums.h"
#include "game/peds/PlayerPed.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/world/PhysicalFixture.h"
#include "game/world/World.h"
#include "support/ModelInfoTestSupport.h"
#include "support/ScriptTestSupport.h"
#include "support/WorldTestSupport.h"

namespace inventory_commands_test {

using physical_fixture::ModelIndexOverride;

// A sling firing pebbles (at most 30 carried) and a cudgel; a satchel and a
// lantern among the items; and a model in neither range.
constexpr int kSling = 3471, kCudgel = 3472, kPebble = 3473;
// The first item also serves as the start of the object range, which the fixture sets to 3480 up
// to 3559.
constexpr int kFirstItem = 3480, kSatchel = kFirstItem, kLantern = kFirstItem + 1;
// Above both ranges: weapons end at 3473 and items at 3559.
constexpr int kNeither = 3999;

// Makes its own ped the world's player, so that what the scripts give or take can be read back
// from that ped and from the carried items.
class InventoryCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        CModelInfo::Initialise();
        // The sling is the only one tied to ammunition, the pebble; the other two keep -1.
        Weapon(kSling, -1, 1)->m_nWeaponModel = kPebble;
        Weapon(kCudgel, -1, 10);
        Weapon(kPebble, -1, 30);
        Item(kSatchel, 3);
        Item(kLantern, 5);
        cHUDItems::Reset();
        CHud::CreateComponents();
        if (HUDWeapons* display = HUDWeapons::Get()) display->Reset();
        player_ = std::make_unique<CPlayerPed>();
        player_->m_nPedType = PedTypeEnum::PLAYER1;
        // The world gets a bare pointer; the fixture stays the owner and must take it back before
        // the ped is freed.
        CWorld::Player.m_pPed = player_.get();
    }
    void TearDown() override {
        runtime_.reset();
        // A test may have put the address of a local weapon here, and that weapon is gone by now,
        // so the pointer is dropped before the ped is destroyed.
        player_->m_pWeapon = nullptr;
        CWorld::Player.m_pPed = nullptr;
        player_.reset();
        cHUDItems::Reset();
        // The test models point at entries of butes_, which die with the fixture, so the model
        // table is started afresh first.
        CModelInfo::Initialise();
    }
    ObjectButes* Weapon(int model, int ammo, int most) {
        ObjectButes& butes = butes_.emplace_back();
        butes.Reset();
        butes.m_nInventoryCategory = 1;
        butes.m_nMaxCarried = most;
        butes.m_nWeaponModel = ammo;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_weapon", MODELINFO_WEAPON)->m_pButes = &butes;
        return &butes;
    }
    void Item(int model, int most) {
        ObjectButes& butes = butes_.emplace_back();
        butes.Reset();
        butes.m_nItemKind = 3;
        butes.m_nMaxCarried = most;
        butes.m_bProjectileDerived = true;
        AddTestModel(model, "fen_item", MODELINFO_SIMPLE)->m_pButes = &butes;
    }
    // Runs the text in a script's first frame; what it left in "log".
    int Run(const std::string& text) {
        // The old runtime is destroyed before the new one is built. Assigning straight over it
        // would have both alive for a moment.
        runtime_.reset();
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        // The log starts at -1, so a text that never sets it is told apart from one that logs 0.
        LuaScript* script = StartHandlerScript("pack.lua", "log = -1 " + text);
        EXPECT_NE(script, nullptr) << text;
        // -999 marks a script that did not start, as distinct from the -1 of one that logged
        // nothing.
        return script != nullptr ? script->ExecuteFunctionCall("Log", 0, false) : -999;
    }
    // Asks the ped's inventory directly, as a check that does not pass through the script
    // commands.
    int Held(int model) const { return player_->m_pWeaponInventory->FindGetCount(model); }

    ModelIndexOverride firstWeapon_{MI_FIRSTWEAPON, kSling}, lastWeapon_{MI_LASTWEAPON, kPebble};
    ModelIndexOverride firstItem_{MI_FIRSTOBJECT, kFirstItem}, lastItem_{MI_LASTOBJECT, kFirstItem + 79};
    // A deque, because the models keep pointers to its entries: adding at the end leaves earlier
    // entries where they are, which a vector would not promise.
    std::deque<ObjectButes> butes_;
    std::unique_ptr<CPlayerPed> player_;
    std::unique_ptr<ScriptTestRuntime> runtime_;
};

TEST_F(InventoryCommands, ModelsGoWhereTheirRangeSaysAndCountsByArgumentCount) {
    struct Case {
        const char* call;
        int model, count;
        const char* what;
    };
    // The rows run in order on the same player and build on each other. The satchel goes 2, 3 and
    // back to 2; the cudgel goes 1, 6 and 0. Moving a row changes the counts expected after it.
    const Case cases[] = {
        {"GiveItemToPlayer(3480, 2)", kSatchel, 2, "an item, the count given"},
        {"GiveItemToPlayer(3480, 5, true)", kSatchel, 3, "three arguments give one"},
        {"GiveItemToPlayer(3472)", kCudgel, 1, "a weapon, one"},
        {"GiveItemToPlayer(3999, 4)", kNeither, 0, "a model of neither range names nothing"},
        {"ItemSetCurrentNum(3472, 6)", kCudgel, 6, "a weapon's count set"},
        {"ItemSetCurrentNum(3481, 9)", kLantern, 5, "an item's count set, within its most"},
        {"ItemSetCurrentNum(3999, 9)", kNeither, 0, ""},
        {"RemovePlayerItem(3480)", kSatchel, 2, "an item: one fewer"},
        {"RemovePlayerItem(3472)", kCudgel, 0, "a weapon: all of it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Run(c.call);
        // Each Run starts a new runtime, so the count read here has to come from the player's
        // state and not from a script variable.
        EXPECT_EQ(Run("log = ItemGetCurrentNum(" + std::to_string(c.model) + ")"), c.count) << c.what;
        EXPECT_EQ(Run("log = PlayerHasItem(" + std::to_string(c.model) + ") and 1 or 0"), c.count != 0 ? 1 : 0);
    }
    EXPECT_EQ(Held(kNeither), 0);
    EXPECT_EQ(cHUDItems::GetNumber(kSatchel), 2);
    // One decimal digit for each model lets a single number carry three answers: 100 means yes for
    // the sling and no for the satchel and the model of neither range.
    EXPECT_EQ(Run("log = (IsItemAWeapon(3471) and 100 or 0) + (IsItemAWeapon(3480) and 10 or 0) + "
                  "(IsItemAWeapon(3999) and 1 or 0)"),
              100);
    EXPECT_EQ(Run("log = PlayerHasSpace() == nil and 1 or 0"), 1) << "no result";
}

TEST_F(InventoryCommands, AGivenWeaponComesWithFullAmmunitionForTheWheel) {
    // Starts with 4 pebbles, so that the 30 below shows the gift of the sling topping them up.
    Run("GiveAmmoToPlayer(3473, 4)");
    EXPECT_EQ(Held(kPebble), 4);
    Run("GiveWeaponToPlayer(3471)");
    EXPECT_EQ(Held(kSling), 1);
    EXPECT_EQ(Held(kPebble), 30) << "filled to what may be carried";
    EXPECT_EQ(HUDWeaponsWorld::Current().Count(kSling), 1) << "the weapon wheel counts it";
    // A negative count takes away: 30 - 10 leaves 20.
    Run("GiveWeaponToPlayer(3471, false) GiveAmmoToPlayer(3473, -10, false)");
    EXPECT_EQ(Held(kSling), 1) << "a second gift adds no second sling";
    EXPECT_EQ(Held(kPebble), 20);
}

TEST_F(InventoryCommands, TheWeaponInHandAndItsRemoval) {
    CWeapon cudgel;
    cudgel.SetModelIndex(kCudgel);
    EXPECT_EQ(Run("log = WeaponEquipped() and 1 or 0"), 0) << "nothing in hand";
    Run("GiveItemToPlayer(3472)");
    // The hand and the display are set directly here; the script only put the cudgel into the
    // inventory.
    player_->m_pWeapon = &cudgel;
    HUDWeapons* display = HUDWeapons::Get();
    ASSERT_NE(display, nullptr);
    display->SetCurrentWeapon(kCudgel);
    struct Case {
        const char* call;
        bool equipped;
    };
    // With the cudgel in hand, asking for the sling is false, but a second argument of true makes
    // the same question true, as does naming no model.
    for (const Case c : {Case{"WeaponEquipped(3472)", true}, Case{"WeaponEquipped(3471)", false},
                         Case{"WeaponEquipped(3471, true)", true}, Case{"WeaponEquipped()", true}}) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Run(std::string("log = ") + c.call + " and 1 or 0"), c.equipped ? 1 : 0);
    }
    // The sling is not the weapon shown, so the display must keep its focus on the cudgel.
    Run("RemovePlayerItem(3471)");
    EXPECT_EQ(display->GetFocusWeapon(), kCudgel) << "another weapon leaves the display";
    Run("RemovePlayerItem(3472)");
    EXPECT_EQ(Held(kCudgel), 0);
    EXPECT_EQ(display->GetFocusWeapon(), -1) << "the weapon in hand leaves the display too";
}

}  // namespace inventory_commands_test
