/*
 * Fills the trigger and perimeter pools from DAT files, searches them, takes triggers apart in a
 * fixed order and turns positions into script events. Triggers and perimeters live in DATManager's
 * pools; the manager itself holds only the records of which ped or projectile has been seen in
 * which trigger. A load tells population, exclusion and audio about each new trigger, and
 * RemoveTrigger undoes this before the delete. The destructor then calls back into ClearEvents, so
 * no record outlives its trigger.
 */
#include "game/areas/TriggerManager.h"

#include "base/Archive.h"
#include "base/Hash.h"
#include "base/Pool.h"
#include "base/Trace.h"
#include "game/ai/ExclusionManager.h"
#include "game/core/GameAudio.h"
#include "game/core/ScriptEvents.h"
#include "game/peds/Ped.h"
#include "game/peds/Population.h"
#include "game/weapons/PropAnim.h"
#include "game/areas/DATManager.h"
#include "game/areas/Perimeter.h"
#include "game/physics/Projectile.h"
#include "game/world/World.h"
#include "formats/WorldData.h"


Trigger* TriggerManager::GetTrigger(int index) const {
    CPool<Trigger>* pool = DATManager::ms_pTriggerPool;
    if (pool == nullptr || index < 0) return nullptr;
    return pool->GetSlot(index);
}

int TriggerManager::GetTriggerIndexFromHash(uint32_t hash) const {
    CPool<Trigger>* pool = DATManager::ms_pTriggerPool;
    if (pool == nullptr) return -1;
    // Unlike the kind test and the unloads, this search includes slot 0. With duplicate hashes the
    // lowest slot wins.
    for (int i = 0; i < pool->GetSize(); ++i) {
        const Trigger* t = pool->GetSlot(i);
        if (t != nullptr && t->m_nNameHash == hash) return i;
    }
    return -1;
}

int TriggerManager::GetTriggerIndex(const char* name) const {
    return name != nullptr ? GetTriggerIndexFromHash(HashUCstring(name)) : -1;
}

int TriggerManager::GetTriggerIndex(const Trigger* trigger) const {
    CPool<Trigger>* pool = DATManager::ms_pTriggerPool;
    if (pool == nullptr) return -1;
    const int i = pool->GetIndexFromPool(trigger);
    // The slot must also be occupied, so a pointer to a trigger already freed gives -1.
    return i >= 0 && pool->GetSlot(i) != nullptr ? i : -1;
}

int TriggerManager::GetNTriggers() const {
    return DATManager::ms_pTriggerPool != nullptr ? DATManager::ms_pTriggerPool->GetSize() : 0;
}

CPropAnim* TriggerManager::GetProp(int index) const {
    const Trigger* t = GetTrigger(index);
    return t != nullptr ? t->m_pProp : nullptr;
}

bool TriggerManager::IsPointInATriggerOfType(int8_t kind, const CVector& p) const {
    CPool<Trigger>* pool = DATManager::ms_pTriggerPool;
    if (pool == nullptr) return false;
    for (int i = 1; i < pool->GetSize(); ++i) {
        const Trigger* t = pool->GetSlot(i);
        if (t != nullptr && t->m_nKind == kind && t->IsPointWithin3D(p)) return true;
    }
    return false;
}

bool TriggerManager::LoadDAT(Archive& archive, int groups, int) {
    const int owner = DATManager::CurrentOwner();
    for (int g = 0; g < groups; ++g) {
        // Each group's triggers share its perimeter; nothing carries over
        // from one group, or one file, to the next.
        Perimeter* perimeter = new Perimeter(owner);
        if (!archive.ReadT(perimeter, formats::dat::kPerimeterBlock)) {
            delete perimeter;
            return false;
        }
        int count = 0;
        archive.Read(&count, formats::dat::kTriggerCount);
        // A perimeter without triggers would serve nobody, so it is given back at once.
        if (count <= 0) {
            delete perimeter;
            continue;
        }
        for (int t = 0; t < count; ++t) {
            Trigger* trigger = new Trigger(owner);
            if (!archive.ReadT(trigger, formats::dat::kTriggerBlock)) {
                // Only the unread trigger is dropped. The perimeter stays, because earlier
                // triggers of the group may already point to it; an unload deletes it in its own
                // pass.
                delete trigger;
                return false;
            }
            // The trigger is null when the pool had no slot. The block has still been passed to
            // ReadT, and the loop goes on with the next one.
            if (trigger == nullptr) continue;
            // Attached before the load hooks run, so they are given a trigger that already has its
            // shape.
            trigger->m_pPerimeter = perimeter;
            if (trigger->m_pPopulationInfo != nullptr) CPopulation::OnTriggerLoad(trigger);
            gExclusionManager.OnTriggerLoad(trigger);
            // The index is looked up by hash, so when two triggers share a name audio gets the
            // lowest slot, not necessarily this one.
            GameAudio().SetTriggerIndex(trigger->m_nNameHash, GetTriggerIndexFromHash(trigger->m_nNameHash));
        }
    }
    return true;
}

void TriggerManager::DeleteProp(CPropAnim* prop) {
    if (prop == nullptr) return;
    // The link is cut only if the trigger still points to this prop; one that has since been given
    // another prop keeps it.
    if (prop->m_pTrigger != nullptr && prop->m_pTrigger->m_pProp == prop) prop->m_pTrigger->m_pProp = nullptr;
    prop->DeleteQvlObject();
    prop->Remove();
    CWorld::Remove(prop);
    // References held elsewhere are cleared while the object still exists; the delete has to stay
    // last.
    CWorld::RemoveReferencesToDeletedObject(prop);
    delete prop;
}

void TriggerManager::RemoveTrigger(Trigger* trigger, bool clearAudio) {
    // Must come before ClearAmbientInfo, which nulls the pointer tested here; the other way round
    // population would never be told.
    if (trigger->m_pPopulationInfo != nullptr) CPopulation::OnTriggerRemoval(trigger);
    trigger->ClearAmbientInfo();
    if (trigger->m_pProp != nullptr) {
        DeleteProp(trigger->m_pProp);
        // DeleteProp clears this through the prop's own back pointer, which need not lead to this
        // trigger, so it is cleared here as well.
        trigger->m_pProp = nullptr;
    }
    gExclusionManager.OnTriggerRemove(trigger);
    // The name hash is read from the trigger, so this has to happen before the delete.
    if (clearAudio) GameAudio().SetTriggerIndex(trigger->m_nNameHash, -1);
    delete trigger;
}

// Slot 0 holds the placeholders, which live for the whole run.
void TriggerManager::UnloadDAT(int kind, bool all) {
    CPool<Trigger>* triggers = DATManager::ms_pTriggerPool;
    CPool<Perimeter>* perimeters = DATManager::ms_pPerimeterPool;
    if (triggers == nullptr || perimeters == nullptr) return;
    const int owner = DATManager::CurrentOwner();
    for (int i = 1; i < triggers->GetSize(); ++i) {
        Trigger* t = triggers->GetSlot(i);
        if (t != nullptr && t->m_nKind == kind && (all || t->m_nOwner == owner)) RemoveTrigger(t, true);
    }
    // Perimeters follow in a second pass, after the triggers that point to them. Each is deleted
    // once here, however many triggers shared it, and is matched by its own kind and owner.
    for (int i = 1; i < perimeters->GetSize(); ++i) {
        Perimeter* p = perimeters->GetSlot(i);
        if (p != nullptr && p->m_nKind == kind && (all || p->m_nOwner == owner)) delete p;
    }
}

void TriggerManager::Remove(int8_t slot) {
    CPool<Trigger>* triggers = DATManager::ms_pTriggerPool;
    CPool<Perimeter>* perimeters = DATManager::ms_pPerimeterPool;
    if (triggers == nullptr || perimeters == nullptr) return;
    for (int i = 1; i < triggers->GetSize(); ++i) {
        Trigger* t = triggers->GetSlot(i);
        // A trigger's placement slot starts at -1, so passing -1 would match those never given
        // one. Audio keeps its index for the name on this path.
        if (t != nullptr && t->m_nPlacementSlot == slot) RemoveTrigger(t, false);
    }
    for (int i = 1; i < perimeters->GetSize(); ++i) {
        Perimeter* p = perimeters->GetSlot(i);
        if (p != nullptr && p->m_nPlacementSlot == slot) delete p;
    }
}

void TriggerManager::RemoveAll() {
    CPool<Trigger>* triggers = DATManager::ms_pTriggerPool;
    if (triggers == nullptr) return;
    // Starts at 0 to take the placeholder as well. Perimeters are not touched.
    for (int i = 0; i < triggers->GetSize(); ++i) {
        if (Trigger* t = triggers->GetSlot(i)) RemoveTrigger(t, true);
    }
}

void TriggerManager::GenerateEvents(CPed* ped) {
    if (ped == nullptr) return;
    // These two ped types are the ones let through to triggers flagged players only.
    const bool isPlayer = ped->GetPedType() == 13 || ped->GetPedType() == 14;
    const CVector position = ped->GetPosition();
    using Event = IScriptEvents::TriggerEvent;
    IScriptEvents& events = ScriptEvents();
    for (int pool = 0; pool < 2; ++pool) {
        for (int n = 0;; ++n) {
            Trigger* trigger = events.NthEventTrigger(n, pool);
            if (trigger == nullptr) break;
            if (!events.NthTriggerHasPedEvent(n, pool)) continue;
            if ((trigger->m_nFlags & Trigger::kFlagPlayersOnly) != 0 && !isPlayer) continue;
            // The record is the memory between calls: no record and inside means entered, a record
            // and inside means still there, a record and outside means left. A ped inside for two
            // calls and then gone gets PedEntered and PedInside, then PedInside, then PedExited.
            const int record = m_PedRecords.Find(CPedRecord{trigger, ped});
            if (trigger->IsPointWithin3D(position)) {
                if (record >= 0) {
                    events.OnTriggerPedEvent(trigger, Event::PedInside, ped);
                } else if (!m_PedRecords.IsFull()) {
                    m_PedRecords.PushBack(CPedRecord{trigger, ped});
                    events.OnTriggerPedEvent(trigger, Event::PedEntered, ped);
                    events.OnTriggerPedEvent(trigger, Event::PedInside, ped);
                }
            } else if (record >= 0) {
                // Erased before the script is called, since the index is good only until the list
                // next changes.
                m_PedRecords.Erase(static_cast<uint32_t>(record));
                events.OnTriggerPedEvent(trigger, Event::PedExited, ped);
            }
        }
    }
}

void TriggerManager::GenerateEvents(CProjectile* projectile) {
    MARROWFEN_TRACE("TriggerManager::GenerateEvents", projectile != nullptr);
    if (projectile == nullptr) return;
    const CVector position = projectile->GetPosition();
    IScriptEvents& events = ScriptEvents();
    for (int pool = 0; pool < 2; ++pool) {
        for (int n = 0;; ++n) {
            Trigger* trigger = events.NthEventTrigger(n, pool);
            if (trigger == nullptr) break;
            if (!events.NthTriggerHasProjectileEvent(n, pool)) continue;
            if (!trigger->IsPointWithin3D(position)) continue;
            // A projectile is reported once per trigger. Leaving does not erase the record, so
            // coming back stays silent until ClearEvents removes it.
            if (m_ProjectileRecords.Find(CProjectileRecord{trigger, projectile}) >= 0) continue;
            if (m_ProjectileRecords.IsFull()) continue;
            m_ProjectileRecords.PushBack(CProjectileRecord{trigger, projectile});
            events.OnTriggerEnteredByProjectile(trigger, projectile);
        }
    }
}

void TriggerManager::ClearEvents(CPed* ped) {
    // Walking down from the end means an erase can only move entries that were already tested. The
    // test before the decrement ends the unsigned loop at zero. No PedExited is sent, and a ped
    // still inside is reported as entered again.
    for (uint32_t i = m_PedRecords.GetSize(); i-- > 0;) {
        if (m_PedRecords[i].ped == ped) m_PedRecords.Erase(i);
    }
}

void TriggerManager::ClearEvents(CProjectile* projectile) {
    MARROWFEN_TRACE("TriggerManager::ClearEvents", projectile != nullptr);
    for (uint32_t i = m_ProjectileRecords.GetSize(); i-- > 0;) {
        if (m_ProjectileRecords[i].projectile == projectile) m_ProjectileRecords.Erase(i);
    }
}

void TriggerManager::ClearEvents(Trigger* trigger) {
    for (uint32_t i = m_PedRecords.GetSize(); i-- > 0;) {
        if (m_PedRecords[i].trigger == trigger) m_PedRecords.Erase(i);
    }
    for (uint32_t i = m_ProjectileRecords.GetSize(); i-- > 0;) {
        if (m_ProjectileRecords[i].trigger == trigger) m_ProjectileRecords.Erase(i);
    }
}

void TriggerManager::ClearAllEvents() {
    m_PedRecords.Clear();
    m_ProjectileRecords.Clear();
}
