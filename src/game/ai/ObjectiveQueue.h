#pragma once
// A ped's objectives in order, head first, with a default objective for when
// the queue is empty. The queue holds one reference on each objective it
// keeps; an objective handed over with no reference of its caller's is
// destroyed when it leaves, or at once when it is refused.
#include <cstdint>

#include "base/containers/FixedSizedVector.h"
#include "game/ai/Objective.h"
#include "game/core/ScriptFunction.h"

class ObjectiveQueue {
public:
    static constexpr uint32_t kMaxObjectives = 20;

    explicit ObjectiveQueue(CPed* owner) : m_pPed(owner) {}
    ObjectiveQueue(const ObjectiveQueue&) = delete;
    ObjectiveQueue& operator=(const ObjectiveQueue&) = delete;
    // Removes the queued objectives (each with the callback), then lets go
    // of the default objective silently.
    virtual ~ObjectiveQueue();

    // At the tail. An attack on the ped, or a break of the prop, that the
    // tail already aims at is dropped and still counts as added; a full
    // queue refuses (false). Either way a dropped objective is released.
    bool AddObjective(Objective* objective);
    // At the head, the same rule against the head.
    bool JumpQueue(Objective* objective);
    // At index (0 the head, the count the tail), without the duplicate rule.
    // A bad index or a full queue refuses before taking a reference, so the
    // objective stays with the caller.
    bool InsertAt(Objective* objective, int index);
    // A queued objective to the head (removed with the callback, then jumped
    // in); nothing for one that is not queued.
    void MoveObjectiveToHead(Objective* objective);
    // False for an index outside the queue.
    bool RemoveObjective(int index);
    bool RemoveCurrentObjective() { return RemoveObjective(0); }
    void RemoveObjectiveOfType(ObjectiveEnum kind);
    // Every queued objective the predicate accepts (RemoveObjectives) or
    // refuses (FilterObjectives), in queue order.
    void RemoveObjectives(bool (*predicate)(Objective*));
    void FilterObjectives(bool (*predicate)(Objective*));
    // Every queued objective, head first; the default objective stays.
    void ClearObjectives();

    // The head, or the default objective when the queue is empty.
    Objective* GetCurrentObjective() const;
    // Queued objectives only; null past the count.
    Objective* GetObjective(unsigned int index) const;
    uint32_t GetNumObjectives() const { return m_Queue.GetSize(); }
    // The first queued objective of the kind; the default is not searched.
    Objective* FindObjectiveOfType(ObjectiveEnum kind) const;
    // The first queued objective of T's kind, else the default objective
    // when it is one.
    template <typename T>
    T* Find() const {
        for (Objective* o : m_Queue) {
            if (T* found = ObjectiveCast<T>(o)) return found;
        }
        return ObjectiveCast<T>(m_pDefaultObjective);
    }

    // The old default goes (with the callback), the new one is kept; the
    // new reference is taken first, so the current default given again
    // survives.
    void SetDefaultObjective(Objective* objective);
    Objective* GetDefaultObjective() const { return m_pDefaultObjective; }
    // Once a frame: drops completed objectives from the head, as many as
    // complete in turn. A completed default objective stays until replaced.
    void Update();

    // The script told of every objective that leaves the queue, with its
    // kind.
    void SetObjectiveRemovedCallback(ScriptFunction callback) {
        m_RemovedCallback = static_cast<ScriptFunction&&>(callback);
    }
    void ObjectiveRemovedCB(ObjectiveEnum kind);

private:
    bool IsDuplicate(Objective* objective, uint32_t index) const;
    bool Enqueue(Objective* objective, bool atHead);
    int IndexOf(const Objective* objective) const;
    // Walks the queue from the head, removing each objective for which the
    // predicate answers as given.
    template <typename Pred>
    void RemoveWhere(Pred pred);

    CPed* m_pPed;
    FixedSizedVector<Objective*, kMaxObjectives> m_Queue;
    Objective* m_pDefaultObjective = nullptr;
    ScriptFunction m_RemovedCallback;
};
