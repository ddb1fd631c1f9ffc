#include <gtest/gtest.h>

#include "support/RenderTestSupport.h"
#include "host/gx/GX.h"
#include "engine/render/device/DMABuffer.h"

namespace {

int g_stalls = 0;
uint16_t g_releaseToken = 0;
// Stands for the GPU catching up while the producer waits.
void StallAndCatchUp(unsigned long) {
    ++g_stalls;
    if (g_releaseToken) GXSetDrawSync(g_releaseToken);
}

class DMABufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        rendertest::ResetRenderWorld();
        dma = DMABuffer::getInstance();
        dma->init();
        GXSetDrawSync(0);
        DMABuffer::uSyncToken = 0;
        g_stalls = 0;
        g_releaseToken = 0;
    }
    // The ring back empty, with the usual stall handling, for the drawing
    // tests that follow in this program.
    void TearDown() override {
        dma->setStallLimit(1000000);
        dma->init();
        GXSetDrawSync(0);
    }
    DMABuffer* dma = nullptr;
};

TEST_F(DMABufferTest, WholeBufferAtTheStart) {
    uint8_t* block = dma->getBuffer(DMABuffer::kSize);
    EXPECT_EQ(block, dma->m_pBase);
    EXPECT_TRUE(dma->m_bOutstanding);
    EXPECT_EQ(dma->postBuffer(), 1);
    EXPECT_FALSE(dma->m_bOutstanding);
}

TEST_F(DMABufferTest, LargerThanTheBufferIsRefused) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(dma->getBuffer(DMABuffer::kSize + 1), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_FALSE(dma->m_bOutstanding);
}

TEST_F(DMABufferTest, WrapsOnceTheGpuHasPassedTheStart) {
    // postBuffer lets the host GPU pass a token at once; setting it back
    // keeps the blocks in flight.
    uint8_t* a = dma->getBuffer(0x30000);
    dma->postBuffer();
    GXSetDrawSync(0);
    uint8_t* b = dma->getBuffer(0x30000);
    dma->postBuffer();
    GXSetDrawSync(0);
    EXPECT_EQ(b, a + 0x30000);
    // The GPU has passed the first block only.
    GXSetDrawSync(1);
    dma->setStallCallback(StallAndCatchUp);
    uint8_t* c = dma->getBuffer(0x10000);  // 0x8000 left at the end: wraps
    EXPECT_EQ(c, dma->m_pBase);
    EXPECT_EQ(g_stalls, 0);
}

TEST_F(DMABufferTest, FullQueueWaitsEvenWithMemoryFree) {
    dma->setStallCallback(StallAndCatchUp);
    GXSetDrawSync(0);
    // Nothing is ever passed by the GPU here, so the tokens never come back.
    for (int i = 0; i < DMABuffer::kQueueSize - 1; ++i) {
        ASSERT_NE(dma->getBuffer(16), nullptr) << i;
        GXSetDrawSync(0);
    }
    EXPECT_EQ(g_stalls, 0);
    g_releaseToken = 1;  // the GPU passes the first block while we wait
    uint8_t* next = dma->getBuffer(16);
    EXPECT_NE(next, nullptr);
    EXPECT_GE(g_stalls, 1);
}

TEST_F(DMABufferTest, NoBlockOverlapsOneInFlight) {
    dma->setStallLimit(20);
    uint8_t* a = dma->getBuffer(DMABuffer::kSize - 16);
    dma->postBuffer();
    GXSetDrawSync(0);  // not yet passed
    testing::internal::CaptureStderr();
    EXPECT_EQ(dma->getBuffer(64), nullptr) << "64 bytes fit neither at the end nor before the live block";
    testing::internal::GetCapturedStderr();
    GXSetDrawSync(1);
    EXPECT_EQ(dma->getBuffer(64), a) << "once passed, the ring starts again at the base";
}

TEST_F(DMABufferTest, StallGivesUpInsteadOfWaitingForEver) {
    dma->setStallCallback(StallAndCatchUp);
    dma->setStallLimit(50);
    ASSERT_NE(dma->getBuffer(DMABuffer::kSize - 16), nullptr);  // never posted
    testing::internal::CaptureStderr();
    EXPECT_EQ(dma->getBuffer(DMABuffer::kSize - 16), nullptr);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_stalls, 50);
}

}  // namespace
