#pragma once
// The game's shared state that every folder reads: the level and area the
// game is in, the stored way back, the scene, the pending console requests,
// the shared work buffer and the frame's season colours. The game's stages
// (game/flow) own and change it; CGame is this state with its stages.
#include <atomic>
#include <cstdint>

#include "base/Vector.h"

class CCamera;
class NrWorld;

// The scene: the render world and the scene camera, made at start-up.
struct SceneGlobals {
    NrWorld* world = nullptr;
    CCamera* camera = nullptr;
};
extern SceneGlobals Scene;

// The marker position that stands for no position.
extern const CVector UNINITIALISED_POSITION;

// A bug-report screenshot is requested (a cheat sets it); the end of the
// frame serves it.
extern bool g_SnaglogTakeScreenShot;

class CGameState {
public:
    // Whether an area (0 to 63) lies outdoors; false for any other code.
    static bool IsOutSide(int area);
    // Whether an area transition into the area remembers the way back.
    static bool AreaCanHaveMultipleEntryPoints(int area);

    static int32_t currLevel;
    static int32_t currArea;
    static CVector m_sSavedPosition;
    static CVector m_sSavedCameraPosition;
    static float m_sSavedHeadingInRadians;
    static int32_t m_sSavedAreaCode;
};

// The shared work buffer of whole-file loaders; no such file may exceed it.
constexpr uint32_t WORK_BUFF_SIZE = 0x1C000;
extern uint8_t* _work_buff;

// Set by the reset and power callbacks (which do nothing else).
extern std::atomic<bool> g_bIsReset;
extern std::atomic<bool> g_bIsShutdown;
// Set by the home-button menu, the save system, the save menu and the photo
// screen.
extern std::atomic<bool> g_bIsReturnToWiiMenu;

extern int iActualSeasonCPV;  // 0, or 1 for the season with bleached vertex colours
extern int gSeasonCPV;
