#pragma once
#include <cstdint>

// interim(game/audio): the playing sound item; only a slot of a plausible size
// is defined, so that the pool set can be built.
class SFXItem {
public:
    uint8_t m_interimBody[0x60];
};

// interim(game/audio): a held sound item; stopping it only lets it go, as
// no item plays yet.
class SFXItemPtr {
public:
    void Set(SFXItem* item) { m_pItem = item; }
    SFXItem* Get() const { return m_pItem; }
    // Stops the held item and releases it.
    void Release() { m_pItem = nullptr; }

private:
    SFXItem* m_pItem = nullptr;
};
