/*
 * Holds the current screens object behind a pointer that is never null, so callers can use the
 * reference unchecked.
 */
#include "game/core/FrontEndScreens.h"

namespace {

IFrontEndScreens sNoFrontEndScreens;
IFrontEndScreens* sFrontEndScreens = &sNoFrontEndScreens;

}  // namespace

void SetFrontEndScreens(IFrontEndScreens* screens) {
    sFrontEndScreens = screens != nullptr ? screens : &sNoFrontEndScreens;
}
IFrontEndScreens& FrontEndScreens() { return *sFrontEndScreens; }
