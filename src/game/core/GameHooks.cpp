#include "game/core/GameHooks.h"

namespace {
GameHooks sHooks;
}  // namespace

void SetGameHooks(const GameHooks& hooks) { sHooks = hooks; }
const GameHooks& GetGameHooks() { return sHooks; }

namespace gamehooks {
void TidyUpMemory(bool moveTextures, bool waitForGpu) {
    if (sHooks.tidyUpMemory != nullptr) sHooks.tidyUpMemory(moveTextures, waitForGpu);
}
void LoadingScreen(const char* text1, const char* text2, const char* image) {
    if (sHooks.loadingScreen != nullptr) sHooks.loadingScreen(text1, text2, image);
}
void LoadIconStart(bool immediate, bool unused1, bool unused2) {
    if (sHooks.loadIconStart != nullptr) sHooks.loadIconStart(immediate, unused1, unused2);
}
void LoadIconStop() {
    if (sHooks.loadIconStop != nullptr) sHooks.loadIconStop();
}
void LoadIconFade() {
    if (sHooks.loadIconFade != nullptr) sHooks.loadIconFade();
}
void LoadIconRender() {
    if (sHooks.loadIconRender != nullptr) sHooks.loadIconRender();
}
void DrawFadeLayers() {
    if (sHooks.drawFadeLayers != nullptr) sHooks.drawFadeLayers();
}
}  // namespace gamehooks
