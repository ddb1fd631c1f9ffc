#pragma once
// interim(game/peds): each ped joint's parent comes from the ped's skeleton
// with the peds' motion blur; until then no joint names a parent (-1), so
// motion blur keeps every ped joint as a node of its own.
#include <cstdint>

constexpr int kNumPedJoints = 64;
extern const int8_t g_PedJointParentIndices[kNumPedJoints];
