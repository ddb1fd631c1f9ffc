#include <gtest/gtest.h>

#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "base/Hash.h"
#include "game/actiontree/tuning/ObjectButes.h"
#include "game/streaming/ModelInfo.h"
#include "game/world/ModelIndices.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/StreamingInfo.h"
#include "game/streaming/TxdStore.h"

namespace {
// The store frees a dictionary through the streaming system, which gives
// back only what it has on record as loaded.
void MarkStreamedIn(int slot) {
    CStreaming::ResetIndex();
    CStreaming::NewStreamingInfoBlock(static_cast<unsigned short>(StreamIndex::kFirstTxd + slot), 1);
    CStreaming::GetStreamingInfo(StreamIndex::kFirstTxd + slot)->m_status = STREAMSTATE_LOADED;
}
}  // namespace

namespace {

class ModelLookups : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        CModelInfo::ShutDown();
        CModelInfo::Initialise();
    }
    void TearDown() override {
        CModelInfo::ShutDown();
        CModelInfo::DropIndex();
    }
};

TEST_P(ModelLookups, NamesWithAndWithoutTheIndex) {
    CModelInfo::AddModel(40, "lamppost", MODELINFO_SIMPLE);
    CModelInfo::AddModel(12199, "bollard", MODELINFO_SIMPLE);
    CModelInfo::AddModel(7, "Bollard", MODELINFO_SIMPLE);  // same name, lower index, added later
    CModelInfo::AddModel(300, "signpost", MODELINFO_SIMPLE);
    CModelInfo::AddModel(300, "mailbox", MODELINFO_SIMPLE);  // renamed in place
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
    EXPECT_EQ(CModelInfo::GetModelInfo("lamppost", 0, 39, &index), indexed ? CModelInfo::GetModelInfo(40) : nullptr);
    EXPECT_EQ(index, indexed ? 40 : 5);
    EXPECT_EQ(CModelInfo::LoadingGetModelIndex("mailbox"), 300);
}

INSTANTIATE_TEST_SUITE_P(IndexOrScan, ModelLookups, ::testing::Bool());

TEST(ModelLookupsAfterShutDown, ForgottenNamesLeaveTheIndex) {
    CModelInfo::ShutDown();
    CModelInfo::Initialise();
    CModelInfo::AddModel(12, "wheelbarrow", MODELINFO_SIMPLE);
    CModelInfo::ShutDown();
    EXPECT_EQ(CModelInfo::GetModelIndex("wheelbarrow"), -1);
    CModelInfo::AddModel(13, "wheelbarrow", MODELINFO_SIMPLE);
    EXPECT_EQ(CModelInfo::GetModelIndex("wheelbarrow"), 13);
    CModelInfo::ShutDown();
    CModelInfo::DropIndex();
}

// The model's objects and users hold references on its dictionary; the last
// one gone frees the dictionary, and a model without one touches nothing.
TEST(ModelReferences, ObjectsAndUsersHoldTheDictionary) {
    CTxdStore::Initialise();
    CModelInfo::ShutDown();
    CModelInfo::Initialise();
    CBaseModelInfo* mi = CModelInfo::AddModel(21, "haybale", MODELINFO_SIMPLE);
    mi->SetTexDictionary("farmyard", false);
    const int slot = mi->m_txdSlot;
    ASSERT_GE(slot, 0);
    CBaseModelInfo* other = CModelInfo::AddModel(22, "haycart", MODELINFO_SIMPLE);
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
    mi->DropModelObjects();
    EXPECT_EQ(CTxdStore::GetNumRefs(slot), 0);
    EXPECT_EQ(CTxdStore::GetDictionary(slot), nullptr) << "the last reference frees the dictionary";

    CBaseModelInfo* bare = CModelInfo::AddModel(23, "scarecrow", MODELINFO_SIMPLE);
    EXPECT_EQ(bare->m_txdSlot, -1);
    bare->AddRef();
    bare->RemoveRef();
    EXPECT_EQ(bare->m_nRefCount, 0);

    CModelInfo::ShutDown();
    CModelInfo::DropIndex();
    CTxdStore::RemoveTxdSlot(slot);
    CTxdStore::DropIndex();
}

// Every model index has its own bit, the last ones included, and a bit set
// or cleared leaves its neighbours in the word alone.
TEST(UpdatedUVTable, EveryIndexHasItsOwnBit) {
    CSimpleModelInfo::ResetUpdatedUVAs();
    for (int index : {0, 31, 32, 12191, 12192, 12199}) {
        EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(index)) << index;
        CSimpleModelInfo::SetUpdatedUVA(index, 1);
        EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(index)) << index;
    }
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12198));
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(30));
    CSimpleModelInfo::SetUpdatedUVA(12192, 0);
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12192));
    EXPECT_TRUE(CSimpleModelInfo::GetUpdatedUVA(12199));
    // Outside the table: never set, never written.
    CSimpleModelInfo::SetUpdatedUVA(12200, 1);
    CSimpleModelInfo::SetUpdatedUVA(-1, 1);
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12200));
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(-1));
    CSimpleModelInfo::ResetUpdatedUVAs();
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(12199));
    EXPECT_FALSE(CSimpleModelInfo::GetUpdatedUVA(0));
}

}  // namespace

namespace {

TEST(WeaponLookups, ByNameAndHashAmongTheWeaponModels) {
    CModelInfo::ShutDown();
    const int32_t oldFirst = MI_FIRSTWEAPON, oldLast = MI_LASTWEAPON;
    CModelInfo::AddModel(500, "pitchfork", MODELINFO_SIMPLE);  // not a weapon model
    CModelInfo::AddModel(600, "slingshot", MODELINFO_WEAPON);
    CModelInfo::AddModel(601, "pitchfork", MODELINFO_WEAPON);
    MI_FIRSTWEAPON = 600;
    MI_LASTWEAPON = 601;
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
    MI_LASTWEAPON = oldLast;
    CModelInfo::ShutDown();
}

}  // namespace
