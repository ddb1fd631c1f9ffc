#pragma once
// The English lessons' commands: the one-player lesson's clock, penalty,
// trigger, score messages, level and verdicts, and the two-player game's
// clock, word sets, ties and verdicts. Each works on the current minigame
// only when it is that lesson; otherwise it gives its fallback, said once.
struct lua_State;

int cmdClassEnglishSetTimer(lua_State* L);
int cmdClassEnglishSetWarnTime(lua_State* L);
int cmdClassEnglishSetTrigFunc(lua_State* L);
int cmdClassEnglishSetPenaltyTime(lua_State* L);
int cmdClassEnglishSetMinScore(lua_State* L);
int cmdClassEnglishGetScorePercentage(lua_State* L);
int cmdClassEnglishSetScorePercentage(lua_State* L);
int cmdClassEnglishSetScoreMsg(lua_State* L);
int cmdClassEnglishGetLastSubmittedWord(lua_State* L);
int cmdClassEnglishGetLastSubmittedWordLength(lua_State* L);
int cmdClassEnglishWordWasValid(lua_State* L);
int cmdClassEnglishWordWasNotValid(lua_State* L);
int cmdClassEnglishWordWasDuplicate(lua_State* L);
int cmdClassEnglishWordWasNaughty(lua_State* L);
int cmdClassEnglishWordWasTooShort(lua_State* L);
int cmdClassEnglishSetLevel(lua_State* L);

int cmdMGEnglish2PSetTimer(lua_State* L);
int cmdMGEnglish2PSetWarnTime(lua_State* L);
int cmdMGEnglish2PSetTrigFunc(lua_State* L);
int cmdMGEnglish2PSetPenaltyTime(lua_State* L);
int cmdMGEnglish2PGetLastSubmittedWord(lua_State* L);
int cmdMGEnglish2PGetLastSubmittedWordLength(lua_State* L);
int cmdMGEnglish2PTieOccurred(lua_State* L);
int cmdMGEnglish2PLoadWordSet(lua_State* L);
int cmdMGEnglish2PWordWasValid(lua_State* L);
int cmdMGEnglish2PWordWasNotValid(lua_State* L);
int cmdMGEnglish2PWordWasDuplicate(lua_State* L);
int cmdMGEnglish2PWordWasNaughty(lua_State* L);
int cmdMGEnglish2PWordWasTooShort(lua_State* L);
int cmdMGEnglish2PSetWordSet(lua_State* L);
