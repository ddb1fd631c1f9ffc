#pragma once
// Makes a prop description a door (or not) through a prop record of its own,
// as the tuning tree would give it.
#include "engine/actiontree/GlobalName.h"
#include "game/tuning/ObjectButes.h"
#include "game/streaming/AnimatedPropModelInfo.h"

inline void MakeTestDoor(CPAnimModelInfo& prop, bool door) {
    static PropButes doorButes;
    GlobalNameInit();
    doorButes.m_nClassName = GlobalName::DOOR;
    prop.m_pPropButes = door ? &doorButes : nullptr;
}
