#pragma once
// One frame of the game (RenderGame): the update, then under the graphics
// lock the 3D scene, effects and the 2D layers in a fixed order, and the
// presentation, one frame behind. Also the frame's start and end steps
// shared with the loading and notice screens, and the fade and brightness
// overlay.
#include <cstdint>

#include "base/ColourTypes.h"
#include "game/core/GameState.h"

extern bool bJustLeftHBM;
extern bool sbFirstFrame;
extern bool g_bSkipFade;

void RenderGame();
bool DoQvlStuffStartOfFrame(int16_t topRed, int16_t topGreen, int16_t topBlue, int16_t bottomRed,
                            int16_t bottomGreen, int16_t bottomBlue, int16_t alpha, bool forceNarrow, int16_t x,
                            int16_t y, int16_t width, int16_t height, bool allowWithLoadIcon);
bool DoQvlStuffStartOfFrame_Horizon(bool reflectionDrawn, bool allowWithLoadIcon);
void DoQvlStuffEndOfFrame(bool present);
void DoFade();
void Render2dStuff();
void Render2dStuffAfterFade();
// A full-screen title set while the loading icon turns: one frame of the
// fade and the after-fade pass at once, the icon hidden meanwhile.
void DrawTitleFrameNow();
void RenderMenus();
void RenderScene();
void RenderEffects(bool inMirror);


// A menu is showing: the start, select or game-title menu, the title screen
// or the multiplayer pause menu.
bool IsMenuShowing();

// The colour of the fade and brightness overlay for a fade level (0 to 255,
// 0 while a menu shows), the fade colour and the brightness setting.
CRGBA ComputeFadeColour(int fadeAlpha, const uint8_t fadeColour[4], int brightness);

namespace Snaglog {
// The bug-report hook; no configuration exists on this host.
void CreateBug(bool outsideCutscene);
}
