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
#include "game/streaming/StreamingStores.h"
#include "game/streaming/TxdStore.h"
#include "game/world/Directory.h"
#include "game/world/FileLoader.h"
#include "game/world/ModelIndices.h"
#include "host/Disc.h"

namespace {

class SampleDiscStream : public ::testing::Test {
protected:
    void SetUp() override {
        // The disc reader takes its records from the memory manager, as in
        // the game.
        if (!IsMemoryMgrReady()) InitMemoryMgr();
        ASSERT_TRUE(platform::DiscMount(SAMPLE_DISC_DIR));
        CFileMgr::Initialise();
        SetStreamingStores(DefaultStreamingStores());
        CTxdStore::Initialise();
        CModelInfo::Initialise();
        InitModelIndices();
        CStreaming::ResetIndex();
        ASSERT_TRUE(CFileLoader::LoadLevel("Config/Dat/default.dat"));
        ASSERT_TRUE(CFileLoader::LoadLevel("Config/world.dat"));
        m_levelTextures = CTexDictionary::m_current;
        ASSERT_TRUE(CdStreamInit(2));
        CdStreamSetReader(CdStreamDefaultReader());
        CStreaming::Init();
        CStreaming::LoadCdDirectoryIPBFiles();  // as the collision store does at start-up
    }
    void TearDown() override {
        for (int c = 0; c < CStreaming::kNumChannels; ++c) CdStreamSync(c);
        // What streamed in goes back as the game gives it up.
        for (int index = 0; index < StreamIndex::kFirstCol; ++index) {
            const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(index);
            if (info != nullptr && info->m_status != STREAMSTATE_NOTLOADED) CStreaming::RemoveModel(index);
        }
        CModelInfo::Initialise();
        CStreaming::ResetIndex();
        CStreaming::initialized = false;
        if (CStreaming::sm_WorldImgFileId > 0) CFileMgr::CloseFile(CStreaming::sm_WorldImgFileId);
        CStreaming::sm_WorldImgFileId = 0;
        CTexDictionary::m_current = nullptr;
        CTexDictionary::Destroy(m_levelTextures);
        platform::DiscShutdown();
    }
    CTexDictionary* m_levelTextures = nullptr;

    // Requests the index (every frame unless it is a lasting request) and
    // runs frames until it is loaded; false after a generous bound.
    static bool UpdateUntilLoaded(int index, int flags) {
        CStreaming::RequestModel(index, flags);
        for (int frame = 0; frame < 2000; ++frame) {
            if (CStreaming::GetStreamingInfo(index)->IsLoaded()) return true;
            if (!(flags & STREAMFLAGS_REQUIRED)) CStreaming::RequestModel(index, flags);
            CStreaming::Update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return CStreaming::GetStreamingInfo(index)->IsLoaded();
    }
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
