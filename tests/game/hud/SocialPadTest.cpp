// The social pad: which actions it offers a target, the pad's brightness,
// and what it offers no one.
#include <gtest/gtest.h>

#include <string>

#include "base/Timer.h"
#include "game/core/ModelIndices.h"
#include "engine/input/Pads.h"
#include "game/hud/HUDSocial.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/HUDSocialRules.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/world/World.h"
#include "support/WorldTestSupport.h"

namespace social_pad_test {

using namespace social;

// Names an action so that a failed EXPECT_STREQ prints words instead of numbers. The table must
// keep the order of the Action enum, since the action is the index; kNone is answered before the
// table is touched. A new action needs its name here, or the lookup runs past the fourteen
// entries.
const char* ActionName(Action a) {
    static const char* const names[] = {"Apologize", "SmoothTalk", "Flirt", "Kiss",  "Follow", "Taunt", "Shove",
                                        "Humiliate", "Stop",       "Gift",  "Dismiss", "Join", "Greet", "Burn"};
    return a == kNone ? "none" : names[a];
}

// A townsperson three metres off who feels nothing in particular.
TargetFacts StrangerFacts() {
    TargetFacts f;
    // Squared distance: three metres give 9, so the limits in the cases below are squared too.
    f.dist2 = 9.0f;
    f.emotion = 5;
    f.pedType = 6;
    f.ambient = true;
    f.healthRatio = 1.0f;
    // At full health (1.0) the stranger is well above this limit; the weak cases set 0.2 to fall
    // below it.
    f.humiliateBelow = 0.3f;
    return f;
}

// Each row changes a few of the stranger's facts and names the lower and right-hand actions
// expected. Neighbouring rows often differ by one fact, so a failure points at the rule that
// moved: 1.5 gives a shove and 1.6 a taunt, which puts that limit between 1.22 and 1.26 metres.
TEST(SocialRules, TheLowerAndRightHandActionsByTheTargetsFacts) {
    struct Case {
        const char* what;
        void (*shape)(TargetFacts&);
        Action lower, right;
    };
    const Case cases[] = {
        {"a stranger", [](TargetFacts&) {}, kGreet, kTaunt},
        {"close enough to shove", [](TargetFacts& f) { f.dist2 = 1.5f; }, kGreet, kShove},
        {"just beyond a shove", [](TargetFacts& f) { f.dist2 = 1.6f; }, kGreet, kTaunt},
        {"a shove needs a free ped", [](TargetFacts& f) { f.dist2 = 1.0f, f.free = false; }, kGreet, kTaunt},
        {"gifted: greet and taunt only",
         [](TargetFacts& f) { f.gifted = true, f.dist2 = 0.5f, f.readyToBeKissed = true; }, kGreet, kTaunt},
        {"an ally: nothing", [](TargetFacts& f) { f.ally = true; }, kNone, kNone},
        {"an ally ready to kiss still kisses",
         [](TargetFacts& f) { f.ally = true, f.readyToBeKissed = true, f.dist2 = 0.8f; }, kKiss, kNone},
        {"attacking the player", [](TargetFacts& f) { f.attacking = true; }, kApologize, kTaunt},
        {"the mascot meets a ped of type 2", [](TargetFacts& f) { f.mascot = true, f.pedType = 2; }, kGift, kTaunt},
        {"asks for a gift the player holds",
         [](TargetFacts& f) { f.giftType = 5, f.willAcceptGift = true, f.asksForGift = true, f.playerHasGift = true; },
         kGift, kTaunt},
        {"declines gifts",
         [](TargetFacts& f) {
             f.giftType = 5, f.willAcceptGift = true, f.asksForGift = true, f.playerHasGift = true;
             // The one fact that differs from the row before, turning its gift into a greeting.
             f.giftsDeclined = true;
         },
         kGreet, kTaunt},
        {"wishes flowers but laughs at the clothes",
         [](TargetFacts& f) { f.giftType = 2, f.willAcceptGift = true, f.giftWish = true, f.laughsAtClothes = true; },
         kGreet, kTaunt},
        {"a mission character the player wronged",
         [](TargetFacts& f) { f.emotion = 1, f.remembered[0] = true, f.missionCharacter = true, f.ambient = false; },
         kApologize, kTaunt},
        {"an authority while the player is in trouble",
         [](TargetFacts& f) { f.authority = true, f.punishmentPoints = 3; }, kApologize, kTaunt},
        {"a scenario authority is greeted",
         [](TargetFacts& f) { f.authority = true, f.punishmentPoints = 3, f.scenario = true; }, kGreet, kTaunt},
        {"a young woman once flirting is unlocked",
         [](TargetFacts& f) { f.female = true, f.pedSize = 1, f.flirtOk = true; }, kFlirt, kTaunt},
        {"an elderly woman is greeted",
         [](TargetFacts& f) { f.female = true, f.pedSize = 1, f.flirtOk = true, f.elderly = true; }, kGreet, kTaunt},
        {"a weak man within reach is humiliated",
         [](TargetFacts& f) { f.healthRatio = 0.2f, f.dist2 = 2.0f; }, kGreet, kHumiliate},
        {"a weak woman is shoved instead",
         [](TargetFacts& f) { f.healthRatio = 0.2f, f.dist2 = 1.0f, f.female = true; }, kGreet, kShove},
        {"a snubbed partner with the fourth skill: apologize or burn",
         [](TargetFacts& f) {
             f.socialTargetIsPlayer = true, f.emotion = 1, f.playerRemembersTarget = true, f.english4 = true;
         },
         kApologize, kBurn},
    };
    for (const Case& c : cases) {
        // Facts are built anew for each row, so nothing a row sets reaches the next.
        TargetFacts f = StrangerFacts();
        c.shape(f);
        // false leaves humiliate at its short reach; the next test covers the wide one.
        const Choice choice = ChooseActions(f, false);
        EXPECT_STREQ(ActionName(choice.lower), ActionName(c.lower)) << c.what;
        EXPECT_STREQ(ActionName(choice.right), ActionName(c.right)) << c.what;
    }
    // The errand step is reached only when no earlier rule chose.
    TargetFacts scenario = StrangerFacts();
    scenario.scenario = true;
    // A scenario ped gets step 1, an ordinary stranger step 2. Once the scenario ped attacks, the
    // apology is chosen first and the step stays 0.
    EXPECT_EQ(ChooseActions(scenario, false).errandStep, 1);
    EXPECT_EQ(ChooseActions(StrangerFacts(), false).errandStep, 2);
    scenario.attacking = true;
    EXPECT_EQ(ChooseActions(scenario, false).errandStep, 0);
}

TEST(SocialRules, HumiliateReachesFurtherOnceItOrAShoveWasOffered) {
    const struct {
        float dist2;
        bool wide;
        Action right;
    } cases[] = {
        {2.46f, false, kHumiliate}, {2.5f, false, kTaunt}, {2.5f, true, kHumiliate},
        {3.0f, true, kHumiliate},   {3.1f, true, kTaunt},
    };
    for (const auto& c : cases) {
        TargetFacts f = StrangerFacts();
        f.emotion = 4;  // humiliation is open to him at any health
        f.dist2 = c.dist2;
        EXPECT_STREQ(ActionName(ChooseActions(f, c.wide).right), ActionName(c.right)) << c.dist2 << (c.wide ? " wide" : "");
    }
}

// The pad over real peds: the player aims at a townsperson.
class SocialPad : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_world::StartPoolsAndWorld(); }
    void SetUp() override {
        m_nNow = CTimer::m_snTimeInMilliseconds;
        CTimer::m_snTimeInMilliseconds = 60000;
        // The pad reaches its parts through this global array, so the whole of it is saved here
        // and put back in TearDown.
        for (int id = 0; id < CHud::kComponents; ++id) m_apSaved[id] = CHud::m_HUDComponentPtrArray[id];
        for (int a = 0; a < kActionCount; ++a) {
            m_aActions[a] = new HUDSocialAction(a);
            // Action components sit in consecutive places from kFirstComponent, in the order of
            // the Action enum.
            CHud::m_HUDComponentPtrArray[kFirstComponent + a] = m_aActions[a];
        }
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL] = &m_Pad;
        CHud::m_HUDComponentPtrArray[HUDComponentEnum::SOCIAL_ERRANDS] = &m_Errands;
        m_pSavedPlayer = CWorld::Player.m_pPed;
        m_pPlayer = new CPed;
        m_pPlayer->m_nPedType = PedTypeEnum::PLAYER1;
        m_pPlayer->SetPosition(CVector(0.0f, 0.0f, 1.0f));
        CWorld::Player.m_pPed = m_pPlayer;
        m_pTarget = new CPed;
        m_pTarget->m_nPedType = PedTypeEnum::TOWNPERSON;
        m_pTarget->m_nCreatedBy = 1;
        // 2.5 metres away, 6.25 squared: outside the reach of a shove and of humiliate, so the
        // right-hand action starts as taunt.
        m_pTarget->SetPosition(CVector(2.5f, 0.0f, 1.0f));
        m_pPlayer->m_PedTarget.SetTarget(m_pTarget);
    }
    // The player pointer and the component array are put back before the objects they pointed at
    // are deleted, so neither global is left pointing at freed memory.
    void TearDown() override {
        CWorld::Player.m_pPed = m_pSavedPlayer;
        delete m_pTarget;
        delete m_pPlayer;
        for (int id = 0; id < CHud::kComponents; ++id) CHud::m_HUDComponentPtrArray[id] = m_apSaved[id];
        for (HUDSocialAction* a : m_aActions) delete a;
        CTimer::m_snTimeInMilliseconds = m_nNow;
    }
    bool Offered(Action a) const { return m_aActions[a]->GetVisibility(); }

    HUDSocial m_Pad;
    HUDSocialErrands m_Errands;
    // Owned by the fixture and indexed by Action.
    HUDSocialAction* m_aActions[kActionCount] = {};
    HUDComponent* m_apSaved[CHud::kComponents] = {};
    CPed* m_pSavedPlayer = nullptr;
    CPed* m_pPlayer = nullptr;
    CPed* m_pTarget = nullptr;
    uint32_t m_nNow = 0;
};

TEST_F(SocialPad, ATownspersonGetsGreetAndTauntAndAShoveWhenClose) {
    m_Pad.Draw();
    EXPECT_TRUE(Offered(kGreet));
    EXPECT_TRUE(Offered(kTaunt));
    EXPECT_FALSE(Offered(kShove));
    EXPECT_TRUE(m_Pad.DrawnThisFrame());
    EXPECT_EQ(m_Pad.LastFrame().padAlpha, 255) << "a lower action lights the pad";

    // One metre, 1.0 squared, is inside the shove limit, and the shove takes taunt's place.
    m_pTarget->SetPosition(CVector(1.0f, 0.0f, 1.0f));
    m_Pad.Draw();
    EXPECT_TRUE(Offered(kShove));
    EXPECT_FALSE(Offered(kTaunt));

    // The pad never offers the five shared actions.
    for (Action a : {kFollow, kStop, kDismiss, kJoin, kSmoothTalk}) {
        // Shown by hand first, so that finding it hidden proves Draw hid it.
        m_aActions[a]->SetVisibility(true);
        m_Pad.Draw();
        EXPECT_FALSE(Offered(a)) << ActionName(a);
    }
}

TEST_F(SocialPad, NoPadForAFarTargetOrNone) {
    m_pTarget->SetPosition(CVector(6.5f, 0.0f, 1.0f));
    m_Pad.Draw();
    EXPECT_FALSE(m_Pad.DrawnThisFrame());
    for (HUDSocialAction* a : m_aActions) EXPECT_FALSE(a->GetVisibility()) << a->Action();

    m_pPlayer->m_PedTarget.SetTarget(nullptr);
    m_Pad.Draw();
    EXPECT_FALSE(m_Pad.DrawnThisFrame());
}

// A rat, the punch bag or a dog is no one to greet: no action, no pad.
TEST_F(SocialPad, NoPadForARatThePunchBagOrADog) {
    // The model ids are globals that outlive the test, so they are kept here and put back at the
    // end.
    const int saved[] = {MI_RATPED, MI_PUNCHBAG, MI_PITBULL};
    MI_RATPED = 900, MI_PUNCHBAG = 901, MI_PITBULL = 902;
    // At one metre a townsperson would get greet and shove, so an empty pad can come from the
    // model alone.
    m_pTarget->SetPosition(CVector(1.0f, 0.0f, 1.0f));
    for (int model : {900, 901, 902}) {
        m_pTarget->m_nModelIndex = static_cast<int16_t>(model);
        m_Pad.Draw();
        EXPECT_FALSE(m_Pad.DrawnThisFrame()) << model;
        for (HUDSocialAction* a : m_aActions) EXPECT_FALSE(a->GetVisibility()) << model << " " << a->Action();
    }
    m_pTarget->m_nModelIndex = -1;
    MI_RATPED = saved[0], MI_PUNCHBAG = saved[1], MI_PITBULL = saved[2];
}

TEST_F(SocialPad, ARefusedActionIsDrawnGreyOnceAndDimsThePad) {
    m_pTarget->m_PedSocial.m_aPlayerActionDisabled[kGreet] = 1;
    m_Pad.Draw();
    // The pad draws the refused action first and hides it afterwards. Visibility alone could not
    // tell this from an action that was never chosen, so the drawn alpha is checked as well.
    EXPECT_EQ(m_aActions[kGreet]->m_nDrawnAlpha, 128) << "drawn greyed this frame";
    EXPECT_FALSE(Offered(kGreet)) << "and hidden, so the tree cannot play it";
    EXPECT_EQ(m_aActions[kTaunt]->m_nDrawnAlpha, 255);
    // Taunt is still offered, but it is a right-hand action and does not light the pad.
    EXPECT_EQ(m_Pad.LastFrame().padAlpha, 128) << "no lower action stayed";
}

TEST_F(SocialPad, AScenarioPedPutsGreetInErrandModeAndShowsTheErrands) {
    // Hidden beforehand, so that its being visible below is the pad's doing.
    m_Errands.SetVisibility(false);
    m_pTarget->m_bScenarioPed = true;
    m_Pad.Draw();
    EXPECT_TRUE(Offered(kGreet));
    EXPECT_TRUE(m_aActions[kGreet]->m_bErrandMode);
    EXPECT_TRUE(m_Errands.GetVisibility());
    EXPECT_TRUE(m_Errands.m_bErrandPed);

    // Another ped takes errand mode away and hides the line, unless a
    // script put the line itself in errand mode.
    m_pTarget->m_bScenarioPed = false;
    m_Pad.Draw();
    EXPECT_FALSE(m_aActions[kGreet]->m_bErrandMode);
    EXPECT_FALSE(m_Errands.GetVisibility());
    EXPECT_FALSE(m_Errands.m_bErrandPed);
    m_Errands.SetVisibility(true);
    // Plays the script's part. The ped is the same ordinary one whose last Draw hid the line, so
    // what keeps it up now is the line's own state.
    m_Errands.SetIconText(true, "ERRANDS_LEFT", true, 2.0f);
    m_Pad.Draw();
    EXPECT_TRUE(m_Errands.GetVisibility());
}

}  // namespace social_pad_test
