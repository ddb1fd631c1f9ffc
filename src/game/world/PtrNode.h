#pragma once
// Entity list nodes of one 32-bit word: pool type (4 bits), slot in that pool
// (14 bits) and the index of the next node (14 bits, 0x3FFF ends the list).
#include <cstddef>
#include <cstdint>

class CEntity;
class CPtrList;

class CPtrNode {
public:
    static constexpr uint32_t kEnd = 0x3FFF;
    // The next field names nodes 0 to 0x3FFE only, so the pool holds no more.
    static constexpr int kMaxNodes = 0x3FFF;

    uint32_t m_nWord;

    // Slot 0 of the pointer-node pool; node indices count from here.
    static inline CPtrNode* s_PtrNodeBase = nullptr;

    CPtrNode() = default;
    explicit CPtrNode(CEntity* entity);
    // From the node pool: null when it is full.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* p);
    // A node for the entity, null when the pool is full or the entity is of
    // no pooled type (or beyond what the slot field can name).
    static CPtrNode* Create(CEntity* entity);
    // The top 18 bits of a node naming the entity (pool type and slot), or
    // kNoKey for an entity no node can name.
    static constexpr uint32_t kNoKey = 0xFFFFFFFFu;
    static uint32_t KeyOf(const CEntity* entity);
    // A node with that key, null when the pool is full or the key is kNoKey.
    static CPtrNode* CreateFromKey(uint32_t key);
    uint32_t GetKey() const { return m_nWord >> 14; }

    CEntity* GetEntity() const;
    uint32_t GetNextIndex() const { return m_nWord & kEnd; }
    CPtrNode* GetNextPtr() const { return GetNextIndex() == kEnd ? nullptr : s_PtrNodeBase + GetNextIndex(); }
    uint32_t GetIndex() const { return static_cast<uint32_t>(this - s_PtrNodeBase); }
    void SetNext(uint32_t index) { m_nWord = (m_nWord & ~kEnd) | (index & kEnd); }

    void Add(CPtrList& list);
    void Remove(CPtrList& list);
};

class CPtrList {
public:
    CPtrNode* m_pFirst = nullptr;

    CPtrList() = default;
    CPtrList(const CPtrList&) = delete;
    CPtrList& operator=(const CPtrList&) = delete;
    ~CPtrList() { Flush(); }

    CPtrNode* GetFirst() const { return m_pFirst; }
    bool IsEmpty() const { return m_pFirst == nullptr; }
    // Removes and frees every node; the entities are untouched.
    void Flush();
    // Removes and frees the first node naming the entity; false when none.
    bool RemoveEntity(CEntity* entity);
    bool RemoveKey(uint32_t key);
};
