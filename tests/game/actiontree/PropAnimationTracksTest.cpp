// The prop animation tracks: animations named after the prop's model, a
// door's "OPEN" starting its area change, a missing animation, the mini
// cutscene's clock, the parametric and attached variants; and the props
// hung on and taken off a prop's sockets.
#include <gtest/gtest.h>

#include "base/Hash.h"
#include "base/Matrix.h"
#include "engine/actiontree/ActionContext.h"
#include "engine/actiontree/registry/TrackRegistry.h"
#include "engine/input/UserInputManager.h"
#include "game/peds/PedEnums.h"
#include "game/actiontree/tracks/PropAnimationTracks.h"
#include "game/actiontree/tracks/PropAttachmentTracks.h"
#include "game/anim/AnimationManager.h"
#include "game/anim/CutsceneMgr.h"
#include "game/areas/AreaTransitionManager.h"
#include "game/areas/Trigger.h"
#include "game/core/CutsceneActivity.h"
#include "game/core/ModelIndices.h"
#include "game/peds/Ped.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/World.h"
#include "game/world/WorldQueryFixture.h"
#include "support/StreamingRecords.h"
#include "support/TestSupport.h"

namespace {

constexpr int kAnimDoorModel = 9531, kAnimPedModel = 9532, kAnimKnobModel = 4533;
// Each animation is 2 s long; the last has a full name of its own.
const char* const kAnimClipNames[] = {"anim_door/OPEN", "anim_door/SPIN", "anim_door/WOBBLE", "PLAIN/SWAY"};
constexpr int kAnimClips = 4;

// A door prop at the origin (its model "anim_door") whose render object
// plays the hierarchy above and has the sockets "Hook" (index 0) and
// "Latch" (1); the context is the door's own.
class PropAnims : public query_fixture::QueryWorld {
protected:
    static void SetUpTestSuite() {
        QueryWorld::SetUpTestSuite();
        EnsureRegistries();
    }
    void SetUp() override {
        QueryWorld::SetUp();
        AM_AnimTrack::Shutdown();
        AM_AnimTrack::Init();
        h.m_bOwnsArrays = true;
        h.m_pAnimations = new AM_Animation[kAnimClips];
        h.m_numAnimations = kAnimClips;
        h.m_pGroups = new AM_AnimGroup[1];
        h.m_numGroups = 1;
        h.m_pGroups[0].m_nFlags = AM_AnimGroup::kResident;
        for (int i = 0; i < kAnimClips; ++i) {
            h.m_pAnimations[i].m_fLength = 2.0f;
            h.m_pAnimations[i].m_pHierarchy = &h;
            h.m_pAnimations[i].m_nIndex = static_cast<int16_t>(i);
            h.m_pAnimations[i].m_nNameHash = HashUCstring(kAnimClipNames[i]);
        }
        sockets[0].m_hash = HashUCstring("Hook");
        sockets[1].m_hash = HashUCstring("Latch");
        model.m_pHierarchy = &h;
        model.m_pSockets = sockets;
        model.m_numSockets = 2;
        body.m_pModel = &model;
        knob.m_pModel = &model;
        AddTestModel(kAnimDoorModel, "anim_door", MODELINFO_PANIM);
        AddModel(kAnimPedModel, MODELINFO_PED, query_fixture::SphereModel({0, 0, 0}, 0.5f));
        door = Place<CPropAnim>(kAnimDoorModel, {0, 0, 0});
        door->m_pAnimInstance = &body;
        context.m_PropAnim = door;
    }
    void TearDown() override {
        for (AM_RenObj* object : {&body, &knob}) {
            for (unsigned l = 0; l < AM_RenObj::kLayers; ++l) {
                object->ClearBlendStack(l);
                if (object->m_apAnimTracks[l] != nullptr) object->m_apAnimTracks[l]->Free();
                object->m_apAnimTracks[l] = nullptr;
            }
        }
        AM_AnimTrack::Shutdown();
        door->RemoveAttachments();
        door->m_pAnimInstance = nullptr;
        model.m_pSockets = nullptr;
        model.m_numSockets = 0;
        model.m_pHierarchy = nullptr;
        CCutsceneMgr::FinishMiniCutscene();
        CutsceneActivity::ms_fTimer = 0.0f;
        theAreaTransitionManager().AreaDoorTransitionFix();
        g_UserInputManager.SetInputEnabledFromAreaTransitions(true);
        QueryWorld::TearDown();
    }
    static int Playing(const AM_RenObj& object) {
        const AM_AnimTrack* track = object.GetAnimTrack(0);
        return track != nullptr ? track->GetAnimIndex(0) : -1;
    }
    static float TimeOf(const AM_RenObj& object) {
        const AM_AnimTrack* track = object.GetAnimTrack(0);
        return track != nullptr ? track->GetAnimTime(0) : -1.0f;
    }

    AM_Hierarchy h;
    AM_SocketOffSet sockets[2];
    AM_Model model;
    AM_RenObj body, knob;
    CPropAnim* door = nullptr;
    ActionContext context;
};

TEST(PropAnimationLayouts, StoredSizes) {
    EnsureRegistries();
    const struct {
        const char* name;
        uint32_t size;
    } rows[] = {{"PropAnimation", 112}, {"PropAnimationParametric", 104}, {"PropAttachPropAnimation", 124},
                {"PropAnimAttachToPropAnim", 52}, {"PropAnimRemoveAttachment", 40}};
    for (const auto& row : rows) {
        const TrackFactoryNew* factory = Track::m_TrackRegistry.GetFactory(ActionTreeName(row.name));
        ASSERT_NE(factory, nullptr) << row.name;
        EXPECT_EQ(factory->m_pRow->m_pLayout->m_StoredSize, row.size) << row.name;
    }
}

TEST_F(PropAnims, SocketIndexAndNameKey) {
    EXPECT_EQ(HelperGetSocketIndex(door, HashUCstring("Latch")), 1);
    EXPECT_EQ(HelperGetSocketIndex(door, HashUCstring("Nowhere")), -1);
    EXPECT_EQ(HelperGetSocketIndex(nullptr, HashUCstring("Latch")), -1);
    door->m_pAnimInstance = nullptr;
    EXPECT_EQ(HelperGetSocketIndex(door, HashUCstring("Latch")), -1);
    door->m_pAnimInstance = &body;
    // The key goes on from the model's own key, as the whole name's would.
    for (const char* name : {"OPEN", "a_rather_longer_short_name", "x"})
        EXPECT_EQ(PropAnimationNameKey(door, name), HashUCstring((std::string("anim_door/") + name).c_str())) << name;
}

// A short name plays the model's animation; without one the full name
// stands. The parametric variant holds the named animation where the
// parameter puts it.
TEST_F(PropAnims, AnimationsNamedAfterTheModel) {
    PropAnimationTrack byShortName;
    byShortName.Reset();
    byShortName.m_ShortName.SetString("SPIN");
    EXPECT_TRUE(byShortName.Begin(&context));
    EXPECT_EQ(Playing(body), 1);

    PropAnimationTrack byFullName;
    byFullName.Reset();
    byFullName.m_AnimName = ActionTreeName("PLAIN/SWAY");
    byFullName.Begin(&context);
    EXPECT_EQ(Playing(body), 3);

    float parameter = 0.5f;
    context.m_pParametricValue = &parameter;
    PropAnimationParametricTrack held;
    held.Reset();
    held.m_ShortName.SetString("WOBBLE");
    held.Begin(&context);
    EXPECT_EQ(Playing(body), 2);
    EXPECT_TRUE(held.Update(0.1f));
    EXPECT_FLOAT_EQ(TimeOf(body), 1.0f) << "half way along the parameter";
    context.m_pParametricValue = nullptr;
}

// The always-update word is forced while the track plays and given back at
// its end.
TEST_F(PropAnims, TheForcedUpdateWordIsRestored) {
    door->SetFlag(EF_ALWAYS_ANIMATE, false);
    PropAnimationTrack forced;
    forced.Reset();
    forced.m_ShortName.SetString("OPEN");
    forced.m_bForceAnimUpdate = 1;
    forced.Begin(&context);
    EXPECT_TRUE(door->GetFlag(EF_ALWAYS_ANIMATE));
    forced.End();
    EXPECT_FALSE(door->GetFlag(EF_ALWAYS_ANIMATE));
}

// "OPEN" on a door the player is at, placed by a real trigger and marked as
// leading to another area, starts the change as the swing begins; any
// other of these missing, nothing starts.
TEST_F(PropAnims, OpenStartsTheAreaChangeAsItBegins) {
    CPed* player = Place<CPed>(kAnimPedModel, {0, -1, 0});
    player->m_nPedType = PedTypeEnum::PLAYER1;
    g_Controller0Ped = player;
    Trigger doorway;
    struct Case {
        const char* what;
        const char* name;
        bool targeted, trigger, transition, starts;
        bool chosen;  // targeted as the prop his use condition chose
    };
    const Case cases[] = {
        {"all there", "OPEN", true, true, true, true, false},
        {"chosen by his use condition", "OPEN", true, true, true, true, true},
        {"another swing", "SPIN", true, true, true, false, false},
        {"another letter case", "open", true, true, true, false, false},
        {"not the player's target", "OPEN", false, true, true, false, false},
        {"no trigger", "OPEN", true, false, true, false, false},
        {"no area change", "OPEN", true, true, false, false, false},
    };
    for (const Case& c : cases) {
        theAreaTransitionManager().AreaDoorTransitionFix();
        player->m_PedMemory.m_InteractiveTarget.m_pEntity = c.targeted && !c.chosen ? door : nullptr;
        player->m_pTargetProp = c.targeted && c.chosen ? door : nullptr;
        door->m_pTrigger = c.trigger ? &doorway : nullptr;
        door->SetPropFlag(PropFlag::kAreaTransition, c.transition);
        PropAnimationTrack open;
        open.Reset();
        open.m_ShortName.SetString(c.name);
        open.Begin(&context);
        EXPECT_EQ(theAreaTransitionManager().GetTransitionTrigger(), c.starts ? &doorway : nullptr) << c.what;
    }
    door->m_pTrigger = nullptr;
    player->m_PedMemory.m_InteractiveTarget = PedInteractiveTarget{};
    player->m_pTargetProp = nullptr;
}

// A missing animation plays nothing: a looping node waits on, a node that
// plays once ends.
TEST_F(PropAnims, AMissingAnimation) {
    for (int mode : {AnimationTrack::kLoop, AnimationTrack::kOnceAndEnd}) {
        PropAnimationTrack missing;
        missing.Reset();
        missing.m_ShortName.SetString("NOT_THERE");
        missing.m_PlayMode = mode;
        EXPECT_TRUE(missing.Begin(&context));
        EXPECT_EQ(Playing(body), -1);
        const bool alive = missing.Update(0.1f) && missing.Update(0.1f);
        EXPECT_EQ(alive, mode == AnimationTrack::kLoop) << mode;
        missing.End();
    }
}

// In step with the mini cutscene the track waits for the sound, then takes
// the cutscene clock whatever the frame time; played once it ends at the
// animation's end, looped it ends once wrapped with the sound gone.
TEST_F(PropAnims, TheCutsceneClockWaitsForItsSound) {
    PropAnimationTrack scene;
    scene.Reset();
    scene.m_ShortName.SetString("OPEN");
    scene.m_bMiniCutscene = 1;
    scene.m_PlayMode = AnimationTrack::kOnceAndHold;
    scene.Begin(&context);
    CCutsceneMgr::m_MiniSoundReady = false;
    CutsceneActivity::ms_fTimer = 0.7f;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(scene.Update(0.5f));
    EXPECT_FLOAT_EQ(TimeOf(body), 0.0f) << "waiting: no time passes";
    EXPECT_FALSE(CCutsceneMgr::IsRunning());

    CCutsceneMgr::m_MiniSoundReady = true;
    EXPECT_TRUE(scene.Update(0.02f));
    EXPECT_TRUE(CCutsceneMgr::IsRunning());
    EXPECT_FLOAT_EQ(TimeOf(body), 0.7f);
    CutsceneActivity::ms_fTimer = 2.0f;
    EXPECT_FALSE(scene.Update(0.02f)) << "the end of the animation";
    scene.End();
    EXPECT_FALSE(CCutsceneMgr::IsRunning());

    PropAnimationTrack looped;
    looped.Reset();
    looped.m_ShortName.SetString("OPEN");
    looped.m_bMiniCutscene = 1;
    looped.m_PlayMode = AnimationTrack::kLoop;
    looped.Begin(&context);
    CCutsceneMgr::m_MiniSoundReady = true;
    CutsceneActivity::ms_fTimer = 1.5f;
    EXPECT_TRUE(looped.Update(0.02f));
    CutsceneActivity::ms_fTimer = 2.5f;
    EXPECT_FALSE(looped.Update(0.02f)) << "wrapped, no sound left";
    looped.End();
}

// The attached variant plays on the object hung on the named socket.
TEST_F(PropAnims, PlayingOnThePropOnASocket) {
    CMatrix placed;
    placed.SetUnity();
    AM_Attachment* hung = nullptr;
    ASSERT_EQ(RV_AnimationManager::gAnimationManager.AddAttachment(&body, 1, nullptr, &hung, nullptr, &knob, &placed), 0);
    PropAttachPropAnimationTrack onKnob;
    onKnob.Reset();
    onKnob.m_Socket = ActionTreeName("Latch");
    onKnob.m_ShortName.SetString("SPIN");
    EXPECT_TRUE(onKnob.Begin(&context));
    EXPECT_EQ(onKnob.m_nSocket, 1);
    EXPECT_EQ(Playing(knob), 1);
    EXPECT_EQ(Playing(body), -1);

    PropAttachPropAnimationTrack nothingThere;
    nothingThere.Reset();
    nothingThere.m_Socket = ActionTreeName("Hook");
    nothingThere.m_ShortName.SetString("SPIN");
    EXPECT_FALSE(nothingThere.Begin(&context));
    RV_AnimationManager::gAnimationManager.RemoveAttachment(&body, hung);
}

// Detaching by a name the model lacks takes the child on socket 0.
TEST_F(PropAnims, DetachingByAnUnknownSocket) {
    auto* first = new CPropAnim();
    auto* second = new CPropAnim();
    RefPtr<CPropAnim> firstWatch(first), secondWatch(second);
    door->PropAttach(0, first, -1);
    door->PropAttach(1, second, -1);
    PropAnimRemoveAttachmentTrack drop;
    drop.Reset();
    drop.m_Socket = ActionTreeName("Nowhere");
    EXPECT_FALSE(drop.Begin(&context));
    EXPECT_EQ(firstWatch.Get(), nullptr);
    EXPECT_NE(secondWatch.Get(), nullptr);
    drop.m_Socket = ActionTreeName("Latch");
    drop.Begin(&context);
    EXPECT_EQ(secondWatch.Get(), nullptr);
}

// A new prop hangs only when its model is an animated prop's, the parent
// has the socket and the child has the one it is named to hang by.
TEST_F(PropAnims, HangingANewPropChecksModelAndSockets) {
    StartStreamingRecords(5000);
    AddTestModel(kAnimKnobModel, "anim_knob", MODELINFO_PANIM);
    CStreaming::GetStreamingInfo(kAnimKnobModel)->m_status = STREAMSTATE_LOADED;
    struct Case {
        const char* what;
        const char* model;
        const char* parentSocket;
        const char* childSocket;
        bool hangs;
    };
    const Case cases[] = {
        {"by the child's origin", "anim_knob", "Latch", nullptr, true},
        {"no such model", "anim_nothing", "Latch", nullptr, false},
        {"the parent lacks the socket", "anim_knob", "Nowhere", nullptr, false},
        {"the child lacks its socket", "anim_knob", "Latch", "Grip", false},
    };
    for (const Case& c : cases) {
        door->RemoveAttachments();
        const int propsBefore = CPools::ms_pPropAnimPool->GetNoOfUsedSpaces();
        PropAnimAttachToPropAnimTrack hang;
        hang.Reset();
        hang.m_Model = ActionTreeName(c.model);
        hang.m_ParentSocket = ActionTreeName(c.parentSocket);
        if (c.childSocket != nullptr) hang.m_ChildSocket = ActionTreeName(c.childSocket);
        hang.Begin(&context);
        EXPECT_FALSE(hang.Update(0.02f)) << c.what;
        EXPECT_EQ(door->GetChildIndex(1) >= 0, c.hangs) << c.what;
        EXPECT_EQ(CPools::ms_pPropAnimPool->GetNoOfUsedSpaces(), propsBefore + (c.hangs ? 1 : 0)) << c.what;
    }
    door->RemoveAttachments();
    CStreaming::ResetIndex();
}

}  // namespace
