#pragma once
// Each ped joint's parent, from the ped's own skeleton: the motion blur keeps
// a ped's joints relative to their parents.
#include <cstdint>

struct AM_RenObj;

constexpr int kNumPedJoints = 64;

// The parent of each joint of the object's skeleton (-1 for none), as its
// model instance worked them out, with their count; null (count 0) without
// a skeleton.
const int8_t* PedJointParentIndices(const AM_RenObj* object, int* count);
