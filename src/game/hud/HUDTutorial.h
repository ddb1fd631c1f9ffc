#pragma once
// The tutorial box (component 40, "Tutorial"): one hint's text in a
// translucent box, for a set time or until it is cleared. The tutorial
// tracks and the script commands drive it.
#include "base/Rect.h"
#include "game/hud/HUDComponent.h"

class HUDTutorial : public HUDComponent {
public:
    static constexpr int kKeySize = 16;
    static constexpr int kSound = 29;

    // The box of the HUD's table.
    static HUDTutorial& Get();

    void ReadFromArchive(BinArchive& archive) override;
    void Reset() override;
    void Draw() override;
    void OnOpen() override {}
    void OnClose() override { m_bOpenFlag = false; }

    // A null or empty key resets the box; a longer key is cut to 15
    // characters. A new text plays the tutorial's sound.
    void SetText(const char* key);
    // How long the text stays, from now; a negative time keeps it until it
    // is cleared.
    void SetTimeToDisplayMS(int ms);
    const char* GetText() const { return m_Key; }
    bool HasRecord() const { return m_bHasRecord; }

    char m_Key[kKeySize] = {};
    int m_nElapsedMs = 0;
    int m_nDisplayMs = -1;
    // The shower's own flag: while set the tutorial track shows no other
    // text. Closing the box clears it.
    bool m_bOpenFlag = false;
    CRect m_BoxRect;

private:
    bool m_bHasRecord = false;
};
