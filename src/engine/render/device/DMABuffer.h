#pragma once
// The ring of memory that the GPU reads skinned vertices from. A block is
// reused only after the GPU has passed the draw-sync token posted after the
// draws that read it.
#include <cstdint>

class DMABuffer {
public:
    static constexpr uint32_t kSize = 0x68000;
    static constexpr int kQueueSize = 128;

    static DMABuffer* getInstance();

    // A block of size bytes, or null when size exceeds the whole buffer or
    // the GPU has not freed room within the stall limit.
    uint8_t* getBuffer(unsigned long size);
    // Posts the last block's token into the command stream. Answers 1.
    int postBuffer();
    void setStallCallback(void (*fn)(unsigned long));
    void updateQueueInfo();
    void init();
    void destroy();
    ~DMABuffer();

    // Stall calls allowed before a request gives up.
    void setStallLimit(unsigned long limit) { m_uStallLimit = limit; }

    static void DefaultStallCallback(unsigned long);
    static uint16_t uSyncToken;

    struct Entry {
        uint8_t* start;
        uint32_t size;
        uint16_t token;
    };

    uint8_t* m_pBase = nullptr;
    uint8_t* m_pHead = nullptr;
    uint8_t* m_pTail = nullptr;
    bool m_bOutstanding = false;
    uint16_t m_uToken = 0;
    uint16_t m_uDoneToken = 0;
    void (*m_pfnStall)(unsigned long) = DefaultStallCallback;
    int m_iRead = 0;
    int m_iWrite = 0;
    Entry m_aQueue[kQueueSize] = {};

private:
    DMABuffer() = default;
    unsigned long m_uStallLimit = 1000000;
};
