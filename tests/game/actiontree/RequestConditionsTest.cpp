// The controller and request conditions: request states by request and by
// button through the action map (the remote's buttons folded onto the
// pad's), the activate-time selectors, the motion intention's speed and
// direction, which controller drives the ped, the remote's throw gestures
// and the HUD's help text.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/conditions/RequestConditions.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/hud/Hud.h"
#include "game/peds/Ped.h"
#include "game/tuning/ActionMapButes.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

using AI = ActionIntention;

// Each test gets a fresh ped and a context pointing at it, writes request states or intention
// values straight into the ped's intention, and calls Match on a condition by hand. No frame is
// run in between, so a timer or flag byte keeps the value the test last gave it.
class RequestConditions : public ::testing::Test {
protected:
    // The intention belongs to the ped, so it can only be cleared once the ped exists. The action
    // map pointer is a global and is noted here because a test may replace it.
    void SetUp() override {
        EnsureRegistries();
        CPools::Initialise();
        ped = std::make_unique<CPed>();
        ped->InitActionTree();
        context.m_Ped = ped.get();
        intention().Clear();
        savedMap = ActionMapButes::s_pActionMapButes;
    }
    // The map pointer goes back first: a test may have aimed it at a local map, which is already
    // destroyed by the time this runs. The action tree is taken down while the ped is still alive.
    void TearDown() override {
        ActionMapButes::s_pActionMapButes = savedMap;
        ped->DeInitActionTree();
        ped.reset();
    }
    AI& intention() { return *ped->GetActionIntention(); }
    // Dereferences the lookup without a check, so r must be a request inside the table. Numbers
    // outside it are tried through a condition's m_Which instead.
    AI::ActionRequestState& state(AI::ActionRequest r) { return *intention().GetActionRequestState(r); }

    std::unique_ptr<CPed> ped;
    ActionContext context;
    ActionMapButes* savedMap = nullptr;
};

TEST_F(RequestConditions, ActivationsReadTheFlagByteAfterTheTimeCompare) {
    // Stored: TURBO released, time 0, >=, selector 0.
    std::vector<uint8_t> image;
    std::string error;
    // Each group in the condition line is a type, a byte offset and a value: 7 at offset 4 is the
    // request, 3 at offset 8 the activation, 0.0 at 12 the time, 5 at 16 the comparison and 0 at
    // 20 the timer selector.
    ASSERT_TRUE(actc::CompileCatText(R"(
condition released ActionRequest s32 4 7 s32 8 3 f32 12 0.0 s32 16 5 s32 20 0
bank Root {
  leaf Let if released
}
)",
                                     &image, &error))
        << error;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree(
        CompressedActionTree::decompress(image.data(), image.size(), "Requests.cat", &error));
    ASSERT_TRUE(tree) << error;
    // The cast gives null if the node's first condition was built as another type, so the check
    // below also covers the name lookup that creates it.
    auto* released = dynamic_cast<ConditionActionIntentionActionRequest*>(
        ActionNode::Find("./Let", tree.get())->GetCondition(0));
    ASSERT_NE(released, nullptr);
    EXPECT_EQ(released->m_Which, AI::TURBO);
    EXPECT_EQ(released->m_Activation, 3);

    struct Case {
        int8_t flags;
        int activation;
        bool holds;
    };
    const Case cases[] = {
        {8, 3, true},  {1, 3, false}, {3, 3, false}, {0, 3, true},   // RELEASE: neither bit 0 nor 1
        {3, 2, true},  {2, 2, true},  {8, 2, false},                 // CHARGE: either bit
        {1, 1, true},  {3, 1, true},  {2, 1, false}, {8, 1, false},  // ONE_SHOT: bit 0
        {1, 0, true},  {0, 0, false},                                // NONE reads as ONE_SHOT
    };
    // Timer and wanted time are both 0 here, so 0 >= 0 always passes and the flag byte alone
    // decides. Flags of 2, for example, satisfy CHARGE through bit 1 but not ONE_SHOT, which needs
    // bit 0.
    for (const Case& c : cases) {
        state(AI::TURBO).m_Flags = c.flags;
        state(AI::TURBO).m_fActivateTime[0] = 0.0f;
        released->m_Activation = c.activation;
        EXPECT_EQ(released->Match(&context), c.holds) << int(c.flags) << " " << c.activation;
    }
    // The time compare comes first: not yet 0.5 s since the request.
    released->m_Activation = 3;
    // Flags of 8 already read as released, so only the time can refuse: 0.25 >= 0.5 fails, while
    // 0.5 >= 0.5 passes because equality counts.
    released->m_fTime = 0.5f;
    state(AI::TURBO).m_Flags = 8;
    state(AI::TURBO).m_fActivateTime[0] = 0.25f;
    EXPECT_FALSE(released->Match(&context));
    state(AI::TURBO).m_fActivateTime[0] = 0.5f;
    EXPECT_TRUE(released->Match(&context));
}

TEST_F(RequestConditions, SelectorsAndRequestsOutsideTheTable) {
    ConditionActionIntentionActionRequest request;
    request.Reset();
    request.m_Which = AI::JUMP;
    request.m_Activation = 2;
    request.m_fTime = 1.0e30f;
    struct Case {
        int selector;
        float second;  // the timer between the two latest activations
        bool holds;
    };
    // Selector 2 reads "never", so >= any finite time holds; selector 1
    // holds only after a second activation.
    const Case cases[] = {{2, 0.0f, false}, {1, 0.0f, false}, {1, 3.0e30f, true}, {3, 1.0f, false}};
    for (const Case& c : cases) {
        request.m_TimerSelector = c.selector;
        // Only timer slot 1 changes between rows and the flag byte stays as Clear left it. With
        // selector 1 the wanted 1.0e30 refuses 0 and accepts 3.0e30.
        state(AI::JUMP).m_fActivateTime[1] = c.second;
        EXPECT_EQ(request.Match(&context), c.holds) << c.selector;
    }
    for (int outside : {-1, 54, 1000}) {
        request.m_Which = outside;
        EXPECT_FALSE(request.Match(&context)) << outside;
    }
    // Without a ped there is no intention.
    request.m_Which = AI::JUMP;
    request.m_TimerSelector = 2;
    ActionContext none;
    EXPECT_FALSE(request.Match(&none));
}

TEST_F(RequestConditions, ButtonsGoThroughTheActionMapWithTheRemoteFoldedOn) {
    ActionMapButes map;
    map.Reset();
    // With every other button mapped to no request, a match can only come from the two entries set
    // below.
    for (int i = 0; i < ActionMapButes::kTypes; ++i) map.m_Requests[i] = AI::NONE;
    map.m_Requests[12] = AI::GRAPPLE;  // R1
    map.m_Requests[7] = AI::JUMP;      // CROSS
    ActionMapButes::s_pActionMapButes = &map;
    // GRAPPLE is the one request made, so a button matches only if its lookup ends there. The
    // default button 7 leads to JUMP and fails; 28 is folded onto 12 and succeeds.
    state(AI::GRAPPLE).m_Flags = AI::kRequestedNow;

    ConditionActionRequestButton button;
    button.Reset();
    EXPECT_EQ(button.m_Which, 7);  // CROSS by default
    EXPECT_FALSE(button.Match(&context));
    button.m_Which = 28;  // the remote's shake reads R1
    EXPECT_EQ(ConditionActionRequestButton::RequestForButton(28), AI::GRAPPLE);
    EXPECT_TRUE(button.Match(&context));
    button.m_Which = 12;
    EXPECT_TRUE(button.Match(&context));
    // Any selector but 0 holds once the time compare does.
    state(AI::GRAPPLE).m_Flags = 0;
    button.m_TimerSelector = 2;
    button.m_fTime = 5.0f;
    EXPECT_TRUE(button.Match(&context));
    // The selector and time still hold the values that just matched for button 12, so the refusal
    // comes from the button number and not from the timing.
    for (int outside : {30, 31, -1}) {
        button.m_Which = outside;
        EXPECT_FALSE(button.Match(&context)) << outside;
    }
    // No action map: no request to test.
    ActionMapButes::s_pActionMapButes = nullptr;
    button.m_Which = 12;
    EXPECT_FALSE(button.Match(&context));
}

TEST_F(RequestConditions, MotionIntentionSpeedAndDirection) {
    ConditionMotionIntentionSpeed speed;
    speed.Reset();
    // The same literal is used for the limit and the throttle, so the two are exactly equal: the
    // default comparison accepts equality, and the strict < set later rejects it.
    speed.m_fSpeed = 0.3f;
    intention().m_fThrottle = 0.29f;
    EXPECT_FALSE(speed.Match(&context));
    intention().m_fThrottle = 0.3f;
    EXPECT_TRUE(speed.Match(&context));
    speed.m_Op = 2;  // <
    EXPECT_FALSE(speed.Match(&context));

    // Facing +y; the intention points along +x, a quarter turn clockwise.
    ped->SetHeading(0.0f);
    const CVector forward = ped->GetForwardVector();
    // Swapping the components and negating the new y turns a vector clockwise by a quarter: a
    // forward of (0, 1) becomes (1, 0).
    const CVector right(forward.y, -forward.x, 0.0f);
    intention().m_IntentionVectors[0] = right;
    ConditionMotionIntentionDirection direction;
    direction.Reset();
    EXPECT_FALSE(direction.Match(&context));  // 90 degrees off the 45-degree cone
    direction.m_fOffset = -1.5707964f;        // the cone turned clockwise
    EXPECT_TRUE(direction.Match(&context));
    // Positive offsets turn the cone counter-clockwise, to the ped's left, which leaves the
    // intention half a turn away from its centre.
    direction.m_fOffset = 1.5707964f;
    EXPECT_FALSE(direction.Match(&context));
    intention().m_IntentionVectors[0] = forward;
    direction.m_fOffset = 0.0f;
    EXPECT_TRUE(direction.Match(&context));
}

TEST_F(RequestConditions, ANodeRequestNamesTheNodeBeingMatched) {
    ActionNodePlayableLeafImplementation wave, bow;
    wave.m_Name.SetString("Wave");
    bow.m_Name.SetString("Bow");
    ConditionIntentionActionNodeRequest asked;
    // The request is made once; from here only the node under test changes, and its name is what
    // gets compared.
    intention().SetActionNodeRequest(ActionTreeName("Wave"));
    EXPECT_FALSE(asked.Match(&context));  // no node under test
    context.m_pNodeUnderTest = &wave;
    EXPECT_TRUE(asked.Match(&context));
    context.m_pNodeUnderTest = &bow;
    EXPECT_FALSE(asked.Match(&context));
    // The nodes are locals while the context lives on in the fixture, so the pointer must not
    // outlast them.
    context.m_pNodeUnderTest = nullptr;
}

TEST_F(RequestConditions, ControllerFirstPersonAndHudText) {
    CPed* saved0 = g_Controller0Ped;
    CPed* saved1 = g_Controller1Ped;
    CPed other;
    struct Case {
        CPed* pad0;
        CPed* pad1;
        int second, either;
        bool scripts;
        bool holds;
    };
    // By default only the first pad's ped counts, m_bSecond asks for the second pad's, and
    // m_bEither takes both. The second row shows that input disabled by scripts refuses even the
    // right ped, and the last that m_bEither still needs the ped to be on one of the pads.
    const Case cases[] = {
        {ped.get(), nullptr, 0, 0, true, true},  {ped.get(), nullptr, 0, 0, false, false},
        {&other, ped.get(), 0, 0, true, false},  {&other, ped.get(), 1, 0, true, true},
        {&other, ped.get(), 0, 1, true, true},   {&other, nullptr, 0, 1, true, false},
    };
    ConditionController controller;
    for (const Case& c : cases) {
        g_Controller0Ped = c.pad0;
        g_Controller1Ped = c.pad1;
        controller.m_bSecond = c.second;
        controller.m_bEither = c.either;
        g_UserInputManager.SetInputEnabledFromScripts(c.scripts);
        EXPECT_EQ(controller.Match(&context), c.holds);
    }
    g_UserInputManager.SetInputEnabledFromScripts(true);
    // Both globals were aimed at peds that die with this test, so the saved ones must go back.
    g_Controller0Ped = saved0;
    g_Controller1Ped = saved1;

    const int savedCamera = g_CameraManager.m_CurrentCameraType;
    ConditionFirstPerson firstPerson;
    g_CameraManager.m_CurrentCameraType = CAMERA_FIRST_PERSON;
    // The camera type is read from the global camera manager, so no context is needed.
    EXPECT_TRUE(firstPerson.Match(nullptr));
    g_CameraManager.m_CurrentCameraType = CAMERA_FOLLOW;
    EXPECT_FALSE(firstPerson.Match(nullptr));
    g_CameraManager.m_CurrentCameraType = savedCamera;

    ConditionCheckHudText text;
    text.Reset();
    text.m_Text.SetString("HLP_LADDER");
    CHud::SetNewHelpMessage("HLP_FENCE");
    EXPECT_FALSE(text.Match(nullptr));
    CHud::SetNewHelpMessage_R("HLP_LADDER", 1.0f);
    EXPECT_TRUE(text.Match(nullptr)) << "any of the three help messages";
    // A condition without a text matches nothing, even right after a help message was set.
    text.m_Text.SetString(nullptr);
    EXPECT_FALSE(text.Match(nullptr));
    CHud::SetNewHelpMessage(nullptr);
}

TEST(WiiGrappleThrow, GesturesOfTheTwoTrackers) {
    using A = ConditionWiiGrappleThrow::Acceleration;
    struct Case {
        int gesture;
        A a, b;
        bool holds;
    };
    // The rows sit on both sides of the limits: 1.7 sideways is too little and 1.9 enough, 1.4
    // upward too little and 1.6 enough. Gestures 5 and 6 need both trackers: with the first at
    // -2.1, the second passes at -1.7 and fails at -1.5. The last row repeats the input that
    // satisfies 6 under number 7, which is no gesture and so fails.
    const Case cases[] = {
        {0, {1.7f, 1.4f, 0}, {0, 0, 0}, false},  // no gesture at all
        {0, {1.9f, 0, 0}, {0, 0, 0}, true},
        {1, {1.9f, 0, 0}, {0, 0, 0}, true},
        {1, {1.7f, 1.6f, 0}, {0, 0, 0}, false},  // a gesture, not to the right
        {2, {-1.9f, 0, 0}, {0, 0, 0}, true},
        {3, {0.5f, 1.6f, 0}, {0, 0, 0}, true},
        {4, {0.5f, -2.1f, 0}, {0, 0, 0}, true},
        {4, {2.5f, -2.1f, 0}, {0, 0, 0}, false},  // sideways
        {5, {0, 1.7f, 0}, {0, 0, 1.7f}, true},
        {5, {0, 1.7f, 0}, {0, 1.0f, 1.0f}, false},
        {6, {0, -2.1f, 0}, {0, -1.7f, 0}, true},
        {6, {0, -2.1f, 0}, {0, -1.5f, 0}, false},
        {7, {0, -2.1f, 0}, {0, -1.7f, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConditionWiiGrappleThrow::IsGesture(c.gesture, c.a, c.b), c.holds) << c.gesture;
}

}  // namespace
