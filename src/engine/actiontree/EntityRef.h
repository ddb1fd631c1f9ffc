#pragma once
// A pointer from the action-tree engine to a game entity that registers its
// address with the entity, so that it reads null once the entity is gone.
// The entities belong to the game, which installs the registration calls;
// without them (the engine's own tests) the pointer is a plain pointer.
//
// T is an entity class of the game, derived from CEntity; converting to and
// from T* needs its full declaration, so only code that sees it (the game)
// reads or sets the pointer. The engine only copies and releases it.
class CEntity;

struct EntityRefHooks {
    void (*registerReference)(CEntity* entity, CEntity** slot) = nullptr;
    void (*cleanupReference)(CEntity* entity, CEntity** slot) = nullptr;
};
void SetEntityRefHooks(const EntityRefHooks& hooks);
const EntityRefHooks& GetEntityRefHooks();

template <typename T>
class EntityRef {
public:
    EntityRef() = default;
    EntityRef(const EntityRef& o) : m_p(o.m_p) { Register(); }
    EntityRef& operator=(const EntityRef& o) {
        AssignEntity(o.m_p);
        return *this;
    }
    EntityRef& operator=(T* e) {
        AssignEntity(e);
        return *this;
    }
    ~EntityRef() { Unregister(); }

    T* Get() const { return static_cast<T*>(m_p); }
    T* operator->() const { return Get(); }
    operator T*() const { return Get(); }  // NOLINT: reads like a pointer
    bool IsNull() const { return m_p == nullptr; }
    // The registered word, for the game's reference bookkeeping and tests.
    CEntity* const* Slot() const { return &m_p; }

private:
    void AssignEntity(CEntity* e) {
        if (e == m_p) return;
        Unregister();
        m_p = e;
        Register();
    }
    void Register() {
        if (m_p != nullptr && GetEntityRefHooks().registerReference) GetEntityRefHooks().registerReference(m_p, &m_p);
    }
    void Unregister() {
        if (m_p != nullptr && GetEntityRefHooks().cleanupReference) GetEntityRefHooks().cleanupReference(m_p, &m_p);
    }

    CEntity* m_p = nullptr;
};
