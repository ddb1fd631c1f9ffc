#pragma once
// interim(engine/render): movie playback; there is no movie player yet, so no
// movie plays.
// The movie that plays, and its state for the disc-error screen.
inline void* Bink = nullptr;
inline bool g_bBinkMoviePlaying = false;
inline bool g_bBinkMoviePaused = false;
inline unsigned int g_uBinkMovieLastFrame = 0;

int Play_Video(char* name);
void BinkPause(void* bink, int pause);
void BinkClose(void* bink);
void* BinkOpen(const char* name, unsigned int flags);
void BinkGoto(void* bink, unsigned int frame, int flags);
void BinkRegisterFrameBuffers(void* bink, void* buffers);
