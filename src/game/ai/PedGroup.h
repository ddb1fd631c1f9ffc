#pragma once
// interim(game/ai): ped groups are not formed yet; a group only keeps the
// size whoever forms it sets.
#include <cstdint>

class CPedGroup {
public:
    int GetCurrentSize() const { return m_nInterimSize; }
    int32_t m_nInterimSize = 0;
};
