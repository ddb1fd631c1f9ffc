#pragma once
#include "base/Trace.h"


class CObject;

#include <vector>

class CPed;
class CProjectile;
class CPropAnim;
class Trigger;

namespace EventHandling {

// interim(game/script): the manifests keep no script handlers yet, so a
// script's end has none to drop.
inline void DeregisterAllTriggersByScriptID(int scriptId) { (void)scriptId; }
class EventTriggers {
public:
    // interim(game/script): the script event handlers come with the script
    // runtime.
    static void TriggerOnPropCreated(CPropAnim* prop) { (void)prop; }
    // interim(game/script): the broken-object event only names itself.
    static void TriggerOnObjectBroken(CObject* object) {
        (void)object;
        MARROWFEN_TRACE("EventTriggers::TriggerOnObjectBroken");
    }


    // interim(game/script): no script handler runs for trigger events; each
    // event is handed to an observer a test may set, and counts as handled
    // when there is one.
    enum class InterimTriggerEvent { EnteredByPed, ContainsPed, ExitedByPed, EnteredByProjectile };
    using InterimTriggerObserver = void (*)(InterimTriggerEvent event, Trigger* trigger, void* who);
    static inline InterimTriggerObserver ms_pInterimTriggerObserver = nullptr;
    static bool TriggerOnTriggerEnteredByPed(Trigger* t, CPed* p) {
        return Interim(InterimTriggerEvent::EnteredByPed, t, p);
    }
    static bool TriggerOnTriggerContainsPed(Trigger* t, CPed* p) {
        return Interim(InterimTriggerEvent::ContainsPed, t, p);
    }
    static bool TriggerOnTriggerExitedByPed(Trigger* t, CPed* p) {
        return Interim(InterimTriggerEvent::ExitedByPed, t, p);
    }
    static bool TriggerOnTriggerEnteredByProjectile(Trigger* t, CProjectile* p) {
        return Interim(InterimTriggerEvent::EnteredByProjectile, t, p);
    }

private:
    static bool Interim(InterimTriggerEvent event, Trigger* trigger, void* who) {
        if (ms_pInterimTriggerObserver == nullptr) return false;
        ms_pInterimTriggerObserver(event, trigger, who);
        return true;
    }
};

// interim(game/script): the two handler pools of watched triggers hold
// only what a script would have registered (the trigger and whether it has
// ped and projectile handlers); nothing registers yet but tests.
class CTriggerEventHandlingManifest {
public:
    static Trigger* GetNthTrigger(int n, int pool) {
        const Entry* e = Nth(n, pool);
        return e != nullptr ? e->trigger : nullptr;
    }
    static bool NthTriggerHasPedEvent(int n, int pool) {
        const Entry* e = Nth(n, pool);
        return e != nullptr && e->ped;
    }
    static bool NthTriggerHasProjectileEvent(int n, int pool) {
        const Entry* e = Nth(n, pool);
        return e != nullptr && e->projectile;
    }
    static void OnTriggerDeleted(Trigger* trigger) {
        for (std::vector<Entry>& pool : ms_interimPools) {
            std::erase_if(pool, [trigger](const Entry& e) { return e.trigger == trigger; });
        }
    }
    static void InterimWatch(int pool, Trigger* trigger, bool ped, bool projectile) {
        if (pool >= 0 && pool < 2) ms_interimPools[pool].push_back({trigger, ped, projectile});
    }
    static void InterimClear() {
        for (std::vector<Entry>& pool : ms_interimPools) {
            pool.clear();
            pool.shrink_to_fit();
        }
    }

private:
    struct Entry {
        Trigger* trigger;
        bool ped;
        bool projectile;
    };
    static const Entry* Nth(int n, int pool) {
        if (pool < 0 || pool >= 2 || n < 0 || static_cast<size_t>(n) >= ms_interimPools[pool].size()) return nullptr;
        return &ms_interimPools[pool][static_cast<size_t>(n)];
    }
    static inline std::vector<Entry> ms_interimPools[2];
};
}  // namespace EventHandling
