#pragma once
// The one list of live sound items: every sound effect starts here
// (StartSFX), the audio manager updates the items once a frame and empties
// the list before an area change or a restart (StopAll). Items leave it
// through RemoveSFX once their cue has stopped.
#include <cstdint>

#include "game/audio/SFXItem.h"

class SFXQueue {
public:
    static constexpr int kMaxItems = 40;
    // StopAll's passes before it gives the remaining items up.
    static constexpr int kStopPasses = 8;

    SFXQueue(int capacity, int value);
    ~SFXQueue();
    SFXQueue(const SFXQueue&) = delete;
    SFXQueue& operator=(const SFXQueue&) = delete;

    void InitQueue();
    SFXItem* StartSFX(uint32_t id, const SFXItemPrecalcType& precalc, int pitchA, int pitchB, const CVector* host,
                      const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve,
                      int category, uint8_t speaker);
    SFXItem* StartSFX(uint32_t id, int32_t volume, int32_t azimuth, int pitch, int value, const CVector* host,
                      const SFXRegisters& registers, SFXUpdateCallback callback, CEntity* hostEntity, int curve,
                      int category, uint8_t speaker);
    int FindFreeSlot();
    void UpdateQueue();
    void RemoveSFX(SFXItem* item);
    // Stops every item and waits (a bounded number of passes) until they
    // are gone.
    void StopAll();

    int Capacity() const { return m_nCapacity; }
    SFXItem* At(int slot) const { return slot >= 0 && slot < m_nCapacity ? m_apItems[slot] : nullptr; }
    int LiveCount() const;

private:
    SFXItem* Admit(SFXItem* item, int slot, uint8_t speaker, const SFXRegisters& registers);

    SFXItem* m_apItems[kMaxItems] = {};
    int m_nFreeHint = -1;
    int m_nCapacity = kMaxItems;
    int m_nValue = 0;
};
