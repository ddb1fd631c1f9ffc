#pragma once
// Model lists of the population: per type the models that may be created
// and how many of each are alive, and the shared choice of the least
// populated eligible model.
#include <cstdint>

#include "base/Random.h"
#include "base/containers/DynamicSizeVector.h"

class CModelPopInfo {
public:
    int32_t m_nModelIndex = -1;
    int32_t m_nNumAlive = 0;
};

class CObjectModelInfo {
public:
    virtual ~CObjectModelInfo() = default;
    virtual bool ModelIsOfCorrectType(int modelIndex, int type) const = 0;

    void Init(int type) { AddModelIdsOfType(type); }
    void ReInit(int type);
    // Lists every model of the type, in ascending model order.
    void AddModelIdsOfType(int type);
    // Appends the model unless it is listed already.
    void AddModelId(int modelIndex);
    CModelPopInfo* GetModelPopInfoForModel(int modelIndex);

    // Creations and deletions of listed models are counted; others ignored.
    void OnObjectCreation(int modelIndex);
    void OnObjectDeletion(int modelIndex);

    int32_t m_nTotalAlive = 0;
    DynamicSizeVector<CModelPopInfo> m_aModels;

protected:
    // The entry among the first `candidates` with the fewest alive (below
    // 100) for which eligible(entry) holds, visited once from a random start
    // and wrapping; ties keep the one met first. -1 when none.
    template <typename Eligible>
    int ChooseFewestAlive(uint32_t candidates, Eligible eligible) const {
        if (candidates == 0) return -1;
        const uint32_t start = static_cast<uint32_t>(base::Random() & 0xFFFF) % candidates;
        int best = -1;
        int32_t fewest = 100;
        for (uint32_t n = 0; n < candidates; ++n) {
            const uint32_t i = (start + n) % candidates;
            const CModelPopInfo& entry = m_aModels[i];
            if (entry.m_nNumAlive < fewest && eligible(entry)) {
                best = static_cast<int>(i);
                fewest = entry.m_nNumAlive;
            }
        }
        return best;
    }
};
