#pragma once
// The HUD's text element (component 42): one text key a display style each
// frame with up to three parameters; the first key a style takes in a frame
// wins, and the element draws each filled style once and empties it.
#include <cstddef>
#include <string_view>

#include "game/hud/HUDComponent.h"

class HUDText : public HUDComponent {
public:
    static constexpr int kStyles = 8;
    static constexpr size_t kMaxText = 127;
    static constexpr int kMaxParameters = 3;
    enum Kind : int { kWhole = 1, kNumber = 2, kKey = 3, kWide = 4 };
    struct Parameter {
        int kind = kNumber;
        float number = 0.0f;
        char key[kMaxText + 1] = {};
        char16_t wide[kMaxText + 1] = {};
    };
    struct Slot {
        int paramCount = 0;
        Parameter params[kMaxParameters];
        char key[kMaxText + 1] = {};
    };

    // A null or empty key frees the style's slot; another key is kept only
    // when the slot is free (cut to 127 characters).
    void SetString(int style, const char* key);
    // The key a style holds (empty for none).
    std::string_view GetString(int style) const;
    const Slot& GetSlot(int style) const;
    // Parameters go in before their key: while the slot is free, up to
    // three are kept; more, or any once the key is set, are dropped.
    void AddParameter(int style, const char* key);
    void AddParameter(int style, float value);
    void AddParameter(int style, const char16_t* text);
    void AddWholeParameter(int style, int value);
    // Draws every filled style and empties it.
    void Draw() override;
    // Every slot emptied (the HUD's draw, every frame).
    void Clear();
    // Base reset, every slot empty, shown.
    void Reset() override;

private:
    Parameter* NextParameter(int style, int kind);
    void DrawSlot(int style);

    Slot m_Slots[kStyles];
};

// The HUD's text element (component 42).
HUDText& CutsceneSubtitleText();
