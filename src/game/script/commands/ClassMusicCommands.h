#pragma once
// The music lesson's commands: the mode, the song, the tracks' files, the
// start of a run, the feedback function and the result. Each works on the
// current minigame only when it is the music lesson; otherwise it gives
// its fallback (nothing, or 0 and 0) and says so once.
struct lua_State;

int cmdClassMusicSetPlayers(lua_State* L);
int cmdClassMusicSetSong(lua_State* L);
int cmdClassMusicInstrument(lua_State* L);
int cmdClassMusicStartSeq(lua_State* L);
int cmdClassMusicFeedbackCallback(lua_State* L);
int cmdClassMusicGetWinner(lua_State* L);
