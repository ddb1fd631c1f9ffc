/*
 * Passes frame and front end requests to the installed object, whose lifetime the installer
 * manages.
 */
#include "game/core/FrameServices.h"

namespace {

IFrameServices sResting;
IFrameServices* sServices = &sResting;

}  // namespace

void SetFrameServices(IFrameServices* services) { sServices = services != nullptr ? services : &sResting; }
IFrameServices& FrameServices() { return *sServices; }
