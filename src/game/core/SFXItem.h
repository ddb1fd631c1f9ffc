#pragma once
// A held sound item, safe to keep past the item's end: it names the item's
// pool slot and the slot's reuse count, so every holder reads null once
// the item is deleted, however many hold it. The items themselves (and
// their pool) belong to the sound folder; it records here which item lives
// in which slot.
#include <cstdint>

class SFXItem;

// The live item of each of the 48 pool slots and the slot's reuse count
// (raised by one whenever an item of the slot is deleted).
struct SFXItemSlots {
    static constexpr int kSlots = 48;
    static inline SFXItem* ms_apLive[kSlots] = {};
    static inline uint16_t ms_anReuse[kSlots] = {};
    static void Born(int slot, SFXItem* item) {
        if (slot >= 0 && slot < kSlots) ms_apLive[slot] = item;
    }
    static void Died(int slot) {
        if (slot < 0 || slot >= kSlots) return;
        ms_apLive[slot] = nullptr;
        ++ms_anReuse[slot];
    }
};

class SFXItemPtr {
public:
    SFXItemPtr() = default;
    ~SFXItemPtr() = default;
    SFXItemPtr(const SFXItemPtr&) = default;
    SFXItemPtr& operator=(const SFXItemPtr&) = default;

    // Holds item (null lets go without stopping it).
    void Set(SFXItem* item);
    // The item while it lives, else null.
    SFXItem* Get() const {
        if (m_nSlot < 0 || m_nSlot >= SFXItemSlots::kSlots) return nullptr;
        return SFXItemSlots::ms_anReuse[m_nSlot] == m_nReuse ? SFXItemSlots::ms_apLive[m_nSlot] : nullptr;
    }
    SFXItem* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    // Asks the held item to stop and lets it go.
    void Release();

private:
    int16_t m_nSlot = -1;
    uint16_t m_nReuse = 0;
};
