#pragma once
// The scripts' generic texts (slot 9): five timed texts, plain ones in a
// column at the layout's place (each keeps its own row), others printed in
// a custom font style.
#include <cstdint>

#include "base/ColourTypes.h"
#include "base/Vector.h"
#include "game/hud/HUDComponent.h"

class HUDGenericText : public HUDComponent {
public:
    static constexpr int kSlot = HUDComponentEnum::GENERIC_TEXT;
    static constexpr int kSlots = 5;
    static constexpr int kMaxText = 255;
    static constexpr int kPlain = -1;

    static HUDGenericText& Get();
    HUDGenericText() { Reset(); }
    ~HUDGenericText() override = default;

    // Colour, x, y, line spacing, wrap width and the alignment names.
    void ReadFromArchive(BinArchive& archive) override;
    // Base reset; every slot empty.
    void Reset() override;
    // Prints every slot with a text; one whose time is up is printed this
    // last frame and then emptied.
    void Draw() override;

    // Takes the first free slot: its number for a plain text; -1 for a
    // custom-style text, and when all five are taken (the text is dropped).
    int16_t DisplayString(const char16_t* text, float seconds, int customStyle);
    // Puts a plain text on one row (0 to 4), replacing what it held; other
    // rows are ignored.
    void DisplayStringOnLine(const char16_t* text, float seconds, int slot);
    void RemoveString(int slot);

    const char16_t* GetString(int slot) const { return m_Slots[slot].text; }
    uint32_t GetExpiry(int slot) const { return m_Slots[slot].expiry; }
    // The row a plain slot prints on.
    int RowY(int slot) const { return int(m_Position.y + float(slot * m_nLineSpacing)); }

    CVector2D m_Position;
    CRGBA m_Colour{255, 255, 255, 255};
    int m_nLineSpacing = 20;
    int m_nWrapWidth = 0;

private:
    struct Slot {
        char16_t text[kMaxText + 1] = {};
        uint32_t expiry = 0;
        int style = kPlain;
    };
    void Fill(Slot& slot, const char16_t* text, float seconds, int style);

    Slot m_Slots[kSlots];
};
