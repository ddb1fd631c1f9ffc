/*
 * Keeps a ped's objectives in order and manages the one reference the queue holds on each.
 * Additions pass through Enqueue, apart from InsertAt, and removals pass through RemoveObjective,
 * which tells the script before letting go. Update tests the current objective and repeats while
 * the head completes. Since a completion test or a removal callback may run a script that alters
 * the queue, loops here read the size again and look objectives up again instead of trusting an
 * old index.
 */
#include "game/ai/ObjectiveQueue.h"

#include "game/ai/AttackObjectives.h"

ObjectiveQueue::~ObjectiveQueue() {
    // Runs while m_RemovedCallback is still held, since each removal calls it.
    ClearObjectives();
    Objective* old = m_pDefaultObjective;
    m_pDefaultObjective = nullptr;
    if (old != nullptr) old->Release();
    m_RemovedCallback.Release();
}

// Compares with one neighbour only. With attacks on X and then Y queued, adding another attack on
// X at the tail is accepted, because the tail aims at Y. Kinds other than attack and break prop
// are never duplicates.
bool ObjectiveQueue::IsDuplicate(Objective* objective, uint32_t index) const {
    Objective* other = m_Queue[index];
    if (AttackPedObjective* a = ObjectiveCast<AttackPedObjective>(objective)) {
        AttackPedObjective* b = ObjectiveCast<AttackPedObjective>(other);
        return b != nullptr && a->GetTarget() == b->GetTarget();
    }
    if (BreakPropObjective* a = ObjectiveCast<BreakPropObjective>(objective)) {
        BreakPropObjective* b = ObjectiveCast<BreakPropObjective>(other);
        return b != nullptr && a->GetProp() == b->GetProp();
    }
    return false;
}

bool ObjectiveQueue::Enqueue(Objective* objective, bool atHead) {
    // Taking the reference first lets Release destroy a dropped objective that nobody else holds:
    // its count goes 0, 1, 0. A caller without its own reference must not use the pointer
    // afterwards, even when the result is true, as a duplicate also ends this way.
    objective->AddRef();
    if (!m_Queue.IsEmpty() && IsDuplicate(objective, atHead ? 0 : m_Queue.GetSize() - 1)) {
        objective->Release();
        return true;
    }
    if (m_Queue.Insert(atHead ? 0 : m_Queue.GetSize(), objective)) return true;
    objective->Release();
    return false;
}

bool ObjectiveQueue::AddObjective(Objective* objective) { return objective != nullptr && Enqueue(objective, false); }

bool ObjectiveQueue::JumpQueue(Objective* objective) { return objective != nullptr && Enqueue(objective, true); }

bool ObjectiveQueue::InsertAt(Objective* objective, int index) {
    if (objective == nullptr || index < 0 || static_cast<uint32_t>(index) > m_Queue.GetSize() || m_Queue.IsFull()) {
        return false;
    }
    // The checks above have ruled out a full queue and a bad index, so the insertion result needs
    // no test.
    objective->AddRef();
    m_Queue.Insert(static_cast<uint32_t>(index), objective);
    return true;
}

int ObjectiveQueue::IndexOf(const Objective* objective) const {
    for (uint32_t i = 0; i < m_Queue.GetSize(); ++i) {
        if (m_Queue[i] == objective) return static_cast<int>(i);
    }
    return -1;
}

void ObjectiveQueue::MoveObjectiveToHead(Objective* objective) {
    const int index = objective != nullptr ? IndexOf(objective) : -1;
    if (index < 0) return;
    // This extra reference keeps the objective alive between removal and reinsertion. Held by the
    // queue alone, its count goes 1, 2, 1, 2, 1. If JumpQueue drops it as a duplicate of the new
    // head, the last Release destroys it.
    objective->AddRef();
    RemoveObjective(index);
    JumpQueue(objective);
    objective->Release();
}

bool ObjectiveQueue::RemoveObjective(int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_Queue.GetSize()) return false;
    Objective* objective = m_Queue[static_cast<uint32_t>(index)];
    // Out of the queue before the script hears of it: a callback that
    // changes the queue then finds it whole.
    m_Queue.Erase(static_cast<uint32_t>(index));
    // The kind is read before Release, which may delete the objective.
    ObjectiveRemovedCB(objective->GetKind());
    objective->Release();
    return true;
}

template <typename Pred>
void ObjectiveQueue::RemoveWhere(Pred pred) {
    uint32_t i = 0;
    while (i < m_Queue.GetSize()) {
        if (pred(m_Queue[i])) {
            // The index stays, because the erase may have brought an unchecked objective into this
            // place. Removing kind 7 from 7, 7, 9 erases twice at index 0 and then steps past the
            // 9.
            RemoveObjective(static_cast<int>(i));
        } else {
            ++i;
        }
    }
}

void ObjectiveQueue::RemoveObjectiveOfType(ObjectiveEnum kind) {
    RemoveWhere([kind](Objective* o) { return o->GetKind() == kind; });
}

void ObjectiveQueue::RemoveObjectives(bool (*predicate)(Objective*)) {
    if (predicate != nullptr) RemoveWhere([predicate](Objective* o) { return predicate(o); });
}

void ObjectiveQueue::FilterObjectives(bool (*predicate)(Objective*)) {
    if (predicate != nullptr) RemoveWhere([predicate](Objective* o) { return !predicate(o); });
}

void ObjectiveQueue::ClearObjectives() {
    // Ends when index 0 is refused on an empty queue, so objectives a callback adds meanwhile are
    // removed too.
    while (RemoveObjective(0)) {
    }
}

Objective* ObjectiveQueue::GetCurrentObjective() const {
    return m_Queue.IsEmpty() ? m_pDefaultObjective : m_Queue[0];
}

Objective* ObjectiveQueue::GetObjective(unsigned int index) const {
    return index < m_Queue.GetSize() ? m_Queue[index] : nullptr;
}

Objective* ObjectiveQueue::FindObjectiveOfType(ObjectiveEnum kind) const {
    for (Objective* o : m_Queue) {
        if (o->GetKind() == kind) return o;
    }
    return nullptr;
}

void ObjectiveQueue::SetDefaultObjective(Objective* objective) {
    if (objective != nullptr) objective->AddRef();
    Objective* old = m_pDefaultObjective;
    m_pDefaultObjective = objective;
    // The new default is already in place, so a script called here sees it as the default.
    if (old != nullptr) {
        ObjectiveRemovedCB(old->GetKind());
        old->Release();
    }
}

void ObjectiveQueue::Update() {
    for (;;) {
        Objective* current = GetCurrentObjective();
        if (current == nullptr || !current->IsCompleted()) return;
        // The completion may have run a script that changed the queue: the
        // objective that completed is the one removed, wherever it is now.
        const int index = IndexOf(current);
        if (index < 0) {
            // A completed default stays current, so going round again would loop forever.
            // Otherwise the script took the objective out and the new current one is tested. Only
            // the pointer is compared, as the object may already be gone.
            if (current == m_pDefaultObjective) return;
            continue;
        }
        RemoveObjective(index);
    }
}

void ObjectiveQueue::ObjectiveRemovedCB(ObjectiveEnum kind) {
    const int value = static_cast<int>(kind);
    m_RemovedCallback.Call(&value, 1, false);
}
