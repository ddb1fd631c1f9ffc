#pragma once
// A stream over a disc file, read in aligned pieces through a private buffer.
#include <atomic>
#include <cstdint>

#include "base/BufferedStream.h"

#include "host/Disc.h"

class WiiBufferedStream : public BufferedStream {
public:
    explicit WiiBufferedStream(uint32_t bufferSize);
    ~WiiBufferedStream() override;

    // Opens the disc file; false when the disc has no such file.
    bool Open(const char* path);
    void SetOpened(bool opened);

    bool IsAtEOF() override { return m_nPosition >= GetFileSize(); }
    uint32_t GetFileSize() override;
    int32_t Read(void* destination, int32_t count) override;
    void Seek(int32_t position) override;
    void Close() override { delete this; }
    uint32_t GetPos() override { return m_nPosition; }

    static uint32_t AlignSizeTo32(uint32_t n) { return (n + 31u) & ~31u; }
    static uint32_t AlignOffsetTo4(uint32_t n) { return n & ~3u; }

    // Called while a read waits and once after it: the game's disc-error
    // screen (installed by the game, which sits above this layer).
    static void SetDiscWaitHook(void (*hook)());

    // Disc reads issued by all streams so far (a diagnostic count).
    static std::atomic<uint32_t> ms_nDiscReads;

private:
    bool DiscRead(void* destination, uint32_t length, uint32_t offset);
    bool Refill();

    DVDFileInfo m_fileInfo{};
    uint32_t m_nPosition = 0;
    uint32_t m_nSize = 0;
    uint32_t m_nNextDiscOffset = 0;
    uint32_t m_nBufferOrigin = 0xFFFFFFFFu;
    int32_t m_nBufferOffset = 0;
    int32_t m_nBuffered = 0;
    uint8_t* m_pBuffer = nullptr;
    uint32_t m_nBufferSize = 0;
    // The read in flight: 0 waiting, 1 done, 2 failed.
    std::atomic<int32_t> m_readStatus{1};
    bool m_bSizeKnown = false;
    bool m_bOpened = false;
};
