#pragma once
// The kinds of world entity, shared by every folder that tells entities apart.
#include <cstdint>

// Entity types, the top 3 bits of the type-and-status byte.
enum eEntityType : uint8_t {
    ENTITY_TYPE_NOTHING = 0,
    ENTITY_TYPE_BUILDING = 1,
    ENTITY_TYPE_VEHICLE = 2,
    ENTITY_TYPE_PED = 3,
    ENTITY_TYPE_OBJECT = 4,
    ENTITY_TYPE_DUMMY = 5,
    ENTITY_TYPE_PROPANIM = 6,
    ENTITY_TYPE_ACCESSORY = 7,
};
