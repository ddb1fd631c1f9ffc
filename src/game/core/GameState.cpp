/*
 * Gives the shared game state its starting values and answers two area questions, one from a table
 * and one from a bit mask.
 */
#include "game/core/GameState.h"

#include "game/core/VisibleArea.h"

SceneGlobals Scene;
const CVector UNINITIALISED_POSITION(9999.0f, 9999.0f, 9999.0f);
bool g_SnaglogTakeScreenShot = false;

int32_t CGameState::currLevel = 0;
int32_t CGameState::currArea = 0;
CVector CGameState::m_sSavedPosition;
CVector CGameState::m_sSavedCameraPosition;
float CGameState::m_sSavedHeadingInRadians = 0.0f;
int32_t CGameState::m_sSavedAreaCode = -1;

uint8_t* _work_buff = nullptr;
std::atomic<bool> g_bIsReset{false};
std::atomic<bool> g_bIsShutdown{false};
std::atomic<bool> g_bIsReturnToWiiMenu{false};
int iActualSeasonCPV = 0;
int gSeasonCPV = 0;

bool CGameState::IsOutSide(int area) {
    // The bounds are tested first so that a bad code never indexes the table.
    return area >= 0 && area < VisibleAreaEnum::kNumAreas && g_OutSideAreaTable[area] != 0;
}

bool CGameState::AreaCanHaveMultipleEntryPoints(int area) {
    // Codes 15, 26, 28, 29, 33, 34, 39, 44 and 46 as bits over 15 to 46.
    constexpr uint32_t kMask = (1u << 0) | (1u << 11) | (1u << 13) | (1u << 14) | (1u << 18) | (1u << 19) |
                               (1u << 24) | (1u << 29) | (1u << 31);
    // The range test keeps the shift within 0 to 31. Area 26 tests bit 11, which is set; area 27
    // tests bit 12, which is not.
    return area >= 15 && area <= 46 && ((kMask >> (area - 15)) & 1u) != 0;
}
