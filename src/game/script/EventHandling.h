#pragma once
// Script handlers of game events: the global manifest (9 events, two pools)
// and the manifests keyed by the object an event concerns (a name hash, a
// ped, a prop, a trigger), and the calls other systems make when an event
// happens (EventTriggers), which run the registered handlers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/script/LuaFuncRef.h"

class CObject;
class CPed;
class CProjectile;
class CPropAnim;
class Trigger;

namespace EventHandling {

using NLuaFuncReferences::CLuaFuncRef;

class CEventHandlingManifest {
public:
    static constexpr int kEvents = 9;
    static constexpr int kPools = 2;
    bool IsHandled(int event, int pool) const;
    // Null for an event or pool out of range.
    CLuaFuncRef* GetHandlerLuaFuncRef(int event, int pool);
    void DeregisterHandler(int event, int pool);
    void OnScriptDeleted(int scriptId);
    void Clear();

    static CEventHandlingManifest m_sEventHandlingManifest;

private:
    CLuaFuncRef m_handlers[kPools][kEvents];
};

// A list of monitored objects, each with one handler per event. Room for 10
// entries, or as many as the owning script asked for; a full list refuses a
// new object (instead of answering another entry's handler slot).
template <typename Key, int Events>
class CKeyedEventManifest {
public:
    static constexpr int kInline = 10;
    static constexpr int kEvents = Events;
    struct Entry {
        Key m_key{};
        CLuaFuncRef m_handlers[Events];
        bool IsValid() const;
    };

    explicit CKeyedEventManifest(int owner = -1) : m_nOwner(owner) {}

    void SetNumberOfMonitoredObjects(int count, int scriptId);
    // False when the list is full (or the key null).
    bool RegisterObject(Key key);
    bool IsHandled(Key key, int event) const;
    // Null when the object is not monitored or the event out of range.
    CLuaFuncRef* GetHandlerLuaFuncRef(Key key, int event);
    void DeregisterHandler(Key key, int event);
    void OnScriptDeleted(int scriptId);
    // Drops the object's entry, releasing its handlers at once.
    void Erase(Key key);
    void Clear();

    int GetCount() const { return int(m_entries.size()); }
    int GetCapacity() const { return m_nCapacity; }
    int GetOwner() const { return m_nOwner; }
    const Entry* Nth(int n) const { return n >= 0 && n < GetCount() ? &m_entries[size_t(n)] : nullptr; }

private:
    int Find(Key key) const;
    void Empty();

    std::vector<Entry> m_entries;
    int m_nCapacity = kInline;
    int m_nOwner;
};

class CHashEventHandlingManifest : public CKeyedEventManifest<uint32_t, 8> {
public:
    static CHashEventHandlingManifest m_sHashEventHandlingManifest;
};

class CPedEventHandlingManifest : public CKeyedEventManifest<CPed*, 1> {
public:
    static CPedEventHandlingManifest m_sPedEventHandlingManifest;
};

class CPropEventHandlingManifest : public CKeyedEventManifest<CPropAnim*, 4> {
public:
    CPropEventHandlingManifest() : CKeyedEventManifest(0) {}
    static void OnPropDeleted(CPropAnim* prop) { m_sPropEventHandlingManifest.Erase(prop); }
    static CPropEventHandlingManifest m_sPropEventHandlingManifest;
};

class CTriggerEventHandlingManifest {
public:
    static constexpr int kEvents = 6;
    using List = CKeyedEventManifest<Trigger*, kEvents>;
    static List& Pool(int pool) { return m_sTriggerEventHandlingManifest.m_pools[pool == 1 ? 1 : 0]; }

    // The triggers the trigger system tests each frame.
    static Trigger* GetNthTrigger(int n, int pool);
    // Entry n has a valid handler for event 0, 1, 3, 4 or 5.
    static bool NthTriggerHasPedEvent(int n, int pool);
    // Entry n has a valid handler for event 2.
    static bool NthTriggerHasProjectileEvent(int n, int pool);
    static void OnTriggerDeleted(Trigger* trigger);
    static void OnScriptDeleted(int scriptId);
    static void Clear();

    static CTriggerEventHandlingManifest m_sTriggerEventHandlingManifest;

private:
    List m_pools[2];
};

// Drops every handler a script registered, in every manifest.
void DeregisterAllTriggersByScriptID(int scriptId);
// Empties every manifest (tests and restarts).
void ClearAllManifests();

class EventTriggers {
public:
    static bool TriggerOnPedHit(CPed* victim, CPed* attacker);
    static bool TriggerOnSoundFinished(CPed* ped, const char* speechEventName, int a, int b);
    static bool TriggerOnWalkableMeshLoaded(uint32_t modelHash);
    // A prop's handlers get its reported hash (its trigger's, or its own when
    // it stands on the world's first trigger) and its trigger's index.
    static bool TriggerOnPropCreated(CPropAnim* prop);
    static bool TriggerOnPropBroken(CPropAnim* prop);
    static bool TriggerOnPropUsed(CPropAnim* prop);
    static bool TriggerOnPropDoorOpened(CPropAnim* prop);
    static bool TriggerOnPropDoorClosed(CPropAnim* prop);
    // An object's handlers get its placement hash and its pool handle: for
    // one made from a placed dummy, the hash's handler and then the global
    // one; for one broken, the global handler and then the hash's.
    static bool TriggerOnObjectCreated(CObject* object);
    static bool TriggerOnObjectBroken(CObject* object);
    static bool TriggerOnTriggerEnteredByPed(Trigger* trigger, CPed* ped);
    static bool TriggerOnTriggerContainsPed(Trigger* trigger, CPed* ped);
    static bool TriggerOnTriggerExitedByPed(Trigger* trigger, CPed* ped);
    static bool TriggerOnTriggerEnteredByProjectile(Trigger* trigger, CProjectile* projectile);
};

}  // namespace EventHandling
