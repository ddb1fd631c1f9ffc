/*
 * Keeps the current navigation answer behind a pointer that is never null, so callers needn't
 * check.
 */
#include "game/core/Navigation.h"

namespace {

INavigation sNoNavigation;
INavigation* sNavigation = &sNoNavigation;

}  // namespace

void SetNavigation(INavigation* navigation) {
    sNavigation = navigation != nullptr ? navigation : &sNoNavigation;
}
INavigation& Navigation() { return *sNavigation; }
