/*
 * Hands out blocks from one ring of memory and takes them back in the order they were given.
 * getBuffer records each block with a fresh token at m_iWrite, postBuffer puts that token into the
 * command stream, and updateQueueInfo moves m_iRead up to the token the GPU has last passed.
 * Callers must ask for a block, issue the draws that read it and then post, in that order.
 */
#include "engine/render/device/DMABuffer.h"

#include <cstdio>
#include "base/MemoryMgr.h"
#include <thread>

#include "host/Panic.h"
#include "host/gx/GX.h"

uint16_t DMABuffer::uSyncToken = 0;

DMABuffer* DMABuffer::getInstance() {
    static DMABuffer* instance = [] {
        static DMABuffer buffer;
        buffer.init();
        return &buffer;
    }();
    return instance;
}

DMABuffer::~DMABuffer() { destroy(); }

void DMABuffer::DefaultStallCallback(unsigned long) { std::this_thread::yield(); }

void DMABuffer::init() {
    destroy();
    InitMemoryMgr();  // does nothing once the heaps exist
    m_pBase = static_cast<uint8_t*>(MemOneTwoMalloc(kSize));
    if (!m_pBase) OS_PANIC("DMABuffer::init: no memory for the vertex ring");
    m_pHead = m_pTail = m_pBase;
    m_bOutstanding = false;
    m_uToken = m_uDoneToken = 0;
    m_iRead = m_iWrite = 0;
    // Every slot starts as an empty, finished block with token 0, so the tail works out to the
    // base before anything has been posted.
    for (Entry& e : m_aQueue) e = Entry{m_pBase, 0, 0};
    m_pfnStall = DefaultStallCallback;
}

void DMABuffer::destroy() {
    if (m_pBase) MemOneTwoFree(m_pBase);
    m_pBase = m_pHead = m_pTail = nullptr;
}

void DMABuffer::setStallCallback(void (*fn)(unsigned long)) { m_pfnStall = fn ? fn : DefaultStallCallback; }

void DMABuffer::updateQueueInfo() {
    uint16_t passed = GXReadDrawSync();
    while (m_iRead != m_iWrite && m_aQueue[m_iRead].token != passed) m_iRead = (m_iRead + 1) % kQueueSize;
    const Entry& e = m_aQueue[m_iRead];
    // The entry at m_iRead is itself finished, so the ring is free up to the end of its block.
    m_pTail = e.start + e.size;
    m_uDoneToken = e.token;
}

uint8_t* DMABuffer::getBuffer(unsigned long size) {
    // A block larger than the ring can never be handed out.
    if (!m_pBase || size > kSize) {
        std::fprintf(stderr, "DMABuffer::getBuffer: request of %lu bytes exceeds the %u-byte buffer\n", size,
                     unsigned(kSize));
        return nullptr;
    }
    unsigned long stalls = 0;
    for (;;) {
        updateQueueInfo();
        // Nothing in flight: the whole ring is free, so the next block starts
        // at the base rather than wherever the last one ended.
        if (m_iRead == m_iWrite) m_pHead = m_pTail = m_pBase;
        // One slot stays with the last finished entry, which the tail is read from, so at most 127
        // blocks are in flight: read 5 and write 4 give (4 - 5 + 128) % 128 = 127, which is full.
        bool queueFull = (m_iWrite - m_iRead + kQueueSize) % kQueueSize >= kQueueSize - 1;
        bool fits = false;
        if (!queueFull) {
            if (m_pHead < m_pTail) {
                fits = size <= size_t(m_pTail - m_pHead);
            } else if (m_pHead == m_pTail && m_iRead != m_iWrite) {
                // The head has caught up with a block still in flight: the
                // ring is full, not empty.
                fits = false;
            } else {
                size_t room = size_t(m_pBase + kSize - m_pHead);
                if (size > room) {
                    if (m_pHead == m_pBase) {
                        fits = false;
                    } else {
                        // A block is not split across the end. With the head 0x60000 into the ring
                        // 0x8000 bytes remain, so a request for 0x9000 starts over at the base and
                        // must then fit below the tail.
                        m_pHead = m_pBase;
                        continue;
                    }
                } else {
                    fits = true;
                }
            }
        }
        if (fits) break;
        if (stalls++ >= m_uStallLimit) {
            std::fprintf(stderr, "DMABuffer::getBuffer: the GPU freed no room for %lu bytes\n", size);
            return nullptr;
        }
        m_pfnStall(0);
    }
    m_bOutstanding = true;
    m_uToken = ++uSyncToken;
    m_iWrite = (m_iWrite + 1) % kQueueSize;
    m_aQueue[m_iWrite] = Entry{m_pHead, uint32_t(size), m_uToken};
    uint8_t* block = m_pHead;
    m_pHead += size;
    return block;
}

int DMABuffer::postBuffer() {
    GXSetDrawSync(m_uToken);
    m_bOutstanding = false;
    return 1;
}
