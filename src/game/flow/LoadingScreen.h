#pragma once
// The loading screen: a full-screen splash image, faded in the first time,
// that changes to the next numbered picture every few seconds while the game
// loads, and the island loading screen drawn during streaming. The loaders
// call LoadingScreen between their steps; while rendering is blocked the
// loading-screen thread draws it too, through the area-transition renderer.
#include "game/flow/LoadIcon.h"

class CSprite2d;

// One loading-screen frame with image (or the rotating picture without one);
// the two texts are not drawn. Nothing once DestroySplashScreen has run,
// unless an image is named.
void LoadingScreen(const char* text1, const char* text2, const char* image);
// The drawing part; the caller holds the graphics lock.
void RenderLoadingScreen(const char* text1, const char* text2);
// One frame with the current splash image; the argument is not used.
void LoadingIslandScreen(const char* unused);
// The image to show: name (which becomes current) or, without one, the
// current numbered picture, moved on to the next ("loadsc01" to "loadsc09",
// "wloads.." in wide screen) once more than 6 whole seconds have passed since
// the last change. Null while there is none.
const char* GetCurrentSplash(const char* name);
// Loads the picture into the splash sprite from "TXD/ls/<name>.txd" (in wide
// screen "TXD/lsw/"), unless the sprite's dictionary already holds it; null
// name: the sprite as it is. A missing file leaves it without a texture.
CSprite2d* LoadSplash(const char* name);
// Entry n of the level splash table (0 none, then "splash1" to "splash3").
const char* GetLevelSplashScreen(int n);
bool IsThereSplashScreen();
void DestroySplashScreen();
// While a splash screen is up, shows "Loading <file name>" under the title
// "Loading the Game"; the action-tree loader calls it for every file.
void LoadingScreenLoadingFile(const char* path);

// The sprite chosen for the current loading screen, or null.
extern CSprite2d* g_pSplash;
