/*
 * Passes its name and the channel count to the call log, nothing more.
 */
#include "render/CdStream.h"

#include "core/CallLog.h"

void CdStreamInit(int channels) {
    calllog::Call("CdStreamInit", channels);
}
