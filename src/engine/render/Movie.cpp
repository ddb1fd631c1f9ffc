#include "engine/render/Movie.h"

#include "base/CallLog.h"

int Play_Video(char* name) {
    calllog::Call("Play_Video", name);
    return 0;
}

void BinkPause(void* bink, int pause) {
    calllog::Call("BinkPause", bink, pause);
}

void BinkClose(void* bink) {
    calllog::Call("BinkClose", bink);
}

void* BinkOpen(const char* name, unsigned int flags) {
    calllog::Call("BinkOpen", name, flags);
    return nullptr;
}

void BinkGoto(void* bink, unsigned int frame, int flags) {
    calllog::Call("BinkGoto", bink, frame, flags);
}

void BinkRegisterFrameBuffers(void* bink, void* buffers) {
    calllog::Call("BinkRegisterFrameBuffers", bink, buffers);
}
