#pragma once
// What the game's stages (game/flow) lend the folders below them, installed
// once at start-up with the engine hooks: the loading screen and its icon,
// the frame's fade layer and the memory tidy-up. Without a hook installed
// each call does nothing, which is what the lower folders' own tests see
// unless they install the stages' hooks.
struct GameHooks {
    // Compacts the main heap (CGame::TidyUpMemory).
    void (*tidyUpMemory)(bool moveTextures, bool waitForGpu) = nullptr;
    // Draws one loading-screen frame while the main thread loads.
    void (*loadingScreen)(const char* text1, const char* text2, const char* image) = nullptr;
    // The loading icon: starts nest, each stop undoes one (game/flow/LoadIcon.h).
    void (*loadIconStart)(bool immediate, bool unused1, bool unused2) = nullptr;
    void (*loadIconStop)() = nullptr;
    void (*loadIconFade)() = nullptr;
    void (*loadIconRender)() = nullptr;
    // The frame's fade and the 2D layer drawn over it.
    void (*drawFadeLayers)() = nullptr;
};

void SetGameHooks(const GameHooks& hooks);
const GameHooks& GetGameHooks();

// The calls lower folders make; each does nothing without its hook.
namespace gamehooks {
void TidyUpMemory(bool moveTextures, bool waitForGpu);
void LoadingScreen(const char* text1, const char* text2, const char* image);
void LoadIconStart(bool immediate, bool unused1, bool unused2);
void LoadIconStop();
void LoadIconFade();
void LoadIconRender();
void DrawFadeLayers();
}  // namespace gamehooks
