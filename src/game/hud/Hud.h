#pragma once
// interim(game/hud): the HUD's component table, holding only what input reads:
// the photograph element's state (entry 16) and the social element's visibility
// (entry 37), and the calls the game stages make. The HUD itself is still to
// come.
#include "base/BinArchive.h"
#include "base/Rect.h"

class CTexture;

// The base of every HUD element: its alignment, its screen rectangle and
// whether it is forced visible.
class HUDComponent : public IArchivableBin {
public:
    ~HUDComponent() override = default;
    // interim(game/hud): an element without a layout record of its own reads
    // and writes nothing.
    void ReadFromArchive(BinArchive&) override {}
    void WriteToArchive(BinArchive&) const override {}
    virtual bool GetVisibility() const { return m_bVisible; }
    // A real change opens or closes the element (a store host loads its
    // screen); setting the same value again does neither.
    virtual void SetVisibility(bool visible) {
        const bool was = m_bVisible;
        m_bVisible = visible;
        if (visible && !was) OnOpen();
        if (!visible && was) OnClose();
    }
    virtual void OnOpen() {}
    virtual void OnClose() {}
    // Flashing on records when it began (nowMs, on the clock the caller
    // keeps); off clears it.
    void SetFlashing(bool on, uint32_t nowMs) {
        m_bFlashing = on;
        m_FlashStartMs = on ? nowMs : 0;
    }
    bool IsFlashing() const { return m_bFlashing; }
    virtual void Draw() {}
    void DrawIfVisible() {
        if (GetVisibility()) Draw();
    }
    // The alignment from its names ("Left", "Center", "Right"; "Top",
    // "Center", "Bottom"); -1 for a name not among them.
    void ReadAlignment(const char* horizontal, const char* vertical);

    int32_t m_HorizontalAlignment = 0;
    int32_t m_VerticalAlignment = 0;
    CRect m_Rect;
    bool m_bForceVisibility = false;
    bool m_bVisible = false;
    bool m_bFlashing = false;
    uint32_t m_FlashStartMs = 0;
    bool m_bLocked = false;
};

class HUDPhoto : public HUDComponent {
public:
    int m_State = 0;  // non-zero blocks player input
    bool m_bCameraMode = false;
    static void HandleTakingPhoto();
};

class HUDSocial : public HUDComponent {
public:
    bool IsVisible() const { return m_bVisible; }
};

class CHud {
public:
    static constexpr int kComponents = 50;
    static constexpr int kClothing = 14;
    static constexpr int kPhoto = 16;
    static constexpr int kBarber = 18;
    static constexpr int kTattoo = 19;
    static constexpr int kSocial = 37;
    static inline HUDComponent* m_HUDComponentPtrArray[kComponents] = {};
    // The shared HUD textures by slot; interim(game/hud): none is loaded
    // yet, so every slot is null.
    static constexpr int kTextures = 161;
    static inline CTexture* m_HUDTexturePtrs[kTextures] = {};
    static inline bool m_ForceFPHud = false;

    static void Initialize();
    static void Reset();
    static void Draw();
    // interim(game/hud): no full-screen HUD element exists yet.
    static bool IsFullScreenHUDActive() { return false; }
    // Whether the HUD wants game time stopped; interim(game/hud): no element
    // asks for it yet, so only what sets the flag does.
    static inline bool ms_bTimeShouldStop = false;
    static bool TimeShouldStop() { return ms_bTimeShouldStop; }
    // interim(game/hud): the message elements are not built; a big or small
    // message (text key, seconds) only names itself.
    static void SetBigTextMessage(const char* key, float seconds);
    // interim(game/hud): the big message element is not built; it keeps the
    // key of the message it shows (cut to 31 characters, empty when cleared)
    // and the number given for it.
    static void ClearBigTextMessage();
    static void SetBigTextParam(float value);
    static inline char ms_acInterimBigText[32] = {};
    static inline float ms_fInterimBigTextParam = 0.0f;
    static void SetSmallTextMessage(const char* key, float seconds);
    // interim(game/hud): the small text element is not built; its numbers
    // are dropped.
    static void SetSmallTextParam(int value) { (void)value; }
    // interim(game/hud): the last small message and help text asked for are
    // kept (key cut to 31 characters) with the number of help texts asked
    // for so far.
    static inline char ms_acInterimSmallText[32] = {};
    static inline char ms_acInterimHelpText[32] = {};
    static inline int ms_nInterimHelpTexts = 0;
    // Whether the text is one of the help messages. interim(game/hud): the
    // three help-message slots are not built; the last help text asked for
    // stands in for them.
    static bool DoesHudTextMatch(const char* text);
};

// interim(game/hud): the help box is not drawn; a help text for this frame
// (key, scale) only names itself.
void DrawHelpText(const char* key, float scale);

// interim(game/hud): the tutorial box (component 40) is not drawn; it keeps
// its text key and its two flags.
class HUDTutorial {
public:
    static HUDTutorial& Get();
    void SetText(const char* key);
    const char* GetText() const { return m_Text; }
    void Reset();
    bool m_bVisible = false;
    bool m_bHide = false;

private:
    char m_Text[24] = {};
};
