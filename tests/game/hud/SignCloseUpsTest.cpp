// The sign close-ups: which card a key count picks, a view that cannot be
// shown (no cards, no dictionary, a dictionary that never arrives) closing
// and resuming the game, the card's flight and B closing it only once it
// has arrived, and the notice board's pages wrapping round and marked read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Timer.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "engine/render/scenegraph/Texture.h"
#include "game/core/BulletinBoard.h"
#include "game/core/ModelIndices.h"
#include "game/core/StoreServices.h"
#include "game/hud/Font.h"
#include "game/hud/HUD2DSigns.h"
#include "game/hud/TextManager.h"
#include "game/streaming/TxdStore.h"
#include "game/world/Entity.h"
#include "support/PadPress.h"

namespace {

constexpr int kGlobeModel = 4001;

// B on pad 0 let go in the frame the pad was last read.
void LetGoOfB() {
    remote::ScriptPlayer pad;
    std::string error;
    ASSERT_TRUE(pad.Load("0 0 connect\n20 0 press B\n40 0 release B\n", &error)) << error;
    pad.AdvanceTo(0);
    CPads::GetPad(0)->Init(0);
    for (int step = 0; step < 3; ++step) {
        if (step > 0) pad.AdvanceBy(20);
        CPads::GetPad(0)->Update();
    }
}

class SignCloseUps : public ::testing::Test {
protected:
    void SetUp() override {
        CTxdStore::Initialise();
        savedGlobe = MI_GLOBE;
        MI_GLOBE = kGlobeModel;
        globe.m_nModelIndex = kGlobeModel;
        CTimer::m_UserPause = false;
    }
    void TearDown() override {
        MI_GLOBE = savedGlobe;
        if (slot >= 0) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
        CTimer::m_UserPause = false;
        CFont::DrawFonts();
    }
    // The globe's card dictionary, with a card in it unless empty.
    void GlobeCards(bool loaded) {
        slot = CTxdStore::AddTxdSlot("GlobeCard");
        if (!loaded) return;
        CTexDictionary* dict = CTexDictionary::Create();
        auto* card = new CTexture();
        card->SetName("globe_card");
        dict->AddTexture(card);
        CTxdStore::SetDictionary(slot, dict);
    }
    // Shown the way using the globe shows it.
    bool Open(HUD2DSigns& signs) {
        signs.SetAnimationState(HUDComponent::STEADY);
        return signs.Begin(&globe);
    }
    int32_t savedGlobe = -1;
    int slot = -1;
    CEntity globe;
};

// Cards run from 1 to count - 1, the first for a count of 1; a count of 0
// or less picks none.
TEST(SignCards, AKeyCountPicksCardsFromOneToOneBelowIt) {
    struct Case {
        int32_t random;
        int count, card;
    };
    const Case cases[] = {{1, 2, 1},          {0x7FFFFFFE, 2, 1}, {1, 11, 1}, {0x7FFFFFFE, 11, 10},
                          {0x40000000, 11, 6}, {12345, 1, 1},      {12345, 0, 0}, {0x7FFFFFFE, -4, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(HUD2DSigns::CCardSign::PickCard(c.random, c.count), c.card) << c.random << " of " << c.count;
}

// The globe with no keys given, or no card dictionary: the view closes at
// once and the game is not left paused.
TEST_F(SignCloseUps, AGlobeWithoutKeysOrCardsClosesAtOnce) {
    GlobeCards(true);
    HUD2DSigns signs;
    signs.m_nGlobeKeys = 0;
    EXPECT_FALSE(Open(signs));
    EXPECT_FALSE(signs.GetVisibility());
    EXPECT_FALSE(CTimer::m_UserPause);

    CTxdStore::RemoveTxdSlot(slot);
    slot = -1;
    signs.m_nGlobeKeys = 5;
    EXPECT_FALSE(Open(signs)) << "no \"GlobeCard\" dictionary";
    EXPECT_FALSE(signs.GetVisibility());
    EXPECT_FALSE(CTimer::m_UserPause);

    CEntity bench;  // a prop that is no sign
    bench.m_nModelIndex = kGlobeModel + 1;
    signs.SetAnimationState(HUDComponent::STEADY);
    EXPECT_FALSE(signs.Begin(&bench));
    EXPECT_FALSE(signs.GetVisibility());
}

// A dictionary that never loads: the game waits paused, drawing nothing,
// for a bounded time, then the view closes.
TEST_F(SignCloseUps, ADictionaryThatNeverLoadsClosesTheViewInTime) {
    GlobeCards(false);
    HUD2DSigns signs;
    signs.m_nGlobeKeys = 4;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Open(signs));
    for (int frame = 1; frame < HUD2DSigns::kDictionaryWaitFrames; ++frame) signs.Draw();
    EXPECT_TRUE(signs.GetVisibility());
    EXPECT_TRUE(CTimer::m_UserPause);
    EXPECT_EQ(signs.Approach(), 0.0f) << "nothing drawn while waiting";
    signs.Draw();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(signs.GetVisibility());
    EXPECT_FALSE(CTimer::m_UserPause);
    EXPECT_NE(said.find("did not load"), std::string::npos) << said;
}

// The card halves its way to the camera each frame and arrives at the
// 18th; B let go before then does nothing, after it closes the view.
TEST_F(SignCloseUps, TheCardArrivesBeforeBCloses) {
    GlobeCards(true);
    HUD2DSigns signs;
    signs.m_nGlobeKeys = 3;
    ASSERT_TRUE(Open(signs));
    for (int frame = 1; frame <= 17; ++frame) {
        ASSERT_NO_FATAL_FAILURE(LetGoOfB());
        signs.Draw();
        ASSERT_TRUE(signs.GetVisibility()) << "B closed the view at frame " << frame;
        ASSERT_LT(signs.Approach(), 1.0f);
    }
    EXPECT_TRUE(signs.HasCard());
    ASSERT_NO_FATAL_FAILURE(LetGoOfB());
    signs.Draw();
    EXPECT_EQ(signs.Approach(), 1.0f);
    EXPECT_FALSE(signs.GetVisibility()) << "B closes once the card has arrived";
    EXPECT_FALSE(signs.HasCard());
    EXPECT_FALSE(CTimer::m_UserPause);
    padpress::ReleasePad0();
}

class BoardDouble final : public IBulletinBoard {
public:
    void GetMessages(int* indexes, int& count, int& firstUnread) const override {
        for (size_t i = 0; i < shown.size(); ++i) indexes[i] = shown[i];
        count = int(shown.size());
        firstUnread = 0;
    }
    uint32_t MessageKeyHash(int index) const override { return 0x100u + uint32_t(index); }
    void SetMessageRead(int index, bool read) override {
        if (read) marked.push_back(index);
    }
    std::vector<int> shown{4, 7, 9};
    std::vector<int> marked;
};

class Directions final : public IStoreServices {
public:
    bool IsLeftDown() const override { return left; }
    bool IsRightDown() const override { return right; }
    bool left = false, right = false;
};

// Three messages from the first: left wraps to the third (3 of 3), right
// back to the first; each message shown is marked read.
TEST(NoticeBoard, PagesWrapRoundAndEachShownIsMarkedRead) {
    BoardDouble board;
    Directions input;
    SetBulletinBoard(&board);
    SetStoreServices(&input);
    TextManager::AddText("BB_NMSGS", u"~i~ of ~i~");
    HUD2DSigns::CBulletinBoard sign;
    sign.LoadMessages();
    sign.Draw();
    EXPECT_EQ(std::u16string(sign.CounterText()), u"1 of 3");
    input.left = true;
    sign.Draw();
    EXPECT_EQ(sign.CurrentMessage(), 2);
    EXPECT_EQ(std::u16string(sign.CounterText()), u"3 of 3");
    input.left = false;
    input.right = true;
    sign.Draw();
    EXPECT_EQ(sign.CurrentMessage(), 0);
    EXPECT_EQ(board.marked, (std::vector<int>{4, 9, 4}));

    // No message: nothing to page or mark.
    board.shown.clear();
    board.marked.clear();
    sign.LoadMessages();
    sign.Draw();
    EXPECT_TRUE(board.marked.empty());
    TextManager::AddText("BB_NMSGS", u"");
    SetStoreServices(nullptr);
    SetBulletinBoard(nullptr);
    CFont::DrawFonts();
}

}  // namespace
