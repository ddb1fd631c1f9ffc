#pragma once
// Fixed pools of slots for classes that never use the general heap at run
// time. Each slot has one flag byte: bit 7 free, bits 0-6 a reuse counter,
// so that a handle (slot * 256 + counter) stops resolving once its object is
// gone and the slot is reused.
#include <cstddef>
#include <cstdint>
#include <new>

// The untyped pool. Every CPool shares this one implementation; the typed
// template only adds casts and the element size.
class CBasePool {
public:
    static constexpr uint8_t kFreeBit = 0x80;
    static constexpr uint8_t kCounterMask = 0x7F;

    CBasePool() = default;
    CBasePool(const CBasePool&) = delete;
    CBasePool& operator=(const CBasePool&) = delete;

    // Address of slot i, free or not; null when i is out of range.
    void* GetStorage(int i) const;

    // Appends pool at the end of this pool's chain of derived-class pools.
    void SetDerived(CBasePool* pool);
    int GetNumSlotsDerived() const;
    // Slot i counted across the chain; with checkFree, null for a free slot.
    void* GetSlotDerived(int i, bool checkFree) const;
    void* GetAtDerived(int handle) const { return GetSlotDerived(handle >> 8, false); }
    // Index across the chain of a slot start; GetNumSlotsDerived() when the
    // pointer belongs to none of the pools.
    int GetJustIndex_NoFreeAssertDerived(const void* pointer) const;

    int GetSize() const { return m_nSize; }
    int GetSlotSize() const { return m_nSlotSize; }
    // Kept as slots are taken and freed: the traffic asks every frame.
    int GetNoOfUsedSpaces() const { return m_pFlags != nullptr ? m_nUsed : 0; }
    // Slots out of range count as free and are never written.
    bool GetIsFree(int i) const;
    void SetIsFree(int i, bool isFree);
    void SetReference(int i, int counter);
    int GetReference(int i) const;

    // The pool's slots as they stand, for a walk over many of them that
    // makes and frees none on the way: storage and flags are taken once
    // rather than read back from the pool at every step.
    struct Slots {
        uint8_t* storage = nullptr;
        const uint8_t* flags = nullptr;
        int32_t size = 0;
        int32_t slotSize = 0;
        // Slot i when it is in use, else null.
        void* Get(int i) const {
            if (i < 0 || i >= size || flags == nullptr || (flags[i] & kFreeBit) != 0) return nullptr;
            return At(i);
        }
        // Where slot i starts, i in range, free or not.
        uint8_t* At(int i) const { return storage + static_cast<size_t>(i) * static_cast<size_t>(slotSize); }
    };
    Slots GetSlots() const { return Slots{m_pStorage, m_pFlags, m_nSize, m_nSlotSize}; }

protected:
    // Creates the flag bytes and, unless CPool constructed it already, the
    // storage (count slots of slotSize bytes).
    void AllocateRaw(int slotSize, bool allocateStorage);
    // Frees what AllocateRaw made; constructed storage is freed by CPool.
    void FreeRaw();

    // A slot index inside an allocated pool.
    bool InRange(int i) const { return i >= 0 && i < m_nSize && m_pFlags != nullptr; }

    void* NewSlot();
    void DeleteSlot(const void* object);
    // Inline: the per-frame walks over pooled records call it once a record.
    void* GetSlotChecked(int i) const { return GetSlots().Get(i); }
    void* GetAtChecked(int handle) const;
    int GetIndexOf(const void* object) const;
    // The slot that starts at object, or -1 when it is not one of ours.
    int SlotOf(const void* object) const;

    uint8_t* m_pStorage = nullptr;
    uint8_t* m_pFlags = nullptr;
    int32_t m_nSize = 0;
    int32_t m_nSlotSize = 0;
    CBasePool* m_pDerived = nullptr;
    int32_t m_nFirstFree = 0;
    uint8_t m_bOwnsMemory = 0;
    uint8_t m_bConstruct = 0;
    int32_t m_nUsed = 0;
};

// A pool handing out T, with slots the size of U (the largest class that
// shares the pool).
template <typename T, typename U = T>
class CPool : public CBasePool {
public:
    // The name is the pool's label at creation only; it is not kept.
    CPool(int count, const char* name, bool allocate = true, bool construct = false) {
        (void)name;
        m_nSize = count < 0 ? 0 : count;
        m_nFirstFree = 0;
        m_bOwnsMemory = 1;
        m_bConstruct = construct ? 1 : 0;
        if (allocate) AllocateMemory();
    }

    ~CPool() {
        if (!m_bOwnsMemory) return;
        if (m_bConstruct && m_pStorage != nullptr) {
            delete[] reinterpret_cast<U*>(m_pStorage);
            m_pStorage = nullptr;
        }
        FreeRaw();
    }

    void AllocateMemory() {
        static_assert(alignof(U) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                      "pool slots are only aligned as operator new[] aligns");
        if (m_bConstruct) {
            m_nSlotSize = static_cast<int32_t>(sizeof(U));
            m_pStorage = reinterpret_cast<uint8_t*>(new U[static_cast<size_t>(m_nSize)]);
            AllocateRaw(m_nSlotSize, false);
        } else {
            AllocateRaw(static_cast<int32_t>(sizeof(U)), true);
        }
    }

    // A zero-filled slot, or null when the pool is full.
    T* New() { return static_cast<T*>(NewSlot()); }
    void Delete(T* object) { DeleteSlot(object); }

    T* GetSlot(int i) const { return static_cast<T*>(GetSlotChecked(i)); }
    T* GetAt(int handle) const { return static_cast<T*>(GetAtChecked(handle)); }
    // The object's handle, -1 when the pointer is not a slot of this pool.
    int GetIndex(const T* object) const { return GetIndexOf(object); }
    int GetIndexFromPool(const T* object) const { return SlotOf(object); }

    bool GetIsValid(const T* item) const { return SlotOf(item) >= 0; }
    int GetJustIndex_NoFreeAssert(const T* item) const {
        return static_cast<int>((reinterpret_cast<uintptr_t>(item) -
                                 reinterpret_cast<uintptr_t>(m_pStorage)) /
                                static_cast<uintptr_t>(m_nSlotSize));
    }
};

// A class's own operator new and delete over a pool: null when the pool is
// full or not made yet; a null pointer or a missing pool gives nothing back.
template <typename T, typename U>
void* NewFromPool(CPool<T, U>* pool) {
    return pool != nullptr ? pool->New() : nullptr;
}
template <typename T, typename U>
void DeleteToPool(CPool<T, U>* pool, void* p) {
    if (p != nullptr && pool != nullptr) pool->Delete(static_cast<T*>(p));
}
