/*
 * Lends out the object's own parent array without copying it, the count capped at kNumPedJoints,
 * so 80 joints report 64.
 */
#include "game/anim/PedJoints.h"

#include "game/anim/AnimRenObj.h"

const int8_t* PedJointParentIndices(const AM_RenObj* object, int* count) {
    if (count != nullptr) *count = 0;
    if (object == nullptr || object->m_pAnimHierarchy == nullptr) return nullptr;
    const int joints = object->GetNumJoints();
    if (joints <= 0) return nullptr;
    if (count != nullptr) *count = joints < kNumPedJoints ? joints : kNumPedJoints;
    return object->m_aParents;
}
