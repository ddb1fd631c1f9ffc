#include <gtest/gtest.h>

#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/TxdStore.h"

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
