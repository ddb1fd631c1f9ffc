// Ped, weapon, accessory and clothing model descriptions: sockets from the
// animation model, uniqueness by area, the seasonal swap, the skinned hit
// model and the ped's trees.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Hash.h"
#include "engine/actiontree/ActionNode.h"
#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "game/anim/AnimationManager.h"
#include "game/flow/Game.h"
#include "game/core/Pools.h"
#include "game/script/ScriptManager.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/TxdStore.h"
#include "game/collision/ColModel.h"
#include "game/streaming/Directory.h"
#include "support/StreamingRecords.h"
#include "support/StreamingServices.h"
#include "support/AnimModels.h"

namespace {

// The code under test works on static stores and on CGame::currArea, so both ends of a test reset
// them. A test may therefore use whatever model indexes and names it likes without meeting those
// of the test before.
class PedModels : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        CPools::Initialise();
        InstallStreamingServices();  // the hit model's collision and the draw callback, as the stages hook them
    }
    void SetUp() override {
        animtest::ForgetModels();
        CTxdStore::Initialise();
        CModelInfo::Initialise();
        CGame::currArea = 0;
    }
    // currArea is put back here as well because the area test leaves its last case's value behind,
    // and GetUniqueness reads it.
    void TearDown() override {
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
        CTxdStore::DropIndex();
        CStreaming::ResetIndex();
        animtest::ForgetModels();
        CGame::currArea = 0;
    }
};

TEST_F(PedModels, UniquenessDependsOnTheArea) {
    CPedModelInfo* ped = CModelInfo::AddPedModel(20, "janitor", false);
    struct Case {
        int uniqueness, areaFlag, area, expected;
    };
    // In areas 16 and 46 zero and positive values come back as 1, while negative ones keep their
    // value there too. A uniqueness of 2 depends on the flag: area 14 turns it into -1 when the
    // flag is 1, area 35 when the flag is 0. The last row shows a value passing through unchanged
    // in area 0.
    const Case cases[] = {
        {0, 0, 16, 1},  {5, 0, 16, 1},  {5, 1, 46, 1},  {-1, 0, 16, -1}, {-3, 1, 14, -3},
        {2, 1, 14, -1}, {2, 0, 14, 2},  {2, 0, 35, -1}, {2, 1, 35, 2},   {4, 0, 0, 4},
    };
    for (const Case& c : cases) {
        ped->m_uniqueness = static_cast<int16_t>(c.uniqueness);
        ped->m_areaFlag = static_cast<uint8_t>(c.areaFlag);
        CGame::currArea = c.area;
        EXPECT_EQ(ped->GetUniqueness(), c.expected) << c.uniqueness << " in area " << c.area;
    }
}

TEST_F(PedModels, SocketsComeFromTheAnimationModel) {
    // The model has to be registered before the ped is added, because AddPedModel does the lookup
    // and fills the sockets at once. The key is compared through a hash that ignores case, so the
    // upper-case path here matches the lower-case one below.
    ASSERT_NE(animtest::RegisterModel("MODELS/PEDS/PREFECT", {"Pelvis", "RightHand", "LeftFoot"}), nullptr);
    CPedModelInfo* ped = CModelInfo::AddPedModel(21, "prefect", false);
    ASSERT_NE(ped->m_pAnimModel, nullptr);
    EXPECT_EQ(ped->m_pAnimModel->m_nNameKey, HashUCstring("models/peds/prefect"));
    // Each value is the position of the socket's node in the list registered above, or -1 when the
    // model has no such node. Socket 0 finds RightHand at 1, socket 3 finds LeftFoot at 2 and
    // socket 4 finds Pelvis at 0.
    const int expected[6] = {1, -1, -1, 2, 0, -1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ped->m_sockets[i], expected[i]) << CPedModelInfo::gPedSocketNames[i];

    // A cutscene model: from the cutscene folder, the name hash kept.
    ASSERT_NE(animtest::RegisterModel("CUTS/MODELS/PREFECT_CS"), nullptr);
    const uint32_t hash = ped->m_nameHash;
    ped->SetModelName("prefect_cs", 1);
    EXPECT_EQ(ped->m_nameHash, hash);
    ASSERT_NE(ped->m_pAnimModel, nullptr);
    EXPECT_EQ(ped->m_pAnimModel->m_nNameKey, HashUCstring("Cuts/Models/prefect_cs"));
    // The cutscene model was registered without nodes, so socket 4, which held Pelvis at 0 before,
    // must fall back to -1 instead of keeping the old model's node.
    EXPECT_EQ(ped->m_sockets[4], -1);
    // One no list holds leaves no model behind, nor any socket.
    ped->SetModelName("prefect", 0);
    // The call just above binds the ped folder's model again, so that there are sockets to clear
    // when this lookup fails.
    ped->SetModelName("stranger", 1);
    EXPECT_EQ(ped->m_pAnimModel, nullptr);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ped->m_sockets[i], -1) << CPedModelInfo::gPedSocketNames[i];
    ped->SetModelName(nullptr, 1);
    EXPECT_EQ(ped->m_pAnimModel, nullptr);
    // The one call with 0 since the hash was saved used the name the ped was added under, so the
    // value must be the same after the cutscene names and the null name.
    EXPECT_EQ(ped->m_nameHash, hash);

    // LeftHand is listed first on purpose of the check: the right hand must come out as 1 and the
    // left as 0, which shows that nodes are matched by name and not by order. The folder must stay
    // spelled as it is here, since the lookup finds the model under this path.
    ASSERT_NE(animtest::RegisterModel("MODELS/ACCSSORY/BACKPACK", {"LeftHand", "RightHand"}), nullptr);
    CAccessoryModelInfo* pack = CModelInfo::AddAccessoryModel(22, "backpack");
    EXPECT_EQ(pack->m_rightHandSocket, 1);
    EXPECT_EQ(pack->m_leftHandSocket, 0);
    CAccessoryModelInfo* hat = CModelInfo::AddAccessoryModel(23, "hat");
    EXPECT_EQ(hat->m_pAnimModel, nullptr);
    EXPECT_EQ(hat->m_rightHandSocket, -1);
    EXPECT_EQ(hat->m_leftHandSocket, -1);

    ASSERT_NE(animtest::RegisterModel("MODELS/OBJECTS/BAT"), nullptr);
    CWeaponModelInfo* bat = CModelInfo::AddWeaponModel(24, "bat");
    ASSERT_NE(bat->m_pAnimModel, nullptr);
    EXPECT_EQ(bat->m_pAnimModel->m_nNameKey, HashUCstring("models/objects/bat"));
    // A weapon with no registered model still gets its description; just the animation model stays
    // null.
    EXPECT_EQ(CModelInfo::AddWeaponModel(28, "club")->m_pAnimModel, nullptr);
    ASSERT_NE(animtest::RegisterModel("MODELS/VEHICLES/KART", {"Wheel", "Seat"}), nullptr);
    EXPECT_EQ(CModelInfo::AddVehicleModel(25, "kart", false)->m_seatSocket, 1);
    EXPECT_EQ(CModelInfo::AddVehicleModel(27, "sled", false)->m_seatSocket, -1);
    CClothModelInfo* cloth = CModelInfo::AddClothModel(26, "player_cloth");
    EXPECT_EQ(cloth->m_pAnimModel, nullptr) << "the clothing model has no animation model of its own";
}

// A clump with a skeleton of n nodes, node i at (i, 0, 2i) in the clump's
// space, and the clump's frame moved to (10, 0, 0).
struct SkinnedRig {
    // The rig has no destructor and frees nothing. The test passes the clump on to the ped with
    // SetClump.
    CClump* clump = new CClump;
    explicit SkinnedRig(int n) {
        auto* root = new CFrame;
        root->GetLocal().GetPosition() = CVector(10.0f, 0.0f, 0.0f);
        auto* skeleton = new CFrame;
        root->AddChild(skeleton);
        CAnimHierarchy* h = CAnimHierarchy::Create(n);
        // The node matrices include the clump frame's offset of 10, which the hit model has to
        // take out again. Node 14 is stored at (24, 0, 28) and must end up at (14, 0, 28) in the
        // clump's space.
        for (int i = 0; i < n; ++i)
            h->GetMatrices()[i].GetPosition() = CVector(10.0f + static_cast<float>(i), 0.0f, 2.0f * static_cast<float>(i));
        skeleton->SetAnimHierarchy(h);
        clump->SetFrame(root);
        clump->m_pHierarchy = h;
    }
};

TEST_F(PedModels, HitSpheresSitOnTheSkeleton) {
    CPedModelInfo* ped = CModelInfo::AddPedModel(30, "bully", false);
    SkinnedRig rig(28);  // node 28 is past the end
    ped->SetClump(rig.clump, true);
    CColModel* hit = ped->GetHitColModel();
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(hit->m_pColData, nullptr);
    ASSERT_EQ(hit->m_pColData->m_numSpheres, 10);
    // This points into the hit model's own data, so it must not be read after DeleteQvlObject
    // below, when the ped no longer has a hit model.
    const CColSphere* s = hit->m_pColData->m_pSpheres;
    // Entry 0: node 14, z offset 0.05, radius 0.15, piece 6.
    EXPECT_FLOAT_EQ(s[0].m_center.x, 14.0f);
    // Twice the node number plus the entry's offset: 2 * 14 + 0.05.
    EXPECT_FLOAT_EQ(s[0].m_center.z, 28.05f);
    EXPECT_FLOAT_EQ(s[0].GetRadius(), 0.15f);
    EXPECT_EQ(s[0].m_data.m_surface, 26);
    EXPECT_EQ(s[0].m_data.m_piece, 6);
    // Entry 4: node 20 with an x offset.
    EXPECT_FLOAT_EQ(s[4].m_center.x, 20.03f);
    // Entry 5: node 28 is not in a skeleton of 28 nodes.
    EXPECT_EQ(s[5].m_center.x, 0.0f);
    // Valid nodes run from 0 to 27, so entry 5 must not read a matrix at all. It becomes an empty
    // sphere instead: centre and radius zero, surface 65, piece 0. The sphere count stays at 10,
    // so the later entries keep their positions.
    EXPECT_EQ(s[5].m_center.z, 0.0f);
    EXPECT_EQ(s[5].GetRadius(), 0.0f);
    EXPECT_EQ(s[5].m_data.m_surface, 65);
    EXPECT_EQ(s[5].m_data.m_piece, 0);
    // The bounds are not fitted to the spheres: the box ends at z 2.0 although sphere 0 of this
    // rig sits at 28.05.
    EXPECT_FLOAT_EQ(hit->m_boundingSphere.GetRadius(), 2.0f);
    EXPECT_FLOAT_EQ(hit->m_boundingBox.m_min.z, -0.2f);
    EXPECT_FLOAT_EQ(hit->m_boundingBox.m_max.z, 2.0f);
    ped->DeleteQvlObject();
    EXPECT_EQ(ped->GetHitColModel(), nullptr);

    // Without a skeleton every sphere is the empty one.
    ped->CreateHitColModelSkinned(nullptr);
    ASSERT_NE(ped->GetHitColModel(), nullptr);
    EXPECT_EQ(ped->GetHitColModel()->m_pColData->m_pSpheres[0].m_data.m_surface, 65);
}

TEST_F(PedModels, SeasonalVariantSwapsWhenItIsOnTheDisc) {
    StartStreamingRecords();
    CStreaming::ms_pExtraObjectsDir = new CDirectory(8);
    // Position 100 marks the ped's own record and 300, added further down, marks the variant's, so
    // the position alone tells which of the two is in place.
    CStreaming::GetStreamingInfo(40)->SetCdPosnAndSize(100, 5);
    CTxdStore::AddTxdSlot("groundskeeper");
    const int winterTxd = CTxdStore::AddTxdSlot("gkwinterW");  // keyed "gkwinter", winter

    CModelInfo::AddPedModel(39, "first", false);
    CPedModelInfo* ped = CModelInfo::AddPedModel(40, "groundskeeper", false);
    ped->SetTexDictionary("groundskeeper", false);
    const int ownTxd = ped->m_txdSlot;
    ped->SetSeasonModel(40, "gkwinterW");
    ped->FindSeasonalPedModel();
    EXPECT_EQ(ped->m_seasonalTxdSlot, winterTxd);

    // Not in the directory: nothing changes, and it is looked up again.
    CModelInfo::SwapSeasonalPedModels(1);
    EXPECT_EQ(ped->m_variantItem, -1);
    EXPECT_EQ(ped->m_txdSlot, ownTxd);
    EXPECT_EQ(CStreaming::GetStreamingInfo(40)->m_position, 100u);

    CDirectory::readDirectoryInfo record{300, 7, {}};
    // The record was zeroed by its initialiser, so copying at most one byte less than the field
    // leaves the name terminated.
    std::strncpy(record.name, "gkwinterW", sizeof record.name - 1);
    CStreaming::ms_pExtraObjectsDir->AddItem(record);
    CModelInfo::SwapSeasonalPedModels(0);
    EXPECT_EQ(ped->m_variantItem, 0);
    EXPECT_EQ(CStreaming::GetStreamingInfo(40)->m_position, 300u) << "swapped in with season 0 as well";
    // Each change of season exchanges the two records again, whichever season it is, so this one
    // brings 100 back. The dictionary follows the season number instead: the winter one with 1,
    // the ped's own with 0.
    CModelInfo::SwapSeasonalPedModels(1);
    EXPECT_EQ(CStreaming::GetStreamingInfo(40)->m_position, 100u);
    EXPECT_EQ(ped->m_txdSlot, winterTxd);
    CModelInfo::SwapSeasonalPedModels(1);  // the same season: nothing
    EXPECT_EQ(CStreaming::GetStreamingInfo(40)->m_position, 100u);
    CModelInfo::SwapSeasonalPedModels(0);
    EXPECT_EQ(ped->m_txdSlot, ownTxd);

    // A ped at model index 0 is never swapped.
    CPedModelInfo* zero = CModelInfo::AddPedModel(0, "nobody", false);
    zero->SetSeasonModel(0, "gkwinterW");
    zero->SwapSeasonalPedModel(1);
    // The 300 was left by the last change to season 0. An exchange made through the ped at index 0
    // would have shown up here.
    EXPECT_EQ(CStreaming::GetStreamingInfo(40)->m_position, 300u);
}

TEST_F(PedModels, TreesAreLoadedOnlyWhereNoNodeIsYet) {
    ActionNodeBank root;
    root.m_Name.SetString("Global");
    ActionNodeBank prefect;
    prefect.m_Name.SetString("Prefect");
    root.AddChildActionNode(&prefect);
    ActionNode* saved = ActionNode::m_Root;
    ActionNode::m_Root = &root;

    CPedModelInfo* ped = CModelInfo::AddPedModel(50, "prefect", false);
    // The list is static and may already hold entries, so the test compares with this count and
    // not with zero.
    const int recorded = int(ScriptManager::StaticTrees().size());
    // The path is resolved by node names from m_Root: Global, then its child Prefect. As the node
    // is found, the file is not needed, and the two strings are still stored.
    ped->LoadActionTree("/Global/Prefect", "Act/Prefect.act");
    EXPECT_STREQ(ped->GetActionTreePath(), "/Global/Prefect");
    EXPECT_STREQ(ped->GetActionTreeFile(), "Act/Prefect.act");
    ped->LoadActionTree("/Global/Prefect", "Act/Other.act");
    EXPECT_STREQ(ped->GetActionTreeFile(), "Act/Other.act") << "the strings are replaced";
    EXPECT_EQ(int(ScriptManager::StaticTrees().size()), recorded) << "nothing is read";
    // A tree that is not there and whose file does not load: kept, not recorded.
    ped->LoadTaskTree("/Global/Missing", "Act/Missing.act");
    EXPECT_STREQ(ped->GetTaskTreePath(), "/Global/Missing");
    EXPECT_EQ(int(ScriptManager::StaticTrees().size()), recorded);

    // Both nodes are locals, and prefect is destroyed before root. The link between them is cut
    // first, and m_Root is put back so that it does not point to a dead node after the test.
    root.m_Children.Clear();
    ActionNode::m_Root = saved;
}

}  // namespace
