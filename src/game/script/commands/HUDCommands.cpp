#include "game/script/commands/HUDCommands.h"

#include <cstdint>
#include <string>

#include "engine/input/Pads.h"
#include "engine/script/LuaParam.h"
#include "game/actiontree/tracks/HudTracks.h"
#include "game/core/FrameServices.h"
#include "game/core/HudService.h"
#include "game/hud/HUDScriptElements.h"
#include "game/hud/HudComponents.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/commands/CommandNames.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"

namespace {

HUDScriptElements& Elements() { return HUDScriptElements::Get(); }

// The element named by argument 0; null (the command does nothing) outside
// 0 to 49.
HUDComponent* ElementArg(lua_State* L) { return Elements().Element(LuaParam::GetInt(L, 0)); }

int PushElementFlag(lua_State* L, bool HUDComponent::*flag) {
    const HUDComponent* element = ElementArg(L);
    LuaParam::PushBool(L, element != nullptr && element->*flag);
    return 1;
}

// Sets a flag of the element named by argument 0 to argument 1; the money
// display (13) shown or flashed by a script also stays shown until the
// script unlocks it.
int SetElementFlag(lua_State* L, bool HUDComponent::*flag, bool locksMoney) {
    HUDComponent* element = ElementArg(L);
    if (element == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, 1);
    element->*flag = on;
    if (locksMoney && on && LuaParam::GetInt(L, 0) == HUDScriptElements::kMoney)
        Elements().m_bMoneyLockedVisible = true;
    return 0;
}

// Text copied into a field, cut to its length.
void KeepText(std::string& field, const char* text, size_t length) {
    field.assign(text != nullptr ? text : "");
    if (field.size() > length) field.resize(length);
}

void SetElementVisible(int element, bool visible) {
    if (HUDComponent* component = Elements().Element(element)) component->m_bVisible = visible;
}

// Player 0 or 1 of the two-player display; -1 for another number.
int TwoPlayerArg(lua_State* L) {
    const int player = LuaParam::GetInt(L, 0);
    return player == 0 || player == 1 ? player : -1;
}

// The mode's effect on the pad: 0 the strength as given, 1 none with the
// full flag, 2 the strength with the full flag, 3 stop.
enum VibrationMode : int { kVibrate = 0, kVibrateFullNone = 1, kVibrateFull = 2, kVibrationStop = 3 };

}  // namespace

int cmdStruggleButtonSetText(lua_State* L) {
    KeepText(Elements().m_StruggleText, LuaParam::GetString(L, 0), HUDScriptElements::kStruggleTextLength);
    return 0;
}

int cmdStruggleButtonSetButton(lua_State* L) {
    Elements().m_nStruggleButton = LuaParam::GetInt(L, 0);
    Elements().m_fStruggleProgress = 0.0f;
    return 0;
}

int cmdStruggleButtonSetDisplay(lua_State* L) {
    Elements().m_nStruggleDisplay = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdToggleHUDComponentVisibility(lua_State* L) {
    // Through the element's own setter: a store's host opens or closes its
    // screen on the change.
    HUDComponent* element = ElementArg(L);
    if (element == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, 1);
    element->SetVisibility(on);
    if (on && LuaParam::GetInt(L, 0) == HUDScriptElements::kMoney) Elements().m_bMoneyLockedVisible = true;
    return 0;
}

int cmdToggleHUDComponentFlashing(lua_State* L) {
    HUDComponent* element = ElementArg(L);
    if (element == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, 1);
    element->SetFlashing(on, HudFlashClockMs());
    if (on && LuaParam::GetInt(L, 0) == HUDScriptElements::kMoney) Elements().m_bMoneyLockedVisible = true;
    return 0;
}

int cmdToggleHUDComponentLocked(lua_State* L) { return SetElementFlag(L, &HUDComponent::m_bLocked, false); }

int cmdHUDComponentGetVisibility(lua_State* L) {
    const HUDComponent* element = ElementArg(L);
    LuaParam::PushBool(L, element != nullptr && element->GetVisibility());
    return 1;
}

int cmdHUDComponentGetFlashing(lua_State* L) {
    const HUDComponent* element = ElementArg(L);
    LuaParam::PushBool(L, element != nullptr && element->IsFlashing());
    return 1;
}

int cmdHUDComponentGetLocked(lua_State* L) { return PushElementFlag(L, &HUDComponent::m_bLocked); }

int cmdStartVibration(lua_State* L) {
    const int mode = LuaParam::GetInt(L, 0);
    const auto length = static_cast<short>(static_cast<uint16_t>(LuaParam::GetInt(L, 1)));
    const auto strength = static_cast<unsigned char>(LuaParam::GetInt(L, 2));
    const int pad = LuaParam::GetInt(L, 3, 0);
    switch (mode) {
        case kVibrate: Platform_PadStartVibration(pad, length, strength, false); break;
        case kVibrateFullNone: Platform_PadStartVibration(pad, length, 0, true); break;
        case kVibrateFull: Platform_PadStartVibration(pad, length, strength, true); break;
        case kVibrationStop: Platform_PadStopVibration(pad); break;
        default: break;
    }
    return 0;
}

int cmdStopVibration(lua_State*) {
    Platform_PadStopVibration(0);
    return 0;
}

int cmdHUDSaveVisibility(lua_State*) {
    Elements().SaveVisibility();
    return 0;
}

int cmdHUDClearAllElements(lua_State*) {
    for (int i = 0; i < HUDScriptElements::kElements; ++i) SetElementVisible(i, false);
    return 0;
}

int cmdHUDRestoreVisibility(lua_State*) {
    Elements().RestoreVisibility();
    return 0;
}

int cmdRadarLockOnFloor(lua_State* L) {
    HUDRadar::ms_bFloorLocked = true;
    HUDRadar::ms_nLockedFloor = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdRadarLockOnPoint(lua_State* L) {
    HUDRadar::ms_bPointLocked = true;
    HUDRadar::ms_LockedPoint = CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2));
    HUDRadar::ms_fLockedHeading = LuaParam::GetFloat(L, 3);
    return 0;
}

int cmdRadarReleaseLock(lua_State*) {
    HUDRadar::ms_bFloorLocked = false;
    HUDRadar::ms_bPointLocked = false;
    return 0;
}

int cmdRadarHidePlayerBlip(lua_State* L) {
    HUDRadar::ms_bHidePlayerBlip = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdMonitorSetText(lua_State* L) {
    const auto line = static_cast<uint8_t>(LuaParam::GetInt(L, 0));
    if (line < HUDScriptElements::kMonitorLines) KeepText(Elements().m_MonitorText[line], LuaParam::GetString(L, 1), 255);
    return 0;
}

int cmdMonitorSetGreyed(lua_State* L) {
    const auto line = static_cast<uint8_t>(LuaParam::GetInt(L, 0));
    if (line < HUDScriptElements::kMonitorLines) Elements().m_abMonitorGreyed[line] = LuaParam::GetBool(L, 1);
    return 0;
}

int cmdSetScreenFadeValue(lua_State* L) {
    Elements().m_nScreenFadeAlpha = LuaParam::GetInt(L, 0);
    Elements().m_bScreenFadeFlag = LuaParam::GetBool(L, 1);
    return 0;
}

int cmdSplashScreenDisplay(lua_State* L) {
    const char* dictionary = GetArchiveEntryName(L, 0, "SplashScreenDisplay");
    const char* texture = dictionary != nullptr ? GetArchiveEntryName(L, 1, "SplashScreenDisplay") : nullptr;
    if (texture == nullptr) return 0;
    CStreaming::ImGonnaUseStreamingMemory();
    FrameServices().ShowSplashScreen(dictionary, texture);
    CStreaming::IHaveUsedStreamingMemory();
    return 0;
}

int cmdSplashScreenDisable(lua_State*) {
    FrameServices().HideSplashScreen();
    return 0;
}

int cmdObjTimerSetText(lua_State* L) {
    KeepText(Elements().m_MissionTimerTitle, LuaParam::GetString(L, 0), HUDScriptElements::kTimerTitleLength);
    return 0;
}

int cmdHUDDiaryVisible(lua_State* L) {
    SetElementVisible(HUDScriptElements::kDiary, LuaParam::GetBool(L, 0));
    return 0;
}

int cmdHUDInventoryDisplayChange(lua_State* L) {
    HudService().RegisterInventoryChange(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2), false);
    return 0;
}

int cmdDoSocialErrands(lua_State* L) {
    SetElementVisible(HUDScriptElements::kSocialErrands, true);
    HUDScriptElements& elements = Elements();
    elements.m_bSocialErrandsShow = LuaParam::GetBool(L, 0, false);
    KeepText(elements.m_SocialErrandsText, LuaParam::GetString(L, 1, nullptr), 255);
    elements.m_bSocialErrandsHasValue = LuaParam::GetParamCount(L) == 3;
    elements.m_fSocialErrandsValue = LuaParam::GetFloat(L, 2, 0.0f);
    return 0;
}

int cmdHUDSetNumGlobeKeys(lua_State* L) {
    Elements().m_nGlobeKeys = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdHUDSetNumFortuneTellerKeys(lua_State* L) {
    Elements().m_nFortuneTellerKeys = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdHUDFlashAllObjectiveBlips(lua_State*) {
    HUDRadar::SetAllObjectiveBlipsFlashing();
    return 0;
}

int cmdHUDPhotographySetColourUpgrade(lua_State* L) {
    CWorld::Player.m_bPhotoColour = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUDPhotographySetSaveLevel1(lua_State* L) {
    CWorld::Player.m_bPhotoSaveLevel1 = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUDPhotographySetSaveLevel2(lua_State* L) {
    CWorld::Player.m_bPhotoSaveLevel2 = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUD2PVisible(lua_State* L) {
    SetElementVisible(HUDScriptElements::kTwoPlayer, LuaParam::GetBool(L, 0));
    return 0;
}

int cmdHUD2PEnableScores(lua_State* L) {
    Elements().m_bTwoPlayerScores = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUD2PSetScore(lua_State* L) {
    const int player = TwoPlayerArg(L);
    if (player >= 0) Elements().m_afTwoPlayerScore[player] = LuaParam::GetFloat(L, 1);
    return 0;
}

int cmdHUD2PSetScoreTitlePos(lua_State* L) {
    const int player = TwoPlayerArg(L);
    if (player < 0) return 0;
    Elements().m_afScoreTitlePos[player][0] = LuaParam::GetFloat(L, 1);
    Elements().m_afScoreTitlePos[player][1] = LuaParam::GetFloat(L, 2);
    return 0;
}

int cmdHUD2PSetScorePos(lua_State* L) {
    const int player = TwoPlayerArg(L);
    if (player < 0) return 0;
    Elements().m_afScorePos[player][0] = LuaParam::GetFloat(L, 1);
    Elements().m_afScorePos[player][1] = LuaParam::GetFloat(L, 2);
    return 0;
}

int cmdHUD2PEnableTimer(lua_State* L) {
    Elements().m_bTwoPlayerTimer = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUD2PSetTimer(lua_State* L) {
    Elements().m_fTwoPlayerTimer = LuaParam::GetFloat(L, 0);
    return 0;
}

int cmdHUD2PSetTimerColor(lua_State* L) {
    Elements().m_TimerColour =
        CRGBA(static_cast<uint8_t>(LuaParam::GetInt(L, 0)), static_cast<uint8_t>(LuaParam::GetInt(L, 1)),
              static_cast<uint8_t>(LuaParam::GetInt(L, 2)), static_cast<uint8_t>(LuaParam::GetInt(L, 3)));
    return 0;
}

int cmdHUD2PSetTimerPos(lua_State* L) {
    Elements().m_afTimerPos[0] = LuaParam::GetFloat(L, 0);
    Elements().m_afTimerPos[1] = LuaParam::GetFloat(L, 1);
    return 0;
}

int cmdHUDSetFightStyle(lua_State* L) {
    Elements().m_bFightStyle = LuaParam::GetBool(L, 0, true);
    return 0;
}

int cmdHUDSetEnableInputIgnoredDisplay(lua_State* L) {
    FrameServices().EnableInputIgnoredDisplay(LuaParam::GetBool(L, 0));
    return 0;
}
