// The calls other systems make when a game event happens: each handler the
// manifests hold for it runs at once, on the thread that registered it, with
// its script current; a handler whose script has gone is dropped unrun.
#include "base/Trace.h"
#include "engine/script/LuaParam.h"
#include "game/core/Pools.h"
#include "game/peds/Ped.h"
#include "game/physics/Object.h"
#include "game/script/EventHandling.h"
#include "game/script/ScriptManager.h"
#include "game/physics/Projectile.h"
#include "game/areas/TriggerManager.h"
#include "game/weapons/PropAnim.h"

namespace EventHandling {

namespace {

int PedId(const CPed* ped) { return ped != nullptr ? int(ped->GetUniqueId()) : -1; }

// Offers one handler slot: runs it with the arguments push gives, or, when
// its script has ended, drops it through deregister. True when it ran.
template <typename Push, typename Deregister>
bool Offer(CLuaFuncRef* slot, Push push, Deregister deregister) {
    if (slot == nullptr || !slot->IsValid()) return false;
    if (ScriptManager::GetScriptByID(slot->GetLuaScriptID()) == nullptr) {
        deregister();
        return false;
    }
    lua_State* state = slot->BeginCall();
    if (state == nullptr) return false;
    const int arguments = push(state);
    slot->EndCall(state, arguments);
    return true;
}

bool OfferGlobal(int event, int pool, auto push) {
    CEventHandlingManifest& m = CEventHandlingManifest::m_sEventHandlingManifest;
    if (!m.IsHandled(event, pool)) return false;
    return Offer(m.GetHandlerLuaFuncRef(event, pool), push, [&] { m.DeregisterHandler(event, pool); });
}

template <typename Manifest, typename Key>
bool OfferKeyed(Manifest& m, Key key, int event, auto push) {
    if (!m.IsHandled(key, event)) return false;
    return Offer(m.GetHandlerLuaFuncRef(key, event), push, [&] { m.DeregisterHandler(key, event); });
}

bool OfferTrigger(Trigger* trigger, int event, int pool, auto push) {
    return OfferKeyed(CTriggerEventHandlingManifest::Pool(pool), trigger, event, push);
}

// Trigger index and ped id.
auto TriggerAndPed(Trigger* trigger, CPed* ped) {
    return [trigger, ped](lua_State* L) {
        LuaParam::PushInt(L, g_TriggerManager.GetTriggerIndex(trigger));
        LuaParam::PushInt(L, PedId(ped));
        return 2;
    };
}

// A player's events and other peds' events are kept apart.
bool PedTriggerEvent(Trigger* trigger, CPed* ped, int playerGlobal, int otherGlobal, int playerEvent,
                     int otherEvent) {
    const bool player = ped != nullptr && ped->IsPlayer();
    const auto push = TriggerAndPed(trigger, ped);
    bool ran = OfferGlobal(player ? playerGlobal : otherGlobal, 0, push);
    ran = OfferTrigger(trigger, player ? playerEvent : otherEvent, 0, push) || ran;
    ran = OfferTrigger(trigger, player ? playerEvent : otherEvent, 1, push) || ran;
    return ran;
}

// A prop on the world's first trigger (the placeholder every unplaced prop
// shares) is told apart by its own hash.
bool OnFirstTrigger(const CPropAnim* prop) {
    return prop->m_pTrigger == nullptr || prop->m_pTrigger == g_TriggerManager.GetTrigger(0);
}

auto PropArguments(CPropAnim* prop) {
    return [prop](lua_State* L) {
        const bool first = OnFirstTrigger(prop);
        LuaParam::PushHashID(L, first ? prop->m_nHashID : prop->m_pTrigger->m_nNameHash);
        LuaParam::PushInt(L, prop->m_pTrigger != nullptr ? g_TriggerManager.GetTriggerIndex(prop->m_pTrigger) : -1);
        return 2;
    };
}

// The placement hash's handler, then the prop's own; a prop on the first
// trigger cannot be told from the others there, so its own handler is
// dropped instead of run.
bool PropEvent(CPropAnim* prop, int hashEvent, int propEvent) {
    if (prop == nullptr) return false;
    const auto push = PropArguments(prop);
    bool ran = OfferKeyed(CHashEventHandlingManifest::m_sHashEventHandlingManifest, prop->m_nHashID, hashEvent, push);
    CPropEventHandlingManifest& props = CPropEventHandlingManifest::m_sPropEventHandlingManifest;
    if (!props.IsHandled(prop, propEvent)) return ran;
    if (OnFirstTrigger(prop)) {
        props.DeregisterHandler(prop, propEvent);
        return ran;
    }
    return OfferKeyed(props, prop, propEvent, push) || ran;
}

}  // namespace

bool EventTriggers::TriggerOnPropCreated(CPropAnim* prop) {
    if (prop == nullptr) return false;
    return OfferKeyed(CHashEventHandlingManifest::m_sHashEventHandlingManifest, prop->m_nHashID, 2,
                      PropArguments(prop));
}
bool EventTriggers::TriggerOnPropBroken(CPropAnim* prop) { return PropEvent(prop, 4, 0); }
bool EventTriggers::TriggerOnPropUsed(CPropAnim* prop) { return PropEvent(prop, 5, 1); }
bool EventTriggers::TriggerOnPropDoorOpened(CPropAnim* prop) { return PropEvent(prop, 6, 2); }
bool EventTriggers::TriggerOnPropDoorClosed(CPropAnim* prop) { return PropEvent(prop, 7, 3); }

bool EventTriggers::TriggerOnPedHit(CPed* victim, CPed* attacker) {
    const auto push = [victim, attacker](lua_State* L) {
        LuaParam::PushInt(L, PedId(victim));
        LuaParam::PushInt(L, PedId(attacker));
        return 2;
    };
    bool ran = OfferGlobal(7, 0, push);
    ran = OfferGlobal(7, 1, push) || ran;
    ran = OfferKeyed(CPedEventHandlingManifest::m_sPedEventHandlingManifest, victim, 0, push) || ran;
    return ran;
}

bool EventTriggers::TriggerOnSoundFinished(CPed* ped, const char* speechEventName, int a, int b) {
    const auto push = [&](lua_State* L) {
        LuaParam::PushInt(L, PedId(ped));
        LuaParam::PushString(L, speechEventName != nullptr ? speechEventName : "");
        LuaParam::PushInt(L, a);
        LuaParam::PushInt(L, b);
        return 4;
    };
    bool ran = OfferGlobal(8, 0, push);
    ran = OfferGlobal(8, 1, push) || ran;
    return ran;
}

bool EventTriggers::TriggerOnWalkableMeshLoaded(uint32_t modelHash) {
    return OfferGlobal(6, 0, [modelHash](lua_State* L) {
        LuaParam::PushHashID(L, modelHash);
        return 1;
    });
}

namespace {

// An object's placement hash (the placed dummy's it was made from) and its
// pool handle (-1 for an object of no pool).
auto ObjectArguments(CObject* object) {
    return [object](lua_State* L) {
        LuaParam::PushHashID(L, object != nullptr ? object->m_nPlacementId : 0u);
        LuaParam::PushInt(L, object != nullptr && CPools::ms_pObjectPool != nullptr ? CPools::GetObjectIndex(object)
                                                                                    : -1);
        return 2;
    };
}

}  // namespace

bool EventTriggers::TriggerOnObjectCreated(CObject* object) {
    MARROWFEN_TRACE("EventTriggers::TriggerOnObjectCreated");
    const auto push = ObjectArguments(object);
    bool ran = object != nullptr &&
               OfferKeyed(CHashEventHandlingManifest::m_sHashEventHandlingManifest, object->m_nPlacementId, 0, push);
    ran = OfferGlobal(0, 0, push) || ran;
    return ran;
}

bool EventTriggers::TriggerOnObjectBroken(CObject* object) {
    MARROWFEN_TRACE("EventTriggers::TriggerOnObjectBroken");
    const auto push = ObjectArguments(object);
    bool ran = OfferGlobal(1, 0, push);
    if (object != nullptr)
        ran = OfferKeyed(CHashEventHandlingManifest::m_sHashEventHandlingManifest, object->m_nPlacementId, 3, push) ||
              ran;
    return ran;
}

bool EventTriggers::TriggerOnTriggerEnteredByPed(Trigger* trigger, CPed* ped) {
    return PedTriggerEvent(trigger, ped, 4, 2, 1, 0);
}

bool EventTriggers::TriggerOnTriggerExitedByPed(Trigger* trigger, CPed* ped) {
    return PedTriggerEvent(trigger, ped, 5, 3, 4, 3);
}

bool EventTriggers::TriggerOnTriggerContainsPed(Trigger* trigger, CPed* ped) {
    const auto push = TriggerAndPed(trigger, ped);
    bool ran = OfferTrigger(trigger, 5, 0, push);
    ran = OfferTrigger(trigger, 5, 1, push) || ran;
    return ran;
}

bool EventTriggers::TriggerOnTriggerEnteredByProjectile(Trigger* trigger, CProjectile* projectile) {
    const auto push = [trigger, projectile](lua_State* L) {
        LuaParam::PushInt(L, g_TriggerManager.GetTriggerIndex(trigger));
        LuaParam::PushInt(L, projectile != nullptr ? int(projectile->m_nModelIndex) : -1);
        return 2;
    };
    bool ran = OfferTrigger(trigger, 2, 0, push);
    ran = OfferTrigger(trigger, 2, 1, push) || ran;
    return ran;
}

}  // namespace EventHandling
