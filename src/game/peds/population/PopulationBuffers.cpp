/*
 * Keeps two fixed-size rings, one of ped models wanted in memory and one of recent door uses.
 * Models pushed into the first are asked of streaming again by UpdateBuffer and drawn by ped type.
 * Door records are gathered by PushModel, cut down by RequestPedModels to those who shared the
 * player's door, and put in order by SortPeds. Neither ring allocates memory, and a full one
 * overwrites old entries.
 */
#include "game/peds/population/PopulationBuffers.h"

#include <algorithm>
#include <utility>

#include "base/Random.h"
#include "base/Timer.h"
#include "game/peds/Population.h"
#include "game/streaming/ModelInfo.h"
#include "game/streaming/Streaming.h"
#include "game/peds/PedModelsInfo.h"

namespace {

bool PopBufferModelLoaded(int model) {
    const CStreamingInfo* info = CStreaming::GetStreamingInfoOrNull(model);
    return info != nullptr && info->IsLoaded();
}

}  // namespace

PopulationModelBuffer::PopulationModelBuffer(int size)
    : m_nCapacity(std::clamp(size + 1, 1, kMaxCapacity)), m_nEmptyMark(m_nCapacity) {
    Init();
}

void PopulationModelBuffer::Init() {
    std::fill_n(m_aModels, kMaxCapacity, -1);
    m_nIndex = 0;
}

// Writes over the oldest slot once the ring is full and does not look for duplicates; callers that
// want a model once ask HasModel first.
void PopulationModelBuffer::PushModel(int model) {
    m_aModels[m_nIndex] = model;
    IncrTail();
}

bool PopulationModelBuffer::HasModel(int model) const {
    return std::find(m_aModels, m_aModels + m_nCapacity, model) != m_aModels + m_nCapacity;
}

void PopulationModelBuffer::UpdateBuffer() const {
    for (int i = 0; i < m_nCapacity; ++i) {
        const int model = m_aModels[i];
        if (model >= 0 && !PopBufferModelLoaded(model)) CStreaming::RequestModel(model, 0x10);
    }
}

bool PopulationModelBuffer::SlotIsOfType(int slot, int pedType) const {
    const int model = m_aModels[slot];
    // Unused slots hold -1 and must be turned away before the model lookups.
    if (model < 0 || !CModelInfo::IsPedModel(model)) return false;
    const CPedModelsInfo* list = CPopulation::GetPedTypeModelInfo(model);
    return list != nullptr && list->ModelIsOfCorrectType(model, pedType);
}

int PopulationModelBuffer::GetRandomModelOfType(int pedType) const {
    const int start = (base::Random() & 0xFFFF) % m_nCapacity;
    for (int i = start; i < m_nCapacity; ++i)
        if (SlotIsOfType(i, pedType)) return m_aModels[i];
    return -1;
}

bool PopulationModelBuffer::HasModelOfType(int pedType) const {
    for (int i = 0; i < m_nCapacity; ++i)
        if (SlotIsOfType(i, pedType)) return true;
    return false;
}

PedDoorUsageCache::PedDoorUsageCache(int size)
    : m_nCapacity(std::clamp(size + 1, 1, kMaxCapacity)), m_nEmptyMark(m_nCapacity) {
    Init();
}

void PedDoorUsageCache::Init() {
    for (Record& r : m_aRecords) r = Record{};
    m_nIndex = 0;
}

void PedDoorUsageCache::PushModel(int model, CEntity* door) {
    for (int i = 0; i < m_nCapacity; ++i)
        if (m_aRecords[i].m_nModel == model && m_aRecords[i].m_pDoor == door) return;
    const Record fresh{model, door, CTimer::m_snTimeInMilliseconds};
    for (int i = 0; i < m_nCapacity; ++i) {
        if (m_aRecords[i].m_pDoor != nullptr) continue;
        m_aRecords[i] = fresh;
        return;
    }
    m_aRecords[m_nIndex] = fresh;
    m_nIndex = (m_nIndex + 1) % m_nCapacity;
}

void PedDoorUsageCache::SortPeds() {
    // Selection sort: the cache is a couple of dozen records.
    for (int i = 0; i < m_nCapacity; ++i) {
        int latest = i;
        for (int j = i + 1; j < m_nCapacity; ++j)
            if (m_aRecords[j].m_nTime > m_aRecords[latest].m_nTime) latest = j;
        if (latest != i) std::swap(m_aRecords[i], m_aRecords[latest]);
    }
}

bool PedDoorUsageCache::RequestPedModels() {
    const CEntity* playerDoor = nullptr;
    bool player = false;
    for (int i = 0; i < m_nCapacity; ++i) {
        // Model 0 marks the player, whose door decides which other records are worth keeping.
        if (m_aRecords[i].m_nModel != 0) continue;
        playerDoor = m_aRecords[i].m_pDoor;
        player = true;
        break;
    }
    for (int i = 0; i < m_nCapacity; ++i) {
        Record& r = m_aRecords[i];
        if (player && r.m_nModel > 0 && r.m_pDoor == playerDoor) {
            if (!PopBufferModelLoaded(r.m_nModel)) CStreaming::RequestModel(r.m_nModel, 0x10);
            continue;
        }
        // The player's own record is cleared too, so a second call without a new player record
        // empties the whole cache. With (0, A), (12, A) and (15, B), only (12, A) is left.
        r = Record{};
    }
    return player;
}
