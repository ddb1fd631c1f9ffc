/*
 * Forwards clean-up requests to whichever object was set last; callers can use the reference
 * without a check.
 */
#include "game/core/MemoryCleanUp.h"

namespace {

IMemoryCleanUp sNoMemoryCleanUp;
IMemoryCleanUp* sMemoryCleanUp = &sNoMemoryCleanUp;

}  // namespace

void SetMemoryCleanUp(IMemoryCleanUp* cleanUp) {
    sMemoryCleanUp = cleanUp != nullptr ? cleanUp : &sNoMemoryCleanUp;
}
IMemoryCleanUp& MemoryCleanUp() { return *sMemoryCleanUp; }
