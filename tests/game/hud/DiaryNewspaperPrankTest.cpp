// The diary (pausing the game and hiding the HUD until Z, then giving both
// back), the paper round's display (a thrown paper at speed 0, the count
// after a reset, its layout block and a cut one) and the prank element's
// gesture table.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "base/BinArchive.h"
#include "base/Timer.h"
#include "formats/ArchiveWriters.h"
#include "formats/ByteWriter.h"
#include "formats/HudTextures.h"
#include "game/hud/Font.h"
#include "game/hud/HUDDiary.h"
#include "game/hud/HUDNewspaper.h"
#include "game/hud/HUDPrankSystem.h"
#include "game/hud/Hud.h"
#include "support/PadPress.h"

namespace {

// Opening the diary hides the other components and pauses the game; Z
// closes it and both come back.
TEST(Diary, ZClosesItAndTheHudComesBack) {
    std::array<HUDComponent*, CHud::kComponents> saved{};
    for (int i = 0; i < CHud::kComponents; ++i) {
        saved[size_t(i)] = CHud::m_HUDComponentPtrArray[i];
        CHud::m_HUDComponentPtrArray[i] = nullptr;
    }
    HUDDiary diary;
    HUDNewspaper paper;
    CHud::m_HUDComponentPtrArray[HUDDiary::kSlot] = &diary;
    CHud::m_HUDComponentPtrArray[HUDNewspaper::kSlot] = &paper;
    paper.SetVisibility(true);
    CTimer::m_UserPause = false;

    testing::internal::CaptureStderr();  // no page on this disc
    diary.SetVisibility(true);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(paper.GetVisibility());
    EXPECT_TRUE(CTimer::m_UserPause);
    padpress::ReleasePad0();
    CTimer::m_UserPause = true;
    diary.Draw();
    EXPECT_TRUE(diary.GetVisibility()) << "no back control yet";
    EXPECT_TRUE(CTimer::m_UserPause);

    remote::ScriptPlayer pad;
    padpress::PressOnPad0(pad, "Z");
    diary.Draw();
    EXPECT_FALSE(diary.GetVisibility());
    EXPECT_TRUE(paper.GetVisibility());
    EXPECT_FALSE(CTimer::m_UserPause);
    padpress::ReleasePad0();
    CFont::DrawFonts();
    for (int i = 0; i < CHud::kComponents; ++i) CHud::m_HUDComponentPtrArray[i] = saved[size_t(i)];
}

// At speed 0 the paper never reaches the mailbox: it stays where it is and
// turns, its angle kept within a turn; at the edge the throw ends.
TEST(Newspaper, APaperAtSpeedZeroSpinsInPlace) {
    HUDNewspaper paper;
    EXPECT_EQ(paper.m_nDelivered, 0);
    EXPECT_EQ(paper.m_nTotal, 10);
    paper.m_MailboxRect = CRect(300.0f, 50.0f, 340.0f, 90.0f);
    paper.m_PaperRect = CRect(20.0f, 60.0f, 52.0f, 92.0f);
    paper.m_fPaperX = 20.0f;
    paper.m_nSpin = 50;
    paper.m_nSpeed = 0;
    paper.m_bThrowing = true;
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_TRUE(paper.ThrowPaper());
        ASSERT_GT(paper.m_fPaperAngle, 0.0f);
        ASSERT_LE(paper.m_fPaperAngle, 360.0f);
    }
    EXPECT_EQ(paper.m_fPaperX, 20.0f);
    EXPECT_TRUE(paper.m_bThrowing);

    paper.m_nSpeed = 150;
    EXPECT_TRUE(paper.ThrowPaper());
    EXPECT_TRUE(paper.ThrowPaper());  // 320: at the edge
    EXPECT_FALSE(paper.ThrowPaper());
    EXPECT_FALSE(paper.m_bThrowing);
    EXPECT_EQ(paper.m_fPaperX, 20.0f);
    EXPECT_EQ(paper.m_fPaperAngle, 0.0f);

    paper.m_nDelivered = 4;
    paper.m_bShowPaper = true;
    paper.Reset();
    EXPECT_EQ(paper.m_nDelivered, 0);
    EXPECT_EQ(paper.m_nTotal, 10);
    EXPECT_FALSE(paper.m_bShowPaper);
}

// The block sets the paper's start, spin and speed; cut short, nothing.
TEST(Newspaper, ReadsItsLayoutBlock) {
    formats::ByteWriter b;
    for (int16_t v : {10, 20, 32, 32, 12, 6, 200, 30, 48, 48, 210, 90}) b.u16(uint16_t(v));
    b.fixed("Left", 8);
    b.fixed("Top", 8);
    std::vector<uint8_t> whole = b.data(), cut(whole.begin(), whole.end() - 6);
    BinArchive archive;
    ASSERT_TRUE(archive.LoadFromMemory(formats::BuildBinArchive({{"Newspaper", whole}, {"Cut", cut}}), "t.htb"));
    HUDNewspaper paper;
    archive.Read(&paper, "Newspaper");
    EXPECT_EQ(paper.m_nSpin, 12);
    EXPECT_EQ(paper.m_nSpeed, 6);
    EXPECT_EQ(paper.m_fPaperX, paper.m_PaperRect.left);
    EXPECT_LT(paper.m_fPaperX, paper.m_MailboxRect.left);
    HUDNewspaper kept;
    archive.Read(&kept, "Cut");
    EXPECT_EQ(kept.m_nSpin, 0);
    EXPECT_EQ(kept.m_nSpeed, 0);
}

TEST(PrankElement, EachControllerAndMoveShowsItsGesture) {
    struct Case {
        int controller, move;
        const char* picture;
    };
    for (const Case& c : {Case{2, 0, "Both_Up"}, Case{1, 9, "icon_nun_sh_rl"}, Case{0, 0, "icon_rem_u"},
                          Case{2, 9, "Both_Shake"}, Case{0, 12, "icon_rem_l"}}) {
        const int gesture = HUDPrankSystem::GestureFor(c.controller, c.move);
        ASSERT_GE(gesture, 0);
        EXPECT_STREQ(formats::kPrankGestureTextures[gesture], c.picture) << c.controller << ", " << c.move;
    }
    for (const auto& [controller, move] : {std::pair{3, 0}, std::pair{-1, 0}, std::pair{0, 13}, std::pair{1, -1}})
        EXPECT_EQ(HUDPrankSystem::GestureFor(controller, move), -1);
    HUDPrankSystem& element = HUDPrankSystem::Get();
    element.SetTexture(7, 0);  // no picture: nothing drawn
    element.SetVisible(true);
    element.Draw();
    element.Reset();
    EXPECT_FALSE(element.IsVisible());
    EXPECT_EQ(element.GetGesture(), -1);
}

}  // namespace
