#pragma once
// The HUD's text element (component 42): one text key a display style each
// frame; the first key a style takes in a frame wins, and the element draws
// each filled style once and empties it.
#include <string>

#include "game/hud/HUDComponent.h"

class HUDText : public HUDComponent {
public:
    static constexpr int kStyles = 8;
    static constexpr size_t kMaxText = 127;
    // A null or empty text clears the style; another text is kept only when
    // the style is empty (cut to 127 characters).
    void SetString(int style, const char* text);
    const std::string& GetString(int style) const;
    // Draws every filled style (the subtitle style above the screen's foot)
    // and empties them.
    void Draw() override;
    void Clear();
    // Base reset, every style empty, shown.
    void Reset() override;
    // interim(game/hud): queued text parameters are only kept (the last
    // four, cut to 127 characters) until taken; nothing fills them in yet.
    void AddParameter(int style, const char* key);
    void AddParameter(int style, float value);
    void AddParameter(int style, const char16_t* text);
    std::string TakeInterimParameter();

private:
    std::string m_text[kStyles];
    static constexpr size_t kMaxParameters = 4;
    std::string m_parameters[kMaxParameters];
    size_t m_nParameters = 0;
};

// The HUD's text element: cutscene subtitles and the help texts' parameters.
HUDText& CutsceneSubtitleText();
