#pragma once
// The registered pointer to an entity: it registers its address with the
// entity, and reads null once the entity dies. Every folder from the
// collision models up holds entities by it; the register itself (the
// entity's chain and the shared stock of entries) is the world's
// (game/world/References.h), which defines the two helpers below.
#include <cstddef>

class CEntity;
class CPed;
class CVehicle;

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
    // Letting go needs nothing of T, so a folder that knows T only by name
    // may clear the pointer.
    RefPtr& operator=(std::nullptr_t) {
        Unregister();
        m_p = nullptr;
        return *this;
    }
    ~RefPtr() { Unregister(); }

    void Assign(T* e) {
        if (AsEntity(e) == m_p) return;
        Unregister();
        m_p = AsEntity(e);
        Register();
    }
    // The entity of a T, for a folder that knows T only by name.
    void AssignEntity(CEntity* e) {
        if (e == m_p) return;
        Unregister();
        m_p = e;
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
