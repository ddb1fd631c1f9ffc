// The sample disc's accessory table: the prefect made from its model wears
// the backpack once the backpack has streamed in.
#include <gtest/gtest.h>

#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/streaming/Streaming.h"
#include "game/peds/Accessory.h"
#include "game/peds/AccessoryContainer.h"
#include "game/peds/AccessoryManager.h"
#include "writers/formats/SampleKinds.h"
#include "SampleDiscSetup.h"

namespace {

// Streams the backpack in, builds a prefect from its ped model and follows the accessory from
// being worn, through being knocked off, to being freed. The table has to be read and initialised
// and the backpack loaded before the ped is made, since the test expects the accessory to have its
// drawn object at once.
class SampleAccessories : public ::testing::Test {
protected:
    void SetUp() override {
        CPools::Initialise();
        ASSERT_NO_FATAL_FAILURE(sample_disc::Mount());
        ASSERT_NO_FATAL_FAILURE(sample_disc::LoadLevelAndStream(&m_levelTextures));
    }
    void TearDown() override {
        // The accessories go first, while the models they draw from are still streamed in; Unmount
        // comes last because it resets the index RemoveStreamed walks.
        g_AccessoryManager.Reset();
        sample_disc::RemoveStreamed(StreamIndex::kFirstCol);
        sample_disc::Unmount(m_levelTextures);
    }
    CTexDictionary* m_levelTextures = nullptr;
};

TEST_F(SampleAccessories, ThePrefectWearsTheBackpack) {
    testing::internal::CaptureStderr();
    g_AccessoryManager.LoadAccessoryFile("Config/Dat/accssory.dat");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(g_AccessoryManager.GetNumPairs(), 1);
    g_AccessoryManager.Initialize();
    ASSERT_EQ(g_AccessoryManager.GetPair(0)->m_nAccessoryModel, formats::kSampleBackpackIndex);
    ASSERT_TRUE(sample_disc::UpdateUntilLoaded(formats::kSampleBackpackIndex, STREAMFLAGS_REQUIRED));

    CPed* prefect = new CPed(formats::kSamplePrefectIndex);
    ASSERT_NE(prefect, nullptr);
    ASSERT_EQ(prefect->m_pAccessoryContainer->GetNumberOfAccessories(), 1);
    CAccessory* backpack = prefect->m_pAccessoryContainer->GetAccessory(0);
    EXPECT_EQ(backpack->m_nModelIndex, formats::kSampleBackpackIndex);
    EXPECT_NE(backpack->m_pQvlObject, nullptr) << "drawn from the streamed model";

    prefect->m_pAccessoryContainer->KnockAccessories(2.0f);
    EXPECT_EQ(backpack->GetWearer(), nullptr);
    // Knocked off, the backpack has no wearer but stays with the manager until the dropped ones
    // are cleared.
    g_AccessoryManager.ClearDropped();
    EXPECT_EQ(g_AccessoryManager.GetNumAccessories(), 0);
    delete prefect;
    EXPECT_EQ(CPools::ms_pAccessoryPool->GetNoOfUsedSpaces(), 0);
}

}  // namespace
