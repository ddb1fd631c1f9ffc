/*
 * Stores the script callbacks for game events and finds, releases and drops them. The global
 * manifest is a plain grid of slots by pool and event, while the keyed ones search a list of
 * entries by object and then index that entry's slots. Callers ask for a slot pointer and fill or
 * run it themselves. For a keyed object RegisterObject must come first, since only that adds an
 * entry. When a script ends, its handlers are released across all the manifests, and entries left
 * without a handler are removed.
 */
#include "game/script/EventHandling.h"

#include "base/Trace.h"
#include "game/script/ScriptManager.h"

namespace EventHandling {

CEventHandlingManifest CEventHandlingManifest::m_sEventHandlingManifest;
CHashEventHandlingManifest CHashEventHandlingManifest::m_sHashEventHandlingManifest;
CPedEventHandlingManifest CPedEventHandlingManifest::m_sPedEventHandlingManifest;
CPropEventHandlingManifest CPropEventHandlingManifest::m_sPropEventHandlingManifest;
CTriggerEventHandlingManifest CTriggerEventHandlingManifest::m_sTriggerEventHandlingManifest;

// ---- the global manifest -----------------------------------------------------

bool CEventHandlingManifest::IsHandled(int event, int pool) const {
    return event >= 0 && event < kEvents && pool >= 0 && pool < kPools && m_handlers[pool][event].IsValid();
}

// The slot comes back even when it holds no handler, so a caller can store one in it; IsHandled
// tells whether it is filled.
CLuaFuncRef* CEventHandlingManifest::GetHandlerLuaFuncRef(int event, int pool) {
    if (event < 0 || event >= kEvents || pool < 0 || pool >= kPools) return nullptr;
    return &m_handlers[pool][event];
}

void CEventHandlingManifest::DeregisterHandler(int event, int pool) {
    if (CLuaFuncRef* slot = GetHandlerLuaFuncRef(event, pool)) slot->Release();
}

void CEventHandlingManifest::OnScriptDeleted(int scriptId) {
    for (auto& pool : m_handlers) {
        for (CLuaFuncRef& h : pool) {
            if (h.IsValid() && h.GetLuaScriptID() == scriptId) h.Release();
        }
    }
}

void CEventHandlingManifest::Clear() {
    for (auto& pool : m_handlers) {
        for (CLuaFuncRef& h : pool) h.Release();
    }
}

// ---- keyed manifests ---------------------------------------------------------

template <typename Key, int Events>
bool CKeyedEventManifest<Key, Events>::Entry::IsValid() const {
    // An entry counts as valid only with a non-null key and at least one live handler, so one just
    // registered is not valid until a handler is stored.
    if (m_key == Key{}) return false;
    for (const CLuaFuncRef& h : m_handlers) {
        if (h.IsValid()) return true;
    }
    return false;
}

template <typename Key, int Events>
int CKeyedEventManifest<Key, Events>::Find(Key key) const {
    // A default key (0 or null) marks an unset entry and must never match. The index returned
    // holds only until the next erase, which moves later entries down.
    if (key == Key{}) return -1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_key == key) return int(i);
    }
    return -1;
}

template <typename Key, int Events>
void CKeyedEventManifest<Key, Events>::Empty() {
    m_entries.clear();  // handlers are released as the entries go
    m_entries.shrink_to_fit();
    m_nCapacity = kInline;
}

template <typename Key, int Events>
void CKeyedEventManifest<Key, Events>::SetNumberOfMonitoredObjects(int count, int scriptId) {
    // A script that asks again starts over with an empty list. Entries under another owner stay,
    // and the request is then ignored, capacity and owner included.
    if (!m_entries.empty() && m_nOwner == scriptId) Empty();
    if (!m_entries.empty()) return;
    // The capacity never goes below kInline: a count of 4 gives 10, a count of 25 gives 25.
    m_nCapacity = count > kInline ? count : kInline;
    m_entries.reserve(size_t(m_nCapacity));
    m_nOwner = scriptId;
}

template <typename Key, int Events>
bool CKeyedEventManifest<Key, Events>::RegisterObject(Key key) {
    if (key == Key{}) return false;
    // Registering a known object succeeds without a second entry, even when the list is full, so
    // this test must precede the capacity test.
    if (Find(key) >= 0) return true;
    if (GetCount() >= m_nCapacity) return false;
    // Growing the vector may move the entries, so a slot pointer taken earlier may no longer hold.
    // The handlers survive because moving a CLuaFuncRef repoints its record.
    m_entries.emplace_back();
    m_entries.back().m_key = key;
    return true;
}

template <typename Key, int Events>
bool CKeyedEventManifest<Key, Events>::IsHandled(Key key, int event) const {
    const int at = Find(key);
    return at >= 0 && event >= 0 && event < Events && m_entries[size_t(at)].m_handlers[event].IsValid();
}

template <typename Key, int Events>
CLuaFuncRef* CKeyedEventManifest<Key, Events>::GetHandlerLuaFuncRef(Key key, int event) {
    const int at = Find(key);
    if (at < 0 || event < 0 || event >= Events) return nullptr;
    return &m_entries[size_t(at)].m_handlers[event];
}

template <typename Key, int Events>
void CKeyedEventManifest<Key, Events>::DeregisterHandler(Key key, int event) {
    const int at = Find(key);
    if (at < 0) return;
    Entry& entry = m_entries[size_t(at)];
    if (event >= 0 && event < Events) entry.m_handlers[event].Release();
    // Losing its last handler frees the object's place in the list. The erase shifts later entries
    // and invalidates the slot pointer for this key.
    if (!entry.IsValid()) m_entries.erase(m_entries.begin() + at);
}

template <typename Key, int Events>
void CKeyedEventManifest<Key, Events>::OnScriptDeleted(int scriptId) {
    // The owner takes the whole list with it, including handlers that other scripts stored there.
    // Capacity falls back to 10, and owner -1 leaves the list unowned.
    if (m_nOwner == scriptId) {
        Empty();
        m_nOwner = -1;
        return;
    }
    for (Entry& entry : m_entries) {
        for (CLuaFuncRef& h : entry.m_handlers) {
            if (h.IsValid() && h.GetLuaScriptID() == scriptId) h.Release();
        }
    }
    // This also removes entries whose handlers had already turned invalid before the loop above,
    // and objects registered without a handler yet.
    std::erase_if(m_entries, [](const Entry& e) { return !e.IsValid(); });
}

template <typename Key, int Events>
void CKeyedEventManifest<Key, Events>::Erase(Key key) {
    const int at = Find(key);
    if (at >= 0) m_entries.erase(m_entries.begin() + at);
}

template <typename Key, int Events>
void CKeyedEventManifest<Key, Events>::Clear() {
    Empty();
}

// The member bodies live in this source file, so other files can link only against the instances
// named here. A new key type or event count needs its own line.
template class CKeyedEventManifest<uint32_t, 8>;
template class CKeyedEventManifest<CPed*, 1>;
template class CKeyedEventManifest<CPropAnim*, 4>;
template class CKeyedEventManifest<Trigger*, 6>;

Trigger* CTriggerEventHandlingManifest::GetNthTrigger(int n, int pool) {
    const List::Entry* e = Pool(pool).Nth(n);
    return e != nullptr ? e->m_key : nullptr;
}

bool CTriggerEventHandlingManifest::NthTriggerHasPedEvent(int n, int pool) {
    const List::Entry* e = Pool(pool).Nth(n);
    if (e == nullptr) return false;
    // Events 0 and 1 are a ped entering (other peds, then the player), 3 and 4 leaving in the same
    // order, and 5 a ped inside. Event 2 is left out because it belongs to projectiles.
    for (int event : {0, 1, 3, 4, 5}) {
        if (e->m_handlers[event].IsValid()) return true;
    }
    return false;
}

bool CTriggerEventHandlingManifest::NthTriggerHasProjectileEvent(int n, int pool) {
    const List::Entry* e = Pool(pool).Nth(n);
    return e != nullptr && e->m_handlers[2].IsValid();
}

void CTriggerEventHandlingManifest::OnTriggerDeleted(Trigger* trigger) {
    // Keys are raw addresses, so an entry left behind could match a later trigger created at the
    // same address. The trigger may be listed in either pool or both.
    Pool(0).Erase(trigger);
    Pool(1).Erase(trigger);
}

void CTriggerEventHandlingManifest::OnScriptDeleted(int scriptId) {
    Pool(0).OnScriptDeleted(scriptId);
    Pool(1).OnScriptDeleted(scriptId);
}

void CTriggerEventHandlingManifest::Clear() {
    Pool(0).Clear();
    Pool(1).Clear();
}

void DeregisterAllTriggersByScriptID(int scriptId) {
    CEventHandlingManifest::m_sEventHandlingManifest.OnScriptDeleted(scriptId);
    CHashEventHandlingManifest::m_sHashEventHandlingManifest.OnScriptDeleted(scriptId);
    CTriggerEventHandlingManifest::OnScriptDeleted(scriptId);
    CPropEventHandlingManifest::m_sPropEventHandlingManifest.OnScriptDeleted(scriptId);
    CPedEventHandlingManifest::m_sPedEventHandlingManifest.OnScriptDeleted(scriptId);
}

void ClearAllManifests() {
    CEventHandlingManifest::m_sEventHandlingManifest.Clear();
    CHashEventHandlingManifest::m_sHashEventHandlingManifest.Clear();
    CTriggerEventHandlingManifest::Clear();
    CPropEventHandlingManifest::m_sPropEventHandlingManifest.Clear();
    CPedEventHandlingManifest::m_sPedEventHandlingManifest.Clear();
}

}  // namespace EventHandling
