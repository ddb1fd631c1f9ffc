#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/Hash.h"
#include "base/Trace.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/ActionController.h"
#include "engine/actiontree/CompressedActionTree.h"
#include "engine/actiontree/EntityRef.h"
#include "game/actiontree/tracks/NISobjectTrack.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/core/Pools.h"
#include "game/flow/EngineHooks.h"
#include "game/peds/Ped.h"
#include "game/progress/SeasonManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/areas/Trigger.h"
#include "game/anim/CutsceneObject.h"
#include "game/world/References.h"
#include "support/PropModelTestSupport.h"
#include "support/TestSupport.h"
#include "support/StandIns.h"
#include "writers/actiontree/CatText.h"

namespace {

// Tracks that reach peds and cutscene objects, with real entities whose
// references the game's reference list keeps.
class GameNodeTracks : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        InstallGameHooks();  // the season a scene's objects follow
    }
    void SetUp() override {
        EnsureRegistries();
        CReferences::Init();
        SetEntityRefHooks({&HelperRegisterReference, &HelperCleanupOldReference});
        m_SavedChapter = standins::Chapter();
    }
    void TearDown() override {
        standins::SetChapter(m_SavedChapter);
        SetEntityRefHooks({});
    }

    void Load(const std::string& text) {
        std::vector<uint8_t> image;
        std::string error;
        ASSERT_TRUE(actc::CompileCatText(text, &image, &error)) << error;
        m_Tree.reset(CompressedActionTree::decompress(image.data(), image.size(), "Test.cat", &error));
        ASSERT_TRUE(m_Tree) << error;
        m_Root.root()->AddChildActionNode(m_Tree.get());
        m_Tree->SetParent(m_Root.root());
    }
    static ActionNode* Node(const char* path) {
        ActionNode* node = ActionNode::Find(path, nullptr);
        EXPECT_TRUE(node) << path;
        return node;
    }

    RootScope m_Root;
    std::unique_ptr<ActionNodeBankWithCompressedData> m_Tree;
    int m_SavedChapter = 0;
};

// In winter an object track also takes the object whose model carries the
// winter suffix, and the first such object in list order wins; outside
// winter only the plain name matches. The owning node lives as long as the
// object's branch.
TEST_F(GameNodeTracks, CutsceneObjectTrackFindsTheWinterModel) {
    Load(R"(
track nis  NISobject text 32 "../Branch" text 40 "Lamp"
track hold Print s32 8 1 f32 16 0.5
bank T {
  leaf Scene play nis
  leaf Branch play hold
}
)");
    AM_Model winterModel, plainModel;
    winterModel.m_nNameKey = HashUCstring("LAMP_w");
    plainModel.m_nNameKey = HashUCstring("lamp");
    AM_RenObj winterObj, plainObj;
    winterObj.m_pModel = &winterModel;
    plainObj.m_pModel = &plainModel;
    CCutsceneObject* winter = new CCutsceneObject;
    CCutsceneObject* plain = new CCutsceneObject;
    ASSERT_TRUE(winter && plain);
    winter->m_pAnimInstance = &winterObj;
    plain->m_pAnimInstance = &plainObj;
    CCutsceneMgr::ms_pCutsceneObjects[3] = winter;
    CCutsceneMgr::ms_pCutsceneObjects[7] = plain;

    const struct {
        int chapter;
        AM_RenObj* expected;
    } cases[] = {{2, &winterObj}, {0, &plainObj}, {3, &plainObj}};
    for (const auto& c : cases) {
        standins::SetChapter(c.chapter);
        ActionController controller;
        ActionContext context;
        context.m_pController = &controller;
        controller.m_pContext = &context;
        controller.Play(Node("/Global/T/Scene"));
        controller.Update(0.25f);
        auto* track = static_cast<NISobjectTrack*>(controller.GetRunningTrack(0));
        ASSERT_TRUE(track && track->IsType(NISobjectTrack::GetNISobjectTrack()));
        EXPECT_EQ(track->m_Context.m_pRenderObject, c.expected) << c.chapter;
        EXPECT_EQ(context.m_pRenderObject, nullptr);
        EXPECT_EQ(track->m_Controller.m_pCurrentNode, Node("/Global/T/Branch"));
        controller.Update(0.25f);
        controller.Update(0.25f);  // the branch ends here
        EXPECT_EQ(controller.m_pCurrentNode, Node("/Global/T/Scene"));
        controller.Update(0.25f);
        EXPECT_EQ(controller.m_pCurrentNode, nullptr);
    }

    CCutsceneMgr::ms_pCutsceneObjects[3] = nullptr;
    CCutsceneMgr::ms_pCutsceneObjects[7] = nullptr;
    winter->m_pAnimInstance = nullptr;
    plain->m_pAnimInstance = nullptr;
    delete winter;
    delete plain;
}

// PlayOnTarget plays on the grappled ped, marks it receiver and gives it the
// attacker's tree as second virtual id; without a target nothing happens.
TEST_F(GameNodeTracks, PlayOnTargetPlaysOnTheGrappledPed) {
    Load(R"(
track grab PlayOnTarget text 32 "../Held" s32 44 0
track keep Print s32 8 1
bank T {
  leaf Grab play grab keep
  leaf Held play keep
}
)");
    CPed* attacker = new CPed;
    CPed* target = new CPed;
    ASSERT_TRUE(attacker && target);
    ActionContext* context = attacker->GetContext();
    context->m_Ped = attacker;
    context->SetOpeningBranchRoot(m_Tree.get());
    ActionController* controller = attacker->GetActionController();

    controller->Play(Node("/Global/T/Grab"));
    controller->Update(0.25f);
    EXPECT_EQ(target->GetActionController()->m_pCurrentNode, nullptr);
    EXPECT_FALSE(target->m_bGrappleRCV);

    attacker->SetGrappleTarget(target);
    target->SetGrappleTarget(attacker);
    trace::Enable(true);
    trace::Clear();
    controller->Play(Node("/Global/T/Grab"));
    controller->Update(0.25f);
    ActionController* held = target->GetActionController();
    EXPECT_EQ(held->m_pCurrentNode, Node("/Global/T/Held"));
    EXPECT_EQ(held->m_RunningTracks.GetCount(), 1);  // begun at once
    EXPECT_TRUE(target->m_bGrappleRCV);
    const std::vector<std::string> calls = trace::Take();
    trace::Enable(false);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "CPed::CancelAllSpeech(1, 25)"), 0) << "not silenced";
    EXPECT_EQ(target->GetContext()->GetCurrentVirtualID(), static_cast<int32_t>(ActionTreeName("T").m_Value));

    controller->Kill();
    held->Kill();
    delete target;
    delete attacker;
}

// Play matches against the owner ped's own context and plays on its action
// controller; without repeat it plays once.
TEST_F(GameNodeTracks, PlayTrackPlaysOnTheOwnerPedsActionController) {
    Load(R"(
track doplay Play text 32 "../Extra" s32 40 0 s32 44 0
track keep Print s32 8 1
bank T {
  leaf Task play doplay keep
  leaf Extra play keep
}
)");
    CPed* ped = new CPed;
    ASSERT_TRUE(ped);
    ActionController task;
    ActionContext taskContext;
    taskContext.m_pController = &task;
    task.m_pContext = &taskContext;
    taskContext.m_Ped = ped;
    task.Play(Node("/Global/T/Task"));
    task.Update(0.25f);
    EXPECT_EQ(ped->GetActionController()->m_pCurrentNode, Node("/Global/T/Extra"));
    EXPECT_EQ(task.m_RunningTracks.GetCount(), 1);  // the play track ended
    EXPECT_EQ(task.m_pCurrentNode, Node("/Global/T/Task"));
    ped->GetActionController()->Kill();
    task.Kill();
    delete ped;
    EXPECT_EQ(taskContext.m_Ped.Get(), nullptr);
}

// The door camera track executes the camera node named by the door's
// trigger, the default one when there is none of that name, and nothing
// for a prop that is not a door.
TEST_F(GameNodeTracks, ExecuteDoorFindsTheDoorsCameraNode) {
    Load(R"(
track door ExecuteDoor
track keep Print s32 8 1
track cam  Print s32 8 1
bank Door {
  leaf Use play door keep
  bank Door_Cameras {
    leaf FrontGate play cam
    leaf Default play cam
  }
}
)");
    constexpr int kDoorModel = 7000;
    CModelInfo::Initialise();
    CPAnimModelInfo* info = CModelInfo::AddPAnimModel(kDoorModel, "gate_door");
    ASSERT_TRUE(info);
    CPed* ped = new CPed;
    CPropAnim* prop = new CPropAnim;
    ASSERT_TRUE(ped && prop);
    Trigger trigger;
    prop->m_pTrigger = &trigger;
    prop->m_nModelIndex = kDoorModel;
    ped->m_pTargetProp = prop;

    const struct {
        const char* triggerName;
        bool door;
        const char* expected;  // null: nothing executed
    } cases[] = {
        {"FrontGate", true, "/Global/Door/Door_Cameras/FrontGate"},
        {"BackGate", true, "/Global/Door/Door_Cameras/Default"},
        {"FrontGate", false, nullptr},
    };
    for (const auto& c : cases) {
        trigger.m_nNameHash = HashUCstring(c.triggerName);
        MakeTestDoor(*info, c.door);
        ActionController controller;
        ActionContext context;
        context.m_pController = &controller;
        controller.m_pContext = &context;
        context.m_Ped = ped;
        controller.Play(Node("/Global/Door/Use"));
        controller.Update(0.25f);
        // The door track is gone after its update; the camera track runs.
        ASSERT_EQ(controller.m_RunningTracks.GetCount(), c.expected ? 2 : 1) << c.triggerName;
        if (c.expected) {
            EXPECT_EQ(controller.GetRunningTrack(1)->m_pCompressedTrack, Node(c.expected)->GetCompressedTrack(0));
        }
        controller.Kill();
    }

    prop->m_nModelIndex = -1;
    delete prop;
    delete ped;
    CModelInfo::Initialise();
}

// A copied context registers its own reference to the ped.
TEST_F(GameNodeTracks, CopiedContextsBothLoseTheDeletedPed) {
    CPed* ped = new CPed;
    ASSERT_TRUE(ped);
    auto a = std::make_unique<ActionContext>();
    a->m_Ped = ped;
    ActionContext b;
    b = *a;
    EXPECT_EQ(b.m_Ped.Get(), ped);
    delete ped;
    EXPECT_EQ(a->m_Ped.Get(), nullptr);
    EXPECT_EQ(b.m_Ped.Get(), nullptr);
}

}  // namespace
