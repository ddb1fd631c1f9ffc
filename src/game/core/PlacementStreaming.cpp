/*
 * Hands streaming one replaceable placement object; a reference fetched before a swap still names
 * the old one.
 */
#include "game/core/PlacementStreaming.h"

namespace {

IPlacementStreaming sNoPlacementStreaming;
IPlacementStreaming* sPlacementStreaming = &sNoPlacementStreaming;

}  // namespace

void SetPlacementStreaming(IPlacementStreaming* placement) {
    sPlacementStreaming = placement != nullptr ? placement : &sNoPlacementStreaming;
}
IPlacementStreaming& PlacementStreaming() { return *sPlacementStreaming; }
