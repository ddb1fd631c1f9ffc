#pragma once
// A reader over a CFileMgr handle or a block of memory, with the same calls.
#include <cstdint>

class InStream {
public:
    InStream() = default;
    InStream(const unsigned char* data, int size);
    // A stream over an open file handle; it is closed with the stream.
    static InStream FromFile(int handle);
    ~InStream();
    InStream(InStream&& other) noexcept;
    InStream& operator=(InStream&&) = delete;
    InStream(const InStream&) = delete;

    // True when all length bytes were read. A read past the end of the data
    // copies nothing, leaves the offset and sets the failed flag.
    bool read(void* destination, int length);
    // For a stream over memory: the next length bytes where they lie, the
    // offset moved past them; null with the failed flag set when fewer
    // remain. Null for a stream over a file (nothing read; use read).
    const unsigned char* ReadInPlace(int length) {
        if (m_pData == nullptr) return nullptr;
        if (length < 0 || m_bFailed || length > m_nSize - m_nOffset) {
            m_bFailed = true;
            return nullptr;
        }
        const unsigned char* at = m_pData + m_nOffset;
        m_nOffset += length;
        return at;
    }
    int GetOffset() const;
    void SetOffset(int offset);
    int GetSize() const;
    bool IsFailed() const { return m_bFailed; }
    bool IsMemory() const { return m_pData != nullptr; }

private:
    int m_nFile = 0;
    const unsigned char* m_pData = nullptr;
    int m_nOffset = 0;
    int m_nSize = 0;
    bool m_bFailed = false;
};
