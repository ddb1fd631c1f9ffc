// A headless run over the sample disc: the level's model descriptions come
// from its level files, the models themselves stream in from
// "Stream/world.img" only when something asks for them.
#include <gtest/gtest.h>

#include <thread>

#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/streaming/DefaultStreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/streaming/Directory.h"
#include "game/world/FileLoader.h"
#include "game/core/ModelIndices.h"
#include "host/Disc.h"
#include "SampleDiscSetup.h"

namespace {

class SampleDiscStream : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(sample_disc::Mount());
        ASSERT_NO_FATAL_FAILURE(sample_disc::LoadLevelAndStream(&m_levelTextures));
        CStreaming::LoadCdDirectoryIPBFiles();  // as the collision store does at start-up
    }
    void TearDown() override {
        sample_disc::RemoveStreamed(StreamIndex::kFirstCol);
        sample_disc::Unmount(m_levelTextures);
    }
    CTexDictionary* m_levelTextures = nullptr;

    static bool UpdateUntilLoaded(int index, int flags) { return sample_disc::UpdateUntilLoaded(index, flags); }
};

TEST_F(SampleDiscStream, ModelsStreamInOnDemand) {
    int cone = -1;
    CBaseModelInfo* mi = CModelInfo::GetModelInfo("trafficcone", &cone);
    ASSERT_NE(mi, nullptr);
    const int props = CTxdStore::FindTxdSlot("props", false);
    ASSERT_GE(props, 0);
    ASSERT_EQ(mi->m_txdSlot, props);
    // Nothing is loaded before it is asked for.
    EXPECT_EQ(CStreaming::GetStreamingInfo(cone)->m_status, STREAMSTATE_NOTLOADED);
    EXPECT_NE(CStreaming::GetStreamingInfo(cone)->m_size, 0u) << "the archive holds the cone";
    EXPECT_EQ(CTxdStore::GetDictionary(props), nullptr);
    EXPECT_EQ(mi->GetQvlObject(), nullptr);

    ASSERT_TRUE(UpdateUntilLoaded(cone, STREAMFLAGS_REQUIRED));
    EXPECT_TRUE(CStreaming::GetStreamingInfo(StreamIndex::kFirstTxd + props)->IsLoaded());
    EXPECT_NE(CTxdStore::GetDictionary(props), nullptr);
    EXPECT_NE(mi->GetQvlObject(), nullptr) << "the model holds its object";
    EXPECT_FALSE(CStreaming::IsError());

    // The shed has no description in the level: it waits in the archive for a
    // special request.
    uint32_t position = 0, size = 0;
    EXPECT_TRUE(CStreaming::ms_pExtraObjectsDir->FindItem("yard_shed", position, size));
    EXPECT_GT(size, 0u);
}

TEST_F(SampleDiscStream, PlainRequestRenewedEachFrameGetsThereToo) {
    // As the sweep around the camera does: a plain request lasts one frame,
    // and the model waits for its dictionary, so it is asked for again.
    int cone = -1;
    ASSERT_NE(CModelInfo::GetModelInfo("trafficcone", &cone), nullptr);
    ASSERT_TRUE(UpdateUntilLoaded(cone, 0));
    EXPECT_FALSE(CStreaming::IsInRequestList(cone));
}

}  // namespace
