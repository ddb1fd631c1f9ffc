#pragma once
// What the cameras ask of the folders above them (the settings, the HUD, the
// front end, the frame's 2D pass): game/flow installs the answers at
// start-up. Until then the switches are off, nothing is visible and nothing
// is drawn.
class CEntity;

class CameraHooks {
public:
    // The settings' wide-screen and invert-look switches.
    bool (*wideScreen)() = nullptr;
    bool (*invertLook)() = nullptr;
    // The front end runs a two-player game.
    bool (*twoPlayer)() = nullptr;
    // A HUD component's visibility and state, by identifier.
    bool (*hudComponentVisible)(int id) = nullptr;
    int (*hudComponentState)(int id) = nullptr;
    // The HUD's hint that the pointer is off the screen.
    void (*setPointerOffscreenText)(bool on) = nullptr;
    // The HUD's 3D overlay and the weapon crosshair are cleared on a change.
    void (*clear3DOverlay)() = nullptr;
    void (*clearCrossHair)() = nullptr;
    // One covered frame drawn and shown (the fade and the 2D after it) as
    // the loading icon takes over.
    void (*drawCoveredFrame)() = nullptr;
    // The entity a script handle of that entity type names; null when none.
    CEntity* (*scriptEntity)(unsigned int handle, int type) = nullptr;

    bool WideScreen() const { return wideScreen != nullptr && wideScreen(); }
    bool InvertLook() const { return invertLook != nullptr && invertLook(); }
    bool TwoPlayer() const { return twoPlayer != nullptr && twoPlayer(); }
    bool HudComponentVisible(int id) const { return hudComponentVisible != nullptr && hudComponentVisible(id); }
    int HudComponentState(int id) const { return hudComponentState != nullptr ? hudComponentState(id) : 0; }
    void SetPointerOffscreenText(bool on) const {
        if (setPointerOffscreenText != nullptr) setPointerOffscreenText(on);
    }
    void Clear3DOverlay() const {
        if (clear3DOverlay != nullptr) clear3DOverlay();
    }
    void ClearCrossHair() const {
        if (clearCrossHair != nullptr) clearCrossHair();
    }
    void DrawCoveredFrame() const {
        if (drawCoveredFrame != nullptr) drawCoveredFrame();
    }
    CEntity* ScriptEntity(unsigned int handle, int type) const {
        return scriptEntity != nullptr ? scriptEntity(handle, type) : nullptr;
    }
};

// Null puts the empty answers back.
void SetCameraHooks(const CameraHooks* hooks);
const CameraHooks& GetCameraHooks();
