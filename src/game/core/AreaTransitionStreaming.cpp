/*
 * Selects which object answers the area transition queries; the pointer is swapped without
 * deleting the old one, so ownership stays with the installer.
 */
#include "game/core/AreaTransitionStreaming.h"

namespace {

IAreaTransitionStreaming sNoAreaTransitionStreaming;
IAreaTransitionStreaming* sAreaTransitionStreaming = &sNoAreaTransitionStreaming;

}  // namespace

void SetAreaTransitionStreaming(IAreaTransitionStreaming* transition) {
    sAreaTransitionStreaming = transition != nullptr ? transition : &sNoAreaTransitionStreaming;
}
IAreaTransitionStreaming& AreaTransitionStreaming() { return *sAreaTransitionStreaming; }
