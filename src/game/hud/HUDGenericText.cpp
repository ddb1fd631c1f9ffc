/*
 * Keeps timed texts in fixed slots and prints them each frame until the game clock passes their
 * expiry. Both display calls go through Fill, which stamps the expiry, copies the text and makes
 * the element visible; Draw then prints and empties the slots. A zero first character is what
 * marks a slot as free, so adding, drawing and removing all depend on it.
 */
#include "game/hud/HUDGenericText.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/render/Sprite2d.h"
#include "game/hud/Font.h"
#include "game/hud/LayoutRecord.h"

HUDGenericText& HUDGenericText::Get() {
    static HUDGenericText text;
    return text;
}

void HUDGenericText::ReadFromArchive(BinArchive& archive) {
    ByteReader& r = archive.GetCursor();
    const CRGBA colour = ReadLayoutColour(r);
    const int16_t x = r.S16(), y = r.S16(), spacing = r.S16(), wrap = r.S16();
    // Colour, spacing, wrap and position are stored only once the alignment has been read, so a
    // failed read leaves those four as they were. The position comes last because it is worked out
    // from the alignment just read.
    if (!ReadLayoutAlignment(*this, r)) return;
    m_Colour = colour;
    m_nLineSpacing = spacing;
    m_nWrapWidth = wrap;
    m_Position = CSprite2d::CreatePointBasedOnAlignment(float(x), float(y), HorizontalEnum::Enum(m_HorizontalAlignment),
                                                        VerticalEnum::Enum(m_VerticalAlignment));
}

void HUDGenericText::Reset() {
    HUDComponent::Reset();
    for (Slot& slot : m_Slots) slot = Slot();
}

void HUDGenericText::Fill(Slot& slot, const char16_t* text, float seconds, int style) {
    // Scripts' seconds are held to what the clock can count (none below 0).
    const float ms = std::clamp(seconds * 1000.0f, 0.0f, 4.0e9f);
    slot.expiry = CTimer::m_snTimeInMilliseconds + static_cast<uint32_t>(ms);
    int n = 0;
    // Copying stops at 255 characters, which leaves the last element for the terminator. A null
    // text copies nothing and leaves the slot free.
    for (; text != nullptr && text[n] != 0 && n < kMaxText; ++n) slot.text[n] = text[n];
    slot.text[n] = 0;
    slot.style = style;
    // A text printed is meant to be seen: the element shows itself.
    SetVisibility(true);
}

int16_t HUDGenericText::DisplayString(const char16_t* text, float seconds, int customStyle) {
    for (int i = 0; i < kSlots; ++i) {
        if (m_Slots[i].text[0] != 0) continue;
        Fill(m_Slots[i], text, seconds, customStyle);
        return customStyle == kPlain ? int16_t(i) : int16_t(-1);
    }
    return -1;
}

void HUDGenericText::DisplayStringOnLine(const char16_t* text, float seconds, int slot) {
    if (slot >= 0 && slot < kSlots) Fill(m_Slots[slot], text, seconds, kPlain);
}

void HUDGenericText::RemoveString(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    m_Slots[slot].text[0] = 0;
    m_Slots[slot].expiry = 0;
}

void HUDGenericText::Draw() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = m_Slots[i];
        if (slot.text[0] == 0) continue;
        if (slot.style == kPlain) {
            CFont::Reset();
            CFont::SetScale(TextSizeEnum::LARGE);
            CFont::SetColor(m_Colour);
            SetJustificationBasedOnAlignment(m_nWrapWidth);
            // The row follows from the slot number: with a spacing of 20, slot 2 prints 40 below
            // the position even when slots 0 and 1 are empty.
            CFont::PrintString(m_Position.x, float(RowY(i)), slot.text, true);
            if (slot.expiry < now) RemoveString(i);
        } else {
            CFont::PrintCustom(slot.style, slot.text);
            if (slot.expiry < now) {
                slot.text[0] = 0;
                slot.style = kPlain;
            }
        }
    }
}
