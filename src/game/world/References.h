#pragma once
// Registered references: a pointer to an entity may register its address
// with the entity, and every registered pointer that still points to the
// entity is set to null when the entity dies.
#include <cstddef>
#include <cstdint>

class CEntity;
class CPed;
class CVehicle;

struct CReference {
    CReference* m_pNext;
    CEntity** m_ppEntity;
};

class CReferences {
public:
    static constexpr int kNumRefs = 1200;

    static CReference* aRefs;
    static CReference* pEmptyList;
    // Entries beyond the first stock: registration never fails silently, the
    // stock grows by blocks of kNumRefs taken from the memory manager (whose
    // figures count them) and keeps them for the rest of the run.
    static int ms_nGrownBlocks;

    // Every entry no entity's chain holds free, chained in index order; the
    // first call allocates.
    static void Init();
    // A free entry, growing the stock when none is left; null only when the
    // memory manager has no room either.
    static CReference* TakeFree();
    static void GiveBack(CReference* ref) {
        ref->m_ppEntity = nullptr;
        ref->m_pNext = pEmptyList;
        pEmptyList = ref;
    }
    static int CountFree();
    static void PruneAllReferencesInWorld();
};

void HelperRegisterReference(CEntity* e, CEntity** p);
void HelperCleanupOldReference(CEntity* e, CEntity** p);

// The address of the one entity a ped's own construction and destruction
// treat as valid.
struct RefPtrIgnore {
    static inline CEntity* s_pIgnoreSelfReference = nullptr;
};

// A pointer to an entity that registers itself, so that it reads null once
// the entity is destroyed. T is CEntity or any entity class.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* e) : m_p(e) { Register(); }  // NOLINT: converts like a pointer
    RefPtr(const RefPtr& o) : m_p(o.m_p) { Register(); }
    RefPtr& operator=(const RefPtr& o) {
        Assign(o.Get());
        return *this;
    }
    RefPtr& operator=(T* e) {
        Assign(e);
        return *this;
    }
    ~RefPtr() { Unregister(); }

    void Assign(T* e) {
        if (AsEntity(e) == m_p) return;
        Unregister();
        m_p = AsEntity(e);
        Register();
    }
    T* Get() const { return static_cast<T*>(m_p); }
    // The entity held, not cast: safe while the entity is being destroyed.
    CEntity* GetEntity() const { return m_p; }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }  // NOLINT: reads like a pointer

private:
    static CEntity* AsEntity(T* e) { return e; }
    void Register() {
        if (m_p != nullptr) HelperRegisterReference(m_p, &m_p);
    }
    void Unregister() {
        if (m_p != nullptr) HelperCleanupOldReference(m_p, &m_p);
    }

    CEntity* m_p = nullptr;
};

using CEntityPtr = RefPtr<CEntity>;
using CPedPtr = RefPtr<CPed>;
using CVehiclePtr = RefPtr<CVehicle>;
