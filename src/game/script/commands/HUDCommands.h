#pragma once
// The HUD element commands: any element by its number (0 to 49) shown,
// flashed or locked, the visibility of all saved and restored, the contents
// of particular elements, the pad's vibration and the splash screen.
struct lua_State;

int cmdStruggleButtonSetText(lua_State* L);
int cmdStruggleButtonSetButton(lua_State* L);
int cmdStruggleButtonSetDisplay(lua_State* L);
int cmdToggleHUDComponentVisibility(lua_State* L);
int cmdToggleHUDComponentFlashing(lua_State* L);
int cmdToggleHUDComponentLocked(lua_State* L);
int cmdHUDComponentGetVisibility(lua_State* L);
int cmdHUDComponentGetFlashing(lua_State* L);
int cmdHUDComponentGetLocked(lua_State* L);
int cmdStartVibration(lua_State* L);
int cmdStopVibration(lua_State* L);
int cmdHUDSaveVisibility(lua_State* L);
int cmdHUDClearAllElements(lua_State* L);
int cmdHUDRestoreVisibility(lua_State* L);
int cmdRadarLockOnFloor(lua_State* L);
int cmdRadarLockOnPoint(lua_State* L);
int cmdRadarReleaseLock(lua_State* L);
int cmdRadarHidePlayerBlip(lua_State* L);
int cmdMonitorSetText(lua_State* L);
int cmdMonitorSetGreyed(lua_State* L);
int cmdSetScreenFadeValue(lua_State* L);
// The tutorial box: a text key, its time in ms (-1 until removed) and the
// shower's flag; and the box emptied.
int cmdTutorialShowMessage(lua_State* L);
int cmdTutorialRemoveMessage(lua_State* L);
// The weapons element locked by script (only its icon drawn, no input).
int cmdPlayerWeaponHudLock(lua_State* L);
int cmdSplashScreenDisplay(lua_State* L);
int cmdSplashScreenDisable(lua_State* L);
int cmdObjTimerSetText(lua_State* L);
int cmdHUDDiaryVisible(lua_State* L);
int cmdHUDInventoryDisplayChange(lua_State* L);
int cmdDoSocialErrands(lua_State* L);
int cmdHUDSetNumGlobeKeys(lua_State* L);
int cmdHUDSetNumFortuneTellerKeys(lua_State* L);
int cmdHUDFlashAllObjectiveBlips(lua_State* L);
int cmdHUDPhotographySetColourUpgrade(lua_State* L);
int cmdHUDPhotographySetSaveLevel1(lua_State* L);
int cmdHUDPhotographySetSaveLevel2(lua_State* L);
int cmdHUD2PVisible(lua_State* L);
int cmdHUD2PEnableScores(lua_State* L);
int cmdHUD2PSetScore(lua_State* L);
int cmdHUD2PSetScoreTitlePos(lua_State* L);
int cmdHUD2PSetScorePos(lua_State* L);
int cmdHUD2PEnableTimer(lua_State* L);
int cmdHUD2PSetTimer(lua_State* L);
int cmdHUD2PSetTimerColor(lua_State* L);
int cmdHUD2PSetTimerPos(lua_State* L);
int cmdHUDSetFightStyle(lua_State* L);
int cmdHUDSetEnableInputIgnoredDisplay(lua_State* L);
