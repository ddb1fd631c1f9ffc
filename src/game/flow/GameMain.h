#pragma once
// Program start-up: the console and every long-lived service brought up
// once, in a fixed order, then the main loop (TheGame), which never returns.
#include <atomic>
#include <cstdint>

#include "engine/render/Sprite2d.h"
#include "game/core/GameState.h"
#include "host/OSSync.h"

extern bool gameAlreadyInitialised;
// Which intro movie plays: 2 the sting, 1 the title, 256 none.
constexpr int32_t BINK_STATE_STING = 2;
constexpr int32_t BINK_STATE_TITLE = 1;
constexpr int32_t BINK_STATE_NONE = 256;
// g_binkState, which movie plays, is the movie player's (engine/render/Movie.h).
// Keeps the disc-error screen from running twice at once.
extern OSMutex g_oDvdErrorMutex;

void OSInitFastCast();
void SystemInit();
void GameInit(bool unused);
// False when the render engine does not open.
bool Initialise3D(void* unused);
void PlayIntroMPEGs();
// Sizes the hierarchy table for the prop hierarchies of
// "Config/Dat/PropHXDs.dat": the count on its first line, held to the names
// the file lists (none when the file is missing).
void InitHXDList();
// Registers the listed prop hierarchies from index 18 up, as many as
// InitHXDList counted.
void LoadPropHXDs();
void WiiResetCallback();
void WiiPowerCallback();
void WaitVBlank();
float atoff(const char* text);
// The movie names for a language (0 to 4) and picture shape.
void BuildStingMovieName(char* name, bool wide);
void BuildTitleMovieName(char* name, int32_t language);
// The loading-screen image of a console language.
const char* LoadingScreenImage(int32_t language, bool wide);

// The start-up of `main`, steps 1 to 9, after the host platform has started:
// it runs the game and does not return.
[[noreturn]] void GameMain();

// The main loop; does not return.
[[noreturn]] void TheGame();
void WaitForStart();
void CheckForSavedGame();
// Runs one pass of the main loop's frame loop: the frame, the drive test and
// the console requests. Tests drive the loop through it.
void FrameLoopPass();
