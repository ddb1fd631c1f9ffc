#pragma once
// interim(game/anim): the parent of each ped skeleton joint comes with the
// ped animation; until then no joint names a parent (-1), so motion blur
// keeps every ped joint as a node of its own.
#include <cstdint>

constexpr int kNumPedJoints = 64;
extern const int8_t g_PedJointParentIndices[kNumPedJoints];
