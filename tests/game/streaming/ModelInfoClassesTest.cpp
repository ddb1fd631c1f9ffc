/*
 * Checks what model descriptions do once they are registered: handing out instances, draw distance
 * and fading, UV scrolling, collision ownership, 2d effects, and the numbering of a clump's
 * frames. Descriptions, the effect pool and the table of updated UV bits are global, so the
 * fixture starts each test from a fresh CModelInfo and a cleared table. A test adds a description
 * under an index, gives it an atomic or a clump, and then looks at what it returns. Objects handed
 * over belong to the description from then on, while cloned instances are destroyed by the test
 * that asked for them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/flow/EngineHooks.h"
#include "base/Hash.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/camera/CameraManager.h"
#include "game/core/Pools.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/ColModel.h"

namespace {

class ModelClasses : public ::testing::Test {
protected:
    void SetUp() override {
        InstallGameHooks();  // the camera's LOD distance factor
        CModelInfo::Initialise();
        // The bits live in a static table apart from the descriptions, so they get a reset of
        // their own.
        CSimpleModelInfo::ResetUpdatedUVAs();
    }
    void TearDown() override {
        CModelInfo::Initialise();
        // Initialise leaves a name index behind, so dropping it has to come second.
        CModelInfo::DropIndex();
        // The camera manager is global: a multiplier left at 1.5 would stretch the draw distances
        // of later tests.
        g_CameraManager.m_fLODDistMultiplier = 1.0f;
    }
    static CAtomic* NewAtomic() {
        auto* atomic = new CAtomic;
        // This one reference is what the description takes over in SetAtomic.
        atomic->m_nRefCount = 1;
        return atomic;
    }
};

// A unique simple model hands out its own atomic; every other one a clone.
TEST_F(ModelClasses, SimpleInstancesAreClonesUnlessUnique) {
    CSimpleModelInfo* shared = CModelInfo::AddSimpleModel(1, "statue");
    CSimpleModelInfo* plain = CModelInfo::AddSimpleModel(2, "bench");
    // With no atomic set there is nothing to clone, and the caller gets null.
    EXPECT_EQ(plain->CreateInstance(), nullptr);
    shared->m_flags |= CSimpleModelInfo::FLAG_UNIQUE;
    shared->SetAtomic(NewAtomic());
    plain->SetAtomic(NewAtomic());
    // The unique model's instance is the description's own atomic, so the test must not destroy
    // it, unlike the clone below.
    EXPECT_EQ(shared->CreateInstance(), shared->m_pAtomic);
    NrBase* clone = plain->CreateInstance();
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone, plain->m_pAtomic);
    EXPECT_EQ(clone->m_type, NRTYPE_ATOMIC);
    CAtomic::Destroy(static_cast<CAtomic*>(clone));
    // A second atomic handed over replaces the first (destroyed, not leaked).
    plain->SetAtomic(NewAtomic());
    EXPECT_NE(plain->GetQvlObject(), nullptr);
}

TEST_F(ModelClasses, DrawDistancesFollowTheCameraMultiplier) {
    CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(3, "tower");
    mi->SetLodDistances(100.0f);
    mi->SetAtomic(NewAtomic());
    g_CameraManager.m_fLODDistMultiplier = 1.5f;
    // 100 * 1.5 = 150. The limit itself is already too far: 149 still gives the atomic, 150 gives
    // null.
    EXPECT_EQ(mi->GetLodDistance(), 150.0f);
    EXPECT_EQ(mi->GetLargestLodDistance(), 150.0f);
    EXPECT_EQ(mi->GetAtomicFromDistance(149.0f), mi->m_pAtomic);
    EXPECT_EQ(mi->GetAtomicFromDistance(150.0f), nullptr);
    EXPECT_EQ(mi->GetBigBuildingAtomicFromDistance(10.0f), mi->m_pAtomic);
    EXPECT_TRUE(mi->GetSpecialOn());
}

TEST_F(ModelClasses, FadeAlphaStepsAndStops) {
    CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(4, "hedge");
    EXPECT_EQ(mi->m_alpha, 0);
    // Each step adds 16, so 15 steps give 240. One more would make 256, past the top of the range,
    // and is held at 255.
    for (int i = 0; i < 15; ++i) mi->IncreaseAlpha();
    EXPECT_EQ(mi->m_alpha, 240);  // above 238: the next step ends at 255
    mi->IncreaseAlpha();
    EXPECT_EQ(mi->m_alpha, 255);
    mi->IncreaseAlpha();
    EXPECT_EQ(mi->m_alpha, 255);
    // Downwards the step is 16 as well: 20 goes to 4, and the next step stops at 0 instead of
    // going below it.
    mi->m_alpha = 20;
    mi->DecreaseAlpha();
    EXPECT_EQ(mi->m_alpha, 4);
    mi->DecreaseAlpha();
    EXPECT_EQ(mi->m_alpha, 0);
}

// A model loaded to fade in starts transparent; one loaded without the fade
// shows at once.
TEST_F(ModelClasses, LoadedModelsFadeInOrShowFully) {
    CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(5, "reedbed");
    DefaultStreamingStores stores;
    // Neither 0 nor 255, so both calls below have to change the value to pass.
    mi->m_alpha = 120;
    stores.modelStartFadeIn(5);
    EXPECT_EQ(mi->m_alpha, 0);
    stores.modelShowFully(5);
    EXPECT_EQ(mi->m_alpha, 255);
}

// Every model index has its own bit, the last ones included, and a bit set
// or cleared leaves its neighbours in the word alone.
TEST_F(ModelClasses, UpdatedUVTableCoversEveryIndex) {
    // Counted in words of 32 bits, 31 and 32 sit on either side of the first boundary, 12191 and
    // 12192 on either side of the last (381 * 32 = 12192). 12199 is the highest index, so the last
    // word is used for eight bits.
    for (int index : {0, 31, 32, 12191, 12192, 12199}) {
        EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(index)) << index;
        CSimpleModelInfo::SetUpdatedUVA(index, 1);
        EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(index)) << index;
    }
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12198));
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(30));
    // 12192 and 12199 share the last word: clearing one must leave the other set.
    CSimpleModelInfo::SetUpdatedUVA(12192, 0);
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12192));
    EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(12199));
    // Outside the table: read as done, never written.
    CSimpleModelInfo::SetUpdatedUVA(12200, 0);
    EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(12200));
    EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(-1));
    CSimpleModelInfo::ResetUpdatedUVAs();
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12199));
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(0));
}

// Two models whose bits share a word each advance once a frame, however
// many entities draw them; offsets wrap inside -128..128.
TEST_F(ModelClasses, UVAnimationAdvancesOncePerFrame) {
    CSimpleModelInfo* river = CModelInfo::AddSimpleModel(64, "river");
    CSimpleModelInfo* sign = CModelInfo::AddSimpleModel(65, "neon");
    river->SetAnimUVInfo(100, -100, 0);
    sign->SetAnimUVInfo(10, 0, 2);  // every second frame
    for (int frame = 0; frame < 2; ++frame) {
        // Clearing the bits is what starts a new frame. Without it AdvanceUV would take both
        // models as done and the offsets would stand still.
        CSimpleModelInfo::ResetUpdatedUVAs();
        // Three draws a frame, yet one step: the first AdvanceUV sets the model's bit and the
        // other two find it set.
        for (int draw = 0; draw < 3; ++draw) {
            river->AdvanceUV(64);
            sign->AdvanceUV(65);
        }
    }
    EXPECT_EQ(river->m_uvOffset[0], 72);  // 100, then 200 - 128
    // The negative side mirrors it: -100, then -200 + 128 = -72.
    EXPECT_EQ(river->m_uvOffset[1], -72);
    // Two frames at this interval make one step of 10, and the counter is back at 0 for the next
    // round.
    EXPECT_EQ(sign->m_uvOffset[0], 10);
    EXPECT_EQ(sign->m_uvCounter, 0);
    // 128 itself stays: only values beyond it wrap.
    river->SetAnimUVInfo(64, 0, 0);
    for (int frame = 0; frame < 2; ++frame) {
        CSimpleModelInfo::ResetUpdatedUVAs();
        river->AdvanceUV(64);
    }
    EXPECT_EQ(river->m_uvOffset[0], 128);
    // A continuous scroll leaves the offsets alone but still marks the model.
    river->SetAnimUVInfo(5, 5, -1);
    CSimpleModelInfo::ResetUpdatedUVAs();
    EXPECT_FALSE(river->AdvanceUV(64));
    EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(64));
    // The 128 from before was cleared by SetAnimUVInfo, and the 5 was not added.
    EXPECT_EQ(river->m_uvOffset[0], 0);
}

TEST_F(ModelClasses, CollisionModelsOwnedOrShared) {
    // Teardown does not release the pools, so they may still be there from an earlier test and are
    // set up just once.
    if (CPools::ms_pColModelPool == nullptr) CPools::Initialise();
    CSimpleModelInfo* owner = CModelInfo::AddSimpleModel(5, "barn");
    CSimpleModelInfo* borrower = CModelInfo::AddSimpleModel(6, "shed");
    // This one lives on the stack. A description that deleted it would free memory that never came
    // from new, hence the false passed with it.
    CColModel shared;
    borrower->SetColModel(shared, false);
    borrower->DeleteCollisionModel();
    EXPECT_EQ(borrower->GetColModel(), &shared);
    // With true the description takes ownership, so the test has no delete of its own for this
    // model.
    owner->SetColModel(*new CColModel, true);
    owner->DeleteCollisionModel();
    EXPECT_EQ(owner->GetColModel(), nullptr);
    // Shutdown leaves a shared model's pointer but makes the rest anonymous.
    borrower->SetTexDictionary("sheds", false);
    // The slot, this index and the atomic are given values so that Shutdown has something to
    // clear.
    borrower->m_objectDataIndex = 4;
    borrower->SetAtomic(NewAtomic());
    borrower->Shutdown();
    EXPECT_EQ(borrower->m_txdSlot, -1);
    EXPECT_EQ(borrower->m_objectDataIndex, -1);
    EXPECT_EQ(borrower->m_pAtomic, nullptr);
    // Teardown runs after this local model is gone, so clearing the descriptions must not reach
    // through a pointer that is not owned.
    borrower->SetColModel(shared, false);
    // An owned model still held when the level goes is deleted with it.
    owner->SetColModel(*new CColModel, true);
}

TEST_F(ModelClasses, EffectPoolListsAndLimits) {
    CSimpleModelInfo* lamp = CModelInfo::AddSimpleModel(7, "lamp");
    CSimpleModelInfo* other = CModelInfo::AddSimpleModel(8, "other");
    std::vector<C2dEffect*> effects;
    // Fills the pool to its last slot: effects 0 and 1 go to the lamp, the other 798 to the second
    // model.
    for (int i = 0; i < C2dEffect::kPoolSize; ++i) {
        // Effects come out of a fixed pool, and a full one shows as null from new, so code that
        // creates one has to check the result.
        C2dEffect* fx = new C2dEffect;
        ASSERT_NE(fx, nullptr) << i;
        EXPECT_EQ(fx->m_next, -1);
        // The height records the order of creation, which the list checks below read back.
        fx->m_pos.z = static_cast<float>(i);
        (i < 2 ? lamp : other)->Add2dEffect(fx);
    }
    EXPECT_EQ(new C2dEffect, nullptr) << "the pool holds 800";
    // Newest first.
    ASSERT_NE(lamp->GetFirst2dEffect(), nullptr);
    // Effect 1 was added after effect 0 and so heads the list; effect 0 follows and ends it.
    EXPECT_EQ(lamp->GetFirst2dEffect()->m_pos.z, 1.0f);
    EXPECT_EQ(lamp->GetFirst2dEffect()->Next()->m_pos.z, 0.0f);
    EXPECT_EQ(lamp->GetFirst2dEffect()->Next()->Next(), nullptr);
    other->Delete2dEffects();
    EXPECT_FALSE(other->Has2dEffects());
    // The 798 effects of the other model are gone, and the lamp's two are untouched.
    EXPECT_EQ(C2dEffect::GetPool()->GetNoOfUsedSpaces(), 2);
    // This effect is on no model's list. Initialise has to clear the pool itself to reach 0, as
    // walking the models' lists would miss it.
    EXPECT_NE(new C2dEffect, nullptr) << "deleted effects give their slots back";
    // A fresh level empties the pool.
    CModelInfo::Initialise();
    EXPECT_EQ(C2dEffect::GetPool()->GetNoOfUsedSpaces(), 0);
}

// A clump with frames root > body > (arm, leg), arm > hand.
struct Rig {
    // There is no destructor here: the test passes the clump to a description with SetClump, and
    // the frames hang from it through root.
    CClump* clump = new CClump;
    CFrame *root = new CFrame, *body = new CFrame, *arm = new CFrame, *leg = new CFrame, *hand = new CFrame;
    Rig() {
        root->SetName("rig");
        body->SetName("body");
        arm->SetName("limb");
        leg->SetName("limb");
        hand->SetName("hand");
        root->AddChild(body);
        body->AddChild(leg);
        body->AddChild(arm);  // children are prepended: arm comes first
        arm->AddChild(hand);
        clump->SetFrame(root);
    }
};

TEST_F(ModelClasses, FrameIdsNumberFramesOnce) {
    CClumpModelInfo* mi = CModelInfo::AddVehicleModel(9, "cart", false);
    Rig rig;
    mi->SetClump(rig.clump, false);
    rig.hand->m_nId = 7;  // already numbered: never renumbered
    // Entries with the same name take matching frames in turn: the first "limb" numbers the arm,
    // the second the leg. "HAND" matches whatever its case but finds its frame numbered already,
    // the 1 in the body's entry makes it skipped, "missing" fits no frame, and the null name ends
    // the table.
    const QvlObjectNameIdAssocation table[] = {
        {"limb", 3, 0}, {"limb", 4, 0}, {"HAND", 5, 0}, {"body", 6, 1}, {"missing", 8, 0}, {nullptr, 0, 0},
    };
    mi->SetFrameIds(table);
    EXPECT_EQ(rig.arm->m_nId, 3);
    EXPECT_EQ(rig.leg->m_nId, 4);
    EXPECT_EQ(rig.hand->m_nId, 7);
    EXPECT_EQ(rig.body->m_nId, -1);  // its entry is skipped
    EXPECT_EQ(rig.root->m_nId, -1);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(rig.clump, 4), rig.leg);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(rig.clump, 7), rig.hand);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(rig.clump, 9), nullptr);
    // Gives a frame the id 0, so that the marker in slot 0 would be overwritten if that id were
    // not left out.
    rig.body->m_nId = 0;
    // The array is indexed by frame id, so it must reach past the highest one in the clump, here
    // 7.
    CFrame* frames[8] = {};
    CFrame marker;
    frames[0] = &marker;
    CClumpModelInfo::FillFrameArray(rig.clump, frames);
    EXPECT_EQ(frames[0], &marker);  // id 0 is never written
    EXPECT_EQ(frames[3], rig.arm);
    EXPECT_EQ(frames[4], rig.leg);
    EXPECT_EQ(frames[7], rig.hand);
    // No frame has id 5, so its slot keeps the null it started with.
    EXPECT_EQ(frames[5], nullptr);
}

TEST_F(ModelClasses, ClumpInstancesAndAnimationFiles) {
    CClumpModelInfo* mi = CModelInfo::AddPAnimModel(10, "locker");
    EXPECT_EQ(mi->GetAnimFileIndex(), -1);
    // The word NULL in place of a file name means no animation file, so the index stays at -1.
    mi->SetAnimFile("NULL");
    EXPECT_EQ(mi->GetAnimFileIndex(), -1);
    CMatrix where;
    where.GetPosition() = CVector(1.0f, 2.0f, 3.0f);
    // A matrix alone is not enough: until a clump is set there is no instance.
    EXPECT_EQ(mi->CreateInstance(&where), nullptr);
    Rig rig;
    mi->SetClump(rig.clump, true);
    auto* instance = static_cast<CClump*>(mi->CreateInstance(&where));
    ASSERT_NE(instance, nullptr);
    EXPECT_NE(instance, rig.clump);
    ASSERT_NE(instance->GetFrame(), nullptr);
    // The matrix passed in ends up as the local matrix of the instance's own frame.
    EXPECT_EQ(instance->GetFrame()->GetLocal().GetPosition().z, 3.0f);
    // The instance is a copy that belongs to the caller; DeleteQvlObject below frees the
    // description's clump, not this one.
    CClump::Destroy(instance);
    mi->DeleteQvlObject();
    EXPECT_EQ(mi->GetClump(), nullptr);
}

TEST_F(ModelClasses, PropActionTreeFilesNameTheirSlot) {
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex(nullptr, nullptr), -1);
    EXPECT_EQ(CPAnimModelInfo::FindActionTreeStreamIndex("Locker.act", nullptr), -1);  // no directory
    CPAnimModelInfo* prop = CModelInfo::AddPAnimModel(11, "crate_prop");
    prop->SetSecondaryColModel(3);
    EXPECT_NE(prop->GetSecondaryColModel(), nullptr);
    // 3 selects a collision model and 7 does not. The second call must also undo the first, not
    // leave the model of 3 in place.
    prop->SetSecondaryColModel(7);
    EXPECT_EQ(prop->GetSecondaryColModel(), nullptr);
    prop->SetAnimDirectory("cratesandmore");
    // The directory name is cut to eight characters and still ends in a terminator, which the
    // string comparison relies on.
    EXPECT_STREQ(prop->m_animDirectory, "cratesan");
    // Lower case counts as no file too, and the group stays -1.
    prop->SetPedAnimFile("null");
    EXPECT_EQ(prop->m_pedAnimGroup, -1);
}

}  // namespace
