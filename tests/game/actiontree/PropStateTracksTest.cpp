// The prop state tracks: entity flags at the track's end, the interaction
// target's socket, handing a prop to a grappled ped, a door's transition,
// geometry searched out, and from a compiled tree the use node, the
// interaction that plays it, a node played on the prop and the use text;
// an effect on a socket, followed or not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/EntityRef.h"
#include "engine/input/UserInputManager.h"
#include "game/actiontree/tracks/PropStateTracks.h"
#include "game/anim/AnimResources.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/core/Pools.h"
#include "game/core/HudService.h"
#include "game/peds/Ped.h"
#include "game/peds/PedCategories.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/Tagging.h"
#include "engine/actiontree/GlobalName.h"
#include "game/weapons/PropAnim.h"
#include "game/world/Entity.h"
#include "game/world/References.h"
#include "support/TestEffects.h"
#include "support/TestSupport.h"
#include "writers/actiontree/CatText.h"

namespace {

struct PropStatePoolsFirst {
    PropStatePoolsFirst() { CPools::Initialise(); }
};

// A ped whose interaction target is a prop, both in the pools.
class PropStateRig : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureRegistries();
        CReferences::Init();
        SetEntityRefHooks({&HelperRegisterReference, &HelperCleanupOldReference});
        ped = new CPed;
        prop = new CPropAnim;
        ASSERT_TRUE(ped && prop);
        ped->m_pTargetProp = prop;
        context = ped->GetContext();
        ASSERT_NE(context, nullptr);
        context->m_Ped = ped;
    }
    void TearDown() override {
        ped->GetActionController()->Kill();
        prop->m_ActionController.Kill();
        delete prop;
        delete ped;
        SetEntityRefHooks({});
    }

    PropStatePoolsFirst pools;
    CPed* ped = nullptr;
    CPropAnim* prop = nullptr;
    ActionContext* context = nullptr;
};

TEST_F(PropStateRig, EntityFlagsAreSetWhenTheTrackEndsAndOnlyForWordsThePropHas) {
    PropEntityFlagsTrack track;
    track.Reset();
    track.m_nFlag = EF_VISIBLE;
    track.m_nValue = 0;
    ASSERT_TRUE(prop->GetFlag(EF_VISIBLE));
    track.Begin(context);
    EXPECT_TRUE(prop->GetFlag(EF_VISIBLE)) << "not at the beginning";
    EXPECT_FALSE(track.Update(0.02f));
    track.End();
    EXPECT_FALSE(prop->GetFlag(EF_VISIBLE));

    // Words outside 0 to 58 are refused; the words beside them stay.
    for (int word : {-1, CEntityFlags::kNumFlags, 1000}) {
        const CEntityFlags before = prop->m_flags;
        PropEntityFlagsTrack wild;
        wild.Reset();
        wild.m_nFlag = word;
        wild.Begin(context);
        wild.End();
        for (int i = 0; i < CEntityFlags::kNumFlags; ++i) EXPECT_EQ(prop->m_flags.m_words[i], before.m_words[i]);
    }
}

TEST_F(PropStateRig, TheTargetSocketIsNamedOnlyOnAProp) {
    PropSetTargetSocketTrack track;
    track.m_Socket = ActionTreeName("HingeLeft");
    track.Begin(context);
    EXPECT_EQ(ped->m_nTargetPropSocket, ActionTreeName("HingeLeft").GetValue());

    CPed* other = new CPed;
    ped->m_pTargetProp = other;
    ped->m_nTargetPropSocket = 7;
    track.Begin(context);
    EXPECT_EQ(ped->m_nTargetPropSocket, 7u);
    ped->m_pTargetProp = nullptr;
    delete other;
}

TEST_F(PropStateRig, OwnershipPassesToTheGrappledPed) {
    CPed* partner = new CPed;
    ped->SetGrappleTarget(partner);
    prop->Attach(ped);
    ASSERT_EQ(ped->m_PedMemory.m_pUsedProp.Get(), prop);

    // Shared: the partner uses it as well, the owner keeps it.
    PropTransferOwnershipTrack share;
    share.Reset();
    share.m_bShare = 1;
    share.Begin(context);
    EXPECT_EQ(partner->m_PedMemory.m_pUsedProp.Get(), prop);
    EXPECT_EQ(prop->GetUser(), ped);

    // Handed over: the owner lets it go and forgets his target.
    partner->m_PedMemory.m_pUsedProp = nullptr;
    ped->m_nTargetPropSocket = 3;
    PropTransferOwnershipTrack hand;
    hand.Reset();
    hand.Begin(context);
    EXPECT_EQ(prop->GetUser(), partner);
    EXPECT_EQ(partner->m_PedMemory.m_pUsedProp.Get(), prop);
    EXPECT_EQ(ped->m_PedMemory.m_pUsedProp.Get(), nullptr);
    EXPECT_EQ(ped->m_pTargetProp, nullptr);
    EXPECT_EQ(ped->m_nTargetPropSocket, 0u);

    // Nobody grappled: nothing moves.
    ped->SetGrappleTarget(nullptr);
    ped->m_pTargetProp = prop;
    PropTransferOwnershipTrack alone;
    alone.Reset();
    alone.Begin(context);
    EXPECT_EQ(prop->GetUser(), partner);
    prop->Release(partner);
    delete partner;
}

TEST_F(PropStateRig, OnlyADoorIntoAnotherAreaStartsItsTransition) {
    Trigger trigger;
    prop->m_pTrigger = &trigger;
    AreaTransitionManager& areas = theAreaTransitionManager();
    PropAttemptDoorTransitionTrack track;
    track.Begin(context);
    EXPECT_EQ(areas.GetTransitionTrigger(), nullptr);
    prop->SetPropFlag(PropFlag::kAreaTransition, true);
    track.Begin(context);
    EXPECT_EQ(areas.GetTransitionTrigger(), &trigger);
    areas.SetTransitionTrigger(nullptr);
    g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
    prop->m_pTrigger = nullptr;
}

TEST_F(PropStateRig, ASearchingGeometryTrackTakesThePropOutOfSightAndReach) {
    PropGeometryTrack track;
    track.Reset();
    track.m_bSearch = 1;
    track.Begin(context);
    EXPECT_FALSE(prop->GetFlag(EF_VISIBLE));
    EXPECT_FALSE(prop->GetFlag(EF_USES_COLLISION));

    // Without the search the prop itself is left as it stands.
    prop->SetFlag(EF_VISIBLE, true);
    PropGeometryTrack plain;
    plain.Reset();
    plain.Begin(context);
    EXPECT_TRUE(prop->GetFlag(EF_VISIBLE));
}

// Compiled trees: the tracks' stored fields as the tree text gives them.
class PropStateTreeRig : public PropStateRig {
protected:
    void SetUp() override {
        PropStateRig::SetUp();
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(R"(
track setuse PropSetPedAction text 32 "../Use"
track interact PropInteract
track onprop PlayOnProp text 32 "../Swung"
track spent PlayOnProp text 32 "../NotUseable/Spent"
track usetext PropUseText text 24 "HELP_SWING_GATE"
track keep Print s32 8 1
condition targeted PropTargetInteractive f32 4 0.0 s32 8 0 s32 12 0 f32 16 2.0 s32 20 0 s32 24 0 s32 28 0 s32 32 0
bank S {
  leaf Prime play setuse usetext
  leaf Use play keep
  leaf Touch play interact
  leaf Swing play onprop
  leaf Swung play keep
  leaf Finish play spent
  playable NotUseable {
    leaf Spent play keep
  }
  bank Gate {
    leaf Prompt if targeted play usetext keep
    leaf Plain play keep
  }
}
)",
                                         &image, &error))
            << error;
        tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "PropState.cat", &error));
        ASSERT_TRUE(tree) << error;
        root.root()->AddChildActionNode(tree.get());
        tree->SetParent(root.root());
        context->SetOpeningBranchRoot(tree.get());
    }
    static ActionNode* Node(const char* path) {
        ActionNode* node = ActionNode::Find(path, nullptr);
        EXPECT_TRUE(node) << path;
        return node;
    }
    void Run(const char* path) {
        ActionController* controller = ped->GetActionController();
        controller->Play(Node(path));
        controller->StartSequencedTracks(0.0f, false);
    }

    RootScope root;
    std::unique_ptr<ActionNodeBankWithCompressedData> tree;
};

TEST_F(PropStateTreeRig, AnInteractionPlaysTheUseNodeOnlyOnceOneIsSet) {
    prop->SetPropFlag(PropFlag::kNoWorldUpdate, true);
    Run("/Global/S/Touch");
    EXPECT_EQ(prop->GetUser(), nullptr) << "no use node, no attach";
    EXPECT_TRUE(prop->GetPropFlag(PropFlag::kNoWorldUpdate));
    EXPECT_EQ(ped->GetActionController()->GetCurrentNode(), Node("/Global/S/Touch"));

    Run("/Global/S/Prime");
    EXPECT_EQ(prop->m_pPedUseNode, Node("/Global/S/Use"));
    // The use text is the stored track's, and playing it changes nothing.
    const char* text = nullptr;
    for (int i = 0; Track* t = ped->GetActionController()->GetRunningTrack(i); ++i) {
        if (auto* use = dynamic_cast<PropUseTextTrack*>(t)) text = use->GetUseText();
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "HELP_SWING_GATE");
    EXPECT_EQ(prop->GetUser(), nullptr);

    Run("/Global/S/Touch");
    // Played from a track's start, the use node follows in the update.
    ped->GetActionController()->Update(0.0f);
    EXPECT_EQ(ped->GetActionController()->GetCurrentNode(), Node("/Global/S/Use"));
    EXPECT_EQ(prop->GetUser(), ped);
    EXPECT_FALSE(prop->GetPropFlag(PropFlag::kNoWorldUpdate));
    prop->Release(ped);
}

TEST_F(PropStateTreeRig, PlayOnPropPlaysTheNodeOnThePropsOwnController) {
    Run("/Global/S/Swing");
    EXPECT_EQ(prop->m_ActionController.GetCurrentNode(), Node("/Global/S/Swung"));
    EXPECT_EQ(ped->GetActionController()->GetCurrentNode(), Node("/Global/S/Swing"));
}

// The HUD's help messages as the player's targeting sets them.
class PropStateHelpLog : public NoHudService {
public:
    void SetNewHelpMessage(const char* key) override { shown = key != nullptr ? key : ""; }
    std::string shown;
};

// The player's target shows the use text of the node its own tree answers
// him with; a node without one leaves the plain prompt, and a ped who is
// not the player is shown nothing.
TEST_F(PropStateTreeRig, TheTargetedPropsTreeGivesThePlayerItsUseText) {
    PropStateHelpLog hud;
    SetHudService(&hud);
    ped->m_PedMemory.m_InteractiveTarget.m_pEntity = prop;
    struct Case {
        const char* tree;
        bool player;
        const char* shown;
    };
    const Case cases[] = {
        {"/Global/S/Gate", true, "HELP_SWING_GATE"},
        {"/Global/S/Gate/Plain", true, "USE_PROP"},
        {"/Global/S/Gate", false, ""},
    };
    for (const Case& c : cases) {
        hud.shown.clear();
        ped->m_nPedType = c.player ? PedTypeEnum::PLAYER1 : 0;
        prop->m_pActionTree = Node(c.tree);
        ped->m_PedTarget.UpdateHUDHelpText();
        EXPECT_EQ(hud.shown, c.shown) << c.tree << " player " << c.player;
    }
    // Asking the prop's tree plays nothing on the prop or the ped.
    EXPECT_EQ(prop->m_ActionController.GetCurrentNode(), nullptr);
    EXPECT_EQ(ped->GetActionController()->GetCurrentNode(), nullptr);
    prop->m_pActionTree = nullptr;
    ped->m_PedMemory.m_InteractiveTarget.m_pEntity = nullptr;
    SetHudService(nullptr);
}

// A tag location turned unusable by the tagger's node reports its tag
// finished, by its trigger and the tagger; a plain prop does not.
TEST_F(PropStateTreeRig, ATagLocationMadeUnusableReportsItsTagFinished) {
    constexpr int kTagSpotModel = 9761;
    static PropButes tagSpot;
    GlobalNameInit();
    tagSpot.m_nClassName = GlobalName::TagLocation;
    CModelInfo::Initialise();  // empty stores, whatever ran before
    CPAnimModelInfo* info = CModelInfo::AddPAnimModel(kTagSpotModel, "fen_tagspot");
    ASSERT_NE(info, nullptr);
    info->m_pPropButes = &tagSpot;
    Trigger trigger;
    trigger.m_nNameHash = 0x5eed;
    prop->m_pTrigger = &trigger;
    ped->m_nUniqueId = 321;
    while (g_Tagging.GetTagCompleted(nullptr, nullptr)) {
    }

    Run("/Global/S/Finish");
    EXPECT_EQ(prop->m_ActionController.GetCurrentNode(), Node("/Global/S/NotUseable/Spent"));
    EXPECT_FALSE(g_Tagging.GetTagCompleted(nullptr, nullptr)) << "not a tag location";

    prop->SetModelIndexNoCreate(kTagSpotModel);
    Run("/Global/S/Finish");
    unsigned hash = 0, id = 0;
    ASSERT_TRUE(g_Tagging.GetTagCompleted(&hash, &id));
    EXPECT_EQ(hash, 0x5eedu);
    EXPECT_EQ(id, 321u);
    prop->m_pTrigger = nullptr;
}

}  // namespace

namespace {

// A prop whose model has one socket, "Hinge", and the effect it names.
struct PropEffectRig : PropStatePoolsFirst {
    AM_SocketOffSet sockets[1];
    AM_Model model;
    AM_RenObj body;
    CPropAnim prop;
    ActionContext context;
    TestEffects effects{std::vector<std::string>{"fen_sparkle"}};
    PropEffectRig() {
        sockets[0].m_hash = HashUCstring("Hinge");
        sockets[0].m_offset = CVector(0.0f, 0.0f, 1.0f);
        model.m_pSockets = sockets;
        model.m_numSockets = 1;
        body.m_pModel = &model;
        prop.m_pAnimInstance = &body;
        prop.SetPosition(CVector(4.0f, 5.0f, 6.0f));
        context.m_PropAnim = &prop;
    }
    ~PropEffectRig() { prop.m_pAnimInstance = nullptr; }
    CVector EffectAt(const PropEffectTrack& track) const {
        const EffectFX* fx = track.m_Proxy.GetLiveEffect();
        EXPECT_NE(fx, nullptr);
        return fx != nullptr ? fx->m_Matrix.pos : CVector(-1.0f, -1.0f, -1.0f);
    }
};

TEST(PropEffectTrack, TheEffectFollowsItsSocketOnlyWhenAskedAndEndsWithTheTrack) {
    for (int follow : {0, 1}) {
        SCOPED_TRACE(follow);
        PropEffectRig rig;
        PropEffectTrack track;
        track.Reset();
        track.m_Socket = ActionTreeName("Hinge");
        track.m_Effect = ActionTreeName("fen_sparkle");
        track.m_bFollow = follow;
        track.Begin(&rig.context);
        const CVector start = rig.EffectAt(track);
        rig.sockets[0].m_offset = CVector(0.0f, 0.0f, 3.0f);
        EXPECT_TRUE(track.Update(0.02f));
        const CVector now = rig.EffectAt(track);
        EXPECT_NEAR(now.z - start.z, follow ? 2.0f : 0.0f, 1e-4f);
        track.End();
        EXPECT_EQ(track.m_Proxy.GetEffectContainerPtr(), nullptr);
    }

    // Without the socket the effect starts at the prop; a followed effect
    // whose prop is gone ends.
    PropEffectRig rig;
    PropEffectTrack plain;
    plain.Reset();
    plain.m_Effect = ActionTreeName("fen_sparkle");
    plain.m_bFollow = 1;
    plain.Begin(&rig.context);
    const CVector at = rig.EffectAt(plain);
    EXPECT_EQ(at.x, 4.0f);
    EXPECT_EQ(at.y, 5.0f);
    EXPECT_EQ(at.z, 6.0f);
    rig.context.m_PropAnim = nullptr;
    EXPECT_FALSE(plain.Update(0.02f));
    plain.End();
}

}  // namespace
