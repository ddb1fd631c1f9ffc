/*
 * Gives access to a cue's grains, which lie in one byte buffer of equal cells, by index or by
 * address; with three grains GetGrain(3) is null, which is how a script runs off its end.
 */
#include "game/audio/ScreamCueScript.h"

#include "game/audio/Grains.h"

GrainType* ScreamCueScript::GetGrain(int index) const {
    if (m_pGrains == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_nGrainCount) return nullptr;
    return reinterpret_cast<GrainType*>(m_pGrains + size_t(index) * GrainType::kCellSize);
}

int ScreamCueScript::GetGrainIndex(const GrainType* grain) const {
    if (grain == nullptr || m_pGrains == nullptr) return -1;
    const auto* at = reinterpret_cast<const unsigned char*>(grain);
    if (at < m_pGrains || at >= m_pGrains + size_t(m_nGrainCount) * GrainType::kCellSize) return -1;
    return static_cast<int>((at - m_pGrains) / GrainType::kCellSize);
}

GrainType* ScreamCueScript::GetNextGrain(const GrainType* grain) const {
    const int i = GetGrainIndex(grain);
    return i < 0 ? nullptr : GetGrain(i + 1);
}

GrainType* ScreamCueScript::GetLastGrain(const GrainType* grain) const {
    const int i = GetGrainIndex(grain);
    return i <= 0 ? nullptr : GetGrain(i - 1);
}

void ScreamCueScript::Kill() {
    if (m_pGrains != nullptr) {
        // The grains were built in place in a byte array, so delete[] runs no grain destructor;
        // each has to be destroyed by hand first, while m_pGrains is still set.
        for (uint32_t i = 0; i < m_nGrainCount; ++i) GetGrain(static_cast<int>(i))->~GrainType();
        delete[] m_pGrains;
    }
    m_pGrains = nullptr;
}
