#include <gtest/gtest.h>

#include "base/Hash.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/tuning/ObjectButes.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"
#include "game/core/ModelIndices.h"

namespace {
// The store frees a dictionary through the streaming system, which gives
// back only what it has on record as loaded.
void MarkStreamedIn(int slot) {
    CStreaming::ResetIndex();
    CStreaming::NewStreamingInfoBlock(static_cast<unsigned short>(StreamIndex::kFirstTxd + slot), 1);
    CStreaming::GetStreamingInfo(StreamIndex::kFirstTxd + slot)->m_status = STREAMSTATE_LOADED;
}

class ModelStore : public ::testing::Test {
protected:
    void SetUp() override { CModelInfo::Initialise(); }
    void TearDown() override {
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
    }
};

class ModelLookups : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { CModelInfo::Initialise(); }
    void TearDown() override {
        CModelInfo::Initialise();
        CModelInfo::DropIndex();
    }
};

TEST_P(ModelLookups, NamesWithAndWithoutTheIndex) {
    CModelInfo::AddSimpleModel(40, "lamppost");
    CModelInfo::AddSimpleModel(12199, "bollard");
    CModelInfo::AddTimeModel(7, "Bollard");  // same name, lower index, added later
    CModelInfo::AddSimpleModel(300, "signpost");
    CModelInfo::AddSimpleModel(300, "mailbox");  // another description over the index
    const bool indexed = GetParam();
    if (!indexed) CModelInfo::DropIndex();
    ASSERT_EQ(CModelInfo::HasIndex(), indexed);

    EXPECT_EQ(CModelInfo::GetModelIndex("LAMPPOST"), 40);
    EXPECT_EQ(CModelInfo::GetModelIndex("fencepost"), -1);
    EXPECT_EQ(CModelInfo::GetModelIndex(""), -1);
    EXPECT_EQ(CModelInfo::GetModelIndex(nullptr), -1);
    // The index keeps the first one added, a scan finds the lowest index.
    EXPECT_EQ(CModelInfo::GetModelIndex("bollard"), indexed ? 12199 : 7);
    EXPECT_EQ(CModelInfo::GetModelIndex("signpost"), -1);
    EXPECT_EQ(CModelInfo::GetModelIndex("mailbox"), 300);
    // The index answers regardless of the range.
    EXPECT_EQ(CModelInfo::GetModelIndex("lamppost", 100, 200), indexed ? 40 : -1);
    int index = 5;
    EXPECT_EQ(CModelInfo::GetModelInfo("lamppost", &index, 0, 39), indexed ? CModelInfo::GetModelInfo(40) : nullptr);
    EXPECT_EQ(index, indexed ? 40 : -1);
    // The unranged form writes a miss only through the index.
    index = 5;
    EXPECT_EQ(CModelInfo::GetModelInfo("fencepost", &index), nullptr);
    EXPECT_EQ(index, indexed ? -1 : 5);
    EXPECT_EQ(CModelInfo::GetModelInfo("lamppost", 0, 100), CModelInfo::GetModelInfo(40));
    EXPECT_EQ(CModelInfo::LoadingGetModelIndex("mailbox"), 300);
    // By hash: a scan in the range, never the index.
    EXPECT_EQ(CModelInfo::GetModelIndexGivenNameHash(HashUCstring("bollard"), 8, 12199), 12199);
    EXPECT_EQ(CModelInfo::GetModelIndexGivenNameHash(HashUCstring("bollard"), 0, 12199), 7);
    EXPECT_EQ(CModelInfo::GetModelIndexGivenNameHash(HashUCstring("lamppost"), 41, 12199), -1);
}

INSTANTIATE_TEST_SUITE_P(IndexOrScan, ModelLookups, ::testing::Bool());

TEST_F(ModelStore, KindsComeFromTheirStoresAndAnswerTheirKind) {
    struct Case {
        CBaseModelInfo* mi;
        ModelInfoType type;
        bool simple;
    };
    const Case cases[] = {
        {CModelInfo::AddSimpleModel(1, "crate"), MODELINFO_SIMPLE, true},
        {CModelInfo::AddTimeModel(2, "nightlamp"), MODELINFO_TIME, true},
        {CModelInfo::AddPAnimModel(3, "gate"), MODELINFO_PANIM, false},
        {CModelInfo::AddPedModel(4, "janitor", false), MODELINFO_PED, false},
        {CModelInfo::AddVehicleModel(5, "kart", false), MODELINFO_VEHICLE, false},
        {CModelInfo::AddWeaponModel(6, "slingshot"), MODELINFO_WEAPON, false},
        {CModelInfo::AddAccessoryModel(7, "backpack"), MODELINFO_ACCESSORY, false},
        {CModelInfo::AddClothModel(8, "outfit"), MODELINFO_CLOTH, false},
    };
    for (int i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        ASSERT_NE(c.mi, nullptr) << i;
        EXPECT_EQ(c.mi->m_type, c.type) << i;
        EXPECT_EQ(CModelInfo::GetModelInfo(i + 1), c.mi) << i;
        EXPECT_EQ(CModelInfo::GetSimpleModelInfo(i + 1) != nullptr, c.simple) << i;
        EXPECT_EQ(CModelInfo::GetClumpModelInfo(i + 1) != nullptr, !c.simple) << i;
        // Constructed state of every kind.
        EXPECT_EQ(c.mi->m_placementFile, 255) << i;
        EXPECT_EQ(c.mi->m_chapterMask, 255) << i;
        EXPECT_EQ(c.mi->m_first2dEffect, -1) << i;
        EXPECT_EQ(c.mi->m_objectDataIndex, -1) << i;
        EXPECT_EQ(c.mi->m_nRefCount, 0) << i;
        EXPECT_EQ(c.mi->m_txdSlot, -1) << i;
        EXPECT_EQ(c.mi->GetQvlObject(), nullptr) << i;
        EXPECT_EQ(c.mi->CreateInstance(), nullptr) << i;  // nothing loaded
        EXPECT_EQ(c.mi->GetActionTreeStreamIndex(), -1) << i;
    }
    EXPECT_EQ(CModelInfo::ms_simpleModelStore->GetNoOfUsedSpaces(), 1);
    EXPECT_EQ(CModelInfo::ms_pedModelStore->GetCount(), 1);
    EXPECT_EQ(CModelInfo::GetPedModelInfo(4), cases[3].mi);
    EXPECT_EQ(CModelInfo::GetPedModelInfo(5), nullptr);
    EXPECT_EQ(CModelInfo::CountModels(), 8);
    auto* lamp = static_cast<CTimeModelInfo*>(cases[1].mi);
    EXPECT_EQ(lamp->m_otherTimeModel, -1);
    EXPECT_EQ(lamp->FindOtherTimeModel(), nullptr);
    EXPECT_EQ(static_cast<CVehicleModelInfo*>(cases[4].mi)->m_vehicleClass, -1);
    EXPECT_EQ(static_cast<CVehicleModelInfo*>(cases[4].mi)->m_bikeValue, 999.99f);
    EXPECT_EQ(static_cast<CWeaponModelInfo*>(cases[5].mi)->m_weaponValue, 30.0f);
}

// A full store or pool gives null and a message, never a slot beyond it.
TEST_F(ModelStore, FullStoresAndPoolsRefuse) {
    for (int i = 0; i < CClothModelInfo::kStoreSize; ++i) ASSERT_NE(CModelInfo::AddClothModel(100 + i, "cloth"), nullptr);
    EXPECT_EQ(CModelInfo::AddClothModel(200, "cloth"), nullptr);
    EXPECT_EQ(CModelInfo::GetModelInfo(200), nullptr);
    for (int i = 0; i < CTimeModelInfo::kPoolSize; ++i) ASSERT_NE(CModelInfo::AddTimeModel(300 + i, "t"), nullptr);
    EXPECT_EQ(CModelInfo::AddTimeModel(600, "t"), nullptr);
    EXPECT_EQ(CModelInfo::AddSimpleModel(kNumModelInfos, "far"), nullptr);
    EXPECT_EQ(CModelInfo::AddPedModel(-1, "nobody", false), nullptr);
    // A fresh level has room again.
    CModelInfo::Initialise();
    EXPECT_NE(CModelInfo::AddTimeModel(600, "t"), nullptr);
    EXPECT_NE(CModelInfo::AddClothModel(200, "cloth"), nullptr);
}

// Missing names: a null name leaves the description anonymous, and looking
// anything up by a null or unknown name finds nothing.
TEST_F(ModelStore, MissingNamesFindNothing) {
    CSimpleModelInfo* anonymous = CModelInfo::AddSimpleModel(9, nullptr);
    ASSERT_NE(anonymous, nullptr);
    EXPECT_EQ(anonymous->m_nameHash, 0u);
    EXPECT_FALSE(anonymous->IsModelName(nullptr));
    anonymous->SetModelName("stool");
    anonymous->SetModelName(nullptr);
    EXPECT_TRUE(anonymous->IsModelName("STOOL"));
    EXPECT_EQ(CModelInfo::GetModelInfo(static_cast<const char*>(nullptr), nullptr), nullptr);
    EXPECT_EQ(CModelInfo::ResetPedModel(9, "notaped", false), nullptr);  // not a ped description
    EXPECT_EQ(CModelInfo::ResetPedModel(10, "nobody", false), nullptr);  // nothing there
    CModelInfo::DeleteQvlObject(10);                                     // empty index: nothing
    CModelInfo::DeleteQvlObject(-3);
}

TEST_F(ModelStore, SeasonalVariantNamesFindTheirPed) {
    CPedModelInfo* ped = CModelInfo::AddPedModel(50, "farmhand", false);
    ped->SetSeasonModel(50, "farmhand_w");
    CModelInfo::AddPedModel(51, "milkmaid", false)->SetSeasonModel(51, "");
    EXPECT_EQ(CModelInfo::GetModelIndexGivenNameHash(HashUCstring("FARMHAND_W"), 0, 100), 50);
    EXPECT_EQ(CModelInfo::GetModelIndexGivenNameHash(HashUCstring("farmhand"), 0, 100), 50);
    EXPECT_EQ(CModelInfo::GetModelIndexGivenNameHash(0, 0, 100), -1);  // no variant is not a match
    EXPECT_EQ(ped->m_ownModelIndex, 50);
    EXPECT_EQ(ped->m_currentSeason, 0);
}

// The first ped description keeps its season; the others take it.
TEST_F(ModelStore, SeasonalSwapLeavesTheFirstPedAlone) {
    CPedModelInfo* first = CModelInfo::AddPedModel(60, "player", true);
    CPedModelInfo* second = CModelInfo::AddPedModel(61, "teacher", false);
    CPedModelInfo* third = CModelInfo::AddPedModel(62, "cook", false);
    EXPECT_TRUE(first->IsModelName("player"));  // named through the base
    CModelInfo::SwapSeasonalPedModels(1);
    EXPECT_EQ(first->m_currentSeason, -1);
    EXPECT_EQ(second->m_currentSeason, 1);
    EXPECT_EQ(third->m_currentSeason, 1);
    // Reset brings every ped's uniqueness back to its loaded value.
    second->m_uniquenessLoaded = 3;
    second->m_uniqueness = -1;
    CModelInfo::Reset();
    EXPECT_EQ(second->m_uniqueness, 3);
    // A ped description re-used for another model is anonymous first.
    second->SetTexDictionary("teacher", false);
    CPedModelInfo* reused = CModelInfo::ResetPedModel(61, "gardener", false);
    EXPECT_EQ(reused, second);
    EXPECT_EQ(reused->m_txdSlot, -1);
    EXPECT_TRUE(reused->IsModelName("gardener"));
}

// The weapon models are the weapon store's elements, numbered from
// MI_FIRSTWEAPON in the order they were added.
TEST_F(ModelStore, WeaponsByNameAndHash) {
    const int32_t oldFirst = MI_FIRSTWEAPON;
    CModelInfo::AddSimpleModel(500, "pitchfork");  // not a weapon model
    CModelInfo::AddWeaponModel(600, "slingshot");
    CModelInfo::AddWeaponModel(601, "pitchfork");
    MI_FIRSTWEAPON = 600;
    char name[] = "PitchFork";
    EXPECT_EQ(CModelInfo::FindWeapon(name), 601);
    EXPECT_STREQ(name, "pitchfork") << "the caller's string is lower-cased";
    char unarmed[] = "UNARMED";
    EXPECT_EQ(CModelInfo::FindWeapon(unarmed), -1);
    EXPECT_EQ(CModelInfo::FindWeapon(static_cast<char*>(nullptr)), -1);
    EXPECT_EQ(CModelInfo::FindWeapon(HashUCstring("slingshot")), 600);
    EXPECT_EQ(CModelInfo::FindWeapon(HashUCstring("unarmed")), -1);
    EXPECT_EQ(CModelInfo::FindWeapon(0u), -1);
    char missing[] = "crowbar";
    EXPECT_EQ(CModelInfo::FindWeapon(missing), -1);
    // No tuning tree here: every model reads the default record.
    EXPECT_EQ(CModelInfo::Butes(-1), ObjectButes::s_pObjectButes);
    EXPECT_EQ(CModelInfo::Butes(600), ObjectButes::s_pObjectButes);
    EXPECT_EQ(CModelInfo::Butes(7), ObjectButes::s_pObjectButes);
    MI_FIRSTWEAPON = oldFirst;
}

// The model's objects and users hold references on its dictionary; the last
// one gone frees the dictionary, and a model without one touches nothing.
TEST_F(ModelStore, ObjectsAndUsersHoldTheDictionary) {
    CTxdStore::Initialise();
    CSimpleModelInfo* mi = CModelInfo::AddSimpleModel(21, "haybale");
    mi->SetTexDictionary("farmyard", false);
    const int slot = mi->m_txdSlot;
    ASSERT_GE(slot, 0);
    CSimpleModelInfo* other = CModelInfo::AddSimpleModel(22, "haycart");
    other->SetTexDictionary("farmyard", false);
    EXPECT_EQ(other->m_txdSlot, slot) << "one slot for one name";
    CTxdStore::Create(slot);
    MarkStreamedIn(slot);

    auto* atomic = new CAtomic;
    atomic->m_nRefCount = 1;
    mi->SetAtomic(atomic);
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 1);
    mi->AddRef();
    mi->AddRef();
    EXPECT_EQ(mi->m_nRefCount, 2);
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 3);
    mi->RemoveRef();
    mi->RemoveRef();
    mi->RemoveRef();  // below none: nothing moves
    EXPECT_EQ(mi->m_nRefCount, 0);
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 1);
    EXPECT_NE(CTxdStore::GetDictionary(slot), nullptr);
    CModelInfo::DeleteQvlObject(21);
    EXPECT_EQ(mi->m_pAtomic, nullptr);
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 0);
    EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << "the last reference frees the dictionary";
    CModelInfo::DeleteQvlObject(21);  // not loaded: nothing more

    CSimpleModelInfo* bare = CModelInfo::AddSimpleModel(23, "scarecrow");
    EXPECT_EQ(bare->m_txdSlot, -1);
    auto* bareAtomic = new CAtomic;
    bareAtomic->m_nRefCount = 1;
    bare->SetAtomic(bareAtomic);
    bare->AddRef();
    bare->RemoveRef();
    bare->DeleteQvlObject();
    EXPECT_EQ(bare->m_nRefCount, 0);

    CModelInfo::Initialise();
    CTxdStore::RemoveTxdSlot(slot);
    CTxdStore::DropIndex();
}

}  // namespace
