#include "game/anim/motion/PoolFixedSize.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// Items keep the alignment any object needs.
size_t PoolItemStride(size_t size) {
    constexpr size_t kAlign = alignof(std::max_align_t);
    return (size + kAlign - 1) / kAlign * kAlign;
}

}  // namespace

PoolFixedSize::~PoolFixedSize() {
    // Items still in use at exit (a static pool outlives no one) keep their
    // memory: freeing it would strand what they own and make their later
    // Free write to freed memory.
    if (InUse() > 0) return;
    ::operator delete[](m_pBuffer);
    delete[] m_pFreeTable;
}

void PoolFixedSize::Init(int count, size_t size) {
    if (m_pBuffer != nullptr || count <= 0 || size == 0) return;
    m_nSize = PoolItemStride(size);
    m_pBuffer = static_cast<unsigned char*>(::operator new[](m_nSize * static_cast<size_t>(count)));
    m_pFreeTable = new void*[static_cast<size_t>(count)];
    m_nCount = count;
    // The table is a stack whose top is the first item.
    for (int i = 0; i < count; ++i) m_pFreeTable[i] = m_pBuffer + m_nSize * static_cast<size_t>(count - 1 - i);
    m_nFree = count;
}

void* PoolFixedSize::Alloc(size_t size) {
    if (size <= m_nSize && m_nFree > 0) return m_pFreeTable[--m_nFree];
    void* block = ::operator new(size, std::nothrow);
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

void PoolFixedSize::Free(void* item) {
    if (item == nullptr) return;
    if (!Owns(item)) {
        ::operator delete(item);
        return;
    }
    if (m_nFree < m_nCount) m_pFreeTable[m_nFree++] = item;
}

bool PoolFixedSize::Owns(const void* item) const {
    if (m_pBuffer == nullptr || item == nullptr) return false;
    const auto p = reinterpret_cast<uintptr_t>(item);
    const auto begin = reinterpret_cast<uintptr_t>(m_pBuffer);
    return p >= begin && p < begin + m_nSize * static_cast<size_t>(m_nCount) && (p - begin) % m_nSize == 0;
}
