/*
 * Keeps a list of models with a live count each, filled from the model table and adjusted as
 * objects come and go. Creation and deletion both look the model up first, so an unlisted model
 * changes neither its own count nor m_nTotalAlive.
 */
#include "game/vehicles/ObjectModelInfo.h"

#include "game/streaming/BaseModelInfo.h"

void CObjectModelInfo::ReInit(int type) {
    m_nTotalAlive = 0;
    m_aModels.Clear();
    AddModelIdsOfType(type);
}

void CObjectModelInfo::AddModelIdsOfType(int type) {
    uint32_t count = 0;
    for (int model = 0; model < kNumModelInfos; ++model)
        if (ModelIsOfCorrectType(model, type)) ++count;
    if (count == 0) return;
    // The first pass only counts, so the list is grown once before the second appends. Entries
    // already there are kept without comparison, which is why ReInit clears the list first.
    m_aModels.Reserve(m_aModels.GetSize() + count);
    for (int model = 0; model < kNumModelInfos; ++model)
        if (ModelIsOfCorrectType(model, type)) m_aModels.PushBack(CModelPopInfo{model, 0});
}

void CObjectModelInfo::AddModelId(int modelIndex) {
    if (GetModelPopInfoForModel(modelIndex) == nullptr) m_aModels.PushBack(CModelPopInfo{modelIndex, 0});
}

CModelPopInfo* CObjectModelInfo::GetModelPopInfoForModel(int modelIndex) {
    for (CModelPopInfo& entry : m_aModels)
        if (entry.m_nModelIndex == modelIndex) return &entry;
    return nullptr;
}

void CObjectModelInfo::OnObjectCreation(int modelIndex) {
    CModelPopInfo* entry = GetModelPopInfoForModel(modelIndex);
    if (entry == nullptr) return;
    ++m_nTotalAlive;
    ++entry->m_nNumAlive;
}

void CObjectModelInfo::OnObjectDeletion(int modelIndex) {
    CModelPopInfo* entry = GetModelPopInfoForModel(modelIndex);
    if (entry == nullptr) return;
    --m_nTotalAlive;
    --entry->m_nNumAlive;
}
