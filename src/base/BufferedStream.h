#pragma once
// The read-only stream every loader reads game data through: over bytes in
// memory, over a file packed into the file cache, or over a disc file.
#include <cstdint>

class BufferedStream {
public:
    virtual ~BufferedStream() = default;
    virtual bool IsAtEOF() = 0;
    virtual uint32_t GetFileSize() = 0;
    // Bytes delivered (0 at the end of the stream).
    virtual int32_t Read(void* destination, int32_t count) = 0;
    // One line, line feed kept and carriage returns dropped; null at the end.
    virtual char* ReadLine(char* buffer, uint32_t size);
    virtual void Seek(int32_t position) = 0;
    // Destroys the stream.
    virtual void Close() = 0;
    virtual uint32_t GetPos() = 0;
    // For a stream over bytes in memory: the next count bytes where they
    // lie, the position moved past them; they stay valid as long as their
    // owner (the file cache, or the caller's memory). Null, with nothing
    // read, for other streams and when fewer than count bytes remain.
    virtual const uint8_t* ReadInPlace(int32_t) { return nullptr; }

    // A cached copy when the file cache holds the path, otherwise the disc
    // file; null when neither has it.
    static BufferedStream* OpenForRead(const char* path, uint32_t bufferSize);
    static BufferedStream* OpenFromMemory(const void* data, int32_t size);
};

// A stream over bytes owned by the caller.
class MemoryBufferedStream : public BufferedStream {
public:
    MemoryBufferedStream(const void* data, int32_t size);
    bool IsAtEOF() override { return m_nPosition >= m_nSize; }
    uint32_t GetFileSize() override { return static_cast<uint32_t>(m_nSize); }
    int32_t Read(void* destination, int32_t count) override;
    // Positions outside the data are kept in range: before the start reads
    // from the start, past the end reads nothing.
    void Seek(int32_t position) override;
    void Close() override { delete this; }
    uint32_t GetPos() override { return static_cast<uint32_t>(m_nPosition); }
    const uint8_t* ReadInPlace(int32_t count) override;

private:
    const uint8_t* m_pData;
    int32_t m_nSize;
    int32_t m_nPosition = 0;
};

// Replaces every backslash by a slash, in place.
void FormatForFilesys(char* path);
