// The shop commands as a visit's script sets a shop up: the type the start
// is given (none: a normal shop), the checked shelves, the point an item
// stands at, the conversation's nodes, the queries and the end.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formats/WorldData.h"
#include "game/areas/DATManager.h"
#include "game/areas/PointListManager.h"
#include "game/progress/Shop.h"
#include "support/CacheDisc.h"
#include "support/ScriptTestSupport.h"

namespace {

// Drives the shop commands from script text and reads the result straight from the one shared
// cShop. SetUp builds a small world archive in memory with two point lists, one holding a single
// point and one empty, and loads it through DATManager. Run puts the lists' indexes into the text,
// starts it as a script and hands back its log. As the shop is a singleton, it is reset before and
// after each test, while state carries over between the runs inside one test.
class ShopCommands : public ::testing::Test {
protected:
    void SetUp() override {
        runtime_ = std::make_unique<ScriptTestRuntime>(std::initializer_list<std::pair<std::string, std::string>>{});
        formats::DatFile f;
        formats::DatPointList shelf;
        shelf.name = "StallShelf";
        formats::DatPoint p;
        p.position = {4.0f, 5.0f, 1.5f};
        p.yaw = 135.0f;
        shelf.points = {p};
        formats::DatPointList empty;
        empty.name = "StallEmpty";
        f.pointLists = {shelf, empty};
        disc_ = std::make_unique<CacheDisc>(formats::BuildWorldDataArchive({{"stall.dat", formats::BuildDatText(f)}}));
        DATManager::Init();
        DATManager::LoadDat("stall.dat", 5);
        cShop::getInstance().Reset();
    }
    // The order matters: the shop is ended while the script runtime and the world data still
    // exist, and the disc goes only after DATManager, which loaded from it, has shut down.
    void TearDown() override {
        cShop::getInstance().EndShop();
        cShop::getInstance().Reset();
        DATManager::Shutdown();
        disc_.reset();
        runtime_.reset();
    }
    // Runs the text with $Shelf and $Empty replaced by their list indexes;
    // answers what it left in "log".
    int Run(std::string text) {
        for (const auto& [key, name] : {std::pair<std::string, const char*>{"$Shelf", "StallShelf"},
                                        std::pair<std::string, const char*>{"$Empty", "StallEmpty"}}) {
            const std::string index = std::to_string(g_PointListManager.GetPointListIndex(name));
            // The search starts again from the front after each replacement. It ends because the
            // number put in has no dollar sign and so can never match the key again.
            for (size_t at = text.find(key); at != std::string::npos; at = text.find(key))
                text.replace(at, key.size(), index);
        }
        const std::string script = "stall" + std::to_string(runs_++) + ".lua";
        LuaScript* started = StartHandlerScript(script.c_str(), text);
        return started != nullptr ? started->ExecuteFunctionCall("Log", 0, false) : -999;
    }
    static cShop& Shop() { return cShop::getInstance(); }

    std::unique_ptr<ScriptTestRuntime> runtime_;
    std::unique_ptr<CacheDisc> disc_;
    int runs_ = 0;
};

TEST_F(ShopCommands, StartWithoutATypeOpensANormalShop) {
    struct Case {
        const char* call;
        int type;
    };
    for (const Case c : {Case{"ShopStart()", cShop::kShopNormal}, Case{"ShopStart(1)", cShop::kShopCarnival},
                         Case{"ShopStart(nil)", cShop::kShopNormal}}) {
        SCOPED_TRACE(c.call);
        // A type left over from before is planted here, so the expected value can only come from
        // ShopStart itself.
        Shop().m_eShopType = 7;
        // The query's answer is checked through a side effect: the player flag is set only if
        // ShopIsActive gave true inside the script. The closing run does the same for false.
        Run(std::string(c.call) + " if ShopIsActive() then ShopSetIsPlayerInShop(true) end");
        EXPECT_TRUE(Shop().IsActive());
        EXPECT_EQ(Shop().m_eShopType, c.type);
        EXPECT_TRUE(Shop().m_bPlayerInShop) << "ShopIsActive answered";
        Run("ShopEnd() if not ShopIsActive() then ShopSetIsPlayerInShop(false) end");
        EXPECT_FALSE(Shop().IsActive());
        EXPECT_FALSE(Shop().m_bPlayerInShop);
    }
}

TEST_F(ShopCommands, ItemsNeedAShelfInRangeAndAPoint) {
    Run("ShopAddItem(0, 7801, $Shelf, 3, 250, function() end, 2) "
        "ShopAddItem(5, 7802, $Shelf, 3, 250) ShopAddItem(-1, 7803, $Shelf, 3, 250) "
        "ShopAddItem(1, 7804, $Empty, 3, 250) ShopAddItem(2, 7805, $Shelf, -1, 0)");
    // Of five calls two succeed. Shelves 5 and -1 are out of range, and the empty list offers no
    // point to stand at. A stock of -1 is accepted.
    ASSERT_EQ(Shop().m_nItemCount, 2);
    // The shelf count is the highest shelf used plus one, not the number of filled shelves: items
    // on shelves 0 and 2 give 3, although the item for shelf 1 was refused.
    EXPECT_EQ(Shop().m_nShelfCount, 3);
    const cShopItem& first = Shop().m_aItems[0];
    EXPECT_EQ(first.m_nModel, 7801u);
    EXPECT_EQ(first.m_vecPosition, CVector(4.0f, 5.0f, 1.5f));
    EXPECT_FLOAT_EQ(first.m_vecOrientation.x, 135.0f);
    EXPECT_EQ(first.m_nStock, 3);
    EXPECT_EQ(first.m_nPrice, 250);
    EXPECT_EQ(first.m_nUnits, 2);
    EXPECT_NE(first.m_BuyCallback.Get(), nullptr) << "the callback is kept";
    const cShopItem& second = Shop().m_aItems[1];
    EXPECT_EQ(second.m_nModel, 7805u);
    EXPECT_EQ(second.m_nUnits, 1) << "one unit when none is given";
    EXPECT_EQ(second.m_BuyCallback.Get(), nullptr);
    // A shelf holds pointers into the shop's own item array, so an item must not move within the
    // array while a shelf lists it.
    EXPECT_EQ(Shop().m_aShelves[2].m_apItems[0], &second);
}

TEST_F(ShopCommands, TheConversationKeepsSevenOfItsEightTexts) {
    // The seventh text, Spare, is taken and not stored in the fields checked here; the eighth
    // supplies the out-of-stock node. Dropping the unused argument from a call would shift Empty
    // into its place.
    Run("ShopSetConversationTree('Act/Conv/Stall.act', 'Stall', 'Bye', 'Sold', 'Broke', 'Full', 'Spare', "
        "'Empty') ShopSetCameraZoomPercentage(40) ShopSetCameraAngleOffset(15)");
    EXPECT_STREQ(Shop().m_acConversationTree, "Act/Conv/Stall.act");
    EXPECT_STREQ(Shop().m_acBaseNode, "Stall");
    EXPECT_STREQ(Shop().m_acExitNode, "Bye");
    EXPECT_STREQ(Shop().m_acPurchaseNode, "Sold");
    EXPECT_STREQ(Shop().m_acCannotAffordNode, "Broke");
    EXPECT_STREQ(Shop().m_acCannotCarryNode, "Full");
    EXPECT_STREQ(Shop().m_acOutOfStockNode, "Empty");
    EXPECT_FLOAT_EQ(Shop().m_fCameraZoom, 40.0f);
    EXPECT_FLOAT_EQ(Shop().m_fCameraAngleOffset, 15.0f);
    Run("ShopSetConversationTree('Act/Conv/Stall.act', 'AVeryLongBaseNodeNameIndeed', 'Bye', 'Sold', 'Broke', "
        "'Full', 'Spare', 'Empty')");
    EXPECT_STREQ(Shop().m_acBaseNode, "AVeryLongBaseNodeNameIn") << "23 characters kept";
}

TEST_F(ShopCommands, PlacesComeFromTheFirstPointOfAList) {
    Run("ShopSetShopKeepInfo(7806, $Shelf) ShopSetPlayerPos($Shelf) ShopSetCameraPos($Shelf)");
    EXPECT_EQ(Shop().m_nClerkModel, 7806u);
    EXPECT_EQ(Shop().m_vecClerkPos, CVector(4.0f, 5.0f, 1.5f));
    EXPECT_EQ(Shop().m_vecClerkOrientation, CVector(135.0f, 0.0f, 0.0f)) << "the heading in degrees, in x";
    EXPECT_EQ(Shop().m_vecPlayerPos, CVector(4.0f, 5.0f, 1.5f));
    EXPECT_EQ(Shop().m_vecPlayerOrientation, CVector(135.0f, 0.0f, 0.0f));
    EXPECT_EQ(Shop().m_vecCameraPos, CVector(4.0f, 5.0f, 1.5f));
    // A list without points, or a number naming none, leaves every place.
    for (const char* list : {"$Empty", "999", "-1"}) {
        SCOPED_TRACE(list);
        const std::string l(list);
        Run("ShopSetShopKeepInfo(7807, " + l + ") ShopSetPlayerPos(" + l + ") ShopSetCameraPos(" + l +
            ") ShopAddItem(0, 7808, " + l + ", 1, 100)");
        // The clerk's model stays 7806 although 7807 was passed, so a list that gives no point
        // makes the whole command do nothing, not just its position. The item is refused in the
        // same way.
        EXPECT_EQ(Shop().m_nClerkModel, 7806u);
        EXPECT_EQ(Shop().m_vecClerkPos, CVector(4.0f, 5.0f, 1.5f));
        EXPECT_EQ(Shop().m_vecPlayerPos, CVector(4.0f, 5.0f, 1.5f));
        EXPECT_EQ(Shop().m_vecCameraPos, CVector(4.0f, 5.0f, 1.5f));
        EXPECT_EQ(Shop().m_nItemCount, 0);
    }
    ASSERT_EQ(Shop().GetClerk(), nullptr);
    EXPECT_EQ(Run("log = ShopGetClerkID()"), 0) << "no clerk";
}

}  // namespace
