#pragma once
// The maths lesson's commands: its read-once answer flags, the clock and
// its trigger, the questions and the pass mark, the scores and their
// messages, the game type and level, and one command a kind of question.
// Each works on the current minigame only when it is the lesson; otherwise
// it gives its fallback, said once.
struct lua_State;

int cmdClassMathAnswerGiven(lua_State* L);
int cmdClassMathValidAnswer(lua_State* L);
int cmdClassMathInvalidAnswer(lua_State* L);
int cmdClassMathBothInvalid(lua_State* L);
int cmdClassMathSetTimer(lua_State* L);
int cmdClassMathSetWarnTime(lua_State* L);
int cmdClassMathSetTrigFunc(lua_State* L);
int cmdClassMathSubtractTime(lua_State* L);
int cmdClassMathSetNumQuestions(lua_State* L);
int cmdClassMathSetScorePercentage(lua_State* L);
int cmdClassMathGetScorePercentage(lua_State* L);
int cmdClassMathGetScore(lua_State* L);
int cmdClassMathSetScoreMsg(lua_State* L);
int cmdClassMathSetGameType(lua_State* L);
int cmdClassMathSetLevel(lua_State* L);
int cmdClassMathFinished(lua_State* L);
int cmdClassMathSetEquation(lua_State* L);
int cmdClassMathSetHighest(lua_State* L);
int cmdClassMathSetLowest(lua_State* L);
int cmdClassMathSetDifference(lua_State* L);
int cmdClassMathSetTriangles(lua_State* L);
int cmdClassMathSetTallest(lua_State* L);
int cmdClassMathSetShortest(lua_State* L);
int cmdClassMathSetFastest(lua_State* L);
int cmdClassMathSetSlowest(lua_State* L);
int cmdClassMathSetFattest(lua_State* L);
int cmdClassMathSetThinnest(lua_State* L);
int cmdClassMathSetSquares(lua_State* L);
int cmdClassMathSetCircles(lua_State* L);
