/*
 * Checks the bulletin board: which messages it lists, in what order, and when its news flag goes
 * up or down. Messages are posted through static calls on the manager, and the list is read back
 * through a helper that copies the manager's output into a vector. A message may be tied to a
 * mission and stays hidden until that mission has been passed; the fixture supplies a small
 * mission table and adjustable statistics for this. The manager's state is static, so SetUp
 * initialises it before each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeStatsSources.h"
#include "base/Hash.h"
#include "base/Timer.h"
#include "game/missions/MissionMgr.h"
#include "game/progress/BulletinBoardMgr.h"
#include "game/weapons/Tagging.h"
#include "support/MissionTestSupport.h"

namespace {

struct BoardListing {
    std::vector<int> indexes;
    int firstUnread = 0;
};

// The buffer has room for a full board. The count starts at -5 so that a call which failed to
// write it would not pass for an empty list.
BoardListing ListBoard() {
    int indexes[CBulletinBoardMgr::kMaxMessages];
    int count = -5;
    BoardListing listing;
    CBulletinBoardMgr::GetBulletinBoardMsgData(indexes, count, listing.firstUnread);
    listing.indexes.assign(indexes, indexes + count);
    return listing;
}

class BulletinBoard : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the tests reach the statistics by position, and missions[1] is
        // Fenlow_Heist.
        missions = missiontest::NamedMissions({"Mosswick_Errand", "Fenlow_Heist"});
        sources.AddMission("Mosswick_Errand", {"Chapter1"});
        sources.AddMission("Fenlow_Heist", {"Chapter1"});
        CBulletinBoardMgr::Initialise();
    }
    void TearDown() override { missions.reset(); }
    std::unique_ptr<missiontest::MissionTable> missions;
    FakeStatsSources sources;
};

TEST_F(BulletinBoard, ReadMessagesListFirstThenUnreadInPostingOrder) {
    // "None" in either letter case and a null name all leave a message without a mission, so it
    // can be listed at once.
    EXPECT_EQ(CBulletinBoardMgr::AddBulletinMessage("NOTE_A", "None"), 0);
    EXPECT_EQ(CBulletinBoardMgr::AddBulletinMessage("NOTE_B", "NONE"), 1);
    EXPECT_EQ(CBulletinBoardMgr::AddBulletinMessage("NOTE_C", nullptr), 2);
    EXPECT_EQ(CBulletinBoardMgr::GetMessageKeyHash(1), HashUCstring("NOTE_B"));
    EXPECT_EQ(CBulletinBoardMgr::GetMessageKeyHash(3), 0u);
    EXPECT_TRUE(g_Tagging.m_bulletinBoardNews);

    CBulletinBoardMgr::SetBulletinBoardMsgRead(0, true);
    CBulletinBoardMgr::SetBulletinBoardMsgRead(2, true);
    BoardListing listing = ListBoard();
    EXPECT_EQ(listing.indexes, (std::vector<int>{0, 2, 1}));
    // This is a position in the list, not a message index: the unread message 1 stands third, at
    // position 2.
    EXPECT_EQ(listing.firstUnread, 2);

    // Marking the last unread one read clears the board's flag at once.
    CBulletinBoardMgr::SetBulletinBoardMsgRead(1, true);
    EXPECT_FALSE(g_Tagging.m_bulletinBoardNews);
    listing = ListBoard();
    EXPECT_EQ(listing.indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(listing.firstUnread, 2) << "none unread: the last position";

    CBulletinBoardMgr::SetBulletinBoardMsgRead(7, false);    // no such message
    CBulletinBoardMgr::SetBulletinBoardMsgRead(-1, false);
    EXPECT_FALSE(CBulletinBoardMgr::IsNewMessage());

    CBulletinBoardMgr::Initialise();
    listing = ListBoard();
    EXPECT_TRUE(listing.indexes.empty());
    EXPECT_EQ(listing.firstUnread, -1);
}

TEST_F(BulletinBoard, AMessageWaitsForItsMission) {
    CBulletinBoardMgr::AddBulletinMessage("NOTE_PASSED", "None");
    CBulletinBoardMgr::SetBulletinBoardMsgRead(0, true);
    EXPECT_EQ(CBulletinBoardMgr::AddBulletinMessage("NOTE_AFTER_HEIST", "Fenlow_Heist"), 1);
    // A message still waiting for its mission counts neither as new nor as news, though it already
    // has index 1.
    EXPECT_FALSE(CBulletinBoardMgr::IsNewMessage());
    EXPECT_FALSE(g_Tagging.m_bulletinBoardNews);
    EXPECT_EQ(ListBoard().indexes, std::vector<int>{0});

    // The flag follows the mission on the 64th frame.
    sources.missions[1].successes = 1;
    // 65 is not a multiple of 64, so this update leaves the flag alone; 128 is, and there the
    // passed mission is noticed.
    CTimer::m_FrameCounter = 65;
    CBulletinBoardMgr::Update();
    EXPECT_FALSE(g_Tagging.m_bulletinBoardNews);
    CTimer::m_FrameCounter = 128;
    CBulletinBoardMgr::Update();
    EXPECT_TRUE(g_Tagging.m_bulletinBoardNews);
    EXPECT_EQ(ListBoard().indexes, (std::vector<int>{0, 1}));

    // A mission name the table does not know ties the message to none.
    CBulletinBoardMgr::AddBulletinMessage("NOTE_LOOSE", "Nowhere_At_All");
    EXPECT_EQ(ListBoard().indexes.size(), 3u);
}

TEST_F(BulletinBoard, AFullBoardRefusesFurtherMessages) {
    for (int i = 0; i < CBulletinBoardMgr::kMaxMessages; ++i) {
        ASSERT_EQ(CBulletinBoardMgr::AddBulletinMessage("NOTE", "None"), i);
    }
    EXPECT_EQ(CBulletinBoardMgr::AddBulletinMessage("NOTE_EXTRA", "None"), -1);
    // The number is written out so that a change to the capacity constant shows up here.
    EXPECT_EQ(CBulletinBoardMgr::GetMessageCount(), 40);
    EXPECT_EQ(ListBoard().indexes.size(), 40u);

    CBulletinBoardMgr::SetBulletinTexture("board_cork");
    EXPECT_EQ(CBulletinBoardMgr::GetBulletinTexture(), HashUCstring("board_cork"));
    CBulletinBoardMgr::SetBulletinTexture(nullptr);
    EXPECT_EQ(CBulletinBoardMgr::GetBulletinTexture(), 0u);
}

}  // namespace
