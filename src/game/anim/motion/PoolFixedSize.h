#pragma once
// A fixed number of equal-sized items in one buffer, handed out most
// recently freed first. A request the pool cannot serve (too large, or
// every item taken) is served from the heap, zero-filled, so callers never
// go without; Free tells the two apart.
#include <cstddef>

class PoolFixedSize {
public:
    PoolFixedSize() = default;
    PoolFixedSize(const PoolFixedSize&) = delete;
    PoolFixedSize& operator=(const PoolFixedSize&) = delete;
    // Frees the buffer unless items are still in use: those stay valid.
    ~PoolFixedSize();

    // Makes the buffer of count items of size bytes; a pool made once
    // stays as it is.
    void Init(int count, size_t size);
    bool IsInitialised() const { return m_pBuffer != nullptr; }
    // Null only when the heap itself fails.
    void* Alloc(size_t size);
    // An item of the buffer goes back to the free table; any other block
    // back to the heap. Null is ignored.
    void Free(void* item);
    // Whether item lies in the buffer.
    bool Owns(const void* item) const;
    int InUse() const { return m_nCount - m_nFree; }
    int Count() const { return m_nCount; }

private:
    unsigned char* m_pBuffer = nullptr;
    void** m_pFreeTable = nullptr;
    size_t m_nSize = 0;
    int m_nCount = 0;
    int m_nFree = 0;
};
