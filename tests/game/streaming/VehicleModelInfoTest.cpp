// Vehicle model descriptions: the loaded clump's preparation (frame ids,
// dummies, wheels, extra parts, intact and damaged parts, render callbacks,
// paint materials), colour choice and the extra parts of new instances.
#include <gtest/gtest.h>

#include <vector>

#include "base/Random.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "game/core/Pools.h"
#include "game/flow/EngineHooks.h"
#include "game/peds/Ped.h"
#include "game/peds/PedEnums.h"
#include "game/render/VisibilityPlugins.h"
#include "game/streaming/ModelInfo.h"
#include "game/vehicles/Automobile.h"
#include "game/vehicles/Vehicle.h"
#include "game/visuals/Weather.h"
#include "game/core/ModelIndices.h"

namespace {

// SetClump sorts paintable materials by these exact colours: a material of the first goes to the
// model's primary list, one of the second to its secondary list. Part() copies them in, so a
// changed value here must still match what the model code looks for.
constexpr uint8_t kPrimary[3] = {60, 255, 0};
constexpr uint8_t kSecondary[3] = {255, 0, 175};

// A model clump as the model loader leaves it: every atomic has a frame of
// its own (carrying the node flags) and is listed by its namesake in the
// tree.
struct CarRig {
    // The rig has no destructor. A test hands the clump to a model through SetClump, and the rig
    // frees nothing itself.
    CClump* clump = new CClump;
    // Built by the Frame() method while the members are still being initialised, which works
    // because Frame() reads no member. With a null parent the frame stays unattached, as the
    // tree's root must.
    CFrame* root = Frame("kart", nullptr);

    CarRig() { clump->SetFrame(root); }

    CFrame* Frame(const char* name, CFrame* parent, float x = 0.0f, float y = 0.0f, float z = 0.0f) {
        auto* f = new CFrame;
        f->SetName(name);
        // The position is local to the parent, so a dummy's place in the model is the sum along
        // its chain of parents.
        f->GetLocal().GetPosition() = CVector(x, y, z);
        if (parent != nullptr) parent->AddChild(f);
        return f;
    }
    // paint: 0 none, 1 primary, 2 secondary; alpha of the material.
    CAtomic* Part(CFrame* frame, uint8_t nodeFlags, int paint = 0, uint8_t alpha = 255) {
        auto* a = new CAtomic;
        a->m_nRefCount = 1;
        auto* own = new CFrame;
        own->SetName(frame->GetName());
        own->m_nNodeFlags = nodeFlags;
        // The atomic keeps its own frame as its frame, but is taken out of that frame's object
        // list and put in the list of the tree's namesake. The preparation can then read the node
        // flags from the one and find the atomic through the other.
        a->SetFrame(own);
        own->RemoveObject(a);
        frame->AddObject(a);
        CGeometry* g = CGeometry::Create(0);
        g->m_nRefCount = 1;
        g->GetMaterialList().SetNumMaterials(2);
        RGBA& c = g->GetMaterial(0)->m_colour;
        // For paint 0 the pointer is null and the material becomes 10, 20, 30, which matches
        // neither marker colour and so enters no paint list.
        const uint8_t* rgb = paint == 1 ? kPrimary : paint == 2 ? kSecondary : nullptr;
        c.red = rgb ? rgb[0] : 10;
        c.green = rgb ? rgb[1] : 20;
        c.blue = rgb ? rgb[2] : 30;
        c.alpha = alpha;
        // A second material that matches neither marker shows that the paint lists take single
        // materials and not the whole geometry: the tests find material 0 in them.
        g->GetMaterial(1)->m_colour = RGBA{1, 2, 3, 255};
        a->SetGeometry(g);
        clump->AddAtomic(a);
        return a;
    }
};

// Each test registers a model with Car(), builds a node tree with CarRig and passes it to
// SetClump, which does the preparation the tests then inspect. Model table, forced parts, weather
// and random seed are global state, so SetUp puts them back to known values before every test.
// Clumps made through Instance() and the player objects are released in TearDown.
class VehicleModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        InstallGameHooks();  // the weather the component rules read
    }
    void SetUp() override {
        CModelInfo::Initialise();
        InitModelIndices();
        // -2 in both slots means no part is forced on the next instance; -1 is different and
        // forces the slot to stay empty. The array is static, so a value left by one test would
        // reach the next.
        CVehicleModelInfo::ms_compsToUse[0] = CVehicleModelInfo::ms_compsToUse[1] = -2;
        Weather::WeatherType = 0;
        base::SeedRandom(4242);
    }
    void TearDown() override {
        // Instances go first, while the models they were made from are still registered.
        for (CClump* c : instances_) CClump::Destroy(c);
        // The global pointer is cleared before its ped is deleted. In tests without a player both
        // pointers are null and the deletes do nothing.
        g_Controller0Ped = nullptr;
        delete player_;
        delete playerCar_;
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
        Weather::WeatherType = 0;
    }
    CVehicleModelInfo* Car(int index, const char* name) {
        CVehicleModelInfo* mi = CModelInfo::AddVehicleModel(index, name, false);
        // Class 0 selects the car table of frame names and ids. A test that wants another class
        // has to change it before calling SetClump, as the ids are given out there.
        mi->m_vehicleClass = 0;
        // Widens the range of car indices to take in this model; -1 means the range has no start
        // yet.
        if (MI_FIRSTCAR == -1 || index < MI_FIRSTCAR) MI_FIRSTCAR = index;
        if (index > MI_LASTCAR) MI_LASTCAR = index;
        return mi;
    }
    CClump* Instance(CVehicleModelInfo* mi) {
        auto* c = static_cast<CClump*>(mi->CreateInstance());
        // The fixture takes charge of the clump and destroys it in TearDown, so a test must not
        // destroy it too. A null result is passed on for the test to check.
        if (c != nullptr) instances_.push_back(c);
        return c;
    }
    std::vector<CClump*> instances_;
    CPed* player_ = nullptr;
    CVehicle* playerCar_ = nullptr;
};

TEST_F(VehicleModels, HierarchyIsPreparedWhenTheClumpArrives) {
    CSimpleModelInfo* wheel = CModelInfo::AddSimpleModel(90, "kartwheel");
    auto* wheelAtomic = new CAtomic;
    wheelAtomic->m_nRefCount = 1;
    wheel->SetAtomic(wheelAtomic);
    CVehicleModelInfo* mi = Car(100, "gokart");
    // Set before SetClump, which needs the wheel model to fill the wheel frames; with none it
    // removes them, as the next test shows.
    mi->SetWheels(90, 0.5f);

    CarRig rig;
    CFrame* chassis = rig.Frame("chassis", rig.root, 0.0f, 1.0f, 0.0f);
    CFrame* seat = rig.Frame("ped_frontseat", chassis, 0.5f, 0.0f, 0.25f);
    CFrame* wheelLf = rig.Frame("wheel_lf_dummy", rig.root, -1.0f, 1.0f, 0.0f);
    CFrame* door = rig.Frame("door_lf_dummy", rig.root);
    CFrame* doorOk = rig.Frame("door_lf_ok", door);
    CFrame* doorDam = rig.Frame("door_lf_dam", door);
    CFrame* bonnet = rig.Frame("bonnet_dummy", rig.root);
    CFrame* extra = rig.Frame("extra1", rig.root, 0.0f, 0.0f, 2.0f);
    CAtomic* intact = rig.Part(doorOk, FRAMEFLAG_OK | FRAMEFLAG_HI, 1, 200);
    CAtomic* damaged = rig.Part(doorDam, FRAMEFLAG_DAM | FRAMEFLAG_HI, 2);
    CAtomic* hood = rig.Part(bonnet, FRAMEFLAG_HI | FRAMEFLAG_OK, 0, 100);
    CAtomic* spoiler = rig.Part(extra, FRAMEFLAG_EXTRA, 1);
    mi->SetClump(rig.clump, true);

    // Frame ids from the car table; the dummy's position through its parent.
    EXPECT_EQ(wheelLf->m_nId, 4);
    EXPECT_EQ(door->m_nId, 15);
    // One door dummy gives one door; the bonnet is not counted.
    EXPECT_EQ(mi->m_numDoors, 1);
    // The seat's own offset (0.5, 0, 0.25) plus the chassis at (0, 1, 0) gives (0.5, 1, 0.25). The
    // model keeps this position, so it outlasts the dummy frame.
    EXPECT_FLOAT_EQ(mi->GetFrontSeatPosn().x, 0.5f);
    EXPECT_FLOAT_EQ(mi->GetFrontSeatPosn().y, 1.0f);
    EXPECT_FLOAT_EQ(mi->GetFrontSeatPosn().z, 0.25f);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(rig.clump, 2), nullptr) << "the seat dummy frame is gone";
    (void)seat;

    // The wheel: an instance of the wheel model on the wheel frame, scaled.
    ASSERT_NE(wheelLf->GetFirstAtomic(), nullptr);
    CAtomic* w = wheelLf->GetFirstAtomic();
    // The wheel atomic carries the index of the model it came from, 90 here.
    EXPECT_EQ(w->m_nUser, 90u);
    EXPECT_EQ(w->GetClump(), rig.clump);
    EXPECT_EQ(w->m_pRenderCallback, &CVisibilityPlugins::RenderWheelAtomicCB);
    EXPECT_FLOAT_EQ(wheelLf->GetLocal().right.x, 0.5f);
    EXPECT_FLOAT_EQ(mi->GetWheelScaleVisual(), 0.52f);
    CVector at;
    mi->GetWheelPosn(0, at);
    EXPECT_FLOAT_EQ(at.x, -1.0f);

    // The door: collapsed, both variants on the door frame; the damaged one
    // hidden, drawn by the intact one's callback; left-side door marks.
    EXPECT_EQ(doorOk->GetFirstAtomic(), nullptr);
    // The low two bits of the user value tell the variants apart: 1 for intact, 2 for damaged. The
    // check on the remaining bits below masks them out.
    EXPECT_EQ(intact->m_nUser & 3u, 1u);
    EXPECT_EQ(damaged->m_nUser & 3u, 2u);
    EXPECT_EQ(damaged->GetFlags() & ATOMIC_RENDER, 0u);
    EXPECT_EQ(intact->m_pRenderCallback, &CVisibilityPlugins::RenderVehicleHiDetailAlphaCB);
    // The damaged part's material is opaque (alpha 255), yet it gets the alpha callback, because
    // the intact part with alpha 200 decides for both.
    EXPECT_EQ(damaged->m_pRenderCallback, intact->m_pRenderCallback);
    EXPECT_EQ(intact->m_nUser & ~3u, 4u | 256u | 1024u);  // 0x20 left, 0x1000, 0x4000

    // Alpha materials dimmed; a high-detail part with alpha takes the alpha
    // callback.
    EXPECT_EQ(hood->GetGeometry()->GetMaterial(0)->m_colour.alpha, 70);
    EXPECT_EQ(hood->m_pRenderCallback, &CVisibilityPlugins::RenderVehicleHiDetailAlphaCB);

    // The extra part is kept aside, out of the clump.
    ASSERT_EQ(mi->m_numExtraParts, 1);
    EXPECT_EQ(mi->GetExtraPart(0), spoiler);
    EXPECT_EQ(spoiler->GetClump(), nullptr);
    EXPECT_EQ(spoiler->m_pRenderCallback, &CVisibilityPlugins::RenderVehicleHiDetailCB);

    // Paint: the door and the spoiler are primary, the damaged door secondary.
    EXPECT_EQ(mi->m_primaryMaterials[0], intact->GetGeometry()->GetMaterial(0));
    EXPECT_EQ(mi->m_primaryMaterials[1], spoiler->GetGeometry()->GetMaterial(0));
    // A null entry ends each list, so the number of materials is not stored apart from it.
    EXPECT_EQ(mi->m_primaryMaterials[2], nullptr);
    EXPECT_EQ(mi->m_secondaryMaterials[0], damaged->GetGeometry()->GetMaterial(0));
    EXPECT_EQ(mi->m_secondaryMaterials[1], nullptr);

    CVehicleModelInfo::ms_vehicleColourTable[3] = CRGBA{200, 100, 50, 255};
    CVehicleModelInfo::ms_vehicleColourTable[4] = CRGBA{1, 2, 3, 255};
    // Primary materials take table entry 3 and secondary ones entry 4. Red 200 and blue 3 below
    // show that each list got its own entry.
    mi->SetVehicleColour(3, 4);
    EXPECT_EQ(intact->GetGeometry()->GetMaterial(0)->m_colour.red, 200);
    EXPECT_EQ(intact->GetGeometry()->GetMaterial(0)->m_colour.alpha, 140) << "the material keeps its alpha";
    EXPECT_EQ(damaged->GetGeometry()->GetMaterial(0)->m_colour.blue, 3);
    // The current colours again: nothing is written.
    intact->GetGeometry()->GetMaterial(0)->m_colour.red = 9;
    mi->SetVehicleColour(3, 4);
    EXPECT_EQ(intact->GetGeometry()->GetMaterial(0)->m_colour.red, 9);

    // Forced parts: the next instance shows part 0 and no second part.
    CVehicleModelInfo::ms_compsToUse[0] = 0;
    CVehicleModelInfo::ms_compsToUse[1] = -1;
    CClump* instance = Instance(mi);
    ASSERT_NE(instance, nullptr);
    // The extra part was taken out of the model's clump, so an instance showing one part has
    // exactly one atomic more than the clump.
    EXPECT_EQ(instance->CountAtomics(), rig.clump->CountAtomics() + 1);
    EXPECT_EQ(CVehicleModelInfo::ms_compsUsed[0], 0);
    EXPECT_EQ(CVehicleModelInfo::ms_compsUsed[1], -1);
    // Forcing lasts for one instance: creating it puts both slots back to -2, while ms_compsUsed
    // keeps what was chosen.
    EXPECT_EQ(CVehicleModelInfo::ms_compsToUse[0], -2);
    EXPECT_EQ(CVehicleModelInfo::ms_compsToUse[1], -2);

    mi->DeleteQvlObject();
    EXPECT_EQ(mi->m_numExtraParts, 0);
    EXPECT_EQ(mi->GetClump(), nullptr);
}

TEST_F(VehicleModels, WithoutAWheelModelTheWheelFramesGo) {
    CVehicleModelInfo* mi = Car(101, "soapbox");
    CarRig rig;
    rig.Frame("wheel_rf_dummy", rig.root);
    rig.Frame("wheel_lb_dummy", rig.root);
    mi->SetClump(rig.clump, true);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(rig.clump, 1), nullptr);
    EXPECT_EQ(CClumpModelInfo::GetFrameFromId(rig.clump, 6), nullptr);
    // A failed lookup by id could also mean the frames got no number; an empty root proves they
    // were really taken out of the tree.
    EXPECT_EQ(rig.root->GetFirstChild(), nullptr);
}

TEST_F(VehicleModels, BikesUseTheBikeTableAndNoClassNumbersNothing) {
    CVehicleModelInfo* bike = Car(102, "bmx");
    bike->m_vehicleClass = 1;
    CarRig rig;
    CFrame* forks = rig.Frame("forks_front", rig.root);
    CFrame* door = rig.Frame("door_lf_dummy", rig.root);
    bike->SetClump(rig.clump, true);
    // In the car table id 2 belonged to the front seat dummy, so an id has meaning only together
    // with the vehicle class. The door, 15 on a car, is unknown to the bike table and stays at -1.
    EXPECT_EQ(forks->m_nId, 2);
    EXPECT_EQ(door->m_nId, -1);

    // Registered without Car(), which would have set the class to 0.
    CVehicleModelInfo* odd = CModelInfo::AddVehicleModel(103, "hovercraft", false);  // class -1
    CarRig other;
    CFrame* wheel = other.Frame("wheel_lf_dummy", other.root);
    CAtomic* painted = other.Part(other.root, 0, 1);
    odd->SetClump(other.clump, true);
    EXPECT_EQ(wheel->m_nId, -1);
    EXPECT_EQ(odd->m_primaryMaterials[0], painted->GetGeometry()->GetMaterial(0)) << "still painted";
}

TEST_F(VehicleModels, MorePaintMaterialsThanTheListsHoldAreLeftOut) {
    CVehicleModelInfo* mi = Car(104, "bus");
    CarRig rig;
    // 30 and 25 must stay above the two list limits, or the lists would not overflow and the test
    // would prove nothing.
    for (int i = 0; i < 30; ++i) rig.Part(rig.root, 0, 1);
    for (int i = 0; i < 25; ++i) rig.Part(rig.root, 0, 2);
    mi->SetClump(rig.clump, true);
    EXPECT_NE(mi->m_primaryMaterials[CVehicleModelInfo::kMaxPrimaryMaterials - 1], nullptr);
    // The slot at the limit itself is the closing null, so each array holds one element more than
    // its limit.
    EXPECT_EQ(mi->m_primaryMaterials[CVehicleModelInfo::kMaxPrimaryMaterials], nullptr);
    EXPECT_EQ(mi->m_secondaryMaterials[CVehicleModelInfo::kMaxSecondaryMaterials], nullptr);
}

TEST_F(VehicleModels, ExtraPartsAndTheirRules) {
    CVehicleModelInfo* mi = Car(105, "float");
    CarRig rig;
    const char* names[] = {"extra1", "extra2", "extra3", "extra4", "extra5", "extra6"};
    for (const char* n : names) rig.Part(rig.Frame(n, rig.root), FRAMEFLAG_EXTRA);
    mi->SetClump(rig.clump, true);
    EXPECT_EQ(mi->m_numExtraParts, 6);
    EXPECT_EQ(rig.clump->CountAtomics(), 0);
    int list[6];
    EXPECT_EQ(mi->GetListOfComponentsNotUsedByRules(list), 6);
    // A low rule of type 4 leaves no free part; a rule of type 1 names its parts.
    mi->m_extraPartRules = 0x4000;
    EXPECT_EQ(mi->GetListOfComponentsNotUsedByRules(list), 0);
    // The top digit is the rule's type, the other three name parts, and F names none: 1, F, 1, 0
    // gives parts 1 and 0. Of six parts four are then free, the first being part 2.
    mi->m_extraPartRules = 0x1F10;  // parts 0 and 1
    EXPECT_EQ(mi->GetListOfComponentsNotUsedByRules(list), 4);
    EXPECT_EQ(list[0], 2);
    // The pick between the two parts is random, so the loop checks that each draw stays within the
    // rule, not which part comes.
    for (int i = 0; i < 20; ++i) {
        const int part = mi->ChooseComponent();
        EXPECT_TRUE(part == 0 || part == 1) << part;
    }
    // A weather rule holds only in weather 2.
    mi->m_extraPartRules = 0x2333;
    EXPECT_FALSE(CVehicleModelInfo::IsValidCompRule(0x2333));
    Weather::WeatherType = 2;
    // All three digits name part 3, which makes the random pick certain.
    EXPECT_EQ(mi->ChooseComponent(), 3);
    // Type 5 picks nothing, although its digits 1, 2 and 3 would be valid among six parts.
    EXPECT_EQ(CVehicleModelInfo::ChooseComponent(0x5123, 6), -1);
}

TEST_F(VehicleModels, ColourPairsAreTakenInTurnAvoidingThePlayers) {
    CVehicleModelInfo* mi = Car(106, "cab");
    uint8_t p = 9, s = 9;
    // Without any colour pairs both outputs are still written: the 9s become 0.
    mi->ChooseVehicleColour(p, s);
    EXPECT_EQ(p, 0);
    EXPECT_EQ(s, 0);

    mi->m_numColours = 3;
    const uint8_t primaries[3] = {1, 3, 5}, secondaries[3] = {2, 4, 6};
    for (int i = 0; i < 3; ++i) {
        mi->m_primaryColours[i] = primaries[i];
        mi->m_secondaryColours[i] = secondaries[i];
    }
    mi->ChooseVehicleColour(p, s);
    EXPECT_EQ(p, 3);  // pair 1 follows pair 0
    mi->ChooseVehicleColour(p, s);
    EXPECT_EQ(p, 5);

    // The player drives this model in pair 0: pair 0 is passed over.
    player_ = new CPed();
    player_->m_nPedType = PedTypeEnum::PLAYER1;
    playerCar_ = new CAutomobile();
    // Model and both colours must equal those of pair 0 for it to count as the player's.
    playerCar_->m_nModelIndex = 106;
    playerCar_->m_primaryColour = 1;
    playerCar_->m_secondaryColour = 2;
    player_->m_pMyVehicle = playerCar_;
    g_Controller0Ped = player_;
    // Pair 2 was given last, so the turn wraps to pair 0 (1, 2), finds it on the player's car and
    // moves on to pair 1 (3, 4).
    mi->ChooseVehicleColour(p, s);
    EXPECT_EQ(p, 3);
    EXPECT_EQ(s, 4);

    // One pair is always given, even when the player's vehicle has it.
    mi->m_numColours = 1;
    mi->ChooseVehicleColour(p, s);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(s, 2);
}

TEST_F(VehicleModels, SameColourAsTheLastIsAvoided) {
    CVehicleModelInfo* mi = Car(107, "van");
    mi->m_numColours = 2;
    mi->m_primaryColours[0] = 7;
    mi->m_secondaryColours[0] = 8;
    mi->m_primaryColours[1] = 9;
    mi->m_secondaryColours[1] = 10;
    uint8_t p = 7, s = 8;
    mi->AvoidSameVehicleColour(&p, &s);
    EXPECT_EQ(p, 7) << "nothing remembered yet";
    int changed = 0;
    for (int i = 0; i < 20; ++i) {
        p = 7;
        s = 8;
        // The remembered colours are set again on every pass, since the call may replace them with
        // the pair it settles on.
        mi->m_lastPrimaryColour = 7;
        mi->m_lastSecondaryColour = 8;
        mi->AvoidSameVehicleColour(&p, &s);
        changed += p == 9 && s == 10;
    }
    // If each try picks either pair evenly, all eight repeat once in 256 passes, so nearly all 20
    // should change; 15 leaves room for chance.
    EXPECT_GT(changed, 15) << "eight tries make a repeat rare";
}

}  // namespace
