#include "game/streaming/CdStream.h"

#include "base/CallLog.h"

void CdStreamInit(int channels) {
    calllog::Call("CdStreamInit", channels);
}
