#pragma once
// interim(game/hud): the HUD's component table, holding only what input reads:
// the photograph element's state (entry 16) and the social element's visibility
// (entry 37), and the calls the game stages make. The HUD itself is still to
// come.
class HUDComponent {
public:
    virtual ~HUDComponent() = default;
    bool m_bVisible = false;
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
    static constexpr int kPhoto = 16;
    static constexpr int kSocial = 37;
    static inline HUDComponent* m_HUDComponentPtrArray[kComponents] = {};
    static inline bool m_ForceFPHud = false;

    static void Initialize();
    static void Reset();
    static void Draw();
    // interim(game/hud): no full-screen HUD element exists yet.
    static bool IsFullScreenHUDActive() { return false; }
};
