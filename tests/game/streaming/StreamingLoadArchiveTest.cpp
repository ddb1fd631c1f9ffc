// The load pipeline over a real streaming archive: dictionaries and models
// read by the disc-reader thread through the file layer and converted by the
// stores themselves; damaged entries are named and never loaded.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CdStreamTestSupport.h"
#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "engine/render/scenegraph/TexDictionary.h"
#include "game/streaming/CdStream.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"
#include "game/streaming/detail/StreamingLoadInternal.h"
#include "game/streaming/TxdStore.h"
#include "support/CacheDisc.h"
#include "formats/ModelImage.h"
#include "formats/ArchiveDirectory.h"
#include "formats/TexDictionary.h"
#include "support/StreamingServices.h"

namespace {

std::vector<uint8_t> Dictionary(const char* texture) {
    formats::TplPicture p;
    p.width = p.height = 4;
    p.rgba.assign(16, 0x4477AAFFu);
    return formats::WriteTexDictionary({{texture, formats::WriteTplImage(p)}});
}

std::vector<uint8_t> Model(const char* frame, const char* texture) {
    formats::ModelClump clump;
    clump.frames = {{frame, -1}};
    clump.geometries.resize(1);
    clump.geometries[0].materials = {{texture, {255, 255, 255, 255}}};
    clump.atomics = {{0, 0}};
    return formats::WriteModel({clump});
}

class StreamingLoadArchive : public ::testing::Test {
public:
    void SetUp() override {
        // No heap in this program: every load runs the whole clean-up, which
        // walks each sector of a world another test left; this one has none.
        savedSectors = CWorld::ms_aSectors;
        CWorld::ms_aSectors = nullptr;
        CStreaming::ResetIndex();
        CTxdStore::Initialise();
        CModelInfo::Initialise();
        InstallStreamingServices();  // the model files' readers, as the stages hook them
        StreamingForgetReports();
        if (startReader) CdStreamInit(5);
        CdStreamSetReader(nullptr);
    }
    void TearDown() override {
        disc.reset();  // closes the image's handle
        CStreaming::sm_WorldImgFileId = 0;
        for (int index : {1, 2, 3}) CStreaming::RemoveModel(index);
        for (int slot : slots) CTxdStore::RemoveTxdSlot(slot);
        CTxdStore::DropIndex();
        CModelInfo::Initialise();
        CStreaming::ResetIndex();
        if (CStreaming::ms_pStreamingBuffer[0] != nullptr && ownBuffer.empty())
            QvlFreeAlign(CStreaming::ms_pStreamingBuffer[0]);
        CStreaming::ms_pStreamingBuffer[0] = CStreaming::ms_pStreamingBuffer[1] = nullptr;
        CStreaming::ms_streamingBufferSize = 0;
        CTexDictionary::SetCurrent(nullptr);
        CWorld::ms_aSectors = savedSectors;
        // The other tests of this program find the channels as start-up
        // leaves them.
        for (CStreamingChannel& channel : CStreaming::ms_channel) channel = CStreamingChannel{};
        CStreaming::ms_channelError = -1;
        CStreaming::ms_bLoadingBigModel = false;
    }

    // Serves the archive and starts streaming over it.
    void Start(const std::vector<formats::StreamFile>& files) {
        const formats::StreamArchive archive = formats::BuildStreamArchive(files);
        disc = std::make_unique<CacheDisc>(
            std::vector<formats::CachedFile>{{"Stream/World.dir", archive.dir}, {"Stream/world.img", archive.img}});
        CStreaming::NewStreamingInfoBlock(0, 10);  // the level's models
        CStreaming::Init();
        if (CStreaming::ms_pStreamingBuffer[0] == nullptr) {
            // No heaps in this test program: the buffer is the test's own.
            ownBuffer.assign(size_t(CStreaming::ms_streamingBufferSize) * 2 * 2048, 0);
            CStreaming::ms_pStreamingBuffer[0] = ownBuffer.data();
            CStreaming::ms_pStreamingBuffer[1] = ownBuffer.data() + CStreaming::ms_streamingBufferSize * 2048;
        }
    }
    CBaseModelInfo* AddModel(int index, const char* name, const char* txd) {
        CBaseModelInfo* mi = CModelInfo::AddSimpleModel(index, name);
        mi->SetTexDictionary(txd, false);
        slots.push_back(mi->m_txdSlot);
        return mi;
    }
    static int Status(int index) { return CStreaming::GetStreamingInfo(index)->m_status; }

    bool startReader = true;
    std::unique_ptr<CacheDisc> disc;
    std::vector<uint8_t> ownBuffer;
    CSector* savedSectors = nullptr;
    std::vector<int> slots;
};

TEST_F(StreamingLoadArchive, AModelAndItsDictionaryStreamInThroughTheReader) {
    CBaseModelInfo* mi = AddModel(1, "mossbox", "mossbox_tex");
    Start({{"mossbox_tex.txd", Dictionary("moss"), 0}, {"mossbox.dff", Model("mossbox", "moss"), 0}});
    const int txdIndex = StreamIndex::kFirstTxd + mi->m_txdSlot;
    ASSERT_GT(CStreaming::GetStreamingInfo(1)->m_size, 0u);

    // Kept: with no heap in this program every load runs the whole clean-up.
    CStreaming::RequestModel(1, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
    WithinSeconds(20, [] { CStreaming::LoadAllRequestedModels(false); });
    EXPECT_EQ(Status(1), STREAMSTATE_LOADED);
    EXPECT_EQ(Status(txdIndex), STREAMSTATE_LOADED);
    EXPECT_NE(CTxdStore::GetDictionary(mi->m_txdSlot), nullptr);
    EXPECT_NE(mi->GetQvlObject(), nullptr);
    EXPECT_FALSE(CStreaming::IsError());
}

class StreamingLoadWithoutReader : public StreamingLoadArchive {
protected:
    StreamingLoadWithoutReader() { startReader = false; }
};

// A disc reader that was never started refuses every read: the load gives
// the file up as one the disc does not read, rather than asking forever.
TEST_F(StreamingLoadWithoutReader, RefusedReadsEndAsAFailedRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddModel(1, "mossbox", "mossbox_tex");
    Start({{"mossbox_tex.txd", Dictionary("moss"), 0}, {"mossbox.dff", Model("mossbox", "moss"), 0}});
    // Its own process, where no other test has started the reader.
    EXPECT_EXIT(
        {
            CStreaming::RequestModel(1, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
            CStreaming::LoadAllRequestedModels(false);
            std::_Exit(CStreaming::IsError() && Status(1) != STREAMSTATE_LOADED ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "could not be read");
}

// The same refusal on the frame-by-frame path: the channel is in error for
// the retry to take over, and nothing is converted from a buffer the disc
// never filled.
TEST_F(StreamingLoadWithoutReader, ARefusedFrameReadIsAnErrorNotADamagedFile) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AddModel(1, "mossbox", "mossbox_tex");
    Start({{"mossbox_tex.txd", Dictionary("moss"), 0}, {"mossbox.dff", Model("mossbox", "moss"), 0}});
    EXPECT_EXIT(
        {
            CStreaming::RequestModel(1, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
            // Each frame as the streaming update runs it: a channel in error
            // is retried, otherwise the requests are read.
            for (int frame = 0; frame < 8; ++frame) {
                if (CStreaming::ms_channelError != -1) CStreaming::RetryLoadFile(CStreaming::ms_channelError);
                else CStreaming::LoadRequestedModels();
            }
            std::_Exit(CStreaming::IsError() && Status(1) != STREAMSTATE_LOADED ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr("damaged")));
}

TEST_F(StreamingLoadArchive, DamagedEntriesAreNamedAndNeverLoaded) {
    std::vector<uint8_t> cut = Dictionary("reed");
    cut.resize(cut.size() / 2);  // the chunk says more than the entry holds
    std::vector<uint8_t> noise(3000, 0xA5);
    CBaseModelInfo* cutModel = AddModel(2, "reedpile", "reedpile_tex");
    CBaseModelInfo* noisy = AddModel(3, "bogstump", "bogstump_tex");
    Start({{"reedpile_tex.txd", cut, 0},
           {"reedpile.dff", Model("reedpile", "reed"), 0},
           {"bogstump_tex.txd", Dictionary("bark"), 0},
           {"bogstump.dff", noise, 0}});
    const int cutTxd = StreamIndex::kFirstTxd + cutModel->m_txdSlot;

    CStreaming::RequestModel(2, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
    CStreaming::RequestModel(3, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
    testing::internal::CaptureStderr();
    WithinSeconds(20, [] { CStreaming::LoadAllRequestedModels(false); });
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Stream/world.img: texture dictionary " + std::to_string(cutModel->m_txdSlot)),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("Stream/world.img: model 3 \"bogstump.dff\""), std::string::npos) << err;
    // The model reader names the file too, never just an index.
    EXPECT_NE(err.find("bogstump.dff: "), std::string::npos) << err;
    EXPECT_EQ(err.find("streamed model"), std::string::npos) << err;
    EXPECT_NE(Status(cutTxd), STREAMSTATE_LOADED);
    EXPECT_EQ(CTxdStore::GetDictionary(cutModel->m_txdSlot), nullptr);
    EXPECT_NE(Status(2), STREAMSTATE_LOADED);  // never without its dictionary
    EXPECT_NE(Status(3), STREAMSTATE_LOADED);
    EXPECT_EQ(noisy->GetQvlObject(), nullptr);
    EXPECT_NE(CTxdStore::GetDictionary(noisy->m_txdSlot), nullptr);
    EXPECT_FALSE(CStreaming::IsError());  // the disc reads; the files are bad
}

}  // namespace

namespace {

// The image's first 64 bytes overwritten: the archive's first file, whichever
// it is, is refused by its name when asked for. Answers what was said.
std::string GarbleTheImageStart(StreamingLoadArchive& t, bool modelFirst) {
    std::vector<uint8_t> txd = Dictionary("post");
    std::vector<uint8_t> dff = Model("fenpost", "post");
    std::vector<uint8_t>& first = modelFirst ? dff : txd;
    for (size_t i = 0; i < 64; ++i) first[i] = uint8_t(0x5Au ^ (i * 37u));
    std::vector<formats::StreamFile> files = {{"fenpost_tex.txd", txd, 0}, {"fenpost.dff", dff, 0}};
    if (modelFirst) std::swap(files[0], files[1]);
    t.Start(files);
    CStreaming::RequestModel(4, STREAMFLAGS_DONT_DELETE | STREAMFLAGS_REQUIRED);
    testing::internal::CaptureStderr();
    WithinSeconds(20, [] { CStreaming::LoadAllRequestedModels(false); });
    return testing::internal::GetCapturedStderr();
}

TEST_F(StreamingLoadArchive, GarbledStartOfTheImageNamesTheDictionaryThere) {
    CBaseModelInfo* mi = AddModel(4, "fenpost", "fenpost_tex");
    const std::string err = GarbleTheImageStart(*this, false);
    EXPECT_NE(err.find("\"fenpost_tex.txd\""), std::string::npos) << err;
    EXPECT_EQ(mi->GetQvlObject(), nullptr);
}

TEST_F(StreamingLoadArchive, GarbledStartOfTheImageNamesTheModelThere) {
    CBaseModelInfo* mi = AddModel(4, "fenpost", "fenpost_tex");
    const std::string err = GarbleTheImageStart(*this, true);
    EXPECT_NE(err.find("model 4 \"fenpost.dff\""), std::string::npos) << err;
    EXPECT_NE(err.find("fenpost.dff: "), std::string::npos) << err;
    EXPECT_EQ(mi->GetQvlObject(), nullptr);
}

}  // namespace
