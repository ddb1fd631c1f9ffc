#include "game/streaming/CdStream.h"

void CdStreamInit(int channels) {}
