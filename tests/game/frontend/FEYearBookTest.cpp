// The yearbook screen: its own photo unlocked on entry and no other, the
// double pages turned twelve at a time within the list, and a disc without
// the picture dictionary drawing empty frames rather than failing.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "game/frontend/FEYearBook.h"
#include "game/frontend/FrontEnd.h"
#include "game/progress/PlayerInfo.h"
#include "game/world/World.h"

namespace {

class FEYearBookScreen : public testing::Test {
protected:
    void SetUp() override {
        FrontEnd::ResetInputState();
        CTimer::m_snTimeInMillisecondsPauseMode = 1000;
        for (int k = 0; k < 3; ++k) saved[k] = CWorld::Player.GetUnlockPlayerUpgrade(YearBookPhotos::kFirstSlot + k);
        for (int k = 0; k < 3; ++k) CWorld::Player.SetUnlockPlayerUpgrade(YearBookPhotos::kFirstSlot + k, 0);
    }
    void TearDown() override {
        for (int k = 0; k < 3; ++k) CWorld::Player.SetUnlockPlayerUpgrade(YearBookPhotos::kFirstSlot + k, saved[k]);
        FrontEnd::ResetInputState();
    }
    void Frame(bool left, bool right, bool b = false) {
        CTimer::m_snTimeInMillisecondsPauseMode += 1000;
        FrontEnd::ms_bIsLeftDown = left;
        FrontEnd::ms_bIsRightDown = right;
        screen.Input(b);
    }
    int saved[3] = {};
    FEYearBook screen;
};

TEST_F(FEYearBookScreen, EnteringUnlocksOnlyThePlayersOwnPhotoWithOneBitEach) {
    testing::internal::CaptureStderr();
    screen.OnEnter();
    const std::string said = testing::internal::GetCapturedStderr();
    // The sample disc has no "Yearbook" dictionary here: said, frames empty.
    if (!said.empty()) {
        EXPECT_NE(said.find("Yearbook"), std::string::npos) << said;
    }
    for (int i = 0; i < YearBookPhotos::kCount; ++i) {
        const FEYearBook::Photo& photo = screen.PhotoAt(i);
        EXPECT_EQ(FEYearBook::IsUnlocked(photo), i == YearBookPhotos::kPlayer) << i;
        const int bits = __builtin_popcount(unsigned(photo.mask[0])) + __builtin_popcount(unsigned(photo.mask[1])) +
                         __builtin_popcount(unsigned(photo.mask[2]));
        EXPECT_EQ(bits, 1) << i;
        EXPECT_EQ(photo.texture, nullptr);
    }
    // Photos 32 on are the second slot's; a photographed one shows.
    EXPECT_EQ(screen.PhotoAt(40).mask[1], 1 << 8);
    CWorld::Player.SetUnlockPlayerUpgrade(YearBookPhotos::kFirstSlot + 1, 1 << 8);
    EXPECT_TRUE(FEYearBook::IsUnlocked(screen.PhotoAt(40)));
    EXPECT_FALSE(FEYearBook::IsUnlocked(screen.PhotoAt(41)));
    screen.OnExit();
}

TEST_F(FEYearBookScreen, PagesTurnByTwelveAndStopAtTheEnds) {
    testing::internal::CaptureStderr();
    screen.OnEnter();
    testing::internal::GetCapturedStderr();
    struct Step {
        bool left, right;
        int first;
        bool leftTurn, rightTurn;
    };
    const Step steps[] = {
        {true, false, 0, false, true},  // held left on the first double page: it stays
        {false, true, 12, true, true},  {false, true, 24, true, true}, {false, true, 36, true, true},
        {false, true, 48, true, true},  {false, true, 60, true, false},  // one photo and eleven empty frames
        {false, true, 60, true, false}, {true, true, 60, true, false},   // both held: back and on again
        {true, false, 48, true, true},
    };
    for (const Step& s : steps) {
        Frame(s.left, s.right);
        EXPECT_EQ(screen.FirstPhoto(), s.first);
        EXPECT_EQ(screen.ShowsLeftTurn(), s.leftTurn);
        EXPECT_EQ(screen.ShowsRightTurn(), s.rightTurn);
    }
    FrontEnd::m_bIsInSubMenu = true;
    Frame(false, false, true);
    EXPECT_FALSE(FrontEnd::m_bIsInSubMenu);
    screen.OnExit();
}

}  // namespace
