#pragma once
// The surveillance monitor (component 39, "Monitor"): while shown, the
// rest of the HUD but the radar and the secondary bar is put away, a
// monitor frame from "TXD/HudMontr.txd" covers the picture over a faint
// grey noise that changes every frame, and up to five lines of text that
// scripts set are shown, greyed or not.
#include <cstdint>

#include "base/Vector.h"
#include "formats/HudTextures.h"
#include "game/hud/HUDComponent.h"

class CTexture;

class HUDMonitor : public HUDComponent {
public:
    static constexpr int kLines = 5;
    static constexpr int kKeyLength = 16;  // characters kept of a line's key
    static constexpr const char* kDictionaryFile = formats::kMonitorFile;
    static constexpr const char* kDictionarySlot = formats::kMonitorSlot;
    static constexpr const char* kFrameTexture = formats::kMonitorTexture;
    static constexpr unsigned kNoiseSize = 64;  // the noise texture's side, stretched over the screen
    // Where the noise's own sequence starts at every opening: the monitor
    // draws from no one else's sequence, so how long it is up moves
    // nothing of the game, and every opening looks the same.
    static constexpr int32_t kNoiseSeed = 180371;

    struct Line {
        CVector2D at;
        char key[kKeyLength + 1] = {};
        bool greyed = false;
    };

    // Four line positions, a word not read, alignment and justification
    // names (44 bytes).
    void ReadFromArchive(BinArchive& archive) override;
    // Showing saves the HUD's state and puts away all but the radar and
    // the secondary bar; hiding gives the saved state back. Showing twice
    // opens once.
    void SetVisibility(bool visible) override;
    void Draw() override;

    // Out-of-range lines are ignored; a null key empties the line.
    void SetText(unsigned line, const char* key);
    void SetGreyed(unsigned line, bool greyed);
    void SetTextPos(unsigned line, int x, int y);

    bool IsOpen() const { return m_bOpen; }

    CTexture* m_pFrame = nullptr;
    CTexture* m_pNoise = nullptr;  // while open; null when it could not be made
    bool m_bOpen = false;
    JustificationEnum::Enum m_Justification = JustificationEnum::LEFT;
    Line m_Lines[kLines];

    // New noise in every texel, grey at random: at opening as opaque as it
    // is bright; each frame with an alpha that leaves the odd rows fainter,
    // as a monitor's scan lines.
    void PaintNoise(bool scanLines);

private:
    void Open();
    void Close();
    int m_nSlot = -1;
    int32_t m_nNoiseState = kNoiseSeed;
};
