/*
 * Hands out fixed-size slots from one block, with a flag byte per slot holding a free bit and a
 * reuse counter. AllocateRaw must run before slots are taken, and FreeRaw drops both arrays. A
 * handle joins slot index and flag byte, so it stops resolving once its slot is freed or reused,
 * until the counter wraps round. Pools can also be chained, and the Derived methods then number
 * the slots of the whole chain as one range.
 */
#include "base/Pool.h"

#include <cstring>

void CBasePool::AllocateRaw(int slotSize, bool allocateStorage) {
    m_nSlotSize = slotSize;
    const size_t count = static_cast<size_t>(m_nSize);
    if (allocateStorage) {
        m_pStorage = static_cast<uint8_t*>(::operator new[](count * static_cast<size_t>(slotSize)));
    }
    m_pFlags = new uint8_t[count];
    m_nFirstFree = 0;
    m_nUsed = 0;
    // Every slot starts free with counter 0, so its first NewSlot gives it counter 1.
    std::memset(m_pFlags, kFreeBit, count);
}

void CBasePool::FreeRaw() {
    if (m_pStorage != nullptr) ::operator delete[](m_pStorage);
    delete[] m_pFlags;
    m_pStorage = nullptr;
    m_pFlags = nullptr;
    m_nUsed = 0;
}

void* CBasePool::NewSlot() {
    if (m_nSize <= 0 || m_pFlags == nullptr) return nullptr;
    int i = m_nFirstFree;
    if (!InRange(i)) i = 0;
    // From the hint to the end, then once more from slot 0 up to the hint.
    const int start = i;
    // The hint may name a used slot, and SetIsFree does not lower it for a freed one, so the
    // search has to wrap.
    while ((m_pFlags[i] & kFreeBit) == 0) {
        if (++i == m_nSize) i = 0;
        if (i == start) return nullptr;
    }
    m_nFirstFree = i;
    // Masking clears the free bit and wraps the counter to 0 after its highest value, so the byte
    // holds the counter alone.
    m_pFlags[i] = static_cast<uint8_t>((m_pFlags[i] + 1) & kCounterMask);
    ++m_nUsed;
    uint8_t* slot = m_pStorage + static_cast<size_t>(i) * static_cast<size_t>(m_nSlotSize);
    std::memset(slot, 0, static_cast<size_t>(m_nSlotSize));
    return slot;
}

void CBasePool::DeleteSlot(const void* object) {
    // A pointer that is not one of our slots is refused rather than turned
    // into a write outside the flag bytes.
    const int i = SlotOf(object);
    if (i < 0) return;
    // A second delete of the same slot must not lower the count again.
    if ((m_pFlags[i] & kFreeBit) == 0) --m_nUsed;
    m_pFlags[i] |= kFreeBit;
    if (i < m_nFirstFree) m_nFirstFree = i;
}

int CBasePool::SlotOf(const void* object) const {
    if (object == nullptr || m_pStorage == nullptr || m_nSlotSize <= 0) return -1;
    const uintptr_t p = reinterpret_cast<uintptr_t>(object);
    const uintptr_t base = reinterpret_cast<uintptr_t>(m_pStorage);
    if (p < base) return -1;
    const uintptr_t offset = p - base;
    const uintptr_t slotSize = static_cast<uintptr_t>(m_nSlotSize);
    if (offset % slotSize != 0) return -1;
    const uintptr_t i = offset / slotSize;
    if (i >= static_cast<uintptr_t>(m_nSize) || m_pFlags == nullptr) return -1;
    return static_cast<int>(i);
}

void* CBasePool::GetStorage(int i) const {
    if (!InRange(i)) return nullptr;
    return m_pStorage + static_cast<size_t>(i) * static_cast<size_t>(m_nSlotSize);
}

void* CBasePool::GetAtChecked(int handle) const {
    const int i = handle >> 8;
    if (!InRange(i)) return nullptr;
    // The free bit is part of the compare: a handle whose low byte has bit 7
    // set never names a live object, even when it matches a free slot's flag.
    const uint8_t flag = m_pFlags[i];
    if ((flag & kFreeBit) != 0 || flag != (handle & 0xFF)) return nullptr;
    return GetStorage(i);
}

int CBasePool::GetIndexOf(const void* object) const {
    const int i = SlotOf(object);
    if (i < 0) return -1;
    // Slot 3 with counter 1 gives 3 * 256 + 1 = 769, which GetAtChecked splits again with a shift
    // by 8; a free slot's value carries the free bit and is refused there.
    return i * 256 + m_pFlags[i];
}

bool CBasePool::GetIsFree(int i) const {
    if (!InRange(i)) return true;
    return (m_pFlags[i] & kFreeBit) != 0;
}

void CBasePool::SetIsFree(int i, bool isFree) {
    if (!InRange(i)) return;
    const bool wasFree = (m_pFlags[i] & kFreeBit) != 0;
    if (wasFree != isFree) m_nUsed += isFree ? -1 : 1;
    if (isFree) {
        m_pFlags[i] |= kFreeBit;
    } else {
        m_pFlags[i] &= kCounterMask;
    }
}

void CBasePool::SetReference(int i, int counter) {
    if (!InRange(i)) return;
    m_pFlags[i] = static_cast<uint8_t>((m_pFlags[i] & kFreeBit) | (counter & kCounterMask));
}

int CBasePool::GetReference(int i) const {
    if (!InRange(i)) return 0;
    return m_pFlags[i] & kCounterMask;
}

void CBasePool::SetDerived(CBasePool* pool) {
    CBasePool* last = this;
    while (last->m_pDerived != nullptr) last = last->m_pDerived;
    // The new pool goes at the chain's tail; the test keeps a pool from linking to itself, which
    // would make the walks endless.
    if (pool != last) last->m_pDerived = pool;
}

int CBasePool::GetNumSlotsDerived() const {
    int total = 0;
    for (const CBasePool* p = this; p != nullptr; p = p->m_pDerived) total += p->m_nSize;
    return total;
}

void* CBasePool::GetSlotDerived(int i, bool checkFree) const {
    if (i < 0) return nullptr;
    for (const CBasePool* p = this; p != nullptr; p = p->m_pDerived) {
        if (i < p->m_nSize) {
            if (checkFree && p->GetIsFree(i)) return nullptr;
            return p->GetStorage(i);
        }
        // With pools of 10 and 5 slots, index 12 becomes slot 2 of the second.
        i -= p->m_nSize;
    }
    return nullptr;
}

int CBasePool::GetJustIndex_NoFreeAssertDerived(const void* pointer) const {
    int offset = 0;
    for (const CBasePool* p = this; p != nullptr; p = p->m_pDerived) {
        const int i = p->SlotOf(pointer);
        if (i >= 0) return offset + i;
        offset += p->m_nSize;
    }
    // When no pool holds the pointer, the result is the chain's total slot count, one past the
    // last valid index.
    return offset;
}
