/*
 * Keeps a borrowed pointer to the current display, so an installed object must outlive its use
 * here.
 */
#include "game/core/LoadingDisplay.h"

namespace {

ILoadingDisplay sNoLoadingDisplay;
ILoadingDisplay* sLoadingDisplay = &sNoLoadingDisplay;

}  // namespace

void SetLoadingDisplay(ILoadingDisplay* display) {
    sLoadingDisplay = display != nullptr ? display : &sNoLoadingDisplay;
}
ILoadingDisplay& LoadingDisplay() { return *sLoadingDisplay; }
