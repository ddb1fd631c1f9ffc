#pragma once
// interim(game/audio): the stream archive's name hash; until the stream
// archive exists, the program-wide case-insensitive name hash stands in.
#include <cstdint>

#include "base/Hash.h"

class zipHashFile {
public:
    static uint32_t Hash(const char* name, bool ignoreCase) {
        (void)ignoreCase;
        return name != nullptr ? HashUCstring(name) : 0;
    }
};
