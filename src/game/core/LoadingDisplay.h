#pragma once
// What the game's stages (game/flow) draw for the folders below them while
// they load or cover the picture: the loading screen, the loading icon and
// the frame's fade layers. game/flow installs the answer once at start-up;
// until then (and in tests without it) nothing is drawn.
class ILoadingDisplay {
public:
    virtual ~ILoadingDisplay() = default;
    // One loading-screen frame drawn while the main thread loads.
    virtual void LoadingScreen(const char* text1, const char* text2, const char* image) {
        (void)text1, (void)text2, (void)image;
    }
    // The loading icon: starts nest, each stop undoes one.
    virtual void LoadIconStart(bool immediate, bool unused1, bool unused2) {
        (void)immediate, (void)unused1, (void)unused2;
    }
    virtual void LoadIconStop() {}
    virtual void LoadIconFade() {}
    virtual void LoadIconRender() {}
    // The frame's fade and the 2D layer drawn over it (an area transition's
    // own frames).
    virtual void DrawFadeLayers() {}
};

// Null puts the resting answer back.
void SetLoadingDisplay(ILoadingDisplay* display);
ILoadingDisplay& LoadingDisplay();
