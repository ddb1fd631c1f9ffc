#include "engine/render/Movie.h"

int Play_Video(char* name) {
    return 0;
}

void BinkPause(void* bink, int pause) {}

void BinkClose(void* bink) {}

void* BinkOpen(const char* name, unsigned int flags) {
    return nullptr;
}

void BinkGoto(void* bink, unsigned int frame, int flags) {}

void BinkRegisterFrameBuffers(void* bink, void* buffers) {}
