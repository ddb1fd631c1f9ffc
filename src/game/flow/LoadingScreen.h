#pragma once
// interim(game/flow): loading screens and the loading icon draw nothing yet;
// the icon keeps its shown flag and depth, and starting it with block set
// blocks rendering until it stops.
#include "game/flow/LoadIcon.h"

void LoadingScreen(const char* title, const char* text, const char* image);
void LoadIconInit();
void LoadIconStart(bool fadeIn, bool block, bool unused);
void LoadIconStop();
void LoadIconFade(int depth);
void LoadIconRender();
void DestroySplashScreen();
void LoadSplash(const char* name);
bool IsThereSplashScreen();
// While a splash screen is up, shows "Loading <file name>" under the title
// "Loading the Game"; the action-tree loader calls it for every file.
void LoadingScreenLoadingFile(const char* path);
