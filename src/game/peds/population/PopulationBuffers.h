#pragma once
// The population's two small rings: the ped models it keeps streamed for
// the next peds, and the recent uses of doors into other areas, so that the
// peds that followed the player through a door can appear behind it.
#include <cstdint>

class CEntity;

class PopulationModelBuffer {
public:
    // Room for size + 1 models, all -1 at first.
    explicit PopulationModelBuffer(int size);
    void Init();
    void PushModel(int model);
    void IncrTail() { m_nIndex = (m_nIndex + 1) % m_nCapacity; }
    // The write index has come round to the start.
    bool IsEmpty() const { return m_nIndex % m_nCapacity == m_nEmptyMark % m_nCapacity; }
    bool HasModel(int model) const;
    // Asks streaming for every stored model not yet loaded.
    void UpdateBuffer() const;
    // From a random slot to the end: the first model whose ped type's list
    // takes it as of the type; -1 when none.
    int GetRandomModelOfType(int pedType) const;
    // Whether any slot holds a model of the type (no random number drawn).
    bool HasModelOfType(int pedType) const;
    int GetCapacity() const { return m_nCapacity; }
    int GetModel(int slot) const { return slot >= 0 && slot < m_nCapacity ? m_aModels[slot] : -1; }

private:
    bool SlotIsOfType(int slot, int pedType) const;

    static constexpr int kMaxCapacity = 16;
    int32_t m_aModels[kMaxCapacity];
    int32_t m_nCapacity;
    int32_t m_nEmptyMark;
    int32_t m_nIndex = 0;
};

class PedDoorUsageCache {
public:
    struct Record {
        int32_t m_nModel = -1;  // -1 free, 0 the player
        CEntity* m_pDoor = nullptr;
        uint32_t m_nTime = 0;
    };
    static constexpr int kMaxCapacity = 32;

    explicit PedDoorUsageCache(int size);
    void Init();
    // An identical (model, door) record is kept once; else the first free
    // record, or the oldest by ring order, takes it.
    void PushModel(int model, CEntity* door);
    // Most recent first.
    void SortPeds();
    // Keeps the records of other models that used the player's door and
    // asks for their models; drops the rest. Whether the player's record
    // was there.
    bool RequestPedModels();
    int GetCapacity() const { return m_nCapacity; }
    Record& GetRecord(int i) { return m_aRecords[i]; }
    const Record& GetRecord(int i) const { return m_aRecords[i]; }

private:
    Record m_aRecords[kMaxCapacity];
    int32_t m_nCapacity;
    int32_t m_nEmptyMark;
    int32_t m_nIndex = 0;
};
