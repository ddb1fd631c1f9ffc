#pragma once
// The commands through which scripts create, run and end the current
// minigame, raise the completion, grade and two-player end screens and
// read and write the arcade high-score tables.
struct lua_State;

int cmdMinigameCreate(lua_State* L);
int cmdMinigameDestroy(lua_State* L);
int cmdMinigameSetType(lua_State* L);
int cmdMinigameStart(lua_State* L);
int cmdMinigameEnd(lua_State* L);
int cmdMinigameIsReady(lua_State* L);
int cmdMinigameIsActive(lua_State* L);
int cmdMinigameIsSuccess(lua_State* L);
int cmdGetNextShootingGalleryID(lua_State* L);
int cmdMinigameEnableHUD(lua_State* L);
int cmdMinigameSetElapsedGameTime(lua_State* L);
int cmdMinigameSetGrades(lua_State* L);
int cmdMinigameIsShowingGrades(lua_State* L);
int cmdMinigameSetAnnouncement(lua_State* L);
int cmdMinigameSetChapterCompletion(lua_State* L);
int cmdMinigameSetCompletion(lua_State* L);
int cmdMinigameAddCompletionMsg(lua_State* L);
int cmdMinigameSetErrandCompletion(lua_State* L);
int cmdMinigameGetErrandCompletion(lua_State* L);
int cmdMinigameIsShowingCompletion(lua_State* L);
int cmdMinigameIsFadingCompletion(lua_State* L);
int cmdMinigameHoldCompletion(lua_State* L);
int cmdMinigameReleaseCompletion(lua_State* L);
int cmdMinigameSetUberCompletion(lua_State* L);
int cmdMinigameIsHighScore(lua_State* L);
int cmdMinigameSetHighScoreFromID(lua_State* L);
int cmdMinigameSetHighScoreFromASCII(lua_State* L);
int cmdMinigameGetHighScore(lua_State* L);
int cmdMinigameHasTopScore(lua_State* L);
int cmdMinigame2POutro(lua_State* L);
int cmdMinigameSetPlayerNumber(lua_State* L);
