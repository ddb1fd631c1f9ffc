/*
 * Checks a ped's stored place on a path and sends peds along paths. Both functions look the path
 * up by pool index on each call, so a path that has gone is refused. PedFollowPath then keeps or
 * replaces the ped's follow-path objective, and both ways meet to move it to the head and
 * overwrite its settings.
 */
#include "game/ai/PathObjectives.h"

#include "game/ai/ObjectivePedLinks.h"
#include "game/ai/ObjectiveQueue.h"
#include "game/ai/PathManager.h"
#include "game/peds/Ped.h"

bool PedPathInfo::IsValid() const {
    const Path* path = PathManager::GetPath(m_nPathIndex);
    return path != nullptr && m_nPointIndex >= 0 && m_nPointIndex < path->Size();
}

bool PedFollowPath(CPed* ped, int path, int32_t mode, float speed, ScriptFunction nodeReached, int startPoint,
                   ScriptFunction nodeLeft, ScriptFunction pointAction) {
    const Path* target = PathManager::GetPath(path);
    const int points = target != nullptr ? target->Size() : 0;
    if (ped == nullptr || points <= 0 || (points == 1 && mode != kFollowPathSinglePoint)) return false;
    ObjectiveQueue& queue = ped->m_ObjectiveQueue;
    // A start point given, even on the same path, skips the search and so leads to a new
    // objective.
    FollowPathObjective* objective = startPoint < 0 ? queue.Find<FollowPathObjective>() : nullptr;
    if (objective != nullptr && objective->m_PathInfo.m_nPathIndex == path) {
        objective->AddRef();
    } else {
        ObjectivePeds().StopTaskController(*ped);
        queue.ClearObjectives();
        objective = new FollowPathObjective(ped);
        // Both branches take a reference, held across the queue changes and given back by the one
        // Release at the end.
        objective->AddRef();
        queue.AddObjective(objective);
        objective->m_PathInfo.m_nPathIndex = path;
        objective->m_PathInfo.m_nPointIndex = startPoint < 0 ? 0 : startPoint;
    }
    queue.MoveObjectiveToHead(objective);
    PedPathInfo& info = objective->m_PathInfo;
    info.m_nFollowMode = mode;
    objective->m_fSpeed = speed;
    info.m_NodeReachedCallback = static_cast<ScriptFunction&&>(nodeReached);
    info.m_NodeLeftCallback = static_cast<ScriptFunction&&>(nodeLeft);
    info.m_PointActionCallback = static_cast<ScriptFunction&&>(pointAction);
    objective->Release();
    return true;
}
