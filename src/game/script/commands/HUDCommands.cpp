/*
 * Lets Lua scripts show, hide, flash, lock and fill the HUD's components, and drive the pad's
 * vibration, the radar, the splash screen and a few player settings. Most commands find a
 * component by number in CHud's array, cast it to its class and do nothing when it is absent, so
 * they may run before the HUD is built. The lookup is repeated on each call and no pointer is
 * kept. Setters return no results, while the three queries push one boolean. Saving, clearing and
 * restoring visibility are separate commands whose order the script must keep.
 */
#include "game/script/commands/HUDCommands.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/input/Pads.h"
#include "engine/script/LuaParam.h"
#include "game/actiontree/tracks/HudTracks.h"
#include "game/core/FrameServices.h"
#include "game/core/HudService.h"
#include "game/hud/HUD2DSigns.h"
#include "game/hud/HUD2Player.h"
#include "game/hud/HUDSocialErrands.h"
#include "game/hud/HUDStruggleButton.h"
#include "game/hud/Hud.h"
#include "game/hud/HUDMissionTimer.h"
#include "game/hud/HUDMoney.h"
#include "game/hud/HUDMonitor.h"
#include "game/hud/HUDScreenFade.h"
#include "game/hud/HUDWeapons.h"
#include "game/hud/HUDSecondaryHealthBar.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/progress/PlayerInfo.h"
#include "game/script/commands/CommandNames.h"
#include "game/streaming/Streaming.h"
#include "game/world/World.h"

namespace {

// The component of a number; null (the command does nothing) outside 0 to
// 49 or before the HUD has made its components.
HUDComponent* Element(int id) { return id >= 0 && id < CHud::kComponents ? CHud::m_HUDComponentPtrArray[id] : nullptr; }

// The component of a number as its class; null when it is another.
template <typename T>
T* ElementAs(int id) {
    // A dynamic_cast of null gives null, so a bad number, a component not yet made and one of
    // another class all look alike. Callers need just one test.
    return dynamic_cast<T*>(Element(id));
}

// The element named by argument 0.
HUDComponent* ElementArg(lua_State* L) { return Element(LuaParam::GetInt(L, 0)); }

// The money display shown or flashed by a script stays shown until the
// script unlocks it.
void HoldMoney(int id, bool on) {
    // Acts only when something is turned on. Hiding the money or ending its flashing leaves the
    // lock in place.
    if (!on || id != HUDComponentEnum::MONEY) return;
    if (auto* money = ElementAs<HUDMoney>(id)) money->LockVisible();
}

void SetElementVisible(int element, bool visible) {
    // Does nothing for an empty slot, which lets cmdHUDClearAllElements run over the whole array
    // without its own test.
    if (HUDComponent* component = Element(element)) component->SetVisibility(visible);
}

// Player 0 or 1 of the two-player display; -1 for another number.
int TwoPlayerArg(lua_State* L) {
    const int player = LuaParam::GetInt(L, 0);
    // The result is used as an array index, so callers must reject -1 before they write.
    return player == 0 || player == 1 ? player : -1;
}

// These helpers tie each class to its component number. If a number ever held another class, the
// cast would give null and the commands would quietly do nothing.
HUD2Player* TwoPlayer() { return ElementAs<HUD2Player>(HUDComponentEnum::TWO_PLAYER); }
HUDMonitor* Monitor() { return ElementAs<HUDMonitor>(HUDComponentEnum::MONITOR); }
HUD2DSigns* Signs() { return ElementAs<HUD2DSigns>(HUDComponentEnum::SIGNS_2D); }
HUDMissionTimer* Timer() { return ElementAs<HUDMissionTimer>(HUDComponentEnum::MISSION_TIMER); }
HUDStruggleButton* Struggle() { return ElementAs<HUDStruggleButton>(HUDComponentEnum::STRUGGLE_BUTTON); }

// The mode's effect on the pad: 0 the strength as given, 1 none with the
// full flag, 2 the strength with the full flag, 3 stop.
enum VibrationMode : int { kVibrate = 0, kVibrateFullNone = 1, kVibrateFull = 2, kVibrationStop = 3 };

}  // namespace

int cmdStruggleButtonSetText(lua_State* L) {
    if (HUDStruggleButton* prompt = Struggle()) prompt->SetCaption(LuaParam::GetString(L, 0));
    return 0;
}

int cmdStruggleButtonSetButton(lua_State* L) {
    if (HUDStruggleButton* prompt = Struggle()) prompt->SetButton(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdStruggleButtonSetDisplay(lua_State* L) {
    if (HUDStruggleButton* prompt = Struggle()) prompt->SetDisplayMode(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdToggleHUDComponentVisibility(lua_State* L) {
    // Through the element's own setter: a store's host opens or closes its
    // screen on the change.
    HUDComponent* element = ElementArg(L);
    if (element == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, 1);
    element->SetVisibility(on);
    // The element number is read again from argument 0, because the component pointer doesn't tell
    // HoldMoney which one it is.
    HoldMoney(LuaParam::GetInt(L, 0), on);
    return 0;
}

int cmdToggleHUDComponentFlashing(lua_State* L) {
    HUDComponent* element = ElementArg(L);
    if (element == nullptr) return 0;
    const bool on = LuaParam::GetBool(L, 1);
    element->SetFlashing(on);
    // Flashing holds the money display just as showing it does, so a script that flashes it also
    // has to unlock it.
    HoldMoney(LuaParam::GetInt(L, 0), on);
    return 0;
}

int cmdToggleHUDComponentLocked(lua_State* L) {
    // Written straight to the field, so unlike visibility and flashing no setter runs on the
    // change.
    if (HUDComponent* element = ElementArg(L)) element->m_bLocked = LuaParam::GetBool(L, 1);
    return 0;
}

// A component that doesn't exist answers false, the same as a hidden one.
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

int cmdHUDComponentGetLocked(lua_State* L) {
    const HUDComponent* element = ElementArg(L);
    LuaParam::PushBool(L, element != nullptr && element->m_bLocked);
    return 1;
}

// Arguments are the mode, the length, the strength and the pad, which defaults to 0. An unknown
// mode does nothing.
int cmdStartVibration(lua_State* L) {
    const int mode = LuaParam::GetInt(L, 0);
    // The length is kept to 16 bits, so 70000 would arrive as 4464.
    const auto length = static_cast<short>(static_cast<uint16_t>(LuaParam::GetInt(L, 1)));
    // The strength is kept to one byte, so values should stay within 0 to 255; 300 would arrive as
    // 44.
    const auto strength = static_cast<unsigned char>(LuaParam::GetInt(L, 2));
    const int pad = LuaParam::GetInt(L, 3, 0);
    switch (mode) {
        case kVibrate: Platform_PadStartVibration(pad, length, strength, false); break;
        // The strength argument is ignored in this mode and 0 is sent in its place.
        case kVibrateFullNone: Platform_PadStartVibration(pad, length, 0, true); break;
        case kVibrateFull: Platform_PadStartVibration(pad, length, strength, true); break;
        case kVibrationStop: Platform_PadStopVibration(pad); break;
        default: break;
    }
    return 0;
}

// Stops pad 0 only. For another pad a script uses cmdStartVibration with mode 3 and the pad's
// number.
int cmdStopVibration(lua_State*) {
    Platform_PadStopVibration(0);
    return 0;
}

int cmdHUDSaveVisibility(lua_State*) {
    // Passes the same -1 as cmdHUDRestoreVisibility, so the two must be changed together.
    CHud::SaveHudComponentsVisibility(-1);
    return 0;
}

// Saves nothing itself, so a script that wants the old state back must call cmdHUDSaveVisibility
// first. Each component is hidden through its own setter, so whatever a setter does on a change
// happens here too.
int cmdHUDClearAllElements(lua_State*) {
    for (int i = 0; i < CHud::kComponents; ++i) SetElementVisible(i, false);
    return 0;
}

int cmdHUDRestoreVisibility(lua_State*) {
    CHud::RestoreHudComponentsVisibility(-1);
    return 0;
}

int cmdRadarLockOnFloor(lua_State* L) {
    HUDRadar::LockOnFloor(LuaParam::GetInt(L, 0));
    return 0;
}

int cmdRadarLockOnPoint(lua_State* L) {
    // The first three arguments are the point. The fourth is handed on as a separate value.
    HUDRadar::LockOnPoint(CVector(LuaParam::GetFloat(L, 0), LuaParam::GetFloat(L, 1), LuaParam::GetFloat(L, 2)),
                          LuaParam::GetFloat(L, 3));
    return 0;
}

int cmdRadarReleaseLock(lua_State*) {
    HUDRadar::ReleaseLock();
    return 0;
}

int cmdRadarHidePlayerBlip(lua_State* L) {
    HUDRadar::HidePlayerBlip(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdMonitorSetText(lua_State* L) {
    // The line number is cut to one byte before the monitor sees it, so -1 would become 255 and
    // 256 would become 0.
    const auto line = static_cast<uint8_t>(LuaParam::GetInt(L, 0));
    if (HUDMonitor* monitor = Monitor()) monitor->SetText(line, LuaParam::GetString(L, 1));
    return 0;
}

int cmdMonitorSetGreyed(lua_State* L) {
    const auto line = static_cast<uint8_t>(LuaParam::GetInt(L, 0));
    if (HUDMonitor* monitor = Monitor()) monitor->SetGreyed(line, LuaParam::GetBool(L, 1));
    return 0;
}

int cmdSetScreenFadeValue(lua_State* L) {
    if (auto* fade = ElementAs<HUDScreenFade>(HUDComponentEnum::SCREEN_FADE))
        fade->SetAlpha(LuaParam::GetInt(L, 0), LuaParam::GetBool(L, 1));
    return 0;
}

// Arguments are the text, an optional time in milliseconds and an optional flag. With the text
// alone the time becomes -1; with a text and 5000 it shows for five seconds.
int cmdTutorialShowMessage(lua_State* L) {
    HUDTutorial& box = HUDTutorial::Get();
    const int count = LuaParam::GetParamCount(L);
    box.SetText(LuaParam::GetString(L, 0, ""));
    // Without a third argument the flag keeps the value an earlier call left in it, while the time
    // is set afresh on each call.
    if (count >= 3) box.m_bOpenFlag = LuaParam::GetBool(L, 2);
    // Without a time the text stays until it is removed, whatever time an
    // earlier text had.
    box.SetTimeToDisplayMS(count >= 2 ? LuaParam::GetInt(L, 1, -1) : -1);
    // Comes last, so the box is shown with its new text and time already in place.
    box.SetVisibility(true);
    return 0;
}

int cmdTutorialRemoveMessage(lua_State*) {
    HUDTutorial::Get().Reset();
    return 0;
}

int cmdPlayerWeaponHudLock(lua_State* L) {
    // The weapons display may not exist yet, in which case the lock request is dropped and not
    // remembered.
    if (HUDWeapons* weapons = HUDWeapons::Get()) weapons->SetLock(LuaParam::GetBool(L, 0));
    return 0;
}

int cmdSplashScreenDisplay(lua_State* L) {
    const char* dictionary = GetArchiveEntryName(L, 0, "SplashScreenDisplay");
    // The second name is read only if the first was good, so a null texture covers a failure of
    // either.
    const char* texture = dictionary != nullptr ? GetArchiveEntryName(L, 1, "SplashScreenDisplay") : nullptr;
    if (texture == nullptr) return 0;
    // Claim and release of the streaming memory form a pair around the load. The early return
    // stands before the claim, so no path leaves it held.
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
    if (HUDMissionTimer* timer = Timer()) timer->SetTitle(LuaParam::GetString(L, 0));
    return 0;
}

int cmdHUDDiaryVisible(lua_State* L) {
    SetElementVisible(HUDComponentEnum::DIARY, LuaParam::GetBool(L, 0));
    return 0;
}

int cmdHUDInventoryDisplayChange(lua_State* L) {
    HudService().RegisterInventoryChange(LuaParam::GetInt(L, 0), LuaParam::GetInt(L, 1), LuaParam::GetInt(L, 2), false);
    return 0;
}

int cmdDoSocialErrands(lua_State* L) {
    // The component is shown before its content is set, and it is shown even if the cast below
    // gives null.
    SetElementVisible(HUDComponentEnum::SOCIAL_ERRANDS, true);
    HUDSocialErrands* errands = ElementAs<HUDSocialErrands>(HUDComponentEnum::SOCIAL_ERRANDS);
    if (errands == nullptr) return 0;
    // The third value tells whether a number was supplied and is true only for exactly three
    // arguments. With two, the number falls back to 0 and is marked as not given.
    errands->SetIconText(LuaParam::GetBool(L, 0, false), LuaParam::GetString(L, 1, nullptr),
                         LuaParam::GetParamCount(L) == 3, LuaParam::GetFloat(L, 2, 0.0f));
    return 0;
}

int cmdHUDSetNumGlobeKeys(lua_State* L) {
    // Only the count is stored here. Whether the signs are shown is left to the visibility
    // commands.
    if (HUD2DSigns* signs = Signs()) signs->m_nGlobeKeys = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdHUDSetNumFortuneTellerKeys(lua_State* L) {
    if (HUD2DSigns* signs = Signs()) signs->m_nFortuneTellerKeys = LuaParam::GetInt(L, 0);
    return 0;
}

int cmdHUDFlashAllObjectiveBlips(lua_State*) {
    HUDRadar::SetAllObjectiveBlipsFlashing();
    return 0;
}

int cmdHUDPhotographySetColourUpgrade(lua_State* L) {
    // The photography settings live in the player's info and not in a component, so they take
    // effect even before the HUD exists.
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
    SetElementVisible(HUDComponentEnum::TWO_PLAYER, LuaParam::GetBool(L, 0));
    return 0;
}

int cmdHUD2PEnableScores(lua_State* L) {
    // Switches the scores on or off without touching their values or the visibility of the display
    // as a whole.
    if (HUD2Player* hud = TwoPlayer()) hud->m_bScores = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUD2PSetScore(lua_State* L) {
    const int player = TwoPlayerArg(L);
    // The player number is argument 0, so the score is argument 1. Any player other than 0 or 1
    // changes nothing.
    if (HUD2Player* hud = TwoPlayer(); hud != nullptr && player >= 0) hud->m_afScore[player] = LuaParam::GetFloat(L, 1);
    return 0;
}

// Stores two coordinates for one player's title. The score itself has its own pair, set by
// cmdHUD2PSetScorePos, so moving one leaves the other in place.
int cmdHUD2PSetScoreTitlePos(lua_State* L) {
    const int player = TwoPlayerArg(L);
    HUD2Player* hud = TwoPlayer();
    if (hud == nullptr || player < 0) return 0;
    hud->m_afScoreTitlePos[player][0] = LuaParam::GetFloat(L, 1);
    hud->m_afScoreTitlePos[player][1] = LuaParam::GetFloat(L, 2);
    return 0;
}

int cmdHUD2PSetScorePos(lua_State* L) {
    const int player = TwoPlayerArg(L);
    HUD2Player* hud = TwoPlayer();
    if (hud == nullptr || player < 0) return 0;
    hud->m_afScorePos[player][0] = LuaParam::GetFloat(L, 1);
    hud->m_afScorePos[player][1] = LuaParam::GetFloat(L, 2);
    return 0;
}

int cmdHUD2PEnableTimer(lua_State* L) {
    // The timer is shared by both players, so the timer commands take no player number and their
    // values start at argument 0.
    if (HUD2Player* hud = TwoPlayer()) hud->m_bTimer = LuaParam::GetBool(L, 0);
    return 0;
}

int cmdHUD2PSetTimer(lua_State* L) {
    if (HUD2Player* hud = TwoPlayer()) hud->m_fTimer = LuaParam::GetFloat(L, 0);
    return 0;
}

// Takes four channels as whole numbers. Each is cut to one byte, so they should stay within 0 to
// 255; 256 would become 0.
int cmdHUD2PSetTimerColor(lua_State* L) {
    if (HUD2Player* hud = TwoPlayer())
        hud->m_TimerColour =
            CRGBA(static_cast<uint8_t>(LuaParam::GetInt(L, 0)), static_cast<uint8_t>(LuaParam::GetInt(L, 1)),
                  static_cast<uint8_t>(LuaParam::GetInt(L, 2)), static_cast<uint8_t>(LuaParam::GetInt(L, 3)));
    return 0;
}

int cmdHUD2PSetTimerPos(lua_State* L) {
    if (HUD2Player* hud = TwoPlayer()) {
        hud->m_afTimerPos[0] = LuaParam::GetFloat(L, 0);
        hud->m_afTimerPos[1] = LuaParam::GetFloat(L, 1);
    }
    return 0;
}

int cmdHUDSetFightStyle(lua_State* L) {
    // Called without an argument, this turns the flag on.
    HUDSecondaryHealthBar::Get().m_bFightStyle = LuaParam::GetBool(L, 0, true);
    return 0;
}

int cmdHUDSetEnableInputIgnoredDisplay(lua_State* L) {
    FrameServices().EnableInputIgnoredDisplay(LuaParam::GetBool(L, 0));
    return 0;
}
